#include "cls/ClsBoyerMoore.h"
#include <cctype>

void ClsBoyerMoore::SetText(const std::string& text)
{
    m_text = text;
    Build();
}

void ClsBoyerMoore::SetCase(bool matchCase)
{
    m_matchCase = matchCase;
    Build();
}

void ClsBoyerMoore::Build()
{
    // Taken from the locale at every change: the program sets the locale once at
    // start, and a table built here costs 256 calls.
    for (int i = 0; i < 256; ++i)
        m_fold[i] = static_cast<unsigned char>(std::tolower(i));
    SearchOptions options;
    options.matchCase = m_matchCase;
    m_matcher = std::make_unique<TextMatcher>(m_text, options, nullptr, m_fold);
}

long ClsBoyerMoore::Find(const char* text, size_t length) const
{
    if (!m_matcher)
        return -1;
    const size_t found = m_matcher->FindFirst(text, length, 0, length);
    return found == TextMatcher::kNone ? -1 : static_cast<long>(found);
}
