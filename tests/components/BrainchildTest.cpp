// brainchild.dll driven as the host drives it: loaded by full path, the control
// created by class name in a parent window that records every WM_NOTIFY.
#include "brainchild/BrainchildMessages.h"
#include "brainchild/BrainchildResources.h"
#include "brainchild/EditorCommands.h"
#include "brainchild/EditorPrivate.h"
#include "tests/support/TestSupport.h"
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace testing_support;

namespace
{
// Started with -hyperlink (the control follows a link by starting the program's
// own executable, which in these tests is the test program): writes the argument
// vector, one per line after its count, to the file the test named, and exits
// before any test runs.
const char kHyperlinkRecordVariable[] = "QUILLET_TEST_HYPERLINK_RECORD";
const bool g_hyperlinkRecorded = []
{
    if (__argc < 2 || std::strcmp(__argv[1], "-hyperlink") != 0)
        return false;
    char path[MAX_PATH] = {};
    if (::GetEnvironmentVariableA(kHyperlinkRecordVariable, path, sizeof(path)) == 0)
        ::ExitProcess(2);
    std::string record = std::to_string(__argc) + "\n";
    for (int i = 0; i < __argc; ++i)
        record += std::string(__argv[i]) + "\n";
    const std::string partial = std::string(path) + ".part";
    // Whole or not at all: the test polls for the file.
    if (WriteTextFile(partial, record))
        ::MoveFileA(partial.c_str(), path);
    ::ExitProcess(0);
}();

// One WM_NOTIFY as the parent saw it, with the payload of its code copied out.
struct Notification
{
    UINT code = 0;
    HWND from = nullptr;
    UINT_PTR id = 0;
    int column = 0;
    int line = 0;
    std::string path;
    int canCopy = -1;
    int hasBookmarks = -1;
    int following = -1;
    int change = -1;
};

const char kParentClass[] = "QuilletTestEditorParent";

LRESULT CALLBACK RecordingParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NOTIFY)
    {
        auto* log = reinterpret_cast<std::vector<Notification>*>(::GetWindowLongPtrA(window, GWLP_USERDATA));
        const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
        if (log != nullptr && header != nullptr)
        {
            Notification seen;
            seen.code = header->code;
            seen.from = header->hwndFrom;
            seen.id = header->idFrom;
            if (header->code == EDN_CARETPOS)
            {
                const auto* position = reinterpret_cast<const EditorCaretPosition*>(header);
                seen.column = position->column;
                seen.line = position->line;
            }
            else if (header->code == EDN_FILENAME)
            {
                const auto* name = reinterpret_cast<const EditorFileName*>(header);
                seen.path = name->path != nullptr ? name->path : "(null)";
            }
            else if (header->code == EDN_STATUS)
            {
                const auto* status = reinterpret_cast<const EditorStatusRecord*>(header);
                seen.canCopy = status->canCopy;
                seen.hasBookmarks = status->hasBookmarks;
            }
            else if (header->code == EDN_FOLLOWEND)
                seen.following = reinterpret_cast<const EditorFollowState*>(header)->following;
            else if (header->code == EDN_FILECHANGE)
                seen.change = reinterpret_cast<const EditorFileChange*>(header)->change;
            log->push_back(seen);
        }
        return 0;
    }
    return ::DefWindowProcA(window, message, wParam, lParam);
}

void RegisterParentClass()
{
    static bool registered = false;
    if (registered)
        return;
    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = RecordingParentProc;
    windowClass.hInstance = ::GetModuleHandleA(nullptr);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = kParentClass;
    registered = ::RegisterClassExA(&windowClass) != 0;
}

std::string LibraryPath()
{
    return ProgramFolder() + "brainchild.dll";
}

bool ClassExists()
{
    WNDCLASSEXA info = {};
    info.cbSize = sizeof(info);
    return ::GetClassInfoExA(::GetModuleHandleA(nullptr), BRAINCHILD_CLASSNAME, &info) != FALSE;
}

std::string CodeName(UINT code)
{
    switch (code)
    {
    case EDN_CARETPOS:
        return "EDN_CARETPOS";
    case EDN_STATUS:
        return "EDN_STATUS";
    case EDN_FILENAME:
        return "EDN_FILENAME";
    case EDN_FOLLOWEND:
        return "EDN_FOLLOWEND";
    case EDN_FILECHANGE:
        return "EDN_FILECHANGE";
    default:
        return "code " + std::to_string(code);
    }
}

std::string Describe(const std::vector<UINT>& codes)
{
    std::string text;
    for (UINT code : codes)
        text += (text.empty() ? "" : ", ") + CodeName(code);
    return "[" + text + "]";
}

// The font the control promises to draw with, measured the same way.
struct CellSize
{
    int width = 0;
    int height = 0;
};

CellSize MeasureEditorFont()
{
    HFONT font =
        ::CreateFontA(-13, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                      CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN, "Courier New");
    HDC screen = ::GetDC(nullptr);
    HGDIOBJ old = ::SelectObject(screen, font);
    TEXTMETRICA metrics = {};
    ::GetTextMetricsA(screen, &metrics);
    SIZE size = {};
    ::GetTextExtentPoint32A(screen, "X", 1, &size);
    ::SelectObject(screen, old);
    ::ReleaseDC(nullptr, screen);
    ::DeleteObject(font);
    return CellSize{size.cx, metrics.tmHeight};
}

// Grey, so that "white" proves the control painted the area and "dark" that it drew.
const COLORREF kUnpainted = RGB(128, 128, 128);

// Counts the pixels of the area that are dark (text) and pure white (background).
void CountInk(const PixelCanvas& canvas, const RECT& area, int* dark, int* white)
{
    *dark = canvas.CountWhere(area, [](int r, int g, int b) { return r < 100 && g < 100 && b < 100; });
    *white = canvas.CountWhere(area, [](int r, int g, int b) { return r == 255 && g == 255 && b == 255; });
}
} // namespace

// brainchild.dll loaded, a recording parent and one editor control in it. The
// parent is shared by the suite: without a window manager (Xvfb), Wine spends about
// 2 s destroying a top-level window. Each test gets a fresh control and library.
class BrainchildTest : public ::testing::Test
{
  protected:
    static void SetUpTestSuite()
    {
        RegisterParentClass();
        s_parent = ::CreateWindowExA(0, kParentClass, "Editor test", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480,
                                     nullptr, nullptr, ::GetModuleHandleA(nullptr), nullptr);
    }

    static void TearDownTestSuite()
    {
        if (s_parent != nullptr)
            ::DestroyWindow(s_parent);
        s_parent = nullptr;
        PumpPending();
    }

    void SetUp() override
    {
        ASSERT_NE(s_parent, nullptr);
        m_library = ::LoadLibraryA(LibraryPath().c_str());
        ASSERT_NE(m_library, nullptr) << "cannot load " << LibraryPath();
        ::SetWindowLongPtrA(s_parent, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&m_notifications));
        // As the host creates it: a child with both scroll bars, id 0, no extended style.
        m_editor =
            ::CreateWindowExA(0, BRAINCHILD_CLASSNAME, "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL, 0,
                              0, 600, 400, s_parent, nullptr, ::GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(m_editor, nullptr);
        PumpPending();
    }

    void TearDown() override
    {
        if (m_editor != nullptr)
            ::DestroyWindow(m_editor);
        if (s_parent != nullptr)
            ::SetWindowLongPtrA(s_parent, GWLP_USERDATA, 0);
        PumpPending();
        if (m_library != nullptr)
            ::FreeLibrary(m_library);
    }

    std::string WriteFile(const std::string& name, const std::string& content)
    {
        std::string path = m_folder.File(name);
        EXPECT_TRUE(WriteTextFile(path, content)) << path;
        return path;
    }

    LRESULT Load(const std::string& path, bool reload = false)
    {
        return ::SendMessageA(m_editor, EDM_LOADFILE, reload ? 1 : 0, reinterpret_cast<LPARAM>(path.c_str()));
    }

    LRESULT LineCount() const { return ::SendMessageA(m_editor, EDM_GETLINECOUNT, 0, 0); }

    // Presses a key on the control with the modifiers held, as it reads them (GetKeyState).
    void PressKey(WORD key, bool shift = false, bool ctrl = false, bool alt = false)
    {
        SendKey(m_editor, key, {shift, ctrl, alt});
    }

    // Where the text begins, right of the selection margin: the caret's place at
    // the start of the first line shown.
    int TextLeft()
    {
        ::SetFocus(m_editor);
        ::SendMessageA(m_editor, EDM_EXECUTE, EditorCommand::CaretHome, 0);
        POINT caret = {-1, -1};
        ::GetCaretPos(&caret);
        return caret.x;
    }

    // bar: SB_HORZ or SB_VERT.
    SCROLLINFO ScrollBar(int bar) const
    {
        SCROLLINFO info = {};
        info.cbSize = sizeof(info);
        info.fMask = SIF_ALL;
        ::GetScrollInfo(m_editor, bar, &info);
        return info;
    }
    SCROLLINFO HorizontalScroll() const { return ScrollBar(SB_HORZ); }
    SCROLLINFO VerticalScroll() const { return ScrollBar(SB_VERT); }

    std::vector<UINT> Codes() const
    {
        std::vector<UINT> codes;
        for (const Notification& seen : m_notifications)
            codes.push_back(seen.code);
        return codes;
    }

    const Notification* Last(UINT code) const
    {
        for (auto it = m_notifications.rbegin(); it != m_notifications.rend(); ++it)
            if (it->code == code)
                return &*it;
        return nullptr;
    }

    // A file of count lines "line 1", "line 2", ...
    std::string WriteNumberedLines(const std::string& name, int count)
    {
        std::ostringstream text;
        for (int i = 1; i <= count; ++i)
            text << "line " << i << "\r\n";
        return WriteFile(name, text.str());
    }

    static HWND s_parent;
    HMODULE m_library = nullptr;
    ScopedTempDir m_folder{"bc"};
    HWND m_editor = nullptr;
    std::vector<Notification> m_notifications;
};

HWND BrainchildTest::s_parent = nullptr;

TEST_F(BrainchildTest, ClassComesWithTheLibraryAndKeepsUserDataFree)
{
    WNDCLASSEXA info = {};
    info.cbSize = sizeof(info);
    ASSERT_TRUE(::GetClassInfoExA(m_library, BRAINCHILD_CLASSNAME, &info));
    EXPECT_EQ(info.style & (CS_GLOBALCLASS | CS_DBLCLKS), static_cast<UINT>(CS_GLOBALCLASS | CS_DBLCLKS));
    EXPECT_EQ(info.cbWndExtra, static_cast<int>(sizeof(void*)));
    EXPECT_EQ(info.hInstance, m_library) << "the class belongs to the DLL, not to the host";

    EXPECT_NE(::GetWindowLongPtrA(m_editor, 0), 0) << "the object lives in the class's extra bytes";
    EXPECT_EQ(::GetWindowLongPtrA(m_editor, GWLP_USERDATA), 0) << "GWLP_USERDATA is the host's";
    // The host may use GWLP_USERDATA without disturbing the control.
    ::SetWindowLongPtrA(m_editor, GWLP_USERDATA, static_cast<LONG_PTR>(0x5A5A));
    EXPECT_EQ(LineCount(), 1);
}

TEST(BrainchildLibrary, FreeLibraryRemovesTheClass)
{
    ASSERT_FALSE(ClassExists()) << "another test left the library loaded";
    HMODULE library = ::LoadLibraryA(LibraryPath().c_str());
    ASSERT_NE(library, nullptr);
    EXPECT_TRUE(ClassExists()) << "the host creates the control right after LoadLibrary";
    ASSERT_TRUE(::FreeLibrary(library));
    EXPECT_EQ(::GetModuleHandleA("brainchild.dll"), nullptr);
    EXPECT_FALSE(ClassExists());
}

TEST_F(BrainchildTest, LineCountOfLoadedFiles)
{
    struct Case
    {
        const char* name;
        std::string content;
        LRESULT lines;
    };
    const Case cases[] = {
        {"empty", "", 1},
        {"LF with final line break", "a\nb\n", 2},
        {"LF without final line break", "a\nb", 2},
        {"CRLF with final line break", "a\r\nb\r\n", 2},
        {"CRLF without final line break", "a\r\nb", 2},
        {"only a line break", "\n", 1},
        {"two empty lines", "\n\n", 2},
        {"empty lines between", "a\n\n\nb", 4},
        {"lone CR is no line break", "a\rb", 1},
        {"NUL bytes do not end the text", std::string("a\0b\nc\0\nd", 9), 3},
        {"only NUL bytes", std::string("\0\0\0", 3), 1},
        {"Ctrl+Z is text, not the end",
         "a\x1A"
         "b\nc\x1A\nd",
         3},
        {"lone CR and CRLF mixed", "a\rb\r\nc", 2},
    };
    int index = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string path = WriteFile("lines" + std::to_string(index++) + ".log", c.content);
        ASSERT_NE(Load(path), 0);
        EXPECT_EQ(LineCount(), c.lines);
    }
}

TEST_F(BrainchildTest, LoadTellsTheParentFileNameCaretAndStatus)
{
    std::string path = WriteFile("app.log", "first\r\nsecond\r\n");
    ASSERT_NE(Load(path), 0);

    const std::vector<UINT> expected = {EDN_FILENAME, EDN_CARETPOS, EDN_STATUS};
    EXPECT_EQ(Codes(), expected) << "expected " << Describe(expected) << "\n  actual " << Describe(Codes());
    for (const Notification& seen : m_notifications)
    {
        EXPECT_EQ(seen.from, m_editor) << CodeName(seen.code);
        EXPECT_EQ(seen.id, static_cast<UINT_PTR>(::GetDlgCtrlID(m_editor))) << CodeName(seen.code);
    }
    ASSERT_NE(Last(EDN_FILENAME), nullptr);
    EXPECT_EQ(Last(EDN_FILENAME)->path, path);
    ASSERT_NE(Last(EDN_CARETPOS), nullptr);
    EXPECT_EQ(Last(EDN_CARETPOS)->line, 1);
    EXPECT_EQ(Last(EDN_CARETPOS)->column, 1);
    ASSERT_NE(Last(EDN_STATUS), nullptr);
    EXPECT_EQ(Last(EDN_STATUS)->canCopy, 0);
    EXPECT_EQ(Last(EDN_STATUS)->hasBookmarks, 0);
}

TEST_F(BrainchildTest, FailedLoadKeepsTheTextAndStaysSilent)
{
    ASSERT_NE(Load(WriteFile("three.log", "1\n2\n3\n")), 0);
    m_notifications.clear();

    EXPECT_EQ(Load(m_folder.File("missing.log")), 0);
    EXPECT_EQ(::SendMessageA(m_editor, EDM_LOADFILE, 0, 0), 0) << "a null path";
    EXPECT_EQ(Load(m_folder.Path()), 0) << "a folder";
    EXPECT_EQ(LineCount(), 3);
    EXPECT_TRUE(m_notifications.empty()) << Describe(Codes());
}

// A logger opens its file for writing and lets others only read; the control's
// handle must not stand in its way, nor in the way of deleting the file. The
// system removes a deleted file when its last handle closes: loading another file
// lets go of the old one.
TEST_F(BrainchildTest, LoadedFileIsNotLocked)
{
    std::string path = WriteFile("busy.log", "written by someone else\r\n");
    ASSERT_NE(Load(path), 0);

    HANDLE writer = ::CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_NE(writer, INVALID_HANDLE_VALUE) << "error " << ::GetLastError();
    if (writer != INVALID_HANDLE_VALUE)
        ::CloseHandle(writer);
    EXPECT_TRUE(::DeleteFileA(path.c_str())) << "error " << ::GetLastError();
    EXPECT_EQ(LineCount(), 1) << "the control still shows what it read";

    ASSERT_NE(Load(WriteFile("other.log", "x\n")), 0);
    EXPECT_FALSE(FileExists(path)) << "the control still holds the deleted file";
}

