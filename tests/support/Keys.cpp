#include "tests/support/TestSupport.h"

namespace testing_support
{
namespace
{
// Holds the modifier keys down in this thread's keyboard state for a scope.
class HeldKeys
{
  public:
    explicit HeldKeys(Modifiers held)
    {
        ::GetKeyboardState(m_saved);
        BYTE state[256];
        std::memcpy(state, m_saved, sizeof(state));
        state[VK_SHIFT] = held.shift ? 0x80 : 0;
        state[VK_CONTROL] = held.control ? 0x80 : 0;
        state[VK_MENU] = held.alt ? 0x80 : 0;
        ::SetKeyboardState(state);
    }
    ~HeldKeys() { ::SetKeyboardState(m_saved); }
    HeldKeys(const HeldKeys&) = delete;
    HeldKeys& operator=(const HeldKeys&) = delete;

  private:
    BYTE m_saved[256] = {};
};

// A key-down message as the system makes it: a repeat count of one, and with Alt
// a system key with the context bit set.
MSG KeyDown(HWND target, UINT key, Modifiers held)
{
    MSG message = {target,
                   held.alt ? static_cast<UINT>(WM_SYSKEYDOWN) : static_cast<UINT>(WM_KEYDOWN),
                   key,
                   held.alt ? (1 | (1 << 29)) : 1,
                   ::GetTickCount(),
                   {0, 0}};
    return message;
}
} // namespace

void SendKey(HWND target, UINT key, Modifiers held)
{
    HeldKeys keys(held);
    MSG message = KeyDown(target, key, held);
    ::SendMessageA(target, message.message, message.wParam, message.lParam);
}

void PressKey(HWND target, UINT key, Modifiers held)
{
    HeldKeys keys(held);
    MSG message = KeyDown(target, key, held);
    ProcessMessage(&message);
}
} // namespace testing_support
