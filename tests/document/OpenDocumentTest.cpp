// Opening log files as documents: the already-open test, the limit of ten, the
// failures and their messages, the recent files, the search result's line, dropped
// files, the sidebar, the open dialog, reload and scroll-to-end.
#include "tests/document/DocumentFixture.h"
#include "brainchild/BrainchildMessages.h"
#include "brainchild/EditorCommands.h"
#include "cls/ClsApp.h"
#include "monitor/SidebarDlg.h"
#include "resource.h"
#include <shlobj.h>

using namespace testing_support;

namespace document_tests
{
namespace
{
// The message box's text as its static control shows it (line breaks as written).
std::string Normalised(std::string text)
{
    // Drops all carriage returns, then the newlines at the very end, so that box text and system
    // messages compare equal: "a\r\n\r\nb\r\n" becomes "a\n\nb". Blank lines in the middle stay,
    // since the expected texts contain them.
    std::string result;
    for (char c : text)
        if (c != '\r')
            result += c;
    // The empty test comes first because back() on an empty string is undefined; text made only of
    // line breaks ends up empty.
    while (!result.empty() && result.back() == '\n')
        result.pop_back();
    return result;
}

// Opens alpha and bravo, then asks for each again in a form that a plain comparison of strings or
// titles would miss. Each time the inactive document is asked for, so a selection that does not
// move shows up.
TEST_F(DocumentTest, OpeningAnOpenFileAgainSelectsItsDocument)
{
    OpenFrame();
    std::string a = MakeLog("alpha.log", 20);
    std::string b = MakeLog("bravo.log", 20);
    OpenAll({a, b});
    ASSERT_EQ(DocumentTitles(), "alpha.log bravo.log");
    EXPECT_EQ(TabTexts(), "alpha.log bravo.log");
    EXPECT_EQ(ActiveTitle(), "bravo.log");
    ClsMRU& recent = m_frame->GetRecentFiles();
    ASSERT_EQ(recent.GetCount(), 2);
    EXPECT_EQ(recent.GetEntry(0), b) << "newest first";

    // The path differs in case and the title carries the change mark.
    BCChildWnd* first = m_frame->GetDocuments()[0];
    first->SetWindowText((a + "*").c_str());
    std::string upper = a;
    // toupper is undefined for negative values, which a plain char above 127 can give, hence the
    // cast to unsigned char first.
    for (char& c : upper)
        c = static_cast<char>(::toupper(static_cast<unsigned char>(c)));
    EXPECT_TRUE(m_frame->OpenDocument(upper.c_str()));
    EXPECT_EQ(m_frame->GetDocuments().size(), 2u) << "no second document";
    EXPECT_EQ(m_frame->GetTabStrip().GetCurSel(), 0);
    EXPECT_EQ(Active(), first);
    ASSERT_EQ(recent.GetCount(), 2);
    // Counting the second opening as a new use would have put alpha at entry 0.
    EXPECT_EQ(recent.GetEntry(0), b) << "the recent files are not touched";

    // A relative path is made absolute against the current folder.
    char saved[MAX_PATH];
    ::GetCurrentDirectoryA(sizeof(saved), saved);
    ::SetCurrentDirectoryA(m_folder.Path().c_str());
    // The current folder belongs to the whole process, so it is put back right after this call.
    // EXPECT rather than ASSERT lets the test reach that line even when the opening fails.
    EXPECT_TRUE(m_frame->OpenDocument("bravo.log"));
    ::SetCurrentDirectoryA(saved);
    EXPECT_EQ(m_frame->GetDocuments().size(), 2u);
    EXPECT_EQ(ActiveTitle(), "bravo.log");
}

// Tells "leftmost tab" apart from "opened first" by dragging a tab before the limit is passed:
// file0 is the oldest, but file1 is leftmost when the eleventh file arrives.
TEST_F(DocumentTest, TheEleventhDocumentClosesTheLeftmost)
{
    OpenFrame();
    std::vector<std::string> paths;
    for (int i = 0; i < 11; ++i)
        paths.push_back(MakeLog("file" + std::to_string(i) + ".log", 5));
    // The first ten paths fill the frame to its limit; paths[10] is held back for the opening that
    // exceeds it.
    OpenAll(std::vector<std::string>(paths.begin(), paths.begin() + 10));
    ASSERT_EQ(m_frame->GetDocuments().size(), 10u);
    // The user moves the first tab to the end: the leftmost is then file1.
    ClsDotNetTabCtrl& tabs = m_frame->GetTabStrip();
    RECT from;
    RECT to;
    ASSERT_TRUE(tabs.GetItemRect(0, &from));
    ASSERT_TRUE(tabs.GetItemRect(1, &to));
    // Packs the centre of a tab into a mouse message's LPARAM: a tab from 0 to 80 across and 0 to
    // 20 down gives the point (40, 10).
    auto at = [](const RECT& r) { return MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2); };
    // The drag is a press, a move of one pixel that is still on the first tab, a move to the
    // second tab's centre and the release there. Both rectangles were read beforehand, so they
    // describe the tabs before they change places.
    tabs.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at(from));
    tabs.SendMessage(WM_MOUSEMOVE, MK_LBUTTON,
                     MAKELPARAM((from.left + from.right) / 2 + 1, (from.top + from.bottom) / 2));
    tabs.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, at(to));
    tabs.SendMessage(WM_LBUTTONUP, 0, at(to));
    PumpPending();
    EXPECT_EQ(FileName(WindowText(*m_frame->GetDocuments()[0])), "file1.log") << "the array follows the tabs";
    EXPECT_EQ(FileName(WindowText(*m_frame->GetDocuments()[1])), "file0.log");
    EXPECT_EQ(tabs.GetItemText(0), "file1.log");

    EXPECT_TRUE(m_frame->OpenDocument(paths[10].c_str()));
    PumpPending();
    ASSERT_EQ(m_frame->GetDocuments().size(), 10u);
    // The order before was file1, file0, file2 to file9. Closing the leftmost removes file1 and
    // the new document is added at the right, so file0 survives although it was opened first.
    EXPECT_EQ(DocumentTitles(),
              "file0.log file2.log file3.log file4.log file5.log file6.log file7.log file8.log "
              "file9.log file10.log");
    EXPECT_EQ(TabTexts(), DocumentTitles());
    EXPECT_EQ(ActiveTitle(), "file10.log");
    EXPECT_EQ(tabs.GetCurSel(), 9);
}