// Loggers keep their file open for writing, some with delete access for rolling.
TEST_F(BrainchildTest, LoadsWhileAWriterHoldsTheFile)
{
    std::string path = WriteFile("live.log", "one\r\ntwo\r\n");
    HANDLE writer = ::CreateFileA(path.c_str(), GENERIC_WRITE | DELETE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    EXPECT_NE(Load(path), 0);
    EXPECT_EQ(LineCount(), 2);
    ::CloseHandle(writer);
}

TEST_F(BrainchildTest, FileInfoGivesTheShellIcon)
{
    EditorFileInfo info = {};
    EXPECT_EQ(::SendMessageA(m_editor, EDM_GETFILEINFO, 0, reinterpret_cast<LPARAM>(&info)), 0)
        << "nothing loaded yet";

    ASSERT_NE(Load(WriteFile("icon.log", "x\n")), 0);
    info.reserved1 = 0xA1;
    info.reserved5 = 0xA5;
    ASSERT_NE(::SendMessageA(m_editor, EDM_GETFILEINFO, 0, reinterpret_cast<LPARAM>(&info)), 0);
    ASSERT_NE(info.icon, nullptr);
    ICONINFO details = {};
    EXPECT_TRUE(::GetIconInfo(info.icon, &details)) << "not a live icon";
    if (details.hbmColor != nullptr)
        ::DeleteObject(details.hbmColor);
    if (details.hbmMask != nullptr)
        ::DeleteObject(details.hbmMask);
    EXPECT_EQ(info.reserved1, 0xA1u);
    EXPECT_EQ(info.reserved5, 0xA5u);
}

TEST_F(BrainchildTest, QueriesOfTheHost)
{
    ASSERT_NE(Load(WriteFile("q.log", "x\n")), 0);
    struct Case
    {
        const char* name;
        UINT message;
        WPARAM wParam;
        LRESULT expected;
    };
    const Case cases[] = {
        {"set read-only", EDM_SETREADONLY, 1, TRUE},
        {"never modified", EDM_ISMODIFIED, 0, 0},
        {"commands accepted and ignored", EDM_EXECUTE, EditorCommand::ClipCopy, 0},
        {"dialog keys", WM_GETDLGCODE, 0, DLGC_WANTALLKEYS | DLGC_WANTARROWS | DLGC_WANTCHARS},
    };
    for (const Case& c : cases)
        EXPECT_EQ(::SendMessageA(m_editor, c.message, c.wParam, 0), c.expected) << c.name;
    EXPECT_EQ(LineCount(), 1) << "a command changed the text";
}

TEST_F(BrainchildTest, GotoLineMovesCaretAndScrollsIntoView)
{
    ASSERT_NE(Load(WriteNumberedLines("long.log", 1000)), 0);
    const int page = static_cast<int>(VerticalScroll().nPage);
    ASSERT_GT(page, 5);
    const int lastTop = 1000 - page;

    struct Case
    {
        WPARAM line;
        int top;       // the first line shown (0-based scroll position) afterwards
        int caretLine; // as EDN_CARETPOS reports it
    };
    const Case cases[] = {
        {500, 499, 500}, {503, 499, 503},                              // already visible: no scroll
        {1, 0, 1},       {1000, lastTop, 1000}, {5000, lastTop, 1000}, // beyond the end: the last line
        {0, 0, 1},                                                     // before the start: the first line
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("goto " + std::to_string(c.line));
        m_notifications.clear();
        EXPECT_NE(::SendMessageA(m_editor, EDM_GOTOLINE, c.line, 0), 0);
        EXPECT_EQ(VerticalScroll().nPos, c.top);
        ASSERT_NE(Last(EDN_CARETPOS), nullptr);
        EXPECT_EQ(Last(EDN_CARETPOS)->line, c.caretLine);
        EXPECT_EQ(Last(EDN_CARETPOS)->column, 1);
    }
}

TEST_F(BrainchildTest, ReloadKeepsThePlaceAndFirstLoadResetsIt)
{
    std::string path = WriteNumberedLines("grow.log", 300);
    ASSERT_NE(Load(path), 0);
    ::SendMessageA(m_editor, EDM_GOTOLINE, 200, 0);
    ASSERT_EQ(VerticalScroll().nPos, 199);

    WriteNumberedLines("grow.log", 400);
    m_notifications.clear();
    ASSERT_NE(Load(path, true), 0);
    EXPECT_EQ(LineCount(), 400);
    EXPECT_EQ(VerticalScroll().nPos, 199);
    ASSERT_NE(Last(EDN_CARETPOS), nullptr);
    EXPECT_EQ(Last(EDN_CARETPOS)->line, 200);

    ASSERT_NE(Load(path, false), 0);
    EXPECT_EQ(VerticalScroll().nPos, 0);
    ASSERT_NE(Last(EDN_CARETPOS), nullptr);
    EXPECT_EQ(Last(EDN_CARETPOS)->line, 1);
}

TEST_F(BrainchildTest, ScrollBarKeysAndWheelScroll)
{
    ASSERT_NE(Load(WriteNumberedLines("scroll.log", 1000)), 0);
    const int page = static_cast<int>(VerticalScroll().nPage);
    ASSERT_GT(page, 1);
    EXPECT_EQ(VerticalScroll().nMax, 999);
    UINT wheelLines = 3;
    ::SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &wheelLines, 0);
    const int wheel = wheelLines == WHEEL_PAGESCROLL ? page : static_cast<int>(wheelLines);
    const int lastTop = 1000 - page;

    struct Step
    {
        const char* name;
        UINT message;
        WPARAM wParam;
        int top; // expected scroll position afterwards
    };
    const Step steps[] = {
        {"line down arrow", WM_VSCROLL, SB_LINEDOWN, 1},
        {"page down area", WM_VSCROLL, SB_PAGEDOWN, 1 + page},
        {"line up arrow", WM_VSCROLL, SB_LINEUP, page},
        {"page up area", WM_VSCROLL, SB_PAGEUP, 0},
        {"line up at the top", WM_VSCROLL, SB_LINEUP, 0},
        {"bottom", WM_VSCROLL, SB_BOTTOM, lastTop},
        {"line down at the bottom", WM_VSCROLL, SB_LINEDOWN, lastTop},
        {"top", WM_VSCROLL, SB_TOP, 0},
        {"wheel towards the user", WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), wheel},
        {"a notch and a half keeps the half", WM_MOUSEWHEEL,
         MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA * 3 / 2)), 2 * wheel},
        {"the other half completes a notch", WM_MOUSEWHEEL,
         MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA / 2)), 3 * wheel},
        {"wheel away from the user", WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 2 * wheel},
    };
    for (const Step& step : steps)
    {
        ::SendMessageA(m_editor, step.message, step.wParam, 0);
        EXPECT_EQ(VerticalScroll().nPos, step.top) << step.name;
    }

    // Keys move the caret; the view follows only when the caret would leave it.
    // Ctrl+Up and Ctrl+Down move the view alone.
    struct KeyStep
    {
        const char* name;
        WORD key;
        bool ctrl;
        int top;
        int caretLine; // as EDN_CARETPOS reports it
    };
    ::SendMessageA(m_editor, EDM_GOTOLINE, 1, 0);
    const KeyStep keys[] = {
        {"Down inside the page", VK_DOWN, false, 0, 2},
        {"PageDown moves view and caret a page", VK_NEXT, false, page, 2 + page},
        {"Up inside the page", VK_UP, false, page, 1 + page},
        {"Up from the first row scrolls", VK_UP, false, page - 1, page},
        {"PageUp", VK_PRIOR, false, 0, 1},
        {"Ctrl+Down scrolls, the caret stays", VK_DOWN, true, 1, 1},
        {"Ctrl+Up", VK_UP, true, 0, 1},
        {"Ctrl+End to the last line", VK_END, true, lastTop, 1000},
        {"Down at the end stays", VK_DOWN, false, lastTop, 1000},
        {"Ctrl+Home", VK_HOME, true, 0, 1},
    };
    for (const KeyStep& step : keys)
    {
        PressKey(step.key, false, step.ctrl);
        EXPECT_EQ(VerticalScroll().nPos, step.top) << step.name;
        ASSERT_NE(Last(EDN_CARETPOS), nullptr);
        EXPECT_EQ(Last(EDN_CARETPOS)->line, step.caretLine) << step.name;
    }
}

TEST_F(BrainchildTest, HorizontalRangeIsTheWidestLine)
{
    // 20 tabs and an X: 161 columns, wider than the 100 characters of the other line.
    ASSERT_NE(Load(WriteFile("wide.log", std::string(20, '\t') + "X\r\n" + std::string(100, 'Y') + "\r\n")),
              0);
    SCROLLINFO info = {};
    info.cbSize = sizeof(info);
    info.fMask = SIF_ALL;
    ::GetScrollInfo(m_editor, SB_HORZ, &info);
    EXPECT_EQ(info.nMax, 161);
    const int page = static_cast<int>(info.nPage);
    ASSERT_GT(page, 1);
    const int rightmost = 161 - page + 1;

    struct Step
    {
        const char* name;
        UINT message;
        WPARAM wParam;
        int first; // expected first column shown afterwards
    };
    const Step steps[] = {
        {"right end", WM_HSCROLL, SB_RIGHT, rightmost},
        {"line right at the end", WM_HSCROLL, SB_LINERIGHT, rightmost},
        {"line left", WM_HSCROLL, SB_LINELEFT, rightmost - 1},
        {"left end", WM_HSCROLL, SB_LEFT, 0},
        {"End key", WM_KEYDOWN, VK_END, rightmost},
        {"Home key", WM_KEYDOWN, VK_HOME, 0},
        {"Right key keeps the view while the caret is in it", WM_KEYDOWN, VK_RIGHT, 0},
    };
    for (const Step& step : steps)
    {
        ::SendMessageA(m_editor, step.message, step.wParam, 0);
        ::GetScrollInfo(m_editor, SB_HORZ, &info);
        EXPECT_EQ(info.nPos, step.first) << step.name;
    }
    // Ctrl+PageDown and Ctrl+PageUp move the view a page of columns.
    PressKey(VK_NEXT, false, true);
    EXPECT_EQ(HorizontalScroll().nPos, std::min(page, rightmost)) << "Ctrl+PageDown";
    PressKey(VK_PRIOR, false, true);
    EXPECT_EQ(HorizontalScroll().nPos, 0) << "Ctrl+PageUp";
}

// Each case is one line of text painted at the top of the control; the columns
// given must show ink, the others must stay white.
TEST_F(BrainchildTest, TextReachesThePaintedImage)
{
    const CellSize cell = MeasureEditorFont();
    ASSERT_GT(cell.width, 0);
    ASSERT_GT(cell.height, 0);
    struct Case
    {
        const char* name;
        std::string line;
        int inkFrom; // columns [inkFrom, inkTo) have dark pixels
        int inkTo;
        int blankFrom; // columns [blankFrom, blankTo) are all white
        int blankTo;
    };
    const Case cases[] = {
        {"plain text", "XXXXXXXX", 0, 8, 8, 40},
        {"tab expands to column 8", "\tXXXX", 8, 12, 0, 8},
        {"tab after text goes to the next stop", "XX\tXX", 8, 10, 2, 8},
        {"NUL shows and does not end the line", std::string("\0XXXX", 5), 1, 5, 5, 40},
        {"control byte is a visible glyph", "\x01", 0, 1, 1, 40},
        {"CR before LF is not shown", "XXXX\r", 0, 4, 4, 40},
    };
    RECT client;
    ::GetClientRect(m_editor, &client);
    int index = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The case's line, an empty line, then a line of X that must not bleed upwards.
        ASSERT_NE(Load(WriteFile("paint" + std::to_string(index++) + ".log", c.line + "\n\nXXXXXXXX\n")), 0);
        const int left = TextLeft();
        ASSERT_GE(left, 0);
        PixelCanvas canvas(client.right, client.bottom, kUnpainted);
        ::SendMessageA(m_editor, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(canvas.Dc()), PRF_CLIENT);

        int dark = 0, white = 0;
        RECT ink = {left + c.inkFrom * cell.width, 0, left + c.inkTo * cell.width, cell.height};
        CountInk(canvas, ink, &dark, &white);
        EXPECT_GT(dark, 0) << "no text in columns " << c.inkFrom << ".." << c.inkTo;

        RECT blank = {left + c.blankFrom * cell.width + 1, 0, left + c.blankTo * cell.width, cell.height};
        CountInk(canvas, blank, &dark, &white);
        EXPECT_EQ(dark, 0) << "ink in columns " << c.blankFrom << ".." << c.blankTo;
        EXPECT_EQ(white, (blank.right - blank.left) * (blank.bottom - blank.top)) << "not painted white";

        RECT emptyRow = {0, cell.height, client.right, 2 * cell.height};
        CountInk(canvas, emptyRow, &dark, &white);
        EXPECT_EQ(dark, 0) << "the empty second line has ink";
        EXPECT_EQ(white, (emptyRow.right - emptyRow.left) * cell.height);

        RECT margin = {0, 0, left, client.bottom};
        CountInk(canvas, margin, &dark, &white);
        EXPECT_EQ(dark, 0) << "ink in the selection margin";

        RECT thirdRow = {left, 2 * cell.height, left + 8 * cell.width, 3 * cell.height};
        CountInk(canvas, thirdRow, &dark, &white);
        EXPECT_GT(dark, 0) << "the third line is missing";
    }
}

