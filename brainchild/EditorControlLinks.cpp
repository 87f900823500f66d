// Links in the text: a tooltip shows the target under the mouse, and Ctrl+click
// hands it to the program as its own command line ("-hyperlink" and the link).
#include "brainchild/EditorControl.h"
#include "brainchild/LinkDetector.h"
#include <commctrl.h>

namespace
{
// The link around offset of the line, looked for in a window around it: lines may be
// megabytes long. False when there is none.
bool LinkAround(LineSource& source, uint64_t line, uint64_t offset, std::string* link)
{
    const uint64_t reach = LinkDetector::kMaxLength;
    const uint64_t from = offset > reach ? offset - reach : 0;
    std::string text(static_cast<size_t>(offset - from + reach), '\0');
    text.resize(source.ReadLine(line, from, text.size(), &text[0]));
    LinkSpan span = {0, 0};
    if (!LinkDetector::FindAt(text.data(), text.size(), static_cast<size_t>(offset - from), &span))
        return false;
    *link = text.substr(span.start, span.length);
    return true;
}
} // namespace

bool EditorControl::LinkAtPoint(int x, int y, std::string* link)
{
    const int textX = x - m_painter.MarginWidth();
    if (textX < 0 || y < 0)
        return false;
    const uint64_t line = m_topLine + static_cast<uint64_t>(y / m_painter.LineHeight());
    if (line >= LineCount())
        return false;
    // The byte under the point, not the boundary nearest to it.
    uint64_t byteColumn = 0;
    const uint64_t column = m_firstColumn + static_cast<uint64_t>(textX / m_painter.CharWidth());
    const uint64_t offset = m_navigator->OffsetAtColumn(line, column, &byteColumn);
    if (offset >= m_view->LineLength(line))
        return false;
    return LinkAround(*m_view, line, offset, link);
}

bool EditorControl::CreateLinkTip()
{
    // The host's common controls provide the class; without them there is no tip.
    m_linkTip = ::CreateWindowExA(WS_EX_TOPMOST, "tooltips_class32", nullptr,
                                  WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                                  CW_USEDEFAULT, CW_USEDEFAULT, m_window, nullptr, nullptr, nullptr);
    if (m_linkTip == nullptr)
        return false;
    TOOLINFOA tool = {};
    tool.cbSize = sizeof(tool);
    tool.uFlags = TTF_TRACK | TTF_ABSOLUTE;
    tool.hwnd = m_window;
    tool.lpszText = const_cast<char*>("");
    ::SendMessageA(m_linkTip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
    ::SendMessageA(m_linkTip, TTM_SETMAXTIPWIDTH, 0, 600);
    return true;
}

void EditorControl::UpdateLinkTip(int x, int y)
{
    std::string link;
    if (!m_definition.screen.hyperlinks || !m_definition.screen.hyperlinkTooltips ||
        !LinkAtPoint(x, y, &link))
    {
        HideLinkTip();
        return;
    }
    if (link == m_linkTipText)
        return;
    if (m_linkTip == nullptr && !CreateLinkTip())
        return;
    m_linkTipText = link;
    TOOLINFOA tool = {};
    tool.cbSize = sizeof(tool);
    tool.hwnd = m_window;
    tool.lpszText = &m_linkTipText[0];
    ::SendMessageA(m_linkTip, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&tool));
    POINT at = {x, y + m_painter.LineHeight()};
    ::ClientToScreen(m_window, &at);
    ::SendMessageA(m_linkTip, TTM_TRACKPOSITION, 0, MAKELPARAM(at.x, at.y));
    ::SendMessageA(m_linkTip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
    // Told when the mouse leaves, so the tip does not stay behind.
    TRACKMOUSEEVENT leave = {sizeof(leave), TME_LEAVE, m_window, 0};
    ::TrackMouseEvent(&leave);
}

void EditorControl::HideLinkTip()
{
    if (m_linkTip == nullptr || m_linkTipText.empty())
        return;
    m_linkTipText.clear();
    TOOLINFOA tool = {};
    tool.cbSize = sizeof(tool);
    tool.hwnd = m_window;
    ::SendMessageA(m_linkTip, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool));
}

bool EditorControl::FollowLinkAt(TextPosition position)
{
    std::string link;
    if (!LinkAround(*m_view, position.line, position.offset, &link))
        return false;
    char program[MAX_PATH + 1] = {};
    const DWORD length = ::GetModuleFileNameA(nullptr, program, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return false;
    std::string commandLine = "\"" + std::string(program) + "\" " + LinkDetector::CommandLineParameters(link);
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    // The program is named outright, so the command line's first word is never searched for.
    if (!::CreateProcessA(program, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                          &process))
        return false;
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return true;
}
