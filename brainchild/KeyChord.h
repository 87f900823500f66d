// A key with its modifiers, as the key map of a syntax definition names it
// ("Shift+Ctrl+F2"). Key codes are the system's virtual-key numbers, so the
// control compares them with WM_KEYDOWN's wParam directly; this file itself
// stays free of the system's headers.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

struct KeyChord
{
    enum Modifier : uint8_t
    {
        Shift = 1,
        Ctrl = 2,
        Alt = 4,
    };
    uint16_t key = 0; // virtual-key code
    uint8_t modifiers = 0;

    bool operator==(const KeyChord& other) const { return key == other.key && modifiers == other.modifiers; }
    bool operator!=(const KeyChord& other) const { return !(*this == other); }
};

// Parses "Shift+Ctrl+Alt+Name": modifiers first, each at most once, in the order
// Shift, Ctrl, Alt; names are letters, digits, F1..F24 and the names of
// KeyChordName's table, compared without regard to case. False with a reason
// when the text is not such a key.
bool ParseKeyChord(const std::string& text, KeyChord* chord, std::string* reason);
// The text ParseKeyChord reads back into the same chord.
std::string FormatKeyChord(const KeyChord& chord);
