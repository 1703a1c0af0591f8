#pragma once
// The security level of a program (0 to 5) as a row of a level strip. A
// click only selects its row.
#include "views/controls/CellControl.h"

class CSecurityLevelCtrl : public CRowStripControl {
public:
    CSecurityLevelCtrl()
        : CRowStripControl(0)
    {
    }
    void DrawImage(HDC dc, const RECT& rect) const override;

protected:
    UINT StripId() const override;
};
