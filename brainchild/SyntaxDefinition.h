// A syntax definition as the control uses it: which files it applies to, how their
// lines are coloured, how the text is presented and printed, the editing settings
// and the key map. Read from a definition file by DefinitionParser; pure data.
#pragma once
#include "brainchild/KeyChord.h"
#include <cstdint>
#include <string>
#include <vector>

struct Rgb
{
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    bool operator==(const Rgb& other) const
    {
        return red == other.red && green == other.green && blue == other.blue;
    }
};

// A colour that may be left to the control's own standard.
struct DefinedColour
{
    bool isDefault = true;
    Rgb rgb;
};

struct BlockRule
{
    std::string name;
    std::string start;
    bool startOfLineOnly = false;
    bool endsAtLineEnd = false; // the block runs to the end of its line
    std::string end;            // otherwise it ends with (and includes) this text
    Rgb colour;
};

struct KeywordRule
{
    std::string word;
    Rgb colour;
    DefinedColour background;
};

struct DefinitionColours
{
    DefinedColour text;
    DefinedColour background;
    DefinedColour backgroundReadOnly;
    DefinedColour number;
    DefinedColour margin;
    DefinedColour bookmark;
    DefinedColour delimiter;
    DefinedColour selection;
    DefinedColour lineNumber;
    DefinedColour bracketMatch;
    DefinedColour lineHighlight;
    DefinedColour hyperlink;
};

struct ScreenSettings
{
    std::string fontName = "Courier New";
    int fontHeight = -13;
    int fontWeight = 400;
    int tabSize = 8;
    bool selectionMargin = true;
    bool solidMargin = false;
    bool lineNumbers = false;
    bool highlightCaretLine = false;
    bool colorBracketMatch = false;
    bool autoBracketMatch = false;
    bool columnMarker = false;
    int columnMarkerPosition = 80;
    bool visibleSpaces = false;
    bool hyperlinks = true;
    bool hyperlinkTooltips = true;
    bool dragAndDrop = true;
    bool fastScrolling = true;
    int caretType = 1;
};

struct PrintSettings
{
    bool syntaxColoring = true;
    bool header = false;
    bool footer = false;
    bool lineNumbers = false;
    std::string fontName = "Courier New";
    int fontWeight = 400;
    int fontSize = 0; // 0: the printer's default size
    bool useScreenFont = true;
};

struct EditSettings
{
    bool autoIndent = true;
    bool smartIndent = false;
    bool trimTrailingSpaces = false;
    bool fixCase = false;
    bool keepUndoAfterSave = true;
    std::string dateFormat = "yyyy'-'MM'-'dd";
    std::string timeFormat = "HH':'mm':'ss";
    int fileMode = 1;
    bool backupFiles = false;
};

struct KeyBinding
{
    KeyChord chord;
    int command = 0;
};

struct SyntaxDefinition
{
    std::string name;
    std::vector<std::string> extensions; // each with its dot, as written: ".log"
    std::string delimiters;
    bool ignoreCase = true;
    bool syntaxColoring = true;
    DefinitionColours colours;
    std::vector<BlockRule> blocks; // in the order they are tried
    std::vector<KeywordRule> keywords;
    ScreenSettings screen;
    PrintSettings print;
    EditSettings edit;
    std::vector<KeyBinding> keys;

    // True when the file name (or path) ends in one of the extensions, compared
    // without regard to case.
    bool AppliesTo(const char* fileName) const;
    // The command bound to a key, or 0.
    int CommandForKey(const KeyChord& chord) const;
};

// What the control does without a matching definition: plain text in the standard
// font with the standard key map.
SyntaxDefinition PlainTextDefinition();
