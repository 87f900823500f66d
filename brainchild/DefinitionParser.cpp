/*
 * Turns the text of a definition file into a SyntaxDefinition, stopping at the first error.
 * Parser::Run cuts the text into lines and Split sorts them into headers and settings. A header
 * closes the previous section and fills a table that ties the allowed keys to functions, each
 * writing one setting; a setting line looks up its key there and runs the function. [Keys]
 * bypasses the table. Blocks and keywords gather in maps by number and move to the definition at
 * the end, when checks across sections run. The value parsers return false with a reason, to which
 * Parser adds the line number.
 */
#include "brainchild/DefinitionParser.h"
#include "brainchild/EditorCommands.h"
#include <functional>
#include <map>
#include <set>

namespace
{
const size_t kMaxLineLength = 4096;

// Strips blanks and tabs from both ends and a carriage return from the end only, which takes care
// of files with CR LF line ends.
std::string Trim(const std::string& text)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && (text[begin] == ' ' || text[begin] == '\t'))
        ++begin;
    while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t' || text[end - 1] == '\r'))
        --end;
    return text.substr(begin, end - begin);
}

// ASCII letters only and independent of the locale; bytes above 127 compare as they stand.
char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualNoCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i]))
            return false;
    return true;
}

// Shortens what a reason quotes from the input, so a reason stays one readable line.
std::string Quote(const std::string& text)
{
    std::string shown;
    // Control characters become '?', so a tab or an escape byte cannot break up the message; only
    // the first 60 characters are quoted, with dots when more follow.
    for (char c : text.substr(0, 60))
        shown += (static_cast<unsigned char>(c) < 32) ? '?' : c;
    return "\"" + shown + (text.size() > 60 ? "...\"" : "\"");
}

// Decodes a quoted text by walking to the first unescaped quote, which must be the last character.
// "a\"b" in the file gives a"b, while "a"b" stops at index 2 of 5 characters and is refused. The
// output is written on success alone.
bool ParseString(const std::string& value, std::string* out, std::string* reason)
{
    if (value.size() < 2 || value.front() != '"')
    {
        *reason = "expected a text in double quotes, found " + Quote(value);
        return false;
    }
    std::string text;
    size_t i = 1;
    for (; i < value.size() && value[i] != '"'; ++i)
    {
        if (value[i] != '\\')
        {
            text += value[i];
            continue;
        }
        if (i + 1 >= value.size() || (value[i + 1] != '"' && value[i + 1] != '\\'))
        {
            *reason = "only \\\" and \\\\ may follow a backslash in " + Quote(value);
            return false;
        }
        text += value[++i];
    }
    if (i != value.size() - 1)
    {
        *reason = i >= value.size() ? "the text " + Quote(value) + " has no closing quote"
                                    : "unexpected characters after the closing quote of " + Quote(value);
        return false;
    }
    *out = text;
    return true;
}

bool ParseSwitch(const std::string& value, bool* out, std::string* reason)
{
    if (EqualNoCase(value, "yes") || EqualNoCase(value, "no"))
    {
        *out = EqualNoCase(value, "yes");
        return true;
    }
    *reason = "expected yes or no, found " + Quote(value);
    return false;
}

// Accepts an optional sign and then decimal digits up to the end of the value, and checks the
// range with both limits included. The output keeps its old value on failure, which
// NumberedSection relies on.
bool ParseNumber(const std::string& value, long minimum, long maximum, long* out, std::string* reason)
{
    size_t i = 0;
    bool negative = false;
    if (i < value.size() && (value[i] == '-' || value[i] == '+'))
        negative = value[i++] == '-';
    long number = 0;
    bool digits = false;
    // Digits are still consumed once this is set, so that 99999999999x is reported as no number
    // and 99999999999 as out of range. The largest value that may still grow is 100000000, which
    // gives at most 1000000009 and fits a 32-bit long.
    bool huge = false;
    for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i)
    {
        digits = true;
        // Beyond every limit the file may use; stop before the long overflows.
        if (number > 100000000L)
            huge = true;
        else
            number = number * 10 + (value[i] - '0');
    }
    if (!digits || i != value.size())
    {
        *reason = "expected a number, found " + Quote(value);
        return false;
    }
    if (negative)
        number = -number;
    if (huge || number < minimum || number > maximum)
    {
        *reason = "the number " + value + " is outside " + std::to_string(minimum) + " to " +
                  std::to_string(maximum);
        return false;
    }
    *out = number;
    return true;
}

