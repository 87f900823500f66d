// Tooltips of the kit's own controls. The controls relay their mouse messages to
// the tooltip themselves: a tooltip told to subclass its tool (TTF_SUBCLASS) would
// replace the window procedure behind the kit's back.
#pragma once
#include <windows.h>

// A tooltip window owned by owner that shows its tips even while another program is
// active; null when it cannot be created.
HWND ClsCreateTooltip(HWND owner);

// Hands one mouse message of window to tooltip (TTM_RELAYEVENT); nothing when there
// is no tooltip.
void ClsRelayToTooltip(HWND tooltip, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The same for the messages a tooltip watches: moves, and presses and releases of
// the mouse buttons; others are left alone.
void ClsRelayMouseToTooltip(HWND tooltip, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
