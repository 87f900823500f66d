// The program's settings in the current user's registry: the key, the DWORD and text
// values directly under it, and the history lists of the dialogs' combo boxes, all as
// plain values and strings (the combo boxes' side is in WindowSettings.h).
// Every registry failure here is silent: a value that cannot be read keeps its
// default, a value that cannot be written is lost.
#pragma once
#include <windows.h>
#include <initializer_list>
#include <string>
#include <vector>

extern const char kSettingsKeyPath[];    // "Software\Velmora\Quillet\" with its trailing backslash
extern const char kRecentFilesKeyPath[]; // "Software\Velmora\Quillet\MRU"

// Value names.
extern const char kLastCmdLineValue[];
extern const char kFrameMaximizedValue[];
extern const char kSplitterWidthValue[];
extern const char kAssociateValue[];
extern const char kScrollToEndValue[];
// REG_DWORD 0/1, default 1: a document's view follows the end of its growing file
// while the caret is on the last line.
extern const char kFollowEndValue[];
extern const char kLastLogFolderValue[];
extern const char kSortColumnValue[];
extern const char kSortUpValue[];
extern const char kLastSearchStringValue[];
// REG_DWORD 0/1, default 0: Find in Files searches for a regular expression.
extern const char kLastSearchRegexValue[];
extern const char kLastComputersList[];
extern const char kLastSearchFoldersList[];

// Reads a DWORD from the settings key (opened, not created); the default when the
// key or the value is missing or unreadable.
DWORD LoadSettingDword(LPCSTR valueName, DWORD defaultValue);

struct DwordSetting
{
    LPCSTR valueName;
    DWORD value;
};
// Writes DWORD values into the settings key, only when the key exists already (it is
// not created here).
void SaveSettingDwords(std::initializer_list<DwordSetting> values);
// Writes a text value (REG_SZ), creating the settings key when it is missing.
void SaveSettingString(LPCSTR valueName, LPCSTR text);

// The history lists of the dialogs' combo boxes, as strings. A list is the subkey
// listName of keyPath: "Current" and Value0, Value1, ..., all REG_SZ without NUL.
// Writes current as "Current", then entries in order as Value0, Value1, ...; values
// with higher numbers from earlier saves stay. Returns 0 or the first failing
// registry error (the key created, or a write).
LONG SaveHistoryList(LPCSTR keyPath, LPCSTR listName, LPCSTR current,
                     const std::vector<std::string>& entries);
struct HistoryList
{
    std::vector<std::string> entries; // Value0..Value9, up to the first that cannot be read
    bool hasCurrent = false;          // "Current" could be read
    std::string current;
};
// Reads a history list; false (and nothing read) when its subkey does not exist.
// Texts longer than 259 characters are not read.
bool LoadHistoryList(LPCSTR keyPath, LPCSTR listName, HistoryList* list);

// One text value of keyPath (at most 259 characters), stored without NUL; the key is
// created when missing. Returns 0 or the registry's error.
LONG SaveSettingText(LPCSTR keyPath, LPCSTR valueName, LPCSTR text);
// Reads that value into text; false, with text empty, when it cannot be read.
bool LoadSettingText(LPCSTR keyPath, LPCSTR valueName, char* text, DWORD size);

// The filter view of the documents. Each list is a subkey of the settings key that
// holds "Rule%d" (REG_SZ, the rule's text) and "Kind%d" (REG_DWORD, the rule's
// EDFR_ flags) from 0 up; an entry whose text cannot be read is skipped.
// RecentFilterRules: the rules added last, newest first, at most 20; written on every
// new rule.
extern const char kRecentFilterRulesList[];
// FilterForNewDocuments: the filter a document opened later gets while the option
// below is on, with its "Level" (EDFL_) and "Context" (lines around) as REG_DWORDs;
// written whenever it changes.
extern const char kNewDocumentFilterList[];
// REG_DWORD 0/1, default 0: documents opened later get the filter above.
extern const char kApplyFilterToNewDocumentsValue[];
