/*
 * Builds a bar of child controls and turns what the user sets there into a filter for the
 * document's editor control. A change to the rules, the level or the context is made on a copy of
 * m_filter and handed to Apply, which keeps the copy once the control has not refused it; m_filter
 * is therefore the filter last accepted. m_filling marks updates the bar makes itself, so that the
 * notifications they cause are not taken for the user's. Progress is shown through
 * ShowFilterState, which gives way while m_error holds a rule error. The controls exist after
 * Create, which has to succeed before the bar is used.
 */
#include "document/FilterBar.h"
#include "cls/ClsApp.h"
#include "cls/ClsString.h"
#include "document/Brainchild.h"
#include "document/FilterMemory.h"
#include "resource.h"
#include <commctrl.h>
#include <cstdlib>
#include <cstring>

namespace
{
// Sizes are in pixels. Widths that depend on the font are measured in MeasureLayout instead.
const int kMargin = 4;
const int kGap = 6;
const int kTextWidth = 260;
const int kLevelWidth = 150;
const int kContextWidth = 40;
const int kSpinWidth = 16;
const int kMinimumListWidth = 80;
const int kKindColumnWidth = 150;
const COLORREF kErrorColour = RGB(192, 0, 0);

// A text's place here is the level number: the combo box index is passed to SetLevel and set from
// Level() unchanged, so the order matters.
const char* const kLevels[] = {"All lines", "Warnings and errors", "Errors only"};

int TextWidth(HDC dc, const char* text)
{
    SIZE size = {};
    ::GetTextExtentPoint32A(dc, text, lstrlenA(text), &size);
    return size.cx;
}

// Returns at most MAX_PATH - 1 characters, which is also the limit set on the rule's text box; a
// longer window text comes back cut.
std::string WindowTextOf(HWND window)
{
    char text[MAX_PATH] = "";
    ::GetWindowTextA(window, text, sizeof(text));
    return text;
}
} // namespace

CFilterBar::CFilterBar() = default;
CFilterBar::~CFilterBar() = default;

