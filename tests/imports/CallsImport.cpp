// A program the import check must refuse (see CMakeLists.txt); it is never run.
#include <windows.h>
#include <commctrl.h>

#ifdef CALLS_MISSING_NAME
extern "C" __declspec(dllimport) int QuilletNoSuchExport(void);
int main()
{
    return QuilletNoSuchExport();
}
#else
int main()
{
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_WIN95_CLASSES};
    return InitCommonControlsEx(&controls) ? 0 : 1;
}
#endif
