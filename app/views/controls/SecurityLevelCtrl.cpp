/*
 * Draws the level's row from the strip chosen for 10 px at the screen's scale.
 */
#include "views/controls/SecurityLevelCtrl.h"

#include "kit/app/Dpi.h"
#include "views/controls/CellBitmaps.h"

void CSecurityLevelCtrl::DrawImage(HDC dc, const RECT& rect) const { DrawPart(dc, rect, RowSource(m_nValue)); }

UINT CSecurityLevelCtrl::StripId() const { return SecurityLevelBitmapId(kit::Dpi::Scale(10)); }
