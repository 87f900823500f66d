// Where the lines of a file start, stored compactly: the lines come in blocks of
// kLinesPerBlock; each block keeps the 64-bit offset of its first line, and every
// further line of the block the distance from the line before as a variable-length
// number (7 bits a byte), so a typical log line of up to 127 bytes costs one byte.
// Pure code; one writer, and readers that the owner keeps apart from it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class LineIndex
{
  public:
    static constexpr uint32_t kLinesPerBlock = 128;

    LineIndex();
    LineIndex(const LineIndex&) = delete;
    LineIndex& operator=(const LineIndex&) = delete;

    // Back to one line starting at offset 0.
    void Clear();
    // Records that a line starts at offset, which lies beyond the last start.
    void AppendLineStart(uint64_t offset) { AppendLineStarts(&offset, 1); }
    // The same for count offsets in rising order, at a lower cost per start: the
    // scanner hands its starts over in batches.
    void AppendLineStarts(const uint64_t* offsets, size_t count);

    // The number of line starts recorded; at least 1 (the first line).
    uint64_t StartCount() const { return m_startCount; }
    uint64_t LastStart() const { return m_lastStart; }
    // The start of line (0-based, below StartCount).
    uint64_t LineStart(uint64_t line) const;
    // The starts of count lines from first on (all below StartCount), for reading a
    // screen of lines at the cost of one lookup.
    void LineStarts(uint64_t first, size_t count, uint64_t* starts) const;
    // The last line whose start is at or before offset.
    uint64_t LineAtOffset(uint64_t offset) const;
    // Bytes held for the index.
    size_t MemoryBytes() const;

  private:
    static constexpr size_t kPageSize = 64 * 1024;
    // A block's distances never straddle two pages.
    static constexpr size_t kMaxBlockBytes = (kLinesPerBlock - 1) * 10;

    struct Block
    {
        uint64_t firstStart;
        const uint8_t* deltas;
    };

    void BeginBlock(uint64_t offset);

    std::vector<Block> m_blocks;
    std::vector<std::unique_ptr<uint8_t[]>> m_pages;
    uint8_t* m_write = nullptr;
    uint8_t* m_pageEnd = nullptr;
    uint64_t m_startCount = 0;
    uint64_t m_lastStart = 0;
};
