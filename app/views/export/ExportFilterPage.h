#pragma once
// The export wizard's choice of programs: one checked row per program of the
// sheet, except those the main window's display filter hides, which are
// listed unchecked. Next is offered while at least one row is checked; on
// leaving, the checked rows' keys become the sheet's selection, in row order.
#include "kit/controls/FittedPicture.h"
#include "kit/controls/ReportGrid.h"
#include "kit/dialog/PropertyPage.h"

class CExportSheet;
class CSoftwareItem;

class CExportFilterPage : public kit::PropertyPage {
public:
    explicit CExportFilterPage(CExportSheet& sheet);

    // Whether the sheet's display filter hides the program (never without a
    // filter or a program).
    BOOL IsHiddenByFilter(const CSoftwareItem* program) const;

    int GetCheckedCount() const { return m_nChecked; }
    kit::ReportGrid& Grid() { return m_grid; }

protected:
    BOOL OnInitDialog() override;
    bool OnSetActive() override;
    LRESULT OnWizardNext() override;
    bool OnCommand(UINT id, UINT code, HWND control) override;

private:
    void CreateList();
    void CheckAll(bool checked);
    void PostButtons();

    CExportSheet& m_sheet;
    kit::FittedPicture m_picture;
    kit::ReportGrid m_grid;
    int m_nChecked = 0;
    bool m_bCreated = false;
};
