#pragma once
// The upper pane: a container of pages of which one is shown. Page 1 is the
// start page, page 2 the installed programs, page 3 the cleaner list, page 4
// one of the imported lists. The frame's questions and commands go to the
// list on the shown page (the active list view: the installed programs on
// page 2, the shown import view on page 4, none otherwise); on any other
// page they do nothing and answer 0, null or an empty text.
//
// Import views are named by their view pointer (the position), never by
// their child window id, which may collide with another page's.
#include "kit/frame/View.h"
#include "views/ViewContext.h"
#include "views/container/ListViewPorts.h"

#include <list>
#include <memory>
#include <string>

class CQlbStartView;

class CQlbBrowserView : public kit::View {
public:
    enum EPage { kNoPage = 0, kStartPage = 1, kProgramsPage = 2, kCleanerPage = 3, kImportPage = 4 };

    CQlbBrowserView(const SViewContext& context, SListPageFactory factory);
    ~CQlbBrowserView() override;

    // Creates the pane and its pages: the start page, the installed
    // programs, the cleaner and the first import view. False (no window
    // left) when the start page, the installed programs or the first import
    // view cannot be made; without a cleaner the pane still works.
    bool Create(HWND parent, const RECT& rect, UINT id, kit::Document* document);

    int GetCurrentPage() const { return m_nPage; }
    // The shown page's window; null before a page was shown.
    HWND GetShownPageWindow() const;
    CQlbStartView* GetStartView() const { return m_pStartView.get(); }
    IProgramListView* GetProgramsView() const { return m_pProgramsView.get(); }
    ICleanerView* GetCleanerView() const { return m_pCleanerView.get(); }

    // Forwarded to the active list view.
    IProgramListView* GetActiveListView() const;
    const CSoftwareItem* GetSelectedItem() const;
    std::wstring GetSelectedUninstallString() const;
    std::wstring GetSelectedModifyPath() const;
    std::wstring GetSelectedRepairCommand() const;
    std::wstring GetSelectedInfoUrl() const;
    std::wstring GetSelectedDownloadUrl() const;
    std::wstring GetSelectedDirectDownloadUrl() const;
    std::wstring GetSelectedPurchaseUrl() const;
    // ESelectedAction bits of the selected program.
    int GetSelectedActions() const;
    BOOL IsSelectedIncluded() const;
    BOOL IsColumnVisible(UINT commandId) const;
    void ToggleColumn(UINT commandId);
    void SetLargeFont(bool large);
    void RememberNeighbourRow();

    // Page 2 only.
    void SelectProgramByKey(const std::wstring& key);
    void SelectProgramById(int productId);
    // The include check of a program changed in the list shown: every other
    // list shows the same.
    void SyncIncludeCheck(const std::wstring& key, bool checked);

    // A refresh of a list gives it the keyboard focus only while the user is
    // on its page (MayTakeFocus).
    void RefreshProgramList(bool reselect);
    void RefreshImportView(IProgramListView* position, bool reselect);
    void RefreshStartPage();
    void RefreshCleaner();

    // Page switching; false when a page the switch needs is missing.
    bool ShowStartPage();
    bool ShowProgramsPage();
    bool ShowCleanerPage();
    bool ShowImportPage(IProgramListView* position);

    // Imported lists.
    BOOL AddImportView(SImportAccess& access);
    void SetFirstImportList(SImportAccess& access);
    void RemoveImportView(IProgramListView* position);
    IProgramListView* GetFirstImportPos() const;
    IProgramListView* GetNextImportPos(IProgramListView* position) const;
    IProgramListView* GetPrevImportPos(IProgramListView* position) const;
    IProgramListView* GetShownImportPos() const { return m_pShownImport; }

    BOOL SaveListSettings();

    // Page 3 only.
    std::unique_ptr<CZombieList> GetCheckedZombies();
    BOOL HasCleanerSelection(bool exactlyOne) const;
    void RemoveCheckedZombies();

    // The frame's search bar is shown on page 2 only.
    void UpdateSearchBar();

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    kit::View* ViewOfPage(int page) const;
    bool IsImportView(IProgramListView* position) const;
    // Hides the current page (unless it is view again), makes view the
    // frame's active view and shows it.
    void SwitchTo(int page, kit::View& view);
    // Whether a refresh of the list on page may move the keyboard focus into it.
    bool MayTakeFocus(const kit::View& page) const;
    void FocusAfterRefresh(kit::View& page);
    void FillPane(kit::View& view);
    void EnableAndRefreshTabs();

    SViewContext m_context;
    SListPageFactory m_factory;
    kit::Document* m_pDocument = nullptr;
    std::unique_ptr<CQlbStartView> m_pStartView;
    std::unique_ptr<IProgramListView> m_pProgramsView;
    std::unique_ptr<ICleanerView> m_pCleanerView;
    std::list<std::unique_ptr<IProgramListView>> m_importViews;
    IProgramListView* m_pShownImport = nullptr;
    int m_nPage = kNoPage;
};
