// The formatted message box as the About box uses it: what it shows, how it is
// answered (buttons, keys, the close box), its links, bold runs and wrapping. The
// box is modal, so a helper thread acts as the user while the test's thread is
// inside the box's loop.
//
// The http link is really handed to ShellExecute. Under Wine that starts
// winebrowser, which may open a browser of the host; so winebrowser.exe is
// disabled in the test prefix's DllOverrides for that test (and restored after):
// ShellExecute is then called and fails to start it, which the link records.
#include "cls/ClsApp.h"
#include "cls/ClsHyperLink.h"
#include "cls/ClsMessageBox.h"
#include "cls/ClsWindow.h"
#include "resource.h"
#include "tests/support/TestSupport.h"
#include <gtest/gtest.h>
#include <shlwapi.h>
#include <cstdint>
#include <functional>

using namespace testing_support;

namespace
{
// Doubles as the search key: the helper threads find the open box by this caption.
const char kTitle[] = "About Quillet";
// Covers bold, entities, line breaks and links in one text. The escaped c in angle brackets must
// come out as literal text and not as a tag. The link click test needs exactly two links here, one
// openable and one not, and picks the first by its caption.
const char kAboutText[] = "<b>Quillet</b> 1.0.0\n"
                          "A viewer for log files.\n"
                          "&lt;c&gt; 2026 Velmora &amp; friends\n"
                          "See <a href=\"http://quillet.invalid/\">the home page</a> or "
                          "<a href=\"file:///C:/windows/win.ini\">a local file</a>.";
// What kAboutText must read as once tags are dropped and entities decoded; change the two
// together.
const char kAboutPlain[] = "Quillet 1.0.0\n"
                           "A viewer for log files.\n"
                           "<c> 2026 Velmora & friends\n"
                           "See the home page or a local file.";

// Runs the user's part on a helper thread while the test's thread runs the box.
class UserThread
{
  public:
    // The thread starts here, before the caller has entered DoModal, so an act has to wait for the
    // box first. m_act is already initialised when the thread begins, and the thread keeps a
    // pointer to this object, which is why copying is deleted.
    explicit UserThread(std::function<void()> act) : m_act(std::move(act))
    {
        m_thread = ::CreateThread(nullptr, 0, Run, this, 0, nullptr);
    }
    // The act writes to locals of the test through references. Declared after those locals, this
    // object is destroyed before them, so the thread has ended while they still exist.
    ~UserThread() { Join(); }
    UserThread(const UserThread&) = delete;
    UserThread& operator=(const UserThread&) = delete;
    // Call it before reading anything the act recorded. The wait dispatches no messages, so the
    // act must not send any to this thread's windows once the box has been answered.
    void Join()
    {
        if (m_thread == nullptr)
            return;
        ::WaitForSingleObject(m_thread, INFINITE);
        ::CloseHandle(m_thread);
        // Makes a second call return at once, as happens when the destructor runs after an
        // explicit Join.
        m_thread = nullptr;
    }

