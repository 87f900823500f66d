// A plain MDI frame of the test's own, 700 x 500, whose client area fills it: the
// window that holds documents in the tests that keep the program's main window out.
// A frame that derives from it destroys its window in its own destructor, while its
// handlers (a child's destruction among them) are still its own.
#pragma once
#include "cls/ClsApp.h"
#include "cls/ClsMDIMainWindow.h"

class TestMdiFrame : public ClsMDIMainWindow
{
  public:
    bool Create()
    {
        return ClsWindow::Create(0, ClsApp::kWindowClass, "Host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 700,
                                 500, nullptr, nullptr);
    }

  protected:
    LRESULT OnCreate(LPCREATESTRUCTA) override
    {
        return CreateMDIClient(WS_EX_CLIENTEDGE, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 1, 100) ? 0 : -1;
    }
    LRESULT OnSize(UINT, int width, int height) override
    {
        ::MoveWindow(m_mdiClient, 0, 0, width, height, TRUE);
        return 0;
    }
};
