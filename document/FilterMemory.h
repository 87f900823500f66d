// CFilterMemory: what the documents' filter bars share and keep across runs in the
// settings key: the recent rules (newest first, at most kMaxRecent, each text once)
// and the option to give every document opened later the current filter, with that
// filter. The main window owns one; every change is written at once. Registry
// failures are silent: what cannot be read is left out, what cannot be written is lost.
#pragma once
#include "document/FilterRules.h"
#include <vector>

class CFilterMemory
{
  public:
    static constexpr size_t kMaxRecent = 20;

    // Reads everything from the settings key; bad or missing data is left out.
    void Load();

    const std::vector<CFilterRule>& RecentRules() const { return m_recent; }
    // The rule goes first among the recent rules (switched on); an older entry with
    // the same text goes.
    void Remember(const CFilterRule& rule);

    bool AppliesToNewDocuments() const { return m_applyToNew; }
    // Switches the option; switched on, filter becomes the one new documents get.
    void SetApplyToNewDocuments(bool on, const CFilterRuleSet& filter);
    // A document's filter changed: while the option is on, it is the one new
    // documents get.
    void FilterChanged(const CFilterRuleSet& filter);
    const CFilterRuleSet& NewDocumentFilter() const { return m_newDocumentFilter; }

  private:
    void SaveNewDocumentFilter() const;

    std::vector<CFilterRule> m_recent;
    bool m_applyToNew = false;
    CFilterRuleSet m_newDocumentFilter;
};
