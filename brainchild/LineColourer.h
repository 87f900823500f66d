// The colouring of one line by a syntax definition, as spans of styles over the
// line's bytes. Pure code. It reads a line in pieces if need be (a line may be
// megabytes long): the state carries everything that one piece hands to the next,
// so colouring a line in pieces gives exactly the spans of colouring it at once.
//
// The rules, per position outside a block:
// - a block starts where its start text stands (a start-of-line block only at the
//   line's first byte); blocks are tried in the definition's order and the first
//   that matches wins; inside a block nothing but its end is looked for; a block
//   ends with its end text (included) or at the end of its line at the latest;
// - words are runs of bytes between delimiters (the definition's delimiters, tabs
//   and other control bytes); a word that begins after a delimiter or at the line
//   start and ends before one (or at the line end) is a whole word: it takes a
//   keyword's colours when it equals the keyword, or the number colour when it is
//   a number (decimal digits, or 0x and hexadecimal digits); a block that starts
//   inside a word makes that word no whole word;
// - with IgnoreCase, letters A to Z match either case.
#pragma once
#include "brainchild/DefinitionParser.h"
#include "brainchild/SyntaxDefinition.h"
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

// A run of bytes [start, end) of a line (offsets from the line's first byte) in one style.
struct ColourSpan
{
    uint64_t start;
    uint64_t end;
    uint16_t style;
    bool operator==(const ColourSpan& other) const
    {
        return start == other.start && end == other.end && style == other.style;
    }
};

// The style of byte among spans in line order (0 where no span covers it), for a
// walk over the bytes of a row from left to right: *span is where the walk stands
// and moves on with it.
inline uint16_t StyleAtByte(const std::vector<ColourSpan>& spans, uint64_t byte, size_t* span)
{
    while (*span < spans.size() && spans[*span].end <= byte)
        ++*span;
    return *span < spans.size() && spans[*span].start <= byte ? spans[*span].style : 0;
}

// How a style looks; a default colour is the control's own (text or background).
struct ColourStyle
{
    DefinedColour text;
    DefinedColour background;
};

// Where the colouring of a line stands between two pieces of it.
struct ColourState
{
    int32_t block = -1; // the open block, or -1
    uint64_t blockStart = 0;
    bool atBoundary = true; // the byte before ended a word, or the line begins
    bool inWord = false;
    bool candidate = false; // the open word is whole so far and may be a keyword or number
    uint8_t numberState = 0;
    uint8_t wordLength = 0; // bytes kept in word; kMaxPatternLength + 1 when longer
    uint64_t wordStart = 0;
    char word[kMaxPatternLength] = {};
};

class LineColourer
{
  public:
    static constexpr uint16_t kPlainStyle = 0;
    static constexpr uint16_t kNumberStyle = 1;

    explicit LineColourer(const SyntaxDefinition& definition);

    // False for a definition without colouring: every line is plain.
    bool Enabled() const { return m_enabled; }
    size_t StyleCount() const { return m_styles.size(); }
    const ColourStyle& Style(uint16_t style) const { return m_styles[style]; }
    uint16_t BlockStyle(size_t block) const { return static_cast<uint16_t>(2 + block); }
    uint16_t KeywordStyle(size_t keyword) const
    {
        return static_cast<uint16_t>(2 + m_blocks.size() + keyword);
    }
    // The longest text a rule looks at: a piece that does not end the line must
    // reach this far beyond the last position it is to decide.
    size_t Lookahead() const { return m_lookahead; }
    bool IsDelimiter(unsigned char byte) const { return m_delimiter[byte]; }

    // Colours text, which stands at offset in its line, appending the coloured
    // (non-plain) spans to spans in order. lineEnds: the text reaches the line's
    // end. Returns how many bytes it consumed: all of them when lineEnds, else it
    // stops where a rule would need bytes beyond the text; the next piece then
    // starts there, with the same state. Spans may begin before offset (a word
    // or block that started in an earlier piece).
    size_t Colour(const char* text, size_t length, uint64_t offset, bool lineEnds, ColourState& state,
                  std::vector<ColourSpan>& spans) const;

    // The spans of a whole line.
    std::vector<ColourSpan> ColourLine(const char* text, size_t length) const;

  private:
    struct CompiledBlock
    {
        std::string start; // folded when case is ignored
        std::string end;
        bool startOfLineOnly;
        bool endsAtLineEnd;
    };

    unsigned char Fold(unsigned char byte) const { return m_fold[byte]; }
    bool MatchesAt(const char* text, size_t position, const std::string& pattern) const;
    void FinishWord(uint64_t end, ColourState& state, std::vector<ColourSpan>& spans) const;
    static void Emit(uint64_t start, uint64_t end, uint16_t style, std::vector<ColourSpan>& spans);

    bool m_enabled = false;
    bool m_delimiter[256] = {};
    unsigned char m_fold[256] = {};
    std::vector<ColourStyle> m_styles;
    std::vector<CompiledBlock> m_blocks;
    std::vector<uint16_t> m_blocksByFirstByte[256];
    std::unordered_map<std::string, uint16_t> m_keywords; // folded word to keyword index
    size_t m_shortestKeyword = 0;
    size_t m_longestKeyword = 0;
    size_t m_lookahead = 1;
};
