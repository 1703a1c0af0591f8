// E2eListFrame.exe: the installed-programs list in a window of its own, so
// that the end-to-end tests can drive the list from outside while the main
// window does not host it yet. A frame with the search box above the list and
// the status bar below; the list shows a scan of this computer's uninstall
// entries, as the program's document makes it.
#include "foundation/StrFormat.h"
#include "inventory/model/NewsList.h"
#include "inventory/model/SoftwareList.h"
#include "inventory/model/ZombieList.h"
#include "inventory/scan/SoftwareScanner.h"
#include "kit/app/ResourceChain.h"
#include "kit/app/MessageLoop.h"
#include "kit/frame/FrameWnd.h"
#include "kit/frame/KitIds.h"
#include "res/resource.h"
#include "views/FrameOperations.h"
#include "views/programlist/QlbSoftwareView.h"

#include <windows.h>
#include <commctrl.h>

#include <memory>

namespace {

// Class names registered by this program; tests find the frame by kFrameClass.
const wchar_t kFrameClass[] = L"QlbListTestFrame";
const wchar_t kBarClass[] = L"QlbListTestBar";

// The bar with the search box; a kit window, so that the box's EN_CHANGE
// reaches the list's filter edit.
class CSearchBar : public kit::Wnd {
public:
    // The bar's class is registered before the window is made; the box is then created as its
    // child, and the bar counts as failed when the box cannot be created.
    bool Create(HWND parent)
    {
        RegisterWindowClass(kBarClass, 0, GetSysColorBrush(COLOR_BTNFACE));
        if (!Wnd::Create(kBarClass, L"", WS_CHILD | WS_VISIBLE, 0, RECT { 0, 0, 400, 30 }, parent, 0))
            return false;
        // IDC_SEARCH_BOX as control id lets tests find the box with FindChild or VisibleChild.
        m_box = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 4, 4, 300, 22,
            Hwnd(), reinterpret_cast<HMENU>(IDC_SEARCH_BOX), nullptr, nullptr);
        return m_box != nullptr;
    }
    HWND Box() const { return m_box; }

private:
    HWND m_box = nullptr;
};

// Plays three parts for the list view: the frame window, the frame operations the view calls and
// the document that owns the scanned list.
class CListFrame : public kit::FrameWnd, public IFrameOperations, public IViewDocument {
public:
    // The context is handed to the view in OnCreateClient, so it must name this frame before the
    // window is created.
    CListFrame() { m_context.m_pFrame = this; }

    // Needs the view, so it is called after LoadFrame: the initial update comes first, then the
    // refresh that fills the list from m_installed.
    void Start()
    {
        m_pView->Send(kit::kWmInitialUpdate);
        m_pView->RefreshList(true);
    }

    // IViewDocument
    const CSoftwareList* GetInstalledList() const override { return &m_installed; }
    const CNewsList& GetNews() const override { return m_news; }
    std::unique_ptr<CNewsList> GetNewsList(int) const override { return nullptr; }
    std::unique_ptr<CSoftwareList> GetUpdateList() const override { return nullptr; }
    // Only the installed list exists here; asking for an imported list gives null.
    CSoftwareList* GetProgramList(const CSoftwareList* import) override { return import ? nullptr : &m_installed; }
    void SetIncludeInSearch(const std::wstring& key, bool included) override
    {
        // Every item whose registry key equals key changes, duplicates included.
        for (CSoftwareItem* item : m_installed) {
            if (item->GetRegKey() == key)
                item->m_nIncluded = included ? 1 : 0;
        }
    }
    const CZombieList* GetZombieList() const override { return nullptr; }
    void RemoveZombieEntry(const std::wstring&, bool) override { }

