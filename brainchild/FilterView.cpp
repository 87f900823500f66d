/*
 * Presents the filtered lines as a text of its own, whose rows are lines of m_text or generated
 * marker texts. Row calls such as LineLength and ReadLine first go through Describe, which looks
 * the row up under the shared lock and returns a plain copy of the result. The text is then read
 * after the lock is released. Text and index may differ in length, so lookups keep to the lines
 * both have.
 */
#include "brainchild/FilterView.h"
#include <algorithm>
#include <cstring>

namespace
{
// Holds the lock in shared mode for the life of the object, so that early returns release it too.
class SharedScope
{
  public:
    explicit SharedScope(FilterLock& lock) : m_lock(lock) { m_lock.LockShared(); }
    ~SharedScope() { m_lock.UnlockShared(); }
    SharedScope(const SharedScope&) = delete;
    SharedScope& operator=(const SharedScope&) = delete;

  private:
    FilterLock& m_lock;
};

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Whether text[at..] has the shape, 'd' a digit and anything else itself.
bool Shaped(const char* text, size_t length, size_t at, const char* shape)
{
    const size_t size = std::strlen(shape);
    // Rejects a text too short for the shape before any character is read.
    if (at + size > length)
        return false;
    for (size_t i = 0; i < size; ++i)
    {
        const char want = shape[i];
        const char have = text[at + i];
        // An underscore in the shape accepts a space or a 'T', so date and time may be joined
        // either way.
        if (want == 'd' ? !IsDigit(have) : (want == '_' ? (have != ' ' && have != 'T') : have != want))
            return false;
    }
    return true;
}

std::string Grouped(uint64_t value)
{
    std::string digits = std::to_string(value);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i)
    {
        // A comma goes in where the digits left are a multiple of three: 1234567 gets one before
        // the 2 and one before the 5. The test for i > 0 keeps 123456 from starting with a comma.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out.push_back(',');
        out.push_back(digits[i]);
    }
    return out;
}
} // namespace

std::string LeadingTimestamp(const char* line, size_t length)
{
    if (!Shaped(line, length, 0, "dddd-dd-dd_dd:dd:dd"))
        return std::string();
    size_t end = 19;
    // A fraction counts only if a digit follows the separator, so a comma that merely ends the
    // timestamp is left out. The limit of 29 allows nine digits of fraction.
    if (end + 1 < length && (line[end] == ',' || line[end] == '.') && IsDigit(line[end + 1]))
    {
        ++end;
        while (end < length && end < 29 && IsDigit(line[end]))
            ++end;
    }
    return std::string(line, end);
}

std::string MarkerText(uint64_t hidden, const std::string& firstTime, const std::string& lastTime)
{
    std::string text = "... " + Grouped(hidden) + (hidden == 1 ? " line hidden" : " lines hidden");
    // Times appear only when both ends have one, and once when they are equal: "... 1 line hidden,
    // T ..." against "... 1,234 lines hidden, T1 to T2 ...".
    if (!firstTime.empty() && !lastTime.empty())
        text += firstTime == lastTime ? ", " + firstTime : ", " + firstTime + " to " + lastTime;
    return text + " ...";
}

FilterView::FilterView(LineSource& text, const FilterIndex& index, FilterLock& lock, bool markers)
    : m_text(text), m_index(index), m_lock(lock), m_markers(markers)
{
}

uint64_t FilterView::Lines()
{
    return std::min(m_text.LineCount(), m_index.LineCount());
}

uint64_t FilterView::LineCount()
{
    // Asked before the lock is taken, so the text is not called while the lock is held.
    const uint64_t textLines = m_text.LineCount();
    SharedScope lock(m_lock);
    const uint64_t lines = std::min(textLines, m_index.LineCount());
    const uint64_t rows = m_markers ? m_index.RowsBefore(lines) : m_index.ShownBefore(lines);
    // Reports one row even when nothing is shown; for that row Describe returns its RowInfo as it
    // was made.
    return std::max<uint64_t>(rows, 1);
}

