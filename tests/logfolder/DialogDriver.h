// Drives a modal dialog of this process as a user would, from a helper thread, while
// the test thread runs the dialog's modal loop.
#pragma once
#include "tests/support/TestSupport.h"
#include <atomic>
#include <functional>
#include <string>
#include <thread>

class DialogDriver
{
  public:
    // Waits for the dialog titled title, then runs steps with it. Whatever the steps
    // leave open is cancelled, so the modal loop always ends.
    DialogDriver(const char* title, std::function<void(HWND)> steps);
    ~DialogDriver();
    // Waits until the steps have run; true when the dialog was found.
    bool Finish();

    // Types text into an editable combo box (replacing its text), key by key.
    static void Type(HWND dialog, int comboId, const std::string& text);
    // Clicks a button.
    static void Click(HWND dialog, int buttonId);
    // Presses OK and answers the "Error" box that follows, if any (its text is given,
    // empty when none came within waitMs).
    static std::string PressOkAndAnswer(HWND dialog, DWORD waitMs);
    static bool IsChecked(HWND dialog, int id);
    static std::string Text(HWND dialog, int id);
    static std::vector<std::string> Items(HWND dialog, int comboId);

  private:
    std::thread m_thread;
    std::atomic<bool> m_found{false};
};
