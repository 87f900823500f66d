// Find: the Find dialog, Find Next and Previous, and the word at the caret, each
// ending in one search through the whole file with a progress window.
#include "brainchild/EditorControl.h"
#include "brainchild/FileSearch.h"
#include "brainchild/SearchProgress.h"
#include "search/TextPattern.h"
#include <algorithm>
#include <memory>

std::string EditorControl::TextOnLine(TextPosition start, TextPosition end)
{
    const size_t length = static_cast<size_t>(std::min<uint64_t>(end.offset - start.offset, 1024));
    std::string text(length, '\0');
    text.resize(m_view->ReadLine(start.line, start.offset, length, &text[0]));
    return text;
}

bool EditorControl::ShowFindDialog()
{
    // The selected text (on one line) is the first guess at what to find.
    if (m_anchor.line == m_caret.line && m_anchor != m_caret)
    {
        TextPosition start, end;
        Order(m_anchor, m_caret, &start, &end);
        const std::string selected = TextOnLine(start, end);
        if (selected.find_first_of(std::string("\0\r\n", 3)) == std::string::npos)
            m_find.pattern = selected;
    }
    if (!FindDialog::Show(m_window, m_module, &m_find))
        return false;
    return RunSearch(m_find.options.forward);
}

bool EditorControl::FindAgain(bool forward)
{
    if (m_find.pattern.empty())
        return ShowFindDialog();
    return RunSearch(forward);
}

bool EditorControl::FindWordAtCaret(bool forward)
{
    // The selected text when it lies on one line, else the word at the caret.
    TextPosition start, end;
    Order(m_anchor, m_caret, &start, &end);
    if (start == end || start.line != end.line)
        m_navigator->WordAt(m_caret, &start, &end);
    const std::string word = TextOnLine(start, end);
    // A run of spaces or a lone delimiter is no word to look for.
    if (word.empty() || (word.size() == 1 && m_colourer->IsDelimiter(static_cast<unsigned char>(word[0]))) ||
        word.find_first_not_of(" \t") == std::string::npos)
        return false;
    m_find.pattern = word;
    m_find.options.wholeWord = true;
    m_find.regex = false; // the word as it stands
    m_find.Remember(word);
    // The search starts beside the word itself, not inside it.
    Select(start, end);
    return RunSearch(forward);
}

bool EditorControl::RunSearch(bool forward, bool quiet)
{
    bool delimiters[256];
    DelimiterTable(delimiters);
    std::unique_ptr<TextMatcher> matcher;
    std::unique_ptr<TextPattern> pattern;
    if (m_find.regex)
    {
        // The dialog refuses a pattern that does not compile; one given otherwise
        // finds nothing.
        pattern = TextPattern::Compile(
            m_find.pattern, TextPattern::kRegex | (m_find.options.matchCase ? TextPattern::kMatchCase : 0),
            nullptr);
        if (!pattern)
            return false;
    }
    else
    {
        matcher = std::make_unique<TextMatcher>(m_find.pattern, m_find.options, delimiters);
    }
    TextPosition start, end;
    Order(m_anchor, m_caret, &start, &end);
    // Forwards from the selection's end (a found text is not found again), backwards from its start.
    const uint64_t from = m_document->OffsetOf(ToFile(forward ? end : start));
    uint64_t found = 0;
    uint64_t length = 0;
    uint64_t givenUp = 0;
    FileSearch::Outcome outcome;
    {
        SearchProgress progress(m_window);
        FileSearch search = pattern ? FileSearch(*m_document, *pattern) : FileSearch(*m_document, *matcher);
        auto update = [&progress](uint64_t done, uint64_t total) { return progress.Update(done, total); };
        outcome = search.Run(from, forward, update, &found);
        // A filtered view finds only in its shown lines: a match in hidden ones goes on
        // past their run, until the search comes round to where it began.
        bool wrapped = outcome == FileSearch::Outcome::FoundAfterWrap;
        while (m_rows != nullptr &&
               (outcome == FileSearch::Outcome::Found || outcome == FileSearch::Outcome::FoundAfterWrap))
        {
            if (wrapped && (forward ? found >= from : found < from))
            {
                outcome = FileSearch::Outcome::NotFound;
                break;
            }
            const uint64_t line = m_document->PositionOf(found).line;
            if (line >= m_filter->JudgedLines())
                WaitForFilter(); // a line the filter has not reached yet
            const FilterView::RowInfo info = m_rows->Describe(m_rows->RowOfLine(line));
            if ((info.kind == FilterView::Kind::Line && info.first == line) ||
                info.first + info.count <= line)
                break;
            const uint64_t lines = FileLineCount();
            const uint64_t next = forward
                                      ? (info.first + info.count < lines
                                             ? m_document->OffsetOf(TextPosition{info.first + info.count, 0})
                                             : m_document->TextBytes())
                                      : m_document->OffsetOf(TextPosition{info.first, 0});
            outcome = search.Run(next, forward, update, &found);
            wrapped = wrapped || outcome == FileSearch::Outcome::FoundAfterWrap ||
                      (forward ? found < next : found >= next);
        }
        if (wrapped && outcome == FileSearch::Outcome::Found)
            outcome = FileSearch::Outcome::FoundAfterWrap;
        length = search.FoundLength();
        givenUp = search.LinesGivenUp();
    }
    if (outcome == FileSearch::Outcome::Cancelled)
        return false;
    // Lines the engine gave up on count as not matching; the user hears of them.
    const std::string gaveUp =
        givenUp == 0 ? std::string()
                     : " The pattern gave up on " + std::to_string(givenUp) +
                           " lines (too complex or too long for it); they count as not matching.";
    if (outcome == FileSearch::Outcome::NotFound)
    {
        if (quiet)
            return false;
        const std::string message = (m_find.regex ? "The regular expression \"" : "The text \"") +
                                    m_find.pattern + "\" was not found." + gaveUp;
        ::MessageBoxA(m_window, message.c_str(), "Search", MB_OK | MB_ICONINFORMATION);
        return false;
    }
    const TextPosition matchStart = ToRow(m_document->PositionOf(found));
    const TextPosition matchEnd{matchStart.line, matchStart.offset + length};
    UpdateScrollBars();
    // The start is scrolled into view first, so that a long match shows where it begins.
    Select(matchEnd, matchStart);
    Select(matchStart, matchEnd);
    if (quiet)
        return true;
    std::string notice;
    if (outcome == FileSearch::Outcome::FoundAfterWrap)
        notice = forward ? "The search passed the end of the file and went on from its start."
                         : "The search passed the start of the file and went on from its end.";
    notice += gaveUp;
    if (!notice.empty())
        ::MessageBoxA(m_window, notice.c_str() + (notice[0] == ' ' ? 1 : 0), "Search",
                      MB_OK | MB_ICONINFORMATION);
    return true;
}
