#pragma once
// Plain panes for the main frame while its real views are not built: the
// upper one keeps the page state and the import views' bookkeeping and shows
// an empty area; the lower one shows an empty area. They answer every
// question about a selection as "none".
#include <vector>

#include "kit/frame/View.h"
#include "shell/frame/CommandState.h"
#include "shell/frame/FramePanes.h"

class CStandInUpperPane : public kit::View, public IUpperPane {
public:
    CStandInUpperPane();

    // PAGE_NONE until one of the Show calls runs.
    int GetCurrentPage() const override { return m_nPage; }
    void ShowStartPage() override { m_nPage = PAGE_START; }
    void ShowProgramsPage() override { m_nPage = PAGE_PROGRAMS; }
    void ShowCleanerPage() override { m_nPage = PAGE_CLEANER; }
    void ShowImportPage(ImportViewPos view) override;
    void RefreshStartPage() override { }
    void RefreshProgramList(bool) override { }
    void RefreshCleaner() override { }
    // There are no page views of its own, so the pane's own window stands in for the page window.
    HWND GetPageWindow() const override { return Hwnd(); }

    ImportViewPos GetShownImportPos() const override { return m_nShownImport; }
    ImportViewPos GetNextImportPos(ImportViewPos view) const override;
    ImportViewPos GetPrevImportPos(ImportViewPos view) const override;
    void SetFirstImportList(SImportEntry& entry) override;
    bool AddImportView(const std::wstring& title, SImportEntry& entry) override;
    void RemoveImportView(ImportViewPos view) override;
    void RefreshImportView(ImportViewPos, bool) override { }

    CSoftwareItem* GetSelectedItem() const override { return nullptr; }
    unsigned GetSelectedActions() const override { return 0; }
    bool IsSelectedIncluded() const override { return false; }
    std::wstring GetSelectedInfoUrl() const override { return std::wstring(); }
    std::wstring GetSelectedDownloadUrl() const override { return std::wstring(); }
    std::wstring GetSelectedDirectDownloadUrl() const override { return std::wstring(); }
    std::wstring GetSelectedPurchaseUrl() const override { return std::wstring(); }
    std::vector<std::wstring> GetColumnNames() const override { return {}; }
    bool IsColumnVisible(UINT) const override { return false; }
    void ToggleColumn(UINT) override { }
    void ToggleFocusedInclude() override { }
    void SetLargeFont(bool) override { }
    // Reports success with nothing to save, so a caller treats saving as done.
    bool SaveListSettings() override { return true; }
    bool HasCleanerSelection(bool) const override { return false; }
    std::wstring GetSelectedUninstallString() const override { return std::wstring(); }
    std::wstring GetSelectedModifyPath() const override { return std::wstring(); }
    std::wstring GetSelectedRepairCommand() const override { return std::wstring(); }
    void RememberNeighbourRow() override { }
    void SelectProgramByKey(const std::wstring&) override { }
    void SelectProgramById(int) override { }
    void SyncIncludeCheck(const std::wstring&, bool) override { }
    std::unique_ptr<CZombieList> GetCheckedZombies() override;

    // The import views in order.
    const std::vector<ImportViewPos>& ImportViews() const { return m_ImportViews; }

private:
    // The position of view in m_ImportViews, or -1 when it is absent.
    int IndexOf(ImportViewPos view) const;

    // PAGE_NONE until a Show call; the constructor sets the two numbers below to kFirstImportView
    // and the one after it, replacing these defaults of 0.
    int m_nPage = PAGE_NONE;
    // Numbers in the order they were added; removal keeps the order of the rest.
    std::vector<ImportViewPos> m_ImportViews;
    // The shown import view, 0 once none is left.
    ImportViewPos m_nShownImport = 0;
    // The next number AddImportView hands out; it only grows.
    ImportViewPos m_nNextView = 0;
};

// No tabs at all: tab lookups answer false or null, and SwitchTab false means no tab changed.
class CStandInLowerPane : public kit::View, public ILowerPane {
public:
    void SetLargeFont(bool) override { }
    void RefreshDetails() override { }
    bool HasFormTab(const std::wstring&) const override { return false; }
    void RemoveFormTab(const std::wstring&) override { }
    HWND GetActiveTabView() const override { return nullptr; }
    HWND GetTabRow() const override { return nullptr; }
    bool SwitchTab(bool) override { return false; }
    bool ChangeDetailsRating(int) override { return false; }
    bool ChangeDetailsPrice(int, const std::wstring&) override { return false; }
};
