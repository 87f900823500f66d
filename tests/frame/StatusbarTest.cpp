// The main window's status bar: one empty pane, or with the caret panes on, two more
// on the right sized for "Ln" and "Col" with eight digits in the bar's font.
#include "cls/ClsApp.h"
#include "frame/BCStatus.h"
#include "tests/support/TestSupport.h"
#include <gtest/gtest.h>
#include <commctrl.h>

using namespace testing_support;

namespace
{
// The status bar's parent, standing in for the main window: it passes its size
// changes on to the status bar, as the main window does.
class StatusFrame : public ClsWindow
{
  public:
    // Stays null until SetUp has created the bar. SetUp stores the handle before it first shows
    // the frame, so the size message of that show already reaches the bar.
    HWND status = nullptr;

  protected:
    LRESULT OnSize(UINT, int, int) override
    {
        // A status bar works out its own place from its parent's client area when it gets WM_SIZE,
        // so both parameters can be zero.
        if (status != nullptr)
            ::SendMessageA(status, WM_SIZE, 0, 0);
        return -1;
    }
};

struct Pane
{
    std::string text;
    HICON icon;
};

class StatusbarTest : public ::testing::Test
{
  protected:
    // The order matters: the bar needs the frame as its parent, and the frame needs the bar's
    // handle before it is shown. Pumping at the end lets the pending size and paint messages run
    // before a test measures anything.
    void SetUp() override
    {
        ASSERT_TRUE(m_frame.Create(0, ClsApp::kWindowClass, "Status bar test",
                                   WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 60, 60, 560, 220, nullptr,
                                   nullptr));
        ASSERT_TRUE(m_status.Create(m_frame));
        m_frame.status = m_status;
        m_frame.ShowWindow(SW_SHOW);
        ::UpdateWindow(m_frame);
        PumpPending();
        // A system icon loaded this way is shared and must not be destroyed, so TearDown frees
        // only the fonts.
        m_icon = ::LoadIconA(nullptr, MAKEINTRESOURCEA(32512)); // IDI_APPLICATION
    }

    void TearDown() override
    {
        // Destroying the frame takes its child, the bar, with it. The fonts go last because the
        // bar may use a font set by WM_SETFONT for as long as it exists.
        m_frame.Destroy();
        PumpPending();
        for (HFONT font : m_fonts)
            ::DeleteObject(font);
    }

    // Returns the right edge of each pane, from left to right. SB_GETPARTS returns the number of
    // panes and copies at most 16 edges, so the vector is right only for a bar with 16 panes or
    // fewer.
    std::vector<int> Parts() const
    {
        int edges[16] = {};
        const int count =
            static_cast<int>(m_status.SendMessage(SB_GETPARTS, 16, reinterpret_cast<LPARAM>(edges)));
        return std::vector<int>(edges, edges + (count > 0 ? count : 0));
    }

    Pane GetPane(int pane) const
    {
        // SB_GETTEXTA takes no buffer size, so a pane's text must stay below 256 characters here.
        char text[256] = "";
        m_status.SendMessage(SB_GETTEXTA, static_cast<WPARAM>(pane), reinterpret_cast<LPARAM>(text));
        HICON icon = reinterpret_cast<HICON>(m_status.SendMessage(SB_GETICON, static_cast<WPARAM>(pane)));
        return {text, icon};
    }

    // Writes to the control directly, past BCStatus, so that a test can see which contents
    // ShowCaretPanes clears and which it leaves. With icon false the pane's icon is removed.
    void PutPane(int pane, const char* text, bool icon) const
    {
        m_status.SendMessage(SB_SETTEXTA, static_cast<WPARAM>(pane), reinterpret_cast<LPARAM>(text));
        m_status.SendMessage(SB_SETICON, static_cast<WPARAM>(pane),
                             reinterpret_cast<LPARAM>(icon ? m_icon : nullptr));
    }

    // The tests expect the last pane's edge to equal this coordinate, so a reported edge of -1,
    // the control's way to say "to the end", would fail.
    int ClientRight() const
    {
        RECT client = {};
        ::GetClientRect(m_status, &client);
        return client.right;
    }

