// The filter view: the host's rules compiled and worked out over the file by the
// DocumentFilter's worker while the view stays usable, the rows that the view,
// the caret and the painter then walk (shown lines and one marker per hidden run),
// the conversions between rows and file lines, markers that open when clicked or
// entered, the switch that turns the filter off and on, and the jumps to the next
// error or warning.
#include "brainchild/EditorControl.h"
#include "brainchild/BrainchildMessages.h"
#include "search/TextMatcher.h"
#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>

namespace
{
const UINT kFilterTimerMs = 50;

bool EndsWith(const std::string& text, const char* end)
{
    const size_t size = std::strlen(end);
    if (text.size() < size)
        return false;
    for (size_t i = 0; i < size; ++i)
        if (std::toupper(static_cast<unsigned char>(text[text.size() - size + i])) != end[i])
            return false;
    return true;
}

int ClampToInt(uint64_t value)
{
    return value > static_cast<uint64_t>(INT_MAX) ? INT_MAX : static_cast<int>(value);
}
} // namespace

LevelMarks EditorControl::DefinitionLevelMarks() const
{
    // The blocks that colour the levels name them at their end ("log4net-WARN").
    LevelMarks marks;
    for (const BlockRule& block : m_definition.blocks)
    {
        if (block.start.empty())
            continue;
        if (EndsWith(block.name, "WARN") || EndsWith(block.name, "WARNING"))
            marks.warnings.push_back(block.start);
        else if (EndsWith(block.name, "ERROR") || EndsWith(block.name, "FATAL"))
            marks.errors.push_back(block.start);
    }
    if (marks.warnings.empty() && marks.errors.empty())
        return DefaultLevelMarks();
    return marks;
}

TextPosition EditorControl::ToFile(TextPosition row)
{
    if (m_rows == nullptr)
        return row;
    const FilterView::RowInfo info = m_rows->Describe(row.line);
    if (info.kind == FilterView::Kind::Line)
        return TextPosition{info.first, row.offset};
    return TextPosition{m_rows->LineOfRow(row.line), 0};
}

TextPosition EditorControl::ToRow(TextPosition place)
{
    if (m_rows == nullptr)
        return m_navigator->Clamp(place);
    const uint64_t row = m_rows->RowOfLine(place.line);
    const FilterView::RowInfo info = m_rows->Describe(row);
    if (info.kind == FilterView::Kind::Line && info.first == place.line)
        return m_navigator->Clamp(TextPosition{row, place.offset});
    return TextPosition{row, 0};
}

void EditorControl::RebindView()
{
    m_colouring.reset(new RangeColouring(*m_view, *m_colourer));
    bool delimiters[256];
    DelimiterTable(delimiters);
    m_navigator.reset(
        new TextNavigator(*m_view, delimiters, static_cast<unsigned>(m_definition.screen.tabSize)));
}

void EditorControl::DropFilterView()
{
    m_rows.reset();
    m_shownLines.reset();
    m_filter.reset(); // its worker stops here
    m_view = m_document.get();
    RebindView();
    ::KillTimer(m_window, kFilterTimer);
}

void EditorControl::ChangeView(const std::function<void()>& change)
{
    const TextPosition caret = ToFile(m_caret);
    const TextPosition anchor = ToFile(m_anchor);
    const uint64_t top = ToFile(TextPosition{m_topLine, 0}).line;
    change();
    ApplyView(caret, anchor, top);
}

