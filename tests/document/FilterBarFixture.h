// The filter bar's tests: a document window driven as a user drives its filter bar,
// with a small log of every level and the settings key read back.
#pragma once
#include "tests/document/DocumentFixture.h"
#include "common/Settings.h"
#include "brainchild/BrainchildMessages.h"
#include "cls/ClsApp.h"
#include "cls/ClsRegKey.h"
#include "document/FilterMemory.h"
#include "resource.h"
#include "tests/support/FrameFixture.h"

namespace document_tests
{
using namespace testing_support;

namespace
{
// Twelve lines in the log's own style; the last one has no line break.
const char kLevelsLog[] = "2026-12-15 10:00:01,000 [1] INFO  Reved.Service - service started\r\n"
                          "2026-12-15 10:00:02,000 [1] INFO  Reved.Service - heartbeat\r\n"
                          "2026-12-15 10:00:03,000 [2] WARN  Reved.Disk - disk almost full\r\n"
                          "2026-12-15 10:00:04,000 [1] INFO  Reved.Service - heartbeat\r\n"
                          "2026-12-15 10:00:05,000 [3] ERROR Reved.Config - cannot open config\r\n"
                          "2026-12-15 10:00:06,000 [1] INFO  Reved.Service - heartbeat\r\n"
                          "2026-12-15 10:00:07,000 [4] INFO  Reved.Session - user alice logged in\r\n"
                          "2026-12-15 10:00:08,000 [5] FATAL Reved.Memory - out of memory\r\n"
                          "2026-12-15 10:00:09,000 [1] INFO  Reved.Service - heartbeat\r\n"
                          "2026-12-15 10:00:10,000 [2] WARN  Reved.Disk - retrying\r\n"
                          "2026-12-15 10:00:11,000 [4] INFO  Reved.Session - user bob logged in\r\n"
                          "2026-12-15 10:00:12,000 [1] INFO  Reved.Service - heartbeat";

const std::string kRecentKey = std::string(ScopedSettingsKey::Path()) + "\\RecentFilterRules";
const std::string kNewDocumentKey = std::string(ScopedSettingsKey::Path()) + "\\FilterForNewDocuments";

// The accelerators of the main window for one test, as the program's entry adds them.
class ScopedAccelerators
{
  public:
    explicit ScopedAccelerators(HWND frame) : m_frame(frame)
    {
        m_table = ::LoadAcceleratorsA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_ACCELERATORS));
        ClsApp::Get()->AddAccelerator(m_table, frame);
    }
    ~ScopedAccelerators()
    {
        ClsApp::Get()->RemoveAccelerators(m_frame);
        ::DestroyAcceleratorTable(m_table);
    }
    ScopedAccelerators(const ScopedAccelerators&) = delete;
    ScopedAccelerators& operator=(const ScopedAccelerators&) = delete;

  private:
    HWND m_frame;
    HACCEL m_table = nullptr;
};

inline bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

inline std::string ReadString(const std::string& key, const char* name)
{
    ClsRegKey reg;
    char text[MAX_PATH] = "";
    if (reg.Open(HKEY_CURRENT_USER, key.c_str(), KEY_READ) != ERROR_SUCCESS ||
        reg.QueryString(name, text, sizeof(text)) != ERROR_SUCCESS)
        return "<none>";
    return text;
}

inline DWORD ReadDword(const std::string& key, const char* name)
{
    ClsRegKey reg;
    DWORD value = 0xFFFFFFFF;
    if (reg.Open(HKEY_CURRENT_USER, key.c_str(), KEY_READ) == ERROR_SUCCESS)
        reg.QueryDword(name, &value);
    return value;
}
} // namespace

class FilterBarTest : public DocumentTest
{
  protected:
    BCChildWnd* OpenLevelsLog()
    {
        std::string path = m_folder.File("levels.log");
        EXPECT_TRUE(WriteTextFile(path, kLevelsLog));
        EXPECT_TRUE(m_frame->OpenDocument(path.c_str()));
        return Active();
    }
    // Shows the active document's bar as the user does, from the View menu.
    CFilterBar& ShowBar()
    {
        BCChildWnd* document = Active();
        if (!document->IsFilterBarShown())
            m_frame->SendMessage(WM_COMMAND, IDM_VIEW_FILTERBAR);
        return document->GetFilterBar();
    }
    HWND Item(UINT id) const { return ::GetDlgItem(Active()->GetFilterBar(), static_cast<int>(id)); }
    HWND TextBox() const { return ::FindWindowExA(Item(IDC_FILTERBAR_TEXT), nullptr, "Edit", nullptr); }
    // Types text into the bar's text box, a character at a time.
    void Type(HWND box, const std::string& text)
    {
        for (char c : text)
            ::SendMessageA(box, WM_CHAR, static_cast<unsigned char>(c), 1);
    }
    void Click(UINT id) { ::SendMessageA(Item(id), BM_CLICK, 0, 0); }
    void AddRule(const std::string& text, UINT button)
    {
        Type(TextBox(), text);
        Click(button);
    }
    // The rules as the list shows them: "[x] text (kind)" a rule, one a line.
    std::string ListedRules() const
    {
        HWND list = Item(IDC_FILTERBAR_RULES);
        std::string rules;
        int count = ListView_GetItemCount(list);
        for (int i = 0; i < count; ++i)
        {
            char text[MAX_PATH] = "";
            char kind[MAX_PATH] = "";
            ListView_GetItemText(list, i, 0, text, MAX_PATH);
            ListView_GetItemText(list, i, 1, kind, MAX_PATH);
            rules +=
                std::string(ListView_GetCheckState(list, i) ? "[x] " : "[ ] ") + text + " (" + kind + ")\n";
        }
        return rules;
    }
    void SelectRule(int index)
    {
        HWND list = Item(IDC_FILTERBAR_RULES);
        ::SetFocus(list);
        ListView_SetItemState(list, index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }
    EditorFilterState State() const
    {
        EditorFilterState state = {};
        Active()->GetEditor().GetFilterState(&state);
        return state;
    }
    // Waits for the control to finish filtering with shown lines of total.
    bool WaitShown(unsigned long long shown, unsigned long long total = 12)
    {
        return PumpUntil(
            [&]
            {
                EditorFilterState state = State();
                return !state.building && state.shownLines == shown && state.totalLines == total;
            },
            20000);
    }
    std::string Message() const { return WindowText(Item(IDC_FILTERBAR_MESSAGE)); }
};
} // namespace document_tests
