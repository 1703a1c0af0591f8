/*
 * Supplies a page factory whose program list and cleaner list each create a plain window through
 * the base view and answer every query with nothing: no selected item, empty strings, FALSE, and
 * an empty zombie list. Each lambda in the factory makes a new page on every call and returns it
 * as a unique_ptr, so the caller owns each page and no two calls share one.
 */
#include "shell/panes/EmptyListPages.h"

#include "inventory/model/ZombieList.h"
#include "kit/frame/View.h"

namespace {

// A program list page that keeps no rows: its window comes from CreateView, each setter, refresh
// and selection call does nothing, and each getter reports an empty selection.
class CEmptyProgramList : public kit::View, public IProgramListView {
public:
    bool CreateListView(HWND parent, const RECT& rect, UINT id, kit::Document* document) override
    {
        return CreateView(parent, rect, id, document);
    }
    kit::View& GetView() override { return *this; }
    // A null item tells the caller that nothing is selected on this page.
    const CSoftwareItem* GetSelectedItem() override { return nullptr; }
    std::wstring GetSelectedUninstallString() override { return std::wstring(); }
    std::wstring GetSelectedModifyPath() override { return std::wstring(); }
    std::wstring GetSelectedRepairCommand() override { return std::wstring(); }
    std::wstring GetSelectedInfoUrl() override { return std::wstring(); }
    std::wstring GetSelectedDownloadUrl() override { return std::wstring(); }
    std::wstring GetSelectedDirectDownloadUrl() override { return std::wstring(); }
    std::wstring GetSelectedPurchaseUrl() override { return std::wstring(); }
    BOOL IsSelectedIncluded() override { return FALSE; }
    BOOL IsColumnVisible(UINT) override { return FALSE; }
    void ToggleColumn(UINT) override { }
    void SetLargeFont(bool) override { }
    void RememberNeighbourRow() override { }
    void SelectProgramByKey(const std::wstring&) override { }
    void SelectProgramById(int) override { }
    void SetIncludeCheck(const std::wstring&, bool) override { }
    void RefreshList(bool) override { }
    void SetImportList(UINT, CSoftwareList*, IProgramListView*) override { }
    // FALSE reports that no list settings were saved.
    BOOL SaveListSettings() override { return FALSE; }
};

class CEmptyCleanerList : public kit::View, public ICleanerView {
public:
    bool CreateListView(HWND parent, const RECT& rect, UINT id, kit::Document* document) override
    {
        return CreateView(parent, rect, id, document);
    }
    kit::View& GetView() override { return *this; }
    void FillList() override { }
    // An empty list instead of null, so the result of this call is never null.
    std::unique_ptr<CZombieList> GetCheckedZombies() override { return std::make_unique<CZombieList>(); }
    BOOL HasSelection(bool) override { return FALSE; }
    void RemoveCheckedZombies() override { }
};

} // namespace

SListPageFactory MakeEmptyListPages()
{
    SListPageFactory factory;
    // The lambdas capture nothing, so the factory can be copied and called any number of times.
    factory.m_makeProgramList = [] { return std::make_unique<CEmptyProgramList>(); };
    factory.m_makeCleaner = [] { return std::make_unique<CEmptyCleanerList>(); };
    return factory;
}
