// The bookmarked lines of a document, in order, and where the bookmark commands
// go from a line: the next and previous bookmark wrap around the text's ends.
// Pure code.
#pragma once
#include <cstdint>
#include <vector>

class Bookmarks
{
  public:
    bool Empty() const { return m_lines.empty(); }
    bool Has(uint64_t line) const;
    // Sets the bookmark of the line, or takes it away when it has one.
    void Toggle(uint64_t line);
    void Clear() { m_lines.clear(); }
    // Drops the bookmarks of lines at or beyond count (a text that got shorter).
    void Truncate(uint64_t count);

    // false when there is no bookmark; otherwise the line in *line.
    bool Next(uint64_t from, uint64_t* line) const;
    bool Previous(uint64_t from, uint64_t* line) const;
    bool First(uint64_t* line) const;
    bool Last(uint64_t* line) const;

  private:
    std::vector<uint64_t> m_lines; // ascending, no repeats
};
