// The literal that every match of a regular expression must contain, worked out
// from the pattern's text so that a fast scan for it can pass over the lines that
// cannot match. Conservative: whatever it is not sure of gives no literal (top-level
// alternation, extended mode, verbs, conditionals, recursion, comments), optional
// parts and classes end a run of literal bytes, and an inline (?i) anywhere makes
// the literal compare without regard to case. Pure code.
#pragma once
#include <string>

struct RequiredLiteral
{
    std::string text; // empty: none
    bool caseless = false;
};

// caseless: the pattern is compiled without regard to case. pattern: one that the
// engine compiled (a broken one may give a literal that means nothing).
RequiredLiteral FindRequiredLiteral(const std::string& pattern, bool caseless);
