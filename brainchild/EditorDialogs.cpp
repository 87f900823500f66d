/*
 * Runs the modal dialogs and keeps what the Find dialog collects. Show builds a dialog object on
 * the stack and Run passes its address through DialogBoxParamA; Procedure stores it in the window
 * and hands the messages on to OnInit, OnOk and OnCommand. The Find dialog works directly on the
 * caller's FindState: options come from the registry as it opens, and pattern, options and history
 * are written back only once OnOk has accepted the input. The Go To dialog holds its result in a
 * member, which Show copies out after OK.
 */
#include "brainchild/EditorDialogs.h"
#include "brainchild/BrainchildResources.h"
#include "search/TextPattern.h"
#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
const char kSettingsKey[] = "Software\\Velmora\\Quillet";
const char kMatchCaseValue[] = "EditorFindMatchCase";
const char kWholeWordValue[] = "EditorFindWholeWord";
const char kRegexValue[] = "EditorFindRegex";
const char kUpValue[] = "EditorFindUp";

// A value of another type or size is passed over, leaving *flag as the caller set it. Any nonzero
// number counts as true, not just the 1 that SaveFlag writes.
void LoadFlag(HKEY key, const char* name, bool* flag)
{
    DWORD value = 0;
    DWORD size = sizeof(value);
    DWORD type = 0;
    if (::RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) ==
            ERROR_SUCCESS &&
        type == REG_DWORD && size == sizeof(value))
        *flag = value != 0;
}

void SaveFlag(HKEY key, const char* name, bool flag)
{
    const DWORD value = flag ? 1 : 0;
    ::RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
}

// Reads a control's text in two steps, length and then content. A missing control gives an empty
// string, the same as an empty one.
std::string ItemText(HWND dialog, int id)
{
    HWND item = ::GetDlgItem(dialog, id);
    const int length = item != nullptr ? ::GetWindowTextLengthA(item) : 0;
    // One character more than the length, because GetWindowTextA also writes a terminating zero.
    std::string text(static_cast<size_t>(std::max(length, 0)) + 1, '\0');
    if (length > 0)
        ::GetWindowTextA(item, &text[0], length + 1);
    // The announced length may be larger than the text copied, so the string is cut at the first
    // zero.
    text.resize(std::strlen(text.c_str()));
    return text;
}
} // namespace

// Moves a text already in the history to the front instead of listing it twice; a new one arriving
// when 16 are held pushes out the oldest. Pass a string that is not itself an element of history,
// since the erase shifts or destroys those elements while text is still needed.
void FindState::Remember(const std::string& text)
{
    history.erase(std::remove(history.begin(), history.end(), text), history.end());
    history.insert(history.begin(), text);
    if (history.size() > kHistory)
        history.resize(kHistory);
}

void LoadFindOptions(FindState* state)
{
    HKEY key = nullptr;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return;
    // The registry holds the direction as "up", the opposite of options.forward. Starting from the
    // present direction means a missing value turns back into the same one: forward true gives up
    // false, and then forward true again.
    bool up = !state->options.forward;
    LoadFlag(key, kMatchCaseValue, &state->options.matchCase);
    LoadFlag(key, kWholeWordValue, &state->options.wholeWord);
    LoadFlag(key, kRegexValue, &state->regex);
    LoadFlag(key, kUpValue, &up);
    state->options.forward = !up;
    ::RegCloseKey(key);
}

void SaveFindOptions(const FindState& state)
{
    HKEY key = nullptr;
    if (::RegCreateKeyExA(HKEY_CURRENT_USER, kSettingsKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                          nullptr) != ERROR_SUCCESS)
        return;
    SaveFlag(key, kMatchCaseValue, state.options.matchCase);
    SaveFlag(key, kWholeWordValue, state.options.wholeWord);
    SaveFlag(key, kRegexValue, state.regex);
    SaveFlag(key, kUpValue, !state.options.forward);
    ::RegCloseKey(key);
}

