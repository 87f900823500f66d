// The frame's command dispatch: every menu, accelerator, toolbar and context-menu
// command arrives at OnCommand, which hands it to the room that carries it out.
#include "frame/BCFrameWnd.h"
#include "frame/CommandLineHandoff.h"
#include "brainchild/EditorCommands.h"
#include "cls/ClsApp.h"
#include "cls/ClsMessageBox.h"
#include "document/BCChildWnd.h"
#include "findinfiles/FastFindDlg.h"
#include "frame/SendMail.h"
#include "logfolder/LogFileDeletion.h"
#include "logfolder/LogFolderDlg.h"
#include "resource.h"

namespace
{
// Frame commands that the active document's editor control carries out.
struct ForwardedCommand
{
    // The menu, accelerator or toolbar id as it arrives at OnCommand.
    UINT command;
    // What ExecuteCommand of the editor control receives in place of the menu id.
    int editorCommand;
};
// ForwardEditorCommand searches this table before OnCommand reaches its switch, so an id listed
// here must not get a case there as well: that case would never run.
const ForwardedCommand kEditorCommands[] = {
    {IDM_FILE_PAGESETUP, EditorCommand::DialogPageSetup},
    {IDM_FILE_PRINT, EditorCommand::FilePrint},
    {IDM_EDIT_COPY, EditorCommand::ClipCopy},
    {IDM_EDIT_PASTE, EditorCommand::ClipPaste},
    {IDM_EDIT_SELECTALL, EditorCommand::MarkAll},
    {IDM_EDIT_FIND, EditorCommand::DialogFind},
    {IDM_EDIT_FINDNEXT, EditorCommand::FindNext},
    {IDM_EDIT_FINDPREVIOUS, EditorCommand::FindPrevious},
    {IDM_EDIT_GOTO, EditorCommand::DialogGoto},
    {IDM_BOOKMARK_TOGGLE, EditorCommand::BookmarkToggle},
    {IDM_BOOKMARK_CLEARALL, EditorCommand::BookmarkClearAll},
    {IDM_BOOKMARK_FIRST, EditorCommand::BookmarkGotoFirst},
    {IDM_BOOKMARK_NEXT, EditorCommand::BookmarkGotoNext},
    {IDM_BOOKMARK_PREVIOUS, EditorCommand::BookmarkGotoPrevious},
    {IDM_BOOKMARK_LAST, EditorCommand::BookmarkGotoLast},
    {IDM_VIEW_FILTERTOGGLE, EditorCommand::FilterToggle},
    {IDM_EDIT_NEXTERROR, EditorCommand::GotoNextError},
    {IDM_EDIT_PREVIOUSERROR, EditorCommand::GotoPreviousError},
    {IDM_EDIT_NEXTWARNING, EditorCommand::GotoNextWarning},
    {IDM_EDIT_PREVIOUSWARNING, EditorCommand::GotoPreviousWarning},
};

// The Delete Files commands: the age of the files each deletes (0: all) and the
// question that confirms it.
struct DeleteCommand
{
    // The id that DeleteLogFiles compares with the incoming command.
    UINT command;
    // A minimum age in seconds, not a point in time.
    DWORD ageSeconds;
    const char* question;
};
// The ages are multiples of each other: a week is 7 * 86400 = 604800 seconds, and a month counts
// as 30 days, 30 * 86400 = 2592000, whatever the calendar says. Each question spells out its age
// in words, so the two have to be changed together.
const DeleteCommand kDeleteCommands[] = {
    {IDM_DELETE_ALL, 0, "Do you really want to delete all log files?"},
    {IDM_DELETE_MINUTE, 60, "Do you really want to delete all log files that are older than one minute?"},
    {IDM_DELETE_HOUR, 3600, "Do you really want to delete all log files that are older than one hour?"},
    {IDM_DELETE_DAY, 86400, "Do you really want to delete all log files that are older than one day?"},
    {IDM_DELETE_WEEK, 604800, "Do you really want to delete all log files that are older than one week?"},
    {IDM_DELETE_MONTH, 2592000, "Do you really want to delete all log files that are older than one month?"},
};

const char kUsage[] = "Quillet.exe [Parameters]\n\nParameters (also in combinations):\n"
                      "-computer <ComputerName>\t\tOpens the active log folder on a remote computer\n"
                      "-folder <LogFolder>\t\tOpens a log folder (UNC or local)\n"
                      "-filter <FilterString>\t\tFilters the log files after a certain name\n"
                      "<LogFilePath or LogFolder>\t\tOpens a log file or a log folder\n";

// The text carries its own markup for bold and for the link, which is why ShowAbout uses a
// ClsMessageBox and not the system's message box. The space after \xA9 has to stay: a hex escape
// takes in every hex digit that follows, so the year would become part of it.
const char kAboutText[] =
    "<b>Quillet " QUILLET_VERSION_TEXT "</b>\n"
    "Freeware viewer for the log files of reved VidEdevedu.\n\n"
    "Copyright \xA9 2008-2026 Velmora. All rights reserved.\n\n"
    "News and updates: <a href=\"https://velmora.example/quillet\">https://velmora.example/quillet</a>";
} // namespace

