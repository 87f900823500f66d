// mapimail.exe "<full path>": hands one file to the user's mail client as the
// attachment of a new message. Started hidden by the viewer's "Send As eMail".
//
// Exit codes: 0 sent or cancelled by the user, 2 wrong arguments, 3 no mail client
// set up, 4 the file does not exist, 5 any other mail error.
#include "mapimail/SimpleMapi.h"
#include <cstdio>
#include <string>

namespace
{
const char kTitle[] = "Send As eMail";

enum ExitCode
{
    kExitDone = 0,
    kExitUsage = 2,
    kExitNoMailClient = 3,
    kExitNoFile = 4,
    kExitMailError = 5,
};

const char* FileNamePart(const char* path)
{
    const char* name = path;
    for (const char* p = path; *p != '\0'; ++p)
        if (*p == '\\' || *p == '/' || *p == ':')
            name = p + 1;
    return name;
}

bool IsExistingFile(const char* path)
{
    DWORD attributes = ::GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// We are started with SW_HIDE, and the system applies the start-up show state to
// the first top-level unowned window the process shows: that would be our message
// box, or one the mail system shows, which would then never appear and never be
// answered. A throwaway window takes that first show, before anything else can.
void ConsumeStartupShowState()
{
    static bool consumed = false;
    if (consumed)
        return;
    consumed = true;
    HWND window = ::CreateWindowExA(WS_EX_TOOLWINDOW, "STATIC", "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                    ::GetModuleHandleA(nullptr), nullptr);
    if (window == nullptr)
        return;
    ::ShowWindow(window, SW_SHOWNORMAL);
    ::DestroyWindow(window);
}

void Tell(const std::string& text)
{
    ConsumeStartupShowState();
    ::MessageBoxA(nullptr, text.c_str(), kTitle, MB_OK | MB_ICONINFORMATION | MB_SETFOREGROUND);
}

int ReportNoMailClient(const char* fileName)
{
    Tell(std::string("No e-mail program is set up to send the file \"") + fileName +
         "\".\n\nPlease configure a default mail client (in Windows \"Default apps\" "
         "or with \"Mail\" in the Control Panel), then try again.");
    return kExitNoMailClient;
}

int ReportMissingFile(const char* path)
{
    Tell(std::string("The file \"") + path + "\" does not exist, so it cannot be sent.");
    return kExitNoFile;
}

int ReportMailError(const char* fileName, ULONG result)
{
    char number[32];
    snprintf(number, sizeof(number), "%lu", static_cast<unsigned long>(result));
    Tell(std::string("The file \"") + fileName + "\" could not be sent: the mail program reported error " +
         number + ".");
    return kExitMailError;
}

int SendFile(const char* path)
{
    ConsumeStartupShowState();
    const char* fileName = FileNamePart(path);
    if (!IsExistingFile(path))
        return ReportMissingFile(path);

    SimpleMapi mapi;
    ULONG result = mapi.SendFile(path, fileName);
    switch (result)
    {
    case SUCCESS_SUCCESS:
    case MAPI_USER_ABORT:
        return kExitDone;
    // These mean that no client or no profile answers Simple MAPI.
    case SimpleMapi::kLibraryMissing:
    case SimpleMapi::kEntryMissing:
    case MAPI_E_FAILURE:
    case MAPI_E_LOGIN_FAILURE:
    case MAPI_E_NOT_SUPPORTED:
        return ReportNoMailClient(fileName);
    // The file went away between our check and the client's read.
    case MAPI_E_ATTACHMENT_NOT_FOUND:
        return ReportMissingFile(path);
    default:
        return ReportMailError(fileName, result);
    }
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2 || argv[1][0] == '\0')
    {
        fprintf(stderr, "Usage: mapimail.exe \"<full path of a file>\"\n"
                        "Opens a new e-mail message with the file attached.\n");
        return kExitUsage;
    }
    try
    {
        return SendFile(argv[1]);
    }
    catch (...)
    {
        // Only an allocation can fail here; nothing useful is left to do.
        fprintf(stderr, "mapimail: out of memory\n");
        return kExitMailError;
    }
}
