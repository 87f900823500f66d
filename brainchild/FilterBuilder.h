// Works a filter out over a text, piece by piece and in order: judges each line by
// the rules, shows the context around the lines that pass, and appends the verdicts
// to a FilterIndex. Fed raw bytes of the text (the control's worker reads the file)
// or the lines of a LineSource. Between pieces the caller may stop, report
// progress, or go on later with bytes appended to the text.
//
// A last line without a line break is judged for the time being: the index shows
// it, but when more bytes come the builder takes it back (with what its context
// showed) and judges it again with its rest. A line longer than kLongestLine is
// judged by its first kLongestLine bytes, so that memory stays bounded.
//
// The index is shared with readers on another thread: every change to it is made
// between Lock() and Unlock() of the owner's lock; the judging happens outside.
// Pure code.
#pragma once
#include "brainchild/FilterIndex.h"
#include "brainchild/FilterRules.h"
#include "brainchild/LineSource.h"
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// The owner's lock around the index: exclusive for the builder's and the view's
// changes, shared for reading.
class FilterLock
{
  public:
    virtual ~FilterLock() = default;
    virtual void Lock() = 0;
    virtual void Unlock() = 0;
    virtual void LockShared() = 0;
    virtual void UnlockShared() = 0;
};

// A second thread that judges a part of a piece while the builder's own thread
// judges the rest. It never touches the index.
class FilterHelper
{
  public:
    virtual ~FilterHelper() = default;
    // Runs work(context) on the other thread; false when it cannot (the caller then
    // runs it itself).
    virtual bool Begin(void (*work)(void*), void* context) = 0;
    // Waits until the work begun last has ended.
    virtual void Join() = 0;
};

class FilterBuilder
{
  public:
    static constexpr size_t kLongestLine = 16 * 1024 * 1024;

    FilterBuilder(const FilterRules& rules, FilterIndex& index, FilterLock& lock);
    FilterBuilder(const FilterBuilder&) = delete;
    FilterBuilder& operator=(const FilterBuilder&) = delete;

    // Takes the bytes of the text from NextOffset() on: data[0, size). atEnd: the
    // text ends after them. Judges the whole lines among them (and, at the end, the
    // last line without a line break) and gives the number of bytes taken for good;
    // 0 when they hold no whole line yet (give more bytes from the same place).
    size_t Feed(const char* data, size_t size, bool atEnd);
    // The byte of the text the next Feed starts at.
    uint64_t NextOffset() const { return m_offset; }
    // Judges the whole lines of a piece of at least minimumSplit bytes in two parts,
    // the later one on helper (null: all on this thread). The verdicts stay the same.
    void SetHelper(FilterHelper* helper, size_t minimumSplit);
    // Lines whose judging a regular expression gave up on.
    uint64_t LimitHits() const { return m_limitHits; }

    // Judges the lines of source from the index's end up to count (a text in
    // memory, the tests' reference; no line is taken back later).
    void FeedLines(LineSource& source, uint64_t count);

  private:
    // Whole lines of the text judged, on whichever thread.
    struct Part
    {
        const FilterRules* rules = nullptr;
        const char* data = nullptr;
        size_t size = 0;
        std::unique_ptr<FilterRules::Scratch> scratch;
        std::vector<size_t> starts; // may hold more places than lineCount + 1
        size_t lineCount = 0;
        std::vector<uint64_t> pass;
        uint64_t limitHits = 0;
        bool failed = false; // out of memory on the helper
    };
    // Finds the line starts of part's bytes (whole lines) and judges them.
    static void JudgePart(void* part);
    // Judges the whole lines data[0, size), in two parts when a helper can take one.
    void JudgeWholeLines(const char* data, size_t size);
    // Makes m_starts one line of length bytes.
    void SetOneLine(size_t length);
    // Judges lines [starts[0], starts[lineCount]) of data and appends them.
    void JudgeAndAppend(const char* data, size_t lineCount);
    // Appends the judged lines of part (pass), showing the context around them.
    void Append(const std::vector<uint64_t>& pass, size_t lineCount);
    // Takes back a last line judged for the time being.
    void TakeBackTentative();
    void RememberTentative();

    const FilterRules& m_rules;
    FilterIndex& m_index;
    FilterLock& m_lock;
    std::unique_ptr<FilterRules::Scratch> m_scratch;
    uint64_t m_offset = 0;
    uint64_t m_limitHits = 0;
    uint64_t m_afterUntil = 0;    // lines below it are shown as context after a line that passed
    bool m_skipping = false;      // within the rest of a line longer than kLongestLine
    std::vector<size_t> m_starts; // may hold more places than the lines judged
    std::vector<uint64_t> m_pass;
    std::vector<uint64_t> m_shown;
    FilterHelper* m_helper = nullptr;
    size_t m_minimumSplit = SIZE_MAX;
    Part m_later; // the part the helper judges

    // What a tentative last line changed, to take it back.
    bool m_tentative = false;
    uint64_t m_savedLines = 0;
    uint64_t m_savedAfterUntil = 0;
    uint64_t m_savedFirst = 0;
    uint64_t m_savedCount = 0;
    std::vector<uint64_t> m_savedBits;
};
