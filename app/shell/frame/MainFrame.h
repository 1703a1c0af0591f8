#pragma once
// The program's main window, of the window class "QuellbrookFrame". This
// first form is the frame with its status bar, which shows the number of
// installed programs; the ribbon, the split client area with the views and
// the tray come later. Until the tray window exists, closing the window ends
// the program.
#include "kit/frame/FrameWnd.h"

#include <string>

class CMainFrame : public kit::FrameWnd {
public:
    static const wchar_t kClassName[]; // "QuellbrookFrame"

    CMainFrame();
    ~CMainFrame() override;

    // Shows string 205 ("Installed programs: %i") with the count in the status
    // bar and keeps it as the frame's idle text.
    void UpdateStatusBar();

protected:
    bool PreCreateWindow(CreateParams& params) override;
    int OnCreate(const CREATESTRUCTW& create) override;
    bool OnCreateClient(const CREATESTRUCTW& create, const CreateContext& context) override;
    std::wstring GetIdleMessage() const override;

private:
    std::wstring m_sStatusText;
};
