/*
 * Handles mouse input and drawing for the star rating control. Mouse moves record a hovered
 * rating, and a click commits that rating and reports the change to the frame. Drawing picks the
 * strip row for the hovered rating or for the stored one.
 */
#include "views/controls/StarRatingCtrl.h"

#include "kit/app/Dpi.h"
#include "views/FrameOperations.h"
#include "views/controls/CellBitmaps.h"

void CStarRatingCtrl::DrawImage(HDC dc, const RECT& rect) const
{
    DrawPart(dc, rect, RowSource(m_bHot && m_bChangeable ? m_nHoverRating : m_nValue));
}

int CStarRatingCtrl::HoverRatingAt(int x) const
{
    const int step = m_nImageWidth / kMaxValue;
    if (step == 0)
        return m_nValue;
    // With a 100-pixel image the step is 20, so x = 45 gives 45 / 20 + 1 = 3, and x = 100 gives 6,
    // which is clamped to kMaxValue.
    const int rating = x / step + 1;
    return rating > kMaxValue ? kMaxValue : rating;
}

bool CStarRatingCtrl::OnMouseMove(int x)
{
    // A read-only control also becomes hot, but DrawImage ignores the hover unless the control is
    // changeable.
    m_bHot = true;
    if (!m_bChangeable)
        return false;
    const int rating = HoverRatingAt(x);
    if (rating == m_nHoverRating)
        return false;
    m_nHoverRating = rating;
    return true;
}

bool CStarRatingCtrl::OnClick(int x, IFrameOperations* frame)
{
    if (!m_bChangeable || !m_pRow)
        return false;
    // The old value is kept so that ChangeRating can report both the old and the new rating.
    const int previous = m_nValue;
    m_nHoverRating = HoverRatingAt(x);
    m_nValue = m_nHoverRating;
    if (frame)
        frame->ChangeRating(m_sKey, previous, m_nValue, true);
    return true;
}

UINT CStarRatingCtrl::StripId() const { return StarRatingBitmapId(kit::Dpi::Scale(10)); }
