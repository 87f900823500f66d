#include "cls/ClsCommonControl.h"
#include "cls/ClsApp.h"

ClsCommonControl::ClsCommonControl() = default;

ClsCommonControl::~ClsCommonControl()
{
    // The control is unbound first: the parts of the object derived from this one are
    // gone already and must not see the messages of the destruction.
    if (m_ownsWindow && m_hWnd != nullptr)
    {
        HWND hWnd = m_hWnd;
        Detach();
        ::DestroyWindow(hWnd);
    }
}

bool ClsCommonControl::Create(LPCSTR className, DWORD style, const RECT& rect, HWND parent, UINT id,
                              DWORD exStyle)
{
    if (m_hWnd != nullptr)
        return false;
    HINSTANCE instance = ClsApp::Instance();
    // No creation parameter: some controls read lpCreateParams as data of their own.
    HWND hWnd = ::CreateWindowExA(exStyle, className, "", style, rect.left, rect.top, rect.right - rect.left,
                                  rect.bottom - rect.top, parent,
                                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), instance, nullptr);
    if (hWnd == nullptr)
        return false;
    if (!Attach(hWnd))
    {
        ::DestroyWindow(hWnd);
        return false;
    }
    m_ownsWindow = true;
    return true;
}

LRESULT ClsCommonControl::OnReflectedNotify(LPNMHDR header)
{
    if (header->code == static_cast<UINT>(NM_CUSTOMDRAW))
        return OnCustomDraw(reinterpret_cast<LPNMCUSTOMDRAW>(header));
    return -1;
}

LRESULT ClsCommonControl::OnCustomDraw(LPNMCUSTOMDRAW)
{
    return -1;
}

void ClsCommonControl::OnFinalMessage()
{
    m_ownsWindow = false;
}
