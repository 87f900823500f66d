// Which lines of a text a filter shows, and the rows of the filtered view: every
// shown line is a row, and every run of hidden lines one marker row in its place.
// One bit a line, in pages of kPageLines (no large contiguous block, so that the
// 32-bit build holds the bits of a 4 GiB file), and for every kBlockLines lines the
// shown lines and hidden runs before them, so that a row is found from a line and a
// line from a row with one binary search and a scan of at most one block. No array
// of shown lines: a filter costs 1 bit a line and a little over, whatever it shows.
// Pure code; one writer, and readers that the owner keeps apart from it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class FilterIndex
{
  public:
    static constexpr uint64_t kBlockLines = 8192;
    static constexpr uint64_t kPageLines = uint64_t(1) << 20; // 128 KiB of bits

    // One row of the view: a shown line (count 1), or a marker for the hidden lines
    // [first, first + count).
    struct Row
    {
        bool marker = false;
        uint64_t first = 0;
        uint64_t count = 0;
    };

    FilterIndex();
    FilterIndex(const FilterIndex&) = delete;
    FilterIndex& operator=(const FilterIndex&) = delete;

    // No lines.
    void Clear();
    // The lines judged so far, and of them the shown ones.
    uint64_t LineCount() const { return m_lineCount; }
    uint64_t ShownCount() const;
    // Appends count lines, shown where bits (the lowest bit of bits[0] first) has a 1.
    void Append(const uint64_t* bits, uint64_t count);
    // Shows the lines [first, end) (judged lines only).
    void Show(uint64_t first, uint64_t end);
    // Sets the lines from first on as bits says (count lines, judged ones only).
    void Assign(uint64_t first, const uint64_t* bits, uint64_t count);
    // Copies the verdicts of the lines [first, first + count) into bits.
    void Copy(uint64_t first, uint64_t count, uint64_t* bits) const;
    // Forgets the lines from count on.
    void Truncate(uint64_t count);

    bool IsShown(uint64_t line) const { return (Word(line / 64) >> (line % 64)) & 1; }
    // The rows of the lines [0, line): a run of hidden lines that starts before line
    // has its marker among them.
    uint64_t RowsBefore(uint64_t line) const;
    uint64_t RowCount() const { return RowsBefore(m_lineCount); }
    // The row of a line: its own when shown, else its run's marker. line < LineCount().
    uint64_t RowOfLine(uint64_t line) const;
    // row < RowCount().
    Row RowAt(uint64_t row) const;
    // The first shown line at or after line, or LineCount() when none.
    uint64_t NextShown(uint64_t line) const;
    // The last shown line at or before line, or UINT64_MAX when none.
    uint64_t PreviousShown(uint64_t line) const;
    // The shown lines before line, and the line of the shown line number k (k below ShownCount()).
    uint64_t ShownBefore(uint64_t line) const;
    uint64_t ShownLine(uint64_t k) const;

    // Bytes held.
    size_t MemoryBytes() const;

  private:
    static constexpr uint64_t kPageWords = kPageLines / 64;
    static constexpr uint64_t kBlockWords = kBlockLines / 64;

    struct Counts
    {
        uint64_t shown;
        uint64_t runs;
    };

    // A page number fits in size_t: the pages are in memory.
    uint64_t Word(uint64_t index) const
    {
        return m_pages[static_cast<size_t>(index / kPageWords)][static_cast<size_t>(index % kPageWords)];
    }
    uint64_t& WordRef(uint64_t index)
    {
        return m_pages[static_cast<size_t>(index / kPageWords)][static_cast<size_t>(index % kPageWords)];
    }
    uint64_t WordCount() const { return (m_lineCount + 63) / 64; }
    // The word's lines that begin a hidden run (a hidden line after a shown one, or
    // the text's first line when hidden), within the judged lines.
    uint64_t RunStarts(uint64_t index) const;
    uint64_t ValidMask(uint64_t index) const;
    // The counts of the block's lines before line (line within the block or its end).
    Counts CountInBlock(uint64_t block, uint64_t line) const;
    // Makes the block starts right from block `from` on, after lines changed there.
    void Recount(uint64_t from);
    void EnsureWords(uint64_t words);

    std::vector<std::unique_ptr<uint64_t[]>> m_pages;
    std::vector<Counts> m_blockStarts; // one per block begun
    uint64_t m_lineCount = 0;
};
