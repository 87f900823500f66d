/*
 * Helpers for tests that start the program, watch its windows and answer its boxes. The fixture's
 * methods follow a run in order: Start launches a process, WaitForFrame finds its main window, and
 * Close ends it and gives the exit code. CopyWithResource prepares a changed quillet.exe that can
 * be started in place of the normal one. Boxes are answered in two ways: AnswerStartBox handles a
 * single box of another process from the calling thread, while BoxAnswerer works on its own
 * thread, so it can also answer a box that blocks the test. That thread shares the collected texts
 * with the test under a mutex and runs until the destructor stops it.
 */
#include "tests/startup/StartupFixture.h"

using namespace testing_support;

void QuilletProcessTest::SetUp()
{
    // A program that has run before: the settings key exists, so starts can store
    // their command line.
    m_settings.Create();
}

bool QuilletProcessTest::Start(ChildProcess& process, const std::string& arguments,
                               const std::string& program, const std::vector<std::string>& environment)
{
    // Points the child's temporary folder into the test's own, so files it puts there do not mix
    // with those of other programs.
    std::vector<std::string> variables = {"TEMP=" + m_temp.Path(), "TMP=" + m_temp.Path()};
    variables.insert(variables.end(), environment.begin(), environment.end());
    return process.Start(program, arguments, variables);
}

HWND QuilletProcessTest::WaitForFrame(ChildProcess& process, DWORD timeoutMs)
{
    return process.WaitForWindow("ClsWindowClass", timeoutMs);
}

// The message is posted, not sent, so a frame that is slow or shows a box cannot block the test.
// If the process has not ended after 20 seconds the result is STILL_ACTIVE (259), which a caller
// expecting 0 sees as a failure.
DWORD QuilletProcessTest::Close(ChildProcess& process, HWND frame)
{
    ::PostMessageA(frame, WM_CLOSE, 0, 0);
    if (!process.WaitExit(20000))
        return STILL_ACTIVE;
    return process.ExitCode();
}

std::vector<std::string> QuilletProcessTest::PrivateFolders() const
{
    std::vector<std::string> folders;
    WIN32_FIND_DATAA found;
    HANDLE search = ::FindFirstFileA((BrainchildFolder() + "\\*").c_str(), &found);
    // A folder that does not exist gives an empty list, the same as one without private folders.
    if (search == INVALID_HANDLE_VALUE)
        return folders;
    do
    {
        std::string name = found.cFileName;
        // The search also returns "." and "..", which must be skipped. Names are compared with
        // regard to case.
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 && name != "." && name != ".." &&
            name != "Defaults" && name != "brainchild.dll")
            folders.push_back(BrainchildFolder() + "\\" + name);
    } while (::FindNextFileA(search, &found));
    ::FindClose(search);
    return folders;
}

namespace
{
// Gives the file offset of an RVA of a PE image, or 0.
DWORD RvaToOffset(const IMAGE_SECTION_HEADER* sections, WORD count, DWORD rva)
{
    for (WORD i = 0; i < count; ++i)
    {
        DWORD start = sections[i].VirtualAddress;
        // For a section at address 0x3000 whose data starts at 0x1C00 in the file, RVA 0x3010
        // gives 0x1C10. The limit is SizeOfRawData because memory beyond it has no bytes in the
        // file.
        if (rva >= start && rva < start + sections[i].SizeOfRawData)
            return rva - start + sections[i].PointerToRawData;
    }
    // Zero can stand for "not found" because file offset 0 holds the DOS header, which belongs to
    // no section.
    return 0;
}

// Renames resource (type, id) of a PE file in memory to a number nothing looks for,
// so the program's loader no longer finds it. (Deleting through UpdateResource
// leaves the resource in place under Wine.)
bool HideResource(std::string& image, const char* type, WORD id)
{
    // The pointers below lead straight into the string's buffer, so a change through them edits
    // the image. The string must not be resized while they are in use, and it must hold a complete
    // PE file, as the offsets are followed as they stand.
    auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(&image[0]);
    auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(&image[0] + dos->e_lfanew);
    // Magic lies at the same place in 32-bit and 64-bit headers, but the data directories do not,
    // so the right structure has to be chosen first.
    const IMAGE_DATA_DIRECTORY* directories =
        nt->OptionalHeader.Magic == IMAGE_NT_OPTIONAL_HDR64_MAGIC
            ? reinterpret_cast<IMAGE_NT_HEADERS64*>(nt)->OptionalHeader.DataDirectory
            : reinterpret_cast<IMAGE_NT_HEADERS32*>(nt)->OptionalHeader.DataDirectory;
    // The section table follows the optional header, whose real size is stated in the file header.
    auto* sections = reinterpret_cast<IMAGE_SECTION_HEADER*>(reinterpret_cast<char*>(&nt->OptionalHeader) +
                                                             nt->FileHeader.SizeOfOptionalHeader);
    DWORD rootRva = directories[IMAGE_DIRECTORY_ENTRY_RESOURCE].VirtualAddress;
    DWORD root = RvaToOffset(sections, nt->FileHeader.NumberOfSections, rootRva);
    if (root == 0)
        return false;
    // The entries lie directly behind their directory header, named ones first, then numbered
    // ones. Offsets stored in the resource tree count from its root, which is why root is added
    // before they are used.
    auto entriesOf = [&](DWORD offset, IMAGE_RESOURCE_DIRECTORY_ENTRY** first)
    {
        auto* directory = reinterpret_cast<IMAGE_RESOURCE_DIRECTORY*>(&image[offset]);
        *first = reinterpret_cast<IMAGE_RESOURCE_DIRECTORY_ENTRY*>(directory + 1);
        return directory->NumberOfNamedEntries + directory->NumberOfIdEntries;
    };
    IMAGE_RESOURCE_DIRECTORY_ENTRY* types = nullptr;
    int typeCount = entriesOf(root, &types);
    for (int t = 0; t < typeCount; ++t)
    {
        bool match;
        // A resource type is either a small number carried in the pointer itself or a pointer to a
        // name, and the number must not be read as text.
        if (IS_INTRESOURCE(type))
            match = !types[t].NameIsString && types[t].Id == reinterpret_cast<ULONG_PTR>(type);
        else
        {
            auto* name = reinterpret_cast<IMAGE_RESOURCE_DIR_STRING_U*>(&image[root + types[t].NameOffset]);
            std::string text;
            for (WORD c = 0; c < name->Length; ++c)
                text += static_cast<char>(name->NameString[c]);
            match = types[t].NameIsString && text == type;
        }
        if (!match || !types[t].DataIsDirectory)
            continue;
        IMAGE_RESOURCE_DIRECTORY_ENTRY* ids = nullptr;
        // The second level of the tree holds the ids and the languages lie below it, so changing
        // one id hides the resource in all its languages.
        int idCount = entriesOf(root + types[t].OffsetToDirectory, &ids);
        for (int i = 0; i < idCount; ++i)
        {
            if (!ids[i].NameIsString && ids[i].Id == id)
            {
                ids[i].Id = 0x7FFF; // the last and unused number keeps the entries sorted
                return true;
            }
        }
    }
    return false;
}
} // namespace

