// The frame's command line: options act one after another, in the order they stand,
// at the end of the frame's creation and for every line a later start hands over.
#include "frame/BCFrameWnd.h"
#include "frame/CommandLine.h"
#include "common/ErrorReport.h"
#include "frame/LinkTarget.h"
#include "frame/SplitCommandLine.h"
#include "cls/ClsString.h"
#include "logfolder/LogFolderLocator.h"
#include "monitor/SidebarDlg.h"
#include <cstdlib>
#include <string>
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
    // A file: URL names its folder; no other URL is a folder.
    char decoded[MAX_PATH];
    if (HasUrlScheme(path))
    {
        if (!FileUrlToPath(path, decoded, sizeof(decoded)))
        {
            ReportSystemError(m_hWnd, ERROR_INVALID_NAME);
            return;
        }
        path = decoded;
    }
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
    if (!IsAddress(link) && HasLogFileName(link))
    {
        // A bare name lies next to the document whose line showed it.
        std::string path = link;
        if (FindFileNamePart(link) == link)
        {
            char active[MAX_PATH] = "";
            GetActiveDocumentPath(active, sizeof(active));
            path.insert(0, active, static_cast<size_t>(FindFileNamePart(active) - active));
        }
        // A link may be far longer than any path: such a one names no file.
        if (path.size() >= MAX_PATH)
        {
            ReportSystemError(m_hWnd, ERROR_FILENAME_EXCED_RANGE);
            return;
        }
        if (IsLogDocumentPath(path.c_str()))
        {
            OpenDocument(path.c_str());
            return;
        }
    }
    DWORD result = RunLinkTarget(m_hWnd, link);
    if (result != 0 && result != ERROR_CANCELLED)
        ReportSystemError(m_hWnd, result);
}
