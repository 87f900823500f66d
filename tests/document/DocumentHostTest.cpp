// The document window in a window of its own that is not the program's main window:
// everything it asks of the window that holds it goes through DocumentHost, and a
// recording host sees it in order.
#include "tests/document/DocumentFixture.h"
#include "tests/document/TestMdiFrame.h"
#include "brainchild/BrainchildMessages.h"
#include "cls/ClsApp.h"
#include "document/DocumentHost.h"
#include <algorithm>

using namespace testing_support;

namespace document_tests
{
namespace
{
// An MDI frame that writes down every request of its documents.
class RecordingHost : public TestMdiFrame, public DocumentHost
{
  public:
    ~RecordingHost() override
    {
        if (m_hWnd != nullptr)
            Destroy();
    }
    std::vector<std::string> calls;
    std::vector<BCChildWnd*> destroyed;

    HWND GetHostWindow() const override { return m_hWnd; }
    HWND GetDocumentClient() const override { return m_mdiClient; }
    void SwitchDocumentCommands(bool active) override { Record(active ? "commands on" : "commands off"); }
    void ShowEditorStatus(bool canCopy, bool hasBookmarks) override
    {
        Record(std::string("status copy ") + (canCopy ? "1" : "0") + " bookmarks " +
               (hasBookmarks ? "1" : "0"));
    }
    void ShowCaretPanes() override { Record("caret panes"); }
    void ShowCaretPosition(int line, int column) override
    {
        Record("caret " + std::to_string(line) + ":" + std::to_string(column));
    }
    void SelectDocumentTab(BCChildWnd* document) override
    {
        Record("tab of " + FileName(WindowText(*document)));
    }
    void ShowDocumentContextMenu(POINT) override { Record("context menu"); }
    void ShowDocumentNote(const char* text) override { Record(std::string("note \"") + text + "\""); }
    void ShowFilterBarState(bool shown) override { Record(shown ? "filter bar shown" : "filter bar hidden"); }
    CFilterMemory* GetFilterMemory() override { return nullptr; }

  protected:
    void OnChildDestroyed(ClsWindow* child) override { destroyed.push_back(static_cast<BCChildWnd*>(child)); }

  private:
    void Record(const std::string& call) { calls.push_back(call); }
};

// Expected next to actual, one call a line.
std::string Lines(const std::vector<std::string>& calls)
{
    std::string text;
    for (const std::string& call : calls)
        text += call + "\n";
    return text;
}
} // namespace

TEST_F(DocumentTest, ADocumentAsksItsHostForEverythingOutsideItsWindow)
{
    RecordingHost host;
    ASSERT_TRUE(host.Create());
    std::string first = MakeLog("first.log", 12);
    std::string second = MakeLog("second.log", 12);

    auto open = [&](const std::string& path)
    {
        auto document = std::make_unique<BCChildWnd>();
        document->SetHost(&host);
        EXPECT_TRUE(document->CreateForFile(&host, path.c_str(), WS_VISIBLE | WS_MAXIMIZE));
        document->GetEditor().LoadFile(path.c_str(), false);
        PumpPending();
        return document;
    };
    std::unique_ptr<BCChildWnd> a = open(first);
    EXPECT_STREQ(a->GetFilePath(), first.c_str());
    EXPECT_EQ(WindowText(*a), first);

    // Opening a second document deactivates the first, then activates the new one
    // with the caret it last reported (none yet) and its note (nothing to say).
    host.calls.clear();
    std::unique_ptr<BCChildWnd> b = open(second);
    std::vector<std::string> activation(host.calls.begin(),
                                        host.calls.begin() + std::min<size_t>(host.calls.size(), 6));
    const std::vector<std::string> expected = {"commands off", "commands on", "caret panes",
                                               "caret 0:0",    "note \"\"",   "tab of second.log"};
    EXPECT_EQ(Lines(activation), Lines(expected)) << "all calls:\n" << Lines(host.calls);

    // The caret and the control's status reach the host as the control reports them.
    host.calls.clear();
    b->GetEditor().GotoLine(7);
    PumpPending();
    auto onLine7 = [](const std::string& call) { return call.rfind("caret 7:", 0) == 0; };
    EXPECT_TRUE(std::any_of(host.calls.begin(), host.calls.end(), onLine7)) << Lines(host.calls);
    EXPECT_EQ(b->GetEditor().GetLine(), 7);

    // The filter bar's state is the host's to show in its menu.
    host.calls.clear();
    b->ShowFilterBar(true, true);
    EXPECT_EQ(Lines(host.calls), "filter bar shown\n");

    // The context menu is the host's.
    host.calls.clear();
    ::SendMessageA(b->GetEditor().GetSafeHWND(), WM_KEYDOWN, VK_APPS, 0);
    EXPECT_EQ(Lines(host.calls), "context menu\n");

    // Closing goes through the host's MDI client.
    a->SendMessage(WM_CLOSE);
    b->SendMessage(WM_CLOSE);
    PumpPending();
    EXPECT_EQ(host.destroyed, (std::vector<BCChildWnd*>{a.get(), b.get()}));
    EXPECT_FALSE(a->IsBound());
    EXPECT_FALSE(b->IsBound());
}
} // namespace document_tests
