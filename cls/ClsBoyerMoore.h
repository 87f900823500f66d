// ClsBoyerMoore: the kit's text matcher. It keeps the search text and the case flag
// and hands out the program's vectorised TextMatcher, with letter case folded as
// the C runtime's current locale says (so that under code page 1252 the capital
// and the small a with diaeresis match).
#pragma once
#include "search/TextMatcher.h"
#include <memory>
#include <string>

class ClsBoyerMoore
{
  public:
    ClsBoyerMoore() = default;

    void SetText(const std::string& text);
    // true: case-sensitive.
    void SetCase(bool matchCase);
    const std::string& GetText() const { return m_text; }
    bool GetCase() const { return m_matchCase; }

    // The offset of the first occurrence that lies wholly within text[0, length), or -1.
    long Find(const char* text, size_t length) const;
    const TextMatcher& Matcher() const { return *m_matcher; }

  private:
    void Build();

    std::string m_text;
    bool m_matchCase = false;
    unsigned char m_fold[256] = {};
    std::unique_ptr<TextMatcher> m_matcher;
};
