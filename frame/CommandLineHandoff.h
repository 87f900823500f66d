// The single-instance hand-off of a command line: a later start stores its command
// line as LastCmdLine and sends the running instance WM_COMMANDLINE_HANDOFF with its
// length; the running instance reads it back and acts on it.
//
// A start that gives up waiting for the instance acts on its line itself, while its
// message may still reach the instance later. So that a line is acted on once, the
// start offers it through a one-time claim, a named semaphore of count 1 named after
// the start's process id, which travels as wParam: the instance acts on a line only
// when it takes the claim; a start that gets no answer takes it back first, and falls
// back only when it did. A sender with wParam 0 (an older start) offers no claim.
#pragma once
#include <windows.h>
#include <string>

// How long a start waits for the running instance to take its line. The instance
// answers as soon as it has read the line, before it acts on it, so a responsive one
// answers well within this; five seconds without taking messages is also when the
// system itself calls a window "not responding".
const UINT kHandoffAnswerMs = 5000;

// The longest line the instance reads back (a command line has at most 32,767
// characters; its relative paths may grow when made absolute).
const LPARAM kMaxHandedOverLength = 1 << 20;

// Stores the command line as LastCmdLine (REG_SZ with its NUL), creating the settings
// key when it is missing. Gives 0 or the registry's error.
LONG StoreCommandLine(const std::string& commandLine);

enum class HandoffResult
{
    TakenOver,  // the running instance has the line
    NoInstance, // no running instance: this start becomes it
    Refused,    // the window found answered that it did not take the line
    NotStored,  // an instance runs, but the line could not be stored for it
    NoAnswer,   // an instance runs, but did not answer in time; the line was taken back
};

struct HandoffOutcome
{
    HandoffResult result;
    DWORD error; // NotStored, NoAnswer: the system's code
};

// Stores the line and offers it to a running instance, waiting at most timeoutMs.
// Unless the result is TakenOver, the instance never acts on this line.
HandoffOutcome HandCommandLineOver(const std::string& commandLine, UINT timeoutMs = kHandoffAnswerMs);

// The receiving side, for a WM_COMMANDLINE_HANDOFF from sender (wParam) announcing a
// line of storedLength characters (lParam): true with the line when it is this
// message's to act on. False when the stored line is not the announced one (missing,
// of another length, another start's) or its start took it back.
bool TakeHandedOverCommandLine(WPARAM sender, LPARAM storedLength, std::string& commandLine);