// The same through WM_PAINT: what the screen shows after an update.
TEST_F(BrainchildTest, PaintDrawsOnTheScreen)
{
    const CellSize cell = MeasureEditorFont();
    ASSERT_NE(Load(WriteFile("screen.log", "XXXXXXXXXXXXXXXX\n\n")), 0);
    ::RedrawWindow(m_editor, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    RECT client;
    ::GetClientRect(m_editor, &client);
    auto canvas = CaptureClient(m_editor);

    int dark = 0, white = 0;
    RECT text = {0, 0, 16 * cell.width, cell.height};
    CountInk(*canvas, text, &dark, &white);
    EXPECT_GT(dark, 0);
    RECT below = {0, cell.height, client.right, client.bottom};
    CountInk(*canvas, below, &dark, &white);
    EXPECT_EQ(dark, 0);
    EXPECT_EQ(white, (below.right - below.left) * (below.bottom - below.top));
}

namespace
{
std::string ClipboardText()
{
    std::string text;
    if (!::OpenClipboard(nullptr))
        return "(clipboard busy)";
    HANDLE data = ::GetClipboardData(CF_TEXT);
    const char* bytes = data != nullptr ? static_cast<const char*>(::GlobalLock(data)) : nullptr;
    if (bytes != nullptr)
    {
        text = bytes;
        ::GlobalUnlock(data);
    }
    ::CloseClipboard();
    return text;
}

void SetClipboardText(const std::string& text)
{
    if (!::OpenClipboard(nullptr))
        return;
    ::EmptyClipboard();
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    std::memcpy(::GlobalLock(block), text.c_str(), text.size() + 1);
    ::GlobalUnlock(block);
    ::SetClipboardData(CF_TEXT, block);
    ::CloseClipboard();
}

// Cancels every dialog and message box of this process while it lives, for tests
// that run every command, some of which open the control's dialogs or tell that a
// search found nothing. It counts what it closed.
class DialogCloser
{
  public:
    DialogCloser()
    {
        m_stop = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
        m_thread = ::CreateThread(nullptr, 0, Entry, this, 0, nullptr);
    }
    ~DialogCloser()
    {
        ::SetEvent(m_stop);
        ::WaitForSingleObject(m_thread, INFINITE);
        ::CloseHandle(m_thread);
        ::CloseHandle(m_stop);
    }
    DialogCloser(const DialogCloser&) = delete;
    DialogCloser& operator=(const DialogCloser&) = delete;
    LONG Closed() const { return m_closed; }

  private:
    static DWORD WINAPI Entry(void* self)
    {
        auto* closer = static_cast<DialogCloser*>(self);
        // Looks again every 10 ms until told to stop.
        while (::WaitForSingleObject(closer->m_stop, 10) == WAIT_TIMEOUT)
        {
            HWND dialog = FindDialog(nullptr);
            if (dialog != nullptr && ::IsWindowEnabled(dialog))
            {
                ::PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
                ::InterlockedIncrement(&closer->m_closed);
                while (::IsWindow(dialog) && ::WaitForSingleObject(closer->m_stop, 10) == WAIT_TIMEOUT)
                {
                }
            }
        }
        return 0;
    }
    HANDLE m_stop = nullptr;
    HANDLE m_thread = nullptr;
    volatile LONG m_closed = 0;
};
} // namespace

// Every key of the log definition's key map, pressed as the system delivers it,
// runs its command; keys outside the map run none.
TEST_F(BrainchildTest, KeyMapRunsTheBoundCommands)
{
    ASSERT_NE(Load(WriteNumberedLines("keys.log", 200)), 0);
    struct Key
    {
        const char* name;
        WORD key;
        bool shift, ctrl, alt;
        int command;
    };
    const Key keys[] = {
        {"Ctrl+A", 'A', 0, 1, 0, EditorCommand::MarkAll},
        {"Alt+C", 'C', 0, 0, 1, EditorCommand::ClipCopyAppend},
        {"Ctrl+C", 'C', 0, 1, 0, EditorCommand::ClipCopy},
        {"Shift+Ctrl+C", 'C', 1, 1, 0, EditorCommand::ClipCopyClipLine},
        {"Ctrl+D", 'D', 0, 1, 0, EditorCommand::EditInsertDate},
        {"Shift+Ctrl+D", 'D', 1, 1, 0, EditorCommand::EditInsertTime},
        {"Ctrl+F", 'F', 0, 1, 0, EditorCommand::DialogFind},
        {"Ctrl+G", 'G', 0, 1, 0, EditorCommand::DialogGoto},
        {"Backspace", VK_BACK, 0, 0, 0, EditorCommand::EditBackSpace},
        {"Ctrl+Backspace", VK_BACK, 0, 1, 0, EditorCommand::EditDeleteStartOfWord},
        {"Ctrl+H", 'H', 0, 1, 0, EditorCommand::DialogReplace},
        {"Shift+Ctrl+Tab", VK_TAB, 1, 1, 0, EditorCommand::CaretTabBackExtend},
        {"Tab", VK_TAB, 0, 0, 0, EditorCommand::EditDoTab},
        {"Shift+Tab", VK_TAB, 1, 0, 0, EditorCommand::EditDoBackTab},
        {"Alt+L", 'L', 0, 0, 1, EditorCommand::EditWordToLower},
        {"Shift+Ctrl+L", 'L', 1, 1, 0, EditorCommand::MarkLine},
        {"Return", VK_RETURN, 0, 0, 0, EditorCommand::EditSplitLine},
        {"Alt+Return", VK_RETURN, 0, 0, 1, EditorCommand::DialogProperties},
        {"Ctrl+P", 'P', 0, 1, 0, EditorCommand::FilePrint},
        {"Alt+S", 'S', 0, 0, 1, EditorCommand::EditWordSwapCase},
        {"Ctrl+S", 'S', 0, 1, 0, EditorCommand::FileSave},
        {"Shift+Alt+T", 'T', 1, 0, 1, EditorCommand::EditSwapLines},
        {"Alt+U", 'U', 0, 0, 1, EditorCommand::EditWordToUpper},
        {"Ctrl+U", 'U', 0, 1, 0, EditorCommand::EditLowerCaseSelection},
        {"Shift+Ctrl+U", 'U', 1, 1, 0, EditorCommand::EditUpperCaseSelection},
        {"Ctrl+Alt+U", 'U', 0, 1, 1, EditorCommand::EditSwapCaseSelection},
        {"Ctrl+V", 'V', 0, 1, 0, EditorCommand::ClipPaste},
        {"Shift+Ctrl+W", 'W', 1, 1, 0, EditorCommand::MarkWord},
        {"Ctrl+X", 'X', 0, 1, 0, EditorCommand::ClipCut},
        {"Alt+X", 'X', 0, 0, 1, EditorCommand::ClipCutAppend},
        {"Shift+Ctrl+X", 'X', 1, 1, 0, EditorCommand::ClipCutLine},
        {"Ctrl+Y", 'Y', 0, 1, 0, EditorCommand::EditRedo},
        {"Ctrl+Z", 'Z', 0, 1, 0, EditorCommand::EditUndo},
        {"PageUp", VK_PRIOR, 0, 0, 0, EditorCommand::CaretViewUp},
        {"Shift+PageUp", VK_PRIOR, 1, 0, 0, EditorCommand::CaretViewUpExtend},
        {"Ctrl+PageUp", VK_PRIOR, 0, 1, 0, EditorCommand::ScrollViewRight},
        {"PageDown", VK_NEXT, 0, 0, 0, EditorCommand::CaretViewDown},
        {"Shift+PageDown", VK_NEXT, 1, 0, 0, EditorCommand::CaretViewDownExtend},
        {"Ctrl+PageDown", VK_NEXT, 0, 1, 0, EditorCommand::ScrollViewLeft},
        {"End", VK_END, 0, 0, 0, EditorCommand::CaretEndOfLine},
        {"Shift+End", VK_END, 1, 0, 0, EditorCommand::CaretEndOfLineExtend},
        {"Ctrl+End", VK_END, 0, 1, 0, EditorCommand::CaretEnd},
        {"Shift+Ctrl+End", VK_END, 1, 1, 0, EditorCommand::CaretEndExtend},
        {"Home", VK_HOME, 0, 0, 0, EditorCommand::CaretStartOfLine},
        {"Shift+Home", VK_HOME, 1, 0, 0, EditorCommand::CaretStartOfLineExtend},
        {"Ctrl+Home", VK_HOME, 0, 1, 0, EditorCommand::CaretHome},
        {"Shift+Ctrl+Home", VK_HOME, 1, 1, 0, EditorCommand::CaretHomeExtend},
        {"Left", VK_LEFT, 0, 0, 0, EditorCommand::CaretLeft},
        {"Shift+Left", VK_LEFT, 1, 0, 0, EditorCommand::CaretLeftExtend},
        {"Ctrl+Left", VK_LEFT, 0, 1, 0, EditorCommand::CaretPreviousWord},
        {"Shift+Ctrl+Left", VK_LEFT, 1, 1, 0, EditorCommand::CaretPreviousWordExtend},
        {"Up", VK_UP, 0, 0, 0, EditorCommand::CaretUp},
        {"Shift+Up", VK_UP, 1, 0, 0, EditorCommand::CaretUpExtend},
        {"Ctrl+Up", VK_UP, 0, 1, 0, EditorCommand::ScrollViewDown},
        {"Right", VK_RIGHT, 0, 0, 0, EditorCommand::CaretRight},
        {"Shift+Right", VK_RIGHT, 1, 0, 0, EditorCommand::CaretRightExtend},
        {"Ctrl+Right", VK_RIGHT, 0, 1, 0, EditorCommand::CaretNextWord},
        {"Shift+Ctrl+Right", VK_RIGHT, 1, 1, 0, EditorCommand::CaretNextWordExtend},
        {"Down", VK_DOWN, 0, 0, 0, EditorCommand::CaretDown},
        {"Shift+Down", VK_DOWN, 1, 0, 0, EditorCommand::CaretDownExtend},
        {"Ctrl+Down", VK_DOWN, 0, 1, 0, EditorCommand::ScrollViewUp},
        {"Insert", VK_INSERT, 0, 0, 0, EditorCommand::EditToggleOverwrite},
        {"Shift+Insert", VK_INSERT, 1, 0, 0, EditorCommand::ClipPaste},
        {"Delete", VK_DELETE, 0, 0, 0, EditorCommand::EditDeleteChar},
        {"Alt+Delete", VK_DELETE, 0, 0, 1, EditorCommand::EditDeleteLine},
        {"Shift+Delete", VK_DELETE, 1, 0, 0, EditorCommand::EditDeleteEndOfLine},
        {"Ctrl+Delete", VK_DELETE, 0, 1, 0, EditorCommand::EditDeleteEndOfWord},
        {"Shift+Ctrl+Delete", VK_DELETE, 1, 1, 0, EditorCommand::EditDeleteWord},
        {"Ctrl+F1", VK_F1, 0, 1, 0, EditorCommand::DialogAbout},
        {"Ctrl+F2", VK_F2, 0, 1, 0, EditorCommand::BookmarkToggle},
        {"Shift+Ctrl+F2", VK_F2, 1, 1, 0, EditorCommand::BookmarkClearAll},
        {"F2", VK_F2, 0, 0, 0, EditorCommand::BookmarkGotoNext},
        {"Shift+F2", VK_F2, 1, 0, 0, EditorCommand::BookmarkGotoPrevious},
        {"F3", VK_F3, 0, 0, 0, EditorCommand::FindNext},
        {"Shift+F3", VK_F3, 1, 0, 0, EditorCommand::FindPrevious},
        {"Ctrl+F3", VK_F3, 0, 1, 0, EditorCommand::FindNextWord},
        {"Shift+Ctrl+F3", VK_F3, 1, 1, 0, EditorCommand::FindPrevWord},
        {"Ctrl+Alt+9", '9', 0, 1, 1, EditorCommand::FindMatchingBracket},
        {"Shift+Ctrl+Alt+9", '9', 1, 1, 1, EditorCommand::FindMatchingBracketSelect},
    };
    ASSERT_EQ(sizeof(keys) / sizeof(keys[0]), 79u);
    DialogCloser closer; // Find, Go To, Properties, About and the search's messages
    for (const Key& key : keys)
    {
        PressKey(key.key, key.shift, key.ctrl, key.alt);
        EXPECT_EQ(::SendMessageA(m_editor, EDM_PRIVATE_LASTKEYCOMMAND, 0, 0), key.command) << key.name;
        PressKey('Q');
        EXPECT_EQ(::SendMessageA(m_editor, EDM_PRIVATE_LASTKEYCOMMAND, 0, 0), 0) << "Q runs a command";
    }
    EXPECT_EQ(LineCount(), 200) << "a key changed the text";
    EXPECT_EQ(::SendMessageA(m_editor, EDM_ISMODIFIED, 0, 0), 0);
}

// Every command number of the key map and of the frame's editor commands is
// taken; those that would change the text leave it as it is.
TEST_F(BrainchildTest, EveryCommandRunsWithoutChangingTheText)
{
    std::string path = WriteNumberedLines("commands.log", 100);
    const std::string content = ReadTextFile(path);
    ASSERT_NE(Load(path), 0);
    ::SendMessageA(m_editor, EDM_SETREADONLY, 1, 0);
    // From a selection in the middle of the text, so that the editing commands have something to work on.
    ::SendMessageA(m_editor, EDM_GOTOLINE, 50, 0);
    DialogCloser closer; // the dialogs and the search's messages
    size_t count = 0;
    const CommandInfo* commands = AllCommands(&count);
    for (size_t i = 0; i < count; ++i)
    {
        if (commands[i].kind == CommandKind::Dialog)
            continue; // the dialog tests open those and answer them as a user would
        const int command = commands[i].number;
        ::SendMessageA(m_editor, EDM_EXECUTE, EditorCommand::MarkAll, 0);
        ::SendMessageA(m_editor, EDM_EXECUTE, static_cast<WPARAM>(command), 0);
        ASSERT_EQ(LineCount(), 100) << "command " << command;
        EXPECT_EQ(::SendMessageA(m_editor, EDM_ISMODIFIED, 0, 0), 0) << "command " << command;
    }
    EXPECT_EQ(ReadTextFile(path), content) << "the file itself";
    ::SendMessageA(m_editor, EDM_EXECUTE, EditorCommand::MarkLine, 0);
    ::SendMessageA(m_editor, EDM_EXECUTE, EditorCommand::ClipCopy, 0);
    const std::string line = ClipboardText();
    EXPECT_EQ(line.substr(0, 5), "line ") << "the marked line is the text as loaded";
}

// Caret moves, selections and bookmarks reach the parent as they happen: a caret
// notification for each move, a status notification when the copy or bookmark
// state changes, and none when nothing changed.
TEST_F(BrainchildTest, CaretSelectionAndBookmarksAreNotified)
{
    ASSERT_NE(Load(WriteFile("notes.log", "alpha beta\r\ngamma\r\ndelta\r\n")), 0);
    struct Step
    {
        const char* name;
        int command;
        std::vector<UINT> codes;
        int line, column;      // the last EDN_CARETPOS, when codes has one
        int canCopy, bookmark; // the last EDN_STATUS, when codes has one
    };
    const Step steps[] = {
        {"Right", EditorCommand::CaretRight, {EDN_CARETPOS}, 1, 2, 0, 0},
        {"Right again", EditorCommand::CaretRight, {EDN_CARETPOS}, 1, 3, 0, 0},
        {"Shift+End selects", EditorCommand::CaretEndOfLineExtend, {EDN_CARETPOS, EDN_STATUS}, 1, 11, 1, 0},
        {"Shift+Down extends", EditorCommand::CaretDownExtend, {EDN_CARETPOS}, 2, 6, 1, 0},
        {"Left drops the selection", EditorCommand::CaretLeft, {EDN_CARETPOS, EDN_STATUS}, 2, 5, 0, 0},
        {"Ctrl+F2 sets a bookmark", EditorCommand::BookmarkToggle, {EDN_STATUS}, 0, 0, 0, 1},
        {"Ctrl+Home", EditorCommand::CaretHome, {EDN_CARETPOS}, 1, 1, 0, 1},
        {"F2 goes to the bookmark", EditorCommand::BookmarkGotoNext, {EDN_CARETPOS}, 2, 1, 0, 1},
        {"Home where the caret is: nothing", EditorCommand::CaretStartOfLine, {}, 0, 0, 0, 0},
        {"MarkLine selects the line, the caret at its end",
         EditorCommand::MarkLine,
         {EDN_CARETPOS, EDN_STATUS},
         2,
         6,
         1,
         1},
        {"Shift+Ctrl+F2 clears", EditorCommand::BookmarkClearAll, {EDN_STATUS}, 0, 0, 1, 0},
        {"F2 without bookmarks: nothing", EditorCommand::BookmarkGotoNext, {}, 0, 0, 0, 0},
    };
    for (const Step& step : steps)
    {
        m_notifications.clear();
        ::SendMessageA(m_editor, EDM_EXECUTE, static_cast<WPARAM>(step.command), 0);
        EXPECT_EQ(Codes(), step.codes)
            << step.name << ": expected " << Describe(step.codes) << ", actual " << Describe(Codes());
        if (const Notification* caret = Last(EDN_CARETPOS))
        {
            EXPECT_EQ(caret->line, step.line) << step.name;
            EXPECT_EQ(caret->column, step.column) << step.name;
        }
        if (const Notification* status = Last(EDN_STATUS))
        {
            EXPECT_EQ(status->canCopy, step.canCopy) << step.name;
            EXPECT_EQ(status->hasBookmarks, step.bookmark) << step.name;
        }
    }
}

// Copy puts the selection on the clipboard with CR LF between lines; Alt+C
// appends; Shift+Ctrl+C copies the caret's line when nothing is selected.
TEST_F(BrainchildTest, CopyCommandsFillTheClipboard)
{
    ASSERT_NE(Load(WriteFile("copy.log", std::string("one\ntwo\r\nth\0ree\n", 16))), 0);
    SetClipboardText("before");
    ::SendMessageA(m_editor, EDM_EXECUTE, EditorCommand::ClipCopy, 0);
    EXPECT_EQ(ClipboardText(), "before") << "Copy without a selection changes nothing";
    ::SendMessageA(m_editor, EDM_EXECUTE, EditorCommand::ClipCopyClipLine, 0);
    EXPECT_EQ(ClipboardText(), "one\r\n") << "the caret's line";
    ::SendMessageA(m_editor, EDM_EXECUTE, EditorCommand::MarkAll, 0);
    ::SendMessageA(m_editor, EDM_EXECUTE, EditorCommand::ClipCopy, 0);
    EXPECT_EQ(ClipboardText(), "one\r\ntwo\r\nth ree") << "all of it, a NUL byte as a space";
    ::SendMessageA(m_editor, EDM_GOTOLINE, 2, 0);
    ::SendMessageA(m_editor, EDM_EXECUTE, EditorCommand::CaretEndOfLineExtend, 0); // Shift+End
    ::SendMessageA(m_editor, EDM_EXECUTE, EditorCommand::ClipCopyAppend, 0);
    EXPECT_EQ(ClipboardText(), "one\r\ntwo\r\nth reetwo");
}

// A second process appends to, truncates, renames and deletes the file while it
// is shown; the view stays usable throughout, and a reload shows what is on disk.
TEST_F(BrainchildTest, AnotherProcessWritesWhileTheFileIsShown)
{
    const std::string path = WriteNumberedLines("live.log", 1000);
    auto writer = [](const std::string& arguments)
    {
        ChildProcess process;
        if (!process.Start("log_writer.exe", arguments) || !process.WaitExit(30000))
            return static_cast<DWORD>(-1);
        return process.ExitCode();
    };
    // Everything the view does with what it shows: paint, move, scroll, select, copy.
    auto exercise = [this](const char* when)
    {
        SCOPED_TRACE(when);
        ::RedrawWindow(m_editor, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        for (int command :
             {EditorCommand::CaretEnd, EditorCommand::CaretHome, EditorCommand::CaretViewDown,
              EditorCommand::CaretViewDown, EditorCommand::CaretEndOfLine, EditorCommand::CaretLeft,
              EditorCommand::CaretUp, EditorCommand::MarkAll, EditorCommand::ClipCopy,
              EditorCommand::ScrollViewUp, EditorCommand::ScrollViewDown})
            ::SendMessageA(m_editor, EDM_EXECUTE, static_cast<WPARAM>(command), 0);
        ::SendMessageA(m_editor, WM_VSCROLL, SB_BOTTOM, 0);
        ::RedrawWindow(m_editor, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        EXPECT_TRUE(::IsWindow(m_editor));
    };
    ASSERT_NE(Load(path), 0);
    ::SendMessageA(m_editor, EDM_GOTOLINE, 1000, 0);

    ASSERT_EQ(writer("append \"" + path + "\" 10 1001"), 0u);
    EXPECT_TRUE(PumpUntil([&] { return LineCount() == 1010; }, 20000)) << "the view takes in appended lines";
    exercise("after the append");
    ASSERT_NE(Load(path, true), 0);
    EXPECT_EQ(LineCount(), 1010);
    ::SendMessageA(m_editor, EDM_GOTOLINE, 1010, 0);
    ASSERT_NE(Last(EDN_CARETPOS), nullptr);
    EXPECT_EQ(Last(EDN_CARETPOS)->line, 1010);

    // "line 1\r\n" .. "line 9\r\n" are 8 bytes each: 9 lines and half of the tenth.
    ASSERT_EQ(writer("truncate \"" + path + "\" 76"), 0u) << "the control's handle stands in the way";
    exercise("after the file shrank under the view");
    ASSERT_NE(Load(path, true), 0);
    EXPECT_EQ(LineCount(), 10);
    ::SendMessageA(m_editor, EDM_EXECUTE, EditorCommand::CaretEnd, 0); // Ctrl+End
    ASSERT_NE(Last(EDN_CARETPOS), nullptr);
    EXPECT_EQ(Last(EDN_CARETPOS)->line, 10);
    EXPECT_EQ(Last(EDN_CARETPOS)->column, 5) << "the last line is \"line\"";

    const std::string renamed = m_folder.File("live.log.1");
    ASSERT_EQ(writer("rename \"" + path + "\" \"" + renamed + "\""), 0u) << "rotating the log";
    exercise("after the rename");
    EXPECT_EQ(Load(path, true), 0) << "the old name is gone";
    EXPECT_EQ(LineCount(), 10) << "a failed reload keeps the text";
    ASSERT_NE(Load(renamed, true), 0);
    EXPECT_EQ(LineCount(), 10);

    ASSERT_EQ(writer("delete \"" + renamed + "\""), 0u);
    exercise("after the deletion");
    // The system may still open a deleted file until its last handle closes.
    Load(renamed, true);
    EXPECT_EQ(LineCount(), 10);
    ASSERT_NE(Load(WriteFile("next.log", "x\n")), 0);
    EXPECT_FALSE(FileExists(renamed)) << "the control still holds the deleted file";
}

// One line of 20 MB: counted, measured for the horizontal scroll bar, reachable
// at its end by the caret, and painted there.
TEST_F(BrainchildTest, OneLineOfTwentyMegabytes)
{
    const size_t length = 20 * 1000 * 1000;
    std::string line(length, 'x');
    for (size_t i = 0; i < length; i += 100)
        line[i] = ' ';
    line.replace(length - 8, 8, "XXXXXXXX");
    ASSERT_NE(Load(WriteFile("wide.log", line + "\r\n")), 0);
    EXPECT_EQ(LineCount(), 1);
    EXPECT_EQ(HorizontalScroll().nMax, static_cast<int>(length)) << "the widest line and a caret cell";

    const CellSize cell = MeasureEditorFont();
    const int left = TextLeft();
    PressKey(VK_END);
    ASSERT_NE(Last(EDN_CARETPOS), nullptr);
    EXPECT_EQ(Last(EDN_CARETPOS)->column, static_cast<int>(length) + 1);
    const SCROLLINFO info = HorizontalScroll();
    EXPECT_EQ(info.nPos, static_cast<int>(length) + 1 - static_cast<int>(info.nPage)) << "the end in view";

    // The last eight characters stand just left of the caret's cell.
    POINT caret = {};
    ::GetCaretPos(&caret);
    EXPECT_EQ((caret.x - left) % cell.width, 0);
    RECT client;
    ::GetClientRect(m_editor, &client);
    PixelCanvas canvas(client.right, client.bottom, kUnpainted);
    ::SendMessageA(m_editor, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(canvas.Dc()), PRF_CLIENT);
    int dark = 0, white = 0;
    CountInk(canvas, RECT{caret.x - 8 * cell.width, 0, caret.x, cell.height}, &dark, &white);
    EXPECT_GT(dark, 0);
    CountInk(canvas, RECT{caret.x + 1, 0, client.right, cell.height}, &dark, &white);
    EXPECT_EQ(dark, 0) << "ink after the end of the line";

    PressKey(VK_HOME);
    EXPECT_EQ(HorizontalScroll().nPos, 0);
}

// The colouring of a log line as the screen shows it: each part of the line in its
// colour, the keyword on its background; the same line in a file of another
// extension is plain black text.
TEST_F(BrainchildTest, ColoursReachThePaintedImage)
{
    const CellSize cell = MeasureEditorFont();
    const std::string line = "2008-11-03 10:00:01 [12] ERROR Reved.App - Error 42 'q'";
    struct Part
    {
        const char* what;
        int from, to;         // columns
        int red, green, blue; // the text colour, or the background for the keyword
        bool background;
    };
    const Part parts[] = {
        {"timestamp", 0, 24, 192, 192, 192, false}, {"level", 25, 42, 255, 128, 128, false},
        {"keyword Error", 43, 48, 139, 0, 0, true}, {"number", 49, 51, 255, 0, 0, false},
        {"string", 52, 55, 139, 0, 0, false},
    };
    RECT client;
    ::GetClientRect(m_editor, &client);
    for (const char* name : {"coloured.log", "rotated.log.3", "plain.txt"})
    {
        SCOPED_TRACE(name);
        const bool coloured = std::string(name).find(".txt") == std::string::npos;
        ASSERT_NE(Load(WriteFile(name, line + "\r\n")), 0);
        ::SendMessageA(m_editor, EDM_SETREADONLY, 1, 0);
        const int left = TextLeft();
        PixelCanvas canvas(client.right, client.bottom, kUnpainted);
        ::SendMessageA(m_editor, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(canvas.Dc()), PRF_CLIENT);
        for (const Part& part : parts)
        {
            SCOPED_TRACE(part.what);
            const RECT cells = {left + part.from * cell.width, 0, left + part.to * cell.width, cell.height};
            const int area = (cells.right - cells.left) * cell.height;
            const int dark =
                canvas.CountWhere(cells, [](int r, int g, int b) { return r < 80 && g < 80 && b < 80; });
            // Text edges may be blended with the background: match the colour loosely.
            const int matching = canvas.CountWhere(cells,
                                                   [&](int r, int g, int b) {
                                                       return std::abs(r - part.red) < 24 &&
                                                              std::abs(g - part.green) < 24 &&
                                                              std::abs(b - part.blue) < 24;
                                                   });
            if (!coloured)
            {
                EXPECT_GT(dark, 0) << "plain text is black";
                EXPECT_EQ(matching, 0) << "a colour in a file without colouring";
                continue;
            }
            EXPECT_EQ(dark, 0) << "black text where a colour belongs";
            if (part.background)
                EXPECT_GT(matching, area / 2) << "the keyword's background";
            else
                EXPECT_GT(matching, 0) << "no text in the colour";
        }
        // The space between the parts keeps the white background of a read-only text.
        const RECT gap = {left + 24 * cell.width, 0, left + 25 * cell.width, cell.height};
        EXPECT_EQ(
            canvas.CountWhere(gap, [](int r, int g, int b) { return r == 255 && g == 255 && b == 255; }),
            cell.width * cell.height);
    }
}

// The mouse places the caret and selects: a click, Shift+click, a drag, a
// double-click on a word, a click in the selection margin for a whole line.
TEST_F(BrainchildTest, MouseSelects)
{
    ASSERT_NE(Load(WriteFile("mouse.log", "alpha beta gamma\r\nsecond line\r\nthird\r\n")), 0);
    const CellSize cell = MeasureEditorFont();
    const int left = TextLeft();
    auto at = [&](int column, int row)
    { return MAKELPARAM(left + column * cell.width + 1, row * cell.height + cell.height / 2); };
    auto copied = [&]()
    {
        SetClipboardText("(nothing copied)");
        ::SendMessageA(m_editor, EDM_EXECUTE, EditorCommand::ClipCopy, 0);
        return ClipboardText();
    };

    ::SendMessageA(m_editor, WM_LBUTTONDOWN, MK_LBUTTON, at(6, 0));
    ::SendMessageA(m_editor, WM_LBUTTONUP, 0, at(6, 0));
    ASSERT_NE(Last(EDN_CARETPOS), nullptr);
    EXPECT_EQ(Last(EDN_CARETPOS)->line, 1);
    EXPECT_EQ(Last(EDN_CARETPOS)->column, 7);
    EXPECT_EQ(copied(), "(nothing copied)");

    ::SendMessageA(m_editor, WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, at(6, 1));
    ::SendMessageA(m_editor, WM_LBUTTONUP, MK_SHIFT, at(6, 1));
    EXPECT_EQ(Last(EDN_CARETPOS)->line, 2);
    EXPECT_EQ(Last(EDN_STATUS)->canCopy, 1);
    EXPECT_EQ(copied(), "beta gamma\r\nsecond") << "Shift+click extends from the caret";

    ::SendMessageA(m_editor, WM_LBUTTONDOWN, MK_LBUTTON, at(0, 0));
    ::SendMessageA(m_editor, WM_MOUSEMOVE, MK_LBUTTON, at(2, 0));
    ::SendMessageA(m_editor, WM_MOUSEMOVE, MK_LBUTTON, at(3, 1));
    ::SendMessageA(m_editor, WM_LBUTTONUP, 0, at(3, 1));
    EXPECT_EQ(copied(), "alpha beta gamma\r\nsec") << "a drag";
    EXPECT_EQ(::GetCapture(), nullptr) << "the button's release ends the capture";

    ::SendMessageA(m_editor, WM_LBUTTONDBLCLK, MK_LBUTTON, at(12, 0));
    ::SendMessageA(m_editor, WM_LBUTTONUP, 0, at(12, 0));
    EXPECT_EQ(copied(), "gamma") << "a double-click takes the word";

    ::SendMessageA(m_editor, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, cell.height + cell.height / 2));
    ::SendMessageA(m_editor, WM_LBUTTONUP, 0, MAKELPARAM(2, cell.height + cell.height / 2));
    EXPECT_EQ(copied(), "second line\r\n") << "a click in the margin takes the line";
}

// A file beyond 4 GiB: offsets past 32 bits reach the right bytes. The middle line
// is a sparse hole of zeros longer than 2^32 bytes; its column is clamped where a
// 32-bit notification carries it.
TEST_F(BrainchildTest, FileBeyondFourGigabytes)
{
    const std::string path = m_folder.File("huge.log");
    HANDLE file = ::CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD done = 0;
    ::DeviceIoControl(file, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &done, nullptr);
    ASSERT_TRUE(::WriteFile(file, "first\r\n", 7, &done, nullptr));
    LARGE_INTEGER at = {};
    at.QuadPart = (4ll << 30) + 4096;
    const char tail[] = "\r\nlast line\r\n";
    const bool written = ::SetFilePointerEx(file, at, nullptr, FILE_BEGIN) &&
                         ::WriteFile(file, tail, sizeof(tail) - 1, &done, nullptr);
    ::CloseHandle(file);
    ASSERT_TRUE(written);

    ASSERT_NE(Load(path), 0);
    EXPECT_EQ(LineCount(), 3);
    ::SendMessageA(m_editor, EDM_GOTOLINE, 3, 0);
    SetClipboardText("(nothing copied)");
    ::SendMessageA(m_editor, EDM_EXECUTE, EditorCommand::ClipCopyClipLine, 0); // the caret's line
    EXPECT_EQ(ClipboardText(), "last line");

    ::SendMessageA(m_editor, EDM_GOTOLINE, 2, 0);
    PressKey(VK_END);
    ASSERT_NE(Last(EDN_CARETPOS), nullptr);
    EXPECT_EQ(Last(EDN_CARETPOS)->line, 2);
    EXPECT_EQ(Last(EDN_CARETPOS)->column, INT_MAX);
    ::RedrawWindow(m_editor, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_EQ(HorizontalScroll().nPos + static_cast<int>(HorizontalScroll().nPage) - 1,
              HorizontalScroll().nMax)
        << "the end of the line in view";
}

// A large file shows its first screen while the rest is indexed behind it; the
// scroll bar follows the index by itself, and the line count waits for the end.
// The test holds the indexer after the first piece, so that it cannot finish first.
TEST_F(BrainchildTest, LargeFileShowsAtOnceAndIndexesBehind)
{
    const std::string path = m_folder.File("large.log");
    std::string chunk;
    int lines = 0;
    while (chunk.size() < (1u << 20) - 100)
    {
        chunk +=
            "2008-11-03 10:00:01,123 [12] INFO  Reved.NetInst.Setup - step " + std::to_string(lines) + "\r\n";
        ++lines;
    }
    const int chunks = 32; // 32 MB: several pieces of the indexer
    HANDLE file =
        ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    for (int i = 0; i < chunks; ++i)
    {
        DWORD written = 0;
        ASSERT_TRUE(::WriteFile(file, chunk.data(), static_cast<DWORD>(chunk.size()), &written, nullptr));
    }
    ::CloseHandle(file);
    const int total = lines * chunks;

    ::SendMessageA(m_editor, EDM_PRIVATE_HOLDINDEXING, 1, 0);
    ASSERT_NE(Load(path), 0);
    EXPECT_NE(::SendMessageA(m_editor, EDM_PRIVATE_INDEXING, 0, 0), 0);
    const int firstMax = VerticalScroll().nMax;
    EXPECT_GT(firstMax, static_cast<int>(VerticalScroll().nPage)) << "the first piece fills the screen";
    EXPECT_LT(firstMax, total - 1);
    RECT client;
    ::GetClientRect(m_editor, &client);
    PixelCanvas canvas(client.right, client.bottom, kUnpainted);
    ::SendMessageA(m_editor, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(canvas.Dc()), PRF_CLIENT);
    int dark = 0, white = 0;
    CountInk(canvas, RECT{0, 0, client.right, client.bottom / 2}, &dark, &white);
    EXPECT_GT(dark, 0) << "the first screen is shown";
    ::SendMessageA(m_editor, EDM_PRIVATE_HOLDINDEXING, 0, 0);
    EXPECT_TRUE(PumpUntil([&] { return VerticalScroll().nMax == total - 1; }, 20000))
        << "the scroll bar reaches " << total - 1 << ", it stands at " << VerticalScroll().nMax;
    EXPECT_EQ(::SendMessageA(m_editor, EDM_PRIVATE_INDEXING, 0, 0), 0);

    // The line count is the final one, however far the index has got.
    ::SendMessageA(m_editor, EDM_PRIVATE_HOLDINDEXING, 1, 0);
    ASSERT_NE(Load(path), 0);
    EXPECT_EQ(LineCount(), total);
    ::SendMessageA(m_editor, EDM_PRIVATE_HOLDINDEXING, 0, 0);
    ::SendMessageA(m_editor, EDM_GOTOLINE, static_cast<WPARAM>(LineCount()), 0);
    ASSERT_NE(Last(EDN_CARETPOS), nullptr);
    EXPECT_EQ(Last(EDN_CARETPOS)->line, total);
}

namespace
{
// Acts on a dialog of this process from a helper thread, as a user would: waits
// for the dialog with the title, then runs act on it (which sets its fields and
// presses a button). The modal loop on the test's thread keeps the dialog alive.
class DialogDriver
{
  public:
    DialogDriver(const char* title, std::function<void(HWND)> act) : m_title(title), m_act(std::move(act))
    {
        m_thread = ::CreateThread(nullptr, 0, Entry, this, 0, nullptr);
    }
    ~DialogDriver() { Wait(); }
    bool Wait()
    {
        if (m_thread != nullptr)
        {
            ::WaitForSingleObject(m_thread, 30000);
            ::CloseHandle(m_thread);
            m_thread = nullptr;
        }
        return m_found;
    }

  private:
    static DWORD WINAPI Entry(void* self)
    {
        static_cast<DialogDriver*>(self)->Run();
        return 0;
    }
    void Run()
    {
        HWND dialog = WaitForDialog(m_title.c_str());
        if (dialog == nullptr)
            return;
        m_found = true;
        m_act(dialog);
    }
    std::string m_title;
    std::function<void(HWND)> m_act;
    HANDLE m_thread = nullptr;
    bool m_found = false;

  public:
    static HWND WaitForDialog(const char* title)
    {
        const DWORD start = ::GetTickCount();
        while (::GetTickCount() - start < 15000)
        {
            HWND dialog = FindDialog(title);
            if (dialog != nullptr && ::IsWindowEnabled(dialog))
                return dialog;
            ::Sleep(10); // polling another thread's window, with a deadline
        }
        return nullptr;
    }
};

struct FindRequest
{
    std::string text;
    bool matchCase = false;
    bool wholeWord = false;
    bool down = true;
    bool regex = false;
};

// Fills the Find dialog and presses Find Next.
std::function<void(HWND)> FillFind(const FindRequest& request)
{
    return [request](HWND dialog)
    {
        ::SendMessageA(::GetDlgItem(dialog, IDC_BC_FINDWHAT), WM_SETTEXT, 0,
                       reinterpret_cast<LPARAM>(request.text.c_str()));
        ::SendMessageA(::GetDlgItem(dialog, IDC_BC_MATCHCASE), BM_SETCHECK,
                       request.matchCase ? BST_CHECKED : 0, 0);
        ::SendMessageA(::GetDlgItem(dialog, IDC_BC_WHOLEWORD), BM_SETCHECK,
                       request.wholeWord ? BST_CHECKED : 0, 0);
        ::SendMessageA(::GetDlgItem(dialog, IDC_BC_UP), BM_SETCHECK, request.down ? 0 : BST_CHECKED, 0);
        ::SendMessageA(::GetDlgItem(dialog, IDC_BC_DOWN), BM_SETCHECK, request.down ? BST_CHECKED : 0, 0);
        HWND regex = ::GetDlgItem(dialog, IDC_BC_REGEX);
        if ((::SendMessageA(regex, BM_GETCHECK, 0, 0) == BST_CHECKED) != request.regex)
            ::SendMessageA(regex, BM_CLICK, 0, 0);
        PressButton(dialog, IDOK);
    };
}

// Types text into the Find dialog's box key by key, as a user does.
void TypeFindText(HWND dialog, const std::string& text)
{
    HWND edit = ::FindWindowExA(::GetDlgItem(dialog, IDC_BC_FINDWHAT), nullptr, "Edit", nullptr);
    ::SendMessageA(edit, EM_SETSEL, 0, -1);
    ::SendMessageA(edit, WM_CLEAR, 0, 0);
    for (char c : text)
        ::SendMessageA(edit, WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(c)), 0);
}

// Polls another thread's dialog item until its text is not empty.
std::string WaitForItemText(HWND dialog, int id)
{
    const DWORD start = ::GetTickCount();
    std::string text;
    while (text.empty() && ::GetTickCount() - start < 15000)
    {
        text = WindowText(::GetDlgItem(dialog, id));
        if (text.empty())
            ::Sleep(10); // another thread's window, with a deadline
    }
    return text;
}
} // namespace

// The control's selection, read through Copy.
class BrainchildToolsTest : public BrainchildTest
{
  protected:
    // The Find dialog keeps its options in the program's settings key.
    ScopedSettingsKey m_settings;

    std::string Selection()
    {
        SetClipboardText("(nothing)");
        ::SendMessageA(m_editor, EDM_EXECUTE, EditorCommand::ClipCopy, 0);
        return ClipboardText();
    }
    // Where the caret is, as the parent was last told: "line:column".
    std::string Caret() const
    {
        const Notification* caret = Last(EDN_CARETPOS);
        return caret == nullptr ? "none" : std::to_string(caret->line) + ":" + std::to_string(caret->column);
    }
    LRESULT Execute(int command)
    {
        return ::SendMessageA(m_editor, EDM_EXECUTE, static_cast<WPARAM>(command), 0);
    }
};

// The Find dialog with each option, Find Next and Previous repeating it with a
// wrap notice, and a plain message when nothing is found.
TEST_F(BrainchildToolsTest, FindDialogAndRepeatedSearches)
{
    ASSERT_NE(Load(WriteFile("find.log", "first Errors here\r\nan error in Error\r\nERROR again\r\n")), 0);
    {
        DialogDriver driver("Find", FillFind({"error", false, false, true}));
        EXPECT_NE(Execute(EditorCommand::DialogFind), 0);
        ASSERT_TRUE(driver.Wait());
    }
    EXPECT_EQ(Selection(), "Error");
    EXPECT_EQ(Caret(), "1:12");
    // F3 goes on through the text; the found text is not found again.
    const char* const next[] = {"2:9", "2:18", "3:6"};
    for (const char* expected : next)
    {
        EXPECT_NE(Execute(EditorCommand::FindNext), 0);
        EXPECT_EQ(Caret(), expected);
    }
    {
        DialogAnswerer notice("Search", IDOK);
        EXPECT_NE(Execute(EditorCommand::FindNext), 0);
        ASSERT_TRUE(notice.Wait());
        EXPECT_NE(notice.Text().find("passed the end"), std::string::npos) << notice.Text();
    }
    EXPECT_EQ(Caret(), "1:12");
    // Shift+F3 goes back, wrapping at the start the other way.
    {
        DialogAnswerer notice("Search", IDOK);
        EXPECT_NE(Execute(EditorCommand::FindPrevious), 0);
        ASSERT_TRUE(notice.Wait());
        EXPECT_NE(notice.Text().find("passed the start"), std::string::npos) << notice.Text();
    }
    EXPECT_EQ(Caret(), "3:6");
    EXPECT_EQ(Selection(), "ERROR");

    struct Case
    {
        FindRequest request;
        const char* caret;
        const char* selection;
    };
    const Case cases[] = {
        {{"ERROR", true, false, true}, "3:6", "ERROR"}, // case matters: "Error" and "error" are skipped
        {{"error", false, true, true}, "2:9", "error"}, // whole word: "Errors" is skipped
        {{"Error", true, true, true}, "2:18", "Error"},
        {{"ERROR", true, true, false}, "3:6", "ERROR"}, // upwards from the start wraps to the end
    };
    for (const Case& c : cases)
    {
        Execute(EditorCommand::CaretHome); // the caret to the start, no selection
        DialogDriver driver("Find", FillFind(c.request));
        std::unique_ptr<DialogAnswerer> notice;
        if (!c.request.down)
            notice.reset(new DialogAnswerer("Search", IDOK));
        EXPECT_NE(Execute(EditorCommand::DialogFind), 0) << c.request.text;
        ASSERT_TRUE(driver.Wait());
        if (notice)
        {
            EXPECT_TRUE(notice->Wait());
        }
        EXPECT_EQ(Caret(), c.caret) << c.request.text << " case " << c.request.matchCase << " word "
                                    << c.request.wholeWord;
        EXPECT_EQ(Selection(), c.selection);
    }

    // Nothing found: said plainly, and the selection stays.
    ::SendMessageA(m_editor, EDM_GOTOLINE, 2, 0);
    {
        DialogDriver driver("Find", FillFind({"warning", false, false, true}));
        DialogAnswerer message("Search", IDOK);
        EXPECT_EQ(Execute(EditorCommand::DialogFind), 0);
        ASSERT_TRUE(driver.Wait());
        ASSERT_TRUE(message.Wait());
        EXPECT_EQ(message.Text(), "The text \"warning\" was not found.");
    }
    EXPECT_EQ(Caret(), "2:1");

    // The history keeps what was searched for, newest first, once each.
    std::string history;
    DialogDriver reader("Find",
                        [&history](HWND dialog)
                        {
                            HWND what = ::GetDlgItem(dialog, IDC_BC_FINDWHAT);
                            const LRESULT count = ::SendMessageA(what, CB_GETCOUNT, 0, 0);
                            for (LRESULT i = 0; i < count; ++i)
                            {
                                char item[64] = {};
                                ::SendMessageA(what, CB_GETLBTEXT, static_cast<WPARAM>(i),
                                               reinterpret_cast<LPARAM>(item));
                                history += std::string(item) + ";";
                            }
                            PressButton(dialog, IDCANCEL);
                        });
    EXPECT_EQ(Execute(EditorCommand::DialogFind), 0);
    EXPECT_TRUE(reader.Wait());
    EXPECT_EQ(history, "warning;ERROR;Error;error;");
}

// Ctrl+F3 and Shift+Ctrl+F3 look for the word at the caret as a whole word.
TEST_F(BrainchildToolsTest, FindNextAndPreviousWord)
{
    ASSERT_NE(Load(WriteFile("word.log", "session  7 opened\r\nsessions\r\nthe Session ended\r\n")), 0);
    ::SendMessageA(m_editor, EDM_GOTOLINE, 1, 0);
    EXPECT_NE(Execute(EditorCommand::FindNextWord), 0);
    EXPECT_EQ(Caret(), "3:12");
    EXPECT_EQ(Selection(), "Session");
    EXPECT_NE(Execute(EditorCommand::FindPrevWord), 0);
    EXPECT_EQ(Caret(), "1:8");
    Execute(EditorCommand::CaretHome); // between two spaces: no word to look for
    for (int i = 0; i < 8; ++i)
        Execute(EditorCommand::CaretRight);
    EXPECT_EQ(Execute(EditorCommand::FindNextWord), 0);
    EXPECT_EQ(Caret(), "1:9");
}

// A match near the end of a file of several hundred megabytes, with a line far
// down, and a search that finds nothing there.
TEST_F(BrainchildToolsTest, FindAcrossALargeFile)
{
    const std::string path = m_folder.File("large.log");
    {
        std::string chunk;
        for (int i = 0; chunk.size() < (1u << 20); ++i)
            chunk += "2008-11-03 12:00:00,123 [7] INFO  Reved.Net - step " + std::to_string(i) + " done\r\n";
        HANDLE file = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        for (int i = 0; i < 300; ++i)
            ::WriteFile(file, chunk.data(), static_cast<DWORD>(chunk.size()), &written, nullptr);
        const std::string tail = "the needle is here\r\nlast line\r\n";
        ::WriteFile(file, tail.data(), static_cast<DWORD>(tail.size()), &written, nullptr);
        ::CloseHandle(file);
    }
    ASSERT_NE(Load(path), 0);
    const LRESULT count = LineCount();
    {
        DialogDriver driver("Find", FillFind({"NEEDLE", false, true, true}));
        EXPECT_NE(Execute(EditorCommand::DialogFind), 0);
        ASSERT_TRUE(driver.Wait());
    }
    EXPECT_EQ(Caret(), std::to_string(count - 1) + ":11");
    EXPECT_EQ(Selection(), "needle");
    {
        DialogDriver driver("Find", FillFind({"haystack", false, false, true}));
        DialogAnswerer message("Search", IDOK, 60000);
        EXPECT_EQ(Execute(EditorCommand::DialogFind), 0);
        ASSERT_TRUE(driver.Wait());
        ASSERT_TRUE(message.Wait());
        EXPECT_NE(message.Text().find("not found"), std::string::npos);
    }
}

// Find with a regular expression: forwards and backwards through the matches, the
// selection on the match, wraps, case, a pattern that finds nothing, and lines the
// engine gives up on, which count as not matching and are told.
TEST_F(BrainchildToolsTest, FindWithARegularExpression)
{
    ASSERT_NE(Load(WriteFile("regex.log", "2008-11-03 ERROR code 1234 in Setup\r\nplain line\r\n"
                                          "2008-11-04 WARN code 56 x\r\nerror code 789012\r\n")),
              0);
    {
        DialogDriver driver("Find", FillFind({"code \\d{3,}", false, false, true, true}));
        EXPECT_NE(Execute(EditorCommand::DialogFind), 0);
        ASSERT_TRUE(driver.Wait());
    }
    EXPECT_EQ(Selection(), "code 1234");
    EXPECT_EQ(Caret(), "1:27");
    struct Step
    {
        int command;
        const char* notice; // a part of the notice shown, or null for none
        const char* caret;
        const char* selection;
    };
    const Step steps[] = {
        {EditorCommand::FindNext, nullptr, "4:18", "code 789012"},
        {EditorCommand::FindNext, "passed the end", "1:27", "code 1234"},
        {EditorCommand::FindPrevious, "passed the start", "4:18", "code 789012"},
        {EditorCommand::FindPrevious, nullptr, "1:27", "code 1234"},
    };
    for (const Step& step : steps)
    {
        std::unique_ptr<DialogAnswerer> notice;
        if (step.notice != nullptr)
            notice.reset(new DialogAnswerer("Search", IDOK));
        EXPECT_NE(Execute(step.command), 0);
        if (notice)
        {
            ASSERT_TRUE(notice->Wait());
            EXPECT_NE(notice->Text().find(step.notice), std::string::npos) << notice->Text();
        }
        EXPECT_EQ(Caret(), step.caret);
        EXPECT_EQ(Selection(), step.selection);
    }

    // Anchors, classes and case, from the second line on.
    struct Case
    {
        FindRequest request;
        bool wraps;
        const char* caret;
        const char* selection;
    };
    const Case cases[] = {
        {{"^e\\w+", false, false, true, true}, false, "4:6", "error"},
        {{"^\\d+-\\d+-\\d+ E\\w+", true, false, true, true}, true, "1:17", "2008-11-03 ERROR"},
        {{"X$", false, false, true, true}, false, "3:26", "x"},
        {{"^$|plain", false, false, true, true}, false, "2:6", "plain"},
        {{"^\\d+-\\d+-\\d+ E\\w+", true, false, false, true}, false, "1:17", "2008-11-03 ERROR"},
    };
    for (const Case& c : cases)
    {
        ::SendMessageA(m_editor, EDM_GOTOLINE, 2, 0);
        DialogDriver driver("Find", FillFind(c.request));
        std::unique_ptr<DialogAnswerer> notice;
        if (c.wraps)
            notice.reset(new DialogAnswerer("Search", IDOK));
        EXPECT_NE(Execute(EditorCommand::DialogFind), 0) << c.request.text;
        ASSERT_TRUE(driver.Wait());
        if (notice)
        {
            EXPECT_TRUE(notice->Wait());
        }
        EXPECT_EQ(Caret(), c.caret) << c.request.text;
        EXPECT_EQ(Selection(), c.selection) << c.request.text;
    }

    // Nothing found: said plainly, as a regular expression.
    {
        DialogDriver driver("Find", FillFind({"error \\d", true, false, true, true}));
        DialogAnswerer message("Search", IDOK);
        EXPECT_EQ(Execute(EditorCommand::DialogFind), 0);
        ASSERT_TRUE(driver.Wait());
        ASSERT_TRUE(message.Wait());
        EXPECT_EQ(message.Text(), "The regular expression \"error \\d\" was not found.");
    }
}

// A pattern that does not compile never searches: its error and offset stand beside
// the box while it is typed and after Find Next, and the dialog stays open.
TEST_F(BrainchildToolsTest, FindRefusesABadRegularExpression)
{
    ASSERT_NE(Load(WriteFile("bad.log", "code (12\r\ncode 34\r\n")), 0);
    ::SendMessageA(m_editor, EDM_GOTOLINE, 2, 0);
    std::string typed, afterFindNext, mended;
    bool stayedOpen = false;
    bool wholeWordOff = false;
    DialogDriver driver("Find",
                        [&](HWND dialog)
                        {
                            HWND regex = ::GetDlgItem(dialog, IDC_BC_REGEX);
                            if (::SendMessageA(regex, BM_GETCHECK, 0, 0) != BST_CHECKED)
                                ::SendMessageA(regex, BM_CLICK, 0, 0);
                            wholeWordOff = !::IsWindowEnabled(::GetDlgItem(dialog, IDC_BC_WHOLEWORD));
                            TypeFindText(dialog, "code (\\d+");
                            typed = WindowText(::GetDlgItem(dialog, IDC_BC_FINDERROR));
                            ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                                           reinterpret_cast<LPARAM>(::GetDlgItem(dialog, IDOK)));
                            afterFindNext = WaitForItemText(dialog, IDC_BC_FINDERROR);
                            stayedOpen = ::IsWindow(dialog) && ::IsWindowVisible(dialog);
                            // Mended, the error goes.
                            TypeFindText(dialog, "code \\(\\d+");
                            mended = WindowText(::GetDlgItem(dialog, IDC_BC_FINDERROR));
                            PressButton(dialog, IDCANCEL);
                        });
    EXPECT_EQ(Execute(EditorCommand::DialogFind), 0);
    ASSERT_TRUE(driver.Wait());
    EXPECT_TRUE(wholeWordOff) << "whole word applies to plain text only";
    EXPECT_EQ(typed, "missing closing parenthesis (at offset 9)");
    EXPECT_EQ(afterFindNext, "missing closing parenthesis (at offset 9)");
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(mended, "") << "a mended pattern has no error";
    EXPECT_EQ(Caret(), "2:1") << "no search ran";
}

// Lines on which the engine reaches its limit count as not matching; the search goes
// on past them and tells how many there were.
TEST_F(BrainchildToolsTest, FindTellsOfLinesTheRegularExpressionGaveUpOn)
{
    const std::string runaway = std::string(3000, 'a') + " b c d!";
    ASSERT_NE(Load(WriteFile("limit.log", runaway + "\r\n" + runaway + "\r\nall good\r\n")), 0);
    {
        DialogDriver driver("Find", FillFind({"^(\\w+\\s?)*$", false, false, true, true}));
        DialogAnswerer notice("Search", IDOK, 60000);
        EXPECT_NE(Execute(EditorCommand::DialogFind), 0);
        ASSERT_TRUE(driver.Wait());
        ASSERT_TRUE(notice.Wait());
        EXPECT_NE(notice.Text().find("gave up on 2 lines"), std::string::npos) << notice.Text();
    }
    EXPECT_EQ(Selection(), "all good");
    ASSERT_NE(Load(WriteFile("limit2.log", runaway + "\r\n")), 0);
    ::SendMessageA(m_editor, EDM_GOTOLINE, 1, 0);
    {
        DialogAnswerer message("Search", IDOK, 60000);
        EXPECT_EQ(Execute(EditorCommand::FindNext), 0);
        ASSERT_TRUE(message.Wait());
        EXPECT_EQ(message.Text(),
                  "The regular expression \"^(\\w+\\s?)*$\" was not found. The pattern gave up on "
                  "1 lines (too complex or too long for it); they count as not matching.");
    }
}

// The dialog's options live in the program's settings key: a control made afterwards
// (another document, or the program started again) opens the dialog with them.
TEST_F(BrainchildToolsTest, FindOptionsAreRememberedForTheNextDialog)
{
    ASSERT_NE(Load(WriteFile("options.log", "Alpha beta\r\n")), 0);
    {
        DialogDriver driver("Find", FillFind({"b.TA", true, false, false, true}));
        DialogAnswerer message("Search", IDOK);
        Execute(EditorCommand::DialogFind);
        ASSERT_TRUE(driver.Wait());
        message.Wait();
    }
    ::DestroyWindow(m_editor);
    m_editor = ::CreateWindowExA(0, BRAINCHILD_CLASSNAME, "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL,
                                 0, 0, 600, 400, s_parent, nullptr, ::GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(m_editor, nullptr);
    ASSERT_NE(Load(m_folder.File("options.log")), 0);
    std::vector<UINT> states;
    DialogDriver reader("Find",
                        [&states](HWND dialog)
                        {
                            for (int id : {IDC_BC_MATCHCASE, IDC_BC_WHOLEWORD, IDC_BC_REGEX, IDC_BC_UP})
                                states.push_back(::IsDlgButtonChecked(dialog, id));
                            PressButton(dialog, IDCANCEL);
                        });
    EXPECT_EQ(Execute(EditorCommand::DialogFind), 0);
    ASSERT_TRUE(reader.Wait());
    EXPECT_EQ(states, (std::vector<UINT>{BST_CHECKED, BST_UNCHECKED, BST_CHECKED, BST_CHECKED}));
    HKEY key = nullptr;
    ASSERT_EQ(::RegOpenKeyExA(HKEY_CURRENT_USER, ScopedSettingsKey::Path(), 0, KEY_READ, &key),
              ERROR_SUCCESS);
    DWORD regex = 0;
    DWORD size = sizeof(regex);
    EXPECT_EQ(
        ::RegQueryValueExA(key, "EditorFindRegex", nullptr, nullptr, reinterpret_cast<BYTE*>(&regex), &size),
        ERROR_SUCCESS);
    ::RegCloseKey(key);
    EXPECT_EQ(regex, 1u);
}

// Go To shows the range and the current line, refuses what lies outside it and
// goes to a line within it.
TEST_F(BrainchildToolsTest, GotoDialogChecksTheRange)
{
    ASSERT_NE(Load(WriteNumberedLines("goto.log", 50)), 0);
    ::SendMessageA(m_editor, EDM_GOTOLINE, 5, 0);
    std::string shown;
    std::vector<std::string> refusals;
    DialogDriver driver("Go To Line",
                        [&](HWND dialog)
                        {
                            shown = DialogStaticText(dialog);
                            char current[32] = {};
                            ::GetDlgItemTextA(dialog, IDC_BC_GOTOLINE, current, sizeof(current));
                            shown += std::string("|") + current;
                            for (const char* wrong : {"0", "51", "99999999999999999999999", ""})
                            {
                                ::SendMessageA(::GetDlgItem(dialog, IDC_BC_GOTOLINE), WM_SETTEXT, 0,
                                               reinterpret_cast<LPARAM>(wrong));
                                PressButton(dialog, IDOK);
                                HWND box = DialogDriver::WaitForDialog("Line Number");
                                if (box == nullptr)
                                    return;
                                refusals.push_back(DialogStaticText(box));
                                PressButton(box, IDOK);
                                while (::IsWindow(box))
                                    ::Sleep(10); // the box is closing
                            }
                            ::SendMessageA(::GetDlgItem(dialog, IDC_BC_GOTOLINE), WM_SETTEXT, 0,
                                           reinterpret_cast<LPARAM>("37"));
                            PressButton(dialog, IDOK);
                        });
    EXPECT_NE(Execute(EditorCommand::DialogGoto), 0);
    ASSERT_TRUE(driver.Wait());
    EXPECT_NE(shown.find("Line number (1 - 50):"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Current line: 5 of 50"), std::string::npos) << shown;
    EXPECT_NE(shown.find("|5"), std::string::npos) << shown;
    ASSERT_EQ(refusals.size(), 4u);
    for (const std::string& refusal : refusals)
        EXPECT_NE(refusal.find("Enter a line number from 1 to 50."), std::string::npos) << refusal;
    EXPECT_EQ(Caret(), "37:1");
}

// Mark word and mark line select what they say; a selection beyond what the
// clipboard takes is refused with a message and the clipboard keeps its text.
TEST_F(BrainchildToolsTest, MarksAndASelectionTooLargeToCopy)
{
    ASSERT_NE(Load(WriteFile("marks.log", "alpha beta.gamma\r\nsecond line\r\n")), 0);
    ::SendMessageA(m_editor, EDM_EXECUTE, EditorCommand::CaretNextWord, 0); // next word: "beta"
    EXPECT_NE(Execute(EditorCommand::MarkWord), 0);
    EXPECT_EQ(Selection(), "beta");
    EXPECT_NE(Execute(EditorCommand::MarkLine), 0);
    EXPECT_EQ(Selection(), "alpha beta.gamma");

    std::string line(1023, 'x');
    line += '\n';
    std::string big;
    big.reserve(70u << 20);
    while (big.size() < (70u << 20))
        big += line;
    ASSERT_NE(Load(WriteFile("big.log", big)), 0);
    EXPECT_NE(Execute(EditorCommand::MarkAll), 0);
    SetClipboardText("kept");
    {
        DialogAnswerer message("Copy", IDOK);
        EXPECT_EQ(Execute(EditorCommand::ClipCopy), 0);
        ASSERT_TRUE(message.Wait());
        EXPECT_NE(message.Text().find("too large to copy"), std::string::npos) << message.Text();
    }
    EXPECT_EQ(ClipboardText(), "kept");
}

// A reload keeps the bookmarks of lines that still exist.
TEST_F(BrainchildToolsTest, ReloadKeepsBookmarksOfLinesThatRemain)
{
    const std::string path = WriteNumberedLines("marks.log", 100);
    ASSERT_NE(Load(path), 0);
    for (WPARAM line : {10, 60, 90})
    {
        ::SendMessageA(m_editor, EDM_GOTOLINE, line, 0);
        Execute(EditorCommand::BookmarkToggle);
    }
    WriteNumberedLines("marks.log", 70);
    ASSERT_NE(Load(path, true), 0);
    ::SendMessageA(m_editor, EDM_GOTOLINE, 1, 0);
    std::vector<int> visited;
    for (int i = 0; i < 3; ++i)
    {
        Execute(EditorCommand::BookmarkGotoNext);
        visited.push_back(Last(EDN_CARETPOS)->line);
    }
    EXPECT_EQ(visited, (std::vector<int>{10, 60, 10}));
    ASSERT_NE(Last(EDN_STATUS), nullptr);
    EXPECT_NE(Last(EDN_STATUS)->hasBookmarks, 0);
}

// Ctrl+click on a link starts the program's own executable with -hyperlink and
// the link as one parameter; the quote after the link stays out of it.
TEST_F(BrainchildToolsTest, CtrlClickFollowsALink)
{
    const std::string record = m_folder.File("argv.txt");
    ASSERT_TRUE(::SetEnvironmentVariableA(kHyperlinkRecordVariable, record.c_str()));
    ASSERT_NE(Load(WriteFile("links.log", "see http://example.com/a?b=1\" -evil \"x\r\n")), 0);
    const CellSize cell = MeasureEditorFont();
    const int x = TextLeft() + cell.width * 10 + cell.width / 2;
    const int y = cell.height / 2;
    ::SendMessageA(m_editor, WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, MAKELPARAM(x, y));
    ::SendMessageA(m_editor, WM_LBUTTONUP, MK_CONTROL, MAKELPARAM(x, y));
    EXPECT_TRUE(PumpUntil([&] { return FileExists(record); }, 20000));
    ::SetEnvironmentVariableA(kHyperlinkRecordVariable, nullptr);
    std::string text = ReadTextFile(record);
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    ASSERT_EQ(lines.size(), 4u) << text;
    EXPECT_EQ(lines[0], "3");
    EXPECT_EQ(lines[2], "-hyperlink");
    EXPECT_EQ(lines[3], "http://example.com/a?b=1");
    // Pointing at the link shows its target in a tooltip; pointing elsewhere hides it.
    auto shownTip = [this]() -> std::string
    {
        for (HWND tip : TopLevelWindows(0, "tooltips_class32"))
        {
            if (!::IsWindowVisible(tip))
                continue;
            char buffer[256] = {};
            TOOLINFOA tool = {};
            tool.cbSize = sizeof(tool);
            tool.hwnd = m_editor;
            tool.lpszText = buffer;
            ::SendMessageA(tip, TTM_GETTEXTA, sizeof(buffer), reinterpret_cast<LPARAM>(&tool));
            return buffer;
        }
        return "(none)";
    };
    ::SendMessageA(m_editor, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
    EXPECT_TRUE(PumpUntil([&] { return shownTip() == "http://example.com/a?b=1"; }, 5000)) << shownTip();
    ::SendMessageA(m_editor, WM_MOUSEMOVE, 0, MAKELPARAM(TextLeft() + cell.width, y));
    EXPECT_TRUE(PumpUntil([&] { return shownTip() == "(none)"; }, 5000)) << shownTip();

    // A plain click on the same link only moves the caret.
    ::SendMessageA(m_editor, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    ::SendMessageA(m_editor, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    EXPECT_EQ(Caret(), "1:12");
}

// Properties tell the file, its size, lines and definition; About the version.
TEST_F(BrainchildToolsTest, PropertiesAndAbout)
{
    const std::string path = WriteFile("props.log", "one\r\ntwo\r\nthree\r\n");
    ASSERT_NE(Load(path), 0);
    {
        DialogAnswerer dialog("Properties", IDOK);
        EXPECT_NE(Execute(EditorCommand::DialogProperties), 0);
        ASSERT_TRUE(dialog.Wait());
        EXPECT_NE(dialog.Text().find(path), std::string::npos) << dialog.Text();
        EXPECT_NE(dialog.Text().find("Size: 17 bytes"), std::string::npos) << dialog.Text();
        EXPECT_NE(dialog.Text().find("Lines: 3"), std::string::npos) << dialog.Text();
        EXPECT_NE(dialog.Text().find("reved Log File"), std::string::npos) << dialog.Text();
    }
    {
        DialogAnswerer dialog("About Brainchild", IDOK);
        EXPECT_NE(Execute(EditorCommand::DialogAbout), 0);
        ASSERT_TRUE(dialog.Wait());
        EXPECT_NE(dialog.Text().find("Version " QUILLET_VERSION_TEXT), std::string::npos) << dialog.Text();
    }
}

namespace
{
// What a rendered page holds: each piece of text drawn, where and in which
// colour, and the fonts made for it, read back from an enhanced metafile.
struct DrawnText
{
    std::string text;
    int x = 0;
    int y = 0;
    COLORREF colour = 0;
};

struct RenderedPage
{
    std::vector<DrawnText> texts;
    std::vector<LOGFONTW> fonts;
    COLORREF colour = 0;

    // The rows of text, each ended by "|" (the pieces of a row share its y).
    std::string Joined() const
    {
        std::string all;
        for (size_t i = 0; i < texts.size(); ++i)
        {
            all += texts[i].text;
            if (i + 1 == texts.size() || texts[i + 1].y != texts[i].y)
                all += "|";
        }
        return all;
    }
};

int CALLBACK CollectRecord(HDC, HANDLETABLE*, const ENHMETARECORD* record, int, LPARAM data)
{
    auto* page = reinterpret_cast<RenderedPage*>(data);
    switch (record->iType)
    {
    case EMR_SETTEXTCOLOR:
        page->colour = reinterpret_cast<const EMRSETTEXTCOLOR*>(record)->crColor;
        break;
    case EMR_EXTCREATEFONTINDIRECTW:
        page->fonts.push_back(reinterpret_cast<const EMREXTCREATEFONTINDIRECTW*>(record)->elfw.elfLogFont);
        break;
    case EMR_EXTTEXTOUTA:
    case EMR_EXTTEXTOUTW:
    {
        const auto* out = reinterpret_cast<const EMREXTTEXTOUTA*>(record);
        DrawnText piece;
        piece.x = out->emrtext.ptlReference.x;
        piece.y = out->emrtext.ptlReference.y;
        piece.colour = page->colour;
        const char* base = reinterpret_cast<const char*>(record) + out->emrtext.offString;
        for (DWORD i = 0; i < out->emrtext.nChars; ++i)
            piece.text += record->iType == EMR_EXTTEXTOUTW
                              ? static_cast<char>(reinterpret_cast<const WCHAR*>(base)[i])
                              : base[i];
        page->texts.push_back(piece);
        break;
    }
    default:
        break;
    }
    return 1;
}
} // namespace

// Pages rendered as they are printed, into a metafile: the printing font, the
// margins, the rows a page holds, the syntax colours, no line numbers, header or
// footer, and the selection alone when asked.
class BrainchildPrintTest : public BrainchildToolsTest
{
  protected:
    // Renders page into a metafile of the screen's resolution; gives the page count.
    LRESULT Render(int page, bool selectionOnly, RenderedPage* rendered)
    {
        HDC screen = ::GetDC(nullptr);
        HDC dc = ::CreateEnhMetaFileA(screen, nullptr, nullptr, nullptr);
        ::ReleaseDC(nullptr, screen);
        PrivatePageRequest request = {dc, kPrintable, selectionOnly ? 1 : 0, page};
        const LRESULT pages =
            ::SendMessageA(m_editor, EDM_PRIVATE_RENDERPAGE, 0, reinterpret_cast<LPARAM>(&request));
        HENHMETAFILE metafile = ::CloseEnhMetaFile(dc);
        ::EnumEnhMetaFile(nullptr, metafile, CollectRecord, rendered, nullptr);
        ::DeleteEnhMetaFile(metafile);
        return pages;
    }

    // The rows a page holds: the printable height over the height of 10-point Courier New.
    static int RowsPerPage()
    {
        HDC screen = ::GetDC(nullptr);
        HFONT font = ::CreateFontA(-::MulDiv(10, ::GetDeviceCaps(screen, LOGPIXELSY), 72), 0, 0, 0, 400, 0, 0,
                                   0, DEFAULT_CHARSET, 0, 0, 0, FIXED_PITCH | FF_MODERN, "Courier New");
        HGDIOBJ old = ::SelectObject(screen, font);
        TEXTMETRICA metrics = {};
        ::GetTextMetricsA(screen, &metrics);
        ::SelectObject(screen, old);
        ::DeleteObject(font);
        ::ReleaseDC(nullptr, screen);
        return (kPrintable.bottom - kPrintable.top) / metrics.tmHeight;
    }

    static constexpr RECT kPrintable = {50, 60, 650, 360};
};
constexpr RECT BrainchildPrintTest::kPrintable;

TEST_F(BrainchildPrintTest, PagesHoldTheColouredTextWithinTheMargins)
{
    std::string text = "2008-11-03 12:00:00,123 [7] ERROR Reved.Net - Error 42 'quoted'\r\n";
    for (int i = 2; i <= 130; ++i)
        text += "line " + std::to_string(i) + "\r\n";
    ASSERT_NE(Load(WriteFile("print.log", text)), 0);
    const int rows = RowsPerPage();
    ASSERT_GT(rows, 5);

    RenderedPage first;
    EXPECT_EQ(Render(0, false, &first), (130 + rows - 1) / rows);
    ASSERT_FALSE(first.fonts.empty());
    EXPECT_EQ(first.fonts[0].lfWeight, 400);
    EXPECT_EQ(std::wstring(first.fonts[0].lfFaceName), L"Courier New");
    ASSERT_FALSE(first.texts.empty());
    EXPECT_EQ(first.texts[0].x, kPrintable.left);
    EXPECT_EQ(first.texts[0].y, kPrintable.top);
    // Colours of the log definition, piece by piece.
    struct Coloured
    {
        const char* text;
        COLORREF colour;
    };
    const Coloured expected[] = {{"ERROR Reved.Net -", RGB(255, 128, 128)},
                                 {"Error", RGB(255, 255, 255)},
                                 {"42", RGB(255, 0, 0)},
                                 {"'quoted'", RGB(139, 0, 0)}};
    for (const Coloured& piece : expected)
    {
        bool found = false;
        for (const DrawnText& drawn : first.texts)
            found =
                found || (drawn.text.find(piece.text) != std::string::npos && drawn.colour == piece.colour);
        EXPECT_TRUE(found) << piece.text << " in " << first.Joined();
    }
    // Only text lines, within the margins: no header, footer or line numbers.
    int lastY = 0;
    for (const DrawnText& drawn : first.texts)
    {
        EXPECT_GE(drawn.x, kPrintable.left) << drawn.text;
        EXPECT_GE(drawn.y, kPrintable.top) << drawn.text;
        EXPECT_LT(drawn.y, kPrintable.bottom) << drawn.text;
        lastY = std::max(lastY, drawn.y);
    }
    EXPECT_NE(first.Joined().find("line " + std::to_string(rows) + "|"), std::string::npos) << first.Joined();
    EXPECT_EQ(first.Joined().find("line " + std::to_string(rows + 1) + "|"), std::string::npos)
        << first.Joined();

    RenderedPage second;
    Render(1, false, &second);
    ASSERT_FALSE(second.texts.empty());
    EXPECT_EQ(second.Joined().substr(0, 8), "line " + std::to_string(rows + 1) + "|");
    EXPECT_EQ(second.texts[0].y, kPrintable.top);

    // The selection alone: lines 3 and 4, the line break after 4 taking nothing of 5.
    ::SendMessageA(m_editor, EDM_GOTOLINE, 3, 0);
    Execute(EditorCommand::CaretDownExtend);
    Execute(EditorCommand::CaretDownExtend);
    RenderedPage selection;
    EXPECT_EQ(Render(0, true, &selection), 1);
    EXPECT_EQ(selection.Joined(), "line 3|line 4|");
}

// A search that takes more than a moment stops at Escape: over a sparse file of
// 8 GiB whose only match is at its end, the caret stays where it was.
TEST_F(BrainchildToolsTest, EscapeStopsALongSearch)
{
    const std::string path = m_folder.File("sparse.log");
    {
        HANDLE file =
            ::CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        DWORD returned = 0;
        ::DeviceIoControl(file, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &returned, nullptr);
        const char tail[] = "\nneedle\n";
        LARGE_INTEGER at = {};
        at.QuadPart = (8ll << 30) - static_cast<LONGLONG>(sizeof(tail) - 1);
        DWORD written = 0;
        ASSERT_TRUE(::SetFilePointerEx(file, at, nullptr, FILE_BEGIN));
        ASSERT_TRUE(::WriteFile(file, tail, sizeof(tail) - 1, &written, nullptr));
        ::CloseHandle(file);
    }
    // The indexer is held: the search alone reads the file.
    ::SendMessageA(m_editor, EDM_PRIVATE_HOLDINDEXING, 1, 0);
    ASSERT_NE(Load(path), 0);
    HWND editor = m_editor;
    DialogDriver driver("Find",
                        [editor](HWND dialog)
                        {
                            FillFind({"needle", false, false, true})(dialog);
                            while (::IsWindow(dialog))
                                ::Sleep(1); // the dialog is closing; the search starts right after
                            ::PostMessageA(editor, WM_KEYDOWN, VK_ESCAPE, 1);
                        });
    const double start = NowMs();
    EXPECT_EQ(Execute(EditorCommand::DialogFind), 0);
    const double elapsed = NowMs() - start;
    ASSERT_TRUE(driver.Wait());
    EXPECT_EQ(Caret(), "1:1") << "the search ran to its end in " << elapsed << " ms";
    ::SendMessageA(m_editor, EDM_PRIVATE_HOLDINDEXING, 0, 0);
}

// A link is underlined in the painted text, and only the link.
TEST_F(BrainchildToolsTest, LinksAreUnderlined)
{
    const CellSize cell = MeasureEditorFont();
    ASSERT_NE(Load(WriteFile("underline.log", "see www.example.com now\r\nno link here\r\n")), 0);
    const int left = TextLeft();
    RECT client;
    ::GetClientRect(m_editor, &client);
    PixelCanvas canvas(client.right, client.bottom, kUnpainted);
    ::SendMessageA(m_editor, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(canvas.Dc()), PRF_CLIENT);
    auto blueInRow = [&](int row, int fromColumn, int toColumn)
    {
        const RECT bottom = {left + fromColumn * cell.width, row * cell.height + cell.height - 1,
                             left + toColumn * cell.width, row * cell.height + cell.height};
        return canvas.CountWhere(bottom, [](int r, int g, int b) { return r == 0 && g == 0 && b == 255; });
    };
    EXPECT_GE(blueInRow(0, 4, 19), 15 * cell.width - 2) << "under www.example.com";
    EXPECT_EQ(blueInRow(0, 0, 4), 0) << "under \"see \"";
    EXPECT_EQ(blueInRow(0, 19, 23), 0) << "under \" now\"";
    EXPECT_EQ(blueInRow(1, 0, 12), 0) << "a line without a link";
}

// The shown file is live: a second process writes it while the control shows it.
class BrainchildFollowTest : public BrainchildToolsTest
{
  protected:
    static DWORD RunWriter(const std::string& arguments)
    {
        ChildProcess process;
        if (!process.Start("log_writer.exe", arguments) || !process.WaitExit(60000))
            return static_cast<DWORD>(-1);
        return process.ExitCode();
    }
    static std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

    bool IsFollowing() const { return ::SendMessageA(m_editor, EDM_ISFOLLOWINGEND, 0, 0) != 0; }
    // The line count once the view has taken in the file's growth (the count message
    // itself never looks at the file again).
    bool WaitForLines(LRESULT count, DWORD timeoutMs = 20000)
    {
        return PumpUntil([&] { return LineCount() == count; }, timeoutMs);
    }
    int ChangesOf(int change) const
    {
        int seen = 0;
        for (const Notification& n : m_notifications)
            seen += n.code == EDN_FILECHANGE && n.change == change ? 1 : 0;
        return seen;
    }
    bool WaitForChange(int change, int count = 1)
    {
        return PumpUntil([&] { return ChangesOf(change) >= count; }, 20000);
    }
    // The whole text as the control copies it.
    std::string AllText()
    {
        Execute(EditorCommand::MarkAll);
        return Selection();
    }
    // The view's last shown line is the text's last line.
    bool ViewEndsAtLastLine()
    {
        const SCROLLINFO bar = VerticalScroll();
        return bar.nPos + static_cast<int>(bar.nPage) > bar.nMax;
    }
    void PlaceBookmarks(std::initializer_list<WPARAM> lines)
    {
        for (WPARAM line : lines)
        {
            ::SendMessageA(m_editor, EDM_GOTOLINE, line, 0);
            Execute(EditorCommand::BookmarkToggle);
        }
    }
    std::vector<int> BookmarkedLines()
    {
        std::vector<int> lines;
        if (Execute(EditorCommand::BookmarkGotoFirst) == 0)
            return lines;
        const int first = Last(EDN_CARETPOS)->line;
        lines.push_back(first);
        for (;;)
        {
            Execute(EditorCommand::BookmarkGotoNext);
            const int line = Last(EDN_CARETPOS)->line;
            if (line == first)
                return lines;
            lines.push_back(line);
        }
    }
};

// Appends in awkward pieces reach the view without a reload: single bytes, a half
// line completed later, a CR LF split between two writes.
TEST_F(BrainchildFollowTest, AppendsShowWithoutAReload)
{
    struct Case
    {
        const char* name;
        std::vector<const char*> writes; // one writer run each, the view catching up in between
        const char* shown;               // the text as the control copies it afterwards
        LRESULT lines;
    };
    const Case cases[] = {
        {"single bytes", {"b", "c", "\\r", "\\n", "d"}, "first\r\nbc\r\nd", 3},
        {"half line completed later",
         {"second ha", "lf\\r\\nthird\\r\\n"},
         "first\r\nsecond half\r\nthird",
         3},
        {"CR LF split between writes", {"x\\r", "\\ny\\r", "\\n"}, "first\r\nx\r\ny", 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path =
            WriteFile(std::string("grow-") + std::to_string(&c - cases) + ".log", "first\r\n");
        ASSERT_NE(Load(path), 0);
        for (const char* write : c.writes)
        {
            ASSERT_EQ(RunWriter("write " + Quoted(path) + " " + Quoted(write)), 0u) << write;
            // The view catches up with every piece, a CR waiting for its LF not shown.
            std::string expected = ReadTextFile(path);
            for (char end : {'\n', '\r'})
                if (!expected.empty() && expected.back() == end)
                    expected.pop_back();
            EXPECT_TRUE(PumpUntil([&] { return AllText() == expected; }, 20000))
                << write << ": " << AllText();
        }
        EXPECT_TRUE(WaitForLines(c.lines)) << LineCount();
        EXPECT_TRUE(PumpUntil([&] { return AllText() == c.shown; }, 20000)) << AllText();
        EXPECT_EQ(ChangesOf(EDFC_RELOADED), 0) << "growth is never a reload";
    }
}

// A writer appending as fast as it can for seconds: the view ends exactly at the
// file's last line, with as many lines as the file has.
TEST_F(BrainchildFollowTest, WriterAtFullSpeed)
{
    const std::string path = WriteNumberedLines("fast.log", 50);
    ASSERT_NE(Load(path), 0);
    PressKey(VK_END, false, true);
    ASSERT_TRUE(IsFollowing());
    ChildProcess writer;
    ASSERT_TRUE(writer.Start("log_writer.exe", "stream " + Quoted(path) + " 4000"));
    // The view keeps up while the writer runs, painting as it goes.
    EXPECT_TRUE(PumpUntil([&] { return !writer.Running(); }, 60000));
    ASSERT_EQ(writer.ExitCode(), 0u);

    const std::string text = ReadTextFile(path);
    const LRESULT fileLines = static_cast<LRESULT>(std::count(text.begin(), text.end(), '\n'));
    ASSERT_GT(fileLines, 10000) << "the writer wrote too little to tell";
    EXPECT_TRUE(WaitForLines(fileLines, 60000)) << LineCount() << " of " << fileLines;
    PumpUntil([&] { return Last(EDN_CARETPOS)->line == fileLines; }, 20000);
    EXPECT_EQ(Last(EDN_CARETPOS)->line, fileLines) << "the caret follows to the last line";
    EXPECT_TRUE(IsFollowing());
    EXPECT_TRUE(ViewEndsAtLastLine());
    const SCROLLINFO bar = VerticalScroll();
    EXPECT_EQ(bar.nMax, fileLines - 1) << "the scroll range is the file's";
}

// Following: on while the caret is on the last line, off once it moves up, on again
// with Ctrl+End; the host's option turns it off altogether.
TEST_F(BrainchildFollowTest, FollowingTheEndOnAndOff)
{
    const std::string path = WriteNumberedLines("follow.log", 100);
    ASSERT_NE(Load(path), 0);
    EXPECT_FALSE(IsFollowing()) << "a first load shows the start";
    auto append = [&](int count, int first)
    {
        ASSERT_EQ(
            RunWriter("append " + Quoted(path) + " " + std::to_string(count) + " " + std::to_string(first)),
            0u);
    };

    PressKey(VK_END, false, true); // Ctrl+End
    EXPECT_TRUE(IsFollowing());
    ASSERT_NE(Last(EDN_FOLLOWEND), nullptr);
    EXPECT_EQ(Last(EDN_FOLLOWEND)->following, 1);
    append(50, 101);
    ASSERT_TRUE(WaitForLines(150));
    EXPECT_TRUE(PumpUntil([&] { return Caret() == "150:1"; })) << Caret();
    EXPECT_TRUE(ViewEndsAtLastLine());

    PressKey(VK_UP);
    EXPECT_FALSE(IsFollowing());
    EXPECT_EQ(Last(EDN_FOLLOWEND)->following, 0);
    const int top = VerticalScroll().nPos;
    append(50, 151);
    ASSERT_TRUE(WaitForLines(200));
    PumpFor(300);
    EXPECT_EQ(Caret(), "149:1") << "the caret stays where the user put it";
    EXPECT_EQ(VerticalScroll().nPos, top) << "and so does the view";
    EXPECT_EQ(VerticalScroll().nMax, 199) << "the scroll bar grows";

    ::SendMessageA(m_editor, EDM_GOTOLINE, 200, 0); // the last line, another way
    EXPECT_TRUE(IsFollowing());
    EXPECT_EQ(::SendMessageA(m_editor, EDM_SETFOLLOWEND, 0, 0), TRUE);
    EXPECT_FALSE(IsFollowing()) << "the host's option off";
    EXPECT_EQ(Last(EDN_FOLLOWEND)->following, 0);
    append(10, 201);
    ASSERT_TRUE(WaitForLines(210));
    PumpFor(300);
    EXPECT_EQ(Caret(), "200:1");
    EXPECT_FALSE(IsFollowing());
    ::SendMessageA(m_editor, EDM_SETFOLLOWEND, 1, 0);
    EXPECT_FALSE(IsFollowing()) << "the caret is no longer on the last line";
    PressKey(VK_END, false, true);
    EXPECT_TRUE(IsFollowing());
}

// Selecting all text ends on the last line but is the user's selection, not a wish to
// follow; and a followed view scrolled to the right comes back to column 1 when the
// caret moves to the start of a new last line.
TEST_F(BrainchildFollowTest, SelectAllDoesNotFollowAndFollowingShowsTheNewLinesStart)
{
    std::string text;
    for (int i = 1; i <= 100; ++i)
        text += "2026-12-16 09:00:" + std::to_string(i % 60) + " " + std::string(300, 'x') + "\r\n";
    const std::string path = WriteFile("wide.log", text);
    ASSERT_NE(Load(path), 0);
    ASSERT_FALSE(IsFollowing());
    PressKey('A', false, true); // Ctrl+A
    EXPECT_FALSE(IsFollowing()) << "Select All";
    EXPECT_EQ(Caret(), "100:321") << "the caret ends the selection on the last line";

    PressKey(VK_END, false, true); // Ctrl+End: the user asks for the end
    ASSERT_TRUE(IsFollowing());
    ::SendMessageA(m_editor, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 200), 0);
    ::SendMessageA(m_editor, WM_HSCROLL, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
    ASSERT_GT(HorizontalScroll().nPos, 100) << "scrolled to the right";
    ASSERT_EQ(RunWriter("append " + Quoted(path) + " 5 101"), 0u);
    ASSERT_TRUE(WaitForLines(105));
    EXPECT_TRUE(PumpUntil([&] { return Caret() == "105:1"; })) << Caret();
    EXPECT_EQ(HorizontalScroll().nPos, 0) << "column 1 is in view";
    EXPECT_TRUE(IsFollowing());
}

// Growth keeps the user's selection, bookmarks and scroll position.
TEST_F(BrainchildFollowTest, SelectionAndBookmarksKeptAcrossGrowth)
{
    const std::string path = WriteNumberedLines("keep.log", 200);
    ASSERT_NE(Load(path), 0);
    PlaceBookmarks({3, 150});
    ::SendMessageA(m_editor, EDM_GOTOLINE, 120, 0);
    PressKey(VK_DOWN, true);
    PressKey(VK_END, true);
    const std::string selected = Selection();
    ASSERT_EQ(selected, "line 120\r\nline 121");
    const int top = VerticalScroll().nPos;

    ASSERT_EQ(RunWriter("append " + Quoted(path) + " 300 201"), 0u);
    ASSERT_TRUE(WaitForLines(500));
    EXPECT_EQ(Selection(), selected);
    EXPECT_EQ(VerticalScroll().nPos, top);
    EXPECT_EQ(BookmarkedLines(), (std::vector<int>{3, 150}));
}

// A file cut short is shown anew from its start: bookmarks beyond its new end go,
// and the parent hears of the reload.
TEST_F(BrainchildFollowTest, TruncationReloads)
{
    struct Case
    {
        const char* name;
        long long size;
        LRESULT lines;
        std::vector<int> bookmarks;
    };
    // "line 1\r\n" .. "line 9\r\n" are 8 bytes, the next ninety 9 bytes each.
    const Case cases[] = {
        {"to zero", 0, 1, {}},
        {"to the middle", 72 + 9 * 41, 50, {3}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_notifications.clear();
        const std::string path =
            WriteNumberedLines(std::string("cut-") + std::to_string(c.size) + ".log", 99);
        ASSERT_NE(Load(path), 0);
        PlaceBookmarks({3, 70});
        PressKey(VK_END, false, true);
        ASSERT_EQ(RunWriter("truncate " + Quoted(path) + " " + std::to_string(c.size)), 0u);
        ASSERT_TRUE(WaitForChange(EDFC_RELOADED));
        EXPECT_EQ(LineCount(), c.lines);
        EXPECT_EQ(BookmarkedLines(), c.bookmarks);
        ASSERT_EQ(RunWriter("append " + Quoted(path) + " 5 1000"), 0u);
        EXPECT_TRUE(WaitForLines(c.size == 0 ? 5 : c.lines + 5)) << "and goes on growing";
    }
}

// Rotation: the log is renamed away and a new one is created under its name, on
// a local folder and on a share. The new file is shown; the old one is not held.
TEST_F(BrainchildFollowTest, RotationShowsTheNewFile)
{
    // \\<this computer>\<share> is served by Wine from dosdevices\unc\<name>\<share>
    // of the prefix; the test makes the share's folder there itself.
    char prefix[MAX_PATH] = {};
    std::string uncFolder;
    if (::GetEnvironmentVariableA("WINEPREFIX", prefix, sizeof(prefix)) > 0 && prefix[0] == '/')
    {
        std::string root = std::string("Z:") + prefix;
        std::replace(root.begin(), root.end(), '/', '\\');
        const std::string share = root + "\\dosdevices\\unc\\quillet-follow";
        ::CreateDirectoryA((root + "\\dosdevices\\unc").c_str(), nullptr);
        ::CreateDirectoryA(share.c_str(), nullptr);
        ::CreateDirectoryA((share + "\\logs").c_str(), nullptr);
        uncFolder = "\\\\quillet-follow\\logs\\";
    }
    std::vector<std::pair<std::string, std::string>> folders = {{"local", m_folder.File("")}};
    if (!uncFolder.empty())
        folders.push_back({"UNC", uncFolder});
    for (const auto& folder : folders)
    {
        SCOPED_TRACE(folder.first);
        m_notifications.clear();
        const std::string path = folder.second + "rotate.log";
        const std::string old = folder.second + "rotate.log.1";
        ::DeleteFileA(path.c_str());
        ::DeleteFileA(old.c_str());
        ASSERT_EQ(RunWriter("create " + Quoted(path) + " 40 1"), 0u);
        ASSERT_NE(Load(path), 0);
        PlaceBookmarks({5, 30});
        ASSERT_EQ(RunWriter("rename " + Quoted(path) + " " + Quoted(old)), 0u);
        ASSERT_EQ(RunWriter("create " + Quoted(path) + " 12 501"), 0u);
        ASSERT_TRUE(WaitForChange(EDFC_RELOADED));
        EXPECT_TRUE(WaitForLines(12));
        ::SendMessageA(m_editor, EDM_GOTOLINE, 1, 0);
        Execute(EditorCommand::MarkLine);
        EXPECT_EQ(Selection(), "line 501");
        EXPECT_EQ(BookmarkedLines(), (std::vector<int>{5}));
        EXPECT_TRUE(::DeleteFileA(old.c_str())) << "the rotated file is not held";
        ASSERT_NE(Load(WriteFile("other.log", "x\n")), 0);
        ::DeleteFileA(path.c_str());
    }
    if (uncFolder.empty())
        GTEST_SKIP() << "no Wine prefix to serve a share from: the local folder was tested";
}

// A deleted file keeps its last text on screen and is reported; a file created
// under the name again is shown.
TEST_F(BrainchildFollowTest, DeleteAndRecreate)
{
    const std::string path = WriteNumberedLines("gone.log", 30);
    ASSERT_NE(Load(path), 0);
    // Wine keeps the name of a file deleted while open until its last handle closes
    // and tells the holder nothing (Windows answers access denied, or drops the name
    // at once). So the log is moved away first and deleted there: the name goes as
    // it does on Windows, and the deleted file must go once the control lets go.
    const std::string moved = m_folder.File("gone.log.deleted");
    ASSERT_EQ(RunWriter("rename " + Quoted(path) + " " + Quoted(moved)), 0u);
    ASSERT_EQ(RunWriter("delete " + Quoted(moved)), 0u);
    ASSERT_TRUE(WaitForChange(EDFC_DELETED));
    EXPECT_TRUE(PumpUntil([&] { return !FileExists(moved); })) << "the control holds the deleted file";
    PumpFor(300);
    EXPECT_EQ(ChangesOf(EDFC_DELETED), 1) << "told once";
    EXPECT_EQ(LineCount(), 30);
    ::SendMessageA(m_editor, EDM_GOTOLINE, 30, 0);
    Execute(EditorCommand::MarkLine);
    EXPECT_EQ(Selection(), "line 30");
    EXPECT_EQ(ChangesOf(EDFC_RELOADED), 0);

    ASSERT_EQ(RunWriter("create " + Quoted(path) + " 3 1"), 0u);
    ASSERT_TRUE(WaitForChange(EDFC_RELOADED));
    EXPECT_TRUE(WaitForLines(3));
    ASSERT_EQ(RunWriter("append " + Quoted(path) + " 2 4"), 0u);
    EXPECT_TRUE(WaitForLines(5)) << "the new file is followed";
}

// A file cut short and written past its old length between two looks, or written
// anew to the very same length, keeps its name, its identity and (nearly) its
// size: the view shows the new lines, never the old line index over new bytes.
TEST_F(BrainchildFollowTest, RewrittenBetweenTwoLooksShowsTheNewLines)
{
    struct Case
    {
        const char* name;
        long long cutTo;  // the cut, in bytes
        std::string then; // written after the cut
    };
    auto lines = [](const char* word, int first, int count)
    {
        std::string text;
        for (int i = first; i < first + count; ++i)
            text += word + std::to_string(i) + "\r\n";
        return text;
    };
    std::string sameLength = lines("line ", 1, 100);
    for (size_t at = sameLength.find("line"); at != std::string::npos; at = sameLength.find("line", at))
        sameLength.replace(at, 4, "LINE");
    // Lines of other lengths: the old index would cut them in the wrong places.
    sameLength.replace(sameLength.find("\r\nLINE 2"), 2, "--");
    // "line 1\r\n" .. "line 9\r\n" are 8 bytes, the next ninety 9 bytes each, "line 100" 10.
    const Case cases[] = {
        {"cut to nothing, regrown longer", 0, lines("restarted ", 1, 150)},
        {"cut in the middle, regrown longer", 72 + 9 * 41, lines("changed line ", 51, 60)},
        {"written anew to the same length", 0, sameLength},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_notifications.clear();
        const std::string path = WriteNumberedLines("rewritten-" + std::to_string(&c - cases) + ".log", 100);
        ASSERT_NE(Load(path), 0);
        std::string escaped;
        for (char ch : c.then)
            escaped += ch == '\r' ? "\\r" : ch == '\n' ? "\\n" : std::string(1, ch);
        // Both runs end before the control looks again: this thread pumps nothing meanwhile.
        for (const std::string& arguments : {"truncate " + Quoted(path) + " " + std::to_string(c.cutTo),
                                             "write " + Quoted(path) + " " + Quoted(escaped)})
        {
            ChildProcess writer;
            ASSERT_TRUE(writer.Start("log_writer.exe", arguments));
            ASSERT_EQ(::WaitForSingleObject(writer.Handle(), 60000), WAIT_OBJECT_0);
            ASSERT_EQ(writer.ExitCode(), 0u) << arguments;
        }
        std::string expected = ReadTextFile(path);
        ASSERT_GE(expected.size(), 892u) << "as long as before, or longer";
        expected.resize(expected.size() - 2); // the final line end begins no line
        EXPECT_TRUE(WaitForChange(EDFC_RELOADED));
        EXPECT_TRUE(PumpUntil([&] { return AllText() == expected; }, 20000)) << AllText().substr(0, 400);
    }
}
