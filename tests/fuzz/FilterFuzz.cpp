// Fuzzes the filter engine: the first bytes choose a rule, its kind, the level, the
// context and a piece size; the rest is the text. Filtered in pieces (as a growing
// file is) it must give the same lines as filtered at once, and the rows must map
// to lines and back.
#include "brainchild/FilterBuilder.h"
#include "brainchild/FilterIndex.h"
#include "brainchild/FilterRules.h"
#include <cstddef>
#include <cstdint>
#include <string>

namespace
{
class NoLock : public FilterLock
{
  public:
    void Lock() override {}
    void Unlock() override {}
    void LockShared() override {}
    void UnlockShared() override {}
};

void Build(const FilterRules& rules, const std::string& text, size_t piece, FilterIndex& index)
{
    NoLock lock;
    FilterBuilder builder(rules, index, lock);
    for (size_t end = piece;; end += piece)
    {
        const size_t upTo = end < text.size() ? end : text.size();
        const size_t at = static_cast<size_t>(builder.NextOffset());
        builder.Feed(text.data() + at, upTo - at, true);
        if (upTo == text.size())
            break;
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    const size_t ruleLength = 1 + data[0] % 4;
    const unsigned kind = data[1];
    const size_t piece = 1 + data[2] % 61;
    if (size < 3 + ruleLength)
        return 0;
    FilterChoice choice;
    FilterRuleText rule;
    rule.text.assign(reinterpret_cast<const char*>(data + 3), ruleLength);
    rule.exclude = (kind & 1) != 0;
    rule.matchCase = (kind & 2) != 0;
    rule.regex = (kind & 4) != 0;
    choice.rules.push_back(rule);
    choice.level = static_cast<FilterLevel>((kind >> 3) % 3);
    choice.context = (kind >> 5) % 4;
    int bad = -1;
    PatternError error;
    std::unique_ptr<FilterRules> rules = FilterRules::Compile(choice, DefaultLevelMarks(), &bad, &error);
    if (rules == nullptr)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data + 3 + ruleLength), size - 3 - ruleLength);

    FilterIndex whole, pieces;
    Build(*rules, text, text.size() + 1, whole);
    Build(*rules, text, piece, pieces);
    if (whole.LineCount() != pieces.LineCount() || whole.LineCount() == 0)
        __builtin_trap();
    for (uint64_t line = 0; line < whole.LineCount(); ++line)
        if (whole.IsShown(line) != pieces.IsShown(line))
            __builtin_trap();
    uint64_t lines = 0;
    for (uint64_t row = 0; row < whole.RowCount(); ++row)
    {
        const FilterIndex::Row found = whole.RowAt(row);
        if (found.first != lines || found.count == 0 || whole.RowOfLine(found.first) != row)
            __builtin_trap();
        lines += found.count;
    }
    if (lines != whole.LineCount())
        __builtin_trap();
    return 0;
}
