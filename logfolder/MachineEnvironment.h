// CMachineEnvironment: the system environment of a computer as that computer's own
// registry gives it, for expanding a REG_EXPAND_SZ value read there. Another
// computer's %SystemDrive% or %ProgramFiles% is not this one's: the local environment
// is never asked.
#pragma once
#include <windows.h>
#include <string>
#include <vector>

class CMachineEnvironment
{
  public:
    // machine: HKEY_LOCAL_MACHINE of the computer (local or connected). software: the
    // "SOFTWARE" key and access of the registry view the value was read in, so that
    // %ProgramFiles% is the folder of that view's programs. Reads SystemRoot and
    // SystemDrive (Windows NT\CurrentVersion), ProgramFiles, ProgramFiles(x86) and
    // ProgramW6432 (Windows\CurrentVersion), ProgramData and ALLUSERSPROFILE
    // (ProfileList), then every value of the Session Manager's Environment key.
    CMachineEnvironment(HKEY machine, const char* software, REGSAM view);

    // Expands each %NAME% of text into buffer. Gives 0; ERROR_ENVVAR_NOT_FOUND (203),
    // with an empty buffer, when a name is not known on that computer; 206 when the
    // result does not fit.
    DWORD Expand(const char* text, char* buffer, size_t size) const;

    // The value of name (without regard to case); null when unknown.
    const std::string* Find(const char* name) const;

  private:
    void Add(const char* name, const std::string& value);
    // Reads a string value; REG_EXPAND_SZ is expanded with the names known so far.
    bool ReadString(HKEY machine, const char* keyPath, REGSAM access, const char* valueName,
                    std::string* value) const;
    // Expands with the names known so far; unknown names stay as they are.
    std::string ExpandKnown(const std::string& text) const;

    std::vector<std::pair<std::string, std::string>> m_variables;
};
