// Colours the part of a line that a view shows. A short line is coloured whole; a
// long one from the nearest colouring checkpoint before the part: the colouring
// state is kept every kSpacing bytes of the last kCachedLines long lines asked
// for (a screen of them and more), built sequentially as the view moves right. Catching up more than
// kCatchUpLimit bytes at once (a jump to the end of a line of gigabytes) starts afresh that far before the
// part, so that a single paint never reads more than that; only a block or word longer than that distance
// could then be coloured differently from reading the line from its start. Pure code.
#pragma once
#include "brainchild/LineColourer.h"
#include "brainchild/LineSource.h"
#include <cstdint>
#include <vector>

class RangeColouring
{
  public:
    static constexpr uint64_t kShortLine = 64 * 1024;
    static constexpr uint64_t kSpacing = 64 * 1024;
    static constexpr uint64_t kCatchUpLimit = 16 * 1024 * 1024;
    static constexpr size_t kCachedLines = 256;

    RangeColouring(LineSource& source, const LineColourer& colourer);

    // Forgets the checkpoints (the text changed).
    void Reset();
    // Appends to spans the coloured spans of [from, to) of the line, clipped to it.
    void Colour(uint64_t line, uint64_t from, uint64_t to, std::vector<ColourSpan>& spans);

  private:
    struct Checkpoint
    {
        uint64_t offset;
        ColourState state;
    };

    struct LineCheckpoints
    {
        uint64_t line;
        uint64_t lastUse;
        std::vector<Checkpoint> checkpoints; // ascending offsets, the first at 0
    };

    // Colours from a checkpoint on until position to is decided; spans collected.
    void Run(uint64_t line, uint64_t length, Checkpoint start, uint64_t to, std::vector<ColourSpan>& spans);
    Checkpoint CheckpointBefore(uint64_t line, uint64_t length, uint64_t offset);
    // The checkpoints of the line, a fresh list when it has none; the least recently
    // used line's list makes room.
    std::vector<Checkpoint>& CheckpointsOf(uint64_t line);

    LineSource& m_source;
    const LineColourer& m_colourer;
    std::vector<LineCheckpoints> m_lines;
    uint64_t m_clock = 0;
    std::vector<char> m_buffer;
    std::vector<ColourSpan> m_scratch;
};