// Three ways to fail, each chosen from the recent files menu while one good document is open. That
// document and its menu entry must come through each case unchanged.
TEST_F(DocumentTest, FilesThatCannotBeOpenedAreReportedAndLeaveTheRecentFiles)
{
    OpenFrame();
    std::string kept = MakeLog("kept.log", 10);
    std::string locked = MakeLog("locked.log", 10);
    std::string deleted = MakeLog("deleted.log", 10);
    std::string folder = m_folder.Path() + "\\sub.log";
    // A folder with a log's name passes a test for existence, but opening it as a file gives
    // "access denied", the reason the third case expects.
    ASSERT_TRUE(::CreateDirectoryA(folder.c_str(), nullptr));
    OpenAll({kept});
    // A share mode of 0 makes other attempts to open the file fail with a sharing violation for as
    // long as this handle is open, so it stays open until all cases have run.
    HANDLE lock = ::CreateFileA(locked.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    ::DeleteFileA(deleted.c_str());

    struct Case
    {
        const char* what;
        std::string path;
        std::string text;
        bool errorIcon;
    };
    const Case cases[] = {
        {"deleted", deleted, "\"" + deleted + "\"\n\ndoes not exist.", false},
        {"locked without read sharing", locked,
         "\"" + locked + "\"\n\ncould not be opened.\nReason:\n\n" +
             Normalised(WholeSystemText(ERROR_SHARING_VIOLATION)),
         true},
        {"a folder", folder,
         "\"" + folder + "\"\n\ncould not be opened.\nReason:\n\n" +
             Normalised(WholeSystemText(ERROR_ACCESS_DENIED)),
         true},
    };
    ClsMRU& recent = m_frame->GetRecentFiles();
    HMENU recentMenu = recent.GetMenu().GetHandle();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // As a recent file chosen from the menu: it is the newest entry, item 57005.
        recent.AddRecentFile(c.path.c_str());
        ASSERT_EQ(GetMenuItemState(recentMenu, 57005).text, "&0 " + c.path);
        // Set up before the command goes out: SendMessage does not return until the handler has
        // finished, and the handler is waiting in the message box.
        DialogAnswerer box("Quillet", IDOK);
        m_frame->SendMessage(WM_COMMAND, 57005);
        ASSERT_TRUE(box.Wait());
        EXPECT_EQ(Normalised(box.Text()), c.text);
        EXPECT_TRUE(box.HadIcon());
        EXPECT_EQ(m_frame->GetDocuments().size(), 1u) << "no document created";
        ASSERT_EQ(recent.GetCount(), 1) << "the entry is gone at once";
        // The failing path was item 57005 and the kept one 57006. With the first removed the kept
        // one moves up to 57005 and takes the prefix "&0", and 57006 no longer exists.
        EXPECT_EQ(GetMenuItemState(recentMenu, 57005).text, "&0 " + kept) << "renumbered";
        EXPECT_FALSE(GetMenuItemState(recentMenu, 57006).exists);
    }
    ::CloseHandle(lock);

    // Emptied, the menu shows the grayed "<Empty>" item; the next file replaces it.
    recent.RemoveRecentFile(kept.c_str());
    MenuItemState empty = GetMenuItemState(recentMenu, 57015);
    EXPECT_EQ(empty.text, "<Empty>");
    EXPECT_FALSE(empty.enabled);
    m_frame->SendMessage(WM_COMMAND, IDM_FILE_CLOSEALL);
    EXPECT_TRUE(m_frame->OpenDocument(locked.c_str())) << "readable once the lock is gone";
    EXPECT_FALSE(GetMenuItemState(recentMenu, 57015).exists);
    EXPECT_EQ(GetMenuItemState(recentMenu, 57005).text, "&0 " + locked);
}