// A null memory is allowed: the bar then has no recent rules and reports its filter to no one. On
// false the bar's window may exist already, since most checks follow its creation.
bool CFilterBar::Create(HWND parent, Brainchild* editor, CFilterMemory* memory)
{
    m_editor = editor;
    m_memory = memory;
    // The bar moves the focus among its controls itself (PreTranslateMessage).
    if (!ClsWindow::Create(0, ClsApp::kWindowClass, "", WS_CHILD | WS_CLIPSIBLINGS, 0, 0, 0, 0, parent,
                           nullptr))
        return false;
    // Needed before the first MakeControl, which gives each control this font. A stock font does
    // not have to be deleted.
    m_font = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));

    // Created in Tab order.
    m_text = MakeControl(0, WC_COMBOBOXA, "", CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP,
                         IDC_FILTERBAR_TEXT, 220);
    m_regex =
        MakeControl(0, WC_BUTTONA, "Regular expression", BS_AUTOCHECKBOX | WS_TABSTOP, IDC_FILTERBAR_REGEX);
    m_matchCase =
        MakeControl(0, WC_BUTTONA, "Match case", BS_AUTOCHECKBOX | WS_TABSTOP, IDC_FILTERBAR_MATCHCASE);
    m_include = MakeControl(0, WC_BUTTONA, "Include", BS_PUSHBUTTON | WS_TABSTOP, IDC_FILTERBAR_INCLUDE);
    m_exclude = MakeControl(0, WC_BUTTONA, "Exclude", BS_PUSHBUTTON | WS_TABSTOP, IDC_FILTERBAR_EXCLUDE);
    m_message = MakeControl(0, WC_STATICA, "", SS_LEFT | SS_CENTERIMAGE | SS_NOPREFIX | SS_ENDELLIPSIS,
                            IDC_FILTERBAR_MESSAGE);
    m_levelLabel = MakeControl(0, WC_STATICA, "Show:", SS_LEFT | SS_CENTERIMAGE, IDC_FILTERBAR_LEVELLABEL);
    m_level = MakeControl(0, WC_COMBOBOXA, "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP,
                          IDC_FILTERBAR_LEVEL, 120);
    m_contextLabel =
        MakeControl(0, WC_STATICA, "Lines around:", SS_LEFT | SS_CENTERIMAGE, IDC_FILTERBAR_CONTEXTLABEL);
    m_context = MakeControl(WS_EX_CLIENTEDGE, WC_EDITA, "0", ES_NUMBER | ES_AUTOHSCROLL | WS_TABSTOP,
                            IDC_FILTERBAR_CONTEXT);
    // UDS_SETBUDDYINT makes the arrows write their number into the context box. That raises
    // EN_CHANGE there, so a click on an arrow takes the same way as typing.
    m_contextSpin = MakeControl(0, UPDOWN_CLASSA, "", UDS_SETBUDDYINT | UDS_ARROWKEYS | UDS_NOTHOUSANDS,
                                IDC_FILTERBAR_CONTEXTSPIN);
    const RECT none = {0, 0, 0, 0};
    if (!m_rules.Create(m_hWnd,
                        WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_SINGLESEL |
                            LVS_SHOWSELALWAYS,
                        IDC_FILTERBAR_RULES, none, WS_EX_CLIENTEDGE))
        return false;
    m_remove = MakeControl(0, WC_BUTTONA, "Remove", BS_PUSHBUTTON | WS_TABSTOP, IDC_FILTERBAR_REMOVE);
    m_applyToNew = MakeControl(0, WC_BUTTONA, "Apply these rules to every document opened later",
                               BS_AUTOCHECKBOX | WS_TABSTOP, IDC_FILTERBAR_APPLYTONEW);
    if (m_text == nullptr || m_regex == nullptr || m_matchCase == nullptr || m_include == nullptr ||
        m_exclude == nullptr || m_message == nullptr || m_level == nullptr || m_context == nullptr ||
        m_contextSpin == nullptr || m_remove == nullptr || m_applyToNew == nullptr)
        return false;

    m_rules.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_font), FALSE);
    // The check boxes are state images of the items, which is why OnNotify finds a changed check
    // in the item's state bits.
    m_rules.SetExtendedStyle(LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT,
                             LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    m_rules.InsertColumn(0, "Rule", 160, LVCFMT_LEFT);
    m_rules.InsertColumn(1, "Kind", kKindColumnWidth, LVCFMT_LEFT);

    // A rule's text is at most a path's length, as every text the settings keep.
    ::SendMessageA(m_text, CB_LIMITTEXT, MAX_PATH - 1, 0);
    for (const char* level : kLevels)
        ::SendMessageA(m_level, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(level));
    ::SendMessageA(m_level, CB_SETCURSEL, 0, 0);
    ::SendMessageA(m_contextSpin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(m_context), 0);
    ::SendMessageA(m_contextSpin, UDM_SETRANGE32, 0, CFilterRuleSet::kMaxContext);
    ::SendMessageA(m_contextSpin, UDM_SETPOS32, 0, 0);
    ::SendMessageA(m_context, EM_LIMITTEXT, 4, 0);
    // BM_SETCHECK raises no BN_CLICKED, so showing the remembered option does not set it again.
    if (m_memory != nullptr && m_memory->AppliesToNewDocuments())
        ::SendMessageA(m_applyToNew, BM_SETCHECK, BST_CHECKED, 0);
    FillRecentRules();
    // Comes after the controls are made, because the row height is read from the combo box with
    // its font in place.
    MeasureLayout();
    return true;
}

// The height counts for combo boxes, where it includes the dropped list. A control without one
// starts 10 high and gets its real size in Layout.
HWND CFilterBar::MakeControl(DWORD exStyle, const char* className, const char* text, DWORD style, UINT id,
                             int height)
{
    HWND control = ::CreateWindowExA(
        exStyle, className, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 10, height > 0 ? height : 10, m_hWnd,
        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), ClsApp::Instance(), nullptr);
    if (control != nullptr)
        ::SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(m_font), FALSE);
    return control;
}

