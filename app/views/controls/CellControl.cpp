/*
 * Gives the cell controls their shared drawing and click handling, and lets a row strip pick one
 * of six stacked images for a value.
 */
#include "views/controls/CellControl.h"

#include "views/FrameOperations.h"
#include "views/controls/CellBitmaps.h"

#include <algorithm>

void CCellControl::OnButtonDown(IFrameOperations* frame) const
{
    if (frame)
        frame->SelectProgram(m_sKey);
}

void CCellControl::DrawPart(HDC dc, const RECT& rect, const RECT& source) const
{
    COLORREF old = SetBkColor(dc, m_background);
    // An opaque text-out with no text fills the rectangle with the background colour, which is
    // then set back.
    ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr);
    SetBkColor(dc, old);
    if (m_pStrip)
        m_pStrip->Draw(dc, rect.left, rect.top, source, m_background);
}

// For example, -1 and 7 both become 5.
void CRowStripControl::SetValue(int value) { m_nValue = value >= 0 && value <= kMaxValue ? value : kMaxValue; }

bool CRowStripControl::LoadStrip() { return UseStrip(LoadCellStrip(StripId(), true)); }

bool CRowStripControl::UseStrip(std::shared_ptr<const kit::BitmapImage> strip)
{
    m_pStrip = std::move(strip);
    // At least one pixel per row is needed; a shorter or missing strip leaves the control without
    // an image.
    if (!m_pStrip || m_pStrip->Height() < kRows) {
        m_pStrip.reset();
        m_nImageWidth = m_nImageHeight = 0;
        return false;
    }
    m_nImageWidth = m_pStrip->Width();
    m_nImageHeight = m_pStrip->Height() / kRows;
    return true;
}

RECT CRowStripControl::RowSource(int value) const
{
    // Keyed strips have a one-line gap above each row.
    int top = value * m_nImageHeight + (m_pStrip && !m_pStrip->HasAlpha() ? 1 : 0);
    int bottom = top + m_nImageHeight;
    // Keeps the last row inside the strip: a keyed strip 66 tall has rows of 11, so value 5 starts
    // at 56 and would end at 67, cut to 66.
    if (m_pStrip)
        bottom = std::min(bottom, m_pStrip->Height());
    return RECT { 0, top, m_nImageWidth, bottom };
}
