#include "shell/frame/MainFrame.h"

#include "foundation/Log.h"
#include "kit/app/ResourceChain.h"
#include "kit/app/Dpi.h"
#include "res/resource.h"

namespace {

const wchar_t kLogComponent[] = L"MainFrame";
const int kFrameWidth = 1000;
const int kFrameHeight = 750;
const DWORD kStatusBarStyle = 0x56008200;
const int kStatusBarMinHeight = 22;

} // namespace

const wchar_t CMainFrame::kClassName[] = L"QuellbrookFrame";

CMainFrame::CMainFrame() = default;

CMainFrame::~CMainFrame() = default;

bool CMainFrame::PreCreateWindow(CreateParams& params)
{
    if (!kit::FrameWnd::PreCreateWindow(params))
        return false;
    params.className = kClassName;
    params.style |= WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    // Without a stored placement the window is centred on the desktop.
    params.cx = kFrameWidth;
    params.cy = kFrameHeight;
    RECT desktop = {};
    GetWindowRect(GetDesktopWindow(), &desktop);
    params.x = (desktop.right - desktop.left) / 2 - kFrameWidth / 2;
    params.y = (desktop.bottom - desktop.top) / 2 - kFrameHeight / 2;
    return true;
}

int CMainFrame::OnCreate(const CREATESTRUCTW& create)
{
    if (kit::FrameWnd::OnCreate(create) != 0)
        return -1;
    GetAppLog().Write(LOG_INF, kLogComponent, L"CreateFrame ok");
    kit::StatusBar& statusBar = GetStatusBar();
    if (!statusBar.Create(Hwnd(), ID_VIEW_STATUS_BAR, kStatusBarStyle)) {
        GetAppLog().Write(LOG_ERR, kLogComponent, L"CreateStatusBar failed");
        return -1;
    }
    statusBar.SetFont(kit::Dpi::RegularFont());
    statusBar.SetMinHeight(kStatusBarMinHeight);
    GetAppLog().Write(LOG_INF, kLogComponent, L"CreateStatusBar ok");
    UpdateStatusBar();
    return 0;
}

bool CMainFrame::OnCreateClient(const CREATESTRUCTW&, const CreateContext&)
{
    // The split client area with its views comes with the views.
    return true;
}

void CMainFrame::UpdateStatusBar()
{
    // No document yet: nothing is installed as far as the frame knows.
    m_sStatusText = kit::ResourceChain::Format(IDS_STATUS_INSTALLED, 0);
    SetMessageText(m_sStatusText);
}

std::wstring CMainFrame::GetIdleMessage() const { return m_sStatusText; }
