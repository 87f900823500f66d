/*
 * Keeps two rule lists in the registry, the recent rules and the filter for new documents, both as
 * numbered pairs of a text and a flags value handled by one reader and one writer. Load replaces
 * the members with what is stored. After that the members lead: Remember and FilterChanged change
 * them first and then write the whole list again, so a failed write leaves the running program
 * with the new state.
 */
#include "document/FilterMemory.h"
#include "common/Settings.h"
#include "cls/ClsRegKey.h"
#include "cls/ClsString.h"

namespace
{
// Lists longer than this in the registry were not written by this program.
const int kMaxStoredRules = 1000;

// Load passes create as false, so reading alone makes no key; the writers pass true because the
// list may not exist yet.
LONG OpenList(ClsRegKey& key, const char* list, REGSAM access, bool create)
{
    char path[MAX_PATH];
    FormatString(path, sizeof(path), "%s%s\\", kSettingsKeyPath, list);
    return create ? key.Create(HKEY_CURRENT_USER, path, access) : key.Open(HKEY_CURRENT_USER, path, access);
}

// The rules of a list in their stored order. A rule whose text is missing ends the
// list; one that cannot be read (another type, too long, empty) is left out; flags
// this program does not know are dropped.
std::vector<CFilterRule> ReadRules(const ClsRegKey& key)
{
    std::vector<CFilterRule> rules;
    char name[32];
    char text[MAX_PATH];
    for (int i = 0; i < kMaxStoredRules; ++i)
    {
        FormatString(name, sizeof(name), "Rule%d", i);
        LONG result = key.QueryString(name, text, sizeof(text));
        if (result == ERROR_FILE_NOT_FOUND)
            break;
        if (result != ERROR_SUCCESS || text[0] == '\0')
            continue;
        // Zero stands for an Include rule without options that is switched on, which is what a
        // text without a Kind value becomes.
        DWORD flags = 0;
        FormatString(name, sizeof(name), "Kind%d", i);
        key.QueryDword(name, &flags);
        rules.push_back({text, static_cast<int>(flags) & CFilterRuleSet::kKnownFlags});
    }
    return rules;
}

// Writes the rules as Rule0, Kind0, ... and removes what an earlier, longer list left
// behind, so it cannot come back.
void WriteRules(ClsRegKey& key, const std::vector<CFilterRule>& rules)
{
    char name[32];
    int i = 0;
    for (const CFilterRule& rule : rules)
    {
        FormatString(name, sizeof(name), "Rule%d", i);
        key.SetString(name, rule.text.c_str(), true);
        FormatString(name, sizeof(name), "Kind%d", i);
        key.SetDword(name, static_cast<DWORD>(rule.flags));
        ++i;
    }
    // Goes on at the first number not written. With three rules after an earlier five, Rule3 and
    // Rule4 go and the missing Rule5 ends the loop. Kind is deleted first because the Rule value
    // decides whether to stop.
    for (; i < kMaxStoredRules; ++i)
    {
        FormatString(name, sizeof(name), "Kind%d", i);
        key.DeleteValue(name);
        FormatString(name, sizeof(name), "Rule%d", i);
        if (key.DeleteValue(name) != ERROR_SUCCESS)
            break;
    }
}
} // namespace

void CFilterMemory::Load()
{
    m_recent.clear();
    m_newDocumentFilter = CFilterRuleSet();
    m_applyToNew = LoadSettingDword(kApplyFilterToNewDocumentsValue, 0) != 0;

    ClsRegKey recent;
    if (OpenList(recent, kRecentFilterRulesList, KEY_READ, false) == ERROR_SUCCESS)
    {
        // The list is stored newest first, so of two entries with one text the newer is kept, even
        // when their flags differ.
        for (const CFilterRule& rule : ReadRules(recent))
        {
            bool known = false;
            for (const CFilterRule& kept : m_recent)
                known = known || kept.text == rule.text;
            if (!known && m_recent.size() < kMaxRecent)
                m_recent.push_back({rule.text, rule.flags & ~EDFR_OFF});
        }
    }

    ClsRegKey filter;
    if (OpenList(filter, kNewDocumentFilterList, KEY_READ, false) == ERROR_SUCCESS)
    {
        for (const CFilterRule& rule : ReadRules(filter))
        {
            // Add switches every rule on, so the stored off state has to be put back afterwards,
            // at the index Add gives.
            size_t index = m_newDocumentFilter.Add(rule);
            m_newDocumentFilter.SetOn(index, rule.IsOn());
        }
        DWORD value = 0;
        if (filter.QueryDword("Level", &value) == ERROR_SUCCESS)
            m_newDocumentFilter.SetLevel(value > EDFL_ERRORS ? EDFL_ERRORS : static_cast<int>(value));
        value = 0;
        // Compared while still unsigned: a stored 0xFFFFFFFF becomes 100 here, whereas cast to int
        // first it would be -1 and SetContext would make it 0. The level above is handled the same
        // way.
        if (filter.QueryDword("Context", &value) == ERROR_SUCCESS)
            m_newDocumentFilter.SetContext(value > CFilterRuleSet::kMaxContext ? CFilterRuleSet::kMaxContext
                                                                               : static_cast<int>(value));
    }
}

void CFilterMemory::Remember(const CFilterRule& rule)
{
    if (rule.text.empty())
        return;
    for (size_t i = 0; i < m_recent.size(); ++i)
    {
        if (m_recent[i].text == rule.text)
        {
            m_recent.erase(m_recent.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    }
    // A known text was erased above, so the count grows only for a new one: 20 entries become 21,
    // and the resize drops the last, the oldest.
    m_recent.insert(m_recent.begin(), {rule.text, rule.flags & ~EDFR_OFF});
    if (m_recent.size() > kMaxRecent)
        m_recent.resize(kMaxRecent);

    ClsRegKey key;
    if (OpenList(key, kRecentFilterRulesList, KEY_READ | KEY_WRITE, true) == ERROR_SUCCESS)
        WriteRules(key, m_recent);
}

void CFilterMemory::SetApplyToNewDocuments(bool on, const CFilterRuleSet& filter)
{
    m_applyToNew = on;
    ClsRegKey key;
    if (key.Create(HKEY_CURRENT_USER, kSettingsKeyPath, KEY_WRITE) == ERROR_SUCCESS)
        key.SetDword(kApplyFilterToNewDocumentsValue, on ? 1 : 0);
    // Needs m_applyToNew set already, since FilterChanged returns at once while it is off.
    // Switching off leaves the stored filter as it was.
    if (on)
        FilterChanged(filter);
}

void CFilterMemory::FilterChanged(const CFilterRuleSet& filter)
{
    if (!m_applyToNew)
        return;
    m_newDocumentFilter = filter;
    SaveNewDocumentFilter();
}

void CFilterMemory::SaveNewDocumentFilter() const
{
    ClsRegKey key;
    if (OpenList(key, kNewDocumentFilterList, KEY_READ | KEY_WRITE, true) != ERROR_SUCCESS)
        return;
    // WriteRules touches only the Rule and Kind values, so Level and Context can share the key
    // with them.
    WriteRules(key, m_newDocumentFilter.Rules());
    key.SetDword("Level", static_cast<DWORD>(m_newDocumentFilter.Level()));
    key.SetDword("Context", static_cast<DWORD>(m_newDocumentFilter.Context()));
}
