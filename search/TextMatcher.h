// Finds a pattern in a window of bytes, with or without regard to letter case and
// as a whole word or anywhere. Pure code: the control's search feeds it the file
// piece by piece. The forward scan compares two bytes of the pattern 32 positions
// at a time (AVX2; 16 with SSE2 on older processors) and checks the whole pattern
// only where both fit. The two are the pattern's rarest in log text ('F' and 'N'
// of "INFO ", not its 'I' and blank), so that few places need the whole check and
// a search runs at the speed of memory even for a word of common letters.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

struct SearchOptions
{
    bool matchCase = false;
    bool wholeWord = false;
    bool forward = true;
};

class TextMatcher
{
  public:
    static constexpr size_t kNone = SIZE_MAX;

    // delimiters: 256 flags, true for the bytes that end a word (besides spaces and
    // control bytes, which always do); null for none. fold: the lower-case form of
    // every byte (the C locale's tolower, say), used when case does not matter; null
    // folds the ASCII letters only.
    TextMatcher(const std::string& pattern, const SearchOptions& options, const bool* delimiters,
                const unsigned char* fold = nullptr);

    size_t Length() const { return m_pattern.size(); }
    bool Empty() const { return m_pattern.empty(); }
    // The pattern as compared: folded when case does not matter.
    const std::string& Pattern() const { return m_pattern; }

    // data[0, size) is a window of the text; a match may extend to its end. The byte
    // before data[0] and after data[size - 1] count as the text's ends (word
    // boundaries), so a caller that searches piece by piece passes one byte of
    // context on each side and only accepts starts within the piece.
    // The first match that starts in [begin, end), or kNone.
    size_t FindFirst(const char* data, size_t size, size_t begin, size_t end) const;
    // The last match that starts in [begin, end), or kNone.
    size_t FindLast(const char* data, size_t size, size_t begin, size_t end) const;

  private:
    bool Matches(const char* data, size_t size, size_t at) const;
    bool IsBoundary(unsigned char byte) const;
    size_t ScanCandidates(const char* data, size_t size, size_t begin, size_t end) const;
    size_t ScanAvx2(const char* data, size_t size, size_t* at, size_t end) const;
    size_t ScanSse2(const char* data, size_t size, size_t* at, size_t end) const;
    unsigned FoldedWeight(unsigned char folded) const;
    static unsigned ByteWeight(unsigned char byte);

    std::string m_pattern; // folded to lower case unless the case matters
    SearchOptions m_options;
    bool m_boundary[256];
    unsigned char m_fold[256];
    // The places in the pattern of the two bytes the vector scan looks for (the
    // same place twice in a pattern of one byte), and the bytes that fold to each;
    // the vector scan is left out when a fold table maps more than two onto every
    // byte of the pattern.
    size_t m_headOffset = 0;
    size_t m_tailOffset = 0;
    unsigned char m_headVariants[2];
    unsigned char m_tailVariants[2];
    bool m_vectorScan = true;
};
