// The syntax definition file: the shipped log definition read in full, and the
// parser's refusals of damaged files, each with its reason.
#include "brainchild/DefinitionParser.h"
#include "brainchild/EditorCommands.h"
#include "tests/pure/EditorTestSupport.h"
#include <gtest/gtest.h>
#include <string>

using editor_test::Colour;
using editor_test::LogDefinition;
using editor_test::LogDefinitionText;

namespace
{
// Turns a colour into the "R,G,B" form of the definition file, so that a failed comparison prints
// a value that can be looked up there.
std::string Describe(const Rgb& rgb)
{
    return std::to_string(rgb.red) + "," + std::to_string(rgb.green) + "," + std::to_string(rgb.blue);
}

// A small valid definition that the refusal cases spoil one line at a time.
const char kMinimal[] = "[Language]\r\n"
                        "Name = \"Mini\"\r\n"
                        "Extensions = \".mini\"\r\n"
                        "BlockCount = 1\r\n"
                        "KeywordCount = 1\r\n"
                        "[Block 1]\r\n"
                        "Name = \"B\"\r\n"
                        "Start = \"<<\"\r\n"
                        "End = eol\r\n"
                        "Color = 1,2,3\r\n"
                        "[Keyword 1]\r\n"
                        "Word = \"Boom\"\r\n"
                        "Color = 4,5,6\r\n"
                        "[Keys]\r\n"
                        "Ctrl+A = 201\r\n";

// Changes only the first occurrence, and returns the text as it was when `from` does not occur. In
// the refusal cases a pattern that no longer matches therefore leaves a valid definition, and the
// test fails because the parser accepts it.
std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    size_t at = text.find(from);
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}
} // namespace

