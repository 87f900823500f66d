// The filter engine against a plain reference: which lines a rule set shows, the
// rows of the filtered view (shown lines and one marker per hidden run) and the
// mapping between rows and lines, whether the text comes in one piece, in pieces
// of any size, growing line by line, or from a LineSource.
#include "EditorTestSupport.h"
#include "brainchild/FilterBuilder.h"
#include "search/ScanWidth.h"
#include "brainchild/FilterIndex.h"
#include "brainchild/FilterRules.h"
#include "brainchild/FilterView.h"
#include <gtest/gtest.h>
#include <random>
#include <sstream>

namespace
{
// Judges each text twice and compares the answers. Reference splits the text and applies the rules
// line by line, giving one flag a line, and ReferenceRows folds the flags into rows. On the
// engine's side Compiled turns the same choice into FilterRules, a FilterBuilder fed with the text
// fills a FilterIndex, and ExpectMatches holds that index against the flags. The locks do nothing
// because the tests here start no thread. Some tests go round the builder: they append bits to an
// index themselves, read it through a FilterView, or call the timestamp and rule compiling
// functions alone.
class NoLock : public FilterLock
{
  public:
    void Lock() override {}
    void Unlock() override {}
    void LockShared() override {}
    void UnlockShared() override {}
};

// A helper that runs its job when joined (after the builder has judged its own part),
// or that cannot run one at all.
class DeferredHelper : public FilterHelper
{
  public:
    explicit DeferredHelper(bool refuses) : m_refuses(refuses) {}
    // Only remembers the job, so its results don't exist until Join. A refusal stores and counts
    // nothing, which leaves the whole piece to the builder.
    bool Begin(void (*work)(void*), void* context) override
    {
        if (m_refuses)
            return false;
        m_work = work;
        m_context = context;
        ++begun;
        return true;
    }
    void Join() override
    {
        // Join may come without a job, after a refusal for instance. Forgetting the job afterwards
        // keeps a second Join from running it again.
        if (m_work != nullptr)
            m_work(m_context);
        m_work = nullptr;
    }
    int begun = 0;

  private:
    bool m_refuses;
    void (*m_work)(void*) = nullptr;
    void* m_context = nullptr;
};

// Folds A to Z only, byte by byte; all other bytes stay as they are.
std::string Lower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// An empty text is found at position 0 of any line, so it would hold everywhere.
bool Holds(const std::string& line, const std::string& text, bool matchCase)
{
    return matchCase ? line.find(text) != std::string::npos
                     : Lower(line).find(Lower(text)) != std::string::npos;
}

// The lines of a text as the control counts them.
std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;)
    {
        // "a\nb" gives two lines and "a\n" one; an empty text gives one empty line, because the
        // search fails at once and the rest, nothing, is still added.
        const size_t end = text.find('\n', start);
        if (end == std::string::npos)
        {
            lines.push_back(text.substr(start));
            break;
        }
        // The test end > start keeps the look back inside this line: for an LF that opens the
        // text, end - 1 would wrap around. A CR without an LF after it stays part of the line.
        const size_t shown = end > start && text[end - 1] == '\r' ? end - 1 : end;
        lines.push_back(text.substr(start, shown - start));
        start = end + 1;
        // A line feed that ends the text opens no further line.
        if (start == text.size())
            break;
    }
    return lines;
}