void EditorControl::ApplyView(TextPosition caret, TextPosition anchor, uint64_t topLine)
{
    const bool caretInView = m_caret.line >= m_topLine && m_caret.line < m_topLine + VisibleRows();
    const uint64_t caretScreenRow = caretInView ? m_caret.line - m_topLine : 0;
    if (m_filter != nullptr && m_filterEnabled)
    {
        m_rows.reset(new FilterView(*m_document, m_filter->Index(), *m_filter, true));
        m_shownLines.reset(new FilterView(*m_document, m_filter->Index(), *m_filter, false));
        m_view = m_rows.get();
    }
    else
    {
        m_rows.reset();
        m_shownLines.reset();
        m_view = m_document.get();
    }
    RebindView();
    m_caretInFile = caret;
    m_anchorInFile = anchor;
    m_caret = ToRow(caret);
    m_anchor = ToRow(anchor);
    // A line the filter has not reached yet: the caret goes there when it does.
    m_caretAwaitsFilter = m_filter != nullptr && m_filterEnabled && caret.line >= m_filter->JudgedLines();
    m_desiredColumn = m_navigator->ColumnOf(m_caret.line, m_caret.offset);
    // The caret keeps its place on the screen; else the top line stays on top.
    if (caretInView)
        m_topLine = m_caret.line > caretScreenRow ? m_caret.line - caretScreenRow : 0;
    else
        m_topLine = ToRow(TextPosition{topLine, 0}).line;
    m_filterGeneration = m_filter != nullptr ? m_filter->Generation() : 0;
    m_knownCount = LineCount();
    ScrollTo(std::min(m_topLine, MaxTopLine()), m_firstColumn);
    if (!caretInView)
        EnsureCaretVisible();
    UpdateScrollBars();
    ::InvalidateRect(m_window, nullptr, FALSE);
    PlaceCaret();
    if (m_rows != nullptr && m_filter->Building())
        ::SetTimer(m_window, kFilterTimer, kFilterTimerMs, nullptr);
    NotifyCaretPosition(true);
    NotifyStatus(false);
    UpdateFollowing();
    NotifyFilter();
}

LRESULT EditorControl::OnSetFilter(const EditorFilter* filter)
{
    if (filter == nullptr || filter->ruleCount < 0 || (filter->ruleCount > 0 && filter->rules == nullptr))
        return 0;
    FilterChoice choice;
    for (int i = 0; i < filter->ruleCount; ++i)
    {
        const EditorFilterRule& given = filter->rules[i];
        FilterRuleText rule;
        rule.text = given.text != nullptr ? given.text : "";
        rule.exclude = (given.flags & EDFR_EXCLUDE) != 0;
        rule.regex = (given.flags & EDFR_REGEX) != 0;
        rule.matchCase = (given.flags & EDFR_MATCHCASE) != 0;
        rule.off = (given.flags & EDFR_OFF) != 0;
        choice.rules.push_back(rule);
    }
    choice.level = filter->level == EDFL_WARNINGS ? FilterLevel::Warnings
                   : filter->level == EDFL_ERRORS ? FilterLevel::Errors
                                                  : FilterLevel::All;
    choice.context = filter->context > 0 ? static_cast<uint64_t>(filter->context) : 0;
    int bad = -1;
    PatternError error;
    if (FilterRules::Compile(choice, DefinitionLevelMarks(), &bad, &error) == nullptr)
    {
        m_badRule = bad;
        m_filterError = error;
        return bad + 1;
    }
    m_badRule = -1;
    m_filterError = PatternError();
    m_filterChoice = choice;
    m_hasFilter = true;
    RestartFilter();
    return 0;
}

void EditorControl::RestartFilter()
{
    ChangeView(
        [this]
        {
            m_rows.reset();
            m_shownLines.reset();
            m_view = m_document.get();
            m_filter.reset(); // a build in progress stops here
            if (!m_hasFilter)
                return;
            int bad = -1;
            PatternError error;
            std::unique_ptr<FilterRules> rules =
                FilterRules::Compile(m_filterChoice, DefinitionLevelMarks(), &bad, &error);
            if (rules == nullptr || rules->ShowsAll())
                return;
            m_filter.reset(new DocumentFilter(std::move(rules)));
            if (!m_filter->Start(*m_document))
                m_filter.reset();
        });
}

LRESULT EditorControl::OnEnableFilter(bool enabled)
{
    if (enabled != m_filterEnabled)
        ChangeView([this, enabled] { m_filterEnabled = enabled; });
    return TRUE;
}

bool EditorControl::ToggleFilter()
{
    OnEnableFilter(!m_filterEnabled);
    return true;
}