TEST(EditorDefinition, ShippedLogDefinitionReadsCompletely)
{
    const std::string text = LogDefinitionText();
    ASSERT_FALSE(text.empty()) << "resources/LogFile.bcp not found";
    // Checks that the first LF directly follows a CR. A file without any line end fails as well:
    // find gives npos on the left, and npos + 1 wraps to 0 on the right.
    EXPECT_EQ(text.find('\n'), text.find("\r\n") + 1) << "the file keeps CR LF line ends";

    SyntaxDefinition definition;
    DefinitionError error;
    // Fatal, because everything below examines the parsed result; the parser's own error text is
    // printed as the reason.
    ASSERT_TRUE(ParseDefinition(text.data(), text.size(), &definition, &error)) << error.Describe();
    EXPECT_EQ(definition.name, "reved Log File");
    const std::vector<std::string> extensions = {".log", ".1", ".2", ".3", ".4",
                                                 ".5",   ".6", ".7", ".8", ".9"};
    EXPECT_EQ(definition.extensions, extensions);
    // Neither the hyphen nor the single quote is in this list. The colouring relies on it:
    // "Error-Code" stays one word and is not coloured as the keyword Error.
    EXPECT_EQ(definition.delimiters, "()|{}[];\"<> ?!:.,\\/+=");
    // This switch is what lets "error reved.x -" and "WARNING" match rules written in another
    // case.
    EXPECT_TRUE(definition.ignoreCase);
    EXPECT_TRUE(definition.syntaxColoring);

    // Colours: only the read-only background and numbers differ from the control's own.
    const DefinitionColours& colours = definition.colours;
    // White is stated explicitly in the file, so the flag must be off even if the control's own
    // background has the same value; flag and value are checked separately for that reason.
    EXPECT_FALSE(colours.backgroundReadOnly.isDefault);
    EXPECT_EQ(colours.backgroundReadOnly.rgb, Colour(255, 255, 255));
    EXPECT_FALSE(colours.number.isDefault);
    EXPECT_EQ(colours.number.rgb, Colour(255, 0, 0));
    for (const DefinedColour* standard :
         {&colours.text, &colours.background, &colours.margin, &colours.bookmark, &colours.delimiter,
          &colours.selection, &colours.lineNumber, &colours.bracketMatch, &colours.lineHighlight,
          &colours.hyperlink})
        EXPECT_TRUE(standard->isDefault);

    // One row of the expected block table. A null `end` stands for a block that runs to the line
    // end and is translated to endsAtLineEnd in the loop below.
    struct ExpectedBlock
    {
        const char* name;
        const char* start;
        bool startOfLineOnly;
        const char* end; // nullptr: end of line
        Rgb colour;
    };
    // The order is part of the expectation: rows are compared by index, and the colourer tries
    // blocks in this order, so a string that opens first wins over a comment inside it. INFO and
    // WARN carry two spaces, which brings them to the width of DEBUG and ERROR; with a single
    // space the start text would not match log lines of that layout.
    const ExpectedBlock blocks[] = {
        {"String", "'", false, "'", Colour(139, 0, 0)},
        {"Comment", "-----", false, nullptr, Colour(0, 147, 0)},
        {"BetaBuild", "[BETA_BUILD]", false, nullptr, Colour(123, 123, 192)},
        {"log4net-DateTime-2006", "2006-", true, "]", Colour(192, 192, 192)},
        {"log4net-DateTime-2007", "2007-", true, "]", Colour(192, 192, 192)},
        {"log4net-DateTime-2008", "2008-", true, "]", Colour(192, 192, 192)},
        {"log4net-DateTime-2009", "2009-", true, "]", Colour(192, 192, 192)},
        {"log4net-DEBUG", "DEBUG Reved.", false, "-", Colour(160, 160, 160)},
        {"log4net-INFO", "INFO  Reved.", false, "-", Colour(130, 130, 255)},
        {"log4net-WARN", "WARN  Reved.", false, "-", Colour(255, 176, 138)},
        {"log4net-ERROR", "ERROR Reved.", false, "-", Colour(255, 128, 128)},
        {"log4net-FATAL", "FATAL Reved.", false, "-", Colour(255, 94, 94)},
    };
    // The loop indexes the expected table by the definition's size, so a differing count has to
    // stop the test before it reads past the table.
    ASSERT_EQ(definition.blocks.size(), sizeof(blocks) / sizeof(blocks[0]));
    for (size_t i = 0; i < definition.blocks.size(); ++i)
    {
        SCOPED_TRACE(blocks[i].name);
        const BlockRule& rule = definition.blocks[i];
        EXPECT_EQ(rule.name, blocks[i].name);
        EXPECT_EQ(rule.start, blocks[i].start);
        EXPECT_EQ(rule.startOfLineOnly, blocks[i].startOfLineOnly);
        EXPECT_EQ(rule.endsAtLineEnd, blocks[i].end == nullptr);
        // `end` is compared only for blocks that have an end text; for the others it is a null
        // pointer, which must not reach a string comparison.
        if (blocks[i].end != nullptr)
        {
            EXPECT_EQ(rule.end, blocks[i].end);
        }
        EXPECT_EQ(rule.colour, blocks[i].colour) << Describe(rule.colour);
    }

    // Fatal because the lines below index both entries. The words are in the singular and match
    // only as whole words, so the "Errors" and "Warnings" of a summary line stay plain.
    ASSERT_EQ(definition.keywords.size(), 2u);
    EXPECT_EQ(definition.keywords[0].word, "Error");
    EXPECT_EQ(definition.keywords[0].colour, Colour(255, 255, 255));
    // A keyword's text colour is a bare Rgb, while its background is a defined colour with a
    // default flag, hence the extra .rgb here.
    EXPECT_EQ(definition.keywords[0].background.rgb, Colour(139, 0, 0));
    EXPECT_EQ(definition.keywords[1].word, "Warning");
    EXPECT_EQ(definition.keywords[1].colour, Colour(255, 255, 255));
    EXPECT_EQ(definition.keywords[1].background.rgb, Colour(255, 104, 32));

    const ScreenSettings& screen = definition.screen;
    EXPECT_EQ(screen.fontName, "Courier New");
    EXPECT_EQ(screen.fontHeight, -13);
    EXPECT_EQ(screen.fontWeight, 400);
    EXPECT_EQ(screen.tabSize, 8);
    EXPECT_TRUE(screen.selectionMargin);
    EXPECT_FALSE(screen.solidMargin);
    EXPECT_FALSE(screen.lineNumbers);
    EXPECT_FALSE(screen.highlightCaretLine);
    EXPECT_FALSE(screen.colorBracketMatch);
    EXPECT_FALSE(screen.autoBracketMatch);
    EXPECT_FALSE(screen.columnMarker);
    // The position is read and kept although the marker itself is switched off, so a setting does
    // not depend on the switch it belongs to.
    EXPECT_EQ(screen.columnMarkerPosition, 80);
    EXPECT_FALSE(screen.visibleSpaces);
    EXPECT_TRUE(screen.hyperlinks);
    EXPECT_TRUE(screen.hyperlinkTooltips);
    EXPECT_TRUE(screen.dragAndDrop);
    EXPECT_TRUE(screen.fastScrolling);
    EXPECT_EQ(screen.caretType, 1);

    const PrintSettings& print = definition.print;
    // Printing has its own colouring, line number and font settings, held apart from those of the
    // screen even where names and values agree.
    EXPECT_TRUE(print.syntaxColoring);
    EXPECT_FALSE(print.header);
    EXPECT_FALSE(print.footer);
    EXPECT_FALSE(print.lineNumbers);
    EXPECT_EQ(print.fontName, "Courier New");
    EXPECT_EQ(print.fontWeight, 400);
    EXPECT_EQ(print.fontSize, 0);

    const EditSettings& edit = definition.edit;
    EXPECT_TRUE(edit.autoIndent);
    EXPECT_FALSE(edit.smartIndent);
    EXPECT_FALSE(edit.trimTrailingSpaces);
    EXPECT_FALSE(edit.fixCase);
    EXPECT_TRUE(edit.keepUndoAfterSave);
    // The single quotes are part of the value and must survive parsing: in Windows date and time
    // pictures they enclose literal text. MM is the month and mm the minute, so the two pictures
    // give values such as 2008-11-03 and 10:00:01.
    EXPECT_EQ(edit.dateFormat, "yyyy'-'MM'-'dd");
    EXPECT_EQ(edit.timeFormat, "HH':'mm':'ss");
    EXPECT_EQ(edit.fileMode, 1);
    EXPECT_FALSE(edit.backupFiles);
}

