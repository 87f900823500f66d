// ClsWindow: one object per window. The object is bound to its HWND when the window
// is born (WM_NCCREATE for windows the kit creates, attachment by subclassing for
// existing windows) and unbound at WM_NCDESTROY. Messages go through the virtual
// WindowProc, which calls the On... handlers; a handler that answers -1 asks for the
// default processing of the window's kind.
#pragma once
#include <windows.h>

class ClsWindow
{
  public:
    ClsWindow();
    virtual ~ClsWindow();

    ClsWindow(const ClsWindow&) = delete;
    ClsWindow& operator=(const ClsWindow&) = delete;

    HWND GetSafeHWND() const { return m_hWnd; }
    operator HWND() const { return m_hWnd; }
    bool IsBound() const { return m_hWnd != nullptr; }

    // The object bound to a window, or null.
    static ClsWindow* FromHandle(HWND hWnd);

    // Creates a window and binds this object to it during WM_NCCREATE.
    bool Create(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                int height, HWND parent, HMENU menuOrId);

    // Binds this object to an existing window by replacing its window procedure.
    bool Attach(HWND hWnd);
    // Undoes Attach; the window keeps existing.
    void Detach();
    // Destroys the window (the object stays and may be reused).
    bool Destroy();

    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const
    {
        return ::SendMessageA(m_hWnd, message, wParam, lParam);
    }
    bool PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const
    {
        return m_hWnd != nullptr && ::PostMessageA(m_hWnd, message, wParam, lParam) != FALSE;
    }
    int GetWindowText(char* buffer, int size) const { return ::GetWindowTextA(m_hWnd, buffer, size); }
    bool SetWindowText(LPCSTR text) const { return ::SetWindowTextA(m_hWnd, text) != FALSE; }
    bool ShowWindow(int command) const { return ::ShowWindow(m_hWnd, command) != FALSE; }
    bool IsWindowVisible() const { return ::IsWindowVisible(m_hWnd) != FALSE; }
    bool MoveWindow(int x, int y, int width, int height, bool repaint = true) const
    {
        return ::MoveWindow(m_hWnd, x, y, width, height, repaint ? TRUE : FALSE) != FALSE;
    }
    bool GetClientRect(RECT* rect) const { return ::GetClientRect(m_hWnd, rect) != FALSE; }
    HWND GetParent() const { return ::GetParent(m_hWnd); }

    // Called by the message loop for the target window and each of its parents
    // before the message is translated; true means the message was consumed.
    virtual bool PreTranslateMessage(MSG* message);

  protected:
    // Handlers, in slot order. Each returns the message result, or -1 for the
    // default processing (for OnCreate, -1 makes the creation fail).
    virtual LRESULT OnCommand(UINT notifyCode, UINT id, HWND control);
    virtual LRESULT OnNotify(LPNMHDR header);
    virtual LRESULT OnSize(UINT sizeType, int width, int height);
    virtual LRESULT OnClose();
    virtual LRESULT OnCreate(LPCREATESTRUCTA createStruct);
    virtual LRESULT OnPaint();
    // Every message passes here; the base dispatches to the handlers above.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);

    // A child control's own WM_NOTIFY and WM_COMMAND, offered to the child's object
    // before its parent handles them; -1 passes them on to the parent.
    virtual LRESULT OnReflectedNotify(LPNMHDR header);
    virtual LRESULT OnReflectedCommand(UINT notifyCode);

    // The default processing of this kind of window.
    virtual LRESULT DefaultProc(UINT message, WPARAM wParam, LPARAM lParam);

    // Runs create (which creates this object's window with this object as its
    // creation parameter, directly or inside an MDICREATESTRUCT) so that the new
    // window is bound to this object at its WM_NCCREATE.
    template <typename CreateFn> HWND CreateBound(CreateFn create)
    {
        ClsWindow* outer = BeginCreate();
        HWND hWnd = create();
        EndCreate(outer);
        return hWnd;
    }

    // The window is gone; the object is unbound. Owners that delete objects on
    // destruction do it here, never while a message of the window is handled.
    virtual void OnFinalMessage();

    HWND m_hWnd = nullptr;

  public:
    // Window procedures of the kit's window classes (see ClsApp).
    static LRESULT CALLBACK StaticWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK StaticMDIChildProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

    // Used by ClsDialog to route a dialog's messages.
    LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam);
    void Bind(HWND hWnd);
    void Unbind();

  private:
    ClsWindow* BeginCreate();
    static void EndCreate(ClsWindow* outer);
    static ClsWindow* BindCreating(HWND hWnd, const void* creationParameter);
    static LRESULT CALLBACK AttachedProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    void RestoreProc(HWND hWnd);
    static void RememberOrphan(HWND hWnd, WNDPROC previous);
    static WNDPROC OrphanProc(HWND hWnd, bool forget);
    static LRESULT RouteMessage(ClsWindow* window, HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT UnboundProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, bool mdiChild);

    bool m_subclassed = false;
    WNDPROC m_previousProc = nullptr;
};
