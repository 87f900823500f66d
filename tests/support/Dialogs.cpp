/*
 * Finds windows, dialogs and menu items and reads their state, and answers dialogs from a second
 * thread. The enumeration callbacks receive their result container through the LPARAM and return
 * TRUE to go on to the next window. DialogAnswerer is started before the call that opens a modal
 * dialog, since that call blocks its own thread; the worker polls for the dialog, records its
 * contents and then posts the click. What it recorded is complete once Wait has returned.
 */
#include "tests/support/TestSupport.h"

namespace testing_support
{
std::string WindowText(HWND window)
{
    int length = ::GetWindowTextLengthA(window);
    std::string text(static_cast<size_t>(length) + 1, '\0');
    ::GetWindowTextA(window, &text[0], length + 1);
    // The reported length may be larger than the real text, so the string is cut at the first
    // terminator.
    text.resize(std::strlen(text.c_str()));
    return text;
}

std::string ClassName(HWND window)
{
    char name[256] = "";
    ::GetClassNameA(window, name, sizeof(name));
    return name;
}

namespace
{
struct EnumState
{
    DWORD processId;
    const char* className;
    std::vector<HWND>* windows;
};

// Keeps the windows of one process, and of one class unless className is null. The class name has
// to match in case as well.
BOOL CALLBACK CollectTopLevel(HWND window, LPARAM data)
{
    auto* state = reinterpret_cast<EnumState*>(data);
    DWORD process = 0;
    ::GetWindowThreadProcessId(window, &process);
    if (process != state->processId)
        return TRUE;
    if (state->className != nullptr && ClassName(window) != state->className)
        return TRUE;
    state->windows->push_back(window);
    return TRUE;
}

// Skips statics without text, so that they add no blank lines to the joined dialog text.
BOOL CALLBACK CollectStatics(HWND child, LPARAM data)
{
    auto* texts = reinterpret_cast<std::vector<std::string>*>(data);
    if (lstrcmpiA(ClassName(child).c_str(), "Static") == 0)
    {
        std::string text = WindowText(child);
        if (!text.empty())
            texts->push_back(text);
    }
    return TRUE;
}

BOOL CALLBACK CollectButtons(HWND child, LPARAM data)
{
    auto* buttons = reinterpret_cast<std::vector<std::pair<HWND, std::string>>*>(data);
    if (lstrcmpiA(ClassName(child).c_str(), "Button") == 0)
        buttons->push_back({child, WindowText(child)});
    return TRUE;
}

// Only a visible static of the icon type that really holds an icon counts. The flag is set but
// never cleared here, so it must start out false; FALSE ends the enumeration at the first hit.
BOOL CALLBACK FindIcon(HWND child, LPARAM data)
{
    if (lstrcmpiA(ClassName(child).c_str(), "Static") == 0 &&
        (::GetWindowLongPtrA(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON && ::IsWindowVisible(child) &&
        ::SendMessageA(child, STM_GETICON, 0, 0) != 0)
    {
        *reinterpret_cast<bool*>(data) = true;
        return FALSE;
    }
    return TRUE;
}

// Removes every ampersand, so "&Yes" and "Yes" compare equal.
std::string StripAmpersands(const std::string& text)
{
    std::string result;
    for (char c : text)
        if (c != '&')
            result += c;
    return result;
}
} // namespace

// A process id of 0 stands for the calling process.
std::vector<HWND> TopLevelWindows(DWORD processId, const char* className)
{
    std::vector<HWND> windows;
    EnumState state = {processId != 0 ? processId : ::GetCurrentProcessId(), className, &windows};
    ::EnumWindows(CollectTopLevel, reinterpret_cast<LPARAM>(&state));
    return windows;
}

// Searches depth first and by position, entering each submenu as it is met, so the first match in
// menu order wins. If nothing matches, the default-constructed state is returned.
MenuItemState GetMenuItemState(HMENU menu, UINT command)
{
    MenuItemState state;
    int count = ::GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i)
    {
        MENUITEMINFOA info = {};
        char text[256] = "";
        info.cbSize = sizeof(info);
        info.fMask = MIIM_ID | MIIM_STATE | MIIM_SUBMENU | MIIM_STRING;
        info.dwTypeData = text;
        // Must be set anew for each item, because GetMenuItemInfo overwrites it with the length of
        // the text.
        info.cch = sizeof(text);
        if (!::GetMenuItemInfoA(menu, static_cast<UINT>(i), TRUE, &info))
            continue;
        if (info.wID == command && info.hSubMenu == nullptr)
        {
            state.exists = true;
            state.enabled = (info.fState & (MFS_GRAYED | MFS_DISABLED)) == 0;
            state.checked = (info.fState & MFS_CHECKED) != 0;
            state.text = text;
            return state;
        }
        if (info.hSubMenu != nullptr)
        {
            MenuItemState inner = GetMenuItemState(info.hSubMenu, command);
            if (inner.exists)
                return inner;
            // A popup can itself carry the wanted id; it is considered only after its own items
            // had no match.
            if (info.wID == command)
            {
                state.exists = true;
                state.enabled = (info.fState & (MFS_GRAYED | MFS_DISABLED)) == 0;
                state.text = text;
                return state;
            }
        }
    }
    return state;
}

// "#32770" is the system's window class for dialogs, message boxes included. Hidden dialogs are
// passed over, and a null title accepts any.
HWND FindDialog(const char* title, DWORD processId)
{
    for (HWND window : TopLevelWindows(processId, "#32770"))
    {
        if (::IsWindowVisible(window) && (title == nullptr || WindowText(window) == title))
            return window;
    }
    return nullptr;
}

std::string DialogStaticText(HWND dialog)
{
    std::vector<std::string> texts;
    ::EnumChildWindows(dialog, CollectStatics, reinterpret_cast<LPARAM>(&texts));
    std::string joined;
    for (const std::string& text : texts)
    {
        if (!joined.empty())
            joined += "\n";
        joined += text;
    }
    return joined;
}

// Posts instead of sending, so the caller does not wait while the dialog handles the click.
void PressButton(HWND dialog, int id)
{
    ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(dialog, id)));
}

