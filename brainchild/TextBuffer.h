// The text of one file and the index of its line starts. Lines end at LF; a CR
// just before the LF belongs to the line end, and a final line break does not
// begin another line (so "a\nb\n" and "a\nb" both have 2 lines, "" has 1).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class TextBuffer
{
  public:
    // Files are read up to this size for now; the rest is not shown.
    static const uint32_t kMaxBytes = 64u * 1024u * 1024u;

    struct Line
    {
        const char* text;
        size_t length; // without the line end
    };

    TextBuffer();

    // Reads the file's current content without keeping it open or locked. On
    // failure the buffer keeps what it had.
    bool LoadFile(const char* path);
    void SetText(std::string text);

    size_t LineCount() const { return m_lineStarts.size(); }
    Line GetLine(size_t index) const;
    // The display width of the widest line, in columns (tabs expanded).
    size_t WidestLineColumns() const { return m_widestColumns; }

  private:
    void IndexLines();

    std::string m_text;
    std::vector<uint32_t> m_lineStarts;
    size_t m_widestColumns = 0;
};
