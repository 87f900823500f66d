// Finds the line ends of a file read in pieces, in order, and records them in a
// LineIndex. On the way it measures every line's display width (tabs to the next
// stop, a CR before the LF not shown) and, for lines longer than
// kCheckpointSpacing, notes at every multiple of that distance which column the
// byte there stands in, so that a view can find a column of a huge line without
// reading it from its start. The search for line ends and tabs runs 64 bytes at a
// time with the widest vectors the processor has (AVX2, or SSE2, which every x86
// processor this program runs on has).
#pragma once
#include "brainchild/LineIndex.h"
#include <cstddef>
#include <cstdint>
#include <vector>

// The column of one byte of a long line.
struct ColumnCheckpoint
{
    uint64_t offset; // from the line's start
    uint64_t column;
};

struct LongLine
{
    uint64_t line;                       // 0-based
    std::vector<ColumnCheckpoint> marks; // at offsets kCheckpointSpacing, 2 * kCheckpointSpacing, ...
};

class LineScanner
{
  public:
    static constexpr uint64_t kCheckpointSpacing = 64 * 1024;

    LineScanner(LineIndex& index, unsigned tabSize);

    // The next size bytes of the file.
    void Scan(const char* data, size_t size);
    uint64_t ScannedBytes() const { return m_position; }
    // The widest complete line so far, and the one being read.
    uint64_t WidestColumns() const;
    // Long lines with their checkpoints, in line order; the last one may still grow.
    const std::vector<LongLine>& LongLines() const { return m_longLines; }

  private:
    void OnTab(uint64_t position);
    void OnLineEnd(uint64_t position, bool crBefore);
    void MarkCheckpoints(uint64_t upTo);
    void ScanScalar(const char* data, size_t from, size_t size);
    // Scans the whole 64-byte blocks of data; gives the bytes scanned.
    size_t ScanBlocks(const char* data, size_t size);

    // Line starts the block loop hands to the index at a time.
    static constexpr size_t kStartBatch = 256;
    // Blocks of 64 bytes whose masks are made before their events are walked.
    static constexpr size_t kStretchBlocks = 64;

    LineIndex& m_index;
    uint64_t m_tabSize;
    uint64_t m_position = 0;  // bytes scanned
    uint64_t m_lineStart = 0; // of the line being read
    uint64_t m_lineNumber = 0;
    uint64_t m_column = 0;   // the column at m_eventEnd
    uint64_t m_eventEnd = 0; // just after the last tab or line end
    uint64_t m_nextMark;     // absolute offset of the next checkpoint of this line
    uint64_t m_widest = 0;
    bool m_lastWasCr = false;
    std::vector<LongLine> m_longLines;
};
