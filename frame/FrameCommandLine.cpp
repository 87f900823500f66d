// The frame's command line: options act one after another, in the order they stand,
// at the end of the frame's creation and for every line a later start hands over.
#include "frame/BCFrameWnd.h"
#include "app/CommandLine.h"
#include "app/ErrorReport.h"
#include "app/LinkTarget.h"
#include "app/SplitCommandLine.h"
#include "cls/ClsString.h"
#include "logfolder/LogFolderLocator.h"
#include "monitor/SidebarDlg.h"
#include <cstdlib>
#include <vector>

namespace
{
const char kNoVidEdeveduSection[] = "Cannot open VidEdevedu section in registry!";

// A link that is an address, not a path: a URL (file: URLs included, which are
// decoded before anything else) or a "www." address.
bool IsAddress(const char* link)
{
    return HasUrlScheme(link) || _strnicmp(link, "www.", 4) == 0;
}
} // namespace

void BCFrameWnd::ParseCommandLine(const char* commandLine)
{
    m_receivedCommandLines.emplace_back(commandLine != nullptr ? commandLine : "");
    std::vector<char> line(m_receivedCommandLines.back().begin(), m_receivedCommandLines.back().end());
    line.push_back('\0');
    std::vector<char*> tokens;
    SplitCommandLine(line.data(), tokens);

    CLogFolderLocator locator(m_hWnd);
    CommandLineToken expecting = CommandLineToken::Path;
    for (char* token : tokens)
    {
        CommandLineToken option = expecting;
        expecting = CommandLineToken::Path;
        switch (option)
        {
        case CommandLineToken::Computer:
            UseCommandLineComputer(locator, RemoveSurroundingQuotes(token));
            break;
        case CommandLineToken::Folder:
            UseCommandLineFolder(locator, RemoveSurroundingQuotes(token));
            break;
        case CommandLineToken::Filter:
            if (m_sidebar != nullptr)
                m_sidebar->SetFilter(RemoveSurroundingQuotes(token));
            break;
        case CommandLineToken::Hyperlink:
            FollowHyperlink(RemoveSurroundingQuotes(token));
            break;
        default:
            switch (ClassifyCommandLineToken(token))
            {
            case CommandLineToken::Path:
            {
                // A file: URL names a path; any other URL is followed as a link would be,
                // never taken for a path.
                const char* path = RemoveSurroundingQuotes(token);
                char decoded[MAX_PATH];
                if (HasUrlScheme(path) && FileUrlToPath(path, decoded, sizeof(decoded)))
                    path = decoded;
                if (HasUrlScheme(path))
                    FollowHyperlink(path);
                else if (IsLogDocumentPath(path))
                    OpenCommandLineFile(path);
                else
                    UseCommandLineFolder(locator, path);
                break;
            }
            case CommandLineToken::Ignored:
                break;
            default:
                expecting = ClassifyCommandLineToken(token);
                break;
            }
            break;
        }
    }
}

void BCFrameWnd::UseCommandLineComputer(CLogFolderLocator& locator, const char* computer)
{
    DWORD result = locator.ResolveRemoteComputer(computer);
    if (result == 0)
    {
        char folder[MAX_PATH];
        locator.GetFolder(folder, sizeof(folder));
        SetLogFolder(folder);
    }
    else if (result == ERROR_NO_VIDEDEVEDU_SECTION)
        ReportError(m_hWnd, kNoVidEdeveduSection);
    else if (result != ERROR_CANCELLED)
        ReportSystemError(m_hWnd, result);
}

void BCFrameWnd::UseCommandLineFolder(CLogFolderLocator& locator, const char* path)
{
    // A relative folder means the current one's: the log folder is kept absolute, so
    // that it names the same folder whatever the current folder becomes.
    char full[MAX_PATH];
    DWORD length = ::GetFullPathNameA(path, sizeof(full), full, nullptr);
    if (length > 0 && length < sizeof(full))
        path = full;
    DWORD result = locator.UseFolder(path);
    if (result == 0)
    {
        char folder[MAX_PATH];
        locator.GetFolder(folder, sizeof(folder));
        SetLogFolder(folder);
    }
    else if (result != ERROR_CANCELLED)
        ReportSystemError(m_hWnd, result);
}

void BCFrameWnd::OpenCommandLineFile(const char* path)
{
    std::string corrected = CorrectFileNameCase(path);
    if (GetActiveDocument() == nullptr)
        HideSidebar();
    OpenDocument(corrected.c_str());
}

void BCFrameWnd::FollowHyperlink(const char* link)
{
    char decoded[MAX_PATH];
    if (HasUrlScheme(link) && FileUrlToPath(link, decoded, sizeof(decoded)))
        link = decoded;
    if (IsAddress(link) || !IsLogDocumentPath(link))
    {
        DWORD result = RunLinkTarget(m_hWnd, link);
        if (result != 0 && result != ERROR_CANCELLED)
            ReportSystemError(m_hWnd, result);
        return;
    }
    char drive[_MAX_DRIVE];
    char directory[_MAX_DIR];
    char name[_MAX_FNAME];
    char extension[_MAX_EXT];
    _splitpath(link, drive, directory, name, extension);
    if (drive[0] != '\0' || directory[0] != '\0')
    {
        OpenDocument(link);
        return;
    }
    // A bare name lies next to the document whose line showed it.
    char active[MAX_PATH] = "";
    GetActiveDocumentPath(active, sizeof(active));
    char activeDrive[_MAX_DRIVE] = "";
    char activeDirectory[_MAX_DIR] = "";
    if (active[0] != '\0')
        _splitpath(active, activeDrive, activeDirectory, nullptr, nullptr);
    char path[MAX_PATH];
    if (FormatString(path, sizeof(path), "%s%s%s%s", activeDrive, activeDirectory, name, extension))
        OpenDocument(path);
    else
        ReportSystemError(m_hWnd, ERROR_FILENAME_EXCED_RANGE);
}
