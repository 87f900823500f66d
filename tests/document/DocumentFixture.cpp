/*
 * Puts a recording window procedure in front of the editor control and builds the shared test
 * fixture on it. Messages that a control receives go through RecordingProc into one list for the
 * whole process, which tests query by control and message number, while four static switches let a
 * test replace single answers. The fixture installs the recorder and resets list and switches
 * before each test, then offers helpers to open the frame, write logs and read titles.
 * Installation must come before the first control is created, since a window takes its procedure
 * from its class at creation.
 */
#include "tests/document/DocumentFixture.h"
#include "brainchild/BrainchildMessages.h"
#include "tests/support/FrameFixture.h"

using namespace testing_support;

namespace document_tests
{
namespace
{
// The control's own procedure, taken from the library's class. RecordingProc hands it every
// message it does not answer itself.
WNDPROC g_controlProc = nullptr;

bool Recorded(UINT message)
{
    // The range test relies on the numbering of the EDM_ messages: one numbered outside these two
    // ends is not recorded unless it is named here.
    return (message >= EDM_LOADFILE && message <= EDM_GETLINECOUNT) || message == WM_RBUTTONUP ||
           message == WM_KEYDOWN || message == WM_CONTEXTMENU;
}

LRESULT CALLBACK RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // FALSE for WM_NCCREATE makes the window creation fail and return null.
    if (message == WM_NCCREATE && EditorRecorder::s_refuseCreation)
        return FALSE;
    // Recording comes before the overrides below, so a swallowed EDM_EXECUTE still shows up in
    // Executed.
    if (Recorded(message))
        EditorRecorder::Messages().push_back({window, message, wParam});
    // 0 is a real answer (unmodified), which is why -1 stands for "ask the control".
    if (message == EDM_ISMODIFIED && EditorRecorder::s_modifiedAnswer >= 0)
        return EditorRecorder::s_modifiedAnswer;
    if (message == EDM_EXECUTE && EditorRecorder::s_swallowExecute)
        return 0;
    // The record is copied into the caller's buffer, whose address travels in lParam.
    if (message == EDM_GETFILTERSTATE && EditorRecorder::s_filterStateAnswer != nullptr && lParam != 0)
    {
        *reinterpret_cast<EditorFilterState*>(lParam) = *EditorRecorder::s_filterStateAnswer;
        return 1;
    }
    return ::CallWindowProcA(g_controlProc, window, message, wParam, lParam);
}
} // namespace

int EditorRecorder::s_modifiedAnswer = -1;
bool EditorRecorder::s_swallowExecute = false;
bool EditorRecorder::s_refuseCreation = false;
const EditorFilterState* EditorRecorder::s_filterStateAnswer = nullptr;

bool EditorRecorder::Install()
{
    // The class can be registered only once per process, while every test's SetUp comes through
    // here.
    if (g_controlProc != nullptr)
        return true;
    HMODULE library = ::LoadLibraryA((ProgramFolder() + "brainchild.dll").c_str());
    if (library == nullptr)
        return false;
    WNDCLASSEXA control = {};
    control.cbSize = sizeof(control);
    // Starting from the library's class keeps its extra window bytes and other settings, on which
    // the control's procedure may rely.
    if (!::GetClassInfoExA(library, BRAINCHILD_CLASSNAME, &control))
        return false;
    g_controlProc = control.lpfnWndProc;
    // A class of this module is found before the library's global one.
    control.lpfnWndProc = RecordingProc;
    control.hInstance = ::GetModuleHandleA(nullptr);
    // Without CS_GLOBALCLASS the class is local to its module, and the lookup tries local classes
    // first.
    control.style &= ~static_cast<UINT>(CS_GLOBALCLASS);
    return ::RegisterClassExA(&control) != 0;
}

std::vector<EditorMessage>& EditorRecorder::Messages()
{
    static std::vector<EditorMessage> messages;
    return messages;
}

std::vector<int> EditorRecorder::Executed(HWND control)
{
    std::vector<int> commands;
    for (const EditorMessage& m : Messages())
        if (m.control == control && m.message == EDM_EXECUTE)
            commands.push_back(static_cast<int>(m.wParam));
    return commands;
}

std::vector<WPARAM> EditorRecorder::Received(HWND control, UINT message)
{
    std::vector<WPARAM> values;
    for (const EditorMessage& m : Messages())
        if (m.control == control && m.message == message)
            values.push_back(m.wParam);
    return values;
}

void DocumentTest::SetUp()
{
    ASSERT_TRUE(EditorRecorder::Install()) << "brainchild.dll beside the test program";
    // List and switches are static and would otherwise carry over from the test before.
    EditorRecorder::Messages().clear();
    EditorRecorder::s_modifiedAnswer = -1;
    EditorRecorder::s_swallowExecute = false;
    EditorRecorder::s_refuseCreation = false;
    EditorRecorder::s_filterStateAnswer = nullptr;
    m_settings.Create();
}

void DocumentTest::TearDown()
{
    CloseFrame(m_frame);
    EditorRecorder::s_modifiedAnswer = -1;
    EditorRecorder::s_filterStateAnswer = nullptr;
}

void DocumentTest::OpenFrame()
{
    m_frame = testing_support::OpenFrame(1100, 760);
    ASSERT_TRUE(m_frame->IsBound());
}

std::string DocumentTest::MakeLog(const std::string& name, int count)
{
    std::string text;
    for (int i = 1; i <= count; ++i)
        text += "2026-12-15 10:00:" + std::to_string(i % 60) + " INFO line " + std::to_string(i) + "\r\n";
    std::string path = m_folder.File(name);
    // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
    // value.
    EXPECT_TRUE(WriteTextFile(path, text));
    return path;
}

std::string DocumentTest::TabTexts() const
{
    std::string texts;
    ClsDotNetTabCtrl& tabs = m_frame->GetTabStrip();
    for (int i = 0; i < tabs.GetItemCount(); ++i)
        texts += (i > 0 ? " " : "") + tabs.GetItemText(i);
    return texts;
}

std::string DocumentTest::DocumentTitles() const
{
    std::string titles;
    for (BCChildWnd* document : m_frame->GetDocuments())
        titles += (titles.empty() ? "" : " ") + FileName(WindowText(*document));
    return titles;
}

std::string DocumentTest::ActiveTitle() const
{
    BCChildWnd* active = Active();
    return active != nullptr ? FileName(WindowText(*active)) : "<none>";
}

std::string DocumentTest::StatusText(int pane) const
{
    char text[256] = "";
    HWND status = m_frame->GetStatusbar();
    LRESULT length = ::SendMessageA(status, SB_GETTEXTLENGTHA, static_cast<WPARAM>(pane), 0);
    // SB_GETTEXTA takes no buffer size, so the length is checked first: 255 characters and the
    // closing null just fit. The length is in the low word only; the high word tells how the text
    // is drawn.
    if (LOWORD(length) >= sizeof(text))
        return "<too long>";
    ::SendMessageA(status, SB_GETTEXTA, static_cast<WPARAM>(pane), reinterpret_cast<LPARAM>(text));
    return text;
}

void DocumentTest::OpenAll(const std::vector<std::string>& paths)
{
    for (const std::string& path : paths)
        EXPECT_TRUE(m_frame->OpenDocument(path.c_str())) << path;
}

std::string FileName(const std::string& path)
{
    // "C:\logs\a.log" gives "a.log"; a path without a backslash comes back whole.
    size_t slash = path.find_last_of('\\');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
} // namespace document_tests