// Answers 0 for a command that was dealt with and -1 for an id that nobody here knows. The lookup
// goes from the recent files to the two command tables and only then to the switch; the first that
// recognises the id ends it.
LRESULT BCFrameWnd::OnCommand(UINT, UINT id, HWND)
{
    // The recent files come first, whichever menu they were chosen from.
    if (m_recentFiles.IsRecentFileCommand(id))
    {
        OpenRecentFile(id);
        return 0;
    }
    // The second lookup runs only when the first did not know the id, so one command cannot both
    // reach the editor and delete files.
    if (ForwardEditorCommand(id) || DeleteLogFiles(id))
        return 0;
    switch (id)
    {
    case IDM_FILE_OPEN:
        OpenWithDialog();
        return 0;
    case IDM_FILE_CLOSE:
        CloseActiveDocument();
        return 0;
    case IDM_FILE_CLOSEALL:
        CloseAllDocuments();
        return 0;
    case IDM_VIEW_RELOAD:
        ReloadActiveDocument();
        return 0;
    case IDM_FILE_EXIT:
        // Leaving by the menu sends the same message as the window's close button, so both ways
        // run the same closing code.
        SendMessage(WM_CLOSE);
        return 0;
    case IDM_HELP_ABOUT:
        ShowAbout();
        return 0;
    case IDM_WINDOW_NEXTTAB:
        SelectNextTab(1);
        return 0;
    case IDM_WINDOW_PREVTAB:
        SelectNextTab(-1);
        return 0;
    case IDM_VIEW_SIDEBAR:
        ToggleSidebar();
        return 0;
    case IDM_OPTIONS_ASSOCIATE:
        // The id goes along because the same id names the menu item whose check mark has to follow
        // the option.
        ToggleOption(id, m_associate);
        return 0;
    case IDM_OPTIONS_SCROLLTOEND:
        ToggleOption(id, m_scrollToEnd);
        return 0;
    case IDM_OPTIONS_FOLLOWEND:
        ToggleFollowEnd();
        return 0;
    case IDM_VIEW_FILTERBAR:
        ToggleFilterBar();
        return 0;
    case IDM_EDIT_FINDINFILES:
        ShowFindInFiles();
        return 0;
    case IDM_LOGFOLDER_OPEN:
        ChangeLogFolder(*this);
        return 0;
    case IDM_HELP_COMMANDLINE:
        ::MessageBoxA(m_hWnd, kUsage, "Command Line Parameters", MB_OK);
        return 0;
    case IDM_FILE_SENDMAIL:
        SendActiveDocumentAsEmail();
        return 0;
    default:
        return -1;
    }
}

// Tells whether id belongs to the table, not whether the editor did anything.
bool BCFrameWnd::ForwardEditorCommand(UINT id)
{
    for (const ForwardedCommand& entry : kEditorCommands)
    {
        if (entry.command != id)
            continue;
        BCChildWnd* document = GetActiveDocument();
        if (document != nullptr)
            document->GetEditor().ExecuteCommand(entry.editorCommand);
        // Without a document the command is swallowed: it counts as handled, and OnCommand does
        // not go on searching for it.
        return true;
    }
    return false;
}

bool BCFrameWnd::DeleteLogFiles(UINT id)
{
    for (const DeleteCommand& entry : kDeleteCommands)
    {
        if (entry.command != id)
            continue;
        // The result says only that id was a delete command; what became of the deletion is not
        // passed back to OnCommand.
        OnDeleteLogFiles(*this, entry.ageSeconds, entry.question);
        return true;
    }
    return false;
}

void BCFrameWnd::ShowFindInFiles()
{
    // The dialog is made at the first use and kept in the member, so later commands show the same
    // object again.
    if (m_findInFiles == nullptr)
        m_findInFiles = new FastFindDlg(*this);
    m_findInFiles->Show();
}

void BCFrameWnd::SendActiveDocumentAsEmail()
{
    BCChildWnd* document = GetActiveDocument();
    if (document != nullptr)
        SendFileAsEmail(document->GetFilePath());
}

void BCFrameWnd::ToggleOption(UINT command, int& option)
{
    // option refers to the frame's own member, so the flip takes effect at once: 0 becomes 1, and
    // any other value becomes 0.
    option = option ? 0 : 1;
    CheckMenuCommand(command, option != 0);
    if (option)
        RegisterLogExtension();
}

void BCFrameWnd::ToggleFollowEnd()
{
    m_followEnd = m_followEnd ? 0 : 1;
    CheckMenuCommand(IDM_OPTIONS_FOLLOWEND, m_followEnd != 0);
    // Documents already open are switched here; one opened later takes the setting over in
    // LoadIntoDocument.
    for (BCChildWnd* document : m_documents.Documents())
        document->GetEditor().SetFollowEnd(m_followEnd != 0);
}

void BCFrameWnd::ToggleFilterBar()
{
    BCChildWnd* document = GetActiveDocument();
    if (document != nullptr)
        document->ShowFilterBar(!document->IsFilterBarShown(), true);
}

void BCFrameWnd::ShowAbout()
{
    ClsMessageBox box;
    box.SetTitle("Quillet");
    ClsApp* app = ClsApp::Get();
    // Without an application object the box gets a null icon.
    box.SetIcon(app != nullptr ? app->GetIcon(false) : nullptr);
    box.SetText(kAboutText);
    box.AddButton("&OK", IDOK);
    box.DoModal(m_hWnd);
}

LRESULT BCFrameWnd::OnCommandLineHandoff(WPARAM sender, LPARAM storedLength)
{
    std::string commandLine;
    // A line that is not the announced one, or that its start took back to act on it
    // itself, is not acted on here: the answer 0 leaves it to that start.
    if (!TakeHandedOverCommandLine(sender, storedLength, commandLine))
        return 0;
    // The line is ours now: the start that sent it may end, also while its line is
    // answered with a message that waits for the user.
    if (::InSendMessage())
        ::ReplyMessage(1);
    ::SetForegroundWindow(m_hWnd);
    ::BringWindowToTop(m_hWnd);
    ParseCommandLine(commandLine.c_str());
    // Once ReplyMessage has answered, this value no longer reaches the sender; it counts when the
    // message did not come from another thread and InSendMessage was false.
    return 1;
}
