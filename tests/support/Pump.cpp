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

void ProcessMessage(MSG* message)
{
    ClsApp* app = ClsApp::Get();
    if (app != nullptr)
        app->ProcessMessage(message);
    else
    {
        ::TranslateMessage(message);
        ::DispatchMessageA(message);
    }
}

void PumpPending()
{
    MSG message;
    while (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
    {
        if (message.message == WM_QUIT)
            continue; // a test's frame posts quit on close; the test decides when to stop
        ProcessMessage(&message);
    }
}

bool PumpUntil(const std::function<bool()>& condition, DWORD timeoutMs, DWORD pollMs)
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
        // Wake on any message, or after pollMs at the latest to look again.
        DWORD wait = left < pollMs ? static_cast<DWORD>(left) + 1 : pollMs;
        ::MsgWaitForMultipleObjectsEx(0, nullptr, wait, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
}

bool PumpUntilSignalled(HANDLE handle, DWORD timeoutMs)
{
    double deadline = NowMs() + timeoutMs;
    for (;;)
    {
        PumpPending();
        double left = deadline - NowMs();
        if (left <= 0)
            return ::WaitForSingleObject(handle, 0) == WAIT_OBJECT_0;
        // Wakes at once when the handle is signalled, or for a message to pump.
        DWORD woken = ::MsgWaitForMultipleObjectsEx(1, &handle, static_cast<DWORD>(left) + 1, QS_ALLINPUT,
                                                    MWMO_INPUTAVAILABLE);
        if (woken == WAIT_OBJECT_0)
            return true;
        if (woken == WAIT_FAILED)
            return false;
    }
}

void PumpFor(DWORD milliseconds)
{
    PumpUntil([] { return false; }, milliseconds);
}
} // namespace testing_support
