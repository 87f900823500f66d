#include "tests/logfolder/ScratchDrive.h"
#include <winioctl.h>
#include <cstring>
#include <vector>

using namespace testing_support;

namespace
{
// Wine's mount manager: the request that defines (or, with DRIVE_NO_ROOT_DIR and
// no folder, removes) the drive letter of a Unix folder.
const ULONG kMountManagerType = 'm';
const DWORD kDefineUnixDrive =
    CTL_CODE(kMountManagerType, 32, METHOD_BUFFERED, FILE_READ_ACCESS | FILE_WRITE_ACCESS);
struct UnixDriveRequest
{
    ULONG size;
    ULONG type;
    ULONG fsType;
    DWORD serial;
    ULONGLONG unixDevice;
    WCHAR letter;
    USHORT mountPointOffset; // the Unix folder, a zero-terminated narrow text
    USHORT deviceOffset;
    USHORT labelOffset;
};
// The same layout for both builds' processes.
static_assert(sizeof(UnixDriveRequest) == 32, "the mount manager's record");

bool SendDriveRequest(char letter, ULONG type, const std::string& unixPath)
{
    std::vector<char> buffer(sizeof(UnixDriveRequest) + unixPath.size() + 1, '\0');
    UnixDriveRequest request = {};
    request.size = static_cast<ULONG>(buffer.size());
    request.type = type;
    request.letter = static_cast<WCHAR>(letter | 0x20);
    if (!unixPath.empty())
    {
        request.mountPointOffset = sizeof(UnixDriveRequest);
        std::memcpy(buffer.data() + sizeof(request), unixPath.c_str(), unixPath.size() + 1);
    }
    std::memcpy(buffer.data(), &request, sizeof(request));
    HANDLE manager = ::CreateFileA("\\\\.\\MountPointManager", GENERIC_READ | GENERIC_WRITE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (manager == INVALID_HANDLE_VALUE)
        return false;
    DWORD returned = 0;
    bool done = ::DeviceIoControl(manager, kDefineUnixDrive, buffer.data(), static_cast<DWORD>(buffer.size()),
                                  nullptr, 0, &returned, nullptr) != FALSE;
    ::CloseHandle(manager);
    return done;
}
} // namespace

ScratchDrive::ScratchDrive()
{
    std::string unixPath = UnixPathOf(m_folder.Path());
    if (unixPath.empty())
        return;
    // A letter nobody uses, from the far end of the alphabet's free stretch.
    for (char letter = 'Q'; letter <= 'Y' && m_letter == 0; ++letter)
    {
        const char root[] = {letter, ':', '\\', '\0'};
        if (::GetDriveTypeA(root) == DRIVE_NO_ROOT_DIR && Define(letter, unixPath))
            m_letter = letter;
    }
}

bool ScratchDrive::Define(char letter, const std::string& unixPath)
{
    if (!SendDriveRequest(letter, DRIVE_FIXED, unixPath))
        return false;
    // The drive is there when its root is the scratch folder.
    const std::string probe = std::string(1, letter) + ":\\.scratch-drive";
    bool mapped = WriteTextFile(probe, "x") && FileExists(m_folder.File(".scratch-drive"));
    ::DeleteFileA(probe.c_str());
    if (!mapped)
        SendDriveRequest(letter, DRIVE_NO_ROOT_DIR, std::string());
    return mapped;
}

ScratchDrive::~ScratchDrive()
{
    if (m_letter != 0)
        SendDriveRequest(m_letter, DRIVE_NO_ROOT_DIR, std::string());
}

ScopedCurrentFolder::ScopedCurrentFolder(const std::string& folder)
{
    ::GetCurrentDirectoryA(sizeof(m_before), m_before);
    m_set = ::SetCurrentDirectoryA(folder.c_str()) != FALSE;
}

ScopedCurrentFolder::~ScopedCurrentFolder()
{
    if (m_set)
        ::SetCurrentDirectoryA(m_before);
}
