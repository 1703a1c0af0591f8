// What the pages (through window.external), the views, the controls, the
// schedule page and the tray window ask of the main frame. Programs are named
// by their key name, news by their id, programs of the service by their
// product id; a name that finds nothing does nothing.
#include "inventory/jobs/PriceList.h"

#include "shell/frame/MainFrame.h"

#include <ctime>

#include "foundation/Log.h"
#include "inventory/jobs/QlbAutoUpdater.h"
#include "inventory/jobs/RatingQueue.h"
#include "inventory/jobs/UserDataSender.h"
#include "inventory/store/QlbRegistryManager.h"
#include "kit/app/Hooks.h"
#include "kit/app/ResourceChain.h"
#include "res/resource.h"
#include "shell/doc/QlbBrowserDoc.h"
#include "shell/frame/FrameHost.h"
#include "shell/frame/LinkRules.h"
#include "shell/frame/ProgramCommand.h"

namespace {

// Component name under which failed attempts to open an address or a readme are logged.
const wchar_t kUrlLog[] = L"ShowUrl";
// Size in wide characters of the scan time buffer; if the formatted text does not fit, wcsftime
// returns 0 and GetLastScanTime fails.
const size_t kTimeTextChars = 128;

} // namespace

// Only text that IsWebAddress accepts reaches the shell's open verb. An empty address fails
// without a log entry, a rejected one is logged with ERROR_INVALID_PARAMETER, and a failed launch
// is logged with the last error code.
BOOL CMainFrame::OpenURL(const std::wstring& address)
{
    if (address.empty())
        return FALSE;
    if (!IsWebAddress(address)) {
        GetAppLog().Write(LOG_ERR, kUrlLog, L"url: %s code: %i", address.c_str(), ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    SHELLEXECUTEINFOW info = {};
    info.cbSize = sizeof(info);
    info.hwnd = Hwnd();
    info.lpVerb = L"open";
    info.lpFile = address.c_str();
    info.nShow = SW_SHOW;
    if (!kit::Hooks::RunShellExecute(info)) {
        GetAppLog().Write(LOG_ERR, kUrlLog, L"url: %s code: %i", address.c_str(), static_cast<int>(GetLastError()));
        return FALSE;
    }
    return TRUE;
}

void CMainFrame::OpenReadme(const std::wstring& text)
{
    std::wstring target;
    // ClassifyReadme fills target. A web readme goes to OpenURL, which makes its own address
    // check.
    if (ClassifyReadme(text, target) == README_WEB) {
        OpenURL(target);
        return;
    }
    // Page script may call this with any text: only what an installed
    // program names as its readme is run.
    CQlbBrowserDoc* doc = GetDoc();
    const CSoftwareList* installed = doc != nullptr ? doc->GetSoftwareList() : nullptr;
    bool known = false;
    // known becomes true only if some installed item's readme equals the text exactly; with no
    // document, no list or empty text it stays false.
    if (installed != nullptr && !text.empty())
        for (const CSoftwareItem* item : *installed)
            known = known || (item != nullptr && item->GetReadme() == text);
    if (!known) {
        GetAppLog().Write(LOG_ERR, kUrlLog, L"url: %s code: %i", text.c_str(), ERROR_INVALID_PARAMETER);
        return;
    }
    // What runs is target as ClassifyReadme gave it, in readme mode.
    RunProgramCommand(target, CMDMODE_README);
}

void CMainFrame::GotoUpdate(int productId)
{
    OnPrograms();
    if (IUpperPane* pane = GetBrowserView())
        pane->SelectProgramById(productId);
}

void CMainFrame::RunCommandOfKey(const std::wstring& key, int mode)
{
    CQlbBrowserDoc* doc = GetDoc();
    IUpperPane* pane = GetBrowserView();
    // The item is looked up only while both the document and the upper pane exist, since the pane
    // is used after a successful run.
    CSoftwareItem* item = doc != nullptr && pane != nullptr ? doc->FindItemByKey(key) : nullptr;
    if (item == nullptr)
        return;
    // As stored: the page offers what the program has, whatever the list would offer.
    const std::wstring command = mode == CMDMODE_UNINSTALL ? item->GetUninstallString()
        : mode == CMDMODE_CHANGE                           ? item->GetModifyPath()
                                                           : item->GetRepairCommand();
    // The neighbouring row is remembered only when the command ran successfully.
    if (RunProgramCommand(command, mode).m_bOk)
        pane->RememberNeighbourRow();
}

void CMainFrame::Uninstall(const std::wstring& key) { RunCommandOfKey(key, CMDMODE_UNINSTALL); }
void CMainFrame::Modify(const std::wstring& key) { RunCommandOfKey(key, CMDMODE_CHANGE); }
void CMainFrame::Repair(const std::wstring& key) { RunCommandOfKey(key, CMDMODE_REPAIR); }

BOOL CMainFrame::OpenNews(int newsId)
{
    CQlbBrowserDoc* doc = GetDoc();
    std::wstring title;
    std::wstring address;
    // Negative ids are refused before the lookup. FindNews fills the title and the address, and
    // only the address is opened.
    if (newsId < 0 || doc == nullptr || !doc->FindNews(newsId, title, address))
        return FALSE;
    return OpenURL(address);
}

void CMainFrame::ShowNews(int newsId)
{
    // Id 0 does nothing; OpenNews's result is dropped.
    if (newsId != 0)
        OpenNews(newsId);
}

void CMainFrame::OpenUpdateSend(const std::wstring& key)
{
    CQlbBrowserDoc* doc = GetDoc();
    // The submit address still has to pass IsWebAddress inside OpenURL.
    if (const CSoftwareItem* item = doc != nullptr && GetBrowserView() != nullptr ? doc->FindItemByKey(key) : nullptr)
        OpenURL(item->GetSubmitUrl());
}

void CMainFrame::CloseUpdateSend(const std::wstring& key)
{
    ILowerPane* lower = GetTabbedView();
    // A key with no form tab leaves the lower pane untouched.
    if (lower != nullptr && lower->HasFormTab(key))
        lower->RemoveFormTab(key);
}

void CMainFrame::SelectProgram(const std::wstring& key)
{
    if (IUpperPane* pane = GetBrowserView())
        pane->SelectProgramByKey(key);
}

void CMainFrame::RefreshIncludeCheck(const std::wstring& key, bool included)
{
    if (IUpperPane* pane = GetBrowserView())
        pane->SyncIncludeCheck(key, included);
}

void CMainFrame::ForwardEditCommand(UINT commandId)
{
    ILowerPane* lower = GetTabbedView();
    HWND view = lower != nullptr ? lower->GetActiveTabView() : nullptr;
    // The command reaches the active tab's view as a menu command would, with notification code 0;
    // without a lower pane or an active view, nothing is sent.
    if (view != nullptr)
        SendMessageW(view, WM_COMMAND, MAKEWPARAM(commandId, 0), 0);
}

// --- Ratings, prices, notes ---

void CMainFrame::SendKeptUploads()
{
    // The queue is made on first use; QueueRating and ChangeRating make it the same way, so
    // whichever runs first creates it.
    if (!m_pRatingQueue)
        m_pRatingQueue.reset(new CRatingQueue);
    m_pRatingQueue->SendKept();
    // The sender is a temporary. Without a host it gets null infos and language 0.
    CUserDataSender(m_pHost != nullptr ? m_pHost->GetInfos() : nullptr,
        m_pHost != nullptr ? static_cast<int>(m_pHost->GetLanguageLcid()) : 0)
        .SendKept();
}

void CMainFrame::QueueRating(unsigned productId, int previous, int rating)
{
    if (!m_pRatingQueue)
        m_pRatingQueue.reset(new CRatingQueue);
    m_pRatingQueue->Add(static_cast<int>(productId), previous, rating);
}

unsigned CMainFrame::StoreRating(const std::wstring& key, int rating)
{
    CQlbBrowserDoc* doc = GetDoc();
    // 0 without a document; ChangeRating reads 0 as a program without a product id.
    return doc != nullptr ? doc->StoreUserRating(key, rating) : 0;
}

void CMainFrame::ChangeRating(const std::wstring& key, int previous, int current, bool updateDetails)
{
    IUpperPane* pane = GetBrowserView();
    if (pane == nullptr)
        return;
    if (!m_pRatingQueue)
        m_pRatingQueue.reset(new CRatingQueue);
    const unsigned productId = StoreRating(key, current);
    CSoftwareItem* selected = pane->GetSelectedItem();
    // Only the selected item with the same key is patched in place, so the details can show the
    // new rating at once.
    if (selected != nullptr && selected->GetRegKey() == key) {
        // As the document stores it: one rating, the other removed.
        selected->m_nUserRating = productId != 0 ? current : 0;
        // For example, with product id 42 and rating 4, m_nUserRating becomes 4 and
        // m_nUserRatingLoc 0; with product id 0, m_nUserRating becomes 0 and m_nUserRatingLoc 4.
        selected->m_nUserRatingLoc = productId != 0 ? 0 : current;
        if (updateDetails)
            if (ILowerPane* lower = GetTabbedView())
                lower->ChangeDetailsRating(current);
    }
    // The queue keeps nothing of a program the service does not know: its
    // rating goes up from 0 once a search has given it a product id.
    m_pRatingQueue->Add(static_cast<int>(productId), previous, current);
}

void CMainFrame::RatingChange(const std::wstring& key, int previous, int current)
{
    // The details are not updated from here.
    ChangeRating(key, previous, current, false);
    if (IUpperPane* pane = GetBrowserView())
        pane->RefreshProgramList(false);
}

void CMainFrame::GetPrice(const std::wstring& key, int linkId)
{
    // The list is made with the frame's window on the first request; OnPriceReceived ignores
    // answers while it does not exist.
    if (!m_pPriceList)
        m_pPriceList.reset(new CPriceList(Hwnd()));
    m_pPriceList->Add(key, linkId);
}

void CMainFrame::SaveNotes(const std::wstring& key, const std::wstring& text)
{
    CQlbBrowserDoc* doc = GetDoc();
    // As with the other lookups by key, notes are stored only while the upper pane exists.
    if (doc != nullptr && GetBrowserView() != nullptr)
        doc->StoreUserNotes(key, text);
}

// --- For the views, the schedule page and the tray ---

BOOL CMainFrame::GetLastScanTime(std::wstring& text)
{
    int64_t lastScan = 0;
    DWORD size = sizeof(lastScan);
    // The value is read as 8 raw bytes; if the read fails, FALSE is returned and text keeps its
    // old content.
    if (!CQlbRegistryManager().ReadBinary(SET_LASTSCAN, &lastScan, size))
        return FALSE;
    // The stored value is taken as a 64-bit time_t and turned into local time; _localtime64
    // returns null for a value it cannot convert, and then FALSE is returned.
    const __time64_t time = static_cast<__time64_t>(lastScan);
    const struct tm* local = _localtime64(&time);
    wchar_t buffer[kTimeTextChars] = {};
    // %c gives the locale's date and time form.
    if (local == nullptr || wcsftime(buffer, kTimeTextChars, L"%c", local) == 0)
        return FALSE;
    text = buffer;
    return TRUE;
}

void CMainFrame::RefreshProgramViews()
{
    IUpperPane* pane = GetBrowserView();
    if (pane == nullptr)
        return;
    // The list is always refreshed. Only the start page, or no page yet, gets more; any other page
    // keeps what it shows.
    pane->RefreshProgramList(true);
    if (pane->GetCurrentPage() == PAGE_NONE) {
        // A window that was never shown (a silent start): the start page, as the Start tab shows it.
        OnStartPage();
        pane->RefreshStartPage();
    } else if (pane->GetCurrentPage() == PAGE_START) {
        pane->ShowStartPage();
        pane->RefreshStartPage();
    }
}

void CMainFrame::ReloadAutoUpdateSettings()
{
    // Without a scheduler nothing is read. If the settings fail to load, a warning box is shown
    // and the scheduler's state is left as LoadSettings leaves it.
    if (m_pScheduler && !m_pScheduler->LoadSettings())
        kit::Hooks::ShowMessageBox(Hwnd(), kit::ResourceChain::String(IDS_SETTINGS_READ_FAILED),
            kit::ResourceChain::String(IDS_AUTOUPDATE_CAPTION), MB_OK | MB_ICONWARNING);
}