// The 79 keys of the log definition and the five of the error, warning and filter
// commands, each with its command.
TEST(EditorDefinition, LogKeyMapBindsAllEightyFourKeys)
{
    const SyntaxDefinition definition = LogDefinition();
    // Stops the test when another definition came back, which would otherwise produce a failure
    // for every key in the table.
    ASSERT_EQ(definition.name, "reved Log File");
    struct Binding
    {
        const char* key;
        int command;
    };
    // Modifiers are written in the order Shift, Ctrl, Alt because ParseKeyChord refuses any other
    // order. Two chords may share a command, as Ctrl+V and Shift+Insert do with 225, but a chord
    // may occur only once.
    const Binding expected[] = {
        {"Ctrl+A", 201},
        {"Alt+C", 232},
        {"Ctrl+C", 226},
        {"Shift+Ctrl+C", 229},
        {"Ctrl+D", 121},
        {"Shift+Ctrl+D", 122},
        {"Ctrl+F", 301},
        {"Ctrl+G", 300},
        {"Backspace", 104},
        {"Ctrl+Backspace", 114},
        {"Ctrl+H", 302},
        {"Shift+Ctrl+Tab", 22},
        {"Tab", 115},
        {"Shift+Tab", 116},
        {"Alt+L", 109},
        {"Shift+Ctrl+L", 203},
        {"Return", 107},
        {"Alt+Return", 303},
        {"Ctrl+P", 403},
        {"Alt+S", 110},
        {"Ctrl+S", 401},
        {"Shift+Alt+T", 117},
        {"Alt+U", 108},
        {"Ctrl+U", 119},
        {"Shift+Ctrl+U", 118},
        {"Ctrl+Alt+U", 120},
        {"Ctrl+V", 225},
        {"Shift+Ctrl+W", 200},
        {"Ctrl+X", 227},
        {"Alt+X", 233},
        {"Shift+Ctrl+X", 230},
        {"Ctrl+Y", 101},
        {"Ctrl+Z", 100},
        {"PageUp", 23},
        {"Shift+PageUp", 24},
        {"Ctrl+PageUp", 83},
        {"PageDown", 25},
        {"Shift+PageDown", 26},
        {"Ctrl+PageDown", 82},
        {"End", 9},
        {"Shift+End", 10},
        {"Ctrl+End", 19},
        {"Shift+Ctrl+End", 20},
        {"Home", 11},
        {"Shift+Home", 12},
        {"Ctrl+Home", 17},
        {"Shift+Ctrl+Home", 18},
        {"Left", 3},
        {"Shift+Left", 4},
        {"Ctrl+Left", 15},
        {"Shift+Ctrl+Left", 16},
        {"Up", 5},
        {"Shift+Up", 6},
        {"Ctrl+Up", 81},
        {"Right", 1},
        {"Shift+Right", 2},
        {"Ctrl+Right", 13},
        {"Shift+Ctrl+Right", 14},
        {"Down", 7},
        {"Shift+Down", 8},
        {"Ctrl+Down", 80},
        {"Insert", 123},
        {"Shift+Insert", 225},
        {"Delete", 105},
        {"Alt+Delete", 106},
        {"Shift+Delete", 103},
        {"Ctrl+Delete", 113},
        {"Shift+Ctrl+Delete", 112},
        {"Ctrl+F1", 304},
        {"Ctrl+F2", 252},
        {"Shift+Ctrl+F2", 253},
        {"F2", 254},
        {"Shift+F2", 255},
        {"F3", 277},
        {"Shift+F3", 278},
        {"Ctrl+F3", 275},
        {"Shift+Ctrl+F3", 276},
        {"Ctrl+Alt+9", 279},
        {"Shift+Ctrl+Alt+9", 280},
        {"F8", 290},
        {"Shift+F8", 291},
        {"Ctrl+F8", 292},
        {"Shift+Ctrl+F8", 293},
        {"F9", 294},
    };
    // The two counts work together with the loop. Each of the 84 listed chords must be found with
    // its command, and the definition holds 84 keys in total, so it cannot bind an extra key that
    // the table does not list.
    ASSERT_EQ(sizeof(expected) / sizeof(expected[0]), 84u);
    EXPECT_EQ(definition.keys.size(), 84u);
    // The plain-text definition must answer the same chords with the same commands, so that the
    // keys do not change with the type of the open file.
    const SyntaxDefinition plain = PlainTextDefinition();
    for (const Binding& binding : expected)
    {
        KeyChord chord;
        std::string reason;
        ASSERT_TRUE(ParseKeyChord(binding.key, &chord, &reason)) << binding.key << ": " << reason;
        EXPECT_EQ(definition.CommandForKey(chord), binding.command) << binding.key;
        EXPECT_EQ(plain.CommandForKey(chord), binding.command) << binding.key << " in the standard key map";
        // A binding is of use only if its number names an existing command; FindCommand gives a
        // null pointer for a number it does not know.
        EXPECT_NE(FindCommand(binding.command), nullptr) << binding.command;
    }
}