    // The edges the caret panes should have, measured here in the bar's font.
    std::vector<int> ExpectedCaretEdges() const
    {
        HDC dc = ::GetDC(m_status);
        // A null result means the control uses the system font. Nothing is selected then, and the
        // DC's default font is measured.
        HFONT font = reinterpret_cast<HFONT>(m_status.SendMessage(WM_GETFONT));
        HGDIOBJ old = font != nullptr ? ::SelectObject(dc, font) : nullptr;
        // Both samples hold seven digits. Their lengths, 11 and 10, are passed by hand and must
        // change together with the strings.
        SIZE column = {};
        SIZE line = {};
        ::GetTextExtentPoint32A(dc, "Col 0000000", 11, &column);
        ::GetTextExtentPoint32A(dc, "Ln 0000000", 10, &line);
        if (old != nullptr)
            ::SelectObject(dc, old);
        ::ReleaseDC(m_status, dc);
        const int frame = 3 * ::GetSystemMetrics(SM_CXFRAME);
        const int right = ClientRight();
        return {right - (line.cx + frame) - (column.cx + frame), right - (column.cx + frame), right};
    }

    // The fixture keeps each font until TearDown, since WM_SETFONT does not hand ownership to the
    // bar. A negative height asks for a character height instead of a cell height.
    HFONT MakeFont(int height, const char* face)
    {
        HFONT font =
            ::CreateFontA(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                          OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, face);
        m_fonts.push_back(font);
        return font;
    }

