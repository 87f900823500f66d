#include "tests/support/TestSupport.h"
#include "cls/ClsApp.h"

namespace testing_support
{
double NowMs()
{
    LARGE_INTEGER frequency;
    LARGE_INTEGER counter;
    ::QueryPerformanceFrequency(&frequency);
    ::QueryPerformanceCounter(&counter);
    return static_cast<double>(counter.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

void PumpPending()
{
    MSG message;
    while (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
    {
        if (message.message == WM_QUIT)
            continue; // a test's frame posts quit on close; the test decides when to stop
        ClsApp* app = ClsApp::Get();
        if (app != nullptr)
            app->ProcessMessage(&message);
        else
        {
            ::TranslateMessage(&message);
            ::DispatchMessageA(&message);
        }
    }
}

bool PumpUntil(const std::function<bool()>& condition, DWORD timeoutMs)
{
    double deadline = NowMs() + timeoutMs;
    for (;;)
    {
        PumpPending();
        if (condition())
            return true;
        double left = deadline - NowMs();
        if (left <= 0)
            return condition();
        // Wake on any message, or at least every 10 ms to re-check the condition.
        DWORD wait = left < 10 ? static_cast<DWORD>(left) + 1 : 10;
        ::MsgWaitForMultipleObjectsEx(0, nullptr, wait, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
}
} // namespace testing_support