    // IFrameOperations: the list's own calls; the pages' do nothing here.
    void OnPrograms() override { }
    void OnSearchForUpdates() override { }
    BOOL OpenURL(const std::wstring&) override { return FALSE; }
    void OpenReadme(const std::wstring&) override { }
    void GotoUpdate(int) override { }
    void Uninstall(const std::wstring&) override { }
    void Repair(const std::wstring&) override { }
    void Modify(const std::wstring&) override { }
    BOOL OpenNews(int) override { return FALSE; }
    void OpenUpdateSend(const std::wstring&) override { }
    void CloseUpdateSend(const std::wstring&) override { }
    void RatingChange(const std::wstring&, int, int) override { }
    void GetPrice(const std::wstring&, int) override { }
    void SaveNotes(const std::wstring&, const std::wstring&) override { }
    void ShowNews(int) override { }
    // Selection goes through to the view; m_pView is set in OnCreateClient, so these calls need
    // the window created.
    void SelectProgram(const std::wstring& key) override { m_pView->SelectByKey(key); }
    void ChangeRating(const std::wstring&, int, int, bool) override { }
    void RefreshIncludeCheck(const std::wstring&, bool) override { }
    void ForwardEditCommand(UINT) override { }
    void ShowSearchBar(bool) override { }
    void SetActiveView(kit::View*) override { }
    const CSoftwareItem* GetSelectedProgram() override { return m_pView->GetSelectedItem(); }
    // Fixed answers instead of settings: system programs hidden, normal font, default filter.
    bool HideSystemPrograms() override { return true; }
    bool IsLargeFont() override { return false; }
    BOOL GetLastScanTime(std::wstring&) override { return FALSE; }
    IViewDocument* GetViewDocument() override { return this; }
    SFilterSettings GetDisplayFilter() override { return SFilterSettings(); }
    void RefreshDetailPanes() override { }
    void UpdateStatusBar() override
    {
        // Shows the count of installed programs; GetIdleMessage below formats the same text from
        // the same count.
        SetMessageText(kit::ResourceChain::Format(IDS_STATUS_INSTALLED, static_cast<int>(m_installed.GetCount())));
    }
    HWND GetSearchBox() override { return m_bar.Box(); }

protected:
    bool PreCreateWindow(CreateParams& params) override
    {
        // Names the frame's own class and asks for a 1000 by 750 window, then lets the base class
        // fill in the rest.
        params.className = kFrameClass;
        params.cx = 1000;
        params.cy = 750;
        return FrameWnd::PreCreateWindow(params);
    }
    int OnCreate(const CREATESTRUCTW& create) override
    {
        // The status bar is created before the scan, so UpdateStatusBar has a bar to write to; -1
        // makes window creation fail.
        if (FrameWnd::OnCreate(create) != 0 || !GetStatusBar().Create(Hwnd()))
            return -1;
        CSoftwareScanner scanner;
        // The scan fills m_installed during window creation, so the list has its data before Start
        // refreshes the view.
        scanner.ScanInstalled(&m_installed);
        UpdateStatusBar();
        return 0;
    }
    bool OnCreateClient(const CREATESTRUCTW&, const CreateContext&) override
    {
        // The bar comes before the view and is registered as a top bar; false from either creation
        // fails the frame's creation.
        if (!m_bar.Create(Hwnd()))
            return false;
        AddTopBar(m_bar.Hwnd());
        m_pView = std::make_unique<CQlbSoftwareView>(m_context);
        if (!m_pView->Create(Hwnd(), ClientRect(), ID_FIRST_PANE, nullptr))
            return false;
        // The view becomes the frame's client window once it exists.
        SetClientWindow(m_pView->Hwnd());
        return true;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Ends the message loop when the frame is destroyed, so closing the frame ends the
        // program.
        if (message == WM_DESTROY)
            PostQuitMessage(0);
        return FrameWnd::WindowProc(message, wParam, lParam);
    }
    std::wstring GetIdleMessage() const override
    {
        return kit::ResourceChain::Format(IDS_STATUS_INSTALLED, static_cast<int>(m_installed.GetCount()));
    }

private:
    SViewContext m_context;
    CSoftwareList m_installed;
    CNewsList m_news;
    CSearchBar m_bar;
    std::unique_ptr<CQlbSoftwareView> m_pView;
};

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int showCommand)
{
    // The list view and bar classes must be registered before the frame creates its view and
    // status bar.
    INITCOMMONCONTROLSEX controls { sizeof(controls), ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES };
    InitCommonControlsEx(&controls);
    CListFrame frame;
    // Creation runs OnCreate, which scans, and OnCreateClient; a failure ends the program with 1.
    if (!frame.LoadFrame(0, kit::FrameWnd::CreateContext()))
        return 1;
    // Start runs before Show, so the list is filled when the window first appears.
    frame.Start();
    frame.Show(showCommand);
    UpdateWindow(frame.Hwnd());
    // The loop gets an idle handler that always returns false.
    return kit::MessageLoop::Run([](long) { return false; });
}
