// brainchild.dll: the editor control. Loading the library registers the window
// class BRAINCHILD_CLASSNAME for the whole process; unloading it removes it.
#include "brainchild/BrainchildMessages.h"
#include "brainchild/EditorControl.h"
#include <new>

namespace
{
HINSTANCE g_module = nullptr;

EditorControl* ControlOf(HWND window)
{
    // The class's own extra bytes; GWLP_USERDATA stays free for the host.
    return reinterpret_cast<EditorControl*>(::GetWindowLongPtrA(window, 0));
}

LRESULT CALLBACK EditorWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    try
    {
        if (message == WM_NCCREATE)
        {
            EditorControl* control = new (std::nothrow) EditorControl(window, g_module);
            if (control == nullptr)
                return FALSE; // creation fails cleanly
            ::SetWindowLongPtrA(window, 0, reinterpret_cast<LONG_PTR>(control));
            return ::DefWindowProcA(window, message, wParam, lParam);
        }
        EditorControl* control = ControlOf(window);
        if (message == WM_NCDESTROY)
        {
            ::SetWindowLongPtrA(window, 0, 0);
            delete control;
            return ::DefWindowProcA(window, message, wParam, lParam);
        }
        if (control == nullptr)
            return ::DefWindowProcA(window, message, wParam, lParam);
        return control->HandleMessage(message, wParam, lParam);
    }
    catch (...)
    {
        // Nothing may unwind into the system's dispatch code; the message is lost.
        return 0;
    }
}

bool RegisterEditorClass()
{
    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.style = CS_GLOBALCLASS | CS_DBLCLKS;
    windowClass.lpfnWndProc = EditorWindowProc;
    windowClass.cbWndExtra = sizeof(EditorControl*);
    windowClass.hInstance = g_module;
    windowClass.hCursor = ::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_IBEAM));
    windowClass.lpszClassName = BRAINCHILD_CLASSNAME;
    return ::RegisterClassExA(&windowClass) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}
} // namespace

BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID reserved)
{
    switch (reason)
    {
    case DLL_PROCESS_ATTACH:
        g_module = module;
        ::DisableThreadLibraryCalls(module);
        // The host creates the control by class name right after LoadLibrary.
        return RegisterEditorClass() ? TRUE : FALSE;
    case DLL_PROCESS_DETACH:
        // At process exit (reserved != null) the system cleans up by itself.
        if (reserved == nullptr)
            ::UnregisterClassA(BRAINCHILD_CLASSNAME, g_module);
        return TRUE;
    default:
        return TRUE;
    }
}
