// The control's modal dialogs, from the library's own templates: Find, Go To Line,
// and a small one that shows a text (About, Properties). Each binds itself to its
// window at WM_INITDIALOG and stops exceptions at its dialog procedure.
//
// The Find dialog's options (match case, whole word, regular expression, direction)
// are kept in the host program's settings key, so that every control and every
// later run of the program starts with the choice the user made last.
#pragma once
#include "search/TextMatcher.h"
#include <windows.h>
#include <cstdint>
#include <string>
#include <vector>

// What the user last searched for, and the texts searched for before (newest first).
struct FindState
{
    static constexpr size_t kHistory = 16;
    std::string pattern;
    SearchOptions options;
    bool regex = false; // the pattern is a regular expression (whole word does not apply)
    std::vector<std::string> history;

    void Remember(const std::string& text);
};

// HKEY_CURRENT_USER "Software\Velmora\Quillet", REG_DWORD 0/1 values
// "EditorFindMatchCase", "EditorFindWholeWord", "EditorFindRegex" and "EditorFindUp".
// Loading leaves an option whose value is missing as it is; saving creates the key
// when it is missing. Failures are silent: the options then live only in memory.
void LoadFindOptions(FindState* state);
void SaveFindOptions(const FindState& state);

// One modal dialog of the library's templates: bound to its object at
// WM_INITDIALOG, ended with IDOK when OnOk accepts what the user entered or with
// IDCANCEL, and no exception escapes its dialog procedure.
class ModalDialog
{
  protected:
    ModalDialog() = default;
    ~ModalDialog() = default;
    ModalDialog(const ModalDialog&) = delete;
    ModalDialog& operator=(const ModalDialog&) = delete;

    // True when the dialog ended with IDOK.
    bool Run(HWND owner, HMODULE module, int templateId);
    // Fills the dialog; true lets the system put the focus on the first control,
    // false when OnInit has set it.
    virtual bool OnInit(HWND dialog) = 0;
    // True ends the dialog with IDOK; false keeps it open (the user was told why).
    virtual bool OnOk(HWND dialog) = 0;
    // Any other command of a control; true when handled.
    virtual bool OnCommand(HWND, int, int) { return false; }

  private:
    static INT_PTR CALLBACK Procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
};

class FindDialog : private ModalDialog
{
  public:
    // True when the user pressed Find Next with a text; state then holds the search.
    static bool Show(HWND owner, HMODULE module, FindState* state);

  private:
    explicit FindDialog(FindState* state) : m_state(state) {}
    bool OnInit(HWND dialog) override;
    bool OnOk(HWND dialog) override; // Find Next
    bool OnCommand(HWND dialog, int id, int code) override;
    // Whole word applies to plain text only; a regular expression that does not
    // compile is told beside the text. false for such a pattern.
    bool CheckPattern(HWND dialog);
    FindState* m_state;
    size_t m_errorOffset = 0; // where the engine stopped reading a bad pattern
};

class GotoDialog : private ModalDialog
{
  public:
    // True with *line (from 1, at most count) when the user chose a line.
    static bool Show(HWND owner, HMODULE module, uint64_t current, uint64_t count, uint64_t* line);

  private:
    GotoDialog(uint64_t current, uint64_t count) : m_current(current), m_count(count) {}
    bool OnInit(HWND dialog) override;
    bool OnOk(HWND dialog) override;
    uint64_t m_current;
    uint64_t m_count;
    uint64_t m_line = 0;
};

// A title and a text with an OK button: About and Properties.
class InfoDialog : private ModalDialog
{
  public:
    static void Show(HWND owner, HMODULE module, const std::string& title, const std::string& text);

  private:
    InfoDialog(const std::string& title, const std::string& text) : m_title(title), m_text(text) {}
    bool OnInit(HWND dialog) override;
    bool OnOk(HWND) override { return true; }
    const std::string& m_title;
    const std::string& m_text;
};

// Parses a line number as typed: digits only, surrounding spaces allowed; false
// for anything else or a number beyond 64 bits.
bool ParseLineNumber(const char* text, uint64_t* number);
