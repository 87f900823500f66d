/*
 * Plays a script of window messages into a dialog from a helper thread, leaving the creating
 * thread free to run that dialog. The driver must exist before the blocking call that opens the
 * dialog, and Finish belongs after it. The script receives the window handle and passes it to the
 * static helpers, which keep no state.
 */
#include "tests/logfolder/DialogDriver.h"

using namespace testing_support;

DialogDriver::DialogDriver(const char* title, std::function<void(HWND)> steps)
{
    // The thread may outlive the caller's pointer, so it captures a copy of the title.
    std::string wanted = title;
    m_thread = std::thread(
        [this, wanted, steps]
        {
            HWND dialog = nullptr;
            double deadline = NowMs() + 30000;
            while ((dialog = FindDialog(wanted.c_str())) == nullptr && NowMs() < deadline)
                ::Sleep(10);
            if (dialog == nullptr)
                return;
            m_found = true;
            steps(dialog);
            if (::IsWindow(dialog))
                ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                               reinterpret_cast<LPARAM>(::GetDlgItem(dialog, IDCANCEL)));
        });
}

DialogDriver::~DialogDriver()
{
    Finish();
}

bool DialogDriver::Finish()
{
    // A joined thread is no longer joinable, so the destructor can call this again after a test
    // has.
    if (m_thread.joinable())
        m_thread.join();
    return m_found;
}

void DialogDriver::Type(HWND dialog, int comboId, const std::string& text)
{
    HWND edit = ::FindWindowExA(::GetDlgItem(dialog, comboId), nullptr, "Edit", nullptr);
    ::SendMessageA(edit, EM_SETSEL, 0, -1);
    ::SendMessageA(edit, WM_CHAR, VK_BACK, 0);
    for (char c : text)
        ::SendMessageA(edit, WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(c)), 0);
}

void DialogDriver::Click(HWND dialog, int buttonId)
{
    ::SendMessageA(::GetDlgItem(dialog, buttonId), BM_CLICK, 0, 0);
}

// OK is posted because its handler may run the error box, and a sent message would block this
// thread until that box closed. The wait ends on an "Error" box, on the dialog closing or after
// waitMs.
std::string DialogDriver::PressOkAndAnswer(HWND dialog, DWORD waitMs)
{
    ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(dialog, IDOK)));
    double deadline = NowMs() + waitMs;
    HWND error = nullptr;
    while ((error = FindDialog("Error")) == nullptr && ::IsWindow(dialog) && NowMs() < deadline)
        ::Sleep(10);
    if (error == nullptr)
        return std::string();
    std::string text = DialogStaticText(error);
    ::PostMessageA(error, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(error, IDOK)));
    while (::IsWindow(error) && NowMs() < deadline + 20000)
        ::Sleep(10);
    return text;
}

bool DialogDriver::IsChecked(HWND dialog, int id)
{
    return ::SendMessageA(::GetDlgItem(dialog, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

std::string DialogDriver::Text(HWND dialog, int id)
{
    return WindowText(::GetDlgItem(dialog, id));
}

std::vector<std::string> DialogDriver::Items(HWND dialog, int comboId)
{
    HWND combo = ::GetDlgItem(dialog, comboId);
    std::vector<std::string> items;
    LRESULT count = ::SendMessageA(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i)
    {
        char text[MAX_PATH] = "";
        // The length excludes the terminator, so 259 characters still fit the 260-byte buffer; a
        // longer item is listed as an empty string.
        if (::SendMessageA(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0) < MAX_PATH)
            ::SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        items.push_back(text);
    }
    return items;
}
