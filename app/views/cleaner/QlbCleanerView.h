#pragma once
// The cleaner: the orphaned uninstall entries of the last search, in a grid
// where the user selects one or more rows for the cleaner commands (open in
// the registry editor, back up, remove). The rows are refilled after each
// search and after a removal.
#include "views/container/ListViewPorts.h"
#include "views/programlist/QlbReportView.h"

#include <memory>

class CZombieList;

class CQlbCleanerView : public CQlbReportView, public ICleanerView {
public:
    explicit CQlbCleanerView(const SViewContext& context);
    ~CQlbCleanerView() override;

    bool CreateListView(HWND parent, const RECT& rect, UINT id, kit::Document* document) override
    {
        return Create(parent, rect, id, document);
    }
    kit::View& GetView() override { return *this; }

    // Rebuilds the rows from the document's list of orphaned entries.
    void FillList() override;
    // A new list of the selected rows' entries, each holding the row's full
    // key path in the place of the key name, its 64-bit flag and machine flag
    // 0 (the launcher takes the path as it is); empty when nothing is
    // selected, null without a document.
    std::unique_ptr<CZombieList> GetCheckedZombies() override;
    // Removes the selected rows' entries from the document and refills.
    void RemoveCheckedZombies() override;
    // Exactly one selected row (exactlyOne) or at least one.
    BOOL HasSelection(bool exactlyOne) override;

protected:
    void OnInitialUpdate() override;
    int OnCreate() override;

private:
    void CreateColumns();

    bool m_bInitialised = false;
};
