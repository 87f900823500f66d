/*
 * Compiles a filter choice into three lists of patterns and judges batches of lines with them, 64
 * verdicts to a word. Compile fills the lists, NewScratch makes working memory to match, and Judge
 * combines the results: includes are ORed, excludes cleared, and the level ANDed on top. Scratch
 * entries are found by position alone, so a Scratch belongs to the rules object that made it.
 */
#include "brainchild/FilterRules.h"
#include <algorithm>

LevelMarks DefaultLevelMarks()
{
    LevelMarks marks;
    marks.warnings = {"WARN  Reved."};
    marks.errors = {"ERROR Reved.", "FATAL Reved."};
    return marks;
}

std::unique_ptr<FilterRules> FilterRules::Compile(const FilterChoice& choice, const LevelMarks& marks,
                                                  int* badRule, PatternError* error)
{
    *badRule = -1;
    *error = PatternError();
    std::unique_ptr<FilterRules> rules(new FilterRules());
    for (size_t i = 0; i < choice.rules.size(); ++i)
    {
        const FilterRuleText& rule = choice.rules[i];
        // Skipped before compiling, so a broken rule that is switched off does not make the choice
        // fail.
        if (rule.off)
            continue;
        const unsigned flags =
            (rule.regex ? TextPattern::kRegex : 0u) | (rule.matchCase ? TextPattern::kMatchCase : 0u);
        std::unique_ptr<TextPattern> pattern = TextPattern::Compile(rule.text, flags, error);
        if (pattern == nullptr)
        {
            *badRule = static_cast<int>(i);
            if (error->text.empty())
                error->text = "The rule cannot be used.";
            return nullptr;
        }
        (rule.exclude ? rules->m_excludes : rules->m_includes).push_back(std::move(pattern));
    }
    std::vector<std::string> levelTexts;
    // Warnings takes both lists and Errors only the second, so a line marked as an error also
    // passes the lower level.
    if (choice.level == FilterLevel::Warnings)
        levelTexts = marks.warnings;
    if (choice.level != FilterLevel::All)
        levelTexts.insert(levelTexts.end(), marks.errors.begin(), marks.errors.end());
    for (const std::string& text : levelTexts)
    {
        PatternError ignored;
        std::unique_ptr<TextPattern> pattern = TextPattern::Compile(text, 0, &ignored);
        // Unlike a bad rule, a level mark that does not compile is dropped without an error;
        // m_noLevel covers the case where none is left.
        if (pattern != nullptr)
            rules->m_levels.push_back(std::move(pattern));
    }
    // A level asked for that no mark can show: no line has it.
    rules->m_noLevel = choice.level != FilterLevel::All && rules->m_levels.empty();
    rules->m_context = std::min(choice.context, kMaxContext);
    return rules;
}

std::unique_ptr<FilterRules::Scratch> FilterRules::NewScratch() const
{
    std::unique_ptr<Scratch> scratch(new Scratch());
    // This order, includes, excludes, levels, must stay the one in which Judge steps through the
    // patterns.
    for (const auto* list : {&m_includes, &m_excludes, &m_levels})
        for (const auto& pattern : *list)
            scratch->patterns.push_back(pattern->NewScratch());
    return scratch;
}

void FilterRules::MarkMatches(const TextPattern& pattern, PatternScratch& scratch, const char* text,
                              size_t length, const size_t* starts, size_t lineCount, uint64_t* bits,
                              bool clear, uint64_t* limitHits)
{
    pattern.MarkMatchingLines(text, length, starts, lineCount, bits, clear, scratch, limitHits);
}

void FilterRules::Judge(const char* text, size_t length, const size_t* starts, size_t lineCount,
                        uint64_t* pass, Scratch& scratch, uint64_t* limitHits) const
{
    const size_t words = (lineCount + 63) / 64;
    const bool all = m_includes.empty();
    // Without include rules every line starts as passing and can only be taken away; with them
    // every line starts as failing and needs a match.
    std::fill(pass, pass + words, all ? ~uint64_t(0) : uint64_t(0));
    if (m_noLevel)
    {
        std::fill(pass, pass + words, uint64_t(0));
        return;
    }
    size_t next = 0;
    for (const auto& pattern : m_includes)
        MarkMatches(*pattern, *scratch.patterns[next++], text, length, starts, lineCount, pass, false,
                    limitHits);
    // Runs after the includes, so a line that matches both kinds of rule is hidden.
    for (const auto& pattern : m_excludes)
        MarkMatches(*pattern, *scratch.patterns[next++], text, length, starts, lineCount, pass, true,
                    limitHits);
    if (!m_levels.empty())
    {
        // Level matches are gathered apart because any one mark is enough, yet the line must pass
        // the rules as well. Setting them straight into pass would bring back excluded lines.
        scratch.levelBits.assign(words, 0);
        for (const auto& pattern : m_levels)
            MarkMatches(*pattern, *scratch.patterns[next++], text, length, starts, lineCount,
                        scratch.levelBits.data(), false, nullptr);
        for (size_t i = 0; i < words; ++i)
            pass[i] &= scratch.levelBits[i];
    }
    // The fill with ones also set bits past the last line. For 70 lines the second word keeps its
    // low 6 bits. With no lines the test fails, so pass[words - 1] is not touched.
    if (lineCount % 64 != 0)
        pass[words - 1] &= (uint64_t(1) << (lineCount % 64)) - 1;
}
