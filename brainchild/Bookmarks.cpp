/*
 * Keeps line numbers in a sorted vector that Has, Toggle, Truncate, Next and Previous search by
 * halving. Toggle inserts at the place lower_bound finds, which keeps the order those searches
 * need.
 */
#include "brainchild/Bookmarks.h"
#include <algorithm>

bool Bookmarks::Has(uint64_t line) const
{
    return std::binary_search(m_lines.begin(), m_lines.end(), line);
}

void Bookmarks::Toggle(uint64_t line)
{
    auto at = std::lower_bound(m_lines.begin(), m_lines.end(), line);
    if (at != m_lines.end() && *at == line)
        m_lines.erase(at);
    else
        m_lines.insert(at, line);
}

void Bookmarks::Truncate(uint64_t count)
{
    // With 3, 5 and 8 marked, a count of 5 leaves only 3.
    m_lines.erase(std::lower_bound(m_lines.begin(), m_lines.end(), count), m_lines.end());
}

bool Bookmarks::Next(uint64_t from, uint64_t* line) const
{
    if (m_lines.empty())
        return false;
    // upper_bound skips from itself: with 3 and 8 marked, 3 leads to 8, and 8 wraps to 3.
    auto after = std::upper_bound(m_lines.begin(), m_lines.end(), from);
    *line = after != m_lines.end() ? *after : m_lines.front();
    return true;
}

bool Bookmarks::Previous(uint64_t from, uint64_t* line) const
{
    if (m_lines.empty())
        return false;
    auto at = std::lower_bound(m_lines.begin(), m_lines.end(), from);
    *line = at != m_lines.begin() ? *(at - 1) : m_lines.back();
    return true;
}

bool Bookmarks::First(uint64_t* line) const
{
    if (m_lines.empty())
        return false;
    *line = m_lines.front();
    return true;
}

bool Bookmarks::Last(uint64_t* line) const
{
    if (m_lines.empty())
        return false;
    *line = m_lines.back();
    return true;
}
