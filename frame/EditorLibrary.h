// The editor control's library and its syntax definition, carried as resources and
// placed in %TEMP%\Brainchild at every start. The library is only ever loaded from
// a copy whose bytes were checked against the embedded one while writers were
// locked out; a copy that differs and cannot be replaced is never loaded, and the
// library goes to a fresh folder of this process's own instead.
#pragma once
#include <windows.h>

class CEditorLibrary
{
  public:
    static const UINT kLibraryResource = 187;
    static const UINT kDefinitionResource = 190;
    static constexpr const char* kLibraryName = "brainchild.dll";
    static constexpr const char* kDefinitionName = "reved Log File.bcp";

    CEditorLibrary() = default;
    // Unloads the library, then removes a private folder if one was used.
    ~CEditorLibrary();
    CEditorLibrary(const CEditorLibrary&) = delete;
    CEditorLibrary& operator=(const CEditorLibrary&) = delete;

    // Creates %TEMP%\Brainchild and its Defaults folder and writes the definition
    // and the library; the current folder stays as it is. False when a resource
    // cannot be found, loaded or locked. Files that cannot be written are left as
    // they are on disk.
    bool Place(HMODULE module);
    // Loads the library (see class comment). False when it cannot be loaded.
    bool Load();

    HMODULE GetModule() const { return m_module; }
    const char* GetFolder() const { return m_folder; }
    // The path the library was loaded from.
    const char* GetLoadedPath() const { return m_loadedPath; }
    bool UsesPrivateFolder() const { return m_privateFolder[0] != '\0'; }

  private:
    bool LoadVerified(const char* folder, const char* path);
    bool PlaceInPrivateFolder();
    void RemovePrivateFolder();

    char m_folder[MAX_PATH] = "";        // %TEMP%\Brainchild
    char m_privateFolder[MAX_PATH] = ""; // a folder of this process below it, when needed
    char m_loadedPath[MAX_PATH] = "";
    const void* m_library = nullptr;
    DWORD m_librarySize = 0;
    const void* m_definition = nullptr;
    DWORD m_definitionSize = 0;
    HMODULE m_module = nullptr;
};

// Opens the file at path in folder for reading, with writers and deleters locked out,
// and gives the handle when it is a plain file (not a link, not a folder, neither it
// nor its folder a reparse point) holding exactly the size bytes at data; else
// INVALID_HANDLE_VALUE. The caller keeps the handle open while it loads or starts
// the file, so that what was checked is what runs.
HANDLE OpenVerifiedCopy(const char* folder, const char* path, const void* data, DWORD size);

// Creates a fresh folder below parent named prefix, this process's id and a count,
// and gives its path. Only a folder this call has just created is given: one that
// already exists may belong to someone else.
bool CreatePrivateFolder(const char* parent, const char* prefix, char* folder, size_t size);

// The temporary folder as GetTempPathA gives it, without its final backslash; empty
// when the system gives none that fits.
void GetTempFolder(char* folder, size_t size);

// Limits the DLL search of the process to the system folders, so that no library is
// ever picked up from the current or the program's folder.
void LimitDllSearchToSystem();