LRESULT EditorControl::OnGetFilterState(EditorFilterState* state)
{
    if (state == nullptr)
        return 0;
    *state = EditorFilterState();
    state->active = m_rows != nullptr ? 1 : 0;
    state->building = m_rows != nullptr && m_filter->Building() ? 1 : 0;
    state->percent = m_rows != nullptr ? m_filter->Percent() : 100;
    state->badRule = m_badRule;
    state->errorOffset = ClampToInt(m_filterError.offset);
    {
        const size_t size = std::min(m_filterError.text.size(), sizeof(state->error) - 1);
        std::memcpy(state->error, m_filterError.text.data(), size);
        state->error[size] = '\0';
    }
    state->totalLines = FileLineCount();
    if (m_rows != nullptr)
    {
        m_filter->LockShared();
        const FilterIndex& index = m_filter->Index();
        state->shownLines = index.ShownBefore(std::min<uint64_t>(index.LineCount(), state->totalLines));
        m_filter->UnlockShared();
        state->limitHits = m_filter->LimitHits();
    }
    else
        state->shownLines = state->totalLines;
    return TRUE;
}

void EditorControl::NotifyFilter()
{
    const bool building = m_rows != nullptr && m_filter->Building();
    m_filterReported = building;
    m_notifier.Filter(building, m_rows != nullptr ? m_filter->Percent() : 100);
}

void EditorControl::OnFilterTimer()
{
    if (m_rows == nullptr)
    {
        ::KillTimer(m_window, kFilterTimer);
        return;
    }
    const bool building = m_filter->Building();
    if (m_filter->Generation() != m_filterGeneration || !building)
        OnFilterGrew();
    if (building)
    {
        m_filterReported = true;
        m_notifier.Filter(true, m_filter->Percent());
    }
    else
    {
        ::KillTimer(m_window, kFilterTimer);
        if (m_filterReported)
            NotifyFilter();
    }
}

void EditorControl::OnFilterGrew()
{
    if (m_rows == nullptr)
        return;
    m_filterGeneration = m_filter->Generation();
    // Rows before the caret may have changed (lines shown as context, a line judged
    // again with its rest): the caret stays on its file line.
    const TextPosition caret = ToRow(m_caretInFile);
    const TextPosition anchor = ToRow(m_anchorInFile);
    if (m_caretAwaitsFilter && m_caretInFile.line < m_filter->JudgedLines())
        m_caretAwaitsFilter = false;
    if (caret != m_caret || anchor != m_anchor)
    {
        const bool caretInView = m_caret.line >= m_topLine && m_caret.line < m_topLine + VisibleRows();
        const uint64_t screenRow = caretInView ? m_caret.line - m_topLine : 0;
        m_caret = caret;
        m_anchor = anchor;
        if (caretInView)
            m_topLine = m_caret.line > screenRow ? m_caret.line - screenRow : 0;
    }
    m_colouring->Reset();
    UpdateScrollBars();
    ScrollTo(std::min(m_topLine, MaxTopLine()), m_firstColumn);
    ::InvalidateRect(m_window, nullptr, FALSE);
    m_knownCount = LineCount();
    PlaceCaret();
    if (m_following)
        FollowToEnd();
    UpdateFollowing();
}

void EditorControl::WaitForFilter()
{
    if (m_rows == nullptr)
        return;
    m_filter->WaitUntilBuilt();
    OnFilterGrew();
}

bool EditorControl::RevealMarker(uint64_t row)
{
    if (m_rows == nullptr)
        return false;
    const FilterView::RowInfo info = m_rows->Describe(row);
    if (info.kind != FilterView::Kind::Marker)
        return false;
    ChangeView([this, &info] { m_filter->Reveal(info.first, info.first + info.count); });
    // The caret on the first line that was hidden.
    MoveCaret(ToRow(TextPosition{info.first, 0}), false);
    return true;
}

void EditorControl::RevealLine(uint64_t line)
{
    if (m_rows == nullptr)
        return;
    if (line >= m_filter->JudgedLines())
        WaitForFilter();
    m_filter->LockShared();
    const bool hidden = line < m_filter->Index().LineCount() && !m_filter->Index().IsShown(line);
    m_filter->UnlockShared();
    if (hidden)
        ChangeView([this, line] { m_filter->Reveal(line, line + 1); });
}

