/*
 * Converts between the text of a key chord and its key code and modifier bits. Parsing takes
 * modifier parts off the left, one per '+', and looks up what remains as the key name; formatting
 * writes the modifiers in the same order and names the key from the same table. The caller's chord
 * is written only once the whole text has been accepted.
 */
#include "brainchild/KeyChord.h"

namespace
{
struct NamedKey
{
    const char* name;
    uint16_t key;
};

// Virtual-key codes of the named keys (the same numbers as the system's VK_ names).
const NamedKey kNamedKeys[] = {
    {"Backspace", 0x08}, {"Tab", 0x09},      {"Return", 0x0D}, {"Escape", 0x1B}, {"Space", 0x20},
    {"PageUp", 0x21},    {"PageDown", 0x22}, {"End", 0x23},    {"Home", 0x24},   {"Left", 0x25},
    {"Up", 0x26},        {"Right", 0x27},    {"Down", 0x28},   {"Insert", 0x2D}, {"Delete", 0x2E},
};

// The function keys have consecutive codes, so F12 is 0x70 + 12 - 1 = 0x7B.
const uint16_t kF1 = 0x70;

char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualNoCase(const std::string& a, const char* b)
{
    // Both texts must end together, so "Page" does not match "PageUp".
    size_t i = 0;
    for (; i < a.size() && b[i] != '\0'; ++i)
        if (Lower(a[i]) != Lower(b[i]))
            return false;
    return i == a.size() && b[i] == '\0';
}

bool ParseKeyName(const std::string& name, uint16_t* key)
{
    // A single character is settled here, so "F" means the letter key and the function key branch
    // below can rely on name[1].
    if (name.size() == 1)
    {
        char c = name[0];
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        // Letter and digit keys have the codes of their upper case characters.
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        {
            *key = static_cast<uint16_t>(c);
            return true;
        }
        return false;
    }
    for (const NamedKey& named : kNamedKeys)
        if (EqualNoCase(name, named.name))
        {
            *key = named.key;
            return true;
        }
    if ((name[0] == 'F' || name[0] == 'f') && name.size() <= 3)
    {
        unsigned number = 0;
        for (size_t i = 1; i < name.size(); ++i)
        {
            if (name[i] < '0' || name[i] > '9')
                return false;
            number = number * 10 + static_cast<unsigned>(name[i] - '0');
        }
        // The check on name[1] refuses leading zeros, so "F05" fails although its number is in
        // range.
        if (name[1] != '0' && number >= 1 && number <= 24)
        {
            *key = static_cast<uint16_t>(kF1 + number - 1);
            return true;
        }
    }
    return false;
}
} // namespace

bool ParseKeyChord(const std::string& text, KeyChord* chord, std::string* reason)
{
    static const struct
    {
        const char* name;
        uint8_t flag;
    } kModifiers[] = {{"Shift", KeyChord::Shift}, {"Ctrl", KeyChord::Ctrl}, {"Alt", KeyChord::Alt}};

    KeyChord result;
    size_t start = 0;
    size_t nextModifier = 0; // modifiers come in a fixed order, each once
    for (;;)
    {
        // "Ctrl+" leaves the loop whole and is then refused as a key name.
        size_t plus = text.find('+', start);
        // A '+' at the very end would leave no key name.
        if (plus == std::string::npos || plus + 1 == text.size())
            break;
        std::string part = text.substr(start, plus - start);
        size_t found = 3;
        for (size_t i = 0; i < 3; ++i)
            if (EqualNoCase(part, kModifiers[i].name))
                found = i;
        if (found == 3)
        {
            *reason = "\"" + part + "\" is not a modifier (Shift, Ctrl, Alt)";
            return false;
        }
        // After Ctrl (index 1) nextModifier is 2, so a second Ctrl and a late Shift both fall
        // below it.
        if (found < nextModifier)
        {
            *reason = "modifiers must come once each in the order Shift, Ctrl, Alt";
            return false;
        }
        result.modifiers = static_cast<uint8_t>(result.modifiers | kModifiers[found].flag);
        nextModifier = found + 1;
        start = plus + 1;
    }
    std::string name = text.substr(start);
    // Only an empty text gets here: the loop moves start past a '+' only when something follows
    // it.
    if (name.empty())
    {
        *reason = "no key name";
        return false;
    }
    if (!ParseKeyName(name, &result.key))
    {
        *reason = "\"" + name + "\" is not a key name";
        return false;
    }
    *chord = result;
    return true;
}

std::string FormatKeyChord(const KeyChord& chord)
{
    std::string text;
    if (chord.modifiers & KeyChord::Shift)
        text += "Shift+";
    if (chord.modifiers & KeyChord::Ctrl)
        text += "Ctrl+";
    if (chord.modifiers & KeyChord::Alt)
        text += "Alt+";
    for (const NamedKey& named : kNamedKeys)
        if (named.key == chord.key)
            return text + named.name;
    if (chord.key >= kF1 && chord.key < kF1 + 24)
        return text + "F" + std::to_string(chord.key - kF1 + 1);
    if ((chord.key >= 'A' && chord.key <= 'Z') || (chord.key >= '0' && chord.key <= '9'))
        return text + static_cast<char>(chord.key);
    return text + "?";
}
