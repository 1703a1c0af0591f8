#pragma once
// The top-level frame: bars at the top (the ribbon first), the status bar
// at the bottom, and one client window (a splitter or a view) in between.
//
// Creation follows this order: LoadFrame -> PreCreateWindow -> window
// creation -> OnCreate, whose base runs OnCreateClient (the derived frame
// calls the base first, then creates its bars). The application object then
// runs the document's OnNewDocument and InitialUpdateFrame, which sends every
// view its initial update and shows the frame.
//
// Commands (WM_COMMAND with code 0 or 1: menus, accelerators, buttons) are
// routed active view -> frame -> application (see CommandTarget.h); a
// command whose state is answered as disabled is ignored. Menus get their
// states at WM_INITMENUPOPUP; the registered command surfaces (the ribbon)
// at idle time and after every command or private message (WM_USER and up)
// the frame handled.
//
// A frame that is activated while a modal dialog disables it hands the
// activation on to that dialog (kit/window/InputWindow.h). A frame that is
// activated again gives the keyboard focus back to the control that had it
// when the frame lost the activation (to another program, a dialog, the
// tray), else to the active view.
#include "kit/frame/CommandTarget.h"
#include "kit/frame/KitIds.h"
#include "kit/frame/StatusBar.h"
#include "kit/frame/View.h"
#include "kit/window/Gdi.h"
#include "kit/window/Wnd.h"

#include <memory>
#include <string>
#include <vector>

namespace kit {

class Document;

class FrameWnd : public Wnd, public CommandTarget {
public:
    // What the application hands to the frame for its client area.
    struct CreateContext {
        Document* document = nullptr;
        ViewFactory viewFactory;
    };

    FrameWnd() = default;
    ~FrameWnd() override;

    // Creates the frame with the title (text before the first line break of
    // string resourceId, else the application title), menu, accelerators and
    // icon of that id from the resource chain. False when creation failed.
    bool LoadFrame(UINT resourceId, const CreateContext& context);
    // Sends every view the initial update, activates the first pane and shows
    // the frame with showCommand; a frame shown active has the activation and
    // the keyboard focus before it becomes visible.
    void InitialUpdateFrame(int showCommand);

    Document* GetDocument() const { return m_context.document; }
    View* GetActiveView() const { return m_activeView; }
    void SetActiveView(View* view);

    // Layout. Top bars are stacked in the order added (hidden ones take no
    // room); the client window fills what the bars and the status bar leave.
    void AddTopBar(HWND bar);
    void SetClientWindow(HWND window) { m_client = window; }
    StatusBar& GetStatusBar() { return m_statusBar; }
    void RecalcLayout();

    // Command routing and state (virtual so that a frame can add targets).
    virtual bool RouteCommand(UINT id);
    // true when a target answered; the state is then filled in.
    virtual bool RouteUpdate(CmdState& state);
    // The state as a surface shows it: disabled when nobody answered.
    void QueryCommandState(CmdState& state);
    void AddCommandSurface(CommandSurface* surface);
    void RemoveCommandSurface(CommandSurface* surface);
    // Refreshes every registered command surface.
    void UpdateCommandUI();

    // Pane 0 of the status bar.
    void SetMessageText(const std::wstring& text);
    // The text before the first line break of a string (the idle text for kIdStrIdleMessage).
    void SetMessageText(UINT stringId);
    // The table the message loop translates keys with for this frame.
    HACCEL Accelerators() const { return m_userAccelerators ? m_userAccelerators.Get() : m_accelerators; }
    // The entries of the resource's table (empty when there is none).
    std::vector<ACCEL> BuiltInAccelerators() const;
    // Translates keys with a table of these entries from now on; an empty
    // list goes back to the resource's table. False (table unchanged) when
    // it cannot be made.
    bool SetAcceleratorTable(const std::vector<ACCEL>& entries);

protected:
    struct CreateParams {
        std::wstring className = L"QbKitFrame";
        std::wstring title;
        DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
        DWORD exStyle = 0;
        int x = CW_USEDEFAULT;
        int y = CW_USEDEFAULT;
        int cx = CW_USEDEFAULT;
        int cy = CW_USEDEFAULT;
    };
    // Adjusts class name, title, style and size before creation; false stops it.
    virtual bool PreCreateWindow(CreateParams& params);
    // WM_CREATE: 0 to go on, -1 to fail. The base creates the client area.
    virtual int OnCreate(const CREATESTRUCTW& create);
    // Creates the client area; the base makes one view with the factory.
    virtual bool OnCreateClient(const CREATESTRUCTW& create, const CreateContext& context);
    // The status text while nothing else is shown: string kIdStrIdleMessage.
    virtual std::wstring GetIdleMessage() const;

    // Closes the window (kIdCmdAppExit) and toggles the status bar (kIdCmdViewStatusBar).
    bool OnCommand(UINT id) override;
    bool OnUpdateCommand(CmdState& state) override;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnAfterMessage(UINT message) override;

private:
    View* FindFirstPane() const;
    // The show commands that show a window, not minimised, and activate it.
    static bool ShowsActive(int showCommand);
    // WM_ACTIVATE (WA_INACTIVE): keeps the focus for the next activation.
    void KeepFocusOnDeactivate(HWND activated);

    CreateContext m_context;
    std::unique_ptr<View> m_ownView; // the base client view, when OnCreateClient made it
    View* m_activeView = nullptr;
    HWND m_focusOnDeactivate = nullptr; // the control with the focus when the frame was last deactivated
    std::vector<HWND> m_topBars;
    HWND m_client = nullptr;
    StatusBar m_statusBar;
    std::vector<CommandSurface*> m_surfaces;
    HACCEL m_accelerators = nullptr; // the resource's, freed with its module
    ScopedAccelerators m_userAccelerators;
    ScopedIcon m_icon;
    ScopedIcon m_smallIcon;
};

} // namespace kit