TEST(EditorDefinition, AppliesByExtensionWithoutRegardToCase)
{
    const SyntaxDefinition definition = LogDefinition();
    struct Case
    {
        const char* name;
        bool applies;
    };
    // Only the last extension of the file name counts. "setup.log.3" is judged by ".3" and
    // applies; "setup.log.10" is judged by ".10", which is not listed, and does not. A dot in a
    // folder name is no extension, and a name without any dot, such as "log", has none to match.
    const Case cases[] = {
        {"C:\\Logs\\setup.log", true},
        {"C:\\Logs\\SETUP.LOG", true},
        {"setup.log.3", true},
        {"setup.log.9", true},
        {"setup.1", true},
        {"setup.log.10", false},
        {"setup.txt", false},
        {"setup.logs", false},
        {"C:\\Logs.log\\readme", false},
        {"setup.log.0", false},
        {"log", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(definition.AppliesTo(c.name), c.applies) << c.name;
    // The plain-text definition does not claim log files, so it cannot take one away from the log
    // definition.
    EXPECT_FALSE(PlainTextDefinition().AppliesTo("a.log"));
}

TEST(EditorDefinition, KeyChordsReadAndWriteBack)
{
    struct Case
    {
        const char* text;
        uint16_t key;
        uint8_t modifiers;
    };
    // Keys are Windows virtual-key codes. Letters and digits equal their upper-case characters,
    // and the function keys count up from F1 at 0x70, so F3 is 0x72 and F24 is 0x70 + 23 = 0x87.
    // Lower-case input gives the same chord.
    const Case good[] = {
        {"A", 'A', 0},
        {"ctrl+a", 'A', KeyChord::Ctrl},
        {"Shift+Ctrl+Alt+9", '9', KeyChord::Shift | KeyChord::Ctrl | KeyChord::Alt},
        {"F24", 0x87, 0},
        {"Shift+F3", 0x72, KeyChord::Shift},
        {"Backspace", 0x08, 0},
        {"Alt+Return", 0x0D, KeyChord::Alt},
        {"Ctrl+PageDown", 0x22, KeyChord::Ctrl},
        {"Delete", 0x2E, 0},
    };
    for (const Case& c : good)
    {
        KeyChord chord;
        std::string reason;
        ASSERT_TRUE(ParseKeyChord(c.text, &chord, &reason)) << c.text << ": " << reason;
        EXPECT_EQ(chord.key, c.key) << c.text;
        EXPECT_EQ(chord.modifiers, c.modifiers) << c.text;
        KeyChord again;
        // The chord is compared after writing and reading again, not the text, since "ctrl+a" need
        // not come back in the same case. It also ties the two functions together: FormatKeyChord
        // has to write the modifiers in the one order that ParseKeyChord accepts.
        ASSERT_TRUE(ParseKeyChord(FormatKeyChord(chord), &again, &reason)) << FormatKeyChord(chord);
        EXPECT_EQ(again, chord) << c.text;
    }
    // The refusals cover a missing key, modifiers out of order or repeated, an unknown modifier,
    // function keys outside F1 to F24 or with a leading zero, a name of two letters, and a plus
    // sign where a key name belongs.
    const char* bad[] = {"",    "Ctrl+", "Ctrl+Shift+A", "Ctrl+Ctrl+A", "Meta+A", "F0",
                         "F25", "F01",   "AB",           "+",           "Ctrl++"};
    for (const char* text : bad)
    {
        KeyChord chord;
        std::string reason;
        EXPECT_FALSE(ParseKeyChord(text, &chord, &reason)) << text;
        // A refusal without a reason would leave a user with a rejected file and no hint, so the
        // text must be filled in each time.
        EXPECT_FALSE(reason.empty()) << text;
    }
}

TEST(EditorDefinition, MinimalDefinitionReads)
{
    SyntaxDefinition definition;
    DefinitionError error;
    // The - 1 drops the terminating NUL of the literal. Passed along, it would count as a byte of
    // the file, and the parser refuses NUL bytes.
    ASSERT_TRUE(ParseDefinition(kMinimal, sizeof(kMinimal) - 1, &definition, &error)) << error.Describe();
    EXPECT_EQ(definition.name, "Mini");
    ASSERT_EQ(definition.blocks.size(), 1u);
    // The word eol stands without quotes in the file; it sets this flag and is not taken as an end
    // text.
    EXPECT_TRUE(definition.blocks[0].endsAtLineEnd);
    ASSERT_EQ(definition.keys.size(), 1u);

    // LF line ends, comments with quotes, escapes and a byte order mark read the same.
    std::string variant = "\xEF\xBB\xBF" + Replace(Replace(kMinimal, "\r\n", "\n"), "Name = \"Mini\"",
                                                   "Name = \"Mi;ni \\\"x\\\" \\\\\" ; a \"comment\"");
    // The same definition object is parsed into again, so a successful parse has to replace the
    // earlier name and not add to it.
    ASSERT_TRUE(ParseDefinition(variant.data(), variant.size(), &definition, &error)) << error.Describe();
    EXPECT_EQ(definition.name, "Mi;ni \"x\" \\");
}

// Each case damages the minimal definition; the parser refuses it and says where and why.
TEST(EditorDefinition, DamagedDefinitionsAreRefusedWithAReason)
{
    struct Case
    {
        const char* what;
        // Holds its own length, so the case with an embedded NUL byte reaches the parser whole.
        std::string text;
        // Lines count from 1. The minimal definition has 15 lines, so a line appended to it is
        // number 16, and a setting below an appended section header is number 17. 0 is expected
        // where the fault shows only once everything is read, such as a count that disagrees.
        size_t line;        // expected line of the error, 0 for the whole file
        const char* reason; // a part of the expected reason
    };
    const std::string m = kMinimal;
    const Case cases[] = {
        {"empty file", "", 0, "no [Language]"},
        {"unknown section", m + "[Colours]\r\n", 16, "unknown section [Colours]"},
        {"setting misspelt", Replace(m, "BlockCount = 1", "BlokCount = 1"), 4,
         "has no setting \"BlokCount\""},
        {"setting before a section", "Name = \"x\"\r\n" + m, 1, "before the first [Section]"},
        {"setting twice", Replace(m, "Name = \"Mini\"", "Name = \"Mini\"\r\nName = \"Maxi\""), 3,
         "set twice"},
        {"section twice", m + "[Block 1]\r\nStart = \"x\"\r\n", 16, "appears twice"},
        {"same block number written differently", m + "[Block  1]\r\n", 16, "appears twice"},
        {"unclosed text", Replace(m, "\"Mini\"", "\"Mini"), 2, "not closed"},
        {"text without quotes", Replace(m, "\"Mini\"", "Mini"), 2, "double quotes"},
        {"stray characters after the text", Replace(m, "\"Mini\"", "\"Mini\" x"), 2,
         "after the closing quote"},
        {"unknown escape", Replace(m, "\"Mini\"", "\"M\\ni\""), 2, "backslash"},
        {"colour out of range", Replace(m, "Color = 1,2,3", "Color = 1,2,300"), 10, "R,G,B"},
        {"colour with two parts", Replace(m, "Color = 1,2,3", "Color = 1,2"), 10, "R,G,B"},
        {"colour with four parts", Replace(m, "Color = 1,2,3", "Color = 1,2,3,4"), 10, "R,G,B"},
        {"switch neither yes nor no", m + "[Screen]\r\nLineNumbers = maybe\r\n", 17, "yes or no"},
        {"number with letters", m + "[Screen]\r\nTabSize = 8x\r\n", 17, "expected a number"},
        {"number out of range", m + "[Screen]\r\nTabSize = 0\r\n", 17, "outside 1 to 64"},
        {"huge number", m + "[Screen]\r\nTabSize = 99999999999999999999\r\n", 17, "outside"},
        {"font name too long", m + "[Screen]\r\nFontName = \"" + std::string(40, 'F') + "\"\r\n", 17,
         "1 to 31"},
        {"block count disagrees", Replace(m, "BlockCount = 1", "BlockCount = 2"), 0, "BlockCount is 2"},
        {"block numbers with a gap", Replace(m, "[Block 1]", "[Block 2]"), 0, "[Block 1] is missing"},
        {"block number zero", Replace(m, "[Block 1]", "[Block 0]"), 6, "numbered from 1"},
        {"block without start", Replace(m, "Start = \"<<\"\r\n", ""), 10, "lacks the setting Start"},
        {"block with empty start", Replace(m, "Start = \"<<\"", "Start = \"\""), 8, "must not be empty"},
        {"block start too long", Replace(m, "Start = \"<<\"", "Start = \"" + std::string(65, '<') + "\""), 8,
         "longer than 64"},
        {"keyword without word", Replace(m, "Word = \"Boom\"\r\n", ""), 13, "lacks the setting Word"},
        {"extension without dot", Replace(m, "\".mini\"", "\"mini\""), 3, "begins with a dot"},
        {"no extension", Replace(m, "\".mini\"", "\"  \""), 3, "no extension"},
        {"key without name", m + "Ctrl+ = 201\r\n", 16, "not a key name"},
        {"key bound twice", m + "ctrl+a = 226\r\n", 16, "bound twice"},
        {"key to an unknown command", m + "Ctrl+B = 999\r\n", 16, "no command 999"},
        {"key with modifiers out of order", m + "Alt+Ctrl+B = 201\r\n", 16, "order Shift, Ctrl, Alt"},
        {"header without closing bracket", Replace(m, "[Keys]", "[Keys"), 14, "end with ']'"},
        {"line without equals sign", m + "just words\r\n", 16, "expected Key = Value"},
        {"NUL byte", m + std::string("A = \"\0\"\r\n", 9), 16, "NUL"},
        {"line too long", m + "Ctrl+B = 201 ;" + std::string(5000, 'x') + "\r\n", 16, "longer than 4096"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SyntaxDefinition definition;
        DefinitionError error;
        EXPECT_FALSE(ParseDefinition(c.text.data(), c.text.size(), &definition, &error));
        // Line and reason are checked together: a case that is refused for some other fault than
        // the one it plants would not pass.
        EXPECT_EQ(error.line, c.line) << error.Describe();
        EXPECT_NE(error.Describe().find(c.reason), std::string::npos) << error.Describe();
    }

    SyntaxDefinition definition;
    DefinitionError error;
    // Makes "o" a delimiter while the keyword is "Boom". Delimiters split words, so the keyword
    // could never be found as one, and the parser has to say so instead of accepting a rule
    // without effect.
    std::string delimited = Replace(m, "BlockCount", "Delimiters = \"o\"\r\nBlockCount");
    EXPECT_FALSE(ParseDefinition(delimited.data(), delimited.size(), &definition, &error));
    EXPECT_NE(error.reason.find("could never match a whole word"), std::string::npos) << error.Describe();

    // One byte over the limit and nothing but spaces. The file also lacks a [Language] section, so
    // the expected reason shows that the size is checked before the contents.
    std::string huge(kMaxDefinitionBytes + 1, ' ');
    EXPECT_FALSE(ParseDefinition(huge.data(), huge.size(), &definition, &error));
    EXPECT_NE(error.reason.find("larger than"), std::string::npos) << error.Describe();
}
