/*
 * Filters a window's mouse messages and rebuilds each as the MSG record that the tooltip control
 * expects from a relay.
 */
#include "cls/ClsTooltip.h"
#include "cls/ClsApp.h"
#include <commctrl.h>

HWND ClsCreateTooltip(HWND owner)
{
    // TTS_NOPREFIX keeps an ampersand in a tip's text from being taken as a prefix.
    return ::CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr,
                             ClsApp::Instance(), nullptr);
}

void ClsRelayToTooltip(HWND tooltip, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (tooltip == nullptr)
        return;
    MSG relayed = {};
    relayed.hwnd = window;
    relayed.message = message;
    relayed.wParam = wParam;
    relayed.lParam = lParam;
    // Time and position belong to the message this thread retrieved last, so relay while handling
    // it.
    relayed.time = static_cast<DWORD>(::GetMessageTime());
    DWORD position = ::GetMessagePos();
    // The casts keep the sign: left of the primary monitor, 0xFFF6 must give -10, not 65526.
    relayed.pt.x = static_cast<short>(LOWORD(position));
    relayed.pt.y = static_cast<short>(HIWORD(position));
    ::SendMessageA(tooltip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
}

void ClsRelayMouseToTooltip(HWND tooltip, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
        ClsRelayToTooltip(tooltip, window, message, wParam, lParam);
        break;
    default:
        break;
    }
}
