/*
 * Implements the wizard page for the export's title and type. The page shows the sheet's current
 * values when it is created and writes them back on Next. The file page then uses them for its
 * default file name.
 */
#include "views/export/ExportTitlePage.h"

#include "res/resource.h"
#include "views/export/ExportSheet.h"

CExportTitlePage::CExportTitlePage(CExportSheet& sheet)
    : PropertyPage(IDD_EXPORT_TITLE)
    , m_sheet(sheet)
{
}

BOOL CExportTitlePage::OnInitDialog()
{
    PlaceExportPicture(Hwnd(), m_picture);
    SetItemText(IDC_EXPORT_TITLE_EDIT, m_sheet.m_sTitle);
    SetRadio(IDC_EXPORT_AS_LIST, IDC_EXPORT_AS_HTML, m_sheet.m_nExportType);
    return TRUE;
}

bool CExportTitlePage::OnSetActive()
{
    m_sheet.SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    return true;
}

LRESULT CExportTitlePage::OnWizardNext()
{
    m_sheet.m_sTitle = GetItemText(IDC_EXPORT_TITLE_EDIT);
    const int type = GetRadio(IDC_EXPORT_AS_LIST, IDC_EXPORT_AS_HTML);
    // A negative GetRadio result, meaning no button is checked, falls back to a program list.
    m_sheet.m_nExportType = type < 0 ? EXPORT_PROGRAM_LIST : type;
    return 0;
}