uint64_t EditorControl::LastShownRow()
{
    const uint64_t count = LineCount();
    if (m_rows == nullptr)
        return count - 1;
    for (uint64_t row = count; row-- > 0;)
        if (m_rows->Describe(row).kind == FilterView::Kind::Line)
            return row;
    return count - 1;
}

void EditorControl::ShownRange(TextPosition start, TextPosition end, TextPosition* shownStart,
                               TextPosition* shownEnd)
{
    // A marker row starts or ends a range at the first shown line after its run.
    auto place = [this](TextPosition row)
    {
        const FilterView::RowInfo info = m_rows->Describe(row.line);
        const uint64_t shown = m_shownLines->LineCount();
        if (info.kind == FilterView::Kind::Line)
            return TextPosition{m_shownLines->RowOfLine(info.first), row.offset};
        m_filter->LockShared();
        const uint64_t before = m_filter->Index().ShownBefore(info.first + info.count);
        m_filter->UnlockShared();
        if (before < shown && m_shownLines->Describe(before).kind == FilterView::Kind::Line)
            return TextPosition{before, 0};
        // Nothing shown after it: the end of the last shown line.
        return TextPosition{shown - 1, m_shownLines->LineLength(shown - 1)};
    };
    *shownStart = place(start);
    *shownEnd = place(end);
    if (*shownEnd < *shownStart)
        *shownEnd = *shownStart;
}

bool EditorControl::GotoLevel(bool errors, bool forward)
{
    // The next line of the level after the caret's file line (or the last before it),
    // hidden by the filter or not: found in the file's bytes, each mark at a time.
    const LevelMarks marks = DefinitionLevelMarks();
    std::vector<std::string> texts = marks.errors;
    if (!errors)
        texts = marks.warnings;
    if (texts.empty())
        return false;
    m_document->WaitForIndex();
    const uint64_t caretLine = ToFile(m_caret).line;
    const uint64_t lines = FileLineCount();
    if (forward && caretLine + 1 >= lines)
        return false;
    if (!forward && caretLine == 0)
        return false;
    const uint64_t begin = forward ? m_document->OffsetOf(TextPosition{caretLine + 1, 0}) : 0;
    const uint64_t end = forward ? m_document->TextBytes() : m_document->OffsetOf(TextPosition{caretLine, 0});
    std::vector<TextMatcher> matchers;
    for (const std::string& text : texts)
        matchers.emplace_back(text, SearchOptions(), nullptr);
    size_t longest = 0;
    for (const std::string& text : texts)
        longest = std::max(longest, text.size());
    const size_t piece = 4 * 1024 * 1024;
    std::vector<char> buffer(piece + longest);
    uint64_t found = UINT64_MAX;
    if (forward)
    {
        for (uint64_t at = begin; at < end && found == UINT64_MAX; at += piece)
        {
            const size_t size = static_cast<size_t>(std::min<uint64_t>(piece + longest, end - at));
            const size_t read = m_document->ReadText(at, size, buffer.data());
            const size_t starts = std::min(read, piece);
            for (const TextMatcher& matcher : matchers)
            {
                const size_t hit = matcher.FindFirst(buffer.data(), read, 0, starts);
                if (hit != TextMatcher::kNone)
                    found = std::min(found, at + hit);
            }
        }
    }
    else
    {
        for (uint64_t stop = end; stop > begin && found == UINT64_MAX;)
        {
            const uint64_t at = stop > piece ? stop - piece : 0;
            const size_t size = static_cast<size_t>(std::min<uint64_t>(stop - at + longest, end - at));
            const size_t read = m_document->ReadText(at, size, buffer.data());
            const size_t starts = static_cast<size_t>(std::min<uint64_t>(read, stop - at));
            for (const TextMatcher& matcher : matchers)
            {
                const size_t hit = matcher.FindLast(buffer.data(), read, 0, starts);
                if (hit != TextMatcher::kNone && (found == UINT64_MAX || at + hit > found))
                    found = at + hit;
            }
            stop = at;
        }
    }
    if (found == UINT64_MAX)
        return false;
    const uint64_t line = m_document->PositionOf(found).line;
    RevealLine(line);
    MoveCaret(ToRow(TextPosition{line, 0}), false);
    return true;
}