    StatusFrame m_frame;
    BCStatus m_status;
    HICON m_icon = nullptr;
    std::vector<HFONT> m_fonts;
};

TEST_F(StatusbarTest, StartsWithOneEmptyPaneAcrossTheBar)
{
    EXPECT_EQ(ClassName(m_status), "msctls_statusbar32");
    EXPECT_EQ(::GetParent(m_status), m_frame.GetSafeHWND());
    EXPECT_EQ(::GetDlgCtrlID(m_status), 0);
    const DWORD style = static_cast<DWORD>(::GetWindowLongPtrA(m_status, GWL_STYLE));
    EXPECT_EQ(style & (WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP),
              DWORD(WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP));
    EXPECT_FALSE(m_status.CaretPanesShown());
    EXPECT_EQ(Parts(), std::vector<int>{ClientRight()});
    EXPECT_EQ(GetPane(0).text, "");

    RECT window = {};
    ::GetWindowRect(m_status, &window);
    EXPECT_EQ(m_status.GetHeight(), window.bottom - window.top);
    // Keeps the comparison above from passing with both heights at zero.
    EXPECT_GT(m_status.GetHeight(), 10);
    // At the bottom of its parent.
    RECT parent = {};
    ::GetClientRect(m_frame, &parent);
    // GetWindowRect gives screen coordinates, so the parent's client bottom has to be converted
    // before the two can be compared.
    POINT bottom = {0, parent.bottom};
    ::ClientToScreen(m_frame, &bottom);
    EXPECT_EQ(window.bottom, bottom.y);
}

// The caret panes are sized for the bar's font and follow the bar's width; switched
// off, one pane spans the bar again.
TEST_F(StatusbarTest, CaretPanesFitTheFontAndFollowTheWidth)
{
    // The bar's own font must come first: later rows replace it and nothing sets it back.
    const struct
    {
        int height;
        const char* face; // null: the bar's own font
    } fonts[] = {{0, nullptr}, {-30, "Arial"}, {-11, "Courier New"}, {-20, "Times New Roman"}};
    const SIZE sizes[] = {{560, 220}, {900, 260}, {420, 200}};
    for (const auto& font : fonts)
    {
        SCOPED_TRACE(font.face != nullptr ? font.face : "own font");
        if (font.face != nullptr)
            m_status.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(MakeFont(font.height, font.face)),
                                 TRUE);
        // Each round ends with the panes off, so the new font is set while one pane is showing and
        // this call has to measure it.
        m_status.ShowCaretPanes(true);
        EXPECT_TRUE(m_status.CaretPanesShown());
        EXPECT_EQ(Parts(), ExpectedCaretEdges());
        for (const SIZE& size : sizes)
        {
            SCOPED_TRACE(std::to_string(size.cx) + " wide");
            ::SetWindowPos(m_frame, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
            RECT parent = {};
            ::GetClientRect(m_frame, &parent);
            // Checked first because both sides of the next comparison depend on the bar's width.
            // If the bar had not followed the frame, they could agree on an outdated width.
            ASSERT_EQ(ClientRight(), parent.right);
            EXPECT_EQ(Parts(), ExpectedCaretEdges());
        }
        m_status.ShowCaretPanes(false);
        EXPECT_EQ(Parts(), std::vector<int>{ClientRight()});
    }
}

TEST_F(StatusbarTest, SwitchingClearsThePanesTextsAndIcons)
{
    // Switching on: pane 0 loses what it showed.
    PutPane(0, "Opening", true);
    m_status.ShowCaretPanes(true);
    ASSERT_EQ(Parts().size(), 3u);
    for (int pane = 0; pane < 3; ++pane)
    {
        SCOPED_TRACE("on, pane " + std::to_string(pane));
        EXPECT_EQ(GetPane(pane).text, "");
        EXPECT_EQ(GetPane(pane).icon, nullptr);
    }

    // Switching off: the same for pane 0, and one pane is left.
    for (int pane = 0; pane < 3; ++pane)
        PutPane(pane, "text", true);
    // Panes 1 and 2 no longer exist after this, so only pane 0 can be checked for leftovers.
    m_status.ShowCaretPanes(false);
    ASSERT_EQ(Parts().size(), 1u);
    EXPECT_EQ(GetPane(0).text, "");
    EXPECT_EQ(GetPane(0).icon, nullptr);
}

TEST_F(StatusbarTest, SwitchingToTheSameStateAgainChangesNothing)
{
    // The bar starts with the panes off, so the first call in each round is a real switch and the
    // second is the repeat. Texts and icons put in between would be lost if the repeat did the
    // switch again.
    for (bool on : {true, false})
    {
        SCOPED_TRACE(on ? "on twice" : "off twice");
        m_status.ShowCaretPanes(on);
        const int panes = on ? 3 : 1;
        for (int pane = 0; pane < panes; ++pane)
            PutPane(pane, ("pane " + std::to_string(pane)).c_str(), true);
        const std::vector<int> before = Parts();
        m_status.ShowCaretPanes(on);
        EXPECT_EQ(m_status.CaretPanesShown(), on);
        EXPECT_EQ(Parts(), before);
        for (int pane = 0; pane < panes; ++pane)
        {
            EXPECT_EQ(GetPane(pane).text, "pane " + std::to_string(pane));
            EXPECT_EQ(GetPane(pane).icon, m_icon);
        }
    }
}

TEST_F(StatusbarTest, LineAndColumnShowInTheirPanesAtOnce)
{
    m_status.ShowCaretPanes(true);
    // Has to follow ShowCaretPanes, which would clear the text.
    PutPane(0, "Ready", false);
    // The values include both ends of the 32-bit range of long. The lowest is written as a
    // subtraction because 2147483648 does not fit a long literal.
    const struct
    {
        long line;
        long column;
        const char* lineText;
        const char* columnText;
    } cases[] = {
        {1, 1, "Ln 1", "Col 1"},
        {0, 0, "Ln 0", "Col 0"},
        {12345678, 87654321, "Ln 12345678", "Col 87654321"},
        {2147483647L, -2147483647L - 1, "Ln 2147483647", "Col -2147483648"},
        {-1, 42, "Ln -1", "Col 42"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.lineText);
        ::InvalidateRect(m_status, nullptr, TRUE);
        // The whole bar was invalidated just before and no messages are pumped afterwards, so an
        // empty update region below proves that this call painted the bar itself.
        m_status.SetLineColumn(c.line, c.column);
        EXPECT_EQ(GetPane(1).text, c.lineText);
        EXPECT_EQ(GetPane(2).text, c.columnText);
        EXPECT_EQ(GetPane(0).text, "Ready");
        // Repainted before returning: nothing is left to update.
        RECT update = {};
        EXPECT_FALSE(::GetUpdateRect(m_status, &update, FALSE));
    }
}

TEST_F(StatusbarTest, LineAndColumnAreIgnoredWhileTheCaretPanesAreOff)
{
    // Never on, and on then off again.
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round == 0 ? "never on" : "switched off");
        if (round == 1)
        {
            m_status.ShowCaretPanes(true);
            m_status.ShowCaretPanes(false);
        }
        // Put in each round after any switching, so the text can only be changed by SetLineColumn.
        PutPane(0, "Keep", false);
        m_status.SetLineColumn(10, 20);
        EXPECT_EQ(Parts(), std::vector<int>{ClientRight()});
        EXPECT_EQ(GetPane(0).text, "Keep");
        EXPECT_FALSE(m_status.CaretPanesShown());
    }
}
} // namespace