DialogAnswerer::DialogAnswerer(const char* title, int buttonId, DWORD timeoutMs)
    : m_title(title), m_buttonId(buttonId), m_timeoutMs(timeoutMs), m_processId(::GetCurrentProcessId())
{
    // Started last, when the members that Run reads have been set.
    m_thread = ::CreateThread(nullptr, 0, ThreadProc, this, 0, nullptr);
}

DialogAnswerer::DialogAnswerer(const char* title, const char* buttonText, DWORD timeoutMs)
    : m_title(title), m_buttonText(buttonText), m_timeoutMs(timeoutMs), m_processId(::GetCurrentProcessId())
{
    // m_buttonText is set here, which makes Run choose the button by its text instead of its id.
    m_thread = ::CreateThread(nullptr, 0, ThreadProc, this, 0, nullptr);
}

// The thread works on this object, so it has to end before the members go away.
DialogAnswerer::~DialogAnswerer()
{
    Wait();
}

// Blocks until the worker has answered or given up. A later call finds no thread and returns the
// same result again.
bool DialogAnswerer::Wait()
{
    if (m_thread != nullptr)
    {
        ::WaitForSingleObject(m_thread, INFINITE);
        ::CloseHandle(m_thread);
        m_thread = nullptr;
    }
    return m_answered;
}

DWORD WINAPI DialogAnswerer::ThreadProc(void* self)
{
    static_cast<DialogAnswerer*>(self)->Run();
    return 0;
}

// Leaves m_answered false when no dialog came in time or the wanted button is not there.
// Everything is recorded before the click, since the dialog may be gone right after it.
void DialogAnswerer::Run()
{
    double deadline = NowMs() + m_timeoutMs;
    HWND dialog = nullptr;
    while ((dialog = FindDialog(m_title.c_str(), m_processId)) == nullptr)
    {
        if (NowMs() > deadline)
            return;
        ::Sleep(5);
    }
    m_caption = WindowText(dialog);
    m_text = DialogStaticText(dialog);
    ::EnumChildWindows(dialog, FindIcon, reinterpret_cast<LPARAM>(&m_hadIcon));
    std::vector<std::pair<HWND, std::string>> buttons;
    ::EnumChildWindows(dialog, CollectButtons, reinterpret_cast<LPARAM>(&buttons));
    HWND target = nullptr;
    for (const auto& button : buttons)
    {
        // The loop goes on after a match, so that m_buttons lists all the buttons in the dialog.
        m_buttons.push_back(StripAmpersands(button.second));
        if (!m_buttonText.empty() && StripAmpersands(button.second) == StripAmpersands(m_buttonText))
            target = button.first;
    }
    if (m_buttonText.empty())
        target = ::GetDlgItem(dialog, m_buttonId);
    if (target == nullptr)
        return;
    // A click as the user would give it: the dialog receives BN_CLICKED from the button.
    ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(target), BN_CLICKED),
                   reinterpret_cast<LPARAM>(target));
    // Says that the click was posted, not that the dialog has closed.
    m_answered = true;
}
} // namespace testing_support