  private:
    static DWORD WINAPI Run(void* self)
    {
        static_cast<UserThread*>(self)->m_act();
        return 0;
    }
    std::function<void()> m_act;
    HANDLE m_thread = nullptr;
};

// On the helper thread: polls for a condition against a deadline.
bool WaitFor(const std::function<bool()>& condition, DWORD timeoutMs = 10000)
{
    double deadline = NowMs() + timeoutMs;
    while (!condition())
    {
        // Tested after the condition, so the condition is evaluated at least once even with a
        // timeout of zero.
        if (NowMs() > deadline)
            return false;
        ::Sleep(5);
    }
    return true;
}

// Gives null when no such box appears within the default ten seconds; the acts then return early,
// leaving their recorded values at defaults that the test's checks reject.
HWND WaitForBox(const char* title)
{
    HWND box = nullptr;
    WaitFor([&] { return (box = FindDialog(title)) != nullptr; });
    // A message sent across threads returns only when the receiving thread handles it, so this
    // blocks until the box's thread is processing messages.
    if (box != nullptr)
        ::SendMessageA(box, WM_NULL, 0, 0); // its initialisation is over
    return box;
}

// Carries both the filter and the results through the single LPARAM that EnumChildWindows passes
// on.
struct ChildSearch
{
    const char* className;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectChildOfClass(HWND child, LPARAM data)
{
    auto* search = reinterpret_cast<ChildSearch*>(data);
    if (ClassName(child) == search->className)
        search->found.push_back(child);
    // Keeps the enumeration going; FALSE would end it at the first match.
    return TRUE;
}

// EnumChildWindows also visits nested children and returns only when it has finished, so the local
// search object outlives its use.
std::vector<HWND> ChildrenOfClass(HWND parent, const char* className)
{
    ChildSearch search = {className, {}};
    ::EnumChildWindows(parent, CollectChildOfClass, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The text area: the static control that is not the icon.
HWND TextArea(HWND box)
{
    // The static type is a number in the low bits, not a flag. SS_ICON is 3, so a bare bit test
    // would also match SS_CENTER (1) and SS_RIGHT (2).
    for (HWND child : ChildrenOfClass(box, "Static"))
        if ((::GetWindowLongPtrA(child, GWL_STYLE) & SS_TYPEMASK) != SS_ICON)
            return child;
    return nullptr;
}

// Posts the messages and returns without waiting for them to be handled, so callers must poll for
// the effect. The point is in the window's client coordinates.
void Click(HWND window)
{
    ::PostMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    ::PostMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
}

// The window with the keyboard focus on the thread that runs the box.
HWND FocusOf(DWORD threadId)
{
    // GetFocus would report only the calling thread's own focus, hence the query by thread id. The
    // call fails unless cbSize is filled in.
    GUITHREADINFO info = {};
    info.cbSize = sizeof(info);
    return ::GetGUIThreadInfo(threadId, &info) ? info.hwndFocus : nullptr;
}

class MessageBoxTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_owner.Create(0, ClsApp::kWindowClass, "Box owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                   100, 100, 700, 500, nullptr, nullptr));
        PumpPending();
    }

    void MakeAboutBox(ClsMessageBox& box, const char* text = kAboutText)
    {
        box.SetTitle(kTitle);
        box.SetText(text);
        // The icon is loaded from the running test program, so its resources must contain
        // IDI_QUILLET.
        box.SetIcon(::LoadIconA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDI_QUILLET)));
        box.AddButton("&OK", IDOK);
    }

    ClsWindow m_owner;
};
} // namespace

TEST_F(MessageBoxTest, AboutBoxShowsTitleIconAndPlainTextAndOkEndsItWithIdok)
{
    ClsMessageBox box;
    MakeAboutBox(box);
    // Must exist before DoModal, which blocks this thread until someone answers the box.
    DialogAnswerer user(kTitle, IDOK);
    int result = box.DoModal(m_owner);
    ASSERT_TRUE(user.Wait());
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(user.Caption(), kTitle);
    EXPECT_EQ(user.Text(), kAboutPlain);
    EXPECT_TRUE(user.HadIcon());
    // The label was added as "&OK"; the answerer reports it without the mnemonic mark, unlike
    // WindowText in the key test below.
    EXPECT_EQ(user.Buttons(), std::vector<std::string>{"OK"});
}

