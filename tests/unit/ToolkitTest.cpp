#include "cls/ClsApp.h"
#include "cls/ClsWindow.h"
#include "cls/ClsXPMenu.h"
#include "tests/support/TestSupport.h"
#include <gtest/gtest.h>
#include <stdexcept>

using namespace testing_support;

namespace
{
// Records what reaches its handlers.
class RecordingWindow : public ClsWindow
{
  public:
    std::vector<std::string> log;
    bool failCreate = false;
    bool throwOnSize = false;
    LRESULT reflectedAnswer = -1;

  protected:
    LRESULT OnCreate(LPCREATESTRUCTA) override
    {
        log.push_back(FromHandle(m_hWnd) == this ? "create bound" : "create unbound");
        return failCreate ? -1 : 0;
    }
    LRESULT OnCommand(UINT code, UINT id, HWND) override
    {
        log.push_back("command " + std::to_string(id) + "/" + std::to_string(code));
        return 0;
    }
    LRESULT OnNotify(LPNMHDR header) override
    {
        log.push_back("notify " + std::to_string(static_cast<int>(header->code)));
        return 5;
    }
    LRESULT OnSize(UINT, int width, int height) override
    {
        if (throwOnSize)
            throw std::runtime_error("boom");
        log.push_back("size " + std::to_string(width) + "x" + std::to_string(height));
        return -1;
    }
    LRESULT OnReflectedNotify(LPNMHDR header) override
    {
        log.push_back("reflected " + std::to_string(static_cast<int>(header->code)));
        return reflectedAnswer;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_USER + 77)
            return 1234;
        return ClsWindow::WindowProc(message, wParam, lParam);
    }
};

bool CreateTopLevel(RecordingWindow& window)
{
    return window.Create(0, ClsApp::kWindowClass, "test", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr,
                         nullptr);
}

TEST(ClsWindow, BindsAtCreationAndUnbindsAtDestruction)
{
    RecordingWindow window;
    ASSERT_TRUE(CreateTopLevel(window));
    HWND hWnd = window;
    EXPECT_EQ(ClsWindow::FromHandle(hWnd), &window);
    ASSERT_FALSE(window.log.empty());
    EXPECT_EQ(window.log[0], "create bound");
    EXPECT_EQ(window.SendMessage(WM_USER + 77), 1234) << "overridden WindowProc sees every message";
    ::MoveWindow(hWnd, 0, 0, 320, 240, TRUE);
    EXPECT_NE(std::find_if(window.log.begin(), window.log.end(),
                           [](const std::string& s) { return s.rfind("size ", 0) == 0; }),
              window.log.end());
    window.Destroy();
    EXPECT_FALSE(window.IsBound());
    EXPECT_EQ(ClsWindow::FromHandle(hWnd), nullptr);
}

TEST(ClsWindow, OnCreateAnsweringMinusOneFailsTheCreation)
{
    RecordingWindow window;
    window.failCreate = true;
    EXPECT_FALSE(CreateTopLevel(window));
    EXPECT_FALSE(window.IsBound());
}

TEST(ClsWindow, ChildNotificationsReachTheChildObjectFirst)
{
    RecordingWindow parent;
    ASSERT_TRUE(CreateTopLevel(parent));
    RecordingWindow child;
    ASSERT_TRUE(child.Create(0, ClsApp::kWindowClass, "", WS_CHILD, 0, 0, 10, 10, parent,
                             reinterpret_cast<HMENU>(static_cast<UINT_PTR>(42))));
    NMHDR header = {child, 42, static_cast<UINT>(-12)};

    parent.log.clear();
    EXPECT_EQ(parent.SendMessage(WM_NOTIFY, 42, reinterpret_cast<LPARAM>(&header)), 5);
    EXPECT_EQ(child.log.back(), "reflected -12") << "offered to the child first";
    EXPECT_EQ(parent.log.back(), "notify -12") << "-1 from the child passes it on";

    child.reflectedAnswer = 9;
    parent.log.clear();
    EXPECT_EQ(parent.SendMessage(WM_NOTIFY, 42, reinterpret_cast<LPARAM>(&header)), 9);
    EXPECT_TRUE(parent.log.empty()) << "the child handled it";

    parent.SendMessage(WM_COMMAND, MAKEWPARAM(40005, 0), 0);
    EXPECT_EQ(parent.log.back(), "command 40005/0");
    child.Destroy();
    parent.Destroy();
}

TEST(ClsWindow, AttachSubclassesAStandardControl)
{
    RecordingWindow parent;
    ASSERT_TRUE(CreateTopLevel(parent));
    HWND edit =
        ::CreateWindowExA(0, "EDIT", "abc", WS_CHILD, 0, 0, 50, 20, parent, nullptr, nullptr, nullptr);
    RecordingWindow wrapper;
    ASSERT_TRUE(wrapper.Attach(edit));
    EXPECT_EQ(ClsWindow::FromHandle(edit), &wrapper);
    EXPECT_EQ(WindowText(edit), "abc") << "unhandled messages reach the control";
    EXPECT_EQ(::SendMessageA(edit, WM_USER + 77, 0, 0), 1234);
    wrapper.Detach();
    EXPECT_EQ(ClsWindow::FromHandle(edit), nullptr);
    EXPECT_EQ(::SendMessageA(edit, WM_USER + 77, 0, 0), 0);
    parent.Destroy();
}