TEST_F(DocumentTest, AControlThatCannotBeCreatedLeavesNoDocument)
{
    OpenFrame();
    std::string first = MakeLog("first.log", 5);
    std::string second = MakeLog("second.log", 5);
    OpenAll({first});
    // The flag is static and so outlasts this opening. The checks up to its reset are EXPECTs,
    // which do not leave the test early and so cannot leave it set for later tests.
    EditorRecorder::s_refuseCreation = true;
    DialogAnswerer noBox("Quillet", IDOK, 2000);
    EXPECT_FALSE(m_frame->OpenDocument(second.c_str()));
    // Wait() returning false is the success here: no message box turned up to be answered.
    EXPECT_FALSE(noBox.Wait()) << "no message: " << noBox.Text();
    EditorRecorder::s_refuseCreation = false;
    PumpPending();
    EXPECT_EQ(DocumentTitles(), "first.log");
    EXPECT_EQ(TabTexts(), "first.log");
    EXPECT_EQ(ActiveTitle(), "first.log");
    // Only first.log is listed; a file whose control was refused does not enter the recent files.
    EXPECT_EQ(m_frame->GetRecentFiles().GetCount(), 1);
    // The next attempt works as usual.
    EXPECT_TRUE(m_frame->OpenDocument(second.c_str()));
    EXPECT_EQ(DocumentTitles(), "first.log second.log");
}