void CFilterBar::MeasureLayout()
{
    // The closed combo box sets the height of every row.
    RECT combo = {};
    ::GetWindowRect(m_text, &combo);
    HDC dc = ::GetDC(m_hWnd);
    HGDIOBJ old = ::SelectObject(dc, m_font);
    TEXTMETRICA metrics = {};
    ::GetTextMetricsA(dc, &metrics);
    m_rowHeight = combo.bottom - combo.top;
    // A height below one text line or above three is not taken as that of the closed box. With a
    // text height of 13, a box of 21 is kept, while one of 220 is replaced by 13 + 8 = 21.
    if (m_rowHeight < metrics.tmHeight || m_rowHeight > 3 * metrics.tmHeight)
        m_rowHeight = metrics.tmHeight + 8;
    // Must agree with the rows in Layout. With rows of 21 they start at 4, 29 and 54, the last
    // ends at 75, and the bottom margin makes 79, as 4 + 63 + 8 + 4 does here.
    m_height = kMargin + 3 * m_rowHeight + 2 * kMargin + kMargin;
    const int box = ::GetSystemMetrics(SM_CXMENUCHECK) + 10;
    m_regexWidth = TextWidth(dc, "Regular expression") + box;
    m_caseWidth = TextWidth(dc, "Match case") + box;
    m_applyWidth = TextWidth(dc, "Apply these rules to every document opened later") + box;
    // One width serves Include, Exclude and Remove, and it is at least 72.
    m_buttonWidth = TextWidth(dc, "Exclude") + 24;
    if (m_buttonWidth < 72)
        m_buttonWidth = 72;
    m_levelLabelWidth = TextWidth(dc, "Show:") + 6;
    m_contextLabelWidth = TextWidth(dc, "Lines around:") + 6;
    ::SelectObject(dc, old);
    ::ReleaseDC(m_hWnd, dc);
}

// Places everything from the sizes MeasureLayout found, so that must have run before the result is
// of use. The left block has a fixed width; the rule list takes up the changes in the bar's width.
void CFilterBar::Layout(int width)
{
    const int row1 = kMargin;
    const int row2 = row1 + m_rowHeight + kMargin;
    const int row3 = row2 + m_rowHeight + kMargin;
    const int h = m_rowHeight;

    // The combo boxes get more than a row's height because theirs covers the dropped list too; the
    // closed part stays one row high.
    int x = kGap;
    ::MoveWindow(m_text, x, row1, kTextWidth, h + 200, TRUE);
    x += kTextWidth + kGap;
    ::MoveWindow(m_include, x, row1, m_buttonWidth, h, TRUE);
    x += m_buttonWidth + kMargin;
    ::MoveWindow(m_exclude, x, row1, m_buttonWidth, h, TRUE);
    // The right edge of Exclude ends the left block: the message below is fitted to it and the
    // list starts 12 pixels beyond. With buttons 72 wide this is 6 + 260 + 6 + 72 + 4 + 72 = 420,
    // so the list starts at 432.
    const int leftRight = x + m_buttonWidth;

    x = kGap;
    ::MoveWindow(m_regex, x, row2, m_regexWidth, h, TRUE);
    x += m_regexWidth + kGap;
    ::MoveWindow(m_matchCase, x, row2, m_caseWidth, h, TRUE);
    x += m_caseWidth + kGap;
    ::MoveWindow(m_message, x, row2, leftRight - x > 40 ? leftRight - x : 40, h, TRUE);

    x = kGap;
    ::MoveWindow(m_levelLabel, x, row3, m_levelLabelWidth, h, TRUE);
    x += m_levelLabelWidth;
    ::MoveWindow(m_level, x, row3, kLevelWidth, h + 120, TRUE);
    x += kLevelWidth + 2 * kGap;
    ::MoveWindow(m_contextLabel, x, row3, m_contextLabelWidth, h, TRUE);
    x += m_contextLabelWidth;
    ::MoveWindow(m_context, x, row3, kContextWidth, h, TRUE);
    ::MoveWindow(m_contextSpin, x + kContextWidth, row3, kSpinWidth, h, TRUE);

    // The rules take the rest of the width, Remove at their right.
    const int listLeft = leftRight + 2 * kGap;
    const int removeLeft = width - kGap - m_buttonWidth;
    // With a width of 900 and buttons of 72, Remove would start at 822 and the list gets 822 - 4 -
    // 432 = 386. Under the minimum the list keeps 80, and Remove is placed from the list's actual
    // end, so the two do not overlap.
    int listWidth = removeLeft - kMargin - listLeft;
    if (listWidth < kMinimumListWidth)
        listWidth = kMinimumListWidth;
    m_rules.MoveWindow(listLeft, row1, listWidth, row2 + h - row1);
    ::MoveWindow(m_remove, listLeft + listWidth + kMargin, row1, m_buttonWidth, h, TRUE);
    ::MoveWindow(m_applyToNew, listLeft, row3, m_applyWidth, h, TRUE);
    // The client width leaves out the border and a vertical scroll bar, so the Kind column fits
    // beside the text. A client width of 382 gives the text 232.
    RECT client = {};
    m_rules.GetClientRect(&client);
    int textColumn = client.right - kKindColumnWidth;
    m_rules.SendMessage(LVM_SETCOLUMNWIDTH, 0, textColumn > 60 ? textColumn : 60);
}