// Blocks until EndDialog, so an object on the caller's stack outlives its window. A dialog that
// could not be created returns something other than IDOK and so reads as cancelled.
bool ModalDialog::Run(HWND owner, HMODULE module, int templateId)
{
    return ::DialogBoxParamA(module, MAKEINTRESOURCEA(templateId), owner, Procedure,
                             reinterpret_cast<LPARAM>(this)) == IDOK;
}

// Serves every dialog derived from ModalDialog. An exception from a handler is caught here,
// because it must not unwind through the system's dialog code; the dialog then ends as if
// cancelled.
INT_PTR CALLBACK ModalDialog::Procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    try
    {
        // Stored before the lookup below, so that WM_INITDIALOG itself already finds its object
        // and reaches OnInit.
        if (message == WM_INITDIALOG)
            ::SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        // Messages before WM_INITDIALOG (WM_SETFONT) find no object yet.
        ModalDialog* self = reinterpret_cast<ModalDialog*>(::GetWindowLongPtrA(dialog, DWLP_USER));
        if (self == nullptr)
            return FALSE;
        switch (message)
        {
        case WM_INITDIALOG:
            return self->OnInit(dialog) ? TRUE : FALSE;
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK)
            {
                if (self->OnOk(dialog))
                    ::EndDialog(dialog, IDOK);
                return TRUE;
            }
            // Escape and the close box arrive as IDCANCEL too, so they end the dialog here without
            // asking the derived class.
            if (LOWORD(wParam) == IDCANCEL)
            {
                ::EndDialog(dialog, IDCANCEL);
                return TRUE;
            }
            return self->OnCommand(dialog, LOWORD(wParam), HIWORD(wParam)) ? TRUE : FALSE;
        default:
            return FALSE;
        }
    }
    catch (...)
    {
        ::EndDialog(dialog, IDCANCEL);
        return TRUE;
    }
}

bool FindDialog::Show(HWND owner, HMODULE module, FindState* state)
{
    FindDialog dialog(state);
    return dialog.Run(owner, module, IDD_BC_FIND);
}