TEST_F(DocumentTest, ASearchResultOpensAtItsLine)
{
    OpenFrame();
    std::string other = MakeLog("other.log", 100);
    std::string found = MakeLog("found.log", 300);
    OpenAll({other});
    HWND otherControl = Control(m_frame->GetDocuments()[0]);
    m_frame->GetDocuments()[0]->GetEditor().GotoLine(7);
    EditorRecorder::Messages().clear();

    ASSERT_TRUE(m_frame->OpenDocumentAtLine(found.c_str(), 240));
    BCChildWnd* document = Active();
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(ActiveTitle(), "found.log");
    HWND control = Control(document);
    EXPECT_EQ(EditorRecorder::Received(control, EDM_GOTOLINE), (std::vector<WPARAM>{240, 240}));
    EXPECT_EQ(EditorRecorder::Executed(control), std::vector<int>{EditorCommand::MarkLine});
    EXPECT_EQ(StatusText(1), "Ln 240");
    EXPECT_EQ(StatusText(2), "Col 1");
    EXPECT_EQ(document->GetEditor().GetLine(), 240) << "the control's caret is there";

    // The file of a result was deleted: the message, and no document moves its caret.
    std::string gone = m_folder.File("gone.log");
    EditorRecorder::Messages().clear();
    DialogAnswerer box("Quillet", IDOK);
    EXPECT_FALSE(m_frame->OpenDocumentAtLine(gone.c_str(), 12));
    ASSERT_TRUE(box.Wait());
    EXPECT_EQ(Normalised(box.Text()), "\"" + gone + "\"\n\ndoes not exist.");
    EXPECT_TRUE(EditorRecorder::Received(control, EDM_GOTOLINE).empty());
    EXPECT_TRUE(EditorRecorder::Received(otherControl, EDM_GOTOLINE).empty());
    EXPECT_EQ(m_frame->GetDocuments().size(), 2u);
}

TEST_F(DocumentTest, ADocumentKeepsItsFileWhenAnotherProgramChangesItsTitle)
{
    OpenFrame();
    std::string path = MakeLog("kept.log", 30);
    // The file named by the false title must exist and differ in length: a reload by title would
    // then succeed with 5 lines instead of 30 and be noticed.
    MakeLog("other.log", 5);
    OpenAll({path});
    BCChildWnd* document = Active();
    ASSERT_NE(document, nullptr);
    // The title only shows the path; what the document opens is its own.
    ::SetWindowTextA(*document, (m_folder.Path() + "\\other.log").c_str());
    m_frame->SendMessage(WM_COMMAND, IDM_VIEW_RELOAD);
    EXPECT_EQ(document->GetEditor().GetLineCount(), 30) << "reloaded from its own file";
    EXPECT_TRUE(m_frame->OpenDocument(path.c_str()));
    EXPECT_EQ(m_frame->GetDocuments().size(), 1u) << "found by its path, not its title";
    EXPECT_STREQ(document->GetFilePath(), path.c_str());
}

TEST_F(DocumentTest, ReloadGoesBackToTheCaretLineOrToTheEnd)
{
    struct Case
    {
        bool scrollToEnd;
        int expectedLine; // after the file grew from 50 to 80 lines
    };
    const Case cases[] = {{false, 17}, {true, 80}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.scrollToEnd ? "scroll to end on" : "scroll to end off");
        OpenFrame();
        if (c.scrollToEnd)
            m_frame->SendMessage(WM_COMMAND, IDM_OPTIONS_SCROLLTOEND);
        std::string path = MakeLog("growing.log", 50);
        OpenAll({path});
        BCChildWnd* document = Active();
        ASSERT_NE(document, nullptr);
        EXPECT_EQ(document->GetEditor().GetLine(), c.scrollToEnd ? 50 : 1) << "after opening";
        document->GetEditor().GotoLine(17);
        MakeLog("growing.log", 80);
        m_frame->SendMessage(WM_COMMAND, IDM_VIEW_RELOAD);
        EXPECT_EQ(document->GetEditor().GetLineCount(), 80) << "the new content";
        EXPECT_EQ(document->GetEditor().GetLine(), c.expectedLine);
        EXPECT_EQ(StatusText(1), "Ln " + std::to_string(c.expectedLine));
        EXPECT_EQ(m_frame->GetDocuments().size(), 1u) << "same window";
        EXPECT_EQ(Active(), document);
        EXPECT_EQ(m_frame->GetRecentFiles().GetCount(), 1);
        // Each case needs a frame of its own, so this one is closed and released before the loop
        // opens the next.
        m_frame->SendMessage(WM_CLOSE);
        m_frame.reset();
        PumpPending();
    }
}

