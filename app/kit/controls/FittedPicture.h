#pragma once
// A dialog's picture (a static control with SS_BITMAP) shown whole inside an
// area at the area's top-left corner: its proportions kept, scaled smoothly.
// The static's own stretching (SS_REALSIZECONTROL) squeezes a bitmap into the
// control's shape and drops rows and columns, which leaves stripes.
#include "kit/window/Gdi.h"
#include "kit/window/Wnd.h"

#include <windows.h>

#include <cstdint>
#include <vector>

namespace kit {

// The largest size with the image's proportions that fits into the area
// (each side at least 1); 0 x 0 for an empty image or area.
SIZE FitKeepingProportions(SIZE image, SIZE area);

// Scales 32-bit pixels (rows top-down, 0xAARRGGBB) by area averaging: each
// target pixel is the mean of the source pixels under it, each weighted by
// how much of it lies under the target pixel. Empty for a size that does not
// match the pixels or an empty target.
std::vector<uint32_t> ScalePixelsSmooth(const std::vector<uint32_t>& source, SIZE from, SIZE to);

// Takes over a dialog's picture static (SS_BITMAP): its bitmap, an opaque
// picture, is scaled smoothly to fit into an area with its proportions and
// drawn at the area's top-left corner, and the control is made as large as
// the scaled picture. The static keeps its own bitmap; this object owns the
// scaled copy.
class FittedPicture : public Wnd {
public:
    // area: the parent's client coordinates. False (the control left as it
    // is) when it has no bitmap or is already taken over.
    bool Attach(HWND pictureStatic, const RECT& area);
    SIZE Size() const { return m_size; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    ScopedBitmap m_fitted;
    SIZE m_size { 0, 0 };
};

} // namespace kit
