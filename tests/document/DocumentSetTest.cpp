// The document set on its own, in an MDI window of the test's that is not the
// program's main window: the order of the documents, the tabs kept in step with it by
// place, what the recent-files list hears, and closing every document also when a
// window does not go.
#include "tests/document/DocumentFixture.h"
#include "tests/document/TestMdiFrame.h"
#include "cls/ClsApp.h"
#include "document/DocumentHost.h"
#include "document/DocumentSet.h"
#include "document/DocumentTabs.h"
#include <algorithm>
#include <functional>

using namespace testing_support;

namespace document_tests
{
namespace
{
// A tab strip that keeps the file names of its tabs and which one is selected.
class RecordingTabs : public DocumentTabs
{
  public:
    std::vector<std::string> names;
    // An index into names; -1 means that no tab is selected.
    int selected = -1;

    void AppendDocumentTab(const char* path) override
    {
        names.push_back(FileName(path));
        selected = static_cast<int>(names.size()) - 1;
    }
    void RemoveDocumentTab(int index) override
    {
        // In this void function the assertion returns at once, so a bad index is reported and
        // never reaches erase.
        ASSERT_TRUE(index >= 0 && index < static_cast<int>(names.size())) << "tab " << index;
        names.erase(names.begin() + index);
        // An index past the end is pulled back to the last tab, and to -1 when none is left. With
        // "b c a*" selected is 2; removing c leaves two names, so it becomes 1, which is still a.
        if (selected >= static_cast<int>(names.size()))
            selected = static_cast<int>(names.size()) - 1;
    }
    void SelectDocumentTab(int index) override { selected = index; }
    int DocumentTabCount() const override { return static_cast<int>(names.size()); }
    // What the user does by dragging a tab.
    void MoveTab(int from, int to)
    {
        // The selection belongs to a document and not to a place, so it is remembered by name and
        // looked up again after the move. This needs a selected tab and names that differ. With "a
        // b c*", MoveTab(0, 2) gives "b c* a" and selected goes from 2 to 1.
        std::string chosen = names[static_cast<size_t>(selected)];
        std::string name = names[static_cast<size_t>(from)];
        names.erase(names.begin() + from);
        // The target place counts in the list that is already one name shorter, so moving to the
        // last place is an insert at the end.
        names.insert(names.begin() + to, name);
        selected = static_cast<int>(std::find(names.begin(), names.end(), chosen) - names.begin());
    }
};

// An MDI frame whose documents live in a document set.
class SetHost : public TestMdiFrame, public DocumentHost
{
  public:
    ~SetHost() override
    {
        // Destroyed here while the object is still a SetHost; in the base class's destructor the
        // overrides below would no longer be called.
        if (m_hWnd != nullptr)
            Destroy();
    }
    // Not owned. Null before the set exists and again before it is deleted, and the callbacks
    // below then do nothing.
    DocumentSet* set = nullptr;

    HWND GetHostWindow() const override { return m_hWnd; }
    HWND GetDocumentClient() const override { return m_mdiClient; }
    void SwitchDocumentCommands(bool) override {}
    void ShowEditorStatus(bool, bool) override {}
    void ShowCaretPanes() override {}
    void ShowCaretPosition(int, int) override {}
    void SelectDocumentTab(BCChildWnd* document) override
    {
        // An activated document asks its host for its tab. The host passes this to the set, which
        // finds the place and selects it in the tab strip.
        if (set != nullptr)
            set->SelectTabOf(document);
    }
    void ShowDocumentContextMenu(POINT) override {}
    void ShowDocumentNote(const char*) override {}
    void ShowFilterBarState(bool) override {}
    CFilterMemory* GetFilterMemory() override { return nullptr; }

  protected:
    void OnChildDestroyed(ClsWindow* child) override
    {
        // A destroyed window is reported here by the MDI frame, and this is how the set learns
        // that a document closed.
        if (set != nullptr)
            set->Remove(child);
    }
};

// Wires host, tabs and set together without the program's frame. Documents report to the host, the
// host forwards to the set, the set drives the recording tabs, and State puts all of it into one
// string to compare.
class DocumentSetTest : public DocumentTest
{
  protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        ASSERT_TRUE(m_host.Create());
        // The callback stands in for the recent-files list. It captures this, so the set must not
        // outlive the fixture's m_heard.
        m_set.reset(new DocumentSet(m_tabs, [this](const char* path) { m_heard.push_back(FileName(path)); }));
        m_host.set = m_set.get();
    }
    void TearDown() override
    {
        // Null when SetUp stopped early or when the test has already deleted the set itself.
        if (m_set != nullptr)
            m_set->CloseAll();
        // Cleared before the set goes, because deleting the set can destroy windows, and their
        // reports must not reach a set that is being destroyed.
        m_host.set = nullptr;
        m_set.reset();
        DocumentTest::TearDown();
    }

