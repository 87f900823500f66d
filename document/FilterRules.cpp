/*
 * Holds a document's rules in order and keeps them valid: Add lets no rule in twice, and the level
 * and context setters clamp their values. MakeFilter then lends the whole set to the editor
 * control as plain pointers, without copying a text. Two helpers word a rule's kind and a count
 * for display.
 */
#include "document/FilterRules.h"

size_t CFilterRuleSet::Add(const CFilterRule& rule)
{
    // Texts alone do not make a duplicate: the same text as plain and as regex gives two rules.
    for (size_t i = 0; i < m_rules.size(); ++i)
    {
        if (m_rules[i].SameAs(rule))
        {
            m_rules[i].flags &= ~EDFR_OFF;
            return i;
        }
    }
    CFilterRule added = rule;
    added.flags &= kKnownFlags & ~EDFR_OFF;
    m_rules.push_back(added);
    return m_rules.size() - 1;
}

bool CFilterRuleSet::HasEffect() const
{
    // The context is not asked, because lines around matter only once something hides lines.
    if (m_level != EDFL_ALL)
        return true;
    for (const CFilterRule& rule : m_rules)
        if (rule.IsOn())
            return true;
    return false;
}

void CFilterRuleSet::Remove(size_t index)
{
    if (index < m_rules.size())
        m_rules.erase(m_rules.begin() + static_cast<std::ptrdiff_t>(index));
}

void CFilterRuleSet::SetOn(size_t index, bool on)
{
    if (index >= m_rules.size())
        return;
    if (on)
        m_rules[index].flags &= ~EDFR_OFF;
    else
        m_rules[index].flags |= EDFR_OFF;
}

void CFilterRuleSet::SetLevel(int level)
{
    m_level = level < EDFL_ALL ? EDFL_ALL : (level > EDFL_ERRORS ? EDFL_ERRORS : level);
}

void CFilterRuleSet::SetContext(int context)
{
    m_context = context < 0 ? 0 : (context > kMaxContext ? kMaxContext : context);
}

EditorFilter CFilterRuleSet::MakeFilter(std::vector<EditorFilterRule>& rules) const
{
    rules.clear();
    for (const CFilterRule& rule : m_rules)
        rules.push_back({rule.text.c_str(), rule.flags});
    // The pointers hold only until the set or the rules vector changes.
    EditorFilter filter = {};
    filter.ruleCount = static_cast<int>(rules.size());
    filter.rules = rules.empty() ? nullptr : rules.data();
    filter.level = m_level;
    filter.context = m_context;
    return filter;
}

std::string DescribeRuleKind(int flags)
{
    std::string kind = (flags & EDFR_EXCLUDE) != 0 ? "Exclude" : "Include";
    if ((flags & EDFR_REGEX) != 0)
        kind += ", regex";
    if ((flags & EDFR_MATCHCASE) != 0)
        kind += ", match case";
    return kind;
}

std::string FormatCount(unsigned long long count)
{
    std::string digits = std::to_string(count);
    std::string text;
    for (size_t i = 0; i < digits.size(); ++i)
    {
        // A comma goes in where the digits left are a multiple of three: for 10860000 before i = 2
        // and i = 5.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            text += ',';
        text += digits[i];
    }
    return text;
}
