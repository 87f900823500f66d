// A drive letter of a test's own, mapped to a scratch folder, for tests whose
// current folder could become a drive's root or whose deletion could reach one: under
// Wine, drive Z: is the root of the whole Unix file system. The letter is made the
// way Wine's own configuration makes drives (a link in the prefix's dosdevices
// folder, through its mount manager) and removed again at the end.
#pragma once
#include "tests/support/TestSupport.h"
#include <string>

class ScratchDrive
{
  public:
    ScratchDrive();
    ~ScratchDrive();
    ScratchDrive(const ScratchDrive&) = delete;
    ScratchDrive& operator=(const ScratchDrive&) = delete;

    // False when no letter could be mapped (the test cannot run safely then).
    bool IsMapped() const { return m_letter != 0; }
    // "Q:\", the drive's root (and the scratch folder).
    std::string Root() const { return std::string(1, m_letter) + ":\\"; }
    std::string File(const std::string& name) const { return Root() + name; }

  private:
    bool Define(char letter, const std::string& unixPath);

    testing_support::ScopedTempDir m_folder{"qdrive"};
    char m_letter = 0;
};

// The current folder for a scope; the one before is set again at the end.
class ScopedCurrentFolder
{
  public:
    explicit ScopedCurrentFolder(const std::string& folder);
    ~ScopedCurrentFolder();
    ScopedCurrentFolder(const ScopedCurrentFolder&) = delete;
    ScopedCurrentFolder& operator=(const ScopedCurrentFolder&) = delete;
    bool IsSet() const { return m_set; }

  private:
    char m_before[MAX_PATH] = "";
    bool m_set = false;
};