bool ParseInt(const std::string& value, long minimum, long maximum, int* out, std::string* reason)
{
    long number = 0;
    if (!ParseNumber(value, minimum, maximum, &number, reason))
        return false;
    *out = static_cast<int>(number);
    return true;
}

// Walks three parts: the first two need a comma after them, the third must have none. "255, 128,0"
// gives 255, 128 and 0, since each part is trimmed; "1,2" fails at the second part and "1,2,3,4"
// at the third.
bool ParseRgb(const std::string& value, Rgb* out, std::string* reason)
{
    long parts[3] = {};
    size_t start = 0;
    for (int i = 0; i < 3; ++i)
    {
        size_t comma = value.find(',', start);
        if ((i < 2) != (comma != std::string::npos))
        {
            *reason = "expected a colour R,G,B (each 0 to 255) or default, found " + Quote(value);
            return false;
        }
        std::string part =
            Trim(value.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        std::string ignored;
        if (!ParseNumber(part, 0, 255, &parts[i], &ignored))
        {
            *reason = "expected a colour R,G,B (each 0 to 255) or default, found " + Quote(value);
            return false;
        }
        start = comma + 1;
    }
    out->red = static_cast<uint8_t>(parts[0]);
    out->green = static_cast<uint8_t>(parts[1]);
    out->blue = static_cast<uint8_t>(parts[2]);
    return true;
}

// The bare word default sets the flag and leaves rgb untouched, so rgb holds a parsed colour just
// when isDefault is false.
bool ParseColour(const std::string& value, DefinedColour* out, std::string* reason)
{
    if (EqualNoCase(value, "default"))
    {
        out->isDefault = true;
        return true;
    }
    out->isDefault = false;
    return ParseRgb(value, &out->rgb, reason);
}

bool ParsePattern(const std::string& value, std::string* out, std::string* reason)
{
    if (!ParseString(value, out, reason))
        return false;
    if (out->empty())
    {
        *reason = "the text must not be empty";
        return false;
    }
    // Measured after the escapes are decoded, so a doubled backslash in the file counts as one
    // character.
    if (out->size() > kMaxPatternLength)
    {
        *reason = "the text is longer than " + std::to_string(kMaxPatternLength) + " characters";
        return false;
    }
    return true;
}

// Splits one line into a section header or a setting, outside quotes dropping the
// comment. Returns false with a reason for a line that is neither.
struct SplitLine
{
    enum Kind
    {
        Empty,
        Header,
        Setting
    } kind = Empty;
    std::string name;  // section name or setting key
    // Still in file form, with its quotes and escapes; the setting's own parse function decodes
    // it.
    std::string value; // setting value
};

// Drops the comment first, then trims and tells the kinds apart. A semicolon inside quotes is
// kept: the line Start = ";" ; note becomes Start = ";". The first equals sign divides key from
// value, so later ones belong to the value.
bool Split(const std::string& raw, SplitLine* line, std::string* reason)
{
    std::string text;
    bool quoted = false;
    for (size_t i = 0; i < raw.size(); ++i)
    {
        char c = raw[i];
        if (!quoted && c == ';')
            break;
        if (c == '"')
            quoted = !quoted;
        else if (quoted && c == '\\' && i + 1 < raw.size())
        {
            // Inside quotes a backslash and the character after it are copied as a pair, so \"
            // does not end the quoted stretch. Both are kept because ParseString decodes them
            // later.
            text += c;
            c = raw[++i];
        }
        text += c;
    }
    if (quoted)
    {
        *reason = "a text in double quotes is not closed";
        return false;
    }
    text = Trim(text);
    if (text.empty())
    {
        line->kind = SplitLine::Empty;
        return true;
    }
    if (text.front() == '[')
    {
        // A lone [ fails here too, so the text has at least two characters when the brackets are
        // cut off.
        if (text.back() != ']')
        {
            *reason = "a section header must end with ']'";
            return false;
        }
        line->kind = SplitLine::Header;
        line->name = Trim(text.substr(1, text.size() - 2));
        return true;
    }
    size_t equals = text.find('=');
    if (equals == std::string::npos)
    {
        *reason = "expected Key = Value or [Section], found " + Quote(text);
        return false;
    }
    line->kind = SplitLine::Setting;
    line->name = Trim(text.substr(0, equals));
    line->value = Trim(text.substr(equals + 1));
    if (line->name.empty())
    {
        *reason = "a setting has no name";
        return false;
    }
    return true;
}

typedef std::function<bool(const std::string& value, std::string* reason)> Apply;

// Holds the state of one parse, for a single Run: the set of sections met and the numbered rules
// are never reset. The definition and the error belong to the caller and must outlive the parser.
class Parser
{
  public:
    Parser(SyntaxDefinition* definition, DefinitionError* error) : m_definition(definition), m_error(error) {}

    bool Run(const char* text, size_t size)
    {
        if (size > kMaxDefinitionBytes)
            return Fail(0, "the file is larger than " + std::to_string(kMaxDefinitionBytes) + " bytes");
        size_t position = 0;
        // A byte order mark from an editor that saved the file as UTF-8.
        if (size >= 3 && static_cast<unsigned char>(text[0]) == 0xEF &&
            static_cast<unsigned char>(text[1]) == 0xBB && static_cast<unsigned char>(text[2]) == 0xBF)
            position = 3;
        size_t number = 0;
        while (position < size)
        {
            ++number;
            size_t end = position;
            while (end < size && text[end] != '\n')
                ++end;
            std::string raw(text + position, end - position);
            // Also steps past the newline; after a last line without one it lands at size + 1,
            // which ends the loop as well.
            position = end + 1;
            if (raw.size() > kMaxLineLength)
                return Fail(number,
                            "the line is longer than " + std::to_string(kMaxLineLength) + " characters");
            if (raw.find('\0') != std::string::npos)
                return Fail(number, "the line contains a NUL byte");
            SplitLine line;
            std::string reason;
            if (!Split(raw, &line, &reason))
                return Fail(number, reason);
            if (line.kind == SplitLine::Header && !BeginSection(line.name, number))
                return false;
            if (line.kind == SplitLine::Setting && !Set(line.name, line.value, number))
                return false;
        }
        // The last section has no header after it, so its required settings are checked here,
        // before the checks on the whole file.
        return EndSection(number) && Finish();
    }

  private:
    bool Fail(size_t line, const std::string& reason)
    {
        m_error->line = line;
        m_error->reason = reason;
        return false;
    }

    // Order matters: the section being left must pass EndSection while its name and its seen and
    // required keys are still there; then the tables are cleared and refilled for the new one. At
    // the first header they are empty and the check passes.
    bool BeginSection(const std::string& name, size_t line)
    {
        if (!EndSection(line))
            return false;
        if (!m_sections.insert(SectionKey(name)).second)
            return Fail(line, "the section [" + name + "] appears twice");
        m_sectionName = name;
        m_sectionLine = line;
        m_settings.clear();
        m_seen.clear();
        m_required.clear();
        long index = 0;
        if (EqualNoCase(name, "Language"))
            return LanguageSection();
        if (EqualNoCase(name, "Colors"))
            return ColoursSection();
        if (NumberedSection(name, "Block", &index))
            return BlockSection(index, line);
        if (NumberedSection(name, "Keyword", &index))
            return KeywordSection(index, line);
        if (EqualNoCase(name, "Screen"))
            return ScreenSection();
        if (EqualNoCase(name, "Print"))
            return PrintSection();
        if (EqualNoCase(name, "Edit"))
            return EditSection();
        if (EqualNoCase(name, "Keys"))
        {
            m_inKeys = true;
            return true;
        }
        return Fail(line, "unknown section [" + name + "]");
    }

    // What makes two section headers the same section: letter case does not count,
    // and numbered sections count by their number ("Block  1" is "Block 1").
    static std::string SectionKey(const std::string& name)
    {
        long index = 0;
        if (NumberedSection(name, "Block", &index))
            return "block#" + std::to_string(index);
        if (NumberedSection(name, "Keyword", &index))
            return "keyword#" + std::to_string(index);
        std::string key = name;
        for (char& c : key)
            c = Lower(c);
        return key;
    }

    // The functions added here capture raw pointers into the definition, which stays in place for
    // the whole parse. The two counts go to members of the parser instead, to be compared with the
    // sections in Finish.
    bool LanguageSection()
    {
        SyntaxDefinition* d = m_definition;
        m_hasLanguage = true;
        AddString("Name", &d->name, true);
        Add(
            "Extensions",
            [d](const std::string& v, std::string* r) { return ParseExtensions(v, &d->extensions, r); },
            true);
        AddString("Delimiters", &d->delimiters);
        AddSwitch("IgnoreCase", &d->ignoreCase);
        AddSwitch("SyntaxColoring", &d->syntaxColoring);
        Add("BlockCount", [this](const std::string& v, std::string* r)
            { return ParseNumber(v, 0, static_cast<long>(kMaxBlocks), &m_blockCount, r); });
        Add("KeywordCount", [this](const std::string& v, std::string* r)
            { return ParseNumber(v, 0, static_cast<long>(kMaxKeywords), &m_keywordCount, r); });
        return true;
    }

    bool ColoursSection()
    {
        DefinitionColours& c = m_definition->colours;
        const std::pair<const char*, DefinedColour*> colours[] = {
            {"Text", &c.text},
            {"Background", &c.background},
            {"BackgroundReadOnly", &c.backgroundReadOnly},
            {"Number", &c.number},
            {"Margin", &c.margin},
            {"Bookmark", &c.bookmark},
            {"Delimiter", &c.delimiter},
            {"Selection", &c.selection},
            {"LineNumber", &c.lineNumber},
            {"BracketMatch", &c.bracketMatch},
            {"LineHighlight", &c.lineHighlight},
            {"Hyperlink", &c.hyperlink},
        };
        for (const auto& entry : colours)
            AddColour(entry.first, entry.second);
        return true;
    }

    bool BlockSection(long index, size_t line)
    {
        // An index of -1, from a header such as [Block x], fails this test as well.
        if (index < 1 || index > static_cast<long>(kMaxBlocks))
            return Fail(line, "blocks are numbered from 1 to " + std::to_string(kMaxBlocks));
        // Creates the rule. Map nodes do not move when others are added, so the pointer held by
        // the setting functions stays valid.
        BlockRule* b = &m_blocks[index];
        AddString("Name", &b->name);
        AddPattern("Start", &b->start, true);
        AddSwitch("StartOfLineOnly", &b->startOfLineOnly);
        Add(
            "End",
            [b](const std::string& v, std::string* r)
            {
                // The bare word eol means the line's end; "eol" in quotes still has its quotes
                // here and is taken as a pattern.
                b->endsAtLineEnd = EqualNoCase(v, "eol");
                return b->endsAtLineEnd || ParsePattern(v, &b->end, r);
            },
            true);
        AddRgb("Color", &b->colour, true);
        return true;
    }

    bool KeywordSection(long index, size_t line)
    {
        if (index < 1 || index > static_cast<long>(kMaxKeywords))
            return Fail(line, "keywords are numbered from 1 to " + std::to_string(kMaxKeywords));
        KeywordRule* k = &m_keywords[index];
        AddPattern("Word", &k->word, true);
        AddRgb("Color", &k->colour, true);
        AddColour("Background", &k->background);
        return true;
    }

    // The limits are inclusive, and a value outside them refuses the whole file rather than being
    // clamped: TabSize takes 1 to 64, so 65 is an error.
    bool ScreenSection()
    {
        ScreenSettings* s = &m_definition->screen;
        AddFontName("FontName", &s->fontName);
        AddInt("FontHeight", -200, 200, &s->fontHeight);
        AddInt("FontWeight", 0, 1000, &s->fontWeight);
        AddInt("TabSize", 1, 64, &s->tabSize);
        AddSwitch("SelectionMargin", &s->selectionMargin);
        AddSwitch("SolidMargin", &s->solidMargin);
        AddSwitch("LineNumbers", &s->lineNumbers);
        AddSwitch("HighlightCaretLine", &s->highlightCaretLine);
        AddSwitch("ColorBracketMatch", &s->colorBracketMatch);
        AddSwitch("AutoBracketMatch", &s->autoBracketMatch);
        AddSwitch("ColumnMarker", &s->columnMarker);
        AddInt("ColumnMarkerPosition", 1, 10000, &s->columnMarkerPosition);
        AddSwitch("VisibleSpaces", &s->visibleSpaces);
        AddSwitch("Hyperlinks", &s->hyperlinks);
        AddSwitch("HyperlinkTooltips", &s->hyperlinkTooltips);
        AddSwitch("DragAndDrop", &s->dragAndDrop);
        AddSwitch("FastScrolling", &s->fastScrolling);
        AddInt("CaretType", 0, 15, &s->caretType);
        return true;
    }

    bool PrintSection()
    {
        PrintSettings* p = &m_definition->print;
        AddSwitch("SyntaxColoring", &p->syntaxColoring);
        AddSwitch("Header", &p->header);
        AddSwitch("Footer", &p->footer);
        AddSwitch("LineNumbers", &p->lineNumbers);
        AddFontName("FontName", &p->fontName);
        AddInt("FontWeight", 0, 1000, &p->fontWeight);
        // "default": the printer's own size.
        Add("FontSize",
            [p](const std::string& v, std::string* r)
            {
                if (EqualNoCase(v, "default"))
                {
                    // 0 cannot be typed as a size, since the range below begins at 1, so it stands
                    // for default alone.
                    p->fontSize = 0;
                    return true;
                }
                return ParseInt(v, 1, 200, &p->fontSize, r);
            });
        AddSwitch("UseScreenFont", &p->useScreenFont);
        return true;
    }

    bool EditSection()
    {
        EditSettings* e = &m_definition->edit;
        AddSwitch("AutoIndent", &e->autoIndent);
        AddSwitch("SmartIndent", &e->smartIndent);
        AddSwitch("TrimTrailingSpaces", &e->trimTrailingSpaces);
        AddSwitch("FixCase", &e->fixCase);
        AddSwitch("KeepUndoAfterSave", &e->keepUndoAfterSave);
        AddString("DateFormat", &e->dateFormat);
        AddString("TimeFormat", &e->timeFormat);
        AddInt("FileMode", 0, 15, &e->fileMode);
        AddSwitch("BackupFiles", &e->backupFiles);
        return true;
    }

    // Finds the key in the table of the current section, marks it as seen, then runs its function.
    // A repeated key is refused instead of letting the last one win.
    bool Set(const std::string& key, const std::string& value, size_t line)
    {
        if (m_sectionName.empty())
            return Fail(line, "the setting " + key + " stands before the first [Section]");
        std::string reason;
        if (m_inKeys)
            return SetKey(key, value, line);
        auto found = m_settings.end();
        // Compares without regard to case, as a plain map lookup would not. From here on the
        // table's spelling is what is recorded and reported, so name and NAME count as one setting
        // and match the required list.
        for (auto it = m_settings.begin(); it != m_settings.end(); ++it)
            if (EqualNoCase(it->first, key))
                found = it;
        if (found == m_settings.end())
            return Fail(line, "[" + m_sectionName + "] has no setting " + Quote(key));
        if (!m_seen.insert(found->first).second)
            return Fail(line, found->first + " is set twice in [" + m_sectionName + "]");
        if (!found->second(value, &reason))
            return Fail(line, found->first + ": " + reason);
        return true;
    }

    // The chord, the number's range, the command's existence and the chord's uniqueness are
    // checked in turn, and the binding is added last.
    bool SetKey(const std::string& key, const std::string& value, size_t line)
    {
        KeyBinding binding;
        std::string reason;
        if (!ParseKeyChord(key, &binding.chord, &reason))
            return Fail(line, "key " + Quote(key) + ": " + reason);
        long command = 0;
        if (!ParseNumber(value, 1, 65535, &command, &reason))
            return Fail(line, "key " + key + ": " + reason);
        if (FindCommand(static_cast<int>(command)) == nullptr)
            return Fail(line, "key " + key + ": the control has no command " + std::to_string(command));
        binding.command = static_cast<int>(command);
        // Compares parsed chords, not the text, so two spellings that parse alike are caught.
        for (const KeyBinding& other : m_definition->keys)
            if (other.chord == binding.chord)
                return Fail(line, "the key " + FormatKeyChord(binding.chord) + " is bound twice");
        m_definition->keys.push_back(binding);
        return true;
    }

    // Reports the first required key that was not seen, in the order they were added. The line
    // passed in is where the section ended, so the message also names the line of its header.
    // Before the first header nothing is required.
    bool EndSection(size_t line)
    {
        for (const std::string& key : m_required)
            if (m_seen.count(key) == 0)
                return Fail(line, "[" + m_sectionName + "] (from line " + std::to_string(m_sectionLine) +
                                      ") lacks the setting " + key);
        // Without this, the settings of a section after [Keys] would still go to SetKey.
        m_inKeys = false;
        return true;
    }

    // Runs the checks that need the whole file, since sections may come in any order: counts
    // against sections, and keywords against delimiters.
    bool Finish()
    {
        if (!m_hasLanguage)
            return Fail(0, "the file has no [Language] section");
        if (!Collect(m_blocks, m_blockCount, "Block", &m_definition->blocks))
            return false;
        if (!Collect(m_keywords, m_keywordCount, "Keyword", &m_definition->keywords))
            return false;
        for (const KeywordRule& keyword : m_definition->keywords)
            for (char c : keyword.word)
                if (m_definition->delimiters.find(c) != std::string::npos || c == ' ' || c == '\t')
                    return Fail(0, "the keyword " + Quote(keyword.word) +
                                       " contains a delimiter and could never match a whole word");
        return true;
    }

    // Numbered sections must run from 1 without gaps and agree with their count.
    template <typename Rule>
    bool Collect(const std::map<long, Rule>& numbered, long count, const char* kind, std::vector<Rule>* out)
    {
        // The map iterates in rising number order, whatever the order in the file, so the n-th
        // entry must be number n. With blocks 1 and 3, entry 3 meets an expected 2 and [Block 2]
        // is reported missing.
        long expected = 1;
        for (const auto& entry : numbered)
        {
            if (entry.first != expected)
                return Fail(0, "[" + std::string(kind) + " " + std::to_string(expected) + "] is missing");
            out->push_back(entry.second);
            ++expected;
        }
        // -1 means the count was not given, and then the sections alone decide.
        if (count >= 0 && count != static_cast<long>(numbered.size()))
            return Fail(0, std::string(kind) + "Count is " + std::to_string(count) + " but the file has " +
                               std::to_string(numbered.size()) + " [" + kind + " n] sections");
        return true;
    }

    // True means the name has the form of a numbered section, not that the number is good. [Block
    // 12] gives 12; [Block x] gives true with index -1, left there by the failed ParseNumber, and
    // the caller's range test refuses it. [Blocks] is no match, lacking the space.
    static bool NumberedSection(const std::string& name, const char* kind, long* index)
    {
        std::string prefix = kind;
        if (name.size() <= prefix.size() + 1 || !EqualNoCase(name.substr(0, prefix.size()), prefix) ||
            name[prefix.size()] != ' ')
            return false;
        std::string ignored;
        *index = -1;
        ParseNumber(Trim(name.substr(prefix.size() + 1)), 0, 100000, index, &ignored);
        return true;
    }

    // Splits at spaces and skips empty pieces, so repeated blanks between .c and .h still give
    // just those two. A lone dot is refused.
    static bool ParseExtensions(const std::string& value, std::vector<std::string>* out, std::string* reason)
    {
        std::string list;
        if (!ParseString(value, &list, reason))
            return false;
        out->clear();
        size_t start = 0;
        while (start <= list.size())
        {
            size_t space = list.find(' ', start);
            std::string extension =
                list.substr(start, space == std::string::npos ? std::string::npos : space - start);
            if (!extension.empty())
            {
                if (extension[0] != '.' || extension.size() < 2 ||
                    extension.find_first_of("\\/:*?<>|\"", 1) != std::string::npos)
                {
                    *reason = "an extension begins with a dot and names no folder: " + Quote(extension);
                    return false;
                }
                out->push_back(extension);
            }
            if (space == std::string::npos)
                break;
            start = space + 1;
        }
        if (out->empty())
        {
            *reason = "no extension given";
            return false;
        }
        return true;
    }

    static bool ParseFontName(const std::string& value, std::string* out, std::string* reason)
    {
        if (!ParseString(value, out, reason))
            return false;
        // The system's face names are at most 31 characters.
        if (out->empty() || out->size() > 31)
        {
            *reason = "a font name has 1 to 31 characters";
            return false;
        }
        return true;
    }

    // A required key is listed in the same spelling that Set records as seen, because EndSection
    // compares the two exactly.
    void Add(const char* key, Apply apply, bool required = false)
    {
        m_settings.emplace_back(key, std::move(apply));
        if (required)
            m_required.push_back(key);
    }

    void AddSwitch(const char* key, bool* target)
    {
        Add(key, [target](const std::string& v, std::string* r) { return ParseSwitch(v, target, r); });
    }

    void AddString(const char* key, std::string* target, bool required = false)
    {
        Add(
            key, [target](const std::string& v, std::string* r) { return ParseString(v, target, r); },
            required);
    }

    void AddPattern(const char* key, std::string* target, bool required = false)
    {
        Add(
            key, [target](const std::string& v, std::string* r) { return ParsePattern(v, target, r); },
            required);
    }

    void AddFontName(const char* key, std::string* target)
    {
        Add(key, [target](const std::string& v, std::string* r) { return ParseFontName(v, target, r); });
    }

    void AddInt(const char* key, long minimum, long maximum, int* target)
    {
        Add(key, [minimum, maximum, target](const std::string& v, std::string* r)
            { return ParseInt(v, minimum, maximum, target, r); });
    }

    void AddRgb(const char* key, Rgb* target, bool required = false)
    {
        Add(
            key, [target](const std::string& v, std::string* r) { return ParseRgb(v, target, r); }, required);
    }

    void AddColour(const char* key, DefinedColour* target)
    {
        Add(key, [target](const std::string& v, std::string* r) { return ParseColour(v, target, r); });
    }

    SyntaxDefinition* m_definition;
    DefinitionError* m_error;
    std::string m_sectionName;
    size_t m_sectionLine = 0;
    // Table for the current section: the key as spelled in messages, and the function that stores
    // its value.
    std::vector<std::pair<std::string, Apply>> m_settings;
    std::vector<std::string> m_required;
    std::set<std::string> m_seen;
    std::set<std::string> m_sections;
    bool m_inKeys = false;
    bool m_hasLanguage = false;
    long m_blockCount = -1;
    long m_keywordCount = -1;
    std::map<long, BlockRule> m_blocks;
    std::map<long, KeywordRule> m_keywords;
};
} // namespace

std::string DefinitionError::Describe() const
{
    return line == 0 ? reason : "line " + std::to_string(line) + ": " + reason;
}

// Resets both outputs first, so nothing from an earlier parse remains. On failure the definition
// may be partly filled and should not be used.
bool ParseDefinition(const char* text, size_t size, SyntaxDefinition* definition, DefinitionError* error)
{
    *definition = SyntaxDefinition();
    // Leaves only the bindings of the file's [Keys]; any that a new SyntaxDefinition starts with
    // are dropped.
    definition->keys.clear();
    *error = DefinitionError();
    // A null pointer is accepted with size 0 and then fails in Finish like an empty file, for want
    // of [Language].
    if (text == nullptr && size != 0)
    {
        error->reason = "no text";
        return false;
    }
    Parser parser(definition, error);
    return parser.Run(text, size);
}