// Which lines the choice shows, one line at a time.
std::vector<bool> Reference(const std::string& text, const FilterChoice& choice)
{
    // Works in two passes: first each line is judged by itself, then context is spread around the
    // lines that passed.
    const std::vector<std::string> lines = SplitLines(text);
    const LevelMarks marks = DefaultLevelMarks();
    std::vector<bool> pass(lines.size());
    for (size_t i = 0; i < lines.size(); ++i)
    {
        bool included = false, anyInclude = false, excluded = false;
        for (const FilterRuleText& rule : choice.rules)
        {
            // Skipped before anyInclude is set; otherwise an include rule that is switched off
            // would still hide all lines without its text.
            if (rule.off)
                continue;
            const bool holds = Holds(lines[i], rule.text, rule.matchCase);
            if (rule.exclude)
                excluded = excluded || holds;
            else
            {
                anyInclude = true;
                included = included || holds;
            }
        }
        // At Warnings a line with an error mark passes as well, since the warning marks are added
        // to the error marks and don't replace them. Marks are looked for without regard to case.
        bool level = choice.level == FilterLevel::All;
        for (const std::string& mark : marks.errors)
            level = level || Holds(lines[i], mark, false);
        if (choice.level == FilterLevel::Warnings)
            for (const std::string& mark : marks.warnings)
                level = level || Holds(lines[i], mark, false);
        // With no include rule in force a line counts as included. An exclude rule wins over an
        // include: with "Reved.Setup" included and "giving" excluded, the FATAL line of the
        // fixture holds both and is hidden.
        pass[i] = (!anyInclude || included) && !excluded && level;
    }
    // Kept apart from pass, so that a line shown only as context doesn't bring in context of its
    // own.
    std::vector<bool> shown(lines.size());
    const int64_t context = static_cast<int64_t>(choice.context);
    for (size_t i = 0; i < lines.size(); ++i)
        if (pass[i])
            for (int64_t j = static_cast<int64_t>(i) - context; j <= static_cast<int64_t>(i) + context; ++j)
                if (j >= 0 && j < static_cast<int64_t>(lines.size()))
                    shown[static_cast<size_t>(j)] = true;
    return shown;
}

// For a shown line first is the line itself and count is 1; for a marker they give the first line
// and the length of the hidden run.
struct RefRow
{
    bool marker;
    uint64_t first;
    uint64_t count;
};

std::vector<RefRow> ReferenceRows(const std::vector<bool>& shown)
{
    std::vector<RefRow> rows;
    for (uint64_t line = 0; line < shown.size(); ++line)
    {
        if (shown[static_cast<size_t>(line)])
            rows.push_back(RefRow{false, line, 1});
        else if (!rows.empty() && rows.back().marker)
            ++rows.back().count;
        else
            rows.push_back(RefRow{true, line, 1});
    }
    return rows;
}

// Uses EXPECT because ASSERT can't leave a function that returns a value. On failure the message
// carries the reason and the caller gets null.
std::unique_ptr<FilterRules> Compiled(const FilterChoice& choice)
{
    int bad = -1;
    PatternError error;
    std::unique_ptr<FilterRules> rules = FilterRules::Compile(choice, DefaultLevelMarks(), &bad, &error);
    EXPECT_NE(rules, nullptr) << error.text;
    return rules;
}

// Feeds the text in pieces of the sizes given (cycled), as the control's worker
// does: a piece that holds no whole line is given again with more bytes.
void FeedInPieces(FilterBuilder& builder, const std::string& text, const std::vector<size_t>& sizes)
{
    size_t next = 0;
    size_t extra = 0;
    // The second condition lets an empty text in for its one feed.
    while (builder.NextOffset() < text.size() || text.empty())
    {
        const size_t at = static_cast<size_t>(builder.NextOffset());
        // Never reaches past the text; atEnd is true exactly when the piece ends where the text
        // does.
        const size_t size = std::min(text.size() - at, sizes[next % sizes.size()] + extra);
        const bool atEnd = at + size == text.size();
        const size_t taken = builder.Feed(text.data() + at, size, atEnd);
        ++next;
        if (atEnd && builder.NextOffset() + taken >= text.size())
            break;
        // With pieces of 1 byte, the sizes tried are 1, 8, 15 and so on until the builder takes
        // something, then 1 again. Without the growth, a line longer than the piece would be
        // offered forever.
        extra = taken == 0 ? extra + 7 : 0;
        // A piece that reaches the end is the last one, even if NextOffset still points at the
        // start of a last line without its line break. The loop condition alone would offer that
        // line again and again.
        if (atEnd)
            break;
    }
}