bool FindDialog::OnInit(HWND dialog)
{
    // Saved options replace those in memory at each opening. A whole word option that
    // FindWordAtCaret switched on, for example, gives way to the saved value if there is one.
    LoadFindOptions(m_state);
    HWND what = ::GetDlgItem(dialog, IDC_BC_FINDWHAT);
    for (const std::string& text : m_state->history)
        ::SendMessageA(what, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    ::SetWindowTextA(what, m_state->pattern.c_str());
    ::SendMessageA(what, CB_LIMITTEXT, 1024, 0);
    ::CheckDlgButton(dialog, IDC_BC_MATCHCASE, m_state->options.matchCase ? BST_CHECKED : BST_UNCHECKED);
    ::CheckDlgButton(dialog, IDC_BC_WHOLEWORD, m_state->options.wholeWord ? BST_CHECKED : BST_UNCHECKED);
    ::CheckDlgButton(dialog, IDC_BC_REGEX, m_state->regex ? BST_CHECKED : BST_UNCHECKED);
    ::CheckRadioButton(dialog, IDC_BC_UP, IDC_BC_DOWN, m_state->options.forward ? IDC_BC_DOWN : IDC_BC_UP);
    // Must follow the filling of the controls, since it reads the text and the regex box back from
    // them. A pattern that is already bad shows its error at once.
    CheckPattern(dialog);
    ::SetFocus(what);
    return true;
}

bool FindDialog::OnCommand(HWND dialog, int id, int code)
{
    // The pattern is checked as it is typed, chosen from the history, or becomes a
    // regular expression.
    if ((id == IDC_BC_FINDWHAT && (code == CBN_EDITCHANGE || code == CBN_SELENDOK)) ||
        (id == IDC_BC_REGEX && code == BN_CLICKED))
    {
        if (code == CBN_SELENDOK)
        {
            // The edit field takes the chosen item only after this notice.
            HWND what = ::GetDlgItem(dialog, IDC_BC_FINDWHAT);
            const LRESULT item = ::SendMessageA(what, CB_GETCURSEL, 0, 0);
            // With no item selected CB_GETCURSEL gives a negative number; the length then becomes
            // -1 and the edit field keeps its text.
            const LRESULT length =
                item >= 0 ? ::SendMessageA(what, CB_GETLBTEXTLEN, static_cast<WPARAM>(item), 0) : -1;
            if (length >= 0)
            {
                std::string text(static_cast<size_t>(length) + 1, '\0');
                ::SendMessageA(what, CB_GETLBTEXT, static_cast<WPARAM>(item),
                               reinterpret_cast<LPARAM>(&text[0]));
                ::SetWindowTextA(what, text.c_str());
            }
        }
        // Runs after the chosen item has been copied, otherwise it would judge the text that stood
        // there before.
        CheckPattern(dialog);
        return true;
    }
    return false;
}

// Compiles the pattern only to learn whether it can be; RunSearch compiles it again for the
// search. An empty text passes here, and OnOk refuses it by itself.
bool FindDialog::CheckPattern(HWND dialog)
{
    const bool regex = ::IsDlgButtonChecked(dialog, IDC_BC_REGEX) == BST_CHECKED;
    ::EnableWindow(::GetDlgItem(dialog, IDC_BC_WHOLEWORD), regex ? FALSE : TRUE);
    const std::string text = ItemText(dialog, IDC_BC_FINDWHAT);
    // Stays empty for a usable pattern, which wipes the message of an earlier error. m_errorOffset
    // is not reset, so it has meaning only right after this method returned false.
    std::string shown;
    bool usable = true;
    if (regex && !text.empty())
    {
        PatternError error;
        if (!TextPattern::Compile(text, TextPattern::kRegex, &error))
        {
            usable = false;
            shown = error.text + " (at offset " + std::to_string(error.offset) + ")";
            m_errorOffset = error.offset;
        }
    }
    ::SetDlgItemTextA(dialog, IDC_BC_FINDERROR, shown.c_str());
    return usable;
}

// Both checks come before the first write to m_state, so a refused OK leaves the pattern, options
// and history as they were.
bool FindDialog::OnOk(HWND dialog)
{
    const std::string text = ItemText(dialog, IDC_BC_FINDWHAT);
    // A line of the text never holds a line break, so a pattern with one never matches.
    if (text.empty() || text.find_first_of("\r\n") != std::string::npos)
    {
        ::MessageBeep(MB_ICONWARNING);
        return false;
    }
    if (!CheckPattern(dialog))
    {
        // A pattern that does not compile never searches: the caret goes where the
        // engine stopped, beside which the error stands.
        HWND what = ::GetDlgItem(dialog, IDC_BC_FINDWHAT);
        ::SetFocus(what);
        // CB_SETEDITSEL takes start and end as two 16-bit halves. Clamping turns an offset of
        // 70000 into 65535, where a bare cast would wrap it to 4464.
        const WORD at = static_cast<WORD>(std::min<size_t>(m_errorOffset, 0xFFFF));
        ::SendMessageA(what, CB_SETEDITSEL, 0, MAKELPARAM(at, at));
        ::MessageBeep(MB_ICONWARNING);
        return false;
    }
    m_state->pattern = text;
    m_state->options.matchCase = ::IsDlgButtonChecked(dialog, IDC_BC_MATCHCASE) == BST_CHECKED;
    // Read even when a regular expression has greyed the box: a disabled box keeps its check, so
    // the choice is there again once regex is off.
    m_state->options.wholeWord = ::IsDlgButtonChecked(dialog, IDC_BC_WHOLEWORD) == BST_CHECKED;
    m_state->regex = ::IsDlgButtonChecked(dialog, IDC_BC_REGEX) == BST_CHECKED;
    m_state->options.forward = ::IsDlgButtonChecked(dialog, IDC_BC_UP) != BST_CHECKED;
    m_state->Remember(text);
    SaveFindOptions(*m_state);
    return true;
}

// *line is written only after OK; on cancel the caller's value stays.
bool GotoDialog::Show(HWND owner, HMODULE module, uint64_t current, uint64_t count, uint64_t* line)
{
    GotoDialog dialog(current, count);
    if (!dialog.Run(owner, module, IDD_BC_GOTO))
        return false;
    *line = dialog.m_line;
    return true;
}

bool GotoDialog::OnInit(HWND dialog)
{
    // Room enough for the longest text: two 64-bit numbers take at most 20 digits each.
    char text[128];
    std::snprintf(text, sizeof(text), "Line number (1 - %llu):", static_cast<unsigned long long>(m_count));
    ::SetDlgItemTextA(dialog, IDC_BC_GOTORANGE, text);
    std::snprintf(text, sizeof(text), "Current line: %llu of %llu",
                  static_cast<unsigned long long>(m_current), static_cast<unsigned long long>(m_count));
    ::SetDlgItemTextA(dialog, IDC_BC_GOTOCURRENT, text);
    std::snprintf(text, sizeof(text), "%llu", static_cast<unsigned long long>(m_current));
    HWND edit = ::GetDlgItem(dialog, IDC_BC_GOTOLINE);
    ::SetWindowTextA(edit, text);
    ::SendMessageA(edit, EM_LIMITTEXT, 20, 0);
    ::SendMessageA(edit, EM_SETSEL, 0, -1);
    ::SetFocus(edit);
    return false; // the focus is on the line's box
}

bool GotoDialog::OnOk(HWND dialog)
{
    const std::string text = ItemText(dialog, IDC_BC_GOTOLINE);
    uint64_t line = 0;
    // With a count of 0 no number passes, and the dialog can only be cancelled.
    if (!ParseLineNumber(text.c_str(), &line) || line < 1 || line > m_count)
    {
        char message[160];
        std::snprintf(message, sizeof(message), "Enter a line number from 1 to %llu.",
                      static_cast<unsigned long long>(m_count));
        ::MessageBoxA(dialog, message, "Line Number", MB_OK | MB_ICONWARNING);
        HWND edit = ::GetDlgItem(dialog, IDC_BC_GOTOLINE);
        ::SetFocus(edit);
        ::SendMessageA(edit, EM_SETSEL, 0, -1);
        return false;
    }
    m_line = line;
    return true;
}

// The dialog keeps references to title and text, not copies; that holds because Run returns before
// the caller's strings can go away. How it was closed does not matter, so the result is dropped.
void InfoDialog::Show(HWND owner, HMODULE module, const std::string& title, const std::string& text)
{
    InfoDialog dialog(title, text);
    dialog.Run(owner, module, IDD_BC_INFO);
}

bool InfoDialog::OnInit(HWND dialog)
{
    ::SetWindowTextA(dialog, m_title.c_str());
    ::SetDlgItemTextA(dialog, IDC_BC_INFOTEXT, m_text.c_str());
    return true;
}

// Reads " 42 " as 42, while "4 2", "-1", a tab or an empty text fail. *number is written only on
// success.
bool ParseLineNumber(const char* text, uint64_t* number)
{
    while (*text == ' ')
        ++text;
    uint64_t value = 0;
    const char* digits = text;
    for (; *text >= '0' && *text <= '9'; ++text)
    {
        const uint64_t digit = static_cast<uint64_t>(*text - '0');
        // Tests before multiplying, so value never overflows. With value 1844674407370955161 a
        // next digit of 5 still fits and gives UINT64_MAX; a 6 lowers the limit to
        // 1844674407370955160 and is refused.
        if (value > (UINT64_MAX - digit) / 10)
            return false;
        value = value * 10 + digit;
    }
    if (text == digits)
        return false;
    while (*text == ' ')
        ++text;
    if (*text != '\0')
        return false;
    *number = value;
    return true;
}
