// The syntax definitions the control knows: every "*.bcp" file in the folder
// "Defaults" beside the control's library, read when a file is loaded so that a
// definition written at the program's start is the one applied. A definition that
// cannot be read is skipped with its reason sent to the debugger's output, and
// its files are then shown as plain text.
#pragma once
#include "brainchild/SyntaxDefinition.h"
#include <windows.h>
#include <string>
#include <vector>

class DefinitionLibrary
{
  public:
    // "<folder of module>\Defaults".
    static std::string DefaultsFolder(HMODULE module);

    // Reads every definition of folder, forgetting those read before.
    void Load(const std::string& folder);
    // The first definition (in file name order) that applies to the file, or plain text.
    SyntaxDefinition For(const char* path) const;
    // One line per definition file that was refused: "<file>: line n: reason".
    const std::vector<std::string>& Problems() const { return m_problems; }

  private:
    std::vector<SyntaxDefinition> m_definitions;
    std::vector<std::string> m_problems;
};
