// CFilterRuleSet: the rules of one document's filter view with its level and its
// lines around, in the order the user added them, and the EditorFilter record the
// editor control takes for them.
#pragma once
#include "brainchild/BrainchildMessages.h"
#include <string>
#include <vector>

struct CFilterRule
{
    std::string text;
    int flags = 0; // EDFR_...

    bool IsExclude() const { return (flags & EDFR_EXCLUDE) != 0; }
    bool IsOn() const { return (flags & EDFR_OFF) == 0; }
    // The same rule whether switched on or off.
    bool SameAs(const CFilterRule& other) const
    {
        return text == other.text && (flags & ~EDFR_OFF) == (other.flags & ~EDFR_OFF);
    }
};

class CFilterRuleSet
{
  public:
    static constexpr int kMaxContext = 100;
    // Flags a stored rule may carry; anything else in stored data is dropped.
    static constexpr int kKnownFlags = EDFR_EXCLUDE | EDFR_REGEX | EDFR_MATCHCASE | EDFR_OFF;

    const std::vector<CFilterRule>& Rules() const { return m_rules; }
    int Level() const { return m_level; }
    int Context() const { return m_context; }
    // Nothing to filter by: no rule, every level, no lines around.
    bool IsEmpty() const { return m_rules.empty() && m_level == EDFL_ALL; }
    // Something would hide lines: a rule switched on, or a level.
    bool HasEffect() const;

    // Adds the rule at the end; a rule that is there already is switched on instead.
    // Gives the rule's index.
    size_t Add(const CFilterRule& rule);
    void Remove(size_t index);
    void SetOn(size_t index, bool on);
    // Out-of-range values become the nearest allowed one.
    void SetLevel(int level);
    void SetContext(int context);

    // The record for EDM_SETFILTER; it points into this set and into rules, which
    // must outlive its use.
    EditorFilter MakeFilter(std::vector<EditorFilterRule>& rules) const;

  private:
    std::vector<CFilterRule> m_rules;
    int m_level = EDFL_ALL;
    int m_context = 0;
};

// "Include" or "Exclude", with the rule's options ("Exclude, regex, match case").
std::string DescribeRuleKind(int flags);
// A count with a comma between each group of three digits: "10,860,000".
std::string FormatCount(unsigned long long count);
