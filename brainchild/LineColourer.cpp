/*
 * Turns the bytes of a line into styled spans in one pass from left to right. The constructor
 * compiles the definition into lookup tables and a list of styles; colouring only reads these, and
 * what changes along a line lives in the caller's state. An open block looks for nothing but its
 * end; outside one, each position is tried as a block start, then as a delimiter, and otherwise
 * joins the current word. The pieces of a line must come in order with the same state, which the
 * last piece resets.
 */
#include "brainchild/LineColourer.h"
#include <algorithm>

namespace
{
enum NumberState : uint8_t
{
    NotNumber,
    Digits,  // decimal digits so far
    Zero,    // "0": decimal, or the start of "0x"
    HexMark, // "0x" without digits yet
    Hex,     // "0x" and hexadecimal digits
    Fresh,   // nothing read yet
};

bool IsDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

bool IsHexDigit(unsigned char c)
{
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// NotNumber is final: "12a4" stays there from the 'a' on, while "0x1F" passes through Zero,
// HexMark, Hex and Hex.
uint8_t NextNumberState(uint8_t state, unsigned char c)
{
    switch (state)
    {
    case Fresh:
        return c == '0' ? Zero : IsDigit(c) ? Digits : NotNumber;
    case Digits:
        return IsDigit(c) ? Digits : NotNumber;
    case Zero:
        return IsDigit(c) ? Digits : (c == 'x' || c == 'X') ? HexMark : NotNumber;
    case HexMark:
    case Hex:
        return IsHexDigit(c) ? Hex : NotNumber;
    default:
        return NotNumber;
    }
}

bool IsCompleteNumber(uint8_t state)
{
    // HexMark is left out, so a bare "0x" gets no number colour.
    return state == Digits || state == Zero || state == Hex;
}
} // namespace

LineColourer::LineColourer(const SyntaxDefinition& definition)
{
    m_enabled = definition.syntaxColoring;
    for (int byte = 0; byte < 256; ++byte)
    {
        unsigned char c = static_cast<unsigned char>(byte);
        m_fold[byte] =
            definition.ignoreCase && c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
        // Tabs and the other control bytes end words whatever the definition lists.
        m_delimiter[byte] = c < 32 || c == 127;
    }
    for (char c : definition.delimiters)
        m_delimiter[static_cast<unsigned char>(c)] = true;

    // The order of the first two styles matters: their indexes must equal kPlainStyle and
    // kNumberStyle.
    ColourStyle plain;
    plain.text = definition.colours.text;
    m_styles.push_back(plain);
    ColourStyle number;
    number.text = definition.colours.number;
    m_styles.push_back(number);

    for (const BlockRule& rule : definition.blocks)
    {
        CompiledBlock block;
        for (char c : rule.start)
            block.start += static_cast<char>(Fold(static_cast<unsigned char>(c)));
        for (char c : rule.end)
            block.end += static_cast<char>(Fold(static_cast<unsigned char>(c)));
        block.startOfLineOnly = rule.startOfLineOnly;
        // A block without an end text counts as ending with the line, so the end search in Colour
        // always has a text to look for.
        block.endsAtLineEnd = rule.endsAtLineEnd || rule.end.empty();
        if (block.start.empty())
            continue; // the parser never lets one through; a start of nothing would match everywhere
        // The index is taken before the block is added, so it is the one the block gets. Each list
        // keeps the definition's order, which lets the first matching rule win.
        m_blocksByFirstByte[static_cast<unsigned char>(block.start[0])].push_back(
            static_cast<uint16_t>(m_blocks.size()));
        m_lookahead = std::max({m_lookahead, block.start.size(), block.end.size()});
        m_blocks.push_back(block);
        ColourStyle style;
        style.text.isDefault = false;
        style.text.rgb = rule.colour;
        m_styles.push_back(style);
    }
    // Keyword styles follow the block styles: number them only now.
    for (size_t i = 0; i < definition.keywords.size(); ++i)
    {
        const KeywordRule& rule = definition.keywords[i];
        if (rule.word.empty() || rule.word.size() > kMaxPatternLength)
            continue;
        std::string folded;
        for (char c : rule.word)
            folded += static_cast<char>(Fold(static_cast<unsigned char>(c)));
        ColourStyle style;
        style.text.isDefault = false;
        style.text.rgb = rule.colour;
        style.background = rule.background;
        // This undoes KeywordStyle: with 3 blocks the first keyword finds 5 styles, gets index 0
        // and maps back to style 5. For a repeated word emplace keeps the first entry, but its
        // style is still added, so later indexes stay in step.
        m_keywords.emplace(folded, static_cast<uint16_t>(m_styles.size() - 2 - m_blocks.size()));
        m_styles.push_back(style);
        m_shortestKeyword =
            m_shortestKeyword == 0 ? folded.size() : std::min(m_shortestKeyword, folded.size());
        m_longestKeyword = std::max(m_longestKeyword, folded.size());
    }
}

// The caller must make sure the whole pattern fits in the text. Only the text is folded here, as
// the patterns were folded when compiled.
bool LineColourer::MatchesAt(const char* text, size_t position, const std::string& pattern) const
{
    for (size_t k = 0; k < pattern.size(); ++k)
        if (Fold(static_cast<unsigned char>(text[position + k])) != static_cast<unsigned char>(pattern[k]))
            return false;
    return true;
}

void LineColourer::Emit(uint64_t start, uint64_t end, uint16_t style, std::vector<ColourSpan>& spans)
{
    if (end <= start)
        return;
    // Joining touching spans makes a block reported piece by piece come out whole: [0,10) and then
    // [10,25) become [0,25).
    if (!spans.empty() && spans.back().end == start && spans.back().style == style)
    {
        spans.back().end = end;
        return;
    }
    spans.push_back(ColourSpan{start, end, style});
}

void LineColourer::FinishWord(uint64_t end, ColourState& state, std::vector<ColourSpan>& spans) const
{
    if (state.candidate)
    {
        // A number wins over a keyword with the same text.
        if (IsCompleteNumber(state.numberState))
            Emit(state.wordStart, end, kNumberStyle, spans);
        else if (state.wordLength >= m_shortestKeyword && state.wordLength <= m_longestKeyword)
        {
            auto found = m_keywords.find(std::string(state.word, state.wordLength));
            if (found != m_keywords.end())
                Emit(state.wordStart, end, KeywordStyle(found->second), spans);
        }
    }
    state.inWord = false;
    state.candidate = false;
}

size_t LineColourer::Colour(const char* text, size_t length, uint64_t offset, bool lineEnds,
                            ColourState& state, std::vector<ColourSpan>& spans) const
{
    if (!m_enabled)
        return length;
    // Positions before safeEnd can be decided with the bytes at hand.
    const size_t safeEnd = lineEnds ? length : (length >= m_lookahead ? length - m_lookahead + 1 : 0);
    size_t i = 0;
    while (i < safeEnd)
    {
        if (state.block >= 0)
        {
            const CompiledBlock& block = m_blocks[static_cast<size_t>(state.block)];
            if (block.endsAtLineEnd)
            {
                i = safeEnd;
                break;
            }
            const size_t size = block.end.size();
            const unsigned char first = static_cast<unsigned char>(block.end[0]);
            size_t j = i;
            const size_t last = length >= size ? length - size + 1 : 0; // end texts that fit
            const size_t stop = std::min(safeEnd, last);
            // Comparing the first byte here spares most positions the full match.
            while (j < stop &&
                   (Fold(static_cast<unsigned char>(text[j])) != first || !MatchesAt(text, j, block.end)))
                ++j;
            // At the line's end the block also takes the tail too short for its end text.
            // Otherwise the search stops at safeEnd, so an end text split between two pieces is
            // found with the next one.
            if (j >= stop)
            {
                i = lineEnds ? length : safeEnd;
                break;
            }
            Emit(state.blockStart, offset + j + size, BlockStyle(static_cast<size_t>(state.block)), spans);
            state.block = -1;
            // The last byte of the end text decides whether a word right after the block can be
            // whole.
            state.atBoundary = m_delimiter[static_cast<unsigned char>(text[j + size - 1])];
            i = j + size;
            continue;
        }

        const unsigned char c = static_cast<unsigned char>(text[i]);
        const std::vector<uint16_t>& candidates = m_blocksByFirstByte[Fold(c)];
        bool started = false;
        for (uint16_t index : candidates)
        {
            const CompiledBlock& block = m_blocks[index];
            if (block.startOfLineOnly && offset + i != 0)
                continue;
            if (i + block.start.size() > length || !MatchesAt(text, i, block.start))
                continue;
            // A block that starts at a delimiter ends the word before it like the
            // delimiter would; one that starts inside a word makes it no whole word.
            if (state.inWord && m_delimiter[c])
                FinishWord(offset + i, state, spans);
            state.inWord = false;
            state.candidate = false;
            state.block = static_cast<int32_t>(index);
            state.blockStart = offset + i;
            // Skipping the whole start text keeps it from serving as its own end when both are the
            // same, as with quotes.
            i += block.start.size();
            started = true;
            break;
        }
        if (started)
            continue;

        if (m_delimiter[c])
        {
            if (state.inWord)
                FinishWord(offset + i, state, spans);
            state.atBoundary = true;
            ++i;
            continue;
        }
        if (!state.inWord)
        {
            state.inWord = true;
            // The boundary is missing when a block has just ended on a byte that is no delimiter;
            // the word that follows then gets no colour.
            state.candidate = state.atBoundary;
            state.wordStart = offset + i;
            state.wordLength = 0;
            state.numberState = Fresh;
        }
        if (state.candidate)
        {
            state.numberState = NextNumberState(state.numberState, c);
            if (state.wordLength < kMaxPatternLength)
                state.word[state.wordLength++] = static_cast<char>(Fold(c));
            else
                state.wordLength = static_cast<uint8_t>(kMaxPatternLength + 1);
            // Numbers of any length stay candidates, because they are judged by numberState and
            // not by the kept bytes.
            if (state.numberState == NotNumber && state.wordLength > m_longestKeyword)
                state.candidate = false;
        }
        state.atBoundary = false;
        ++i;
    }

    if (lineEnds)
    {
        // At most one of these two applies, since starting a block closes the open word.
        if (state.block >= 0)
            Emit(state.blockStart, offset + length, BlockStyle(static_cast<size_t>(state.block)), spans);
        if (state.inWord)
            FinishWord(offset + length, state, spans);
        state = ColourState();
        return length;
    }
    // The open block shows up to here; the next piece goes on from here.
    if (state.block >= 0 && offset + i > state.blockStart)
    {
        Emit(state.blockStart, offset + i, BlockStyle(static_cast<size_t>(state.block)), spans);
        state.blockStart = offset + i;
    }
    return i;
}

std::vector<ColourSpan> LineColourer::ColourLine(const char* text, size_t length) const
{
    std::vector<ColourSpan> spans;
    ColourState state;
    Colour(text, length, 0, true, state, spans);
    return spans;
}