// Everything the index and the view tell agrees with the reference.
void ExpectMatches(const FilterIndex& index, const std::vector<bool>& shown, const std::string& label)
{
    // Adds the label to each failure below. An ASSERT here leaves only this function, so the
    // calling test goes on to its next case.
    SCOPED_TRACE(label);
    ASSERT_EQ(index.LineCount(), shown.size());
    uint64_t shownCount = 0;
    for (size_t line = 0; line < shown.size(); ++line)
    {
        ASSERT_EQ(index.IsShown(line), shown[line]) << "line " << line;
        shownCount += shown[line] ? 1 : 0;
    }
    EXPECT_EQ(index.ShownCount(), shownCount);
    // Rows are compared one by one with the mapping back: a shown line leads to its own row, and
    // each line of a hidden run to the row of the run's marker.
    const std::vector<RefRow> rows = ReferenceRows(shown);
    ASSERT_EQ(index.RowCount(), rows.size());
    for (uint64_t row = 0; row < rows.size(); ++row)
    {
        const FilterIndex::Row got = index.RowAt(row);
        const RefRow& want = rows[static_cast<size_t>(row)];
        ASSERT_EQ(got.marker, want.marker) << "row " << row;
        ASSERT_EQ(got.first, want.first) << "row " << row;
        ASSERT_EQ(got.count, want.count) << "row " << row;
        for (uint64_t line = want.first; line < want.first + want.count; ++line)
            ASSERT_EQ(index.RowOfLine(line), row) << "line " << line;
    }
    // Walks backwards, so next is the nearest shown line at or after the current one. With none
    // left the answer is the line count.
    uint64_t next = shown.size();
    for (size_t line = shown.size(); line-- > 0;)
    {
        if (shown[line])
            next = line;
        ASSERT_EQ(index.NextShown(line), next) << "line " << line;
    }
    // The same forwards, at or before the line. Here "none" is UINT64_MAX, as 0 is a real line.
    uint64_t previous = UINT64_MAX;
    for (size_t line = 0; line < shown.size(); ++line)
    {
        if (shown[line])
            previous = line;
        ASSERT_EQ(index.PreviousShown(line), previous) << "line " << line;
    }
}

// The flags come in the order exclude, matchCase, off; a plain Rule("x") includes, ignores case
// and is in force.
FilterRuleText Rule(const char* text, bool exclude = false, bool matchCase = false, bool off = false)
{
    FilterRuleText rule;
    rule.text = text;
    rule.exclude = exclude;
    rule.matchCase = matchCase;
    rule.off = off;
    return rule;
}

// A small log: levels, timestamps, CR LF line ends, and a last line without a line break.
const char kFixture[] = "2008-11-03 10:00:00,001 [1] INFO  Reved.Setup - started\r\n"
                        "2008-11-03 10:00:01,002 [1] DEBUG Reved.Setup - reading settings\r\n"
                        "2008-11-03 10:00:02,003 [2] WARN  Reved.Net - slow answer from host\r\n"
                        "2008-11-03 10:00:03,004 [2] INFO  Reved.Net - connected\n"
                        "2008-11-03 10:00:04,005 [3] ERROR Reved.Db - query failed\n"
                        "   at Reved.Db.Query()\n"
                        "\n"
                        "2008-11-03 10:00:05,006 [3] INFO  Reved.Db - retry\n"
                        "2008-11-03 10:00:06,007 [1] FATAL Reved.Setup - giving up\n"
                        "2008-11-03 10:00:07,008 [1] INFO  Reved.Setup - stopped";

struct RuleSetCase
{
    const char* name;
    std::vector<FilterRuleText> rules;
    FilterLevel level;
    uint64_t context;
};

