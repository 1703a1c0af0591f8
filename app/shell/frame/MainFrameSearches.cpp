// The long jobs of the main frame (search for updates, rescan, news refresh,
// orphaned-entry search), the busy state they share, and how their ends
// arrive. What a message's lParam points to lives on the worker's stack: it
// is read during the handler only.
//
// The busy state, one protocol for every job:
// - At most one job holds it, and the frame records which (m_busyJob). A job
//   takes it with BeginBusy (its kind) before it starts its worker;
//   BeginBusy refuses while any job holds it, and the request is then
//   dropped, not queued. The commands that start jobs are disabled meanwhile.
// - It ends only through EndBusy (the job's kind): from the job's end message
//   (WM_PRODUCTS_RECEIVED and WM_REQUEST_FAILED of the server update,
//   WM_NEWS_RECEIVED and WM_REQUEST_FAILED with status 5 of the news
//   download, WM_CLEANER_DONE), at the end of the rescan, or when the job's
//   worker cannot start. EndBusy for a job that does not hold the state
//   changes nothing, so the end of one job never clears the state under
//   another; the busy animation (StopBusy) is stopped only by the holder's end.
// - Stop (OnStop) ends whichever job holds the state: it cancels that job's
//   worker, whose end message is then never delivered (the worker's relay
//   drops even one already on its way, Worker.h), and ends the state. A job
//   that cannot be cancelled safely answers false in CanStopBusyJob, and Stop
//   stays disabled while it holds the state: the rescan runs on the main
//   thread and is such a job.
// - A new kind of job: add its EBusyJob value, take the state with BeginBusy,
//   end it with EndBusy from its end message (and when its start fails), and
//   give OnStop and CanStopBusyJob its case.
//
// The executable version search that a local scan starts for the programs it
// has not seen before, with the read of their product cache entries, is a
// job of its own (WM_VERSIONS_FOUND), outside the busy state; a scan that
// finds only known programs starts none, and a rescan while it runs lets it
// go on when it finds the programs it was given unchanged (the document
// decides). A search for updates needs the versions and the cached data: it
// takes the busy state at once, waits for that job (if one runs: the one its
// scan started, or the start's that its scan let go on) and then starts the
// service's part; Stop ends that wait only: the job still delivers.
#include "inventory/jobs/PriceList.h"
#include "inventory/jobs/ServerUpdateResult.h"

#include "shell/frame/MainFrame.h"

#include <ctime>

#include "foundation/Log.h"
#include "foundation/QlbDefs.h"
#include "foundation/StrFormat.h"
#include "inventory/store/QlbRegistryManager.h"
#include "kit/app/Hooks.h"
#include "kit/app/ResourceChain.h"
#include "res/resource.h"
#include "shell/dialogs/WelcomeDlg.h"
#include "shell/doc/QlbBrowserDoc.h"
#include "shell/frame/FrameHost.h"
#include "shell/frame/FramePopups.h"
#include "shell/frame/SearchResult.h"
#include "shell/tray/TrayWnd.h"

namespace {

const wchar_t kLog[] = L"MainFrame";

} // namespace

bool CMainFrame::OnJobMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    result = 0;
    switch (message) {
    case WM_AUTOUPDATE_DUE:
        CheckProducts(0);
        return true;
    case WM_NEWS_RECEIVED:
        OnNewsReceived();
        return true;
    case WM_PRODUCTS_RECEIVED:
        OnProductsReceived(reinterpret_cast<const SServerUpdateResult*>(lParam));
        return true;
    case WM_SHOW_UPDATE_POPUP:
        OnShowUpdatePopup();
        return true;
    case WM_START_SELFUPDATE:
        OnStartSelfUpdate();
        return true;
    case WM_SOFTWARE_CHANGED:
        result = OnSoftwareChanged();
        return true;
    case WM_REQUEST_FAILED:
        OnRequestFailed(reinterpret_cast<const SServerUpdateResult*>(lParam));
        return true;
    case WM_PRICE_RECEIVED:
        OnPriceReceived(reinterpret_cast<const SGetPriceData*>(lParam));
        return true;
    case WM_CLEANER_DONE:
        OnCleanerDone(wParam != 0);
        return true;
    case WM_VERSIONS_FOUND:
        OnVersionsFound();
        return true;
    case kit::kWmPopupNotify:
        OnPopupNotify(wParam, lParam);
        return true;
    case WM_TIMER:
        if (wParam != kBusyTimerId)
            return false;
        OnBusyTimer();
        return true;
    default:
        return false;
    }
}

