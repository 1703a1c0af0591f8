#pragma once
// The export wizard's title of the list and the kind of export: a program
// list that the program can import, or an HTML document.
#include "kit/controls/FittedPicture.h"
#include "kit/dialog/PropertyPage.h"

#include <string>

class CExportSheet;

class CExportTitlePage : public kit::PropertyPage {
public:
    explicit CExportTitlePage(CExportSheet& sheet);

protected:
    BOOL OnInitDialog() override;
    bool OnSetActive() override;
    LRESULT OnWizardNext() override;

private:
    CExportSheet& m_sheet;
    kit::FittedPicture m_picture;
};
