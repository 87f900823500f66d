// The combo boxes' and windows' side of the settings store: what the dialogs show is
// read from and written to the store's history lists and text values.
#pragma once
#include <windows.h>

// Saves a combo box's edit text as "Current" and its items from firstItem on as
// Value0, Value1, ... into the subkey listName of keyPath. The edit text becomes
// Value0 unless an item already begins with it. Returns 0 or the first failing
// registry error.
LONG SaveComboHistory(HWND comboBox, LPCSTR keyPath, LPCSTR listName, int firstItem);
// Appends Value0..Value9 (up to the first missing one) to the combo box's list and
// makes "Current" its text.
void LoadComboHistory(HWND comboBox, LPCSTR keyPath, LPCSTR listName);

// A window's text (at most 259 characters) as one value of keyPath, stored without NUL.
LONG SaveWindowText(HWND window, LPCSTR keyPath, LPCSTR valueName);
// Sets the window's text from that value when it can be read.
void LoadWindowText(HWND window, LPCSTR keyPath, LPCSTR valueName);
