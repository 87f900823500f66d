// Included ahead of every source file of the program (compiler option -include).
// Unbounded string functions cannot creep back in: after the system headers that
// declare them have been read, their names are poisoned. Use CopyString and
// FormatString (ClsString.h) instead.
#pragma once
#ifdef __cplusplus
#include <windows.h>
#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shlwapi.h>
#include <windowsx.h>
#include <uxtheme.h>
#include <mmsystem.h>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <cwchar>
#include <io.h>
#include <sys/stat.h>
#include <direct.h>
#include <string>
#include <vector>
#include <memory>
#include <algorithm>

#pragma GCC poison strcpy strcat sprintf vsprintf gets strncpy strncat
#pragma GCC poison lstrcpyA lstrcpyW lstrcatA lstrcatW lstrcpynA lstrcpynW wsprintfA wvsprintfA
#pragma GCC poison _mbscpy _mbscat StrCpyW StrCatW
#endif
