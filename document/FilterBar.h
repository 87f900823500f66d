// CFilterBar: the filter bar of a document window, above its text. The user types a
// rule's text (or picks a recent one), says whether it is a regular expression and
// whether case matters, and adds it as an Include or an Exclude rule; the rules stand
// in a list beside it, each with a check box that switches it off and on, removed
// with Delete or the Remove button. A level choice and "lines around" complete the
// filter. Every change goes to the document's editor control at once (EDM_SETFILTER);
// a rule the control cannot use is not added, and its reason stands beside the text.
// The bar also shows how far the control has come with filtering.
//
// Keys: Tab and Shift+Tab go round the bar's controls; Escape goes back to the text
// (from the text, back to the document); Enter in the text adds an Include rule.
#pragma once
#include "cls/ClsListView.h"
#include "cls/ClsWindow.h"
#include "document/FilterRules.h"
#include <string>

class Brainchild;
class CFilterMemory;

class CFilterBar : public ClsWindow
{
  public:
    CFilterBar();
    ~CFilterBar() override;

    // Creates the bar, hidden, as a child of the document window; its filter goes to
    // editor. memory (may be null) holds the recent rules and the option for new
    // documents. False when a window cannot be made.
    bool Create(HWND parent, Brainchild* editor, CFilterMemory* memory);
    // The height the bar wants; its width is the document's.
    int GetHeight() const { return m_height; }

    // Puts the focus into the text box.
    void FocusText() const;
    // Whether the focus is in the bar.
    bool HasFocus() const;

    // The document's filter as the bar holds it.
    const CFilterRuleSet& GetFilter() const { return m_filter; }
    // Makes filter the document's filter (the one remembered for new documents);
    // false when the control refused it, and nothing changes then.
    bool SetFilter(const CFilterRuleSet& filter);

    // The control reported progress or a change of its filter: the bar's message
    // follows.
    void ShowFilterState();

  protected:
    LRESULT OnCommand(UINT notifyCode, UINT id, HWND control) override;
    LRESULT OnNotify(LPNMHDR header) override;
    LRESULT OnSize(UINT sizeType, int width, int height) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool PreTranslateMessage(MSG* message) override;

  private:
    HWND MakeControl(DWORD exStyle, const char* className, const char* text, DWORD style, UINT id,
                     int height = 0);
    void MeasureLayout();
    void Layout(int width);

    // Sends candidate to the control; when it takes it, candidate becomes the
    // bar's filter. newRule is the index of a rule just added (or -1), whose error
    // marks the place in the text box.
    bool Apply(const CFilterRuleSet& candidate, int newRule);
    void ShowRuleError(int rule, const CFilterRuleSet& candidate, bool newRule);
    void AddRule(bool exclude);
    void RemoveSelectedRule();
    void RuleCheckChanged(int index);
    void LevelChanged();
    void ContextChanged(bool rewrite);
    void FillRuleList();
    void FillRecentRules();
    void PickRecentRule();
    void SetMessage(const std::string& text, bool error);
    void ClearError();
    // The bar's controls in Tab order that can take the focus now.
    HWND NextTabStop(HWND from, bool backwards) const;
    // The bar's own control that holds window (a combo box for its edit field).
    HWND BarControlOf(HWND window) const;
    bool IsChecked(HWND button) const;

    Brainchild* m_editor = nullptr;
    CFilterMemory* m_memory = nullptr;
    CFilterRuleSet m_filter;
    std::string m_error;
    bool m_filling = false;
    int m_height = 0;

    HFONT m_font = nullptr;
    int m_rowHeight = 0;
    int m_regexWidth = 0;
    int m_caseWidth = 0;
    int m_buttonWidth = 0;
    int m_levelLabelWidth = 0;
    int m_contextLabelWidth = 0;
    int m_applyWidth = 0;

    HWND m_text = nullptr;
    HWND m_regex = nullptr;
    HWND m_matchCase = nullptr;
    HWND m_include = nullptr;
    HWND m_exclude = nullptr;
    HWND m_message = nullptr;
    HWND m_levelLabel = nullptr;
    HWND m_level = nullptr;
    HWND m_contextLabel = nullptr;
    HWND m_context = nullptr;
    HWND m_contextSpin = nullptr;
    ClsListView m_rules;
    HWND m_remove = nullptr;
    HWND m_applyToNew = nullptr;
};