// Several sets rest on details of the fixture. "Reved.net" with case matches nothing, so INFO
// alone decides. Excluding "Reved" leaves just the empty line. "host\r" hides all lines, as the CR
// before a line feed is no part of the line. A context of 50 reaches past both ends of the ten
// lines.
std::vector<RuleSetCase> RuleSets()
{
    return {
        {"include", {Rule("reved.net")}, FilterLevel::All, 0},
        {"include case", {Rule("Reved.net", false, true), Rule("INFO")}, FilterLevel::All, 0},
        {"exclude", {Rule("INFO", true)}, FilterLevel::All, 0},
        {"include and exclude", {Rule("Reved.Setup"), Rule("giving", true)}, FilterLevel::All, 0},
        {"switched off", {Rule("Reved.Net", false, false, true), Rule("query", true)}, FilterLevel::All, 0},
        {"warnings", {}, FilterLevel::Warnings, 0},
        {"errors", {}, FilterLevel::Errors, 0},
        {"errors with rule", {Rule("setup")}, FilterLevel::Errors, 0},
        {"context at the first line", {Rule("started")}, FilterLevel::All, 2},
        {"context at the last line", {Rule("stopped")}, FilterLevel::All, 3},
        {"context around errors", {}, FilterLevel::Errors, 1},
        {"context wider than the text", {Rule("retry")}, FilterLevel::All, 50},
        {"hides everything", {Rule("no such text")}, FilterLevel::All, 4},
        {"hides nothing", {Rule("no such text", true)}, FilterLevel::All, 0},
        {"no rule", {}, FilterLevel::All, 0},
        {"empty line", {Rule("Reved", true)}, FilterLevel::All, 0},
        {"line end not matched", {Rule("host\r")}, FilterLevel::All, 0},
    };
}

FilterChoice ChoiceOf(const RuleSetCase& c)
{
    FilterChoice choice;
    choice.rules = c.rules;
    choice.level = c.level;
    choice.context = c.context;
    return choice;
}
} // namespace

TEST(FilterEngineTest, RuleSetsOnTheFixtureMatchTheReference)
{
    const std::string text = kFixture;
    for (const RuleSetCase& c : RuleSets())
    {
        const FilterChoice choice = ChoiceOf(c);
        const std::vector<bool> expected = Reference(text, choice);
        std::unique_ptr<FilterRules> rules = Compiled(choice);
        ASSERT_NE(rules, nullptr);
        NoLock lock;
        // The whole text at once, then pieces that mostly end inside a line, so lines have to be
        // put together over several feeds.
        for (const std::vector<size_t>& sizes :
             std::vector<std::vector<size_t>>{{text.size()}, {1}, {5, 70, 13}, {64}})
        {
            // Each way of cutting needs an index of its own, since a builder adds its lines to
            // what the index holds.
            FilterIndex index;
            FilterBuilder builder(*rules, index, lock);
            FeedInPieces(builder, text, sizes);
            std::ostringstream label;
            label << c.name << ", pieces of " << sizes[0];
            ExpectMatches(index, expected, label.str());
        }
        FilterIndex fromLines;
        FilterBuilder builder(*rules, fromLines, lock);
        editor_test::MemoryLines lines(text);
        // Takes the lines from a LineSource, already split, where Feed has to find the line ends
        // itself. Both ways must give the same index.
        builder.FeedLines(lines, lines.LineCount());
        ExpectMatches(fromLines, expected, std::string(c.name) + ", from lines");
    }
}

TEST(FilterEngineTest, PiecesJudgedInTwoPartsMatchTheReference)
{
    // Each piece cut at a line feed near its middle, the later part judged by the
    // helper: CR LF lines and the last line without a line break on either side.
    const std::string text = kFixture;
    for (const RuleSetCase& c : RuleSets())
    {
        const FilterChoice choice = ChoiceOf(c);
        const std::vector<bool> expected = Reference(text, choice);
        std::unique_ptr<FilterRules> rules = Compiled(choice);
        ASSERT_NE(rules, nullptr);
        NoLock lock;
        // Run with a working helper and with one that refuses; the result may not depend on which.
        for (bool refuses : {false, true})
        {
            for (const std::vector<size_t>& sizes :
                 std::vector<std::vector<size_t>>{{text.size()}, {5, 70, 13}, {130}, {200, 1}})
            {
                // Begun jobs run only in Join, so the later part of a piece is judged after the
                // earlier one, and a builder that used its result before joining would fail here.
                DeferredHelper helper(refuses);
                FilterIndex index;
                FilterBuilder builder(*rules, index, lock);
                builder.SetHelper(&helper, 2);
                FeedInPieces(builder, text, sizes);
                std::ostringstream label;
                label << c.name << ", pieces of " << sizes[0] << (refuses ? ", helper refuses" : "");
                ExpectMatches(index, expected, label.str());
                // Asked only of the text in one piece, which has line feeds to cut at. A piece of
                // 5 bytes may have none, so there the helper need not be used.
                if (!refuses && sizes[0] == text.size())
                {
                    EXPECT_GT(helper.begun, 0) << label.str();
                }
            }
        }
    }
}

