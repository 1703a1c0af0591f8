#pragma once
// The main frame's upper pane: the page container of the views
// (CQlbBrowserView) as the frame sees it (IUpperPane). The container makes
// its pages when the pane's window is created.
//
// The frame names import views by small numbers (ImportViewPos), the
// container by the list view itself: the pane keeps the pairs, handing out
// a new number for each view it is told about, and forgets a number when its
// view goes.
#include "shell/frame/FramePanes.h"
#include "shell/panes/HostingPane.h"
#include "views/ViewContext.h"
#include "views/container/ListViewPorts.h"
#include "views/container/QlbBrowserView.h"

#include <utility>
#include <vector>

class CBrowserPane : public CHostingPane<CQlbBrowserView>, public IUpperPane {
public:
    CBrowserPane(const SViewContext& context, SListPageFactory lists);

    CQlbBrowserView& Container() { return m_view; }

    int GetCurrentPage() const override { return m_view.GetCurrentPage(); }
    void ShowStartPage() override { m_view.ShowStartPage(); }
    void ShowProgramsPage() override { m_view.ShowProgramsPage(); }
    void ShowCleanerPage() override { m_view.ShowCleanerPage(); }
    void ShowImportPage(ImportViewPos view) override;
    void RefreshStartPage() override { m_view.RefreshStartPage(); }
    void RefreshProgramList(bool reselect) override { m_view.RefreshProgramList(reselect); }
    void RefreshCleaner() override { m_view.RefreshCleaner(); }
    HWND GetPageWindow() const override { return m_view.GetShownPageWindow(); }

    ImportViewPos GetShownImportPos() const override;
    ImportViewPos GetNextImportPos(ImportViewPos view) const override;
    ImportViewPos GetPrevImportPos(ImportViewPos view) const override;
    void SetFirstImportList(SImportEntry& entry) override;
    bool AddImportView(const std::wstring& title, SImportEntry& entry) override;
    void RemoveImportView(ImportViewPos view) override;
    void RefreshImportView(ImportViewPos view, bool reselect) override;

    CSoftwareItem* GetSelectedItem() const override;
    unsigned GetSelectedActions() const override { return static_cast<unsigned>(m_view.GetSelectedActions()); }
    bool IsSelectedIncluded() const override { return m_view.IsSelectedIncluded() != FALSE; }
    std::wstring GetSelectedInfoUrl() const override { return m_view.GetSelectedInfoUrl(); }
    std::wstring GetSelectedDownloadUrl() const override { return m_view.GetSelectedDownloadUrl(); }
    std::wstring GetSelectedDirectDownloadUrl() const override { return m_view.GetSelectedDirectDownloadUrl(); }
    std::wstring GetSelectedPurchaseUrl() const override { return m_view.GetSelectedPurchaseUrl(); }
    std::vector<std::wstring> GetColumnNames() const override;
    bool IsColumnVisible(UINT commandId) const override { return m_view.IsColumnVisible(commandId) != FALSE; }
    void ToggleColumn(UINT commandId) override { m_view.ToggleColumn(commandId); }
    void ToggleFocusedInclude() override;
    void SetLargeFont(bool on) override { m_view.SetLargeFont(on); }
    bool SaveListSettings() override { return m_view.SaveListSettings() != FALSE; }
    bool HasCleanerSelection(bool exactlyOne) const override { return m_view.HasCleanerSelection(exactlyOne) != FALSE; }

    std::wstring GetSelectedUninstallString() const override { return m_view.GetSelectedUninstallString(); }
    std::wstring GetSelectedModifyPath() const override { return m_view.GetSelectedModifyPath(); }
    std::wstring GetSelectedRepairCommand() const override { return m_view.GetSelectedRepairCommand(); }
    void RememberNeighbourRow() override { m_view.RememberNeighbourRow(); }
    void SelectProgramByKey(const std::wstring& key) override { m_view.SelectProgramByKey(key); }
    void SelectProgramById(int productId) override { m_view.SelectProgramById(productId); }
    void SyncIncludeCheck(const std::wstring& key, bool included) override { m_view.SyncIncludeCheck(key, included); }
    std::unique_ptr<CZombieList> GetCheckedZombies() override { return m_view.GetCheckedZombies(); }

private:
    // 0 for null; a view the pane has not numbered yet gets the next number.
    ImportViewPos PosOf(IProgramListView* view) const;
    // Null for 0 and for a number whose view has gone.
    IProgramListView* ViewOf(ImportViewPos pos) const;

    mutable std::vector<std::pair<ImportViewPos, IProgramListView*>> m_positions;
    mutable ImportViewPos m_nNextPos = 1;
};
