// Helpers of the editor control's pure tests: the shipped log definition, and a
// text held in memory as the LineSource the view and caret read.
#pragma once
#include "brainchild/DefinitionParser.h"
#include "brainchild/LineSource.h"
#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace editor_test
{
// resources/LogFile.bcp of the source tree, whose folder the build passes in (the
// Windows build reads it through Wine's view of the same file system).
inline std::string LogDefinitionText()
{
    const std::string root = QUILLET_SOURCE_DIR "/";
    std::ifstream file(root + "resources/LogFile.bcp", std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

inline SyntaxDefinition LogDefinition()
{
    SyntaxDefinition definition;
    DefinitionError error;
    std::string text = LogDefinitionText();
    if (!ParseDefinition(text.data(), text.size(), &definition, &error))
        definition.name = "unreadable: " + error.Describe();
    return definition;
}

// A colour as the definition file writes it, R,G,B.
inline Rgb Colour(int red, int green, int blue)
{
    Rgb rgb;
    rgb.red = static_cast<uint8_t>(red);
    rgb.green = static_cast<uint8_t>(green);
    rgb.blue = static_cast<uint8_t>(blue);
    return rgb;
}

// Lines split at LF like the control splits a file, a CR before the LF dropped.
class MemoryLines : public LineSource
{
  public:
    explicit MemoryLines(const std::string& text, std::vector<ColumnCheckpoint> marks = {})
        : m_marks(std::move(marks))
    {
        size_t start = 0;
        for (;;)
        {
            size_t end = text.find('\n', start);
            if (end == std::string::npos)
            {
                m_lines.push_back(text.substr(start));
                break;
            }
            size_t shown = end > start && text[end - 1] == '\r' ? end - 1 : end;
            m_lines.push_back(text.substr(start, shown - start));
            start = end + 1;
            if (start == text.size())
                break;
        }
    }
    uint64_t LineCount() override { return m_lines.size(); }
    uint64_t LineLength(uint64_t line) override { return m_lines[static_cast<size_t>(line)].size(); }
    size_t ReadLine(uint64_t line, uint64_t offset, size_t size, char* out) override
    {
        ++reads;
        const std::string& text = m_lines[static_cast<size_t>(line)];
        if (offset >= text.size())
            return 0;
        const size_t from = static_cast<size_t>(offset);
        size_t count = std::min<size_t>(size, text.size() - from);
        std::memcpy(out, text.data() + from, count);
        bytesRead += count;
        return count;
    }
    // The checkpoints given apply to every line.
    ColumnCheckpoint CheckpointByOffset(uint64_t, uint64_t offset) override
    {
        return LastMarkUpTo(&ColumnCheckpoint::offset, offset);
    }
    ColumnCheckpoint CheckpointByColumn(uint64_t, uint64_t column) override
    {
        return LastMarkUpTo(&ColumnCheckpoint::column, column);
    }

    size_t reads = 0;
    size_t bytesRead = 0;

  private:
    ColumnCheckpoint LastMarkUpTo(uint64_t ColumnCheckpoint::*field, uint64_t value) const
    {
        ColumnCheckpoint best{0, 0};
        for (const ColumnCheckpoint& mark : m_marks)
            if (mark.*field <= value)
                best = mark;
        return best;
    }

    std::vector<std::string> m_lines;
    std::vector<ColumnCheckpoint> m_marks;
};
} // namespace editor_test