TEST(FilterEngineTest, ATextThatGrowsIsFilteredAsIfReadAtOnce)
{
    // Written a few bytes at a time: a last line without its line break is judged
    // for now and judged again with its rest.
    const std::string text = kFixture;
    for (const RuleSetCase& c : RuleSets())
    {
        const FilterChoice choice = ChoiceOf(c);
        std::unique_ptr<FilterRules> rules = Compiled(choice);
        ASSERT_NE(rules, nullptr);
        NoLock lock;
        FilterIndex index;
        FilterBuilder builder(*rules, index, lock);
        // The text grows to 1, 10, 19 bytes and so on, and each state is compared with a reference
        // of just that part.
        for (size_t written = 1; written <= text.size(); written += 9)
        {
            const std::string part = text.substr(0, written);
            // NextOffset stays at the start of a line that has no line break yet, so that line is
            // handed over again together with what was added to it.
            const size_t at = static_cast<size_t>(builder.NextOffset());
            builder.Feed(part.data() + at, part.size() - at, true);
            // An earlier verdict can turn around: with INFO excluded, the first line is shown
            // until the word is complete, then hidden. The index must replace the verdict and not
            // add a second line.
            ExpectMatches(index, Reference(part, choice),
                          std::string(c.name) + ", " + std::to_string(written));
        }
        // Steps of 9 bytes may stop short of the end, so one more feed brings the rest.
        const size_t at = static_cast<size_t>(builder.NextOffset());
        builder.Feed(text.data() + at, text.size() - at, true);
        ExpectMatches(index, Reference(text, choice), std::string(c.name) + ", whole");
    }
}

TEST(FilterEngineTest, AnEmptyTextHasOneLine)
{
    FilterChoice choice;
    choice.rules = {Rule("x", true)};
    std::unique_ptr<FilterRules> rules = Compiled(choice);
    NoLock lock;
    FilterIndex index;
    FilterBuilder builder(*rules, index, lock);
    // The one line is empty and doesn't hold the excluded "x", so it is shown.
    builder.Feed("", 0, true);
    ExpectMatches(index, {true}, "empty");
}

TEST(FilterEngineTest, RandomTextsAndRulesMatchTheReference)
{
    // A fixed seed repeats the same rounds on each run, so the round number in a failure label is
    // enough to find the case again.
    std::mt19937 random(20261216);
    const char* words[] = {"alpha", "Beta", "gamma", "ERROR Reved.", "WARN  Reved.", "fatal reved.", "x"};
    for (int round = 0; round < 300; ++round)
    {
        std::string text;
        // Can be 0, and a line can get 0 words, so empty texts and runs of empty lines come up
        // too.
        const int lines = static_cast<int>(random() % 300);
        for (int i = 0; i < lines; ++i)
        {
            const int count = static_cast<int>(random() % 3);
            for (int w = 0; w < count; ++w)
                text += std::string(words[random() % 7]) + " ";
            text += random() % 5 == 0 ? "\r\n" : "\n";
        }
        // About half of the texts end without a line break.
        if (random() % 2 == 0)
            text += words[random() % 7];
        FilterChoice choice;
        const int ruleCount = static_cast<int>(random() % 4);
        for (int r = 0; r < ruleCount; ++r)
            choice.rules.push_back(
                Rule(words[random() % 7], random() % 2 == 0, random() % 3 == 0, random() % 6 == 0));
        choice.level = static_cast<FilterLevel>(random() % 3);
        // A third of the rounds get a context of 0 to 69 lines, which can reach across more than
        // one 64-bit word of line bits.
        choice.context = random() % 3 == 0 ? random() % 70 : 0;
        std::unique_ptr<FilterRules> rules = Compiled(choice);
        ASSERT_NE(rules, nullptr);
        NoLock lock;
        FilterIndex index;
        // Lines are found by each scan the processor may run, down to the byte loop.
        const ScanWidth width = static_cast<ScanWidth>(round % 3);
        LimitScanWidth(width);
        FilterBuilder builder(*rules, index, lock);
        // Two sizes used in turn, the first up to 200 bytes and the second up to 5000, so short
        // and long pieces alternate.
        FeedInPieces(builder, text, {1 + random() % 200, 1 + random() % 5000});
        ExpectMatches(index, Reference(text, choice),
                      "round " + std::to_string(round) + ", scan " + std::to_string(round % 3));
    }
    // The limit is not tied to any object and outlasts this test, so it may not stay at what the
    // last round chose.
    LimitScanWidth(ScanWidth::Avx2);
}

