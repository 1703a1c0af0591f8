#pragma once
// A star rating (0 to 5) as a row of a star strip. A changeable rating (the
// user's own) follows the mouse while it hovers: the five star positions give
// the ratings 1 to 5, and a click makes the hovered rating the rating. A
// read-only rating (the average) only selects its row.
#include "views/controls/CellControl.h"

class CStarRatingCtrl : public CRowStripControl {
public:
    CStarRatingCtrl()
        : CRowStripControl(2)
    {
    }

    // Draws the hovered rating while the mouse is over a changeable control,
    // else the rating.
    void DrawImage(HDC dc, const RECT& rect) const override;
    // The rating the position x (pixels from the control's left edge) stands
    // for: x / (image width / 5) + 1, at most 5; the rating itself when the
    // image is narrower than 5 pixels.
    int HoverRatingAt(int x) const;
    // The mouse moved to x over the control; true when the hovered rating changed.
    bool OnMouseMove(int x);
    void OnMouseLeave() { m_bHot = false; }
    // A click at x: a changeable control takes the rating at x and tells the
    // frame (ChangeRating with the key, the old and the new rating, and the
    // details page updated). False when nothing changed hands.
    bool OnClick(int x, IFrameOperations* frame);

    bool m_bChangeable = true;
    bool m_bHot = false;
    int m_nHoverRating = 0;

protected:
    UINT StripId() const override;
};
