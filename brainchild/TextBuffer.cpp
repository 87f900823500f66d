#include "brainchild/TextBuffer.h"
#include "brainchild/LineLayout.h"
#include <windows.h>
#include <algorithm>
#include <cstring>

namespace
{
// Closes the handle at scope end: the file is open only while it is read.
class FileHandle
{
  public:
    explicit FileHandle(HANDLE handle) : m_handle(handle) {}
    ~FileHandle()
    {
        if (m_handle != INVALID_HANDLE_VALUE)
            ::CloseHandle(m_handle);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    HANDLE Get() const { return m_handle; }

  private:
    HANDLE m_handle;
};
} // namespace

TextBuffer::TextBuffer()
{
    IndexLines();
}

bool TextBuffer::LoadFile(const char* path)
{
    // Log files are written by other programs while we show them: share
    // everything, so the writer may go on, rename or delete the file.
    FileHandle file(::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN,
                                  nullptr));
    if (file.Get() == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER size = {};
    if (!::GetFileSizeEx(file.Get(), &size))
        return false;
    uint64_t wanted = std::min<uint64_t>(static_cast<uint64_t>(size.QuadPart), kMaxBytes);

    std::string text(static_cast<size_t>(wanted), '\0');
    size_t got = 0;
    // The writer may have shortened the file meanwhile: stop at its end.
    while (got < text.size())
    {
        DWORD chunk = static_cast<DWORD>(std::min<size_t>(text.size() - got, 1u << 20));
        DWORD read = 0;
        if (!::ReadFile(file.Get(), &text[got], chunk, &read, nullptr))
            return false;
        if (read == 0)
            break;
        got += read;
    }
    text.resize(got);
    SetText(std::move(text));
    return true;
}

void TextBuffer::SetText(std::string text)
{
    m_text = std::move(text);
    IndexLines();
}

TextBuffer::Line TextBuffer::GetLine(size_t index) const
{
    if (index >= m_lineStarts.size())
        return Line{m_text.c_str() + m_text.size(), 0};
    size_t start = m_lineStarts[index];
    size_t end = index + 1 < m_lineStarts.size() ? m_lineStarts[index + 1] : m_text.size();
    if (end > start && m_text[end - 1] == '\n')
        --end;
    if (end > start && m_text[end - 1] == '\r')
        --end;
    return Line{m_text.c_str() + start, end - start};
}

void TextBuffer::IndexLines()
{
    m_lineStarts.clear();
    m_lineStarts.push_back(0);
    const char* begin = m_text.data();
    const size_t size = m_text.size();
    // Every LF that is not the last byte begins a line.
    for (const void* found = std::memchr(begin, '\n', size); found != nullptr;)
    {
        size_t next = static_cast<size_t>(static_cast<const char*>(found) - begin) + 1;
        if (next >= size)
            break;
        m_lineStarts.push_back(static_cast<uint32_t>(next));
        found = std::memchr(begin + next, '\n', size - next);
    }
    m_widestColumns = 0;
    for (size_t i = 0; i < m_lineStarts.size(); ++i)
    {
        Line line = GetLine(i);
        m_widestColumns = std::max(m_widestColumns, LineLayout::Columns(line.text, line.length));
    }
}
