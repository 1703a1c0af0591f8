// The busy state as the window and the tray show it, and the frame's
// self-update threads.
//
// The animation runs on a timer of this window, so the icon changes on the
// main thread and never waits for it: one step of the busy icons every
// 150 ms while a job runs, the program icon afterwards. The self-update
// threads (SelfUpdateThreads.h) report only by posting to this window.
#include "shell/frame/MainFrame.h"

#include "foundation/QlbInfos.h"
#include "kit/app/ResourceChain.h"
#include "res/resource.h"
#include "shell/dialogs/SelfUpdateDlg.h"
#include "shell/frame/FrameHost.h"
#include "shell/frame/FramePopups.h"
#include "shell/tray/TrayWnd.h"

namespace {

const int kProgramIconSlot = 20;

} // namespace

void CMainFrame::StartBusy()
{
    if (!m_bAnimating && IsWindow()) {
        m_bAnimating = true;
        SetTimer(Hwnd(), kBusyTimerId, kBusyTimerMs, nullptr);
    }
    if (CTrayWnd* tray = GetTrayWnd()) {
        tray->SetStatus(0, 0, TRUE);
        tray->StartAnimation();
    }
}

void CMainFrame::StopBusy()
{
    if (m_bAnimating) {
        m_bAnimating = false;
        KillTimer(Hwnd(), kBusyTimerId);
    }
    if (CTrayWnd* tray = GetTrayWnd())
        tray->StopAnimation();
    if (m_Ribbon.IsWindow()) {
        m_nAnimationIcon = IDI_QUELLBROOK;
        SetAnimationIcon(kProgramIconSlot);
        m_nAnimationIcon = IDI_BUSY_FIRST;
    }
}

void CMainFrame::OnBusyTimer()
{
    if (!m_bAnimating || !m_Ribbon.IsWindow())
        return;
    if (m_nAnimationIcon < IDI_BUSY_FIRST || m_nAnimationIcon > IDI_BUSY_LAST)
        return;
    m_nAnimationIcon = m_nAnimationIcon == IDI_BUSY_LAST ? IDI_BUSY_FIRST : m_nAnimationIcon + 1;
    SetAnimationIcon(static_cast<int>(m_nAnimationIcon - IDI_BUSY_FIRST));
}

void CMainFrame::SetAnimationIcon(int index)
{
    if (index < 0 || index > kProgramIconSlot)
        return;
    HICON& slot = m_AnimationIcons[index];
    if (slot == nullptr) {
        // Shared: the system keeps it, as the class library's icons.
        HMODULE module = kit::ResourceChain::FindModule(RT_GROUP_ICON, m_nAnimationIcon);
        slot = static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCEW(m_nAnimationIcon), IMAGE_ICON,
            GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), LR_SHARED));
        if (slot == nullptr)
            return;
    }
    SendMessageW(Hwnd(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(slot));
    if (m_Ribbon.IsWindow())
        InvalidateRect(m_Ribbon.Hwnd(), nullptr, FALSE);
}

// --- Self-update threads ---

void CMainFrame::SetSelfUpdateHooks(SelfUpdateStepsFactory steps, SelfUpdateQuestion question)
{
    m_SelfUpdateSteps = std::move(steps);
    m_SelfUpdateQuestion = std::move(question);
}

SSelfUpdateThreadContext CMainFrame::MakeSelfUpdateContext() const
{
    SSelfUpdateThreadContext context;
    context.frame = Hwnd();
    context.hiddenInTray = IsHiddenInTray();
    context.ask = m_SelfUpdateQuestion;
    // The thread's own copy: the application's may go before the thread does.
    const CQlbInfos* infos = m_pHost != nullptr ? m_pHost->GetInfos() : nullptr;
    if (infos != nullptr)
        context.infos = std::make_shared<const CQlbInfos>(*infos);
    return context;
}

void CMainFrame::StartSelfUpdateCheckThread()
{
    // The check asks the user over the tray window's state; without it there
    // is nobody to ask. A result box closed by the quit returns here: once
    // the quit has begun no request starts.
    if (m_bQuitting || GetTrayWnd() == nullptr || IsSelfUpdateCheckRunning() || IsStartupInstallerRunning())
        return;
    StartSelfUpdateCheck(MakeSelfUpdateContext(), m_SelfUpdateSteps);
}

void CMainFrame::OnStartSelfUpdate()
{
    if (!IsSelfUpdateDownloadRunning())
        StartSelfUpdateDownload(MakeSelfUpdateContext(), m_SelfUpdateSteps);
}

void CMainFrame::OnShowUpdatePopup()
{
    // Above a shown result, so that both are seen.
    const bool raise = m_pResultPopup && m_pResultPopup->IsWindow()
        && m_pResultPopup->GetState() != kit::PopupWindow::State::Closed && IsWindowVisible(m_pResultPopup->Hwnd());
    m_pNewVersionPopup = CFramePopup::CreateNewVersion(Hwnd(), raise);
    if (m_pNewVersionPopup)
        m_pNewVersionPopup->Show();
}

void CMainFrame::StopFrameThreads(DWORD timeoutMs)
{
    if (m_bAnimating && IsWindow())
        KillTimer(Hwnd(), kBusyTimerId);
    m_bAnimating = false;
    CSelfUpdateDlg::DismissOpen();
    StopSelfUpdateThreads(timeoutMs);
}