LRESULT CFilterBar::OnSize(UINT, int width, int)
{
    Layout(width);
    return 0;
}

void CFilterBar::FocusText() const
{
    ::SetFocus(m_text);
    ::SendMessageA(m_text, CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
}

// IsChild also covers deeper descendants, so the edit field inside the combo box counts as the bar
// having the focus.
bool CFilterBar::HasFocus() const
{
    HWND focus = ::GetFocus();
    return focus != nullptr && m_hWnd != nullptr && (focus == m_hWnd || ::IsChild(m_hWnd, focus));
}

bool CFilterBar::IsChecked(HWND button) const
{
    return ::SendMessageA(button, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// Takes a whole filter from outside. Apply refreshes the rule list but not the level and context
// boxes, which are normally where a change comes from, so they are set here. When the control
// refuses the filter, the boxes and m_filter stay as they were.
bool CFilterBar::SetFilter(const CFilterRuleSet& filter)
{
    if (!Apply(filter, -1))
        return false;
    ::SendMessageA(m_level, CB_SETCURSEL, static_cast<WPARAM>(m_filter.Level()), 0);
    char context[16];
    FormatString(context, sizeof(context), "%d", m_filter.Context());
    // Setting the text raises EN_CHANGE, which ContextChanged must ignore. The flag is raised
    // after Apply, because FillRuleList within it ends by clearing the flag.
    m_filling = true;
    ::SetWindowTextA(m_context, context);
    m_filling = false;
    return true;
}

// The one place where m_filter changes. newRule is the index of a rule just typed, or -1 when
// there is none; it decides how a refusal is shown.
bool CFilterBar::Apply(const CFilterRuleSet& candidate, int newRule)
{
    if (m_editor == nullptr)
        return false;
    std::vector<EditorFilterRule> rules;
    EditorFilter filter = candidate.MakeFilter(rules);
    LRESULT answer = m_editor->SetFilter(&filter);
    // An answer of n names rule n - 1, so 3 means index 2. The control keeps its old filter then,
    // and m_filter is left alone to match it.
    if (answer > 0)
    {
        const int bad = static_cast<int>(answer) - 1;
        ShowRuleError(bad, candidate, bad == newRule);
        return false;
    }
    // Set before the calls below, since the list and the message are both built from m_filter.
    m_filter = candidate;
    FillRuleList();
    if (m_memory != nullptr)
        m_memory->FilterChanged(m_filter);
    ClearError();
    // ClearError returns early when there was no error, so the state is shown here for that case
    // as well.
    ShowFilterState();
    return true;
}

void CFilterBar::ShowRuleError(int rule, const CFilterRuleSet& candidate, bool newRule)
{
    EditorFilterState state = {};
    state.badRule = -1;
    std::string text;
    int offset = -1;
    if (m_editor->GetFilterState(&state) && state.error[0] != '\0')
    {
        // The control's text is read only within its field, terminated or not.
        text.assign(state.error, strnlen(state.error, sizeof(state.error)));
        offset = state.errorOffset;
        char at[48];
        FormatString(at, sizeof(at), " (at position %d)", offset);
        text += at;
    }
    else
        text = "This rule cannot be used";
    // A rule that is not in the text box has to be named, or the user could not tell which one the
    // message is about.
    if (!newRule && rule >= 0 && static_cast<size_t>(rule) < candidate.Rules().size())
        text = "\"" + candidate.Rules()[static_cast<size_t>(rule)].text + "\": " + text;
    SetMessage(text, true);
    if (newRule && offset >= 0)
    {
        // The caret goes where the pattern went wrong.
        ::SetFocus(m_text);
        ::SendMessageA(m_text, CB_SETEDITSEL, 0, MAKELPARAM(offset, offset));
    }
}

// A text kept in m_error turns the message red in WindowProc and holds off ShowFilterState; any
// other text empties it. The repaint is asked for even when the text is the same, because its
// colour may have changed.
void CFilterBar::SetMessage(const std::string& text, bool error)
{
    m_error = error ? text : std::string();
    if (WindowTextOf(m_message) != text)
        ::SetWindowTextA(m_message, text.c_str());
    ::InvalidateRect(m_message, nullptr, TRUE);
}

void CFilterBar::ClearError()
{
    if (m_error.empty())
        return;
    m_error.clear();
    ShowFilterState();
}

void CFilterBar::ShowFilterState()
{
    // A rule error stays until ClearError, however often the control reports progress meanwhile.
    if (!m_error.empty() || m_editor == nullptr)
        return;
    EditorFilterState state = {};
    std::string text;
    if (m_editor->GetFilterState(&state))
    {
        char line[128] = "";
        // The first case that applies wins: progress, then a filter that is switched off, then
        // lines given up on. If none does, the text stays empty and clears the message.
        if (state.building)
            FormatString(line, sizeof(line), "Filtering... %d%%", state.percent);
        else if (!state.active && m_filter.HasEffect())
            CopyString(line, "All filters are off: F9 switches them on");
        else if (state.limitHits > 0)
            FormatString(line, sizeof(line), "%s lines too hard for a pattern: counted as not matching",
                         FormatCount(state.limitHits).c_str());
        text = line;
    }
    SetMessage(text, false);
}

void CFilterBar::AddRule(bool exclude)
{
    CFilterRule rule;
    rule.text = WindowTextOf(m_text);
    if (rule.text.empty())
    {
        ::MessageBeep(MB_OK);
        return;
    }
    rule.flags = (exclude ? EDFR_EXCLUDE : 0) | (IsChecked(m_regex) ? EDFR_REGEX : 0) |
                 (IsChecked(m_matchCase) ? EDFR_MATCHCASE : 0);
    CFilterRuleSet candidate = m_filter;
    // The index marks the new rule for Apply, so that an error in it sends the caret back to the
    // text box.
    size_t index = candidate.Add(rule);
    // On a refusal the typed text stays in the box to be corrected, and the rule is not
    // remembered.
    if (!Apply(candidate, static_cast<int>(index)))
        return;
    if (m_memory != nullptr)
        m_memory->Remember(rule);
    // This call puts the typed text back after refilling the list, so the box can be emptied only
    // after it.
    FillRecentRules();
    ::SetWindowTextA(m_text, "");
    m_rules.SetItemState(static_cast<int>(index), LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

void CFilterBar::RemoveSelectedRule()
{
    int selected =
        static_cast<int>(m_rules.SendMessage(LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    if (selected < 0)
        return;
    CFilterRuleSet candidate = m_filter;
    // A row's index is also the rule's index, as FillRuleList adds the rules in their order.
    candidate.Remove(static_cast<size_t>(selected));
    if (!Apply(candidate, -1))
        return;
    // The next rule is selected, so that Delete can go on.
    int count = m_rules.GetItemCount();
    if (count > 0)
    {
        // Removing row 0 of 3 selects the new row 0; removing row 2 leaves two rows, so row 1 is
        // selected.
        int next = selected < count ? selected : count - 1;
        m_rules.SetItemState(next, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }
}

// Runs after the list has changed the check, so the new value is read from the list. If it equals
// the rule's own state, nothing is sent to the control.
void CFilterBar::RuleCheckChanged(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= m_filter.Rules().size())
        return;
    bool checked = ListView_GetCheckState(m_rules.GetSafeHWND(), index) != FALSE;
    if (checked == m_filter.Rules()[static_cast<size_t>(index)].IsOn())
        return;
    CFilterRuleSet candidate = m_filter;
    candidate.SetOn(static_cast<size_t>(index), checked);
    if (!Apply(candidate, -1))
        FillRuleList(); // the check goes back
}

void CFilterBar::LevelChanged()
{
    int level = static_cast<int>(::SendMessageA(m_level, CB_GETCURSEL, 0, 0));
    // A negative index means no selection. Choosing the level already in force does not filter
    // again.
    if (level < 0 || level == m_filter.Level())
        return;
    CFilterRuleSet candidate = m_filter;
    candidate.SetLevel(level);
    if (!Apply(candidate, -1))
        ::SendMessageA(m_level, CB_SETCURSEL, static_cast<WPARAM>(m_filter.Level()), 0);
}

// Called with rewrite false at each change of the text and with true when the box loses the focus,
// so the number is not altered while it is being typed.
void CFilterBar::ContextChanged(bool rewrite)
{
    if (m_filling)
        return;
    std::string text = WindowTextOf(m_context);
    int context = static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
    CFilterRuleSet candidate = m_filter;
    candidate.SetContext(context);
    // Compared after SetContext, which may cut the number, so a text that comes to the same
    // context sends nothing. An empty box reads as 0.
    if (candidate.Context() != m_filter.Context())
        Apply(candidate, -1);
    if (rewrite)
    {
        // Leaving the box shows the number that applies (a larger one was cut).
        char shown[16];
        // Taken from m_filter, so a refused number gives way to the one in force. A box left empty
        // while 0 applies shows 0 again.
        FormatString(shown, sizeof(shown), "%d", m_filter.Context());
        if (text != shown)
        {
            m_filling = true;
            ::SetWindowTextA(m_context, shown);
            m_filling = false;
        }
    }
}

void CFilterBar::FillRuleList()
{
    // Inserting rows and setting checks raises LVN_ITEMCHANGED. Without the flag, OnNotify would
    // take that for the user's click and apply the filter from within this rebuild.
    m_filling = true;
    int selected =
        static_cast<int>(m_rules.SendMessage(LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    m_rules.SetRedraw(false);
    m_rules.DeleteAllItems();
    int index = 0;
    for (const CFilterRule& rule : m_filter.Rules())
    {
        m_rules.InsertItem(index, rule.text.c_str(), index);
        m_rules.SetItemText(index, 1, DescribeRuleKind(rule.flags).c_str());
        ListView_SetCheckState(m_rules.GetSafeHWND(), index, rule.IsOn() ? TRUE : FALSE);
        ++index;
    }
    // The selection is restored by place, not by rule; it is dropped when the list has become too
    // short for it.
    if (selected >= 0 && selected < index)
        m_rules.SetItemState(selected, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_rules.SetRedraw(true);
    ::InvalidateRect(m_rules, nullptr, TRUE);
    m_filling = false;
}

void CFilterBar::FillRecentRules()
{
    if (m_memory == nullptr)
        return;
    // Emptying the list empties the text box too: what the user typed is kept.
    std::string typed = WindowTextOf(m_text);
    ::SendMessageA(m_text, CB_RESETCONTENT, 0, 0);
    // The box does not sort, so an item's index is its index in RecentRules, which PickRecentRule
    // relies on.
    for (const CFilterRule& rule : m_memory->RecentRules())
        ::SendMessageA(m_text, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(rule.text.c_str()));
    ::SetWindowTextA(m_text, typed.c_str());
}

// Restores the pattern and case options that belong to the chosen text. Whether the rule included
// or excluded is not restored, as the button pressed next decides that.
void CFilterBar::PickRecentRule()
{
    if (m_memory == nullptr)
        return;
    LRESULT item = ::SendMessageA(m_text, CB_GETCURSEL, 0, 0);
    const std::vector<CFilterRule>& recent = m_memory->RecentRules();
    if (item < 0 || static_cast<size_t>(item) >= recent.size())
        return;
    // A recent rule comes back with its options.
    const CFilterRule& rule = recent[static_cast<size_t>(item)];
    ::SendMessageA(m_regex, BM_SETCHECK, (rule.flags & EDFR_REGEX) != 0 ? BST_CHECKED : BST_UNCHECKED, 0);
    ::SendMessageA(m_matchCase, BM_SETCHECK, (rule.flags & EDFR_MATCHCASE) != 0 ? BST_CHECKED : BST_UNCHECKED,
                   0);
    ClearError();
}

LRESULT CFilterBar::OnCommand(UINT notifyCode, UINT id, HWND)
{
    switch (id)
    {
    case IDC_FILTERBAR_TEXT:
        // The list is refilled each time it drops down, because the memory is shared and another
        // document's bar may have added rules. Typing clears an error, which was about the earlier
        // text.
        if (notifyCode == CBN_EDITCHANGE)
            ClearError();
        else if (notifyCode == CBN_DROPDOWN)
            FillRecentRules();
        else if (notifyCode == CBN_SELCHANGE)
            PickRecentRule();
        return 0;
    case IDC_FILTERBAR_REGEX:
    case IDC_FILTERBAR_MATCHCASE:
        if (notifyCode == BN_CLICKED)
            ClearError();
        return 0;
    case IDC_FILTERBAR_INCLUDE:
    case IDC_FILTERBAR_EXCLUDE:
        if (notifyCode == BN_CLICKED)
            AddRule(id == IDC_FILTERBAR_EXCLUDE);
        return 0;
    case IDC_FILTERBAR_REMOVE:
        if (notifyCode == BN_CLICKED)
            RemoveSelectedRule();
        return 0;
    case IDC_FILTERBAR_LEVEL:
        if (notifyCode == CBN_SELCHANGE)
            LevelChanged();
        return 0;
    case IDC_FILTERBAR_CONTEXT:
        if (notifyCode == EN_CHANGE)
            ContextChanged(false);
        else if (notifyCode == EN_KILLFOCUS)
            ContextChanged(true);
        return 0;
    case IDC_FILTERBAR_APPLYTONEW:
        // The current filter goes along with the option; later changes reach the memory through
        // FilterChanged in Apply.
        if (notifyCode == BN_CLICKED && m_memory != nullptr)
            m_memory->SetApplyToNewDocuments(IsChecked(m_applyToNew), m_filter);
        return 0;
    default:
        return -1;
    }
}

LRESULT CFilterBar::OnNotify(LPNMHDR header)
{
    if (header->hwndFrom != m_rules.GetSafeHWND())
        return -1;
    if (header->code == static_cast<UINT>(LVN_ITEMCHANGED))
    {
        auto* change = reinterpret_cast<NMLISTVIEW*>(header);
        // The notification also comes for selection and focus, so the old and new state images are
        // compared. Unchecked is 0x1000 and checked 0x2000, which differ under the mask; a
        // selection changes 0x0002, which the mask removes.
        if (!m_filling && (change->uChanged & LVIF_STATE) != 0 &&
            ((change->uNewState ^ change->uOldState) & LVIS_STATEIMAGEMASK) != 0)
            RuleCheckChanged(change->iItem);
        return 0;
    }
    if (header->code == static_cast<UINT>(LVN_KEYDOWN))
    {
        auto* key = reinterpret_cast<NMLVKEYDOWN*>(header);
        if (key->wVKey == VK_DELETE)
            RemoveSelectedRule();
        return 0;
    }
    return -1;
}

LRESULT CFilterBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Colours the message while it holds an error; other texts keep the default colours. The text
    // background and the returned brush are the same system colour, and a system brush must not be
    // deleted.
    if (message == WM_CTLCOLORSTATIC && reinterpret_cast<HWND>(lParam) == m_message && !m_error.empty())
    {
        HDC dc = reinterpret_cast<HDC>(wParam);
        ::SetTextColor(dc, kErrorColour);
        ::SetBkColor(dc, ::GetSysColor(COLOR_BTNFACE));
        return reinterpret_cast<LRESULT>(::GetSysColorBrush(COLOR_BTNFACE));
    }
    return ClsWindow::WindowProc(message, wParam, lParam);
}

// Climbs from a window to the bar's direct child. The edit field within a combo box gives the
// combo box, while the bar itself or a window outside it ends at null.
HWND CFilterBar::BarControlOf(HWND window) const
{
    while (window != nullptr && ::GetParent(window) != m_hWnd)
        window = ::GetParent(window);
    return window;
}

HWND CFilterBar::NextTabStop(HWND from, bool backwards) const
{
    // Follows the creation order in Create. The labels, the message and the arrows are left out,
    // as they do not take the focus by Tab.
    const HWND order[] = {m_text,  m_regex,   m_matchCase, m_include, m_exclude,
                          m_level, m_context, m_rules,     m_remove,  m_applyToNew};
    const int count = static_cast<int>(sizeof(order) / sizeof(order[0]));
    int at = -1;
    for (int i = 0; i < count; ++i)
        if (order[i] == from)
            at = i;
    for (int step = 1; step <= count; ++step)
    {
        // The second remainder turns a negative one into an index. With ten stops, going back from
        // 0 gives (-1 + 10) % 10 = 9, and going on from 9 gives 0. From a control not in the list
        // the search starts at the first stop, or at the last when going backwards.
        int i = at < 0 ? (backwards ? count - step : step - 1)
                       : ((at + (backwards ? -step : step)) % count + count) % count;
        HWND candidate = order[i];
        if (::IsWindowVisible(candidate) && ::IsWindowEnabled(candidate))
            return candidate;
    }
    return m_text;
}

// Sees keys before they are dispatched; true means the key is used up. Here the bar does its own
// Tab, Escape and Enter handling, as a dialog would.
bool CFilterBar::PreTranslateMessage(MSG* message)
{
    // Without a window there is nothing to compare with: BarControlOf would match a top-level
    // window, whose parent is null too.
    if (message->message != WM_KEYDOWN || m_hWnd == nullptr)
        return false;
    HWND control = BarControlOf(message->hwnd);
    if (control == nullptr)
        return false;
    // Combinations with Ctrl or Alt are left to the rest of the program.
    if (::GetKeyState(VK_CONTROL) < 0 || ::GetKeyState(VK_MENU) < 0)
        return false;
    // While the list is open, Enter and Escape belong to the combo box. Tab moves on all the same.
    const bool droppedDown = control == m_text && ::SendMessageA(m_text, CB_GETDROPPEDSTATE, 0, 0) != 0;
    switch (message->wParam)
    {
    case VK_TAB:
    {
        HWND next = NextTabStop(control, ::GetKeyState(VK_SHIFT) < 0);
        if (next == m_text)
            FocusText();
        else
            ::SetFocus(next);
        return true;
    }
    case VK_ESCAPE:
        if (droppedDown)
            return false; // the list closes
        // Escape leaves in two steps: from another control to the text box, and from there to the
        // editor, if its window exists.
        if (control != m_text)
            FocusText();
        else if (m_editor != nullptr && m_editor->IsBound())
            ::SetFocus(*m_editor);
        return true;
    case VK_RETURN:
        if (droppedDown)
            return false; // the list closes with its choice
        // Enter in the text box adds an including rule. On a button BM_CLICK raises BN_CLICKED, so
        // the key runs the same code in OnCommand as the mouse.
        if (control == m_text)
            AddRule(false);
        else if (control == m_include || control == m_exclude || control == m_remove)
            ::SendMessageA(control, BM_CLICK, 0, 0);
        else
            return false;
        return true;
    default:
        return false;
    }
}