// --- The busy state ---

bool CMainFrame::BeginBusy(EBusyJob job)
{
    if (m_busyJob != BUSY_NONE || job == BUSY_NONE)
        return false;
    m_busyJob = job;
    return true;
}

bool CMainFrame::EndBusy(EBusyJob job)
{
    if (job == BUSY_NONE || m_busyJob != job)
        return false;
    m_busyJob = BUSY_NONE;
    return true;
}

bool CMainFrame::CanStopBusyJob() const { return m_busyJob != BUSY_NONE && m_busyJob != BUSY_RESCAN; }

void CMainFrame::OnStop()
{
    if (!CanStopBusyJob())
        return;
    CQlbBrowserDoc* doc = GetDoc();
    const EBusyJob job = m_busyJob;
    if (doc != nullptr) {
        switch (job) {
        case BUSY_SEARCH:
            // Waiting for the file versions, or at the service.
            if (!CancelSearchWait())
                doc->CancelServerUpdate();
            break;
        case BUSY_NEWS:
            doc->CancelNewsRefresh();
            break;
        case BUSY_CLEANER:
            doc->CancelZombieSearch();
            break;
        default:
            break;
        }
    }
    StopBusy();
    EndBusy(job);
}

// --- Starting the jobs ---

void CMainFrame::CheckProducts(int mode)
{
    if (IsBusy())
        return;
    GetAppLog().Write(LOG_INF, kLog, L"CheckProducts(%i)", mode);
    IUpperPane* pane = GetBrowserView();
    CQlbBrowserDoc* doc = GetDoc();
    if (pane == nullptr || doc == nullptr)
        return;
    const CQlbResult scan = doc->FindInstalledSoftware(mode);
    if (!scan.m_bOk) {
        const std::wstring component = FormatW(L"FindInstalledSoftware(%i)", mode);
        GetAppLog().Write(LOG_ERR, component.c_str(), L"%s", scan.GetText().c_str());
        return;
    }
    BeginBusy(BUSY_SEARCH);
    if (doc->IsVersionSearchPending()) {
        m_bSearchWaitsForVersions = true;
        StartBusy();
    } else {
        StartServiceSearch();
    }
    if (mode == 1)
        pane->RefreshProgramList(true);
    UpdateStatusBar();
}

void CMainFrame::StartServiceSearch()
{
    CQlbBrowserDoc* doc = GetDoc();
    if (doc == nullptr || !doc->StartServerUpdate(Hwnd())) {
        StopBusy();
        EndBusy(BUSY_SEARCH);
    }
}

void CMainFrame::OnSearchForUpdates() { CheckProducts(1); }

LRESULT CMainFrame::OnSoftwareChanged()
{
    IUpperPane* pane = GetBrowserView();
    CQlbBrowserDoc* doc = GetDoc();
    if (pane == nullptr || doc == nullptr || !BeginBusy(BUSY_RESCAN))
        return 1;
    const bool visible = !IsHiddenInTray();
    if (!doc->FindInstalledSoftware(visible ? 1 : 0).m_bOk) {
        EndBusy(BUSY_RESCAN);
        return 1;
    }
    if (visible)
        pane->RefreshProgramList(true);
    if (doc->HasImportItems()) {
        for (const SImportEntry& entry : m_Imports) {
            doc->MatchImportList(entry.list);
            pane->RefreshImportView(entry.view, true);
        }
    }
    UpdateStatusBar();
    EndBusy(BUSY_RESCAN);
    return 0;
}

