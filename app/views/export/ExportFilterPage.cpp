/*
 * Builds and runs the wizard page that lists the sheet's programs in a checkable report grid. The
 * grid is made once, on the first activation, over a hidden placeholder control; later activations
 * only refresh the buttons. m_nChecked counts the checked rows. The initial fill, the
 * check-changed callback and CheckAll keep it in step, and PostButtons enables Next only while the
 * count is positive. Next copies the checked rows' keys into the sheet in the grid's displayed
 * order.
 */
#include "views/export/ExportFilterPage.h"

#include "inventory/model/DisplayFilter.h"
#include "inventory/model/SoftwareItem.h"
#include "kit/app/Dpi.h"
#include "res/resource.h"
#include "views/export/ExportFilterRecord.h"
#include "views/export/ExportSheet.h"

#include <memory>

namespace {

// The column of the sort: the name.
const int kNameColumn = 1;

} // namespace

CExportFilterPage::CExportFilterPage(CExportSheet& sheet)
    : PropertyPage(IDD_EXPORT_FILTER)
    , m_sheet(sheet)
{
}

BOOL CExportFilterPage::IsHiddenByFilter(const CSoftwareItem* program) const
{
    const SFilterSettings* filter = m_sheet.GetDisplayFilter();
    if (filter == nullptr || program == nullptr)
        return FALSE;
    return IsHiddenByDisplayFilter(*filter, *program) ? TRUE : FALSE;
}

BOOL CExportFilterPage::OnInitDialog()
{
    PlaceExportPicture(Hwnd(), m_picture);
    return TRUE;
}

bool CExportFilterPage::OnSetActive()
{
    // The list already exists after the first activation; building it again would add every
    // program a second time.
    if (m_bCreated) {
        PostButtons();
        return true;
    }
    m_sheet.SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    CreateList();
    PostButtons();
    return true;
}

void CExportFilterPage::CreateList()
{
    // Over the hidden placeholder, in the same place.
    RECT rect = {};
    const HWND placeholder = Item(IDC_EXPORT_LIST_PLACE);
    GetWindowRect(placeholder, &rect);
    // Both corners of the placeholder's screen rectangle are mapped into the page's client
    // coordinates to give the grid's position.
    MapWindowPoints(nullptr, Hwnd(), reinterpret_cast<POINT*>(&rect), 2);

    kit::ReportColumns& columns = m_grid.Model().Columns();
    columns.Clear();
    kit::ReportColumn check;
    check.itemIndex = CExportFilterRecord::kCheckCell;
    check.width = kit::Dpi::Scale(20);
    columns.Add(check);
    kit::ReportColumn name;
    name.itemIndex = CExportFilterRecord::kNameCell;
    name.caption = L"Name";
    name.width = kit::Dpi::Scale(160);
    columns.Add(name);
    kit::ReportColumn version;
    version.itemIndex = CExportFilterRecord::kVersionCell;
    version.caption = L"Version";
    version.width = kit::Dpi::Scale(80);
    columns.Add(version);
    kit::ReportColumn key;
    key.itemIndex = CExportFilterRecord::kKeyCell;
    key.caption = L"Regkey";
    // The key column is hidden and unsortable; GetKey reads the key from the record's cell, not
    // from what is shown.
    key.width = kit::Dpi::Scale(10);
    key.visible = false;
    key.sortable = false;
    columns.Add(key);

    m_nChecked = 0;
    for (CSoftwareItem* program : m_sheet.GetPrograms()) {
        if (program == nullptr)
            continue;
        // Programs that the display filter hides start unchecked; all other programs start
        // checked.
        const bool checked = !IsHiddenByFilter(program);
        auto record = std::make_unique<CExportFilterRecord>(*program, checked);
        // The count comes from the record rather than from checked, because a row without cells
        // never reports itself as checked.
        if (record->IsChecked())
            ++m_nChecked;
        m_grid.Model().Add(std::move(record));
    }
    // Sorting by the name column means that the displayed rows no longer follow the order of
    // GetPrograms.
    m_grid.Model().SetSort(kNameColumn, true);
    m_grid.onCheckChanged = [this](kit::ReportRecord& record, int) {
        // The callback follows a single row's flip, so the count moves by one in the direction of
        // the new state.
        m_nChecked += static_cast<CExportFilterRecord&>(record).IsChecked() ? 1 : -1;
        PostButtons();
    };
    if (!m_grid.Create(Hwnd(), IDC_EXPORT_LIST, rect, false))
        return;
    SetWindowLongPtrW(m_grid.Hwnd(), GWL_EXSTYLE, GetWindowLongPtrW(m_grid.Hwnd(), GWL_EXSTYLE) | WS_EX_CLIENTEDGE);
    // Inserting the grid right after the placeholder in z-order gives it the placeholder's tab
    // position. SWP_FRAMECHANGED makes the added client edge take effect.
    SetWindowPos(m_grid.Hwnd(), placeholder, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_FRAMECHANGED);
    m_bCreated = true;
}

void CExportFilterPage::CheckAll(bool checked)
{
    // SetChecked fails on rows without cells, so those rows are never counted; unchecking all
    // leaves the count at zero.
    m_nChecked = 0;
    kit::ReportModel& model = m_grid.Model();
    for (size_t i = 0; i < model.RecordCount(); ++i) {
        auto& record = static_cast<CExportFilterRecord&>(model.RecordAt(i));
        if (record.SetChecked(checked) && checked)
            ++m_nChecked;
    }
    if (m_grid.IsWindow())
        InvalidateRect(m_grid.Hwnd(), nullptr, FALSE);
    PostButtons();
}

void CExportFilterPage::PostButtons()
{
    // For example, two checked rows give Back and Next, while zero checked rows give Back alone.
    m_sheet.SetWizardButtons(m_nChecked > 0 ? PSWIZB_BACK | PSWIZB_NEXT : PSWIZB_BACK);
}

LRESULT CExportFilterPage::OnWizardNext()
{
    m_sheet.ClearSelectedKeys();
    const kit::ReportModel& model = m_grid.Model();
    // RowCount and RowRecord walk the rows as displayed after sorting, which fixes the order of
    // the selected keys.
    for (size_t row = 0; row < model.RowCount(); ++row) {
        const auto* record = static_cast<const CExportFilterRecord*>(model.RowRecord(row));
        std::wstring key;
        if (record != nullptr && record->IsChecked() && record->GetKey(key))
            m_sheet.AddSelectedKey(key);
    }
    // Returning 0 lets the wizard move on to the next page.
    return 0;
}

bool CExportFilterPage::OnCommand(UINT id, UINT code, HWND control)
{
    if (code == BN_CLICKED && (id == IDC_EXPORT_SELECT_ALL || id == IDC_EXPORT_SELECT_NONE)) {
        CheckAll(id == IDC_EXPORT_SELECT_ALL);
        return true;
    }
    return PropertyPage::OnCommand(id, code, control);
}
