// The system's Simple MAPI, loaded at run time: the mail client the user has set
// as default implements it behind mapi32.dll.
#pragma once
#include <windows.h>
#include <mapi.h>

class SimpleMapi
{
  public:
    // Result codes of this class beyond those of MAPISendMail.
    static const ULONG kLibraryMissing = 0xFFFF0001;
    static const ULONG kEntryMissing = 0xFFFF0002;

    SimpleMapi();
    ~SimpleMapi();
    SimpleMapi(const SimpleMapi&) = delete;
    SimpleMapi& operator=(const SimpleMapi&) = delete;

    // Opens the mail client's new-message window with the file attached and its
    // name as subject. Gives the MAPISendMail result or one of the codes above.
    ULONG SendFile(const char* fullPath, const char* fileName);

  private:
    HMODULE m_library = nullptr;
    LPMAPISENDMAIL m_sendMail = nullptr;
};
