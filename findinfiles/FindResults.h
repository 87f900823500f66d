// FindResults: the rows of a Find in Files search, kept compactly so that a search
// with millions of occurrences fits in memory and a virtual list can show any row.
// A line with several occurrences is stored once, with its count: its rows share
// the file, line and text. Not locked: the dialog guards it with its search lock.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

class FindResults
{
  public:
    // Far above any search an administrator reads through, and far below what a
    // 32-bit process can hold.
    static constexpr size_t kMemoryLimit = 512 * 1024 * 1024;
    static constexpr uint64_t kRowLimit = 100 * 1000 * 1000;

    struct Row
    {
        const char* file;
        uint64_t line;
        const char* text;
        size_t length;
    };

    void Clear();
    // The index that Add takes for rows of this file.
    uint32_t AddFile(const std::string& name);
    // false, with nothing added, when the rows would pass the memory or row limit.
    bool Add(uint32_t file, uint64_t line, const char* text, size_t length, uint64_t count);

    uint64_t RowCount() const { return m_rows; }
    // The lines that the rows come from (a line's rows are added one after another).
    uint64_t LineCount() const { return m_lines; }
    bool GetRow(uint64_t row, Row* out) const;
    size_t MemoryBytes() const;

  private:
    struct Group
    {
        uint64_t firstRow;
        uint64_t line;
        uint32_t text; // offset of the terminated text in the text store
        uint32_t file;
    };
    static constexpr size_t kChunk = 1024 * 1024;

    std::deque<Group> m_groups;
    std::vector<std::unique_ptr<char[]>> m_chunks;
    size_t m_chunkUsed = kChunk;
    std::vector<std::string> m_files;
    size_t m_fileBytes = 0;
    uint64_t m_rows = 0;
    uint64_t m_lines = 0;
};