TEST(ClsWindow, AnExceptionNeverLeavesTheWindowProcedure)
{
    RecordingWindow window;
    ASSERT_TRUE(CreateTopLevel(window));
    window.throwOnSize = true;
    ::MoveWindow(window, 0, 0, 200, 100, TRUE); // would terminate the process if it escaped
    window.throwOnSize = false;
    EXPECT_EQ(window.SendMessage(WM_USER + 77), 1234);
    window.Destroy();
}

TEST(ClsWindow, OtherTopLevelWindowsForwardTheHandOffToTheMainWindow)
{
    const UINT handoff = WM_USER + 3003;
    class MainWindow : public RecordingWindow
    {
      protected:
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
        {
            if (message == WM_USER + 3003)
                return static_cast<LRESULT>(lParam) + 1;
            return RecordingWindow::WindowProc(message, wParam, lParam);
        }
    };
    MainWindow main;
    RecordingWindow other;
    ASSERT_TRUE(CreateTopLevel(main));
    ASSERT_TRUE(CreateTopLevel(other));
    ClsApp* app = ClsApp::Get();
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(other.SendMessage(handoff, 0, 41), 0) << "no main window: default processing answers 0";
    app->SetMainWindow(main);
    app->SetForwardedMessage(handoff);
    EXPECT_EQ(other.SendMessage(handoff, 0, 41), 42);
    EXPECT_EQ(main.SendMessage(handoff, 0, 1), 2);
    app->SetMainWindow(nullptr);
    app->SetForwardedMessage(0);
    other.Destroy();
    main.Destroy();
}

// The loop's order: accelerators first, then the windows' pre-translation.
TEST(ClsApp, AcceleratorsComeBeforePreTranslationForEveryMessage)
{
    class Target : public RecordingWindow
    {
      public:
        int preTranslated = 0;
        bool PreTranslateMessage(MSG* message) override
        {
            if (message->message == WM_KEYDOWN)
                ++preTranslated;
            return false;
        }
    };
    Target frame;
    ASSERT_TRUE(CreateTopLevel(frame));
    ACCEL table[] = {{FVIRTKEY | FCONTROL, 'S', 40082}};
    HACCEL accelerators = ::CreateAcceleratorTableA(table, 1);
    ClsApp* app = ClsApp::Get();
    app->AddAccelerator(accelerators, frame);

    // A key for another window of the thread still reaches the frame's table.
    HWND edit = ::CreateWindowExA(0, "EDIT", "", WS_CHILD, 0, 0, 50, 20, frame, nullptr, nullptr, nullptr);
    frame.log.clear();
    Modifiers control;
    control.control = true;
    PressKey(edit, 'S', control);
    ASSERT_FALSE(frame.log.empty());
    EXPECT_EQ(frame.log.back(), "command 40082/1") << "accelerator command";
    EXPECT_EQ(frame.preTranslated, 0);

    PressKey(edit, 'Q');
    EXPECT_EQ(frame.preTranslated, 1) << "parents pre-translate what no accelerator took";

    app->RemoveAccelerators(frame);
    ::DestroyAcceleratorTable(accelerators);
    frame.Destroy();
}

// The base window knows no menu: the menu messages of every kit window go to the
// handler registered with the application, and the kit's menus register theirs.
std::vector<UINT> g_menuMessages;

bool AnswerMeasureItem(HWND, UINT message, WPARAM, LPARAM, LRESULT* result)
{
    g_menuMessages.push_back(message);
    if (message != WM_MEASUREITEM)
        return false;
    *result = 7;
    return true;
}

TEST(ClsApp, MenuMessagesOfEveryKitWindowGoToTheRegisteredHandler)
{
    ClsApp* app = ClsApp::Get();
    {
        ClsXPMenu menu;
        EXPECT_TRUE(app->GetMenuMessageHandler() == &ClsXPMenu::HandleMessage)
            << "a menu registers its handler";
    }
    RecordingWindow window;
    ASSERT_TRUE(CreateTopLevel(window));
    app->SetMenuMessageHandler(AnswerMeasureItem);
    g_menuMessages.clear();
    MEASUREITEMSTRUCT measure = {};
    measure.CtlType = ODT_MENU;
    EXPECT_EQ(window.SendMessage(WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&measure)), 7);
    HMENU popup = ::CreatePopupMenu();
    window.SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), 0); // not answered: the default
    window.SendMessage(WM_NULL);
    window.SendMessage(WM_MENUCHAR, MAKEWPARAM('x', MF_POPUP), reinterpret_cast<LPARAM>(popup));
    const std::vector<UINT> expected = {WM_MEASUREITEM, WM_INITMENUPOPUP, WM_MENUCHAR};
    EXPECT_EQ(g_menuMessages, expected);
    app->SetMenuMessageHandler(&ClsXPMenu::HandleMessage);
    ::DestroyMenu(popup);
    window.Destroy();
}
} // namespace