// Empty data hides the resource; other data replaces it, or adds it if that type, id and language
// are not there yet. Gives the path of the copy, or an empty string on failure. The copy has a
// fixed name, so a second call with the same folder overwrites the first copy.
std::string CopyWithResource(const std::string& folder, const char* type, WORD id, WORD language,
                             const std::string& data)
{
    std::string copy = folder + "\\quillet-changed.exe";
    if (data.empty())
    {
        std::string image = ReadTextFile(ProgramFolder() + "quillet.exe");
        if (image.empty() || !HideResource(image, type, id) || !WriteTextFile(copy, image))
            return std::string();
        return copy;
    }
    if (!::CopyFileA((ProgramFolder() + "quillet.exe").c_str(), copy.c_str(), FALSE))
        return std::string();
    // FALSE keeps the other resources of the program.
    HANDLE update = ::BeginUpdateResourceA(copy.c_str(), FALSE);
    if (update == nullptr)
        return std::string();
    BOOL ok = ::UpdateResourceA(update, type, MAKEINTRESOURCEA(id), language, const_cast<char*>(data.data()),
                                static_cast<DWORD>(data.size()));
    // Ends the update even when adding the data failed, since this also releases the handle; in
    // that case the second argument is TRUE and the changes are discarded.
    if (!::EndUpdateResourceA(update, !ok))
        return std::string();
    return ok ? copy : std::string();
}

// Gives the text of the box, or an empty string if none appears in time. With button 0, or a
// button the box lacks, the text is read and the box stays open.
std::string AnswerStartBox(const ChildProcess& process, int button, DWORD timeoutMs)
{
    HWND box = nullptr;
    if (!PumpUntil([&] { return (box = FindDialog("Quillet", process.Id())) != nullptr; }, timeoutMs))
        return std::string();
    // Read before the button is pressed, because the box and its controls are gone afterwards.
    std::string text = DialogStaticText(box);
    HWND pressed = button != 0 ? ::GetDlgItem(box, button) : nullptr;
    if (pressed != nullptr)
    {
        ::PostMessageA(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), reinterpret_cast<LPARAM>(pressed));
        PumpUntil([&] { return !::IsWindow(box); }, timeoutMs);
    }
    return text;
}

namespace
{
struct DescendantSearch
{
    // Borrowed from the caller, so the string must outlive the enumeration.
    const std::string* text;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectDescendant(HWND window, LPARAM param)
{
    auto* search = reinterpret_cast<DescendantSearch*>(param);
    if (WindowText(window) == *search->text)
        search->found.push_back(window);
    // TRUE continues the enumeration, so windows with the same text are all collected.
    return TRUE;
}
} // namespace

// EnumChildWindows also visits children of children, so the depth of a control does not matter.
// The text must match exactly.
std::vector<HWND> FindDescendants(HWND parent, const std::string& text)
{
    DescendantSearch search{&text, {}};
    ::EnumChildWindows(parent, CollectDescendant, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Only nullptr means "any title"; an empty string is still passed on as a title. Run may read the
// members as soon as the thread starts, so m_thread must be declared after the members it uses.
BoxAnswerer::BoxAnswerer(const char* title)
    : m_title(title != nullptr ? title : ""), m_anyTitle(title == nullptr), m_thread([this] { Run(); })
{
}

BoxAnswerer::~BoxAnswerer()
{
    // The flag has to be set before the join, as Run leaves its loops only when it sees it.
    m_stop = true;
    m_thread.join();
}

std::vector<std::string> BoxAnswerer::Texts()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_texts;
}

void BoxAnswerer::Run()
{
    while (!m_stop)
    {
        HWND box = FindDialog(m_anyTitle ? nullptr : m_title.c_str());
        if (box == nullptr)
        {
            ::Sleep(10);
            continue;
        }
        {
            // The text is stored before OK is pressed, so once the call that showed the box
            // returns, Texts already includes it. The lock covers just this step and is not held
            // during the waits.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_texts.push_back(DialogStaticText(box));
        }
        ::PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                       reinterpret_cast<LPARAM>(::GetDlgItem(box, IDOK)));
        // Waits for the box to disappear so that it is not found again and noted twice. Checking
        // m_stop lets the destructor finish even if the box stays open.
        while (::IsWindow(box) && !m_stop)
            ::Sleep(10);
    }
}