void CMainFrame::OnAfterStart()
{
    SendKeptUploads();
    bool imported = false;
    const int files = m_pHost != nullptr ? m_pHost->GetCommandLineFileCount() : 0;
    for (int i = 0; i < files; ++i)
        imported = ImportProgramList(m_pHost->GetCommandLineFile(i)) != FALSE || imported;

    if (OnSoftwareChanged() == 0) {
        if (CQlbBrowserDoc* doc = GetDoc())
            doc->LoadStoredNews();
        IUpperPane* pane = GetBrowserView();
        if (pane != nullptr && !IsHiddenInTray()) {
            if (imported) {
                m_nStoredRowHeight = -1;
                ShowLowerRow(true);
                // The Imports tab, its page and its Columns pop-up.
                OnImportTab();
            } else if (pane->GetCurrentPage() == PAGE_NONE) {
                // The start page with its tab, alone in the window as the
                // Start tab shows it; a page the user chose while the scan
                // ran stays, with the tab that chose it.
                OnStartPage();
            }
            pane->RefreshProgramList(true);
        }
    }
    // Asked to quit meanwhile (the scan stopped for it): nothing more starts.
    if (LookForQuit())
        return;

    DWORD noWelcome = 0;
    CQlbRegistryManager().ReadDword(SET_NOWELCOME, noWelcome);
    if (noWelcome == 0 && !IsHiddenInTray()) {
        CWelcomeDlg welcome(m_pHost != nullptr ? m_pHost->GetInfos() : nullptr,
            m_pHost != nullptr ? static_cast<int>(m_pHost->GetLanguageLcid()) : 0);
        if (welcome.DoModal(Hwnd()) == IDOK && welcome.m_bSearchNow)
            CheckProducts(1);
    }

    if (!IsStartupInstallerRunning())
        StartStartupInstaller(MakeSelfUpdateContext(), m_SelfUpdateSteps);
}

// --- The executable version search ---

void CMainFrame::OnVersionsFound()
{
    CQlbBrowserDoc* doc = GetDoc();
    bool changed = false;
    if (doc == nullptr || !doc->TakeExeVersions(changed))
        return;
    if (changed)
        RefreshAfterVersions();
    else
        UpdateStatusBar(); // the counts are final now
    if (m_bSearchWaitsForVersions) {
        m_bSearchWaitsForVersions = false;
        StartServiceSearch();
    }
}

// What a rescan shows, once more with the versions and the cached data that
// waited for them.
void CMainFrame::RefreshAfterVersions()
{
    IUpperPane* pane = GetBrowserView();
    CQlbBrowserDoc* doc = GetDoc();
    if (pane == nullptr || doc == nullptr)
        return;
    if (!IsHiddenInTray()) {
        pane->RefreshProgramList(true);
        if (pane->GetCurrentPage() == PAGE_START)
            pane->RefreshStartPage();
    }
    if (doc->HasImportItems()) {
        for (const SImportEntry& entry : m_Imports) {
            doc->MatchImportList(entry.list);
            pane->RefreshImportView(entry.view, true);
        }
    }
    UpdateStatusBar();
}

bool CMainFrame::CancelSearchWait()
{
    if (!m_bSearchWaitsForVersions)
        return false;
    // The job runs on: its versions and cached data still come.
    m_bSearchWaitsForVersions = false;
    return true;
}

// --- The jobs' messages ---

void CMainFrame::OnProductsReceived(const SServerUpdateResult* block)
{
    if (block == nullptr)
        return;
    if (m_busyJob == BUSY_SEARCH)
        StopBusy();
    GetAppLog().Write(LOG_INF, L"Main", L"Prods received");
    if (block->m_bNewData) {
        const int64_t serverTime = block->m_tServerTime;
        CQlbRegistryManager().WriteBinary(SET_SERVERUPDATE, &serverTime, sizeof(serverTime));
    }
    IUpperPane* pane = GetBrowserView();
    CQlbBrowserDoc* doc = GetDoc();
    if (pane != nullptr && doc != nullptr) {
        const std::wstring caption = kit::ResourceChain::String(IDS_UPDATE_CAPTION);
        int newNews = 0;
        doc->UpdateSoftwareScanData(newNews);
        doc->TakeImportResults();
        doc->SaveProductCache();
        UpdateStatusBar();
        UpdateTitle();
        const bool hidden = IsHiddenInTray();
        switch (block->m_nStatus) {
        case SU_STATUS_NOTHING_SENT:
            if (!hidden)
                kit::Hooks::ShowMessageBox(
                    Hwnd(), kit::ResourceChain::String(IDS_NO_SEARCH_RUN), caption, MB_OK | MB_ICONINFORMATION);
            break;
        case SU_STATUS_NEW_UPDATES:
            ShowSearchResult(block->m_sProgramName, block->m_nNormalUpdates, block->m_nSystemUpdates, newNews, false);
            if (!hidden && !m_bQuitting)
                pane->RefreshProgramList(true);
            break;
        case SU_STATUS_ALL_UNKNOWN:
        case SU_STATUS_NO_NEW_UPDATE:
            ShowSearchResult(block->m_sProgramName, 0, 0, newNews, false);
            if (!hidden && !m_bQuitting)
                pane->RefreshProgramList(true);
            break;
        default:
            break;
        }
        // The program may have ended while the result was shown: its views have gone.
        if (!hidden && !m_bQuitting) {
            if (pane->GetCurrentPage() == PAGE_START)
                pane->RefreshStartPage();
            else if (pane->GetCurrentPage() == PAGE_IMPORT)
                pane->RefreshImportView(pane->GetShownImportPos(), true);
        }
    }
    EndBusy(BUSY_SEARCH);
    StartSelfUpdateCheckThread();
}

