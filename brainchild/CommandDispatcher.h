// Runs the control's commands by number, for EDM_EXECUTE and for the keys of the
// key map alike. Each part of the control registers the commands it carries out:
// the caret, scrolling and marking here; the find, bookmark, clipboard, dialog
// and print tools register theirs the same way. A command nobody registered is
// accepted and does nothing.
#pragma once
#include <functional>
#include <vector>

class CommandDispatcher
{
  public:
    // Gives true when the command did something.
    typedef std::function<bool()> Handler;

    // Replaces what the command did before.
    void Register(int command, Handler handler);
    bool Handles(int command) const;
    // False for a command that is unknown or did nothing.
    bool Execute(int command) const;

  private:
    std::vector<Handler> m_handlers; // by command number
};
