// One search of a document's text for a TextMatcher's pattern, from a byte offset
// forwards or backwards, going on from the other end of the text when it reaches
// one (a wrap). The text is read in pieces of kPiece bytes; between pieces the
// caller's progress callback may cancel.
#pragma once
#include "brainchild/TextDocument.h"
#include "brainchild/TextMatcher.h"
#include <cstdint>
#include <functional>

class FileSearch
{
  public:
    static constexpr size_t kPiece = 4 * 1024 * 1024;

    enum class Outcome
    {
        Found,
        FoundAfterWrap,
        NotFound,
        Cancelled,
    };

    // progress(done, total) in bytes; false cancels the search.
    using Progress = std::function<bool(uint64_t done, uint64_t total)>;

    FileSearch(TextDocument& document, const TextMatcher& matcher);

    // forward: the first match that starts at or after from, else the first of the
    // text. Backward: the last match that starts before from, else the last of the
    // text. *found: the match's byte offset.
    Outcome Run(uint64_t from, bool forward, const Progress& progress, uint64_t* found);

  private:
    // The first (or last) match that starts in [begin, end).
    bool SearchRange(uint64_t begin, uint64_t end, bool forward, const Progress& progress, uint64_t* found,
                     bool* cancelled);

    TextDocument& m_document;
    const TextMatcher& m_matcher;
    std::vector<char> m_buffer;
    uint64_t m_done = 0;
};