void CMainFrame::OnRequestFailed(const SServerUpdateResult* block)
{
    // Status 5 is the news download's; a message without its block ends
    // whichever of the two network jobs holds the state.
    EBusyJob job = block != nullptr && block->m_nStatus == SU_STATUS_NEWS_FAILED ? BUSY_NEWS : BUSY_SEARCH;
    if (block == nullptr && m_busyJob == BUSY_NEWS)
        job = BUSY_NEWS;
    if (EndBusy(job))
        StopBusy();
    if (block == nullptr)
        return;
    const int64_t now = _time64(nullptr);
    CQlbRegistryManager().WriteBinary(SET_LASTFAILURE, &now, sizeof(now));
    if (!IsHiddenInTray())
        kit::Hooks::ShowMessageBox(Hwnd(), kit::ResourceChain::String(IDS_CONNECTION_ERROR),
            kit::ResourceChain::String(IDS_CONNECTION_ERROR_CAPTION), MB_OK | MB_ICONERROR);
    GetAppLog().Write(LOG_ERR, L"SwScan", L"%s", block->m_Result.GetText().c_str());
    StartSelfUpdateCheckThread();
}

void CMainFrame::OnNewsReceived()
{
    IUpperPane* pane = GetBrowserView();
    CQlbBrowserDoc* doc = GetDoc();
    if (pane != nullptr && doc != nullptr) {
        int count = 0;
        doc->TakeRefreshedNews(count);
        if (pane->GetCurrentPage() == PAGE_START)
            pane->RefreshStartPage();
        if (m_busyJob == BUSY_NEWS)
            StopBusy();
        ShowSearchResult(std::wstring(), 0, 0, count, true);
    } else if (m_busyJob == BUSY_NEWS) {
        StopBusy();
    }
    EndBusy(BUSY_NEWS);
}

void CMainFrame::OnCleanerDone(bool succeeded)
{
    EndBusy(BUSY_CLEANER);
    IUpperPane* pane = GetBrowserView();
    CQlbBrowserDoc* doc = GetDoc();
    if (pane == nullptr || doc == nullptr)
        return;
    int count = 0;
    const CQlbResult result = succeeded ? doc->TakeZombieResults(count) : doc->GetZombieSearchResult();
    const std::wstring caption = kit::ResourceChain::String(IDS_CLEANER_CAPTION);
    if (result.m_bOk) {
        kit::Hooks::ShowMessageBox(
            Hwnd(), kit::ResourceChain::Format(IDS_CLEANER_DONE, count), caption, MB_OK | MB_ICONINFORMATION);
        if (!m_bQuitting)
            pane->RefreshCleaner();
    } else {
        kit::Hooks::ShowMessageBox(Hwnd(), kit::ResourceChain::Format(IDS_CLEANER_FAILED, result.GetText().c_str()),
            caption, MB_OK | MB_ICONERROR);
    }
}