    // Opens a file as the frame does: the document, then its loading.
    BCChildWnd* Open(const std::string& name, DocumentHost* host)
    {
        // The parent window is always m_host, while the host the document talks to may be null;
        // that is how a test makes a document that cannot close.
        BCChildWnd* document = m_set->Add(&m_host, host, MakeLog(name, 5).c_str());
        // Null means that the window could not be created; there is then nothing to report as
        // loaded.
        if (document != nullptr)
            m_set->Loaded(document);
        return document;
    }
    BCChildWnd* Named(const std::string& name) const
    {
        // Matches the exact file name, case included, and gives null for a file that is not open.
        for (BCChildWnd* document : m_set->Documents())
            if (FileName(document->GetFilePath()) == name)
                return document;
        return nullptr;
    }
    // "order | tabs with the selected one starred | what the recent files heard".
    std::string State() const
    {
        // Once all documents are closed, the first two parts are empty and the third keeps its
        // names: " |  | a.log b.log".
        std::string order;
        for (BCChildWnd* document : m_set->Documents())
            order += (order.empty() ? "" : " ") + FileName(document->GetFilePath());
        std::string tabs;
        for (size_t i = 0; i < m_tabs.names.size(); ++i)
            tabs +=
                (i > 0 ? " " : "") + m_tabs.names[i] + (static_cast<int>(i) == m_tabs.selected ? "*" : "");
        std::string heard;
        for (const std::string& name : m_heard)
            heard += (heard.empty() ? "" : " ") + name;
        return order + " | " + tabs + " | " + heard;
    }

    SetHost m_host;
    RecordingTabs m_tabs;
    // Declared after m_tabs, which it works on, so that it would be destroyed first even without
    // TearDown.
    std::unique_ptr<DocumentSet> m_set;
    std::vector<std::string> m_heard;
};

TEST_F(DocumentSetTest, TheTabsFollowTheOrderAndTheRecentFilesHearEveryFileOpened)
{
    struct Step
    {
        const char* what;
        std::function<void()> act;
        const char* expected;
    };
    // The steps share one set, and each expected string includes what earlier steps left behind.
    // The third part only grows, since closing or moving a document does not change what was
    // heard.
    const Step steps[] = {
        {"open a", [&] { ASSERT_NE(Open("a.log", &m_host), nullptr); }, "a.log | a.log* | a.log"},
        {"open b and c",
         [&]
         {
             Open("b.log", &m_host);
             Open("c.log", &m_host);
         },
         "a.log b.log c.log | a.log b.log c.log* | a.log b.log c.log"},
        {"the user drags the first tab to the end",
         [&]
         {
             // The strip moves its own tab first, as in a drag, and the set is then told the same
             // two places to follow.
             m_tabs.MoveTab(0, 2);
             m_set->Move(0, 2);
         },
         "b.log c.log a.log | b.log c.log* a.log | a.log b.log c.log"},
        {"a move outside the order changes nothing", [&] { m_set->Move(1, 3); },
         "b.log c.log a.log | b.log c.log* a.log | a.log b.log c.log"},
        {"activating a document selects its tab",
         [&]
         {
             ::SendMessageA(m_host.GetMDIClient(), WM_MDIACTIVATE,
                            reinterpret_cast<WPARAM>(Named("a.log")->GetSafeHWND()), 0);
         },
         "b.log c.log a.log | b.log c.log a.log* | a.log b.log c.log"},
        {"closing an inactive document takes its tab at its place",
         [&] { Named("c.log")->SendMessage(WM_CLOSE); }, "b.log a.log | b.log a.log* | a.log b.log c.log"},
        {"a document whose window cannot be made leaves no trace",
         [&]
         {
             // Refuses just this one creation; the switch goes back at once so that it affects
             // nothing else.
             EditorRecorder::s_refuseCreation = true;
             EXPECT_EQ(Open("d.log", &m_host), nullptr);
             EditorRecorder::s_refuseCreation = false;
         },
         "b.log a.log | b.log a.log* | a.log b.log c.log"},
    };
    for (const Step& step : steps)
    {
        // A mismatch ends the test, because the steps after it would start from a wrong state.
        step.act();
        // Each step stands on the ones before it.
        ASSERT_EQ(State(), step.expected) << step.what;
    }
    EXPECT_EQ(m_set->FindByPath(m_folder.File("A.LOG").c_str()), Named("a.log"))
        << "found without regard to case";
    EXPECT_EQ(m_set->FindByPath(m_folder.File("c.log").c_str()), nullptr) << "closed";
}

TEST_F(DocumentSetTest, ClosingAllLetsGoOfAWindowThatDoesNotGoAndTheSetDeletesIt)
{
    ASSERT_NE(Open("a.log", &m_host), nullptr);
    // Without a host the document cannot ask the MDI client to destroy its window.
    BCChildWnd* stuck = Open("b.log", nullptr);
    // b.log sits in the same MDI window as a.log but has no host, so its close request has nobody
    // to carry it out.
    ASSERT_NE(stuck, nullptr);
    HWND stuckWindow = stuck->GetSafeHWND();

    m_set->CloseAll();
    EXPECT_EQ(State(), " |  | a.log b.log") << "the loop ended with every tab gone";
    EXPECT_TRUE(::IsWindow(stuckWindow)) << "the window that did not go";
    m_set->ReleaseClosed();
    EXPECT_TRUE(::IsWindow(stuckWindow)) << "kept while its window exists";

    // The window is destroyed together with the set, and the host must not pass that report to a
    // set being deleted.
    m_host.set = nullptr;
    m_set.reset();
    EXPECT_FALSE(::IsWindow(stuckWindow)) << "the set deleted the document it held, and its window with it";
}
} // namespace
} // namespace document_tests
