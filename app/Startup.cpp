#include "app/Startup.h"
#include "frame/CommandLine.h"
#include "frame/CommandLineHandoff.h"
#include "frame/EditorLibrary.h"
#include "common/ErrorReport.h"
#include "app/HandoffLock.h"
#include "common/Settings.h"
#include "cls/ClsApp.h"
#include "cls/ClsString.h"
#include "frame/BCFrameWnd.h"
#include "resource.h"
#include <commctrl.h>
#include <string>

namespace
{
// How long a start waits for another start that is becoming the running instance or
// handing its line over. Generous: only a start that hangs holds it that long.
const DWORD kHandoffLockWaitMs = 20000;

// A line that the running instance did not take is never dropped in silence: the user
// is told and chooses whether this start opens a window of its own for it.
bool AskToOpenOwnWindow(const HandoffOutcome& outcome, const std::string& line)
{
    std::string text;
    if (outcome.result == HandoffResult::NoAnswer)
        text = "Quillet is already running but does not answer.";
    else
    {
        char reason[MAX_PATH];
        FormatSystemErrorText(outcome.error, reason, sizeof(reason));
        text = "Quillet is already running, but the command line could not be handed over to it: ";
        text += reason;
    }
    if (!line.empty())
    {
        char shown[MAX_PATH];
        if (!CopyString(shown, line.c_str()))
            CopyString(shown + sizeof(shown) - 4, 4, "...");
        text += "\n\n";
        text += shown;
    }
    text += line.empty() ? "\n\nOpen a new Quillet window?" : "\n\nOpen it in a new Quillet window?";
    return ::MessageBoxA(nullptr, text.c_str(), "Quillet", MB_YESNO | MB_ICONWARNING | MB_SETFOREGROUND) ==
           IDYES;
}
} // namespace

int QuilletMain(HINSTANCE instance, LPSTR commandLine, int showCommand)
{
    LimitDllSearchToSystem();
    if (commandLine == nullptr)
        commandLine = const_cast<LPSTR>("");

    // Relative paths mean the folder the user started from, also in the running
    // instance, whose current folder is another.
    std::string line = MakeCommandLinePathsAbsolute(commandLine);
    CHandoffLock handoff;
    handoff.Acquire(kHandoffLockWaitMs);
    HandoffOutcome outcome = HandCommandLineOver(line);
    if (outcome.result == HandoffResult::TakenOver)
        return kExitOk;
    if (outcome.result == HandoffResult::NotStored || outcome.result == HandoffResult::NoAnswer)
    {
        // Later starts must not wait behind the user's answer.
        handoff.Release();
        if (!AskToOpenOwnWindow(outcome, line))
            return kExitNotHandedOver;
        handoff.Acquire(kHandoffLockWaitMs);
    }

    // The common controls (delay-loaded, like the shell) are set up only by a start
    // that becomes the instance: a start that hands over stays light and quick.
    INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES | ICC_ANIMATE_CLASS |
                                                 ICC_BAR_CLASSES | ICC_LISTVIEW_CLASSES | ICC_TAB_CLASSES};
    if (!::InitCommonControlsEx(&icc))
        ::InitCommonControls();

    // This process becomes the running instance; it keeps the hand-off lock until it
    // takes messages, so that starts waiting behind it hand over to it.
    CEditorLibrary editor;
    if (!editor.Place(instance))
        return kExitResourceMissing;
    if (!editor.Load())
        return kExitStartupFailed;

    ClsApp app;
    if (!app.Setup(instance, line.c_str(), showCommand, IDI_QUILLET, "Quillet"))
        return kExitStartupFailed;

    bool maximized = LoadSettingDword(kFrameMaximizedValue, 0) != 0;
    BCFrameWnd frame;
    if (!frame.Create())
        return kExitStartupFailed;

    frame.ShowWindow(maximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
    ::DrawMenuBar(frame);

    HACCEL accelerators = ::LoadAcceleratorsA(instance, MAKEINTRESOURCEA(IDR_ACCELERATORS));
    if (accelerators == nullptr)
        return kExitStartupFailed;
    app.AddAccelerator(accelerators, frame);
    // A window whose thread has not looked at its queue for five seconds counts as
    // hung, and a start would not wait for its answer; a slow creation must not make
    // the waiting starts give up, so the queue is looked at before they are let in.
    MSG message;
    ::PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE);
    handoff.Release();
    return app.Run();
}