TEST_F(DocumentTest, DroppedFilesOpenInTheOrderGiven)
{
    OpenFrame();
    std::string b = MakeLog("bravo.log", 5);
    std::string a = MakeLog("alpha.log", 5);
    std::string missing = m_folder.File("missing.log");
    // Not in alphabetical order, so sorting would show, and the missing file sits in the middle to
    // prove that a failure does not stop the files after it.
    std::vector<std::string> files = {b, missing, a};
    // Room for the header, each name with its terminating null, and one more null that ends the
    // list. Names of 3 and 4 characters need the header plus 1 + 4 + 5 bytes.
    size_t size = sizeof(DROPFILES) + 1;
    for (const std::string& file : files)
        size += file.size() + 1;
    // The zeroed memory supplies the list's final null and leaves fWide at 0, which marks the
    // names as ANSI text.
    HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    auto* drop = static_cast<DROPFILES*>(::GlobalLock(memory));
    drop->pFiles = sizeof(DROPFILES);
    char* names = reinterpret_cast<char*>(drop) + sizeof(DROPFILES);
    for (const std::string& file : files)
    {
        std::memcpy(names, file.c_str(), file.size() + 1);
        names += file.size() + 1;
    }
    ::GlobalUnlock(memory);

    DialogAnswerer box("Quillet", IDOK);
    // By the convention of WM_DROPFILES the receiver releases the block with DragFinish, so the
    // test does not free it.
    m_frame->SendMessage(WM_DROPFILES, reinterpret_cast<WPARAM>(memory));
    ASSERT_TRUE(box.Wait());
    EXPECT_NE(box.Text().find("does not exist."), std::string::npos);
    EXPECT_EQ(DocumentTitles(), "bravo.log alpha.log") << "the others still open";
    EXPECT_EQ(ActiveTitle(), "alpha.log");
}

