/*
 * Appends found lines to a store and finds a row again by binary search. Add copies the text into
 * fixed-size chunks and appends a group covering count consecutive rows, so first rows rise from
 * group to group, which GetRow relies on. Clear ends the use of earlier file indexes and row
 * pointers.
 */
#include "findinfiles/FindResults.h"
#include <algorithm>
#include <cstring>

void FindResults::Clear()
{
    m_groups.clear();
    m_groups.shrink_to_fit();
    m_chunks.clear();
    // Counts as full, so the next Add allocates the first chunk.
    m_chunkUsed = kChunk;
    m_files.clear();
    m_fileBytes = 0;
    m_rows = 0;
    m_lines = 0;
}

uint32_t FindResults::AddFile(const std::string& name)
{
    m_files.push_back(name);
    m_fileBytes += name.size() + sizeof(std::string);
    return static_cast<uint32_t>(m_files.size() - 1);
}

size_t FindResults::MemoryBytes() const
{
    return m_groups.size() * sizeof(Group) + m_chunks.size() * kChunk + m_fileBytes;
}

bool FindResults::Add(uint32_t file, uint64_t line, const char* text, size_t length, uint64_t count)
{
    if (count == 0 || length >= kChunk)
        return true;
    // Subtracting keeps a huge count from wrapping past the limit.
    if (count > kRowLimit - m_rows)
        return false;
    const bool newChunk = m_chunkUsed + length + 1 > kChunk;
    if (MemoryBytes() + sizeof(Group) + (newChunk ? kChunk : 0) > kMemoryLimit)
        return false;
    if (newChunk)
    {
        m_chunks.push_back(std::make_unique<char[]>(kChunk));
        m_chunkUsed = 0;
    }
    char* place = m_chunks.back().get() + m_chunkUsed;
    std::memcpy(place, text, length);
    place[length] = '\0';
    if (m_groups.empty() || m_groups.back().file != file || m_groups.back().line != line)
        ++m_lines;
    Group group;
    group.firstRow = m_rows;
    group.line = line;
    // Chunk 2, position 10 gives 2 * 1,048,576 + 10 = 2,097,162; the memory limit keeps this
    // within 32 bits.
    group.text = static_cast<uint32_t>((m_chunks.size() - 1) * kChunk + m_chunkUsed);
    group.file = file;
    m_groups.push_back(group);
    m_chunkUsed += length + 1;
    m_rows += count;
    return true;
}

bool FindResults::GetRow(uint64_t row, Row* out) const
{
    if (row >= m_rows)
        return false;
    // The last group that starts at or before the row.
    auto after = std::upper_bound(m_groups.begin(), m_groups.end(), row,
                                  [](uint64_t value, const Group& group) { return value < group.firstRow; });
    // With groups starting at 0, 3 and 4, row 2 finds the one at 3 and steps back to 0.
    const Group& group = *(after - 1);
    out->file = m_files[group.file].c_str();
    out->line = group.line;
    out->text = m_chunks[group.text / kChunk].get() + group.text % kChunk;
    out->length = std::strlen(out->text);
    return true;
}
