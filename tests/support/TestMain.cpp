// Entry of every test program: common controls, one application object (so that
// windows of the program can be created in-process), then GoogleTest.
#include "cls/ClsApp.h"
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

int main(int argc, char** argv)
{
    // A crash must end the test program with an error, not wait in a debugger dialog.
    ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES | ICC_ANIMATE_CLASS |
                                                 ICC_BAR_CLASSES | ICC_LISTVIEW_CLASSES | ICC_TAB_CLASSES};
    ::InitCommonControlsEx(&icc);
    ClsApp app;
    app.Setup(::GetModuleHandleA(nullptr), "", SW_SHOWNORMAL, 103, "Quillet");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