void CMainFrame::OnPriceReceived(const SGetPriceData* request)
{
    IUpperPane* pane = GetBrowserView();
    ILowerPane* lower = GetTabbedView();
    if (pane == nullptr || request == nullptr || !m_pPriceList)
        return;
    const CSoftwareItem* selected = pane->GetSelectedItem();
    if (selected == nullptr || selected->GetRegKey() != request->m_sProductName || lower == nullptr)
        return;
    const std::wstring text = request->m_sPrice.empty()
        ? std::wstring()
        : kit::ResourceChain::Format(IDS_PAGE_PRICE_FROM, request->m_sPrice.c_str());
    lower->ChangeDetailsPrice(request->m_nLinkId, text);
}

// --- Showing a result ---

void CMainFrame::ShowSearchResult(const std::wstring& name, int updates, int systemUpdates, int news, bool newsOnly)
{
    SSearchOutcome outcome;
    outcome.updates = updates;
    outcome.systemUpdates = systemUpdates;
    outcome.news = news;
    outcome.newsOnly = newsOnly;
    outcome.showSystemPrograms = !HideSystemPrograms();
    const SResultText decided = DecideResultText(outcome);

    // Message boxes and the pop-up show the name as it is: neither treats "&" as a prefix.
    std::wstring text;
    const std::vector<int>& numbers = decided.numbers;
    if (decided.withName && numbers.empty())
        text = kit::ResourceChain::Format(decided.stringId, name.c_str());
    else if (decided.withName)
        text = kit::ResourceChain::Format(decided.stringId, name.c_str(), numbers[0]);
    else if (numbers.size() == 1)
        text = kit::ResourceChain::Format(decided.stringId, numbers[0]);
    else if (numbers.size() == 2)
        text = kit::ResourceChain::Format(decided.stringId, numbers[0], numbers[1]);
    else
        text = kit::ResourceChain::String(decided.stringId);

    WINDOWPLACEMENT placement = {};
    placement.length = sizeof(placement);
    GetWindowPlacement(Hwnd(), &placement);
    switch (DecideResultDisplay(IsHiddenInTray(), placement.showCmd, CountedUpdates(outcome), news)) {
    case RESULT_POPUP:
        // A newer result replaces one that is still shown.
        m_pResultPopup = CFramePopup::CreateResult(Hwnd(), text);
        if (m_pResultPopup)
            m_pResultPopup->Show();
        break;
    case RESULT_BOX:
        kit::Hooks::ShowMessageBox(
            Hwnd(), text, kit::ResourceChain::String(IDS_PRODUCT_NAME), MB_OK | MB_ICONINFORMATION);
        break;
    default:
        break;
    }
}

kit::PopupWindow* CMainFrame::GetResultPopup() const { return m_pResultPopup.get(); }

kit::PopupWindow* CMainFrame::GetNewVersionPopup() const { return m_pNewVersionPopup.get(); }

void CMainFrame::OnPopupNotify(WPARAM event, LPARAM itemId)
{
    if (event == kit::kPopupClosed) {
        // Only a pop-up whose window is gone is deleted here.
        if (m_pResultPopup && !m_pResultPopup->IsWindow())
            m_pResultPopup.reset();
        if (m_pNewVersionPopup && !m_pNewVersionPopup->IsWindow())
            m_pNewVersionPopup.reset();
        return;
    }
    if (event != kit::kPopupItemClicked)
        return;
    switch (static_cast<int>(itemId)) {
    case kPopupMoreInfoId:
        // The window comes back from the tray, or out of its minimised state;
        // the tray's Open would hide a window that is still on the screen.
        if (!IsWindowVisible(Hwnd())) {
            if (CTrayWnd* tray = GetTrayWnd())
                tray->Send(WM_COMMAND, MAKEWPARAM(ID_TRAY_OPEN, 0), 0);
        } else {
            if (IsIconic(Hwnd()))
                ShowWindow(Hwnd(), SW_RESTORE);
            SetForegroundWindow(Hwnd());
        }
        if (m_pResultPopup)
            m_pResultPopup->Close();
        break;
    case kPopupCloseId:
        if (m_pResultPopup)
            m_pResultPopup->Close();
        break;
    case kPopupInstallId:
        Post(WM_START_SELFUPDATE, 0, 0);
        if (m_pNewVersionPopup)
            m_pNewVersionPopup->Close();
        break;
    case kPopupNewVersionCloseId:
        if (m_pNewVersionPopup)
            m_pNewVersionPopup->Close();
        break;
    default:
        break;
    }
}