TEST_F(DocumentTest, TheSidebarOpensItsSelectedFileOnEnter)
{
    std::string path = MakeLog("selected.log", 5);
    OpenFrame();
    m_frame->SetLogFolder(m_folder.Path().c_str());
    HWND list = m_frame->GetSidebar()->GetList();
    // The file's row, not the message row the list shows while it has none.
    ASSERT_TRUE(PumpUntil(
        [&]
        {
            char name[MAX_PATH] = "";
            ListView_GetItemText(list, 0, 0, name, sizeof(name));
            return ListView_GetItemCount(list) == 1 && std::string(name) == "selected.log";
        }));
    ListView_SetItemState(list, 0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    ::SetFocus(list);
    // The lParam is that of a real key press: a repeat count of 1 in the low word and Enter's scan
    // code 0x1C from bit 16 up, together 0x1C0001.
    MSG enter = {list, WM_KEYDOWN, VK_RETURN, 1 | (0x1C << 16), ::GetTickCount(), {0, 0}};
    DialogAnswerer noBox("Quillet", IDOK, 3000);
    // The key goes through the application's ProcessMessage instead of straight to the list's
    // window procedure, so handling that comes before the dispatch takes part.
    ClsApp::Get()->ProcessMessage(&enter);
    PumpPending();
    EXPECT_FALSE(noBox.Wait()) << noBox.Text();
    ASSERT_EQ(m_frame->GetDocuments().size(), 1u);
    EXPECT_STREQ(WindowText(*Active()).c_str(), path.c_str());
}

// Waits on a helper thread for the open dialog, types a name into it and confirms,
// or cancels it when the name is empty.
class OpenDialogAnswerer
{
  public:
    // The thread starts in the constructor's body, when all members already have their initial
    // values. It works on this object, so the object has to outlive it.
    explicit OpenDialogAnswerer(std::string name) : m_name(std::move(name))
    {
        m_thread = ::CreateThread(nullptr, 0, ThreadProc, this, 0, nullptr);
    }
    // Waits before the object goes away. The 20 seconds exceed the 15 that Run() gives its
    // searches.
    ~OpenDialogAnswerer()
    {
        ::WaitForSingleObject(m_thread, 20000);
        ::CloseHandle(m_thread);
    }
    // True once Run() has found the dialog and posted an answer, false if the dialog never
    // appeared.
    bool Wait()
    {
        ::WaitForSingleObject(m_thread, 20000);
        return m_answered;
    }
    // Filled in by the helper thread, so read it only after Wait().
    std::string m_filter;

  private:
    static DWORD WINAPI ThreadProc(void* self)
    {
        static_cast<OpenDialogAnswerer*>(self)->Run();
        return 0;
    }
    static BOOL CALLBACK FindEdit(HWND child, LPARAM found)
    {
        // EnumChildWindows also visits nested children, so an edit box inside a combo box is found
        // too; hidden ones are passed over.
        if (lstrcmpiA(ClassName(child).c_str(), "Edit") == 0 && ::IsWindowVisible(child))
        {
            *reinterpret_cast<HWND*>(found) = child;
            // FALSE ends the enumeration, which keeps the first match.
            return FALSE;
        }
        return TRUE;
    }
    void Run()
    {
        // One deadline for both searches: if the dialog appears after 14 seconds, its edit box has
        // one second left.
        double deadline = NowMs() + 15000;
        HWND dialog = nullptr;
        while (dialog == nullptr && NowMs() < deadline)
        {
            dialog = FindDialog("Open");
            if (dialog == nullptr)
                ::Sleep(20);
        }
        if (dialog == nullptr)
            return;
        HWND edit = nullptr;
        // The dialog can be found before its controls exist, so the edit box is polled for as
        // well.
        while (edit == nullptr && NowMs() < deadline)
        {
            ::EnumChildWindows(dialog, FindEdit, reinterpret_cast<LPARAM>(&edit));
            if (edit == nullptr)
                ::Sleep(20);
        }
        HWND types = ::GetDlgItem(dialog, 0x470); // the file types combo box
        char filter[256] = "";
        if (types != nullptr)
            ::SendMessageA(types, WM_GETTEXT, sizeof(filter), reinterpret_cast<LPARAM>(filter));
        m_filter = filter;
        // Cancelling also when no edit box was found closes the modal dialog, which would
        // otherwise hold up the test's SendMessage. The name is sent and OK posted, so the text is
        // in place before OK is handled.
        if (m_name.empty() || edit == nullptr)
            ::PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        else
        {
            ::SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(m_name.c_str()));
            ::PostMessageA(dialog, WM_COMMAND, IDOK, 0);
        }
        m_answered = true;
    }
    std::string m_name;
    HANDLE m_thread = nullptr;
    bool m_answered = false;
};

TEST_F(DocumentTest, TheOpenDialogStartsInTheActiveDocumentsFolder)
{
    OpenFrame();
    std::string first = MakeLog("first.log", 5);
    MakeLog("second.log", 5);
    {
        OpenDialogAnswerer answer(""); // cancelled: nothing opens
        m_frame->SendMessage(WM_COMMAND, IDM_FILE_OPEN);
        ASSERT_TRUE(answer.Wait());
        EXPECT_EQ(answer.m_filter, "reved Log Files (*.log*)");
        EXPECT_TRUE(m_frame->GetDocuments().empty());
    }
    OpenAll({first});
    // The current folder is elsewhere; a bare name resolves in the document's folder.
    char temp[MAX_PATH];
    ::GetTempPathA(sizeof(temp), temp);
    char saved[MAX_PATH];
    ::GetCurrentDirectoryA(sizeof(saved), saved);
    ::SetCurrentDirectoryA(temp);
    {
        // "second.log" does not name the file from the temporary folder, so it opens only if the
        // dialog resolves it in the folder of first.log.
        OpenDialogAnswerer answer("second.log");
        m_frame->SendMessage(WM_COMMAND, IDM_FILE_OPEN);
        ASSERT_TRUE(answer.Wait());
    }
    ::SetCurrentDirectoryA(saved);
    EXPECT_EQ(DocumentTitles(), "first.log second.log");
    EXPECT_EQ(WindowText(*Active()), m_folder.File("second.log"));
}
} // namespace
} // namespace document_tests
