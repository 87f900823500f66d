// The main window as the tests open and close it: created, sized, shown and painted
// as the program's entry does, and closed as the user does.
#pragma once
#include "frame/BCFrameWnd.h"
#include "tests/support/TestSupport.h"
#include <memory>

namespace testing_support
{
// A visible frame of the given outer size; not bound to a window (IsBound) when it
// could not be created. Frame is BCFrameWnd or a class derived from it that records
// what it receives.
template <typename Frame = BCFrameWnd> std::unique_ptr<Frame> OpenFrame(int width, int height)
{
    auto frame = std::make_unique<Frame>();
    if (!frame->Create())
        return frame;
    ::SetWindowPos(*frame, nullptr, 0, 0, width, height, SWP_NOZORDER);
    frame->ShowWindow(SW_SHOWNORMAL);
    ::UpdateWindow(*frame);
    PumpPending();
    return frame;
}

// Closes the frame as the user would (the close box), then destroys it as the entry
// does after its message loop.
template <typename Frame> void CloseFrame(std::unique_ptr<Frame>& frame)
{
    if (frame)
        frame->SendMessage(WM_CLOSE);
    frame.reset();
    PumpPending();
}
} // namespace testing_support