TEST(FilterEngineTest, ShowingAndTruncatingKeepRowsAndBlocksRight)
{
    // Lines over several blocks: a pattern of shown lines, then runs shown at
    // random (a marker clicked), then the end cut off.
    std::mt19937 random(7);
    // The extra 77 lines leave the last block only partly filled.
    const uint64_t count = FilterIndex::kBlockLines * 5 + 77;
    std::vector<bool> shown(count);
    // Rounded up to whole words: 65 lines need two.
    std::vector<uint64_t> bits((count + 63) / 64);
    for (uint64_t line = 0; line < count; ++line)
        if (random() % 97 == 0 || (line / 1000) % 3 == 0)
        {
            shown[static_cast<size_t>(line)] = true;
            bits[static_cast<size_t>(line / 64)] |= uint64_t(1) << (line % 64);
        }
    FilterIndex index;
    // 640 lines are ten whole words, so at / 64 is exact and each call starts at bit 0 of a word.
    // The last call passes only the lines that remain.
    for (uint64_t at = 0; at < count; at += 640)
        index.Append(bits.data() + at / 64, std::min<uint64_t>(640, count - at));
    ExpectMatches(index, shown, "appended");
    for (int i = 0; i < 20; ++i)
    {
        const uint64_t first = random() % count;
        // The end is not included. It is held to the line count, and the range may be empty when
        // the random length is 0.
        const uint64_t end = std::min(count, first + random() % 3000);
        index.Show(first, end);
        for (uint64_t line = first; line < end; ++line)
            shown[static_cast<size_t>(line)] = true;
    }
    ExpectMatches(index, shown, "shown");
    // Cuts three lines into the third block, so the index must drop whole blocks and also shorten
    // one.
    index.Truncate(FilterIndex::kBlockLines * 2 + 3);
    shown.resize(FilterIndex::kBlockLines * 2 + 3);
    ExpectMatches(index, shown, "truncated");
    const uint64_t none[2] = {0, 0};
    // The new lines are all hidden, so a bit left over from before the cut would come up here as a
    // shown line.
    index.Append(none, 100);
    shown.resize(shown.size() + 100, false);
    ExpectMatches(index, shown, "appended after truncating");
}

TEST(FilterEngineTest, AFilterCostsAtMostFourBytesAShownLineAndABitALine)
{
    const uint64_t count = 10 * 1000 * 1000;
    // Half of the lines shown, then one in a thousand: in the first case the 4 bytes a shown line
    // make up most of the bound, in the second the bit a line does.
    for (uint64_t every : {uint64_t(2), uint64_t(1000)})
    {
        std::vector<uint64_t> bits((count + 63) / 64, 0);
        for (uint64_t line = 0; line < count; line += every)
            bits[static_cast<size_t>(line / 64)] |= uint64_t(1) << (line % 64);
        FilterIndex index;
        for (uint64_t at = 0; at < count; at += 64 * 1024)
            index.Append(bits.data() + at / 64, std::min<uint64_t>(64 * 1024, count - at));
        const uint64_t shown = (count + every - 1) / every;
        EXPECT_EQ(index.ShownCount(), shown);
        // The bits are held in whole pages: the last may be partly used.
        EXPECT_LE(index.MemoryBytes(), count / 8 + 4 * shown + FilterIndex::kPageLines / 8) << every;
        // The last row is the marker of the lines after the last shown one.
        const FilterIndex::Row last = index.RowAt(index.RowCount() - 1);
        EXPECT_TRUE(last.marker);
        // The count is a multiple of both steps, so the last shown line is count - every. For 1000
        // that is 9,999,000, and the marker starts at 9,999,001.
        EXPECT_EQ(last.first, count - every + 1);
    }
}

