// Writing the files that the program carries as resources of the named type
// "RT_FILE" (the editor library, its syntax definition, the mail tool).
#pragma once
#include <windows.h>

// The bytes of an RT_FILE resource of module; false when it cannot be found,
// loaded or locked.
bool LoadFileResource(HMODULE module, UINT id, const void** data, DWORD* size);

// Writes data to path: CreateFileA with GENERIC_WRITE, no sharing, CREATE_ALWAYS,
// FILE_ATTRIBUTE_TEMPORARY, then one WriteFile. False when the file cannot be
// created or written whole.
bool WriteWholeFile(LPCSTR path, const void* data, DWORD size);

// Writes RT_FILE resource id of the program's own module as the file name in the
// temporary folder. Reports nothing; a missing resource writes nothing.
void ExtractResourceToTemp(UINT id, LPCSTR fileName);
