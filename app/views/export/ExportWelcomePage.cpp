/*
 * First page of the export wizard: it places the export picture when the dialog opens and enables
 * only the Next button each time it becomes active.
 */
#include "views/export/ExportWelcomePage.h"

#include "res/resource.h"
#include "views/export/ExportSheet.h"

CExportWelcomePage::CExportWelcomePage(CExportSheet& sheet)
    : PropertyPage(IDD_EXPORT_WELCOME)
    , m_sheet(sheet)
{
}

BOOL CExportWelcomePage::OnInitDialog()
{
    PlaceExportPicture(Hwnd(), m_picture);
    return TRUE;
}

bool CExportWelcomePage::OnSetActive()
{
    m_sheet.SetWizardButtons(PSWIZB_NEXT);
    return true;
}
