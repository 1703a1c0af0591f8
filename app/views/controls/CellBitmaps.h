#pragma once
// The bitmap strips of the controls drawn in program-list cells, chosen by
// the size their image has on this screen, and loaded once per process: every
// cell that shows the same strip shares it (a list of thousands of rows would
// otherwise hold thousands of copies).
#include "kit/controls/BitmapImage.h"

#include <windows.h>

#include <memory>

// Kinds of link buttons.
enum EReportButtonKind {
    BUTTON_INFO = 1,
    BUTTON_NEWS = 2,
    BUTTON_DOWNLOAD = 3,
    BUTTON_PURCHASE = 4,
    BUTTON_DIRECT_DOWNLOAD = 6,
};

// scaled16: 16 px on this screen; scaled10: 10 px on this screen. 0 for a
// kind that has no bitmap.
UINT ReportButtonBitmapId(int kind, int scaled16);
UINT SecurityLevelBitmapId(int scaled10);
UINT StarRatingBitmapId(int scaled10);

// The strip with that id from the resource chain: alpha loads it as a 32-bit
// image with premultiplied alpha, otherwise at the screen's own depth (drawn
// with magenta keyed out). Null when it cannot be loaded.
std::shared_ptr<const kit::BitmapImage> LoadCellStrip(UINT id, bool alpha);

// Bits per pixel of the screen.
int ScreenBitsPerPixel();