TEST_F(MessageBoxTest, IsModalOverItsOwnerAndSizedToItsText)
{
    ClsMessageBox box;
    MakeAboutBox(box);
    // These start at values that fail the checks below, so a box that was never found cannot pass.
    bool ownerDisabled = false;
    HWND boxOwner = nullptr;
    RECT boxRect = {};
    RECT textRect = {};
    RECT buttonRect = {};
    std::vector<std::string> links;
    UserThread user(
        [&]
        {
            HWND found = WaitForBox(kTitle);
            if (found == nullptr)
                return;
            // Has to be read while the box is open, since the owner is enabled again by the time
            // DoModal has returned.
            ownerDisabled = !::IsWindowEnabled(m_owner);
            boxOwner = ::GetWindow(found, GW_OWNER);
            ::GetWindowRect(found, &boxRect);
            ::GetWindowRect(TextArea(found), &textRect);
            ::GetWindowRect(::GetDlgItem(found, IDOK), &buttonRect);
            for (HWND link : ChildrenOfClass(found, ClsHyperLink::kClassName))
                links.push_back(WindowText(link));
            ::RedrawWindow(found, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
            // The RedrawWindow call above carries out pending painting at once, children included,
            // so the picture does not catch a half-drawn box.
            SaveScreenshot("about-box", found);
            PressButton(found, IDOK);
        });
    EXPECT_EQ(box.DoModal(m_owner), IDOK);
    user.Join();
    EXPECT_TRUE(ownerDisabled);
    EXPECT_TRUE(::IsWindowEnabled(m_owner)) << "enabled again";
    EXPECT_EQ(boxOwner, static_cast<HWND>(m_owner));
    EXPECT_EQ(links, (std::vector<std::string>{"the home page", "a local file"}));
    // The text sits inside the box; the OK button below it at the right.
    EXPECT_GT(textRect.right - textRect.left, 100);
    EXPECT_GE(textRect.left, boxRect.left);
    EXPECT_LE(textRect.right, boxRect.right);
    // A rectangle's bottom edge is exclusive, so a button that starts exactly there touches the
    // text without overlapping it.
    EXPECT_GE(buttonRect.top, textRect.bottom);
    // For a box spanning 100 to 500 the middle is 300, and the button's left edge must lie beyond
    // it.
    EXPECT_GT(buttonRect.left, (boxRect.left + boxRect.right) / 2);
    // Bounds the space under the button, frame included, so a box much taller than its content
    // fails.
    EXPECT_LT(boxRect.bottom - buttonRect.bottom, 40);
}

TEST_F(MessageBoxTest, KeysAndTheCloseBoxPressTheDefaultOrTheLastButton)
{
    // Taken here because the same call inside an act would give the helper thread's id.
    const DWORD testThread = ::GetCurrentThreadId();
    // Yes is the first button and No the last, so the result tells which of the two was pressed.
    // Keys are posted to the focused control, where real key presses would arrive. Bit 29 in the
    // Alt+N case marks Alt as held.
    const struct
    {
        const char* name;
        std::function<void(HWND box)> act;
        int result;
    } cases[] = {
        {"Enter presses the default (first) button",
         [&](HWND) { ::PostMessageA(FocusOf(testThread), WM_KEYDOWN, VK_RETURN, 0); }, IDYES},
        {"Escape gives the last button's result",
         [&](HWND) { ::PostMessageA(FocusOf(testThread), WM_KEYDOWN, VK_ESCAPE, 0); }, IDNO},
        {"Space presses the focused button",
         [&](HWND)
         {
             // Fetched once so that key down and key up reach the same button. The key-up value
             // 0xC0000000 sets bits 30 and 31: the key was down before and is now being released.
             HWND focus = FocusOf(testThread);
             ::PostMessageA(focus, WM_KEYDOWN, VK_SPACE, 0);
             ::PostMessageA(focus, WM_KEYUP, VK_SPACE, 0xC0000000);
         },
         IDYES},
        {"Alt+N presses No", [&](HWND) { ::PostMessageA(FocusOf(testThread), WM_SYSCHAR, 'n', 1 << 29); },
         IDNO},
        {"the close box gives the last button's result",
         [](HWND box) { ::PostMessageA(box, WM_CLOSE, 0, 0); }, IDNO},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ClsMessageBox box;
        box.SetTitle("Question");
        box.SetText("Keep the <b>bookmarks</b>?");
        box.AddButton("&Yes", IDYES);
        box.AddButton("&No", IDNO);
        std::string focusText;
        UserThread user(
            [&]
            {
                HWND found = WaitForBox("Question");
                // The box can be found before a control has the focus, so that is awaited
                // separately; a key posted to a null window would not reach the box.
                if (found == nullptr || !WaitFor([&] { return FocusOf(testThread) != nullptr; }))
                    return;
                focusText = WindowText(FocusOf(testThread));
                c.act(found);
            });
        int result = box.DoModal(m_owner);
        user.Join();
        // The Enter and Space cases rest on the first button having the focus from the start.
        EXPECT_EQ(focusText, "&Yes");
        EXPECT_EQ(result, c.result);
    }
}

TEST_F(MessageBoxTest, LinksOpenOnlyWebAndMailAddresses)
{
    // Accepted are http, https and mailto, with the scheme in either case. Refused are other
    // schemes, plain paths and program names, an address with nothing after the slashes, one
    // containing a quote and spaces, one with a line break, and empty text.
    const struct
    {
        const char* url;
        bool opened;
    } urls[] = {
        {"http://quillet.invalid/", true},
        {"https://quillet.invalid/a?b=c", true},
        {"HTTP://QUILLET.INVALID/", true},
        {"mailto:someone@quillet.invalid", true},
        {"file:///C:/windows/win.ini", false},
        {"C:\\windows\\notepad.exe", false},
        {"notepad.exe", false},
        {"javascript:alert(1)", false},
        {"ftp://quillet.invalid/", false},
        {"http://", false},
        {"http://a\" & calc", false},
        {"http://a\r\nb", false},
        {"", false},
        {"shell:startup", false},
    };
    for (const auto& u : urls)
        EXPECT_EQ(ClsHyperLink::IsOpenableUrl(u.url), u.opened) << u.url;
}

TEST_F(MessageBoxTest, ClickingALinkHandsAWebAddressToTheShellAndRefusesAFile)
{
    // Declared first and so destroyed last: the setting stays in place until the helper thread has
    // finished with the web link.
    ScopedUserValue noBrowser("Software\\Wine\\DllOverrides", "winebrowser.exe", "");
    // Stops the test before a click could start a real browser.
    ASSERT_TRUE(noBrowser.IsSet());
    ClsMessageBox box;
    MakeAboutBox(box);
    // Marks a state not yet read. The high word of -1 is 65535, which fails both checks on the
    // high word below.
    LRESULT before = -1;
    LRESULT fileClick = -1;
    LRESULT webClick = -1;
    bool handCursor = false;
    bool insideText = false;
    UserThread user(
        [&]
        {
            HWND found = WaitForBox(kTitle);
            if (found == nullptr)
                return;
            std::vector<HWND> links = ChildrenOfClass(found, ClsHyperLink::kClassName);
            // Still answers the box, or DoModal would not return; the flags left false then fail
            // the test.
            if (links.size() != 2)
            {
                PressButton(found, IDOK);
                return;
            }
            // Told apart by caption, so this test does not depend on the order in which the links
            // are enumerated.
            HWND web = WindowText(links[0]) == "the home page" ? links[0] : links[1];
            HWND file = web == links[0] ? links[1] : links[0];
            // Predefined cursors are shared, so loading the hand again yields the same handle and
            // a plain comparison works.
            handCursor = reinterpret_cast<HCURSOR>(::GetClassLongPtrA(web, GCLP_HCURSOR)) ==
                         ::LoadCursorA(nullptr, IDC_HAND);
            RECT link;
            RECT text;
            ::GetWindowRect(web, &link);
            ::GetWindowRect(TextArea(found), &text);
            RECT both;
            // The intersection equals the link only if the link lies wholly inside the text. A
            // link from 50 to 120 in a text ending at 100 would give 50 to 100 and fail.
            insideText = ::IntersectRect(&both, &link, &text) && ::EqualRect(&both, &link);
            // Asks the link window for its last outcome: the kind in the low word, a code in the
            // high word.
            auto state = [](HWND window) { return ::SendMessageA(window, ClsHyperLink::kGetLastOpen, 0, 0); };
            before = state(web);
            Click(file);
            // The click was only posted, so the outcome is polled until it changes from
            // kNotClicked.
            WaitFor([&] { return LOWORD(state(file)) != ClsHyperLink::kNotClicked; });
            fileClick = state(file);
            Click(web);
            // Allows three times the default wait, since this click goes through the shell.
            WaitFor([&] { return LOWORD(state(web)) != ClsHyperLink::kNotClicked; }, 30000);
            webClick = state(web);
            PressButton(found, IDOK);
        });
    EXPECT_EQ(box.DoModal(m_owner), IDOK);
    user.Join();
    EXPECT_TRUE(handCursor);
    EXPECT_TRUE(insideText);
    EXPECT_EQ(LOWORD(before), ClsHyperLink::kNotClicked);
    EXPECT_EQ(LOWORD(fileClick), ClsHyperLink::kRefused) << "a file: link is not opened";
    EXPECT_EQ(HIWORD(fileClick), 0);
    EXPECT_EQ(LOWORD(webClick), ClsHyperLink::kShellCalled);
    // Without winebrowser the shell cannot start a browser: an error code (<= 32).
    EXPECT_LE(HIWORD(webClick), 32);
}

TEST_F(MessageBoxTest, BoldRunsAreDrawnBold)
{
    // The same words twice, the second time bold: the bold line is the wider one
    // (a difference of weight that holds whatever the font and its smoothing).
    ClsMessageBox box;
    box.SetTitle("Bold");
    box.SetText("Quillet viewer Quillet\n<b>Quillet viewer Quillet</b>");
    std::string plain;
    // For the upper and the lower line, one past the rightmost dark column; 0 means nothing was
    // drawn.
    int inkWidth[2] = {0, 0};
    UserThread user(
        [&]
        {
            HWND found = WaitForBox("Bold");
            if (found == nullptr)
                return;
            HWND text = TextArea(found);
            plain = WindowText(text);
            RECT client;
            ::GetClientRect(text, &client);
            // The control paints into this bitmap through WM_PRINTCLIENT, so windows covering it
            // on screen cannot disturb the measurement.
            PixelCanvas canvas(client.right, client.bottom);
            ::SendMessageA(text, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(canvas.Dc()), PRF_CLIENT);
            // Samples the top right corner, which must be free of text. Ink is whatever is darker
            // than this by more than 64, so the text has to be dark on a lighter ground.
            const int background = Luminance(canvas.Pixel(canvas.Width() - 1, 0));
            for (int y = 0; y < canvas.Height(); ++y)
                for (int x = 0; x < canvas.Width(); ++x)
                    if (Luminance(canvas.Pixel(x, y)) < background - 64)
                    {
                        // Each line takes half the height: of 32 rows, 0 to 15 count for the plain
                        // line and 16 to 31 for the bold one.
                        int& right = inkWidth[y < canvas.Height() / 2 ? 0 : 1];
                        right = std::max(right, x + 1);
                    }
            PressButton(found, IDOK);
        });
    EXPECT_EQ(box.DoModal(m_owner), IDOK) << "the box added its own OK button";
    user.Join();
    EXPECT_EQ(plain, "Quillet viewer Quillet\nQuillet viewer Quillet");
    // Ensures that real text was drawn before the two widths are compared.
    EXPECT_GT(inkWidth[0], 50);
    // Asks for more than five percent extra: a plain width of 120 gives 126, so the bold line
    // needs at least 127.
    EXPECT_GT(inkWidth[1], inkWidth[0] * 105 / 100) << inkWidth[0] << " / " << inkWidth[1];
}

TEST_F(MessageBoxTest, LongTextWrapsAtAReadableWidth)
{
    std::string words;
    // 60 words of 8 characters plus "end" make 483 characters without a line break, so every
    // further line comes from wrapping.
    for (int i = 0; i < 60; ++i)
        words += "logfile ";
    words += "end";
    ClsMessageBox box;
    box.SetTitle("Long");
    box.SetText(words.c_str());
    box.AddButton("&Close", IDCLOSE);
    std::string plain;
    RECT text = {};
    RECT boxRect = {};
    int lineHeight = 0;
    UserThread user(
        [&]
        {
            HWND found = WaitForBox("Long");
            if (found == nullptr)
                return;
            HWND area = TextArea(found);
            plain = WindowText(area);
            ::GetWindowRect(area, &text);
            ::GetWindowRect(found, &boxRect);
            HDC dc = ::GetDC(area);
            // A fresh DC holds the system font, so the control's own font is selected to measure
            // its lines. The old one is put back before release, and the control's font is not
            // deleted because it is only borrowed.
            HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageA(area, WM_GETFONT, 0, 0)));
            TEXTMETRICA metrics = {};
            ::GetTextMetricsA(dc, &metrics);
            lineHeight = metrics.tmHeight;
            ::SelectObject(dc, old);
            ::ReleaseDC(area, dc);
            PressButton(found, IDCLOSE);
        });
    EXPECT_EQ(box.DoModal(m_owner), IDCLOSE);
    user.Join();
    EXPECT_EQ(plain, words) << "wrapping adds no line breaks to the text";
    HDC screen = ::GetDC(nullptr);
    int dpi = ::GetDeviceCaps(screen, LOGPIXELSX);
    ::ReleaseDC(nullptr, screen);
    // The limits are given for 96 dpi and scaled: at 144 dpi, 460 becomes 690 and 300 becomes 450.
    EXPECT_LE(text.right - text.left, ::MulDiv(460, dpi, 96));
    EXPECT_GE(text.right - text.left, ::MulDiv(300, dpi, 96));
    // Stays 0 if the helper never found the box; stopping here avoids dividing by zero below.
    ASSERT_GT(lineHeight, 0);
    // Integer division counts whole lines: with a line height of 16 the area must be at least 64
    // high, as 63 gives 3.
    EXPECT_GE((text.bottom - text.top) / lineHeight, 4) << "several lines";
    RECT work;
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    // The work area is the primary screen without the taskbar; only the horizontal limits are
    // checked.
    EXPECT_GE(boxRect.left, work.left);
    EXPECT_LE(boxRect.right, work.right);
}
