#include "mapimail/SimpleMapi.h"
#include <cstdio>
#include <vector>

SimpleMapi::SimpleMapi()
{
    // Always by full path in the system folder: a mapi32.dll lying in the current
    // folder (next to the log file, say) must never be loaded.
    char path[MAX_PATH] = "";
    UINT length = ::GetSystemDirectoryA(path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return;
    char full[MAX_PATH] = "";
    int written = snprintf(full, sizeof(full), "%s\\mapi32.dll", path);
    if (written <= 0 || written >= static_cast<int>(sizeof(full)))
        return;
    m_library = ::LoadLibraryA(full);
    if (m_library != nullptr)
        m_sendMail = reinterpret_cast<LPMAPISENDMAIL>(
            reinterpret_cast<void*>(::GetProcAddress(m_library, "MAPISendMail")));
}

SimpleMapi::~SimpleMapi()
{
    if (m_library != nullptr)
        ::FreeLibrary(m_library);
}

ULONG SimpleMapi::SendFile(const char* fullPath, const char* fileName)
{
    if (m_library == nullptr)
        return kLibraryMissing;
    if (m_sendMail == nullptr)
        return kEntryMissing;

    // MAPI takes non-const strings; give it copies of any length.
    std::vector<char> pathCopy(fullPath, fullPath + std::strlen(fullPath) + 1);
    std::vector<char> nameCopy(fileName, fileName + std::strlen(fileName) + 1);
    std::vector<char> subject = nameCopy;

    MapiFileDesc attachment = {};
    attachment.nPosition = static_cast<ULONG>(-1); // not placed inside the body text
    attachment.lpszPathName = pathCopy.data();
    attachment.lpszFileName = nameCopy.data();

    MapiMessage message = {};
    message.lpszSubject = subject.data();
    message.nFileCount = 1;
    message.lpFiles = &attachment;

    // The client shows its own new-message window (and asks for a profile if
    // needed); the user adds the recipients there.
    return m_sendMail(0, 0, &message, MAPI_DIALOG | MAPI_LOGON_UI, 0);
}
