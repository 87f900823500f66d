// This machine playing another computer of the network: under Wine,
// RegConnectRegistryA with the machine's own name reaches the local HKLM and
// \\NAME\share is served from the prefix's dosdevices\unc\NAME\share, so the tests
// write VidEdevedu's value and the "Shares" values there and create the shared
// folders below that directory.
#pragma once
#include "tests/support/TestSupport.h"
#include <memory>
#include <string>
#include <vector>

class RemoteComputer
{
  public:
    RemoteComputer();
    ~RemoteComputer();
    RemoteComputer(const RemoteComputer&) = delete;
    RemoteComputer& operator=(const RemoteComputer&) = delete;

    // The computer name (the machine's own).
    const std::string& Name() const { return m_name; }
    // Where \\NAME\<share> lives, as a path this process can use directly.
    std::string ShareRoot(const std::string& share) const;
    // Creates the folder \\NAME\<shareAndPath> (share and path below it) on disk and
    // gives its UNC path.
    std::string CreateFolder(const std::string& shareAndPath);

    // VidEdevedu's "ResolvedLogFilePath" (null: the key without the value), under the
    // normal key or under Wow6432Node, as REG_SZ or REG_EXPAND_SZ.
    void SetLogFilePath(const char* path, bool wow6432Node = false, DWORD type = REG_SZ);
    // One "Shares" value: the strings of its data, in order.
    void AddShare(const std::string& name, const std::vector<std::string>& strings);
    // A share the usual way: its path as the third string.
    void AddShare(const std::string& name, const std::string& path)
    {
        AddShare(name, {"CSCFlags=0", "MaxUses=4294967295", "Path=" + path, "Permissions=0", "Type=0"});
    }

  private:
    std::string m_name;
    std::string m_uncFolder; // dosdevices\unc\NAME
    std::vector<std::string> m_created;
};
