// The rows of a filtered text as a LineSource, so that the view, the caret and the
// painter work on rows as they did on lines: a shown line reads as itself, a run of
// hidden lines as its marker text ("... 1,204 lines hidden ..."). With markers off
// the rows are the shown lines alone: what copying and printing take. Only the
// lines that both the text and the filter have reached make rows; before the filter
// has judged a line the view has one empty row. Pure code; the index is read under
// the owner's shared lock, one call at a time.
#pragma once
#include "brainchild/FilterBuilder.h"
#include "brainchild/FilterIndex.h"
#include "brainchild/LineSource.h"
#include <cstdint>
#include <string>

// The time at the start of a log line ("2008-11-03 10:00:00,123", a T or a space
// between date and time, the fraction optional), or empty when it has none.
std::string LeadingTimestamp(const char* line, size_t length);

// "... 1,204 lines hidden ..." with the first and last time of the run when given.
std::string MarkerText(uint64_t hidden, const std::string& firstTime, const std::string& lastTime);

class FilterView : public LineSource
{
  public:
    enum class Kind
    {
        Line,    // a shown line
        Marker,  // a run of hidden lines
        Pending, // nothing judged yet
    };
    struct RowInfo
    {
        Kind kind = Kind::Pending;
        uint64_t first = 0; // the line, or the first hidden line
        uint64_t count = 0; // 1, or the hidden lines
    };

    FilterView(LineSource& text, const FilterIndex& index, FilterLock& lock, bool markers);

    RowInfo Describe(uint64_t row);
    // The row of a line: its own, or its marker's (markers off: the next shown one).
    uint64_t RowOfLine(uint64_t line);
    // The line a row stands for: itself, or the first of its hidden run.
    uint64_t LineOfRow(uint64_t row);

    // LineSource over rows.
    uint64_t LineCount() override;
    uint64_t LineLength(uint64_t row) override;
    size_t ReadLine(uint64_t row, uint64_t offset, size_t size, char* out) override;
    ColumnCheckpoint CheckpointByOffset(uint64_t row, uint64_t offset) override;
    ColumnCheckpoint CheckpointByColumn(uint64_t row, uint64_t column) override;

  private:
    // The lines that make rows: those both the text and the filter have.
    uint64_t Lines();
    const std::string& Marker(const RowInfo& info);
    std::string TimeOfLine(uint64_t line);

    LineSource& m_text;
    const FilterIndex& m_index;
    FilterLock& m_lock;
    bool m_markers;
    // The marker text last made, for the run it was made for.
    uint64_t m_markerFirst = UINT64_MAX;
    uint64_t m_markerCount = 0;
    std::string m_marker;
};
