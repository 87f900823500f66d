// The control's modal dialogs, from the library's own templates: Find, Go To Line,
// and a small one that shows a text (About, Properties). Each binds itself to its
// window at WM_INITDIALOG and stops exceptions at its dialog procedure.
#pragma once
#include "brainchild/TextMatcher.h"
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
    std::vector<std::string> history;

    void Remember(const std::string& text);
};

class FindDialog
{
  public:
    // True when the user pressed Find Next with a text; state then holds the search.
    static bool Show(HWND owner, HMODULE module, FindState* state);

  private:
    explicit FindDialog(FindState* state) : m_state(state) {}
    static INT_PTR CALLBACK Procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    void OnInit(HWND dialog);
    bool OnFindNext(HWND dialog);
    FindState* m_state;
};

class GotoDialog
{
  public:
    // True with *line (from 1, at most count) when the user chose a line.
    static bool Show(HWND owner, HMODULE module, uint64_t current, uint64_t count, uint64_t* line);

  private:
    GotoDialog(uint64_t current, uint64_t count) : m_current(current), m_count(count) {}
    static INT_PTR CALLBACK Procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    void OnInit(HWND dialog);
    bool OnOk(HWND dialog);
    uint64_t m_current;
    uint64_t m_count;
    uint64_t m_line = 0;
};

class InfoDialog
{
  public:
    static void Show(HWND owner, HMODULE module, const std::string& title, const std::string& text);

  private:
    static INT_PTR CALLBACK Procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
};

// Parses a line number as typed: digits only, surrounding spaces allowed; false
// for anything else or a number beyond 64 bits.
bool ParseLineNumber(const char* text, uint64_t* number);
