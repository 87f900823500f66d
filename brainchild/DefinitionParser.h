// Reads a syntax definition file (".bcp"): an INI-like text whose format the file
// itself describes in its opening comment. Strict: anything it does not
// understand is rejected with the line and a reason, so that a damaged file falls
// back to plain text instead of colouring half-right. Never trusts the input.
#pragma once
#include "brainchild/SyntaxDefinition.h"
#include <cstddef>
#include <string>

// Limits that keep the colouring engine's work per byte bounded.
const size_t kMaxDefinitionBytes = 1024 * 1024;
const size_t kMaxPatternLength = 64; // block starts, block ends and keywords
const size_t kMaxBlocks = 256;
const size_t kMaxKeywords = 1024;

struct DefinitionError
{
    size_t line = 0; // 1-based; 0 when the error concerns the whole file
    std::string reason;
    // "line 12: reason", or the reason alone.
    std::string Describe() const;
};

// Fills definition and returns true, or returns false with the first problem in
// error (definition is then left in an unspecified state).
bool ParseDefinition(const char* text, size_t size, SyntaxDefinition* definition, DefinitionError* error);