FilterView::RowInfo FilterView::Describe(uint64_t row)
{
    const uint64_t textLines = m_text.LineCount();
    RowInfo info;
    SharedScope lock(m_lock);
    const uint64_t lines = std::min(textLines, m_index.LineCount());
    if (!m_markers)
    {
        if (row < m_index.ShownBefore(lines))
        {
            info.kind = Kind::Line;
            info.first = m_index.ShownLine(row);
            info.count = 1;
        }
        return info;
    }
    if (row >= m_index.RowsBefore(lines))
        return info;
    const FilterIndex::Row found = m_index.RowAt(row);
    info.kind = found.marker ? Kind::Marker : Kind::Line;
    info.first = found.first;
    info.count = std::min(found.count, lines - found.first);
    return info;
}

uint64_t FilterView::RowOfLine(uint64_t line)
{
    const uint64_t textLines = m_text.LineCount();
    SharedScope lock(m_lock);
    const uint64_t lines = std::min(textLines, m_index.LineCount());
    if (lines == 0)
        return 0;
    // Keeps the line within what FilterIndex::RowOfLine accepts.
    line = std::min(line, lines - 1);
    if (m_markers)
        return m_index.RowOfLine(line);
    const uint64_t shown = m_index.ShownBefore(lines);
    const uint64_t before = m_index.ShownBefore(line);
    return shown == 0 ? 0 : std::min(before, shown - 1);
}

uint64_t FilterView::LineOfRow(uint64_t row)
{
    const RowInfo info = Describe(row);
    // A marker row answers with the first line of its hidden run.
    if (info.kind != Kind::Pending)
        return info.first;
    const uint64_t lines = Lines();
    return lines > 0 ? lines - 1 : 0;
}

std::string FilterView::TimeOfLine(uint64_t line)
{
    // Longer than the 29 characters LeadingTimestamp can return. The text need not end in a zero,
    // as the length read is passed along.
    char head[40];
    const size_t read = m_text.ReadLine(line, 0, sizeof(head), head);
    return LeadingTimestamp(head, read);
}

const std::string& FilterView::Marker(const RowInfo& info)
{
    // Building a marker reads two lines of the text, so the last one is kept. A run that grows
    // changes its count and is built anew. The returned reference shows the new text once another
    // marker is asked for.
    if (info.first != m_markerFirst || info.count != m_markerCount)
    {
        m_markerFirst = info.first;
        m_markerCount = info.count;
        m_marker = MarkerText(info.count, TimeOfLine(info.first), TimeOfLine(info.first + info.count - 1));
    }
    return m_marker;
}

uint64_t FilterView::LineLength(uint64_t row)
{
    const RowInfo info = Describe(row);
    switch (info.kind)
    {
    case Kind::Line:
        return m_text.LineLength(info.first);
    case Kind::Marker:
        return Marker(info).size();
    case Kind::Pending:
        break;
    }
    return 0;
}

size_t FilterView::ReadLine(uint64_t row, uint64_t offset, size_t size, char* out)
{
    const RowInfo info = Describe(row);
    if (info.kind == Kind::Line)
        return m_text.ReadLine(info.first, offset, size, out);
    if (info.kind == Kind::Pending)
        return 0;
    const std::string& marker = Marker(info);
    // Checked first, since the subtraction below would wrap for an offset past the end.
    if (offset >= marker.size())
        return 0;
    const size_t count = std::min(size, marker.size() - static_cast<size_t>(offset));
    std::memcpy(out, marker.data() + offset, count);
    return count;
}

ColumnCheckpoint FilterView::CheckpointByOffset(uint64_t row, uint64_t offset)
{
    const RowInfo info = Describe(row);
    // Only real lines have checkpoints in m_text; other rows are measured from their beginning.
    if (info.kind != Kind::Line)
        return ColumnCheckpoint{0, 0};
    return m_text.CheckpointByOffset(info.first, offset);
}

ColumnCheckpoint FilterView::CheckpointByColumn(uint64_t row, uint64_t column)
{
    const RowInfo info = Describe(row);
    if (info.kind != Kind::Line)
        return ColumnCheckpoint{0, 0};
    return m_text.CheckpointByColumn(info.first, column);
}
