#pragma once
// The first page of the export wizard: texts only.
#include "kit/controls/FittedPicture.h"
#include "kit/dialog/PropertyPage.h"

class CExportSheet;

class CExportWelcomePage : public kit::PropertyPage {
public:
    explicit CExportWelcomePage(CExportSheet& sheet);

protected:
    BOOL OnInitDialog() override;
    bool OnSetActive() override;

private:
    CExportSheet& m_sheet;
    kit::FittedPicture m_picture;
};
