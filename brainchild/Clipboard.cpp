/*
 * Replaces the clipboard's text, or extends it, within one opening of the clipboard. The scope
 * object opens it and closes it again on each way out; in between, the old text is read if
 * appending, a movable block is filled with the new text, the clipboard is emptied and the block
 * is handed over. The read must come before the emptying, which discards the old text.
 */
#include "brainchild/Clipboard.h"
#include <cstring>

namespace
{
// Open for the scope; another program may hold the clipboard for a moment.
class OpenClipboardScope
{
  public:
    explicit OpenClipboardScope(HWND owner)
    {
        // Ten tries with a 10 ms pause after each failed one, so a clipboard held elsewhere costs
        // about 100 ms.
        for (int attempt = 0; attempt < 10 && !m_open; ++attempt)
        {
            m_open = ::OpenClipboard(owner) != FALSE;
            if (!m_open)
                ::Sleep(10);
        }
    }
    ~OpenClipboardScope()
    {
        if (m_open)
            ::CloseClipboard();
    }
    OpenClipboardScope(const OpenClipboardScope&) = delete;
    OpenClipboardScope& operator=(const OpenClipboardScope&) = delete;
    bool IsOpen() const { return m_open; }

  private:
    bool m_open = false;
};

std::string CurrentText()
{
    std::string text;
    HANDLE data = ::GetClipboardData(CF_TEXT);
    if (data == nullptr)
        return text;
    const char* bytes = static_cast<const char*>(::GlobalLock(data));
    if (bytes != nullptr)
    {
        // Bounded by the block's size: clipboard data need not be terminated.
        const SIZE_T size = ::GlobalSize(data);
        const void* end = std::memchr(bytes, '\0', size);
        text.assign(bytes,
                    end != nullptr ? static_cast<size_t>(static_cast<const char*>(end) - bytes) : size);
        ::GlobalUnlock(data);
    }
    return text;
}
} // namespace

bool PutTextOnClipboard(HWND owner, const std::string& text, bool append)
{
    OpenClipboardScope clipboard(owner);
    if (!clipboard.IsOpen())
        return false;
    const std::string joined = append ? CurrentText() + text : text;
    // One byte more than the text, for the terminator CF_TEXT ends with; "abc" takes 4 bytes.
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, joined.size() + 1);
    if (block == nullptr)
        return false;
    char* bytes = static_cast<char*>(::GlobalLock(block));
    if (bytes == nullptr)
    {
        ::GlobalFree(block);
        return false;
    }
    std::memcpy(bytes, joined.data(), joined.size());
    bytes[joined.size()] = '\0';
    ::GlobalUnlock(block);
    ::EmptyClipboard();
    // Until this call succeeds the block is still ours, so a failure must free it.
    if (::SetClipboardData(CF_TEXT, block) == nullptr)
    {
        ::GlobalFree(block);
        return false;
    }
    return true; // the clipboard owns the block now
}