TEST(FilterEngineTest, MarkerRowsTellTheHiddenLinesAndTheirTimes)
{
    const std::string text = kFixture;
    FilterChoice choice;
    choice.level = FilterLevel::Errors;
    std::unique_ptr<FilterRules> rules = Compiled(choice);
    NoLock lock;
    FilterIndex index;
    FilterBuilder builder(*rules, index, lock);
    builder.Feed(text.data(), text.size(), true);
    editor_test::MemoryLines lines(text);
    FilterView view(lines, index, lock, true);
    ASSERT_EQ(view.LineCount(), 5u);
    auto rowText = [&view](uint64_t row)
    {
        std::string out(static_cast<size_t>(view.LineLength(row)), '\0');
        // Cut to what ReadLine returns, so a row that gives fewer bytes than its LineLength fails
        // the comparison instead of passing with padding.
        out.resize(view.ReadLine(row, 0, out.size(), &out[0]));
        return out;
    };
    EXPECT_EQ(rowText(0), "... 4 lines hidden, 2008-11-03 10:00:00,001 to 2008-11-03 10:00:03,004 ...");
    EXPECT_EQ(rowText(1), "2008-11-03 10:00:04,005 [3] ERROR Reved.Db - query failed");
    // The run's last line has no time: only the first is known, so none is told.
    EXPECT_EQ(rowText(2), "... 3 lines hidden ...");
    // A run of one line has the singular and a single time, not the same time twice.
    EXPECT_EQ(rowText(4), "... 1 line hidden, 2008-11-03 10:00:07,008 ...");
    EXPECT_EQ(MarkerText(1204, "", ""), "... 1,204 lines hidden ...");
    EXPECT_EQ(view.RowOfLine(6), 2u);
    EXPECT_EQ(view.LineOfRow(3), 8u);

    FilterView shownOnly(lines, index, lock, false);
    ASSERT_EQ(shownOnly.LineCount(), 2u);
    EXPECT_EQ(shownOnly.LineOfRow(1), 8u);
    EXPECT_EQ(shownOnly.RowOfLine(7), 1u);
}

TEST(FilterEngineTest, TimestampsAreReadFromTheLineStart)
{
    // Blank or T may part date and time, and the fraction is optional. A comma with no digits
    // after it is not taken, and a date alone or a blank in front gives no time at all.
    const struct
    {
        const char* line;
        const char* time;
    } cases[] = {
        {"2008-11-03 10:00:00,001 [1] INFO", "2008-11-03 10:00:00,001"},
        {"2009-01-02T03:04:05.6 x", "2009-01-02T03:04:05.6"},
        {"2009-01-02 03:04:05 x", "2009-01-02 03:04:05"},
        {"2009-01-02 03:04:05,", "2009-01-02 03:04:05"},
        {" 2009-01-02 03:04:05", ""},
        {"2009-01-02", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LeadingTimestamp(c.line, std::strlen(c.line)), c.time) << c.line;
}

TEST(FilterEngineTest, ARuleThatCannotBeUsedIsNamed)
{
    FilterChoice choice;
    choice.rules = {Rule("fine"), Rule(""), Rule("also fine")};
    int bad = -1;
    PatternError error;
    EXPECT_EQ(FilterRules::Compile(choice, DefaultLevelMarks(), &bad, &error), nullptr);
    // Counts from 0 in choice.rules, so the empty rule in the middle is 1.
    EXPECT_EQ(bad, 1);
    EXPECT_FALSE(error.text.empty());
    choice.rules[1].off = true; // a switched-off rule is not compiled
    EXPECT_NE(FilterRules::Compile(choice, DefaultLevelMarks(), &bad, &error), nullptr);
}
