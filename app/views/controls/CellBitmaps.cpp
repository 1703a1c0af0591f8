/*
 * Maps a kind and a screen-scaled size to one of four bitmap resources, and loads each strip once
 * into a process-wide cache keyed by id and alpha mode.
 */
#include "views/controls/CellBitmaps.h"

#include "kit/app/ResourceChain.h"
#include "res/resource.h"

#include <map>
#include <utility>

namespace {

// Index of the size step: below the first bound 0, then 1, 2, 3.
int SizeStep(int scaled, int bound1, int bound2, int bound3)
{
    // The bounds are the sizes of the larger bitmaps: at 150 % a 16 px button scales to 24, not
    // below 24 but below 32, so step 2, the 24 px bitmap.
    if (scaled < bound1)
        return 0;
    if (scaled < bound2)
        return 1;
    if (scaled < bound3)
        return 2;
    return 3;
}

struct SButtonBitmaps {
    int kind;
    UINT ids[4];
};

const SButtonBitmaps kButtons[] = {
    { BUTTON_INFO, { IDB_BUTTON_INFO_16, IDB_BUTTON_INFO_20, IDB_BUTTON_INFO_24, IDB_BUTTON_INFO_32 } },
    { BUTTON_NEWS, { IDB_BUTTON_NEWS_16, IDB_BUTTON_NEWS_20, IDB_BUTTON_NEWS_24, IDB_BUTTON_NEWS_32 } },
    { BUTTON_DOWNLOAD,
        { IDB_BUTTON_DOWNLOAD_16, IDB_BUTTON_DOWNLOAD_20, IDB_BUTTON_DOWNLOAD_24, IDB_BUTTON_DOWNLOAD_32 } },
    { BUTTON_PURCHASE,
        { IDB_BUTTON_PURCHASE_16, IDB_BUTTON_PURCHASE_20, IDB_BUTTON_PURCHASE_24, IDB_BUTTON_PURCHASE_32 } },
    { BUTTON_DIRECT_DOWNLOAD,
        { IDB_BUTTON_DIRECT_16, IDB_BUTTON_DIRECT_20, IDB_BUTTON_DIRECT_24, IDB_BUTTON_DIRECT_32 } },
};

const UINT kLevelIds[4] = { IDB_LEVEL_10, IDB_LEVEL_13, IDB_LEVEL_15, IDB_LEVEL_20 };
const UINT kStarIds[4] = { IDB_STARS_10, IDB_STARS_13, IDB_STARS_15, IDB_STARS_20 };

} // namespace

UINT ReportButtonBitmapId(int kind, int scaled16)
{
    for (const SButtonBitmaps& button : kButtons) {
        if (button.kind == kind)
            return button.ids[SizeStep(scaled16, 20, 24, 32)];
    }
    // A kind not in the table gets no bitmap.
    return 0;
}

// At 100 % the 10 px size stays 10, below 13, so the 10 px strip; at 200 % it is 20 and reaches
// the last step.
UINT SecurityLevelBitmapId(int scaled10) { return kLevelIds[SizeStep(scaled10, 13, 15, 20)]; }

UINT StarRatingBitmapId(int scaled10) { return kStarIds[SizeStep(scaled10, 13, 15, 20)]; }

int ScreenBitsPerPixel()
{
    HDC screen = GetDC(nullptr);
    int bits = screen ? GetDeviceCaps(screen, BITSPIXEL) : 32;
    if (screen)
        ReleaseDC(nullptr, screen);
    return bits;
}

std::shared_ptr<const kit::BitmapImage> LoadCellStrip(UINT id, bool alpha)
{
    // Main thread only, as the lists that draw them.
    static std::map<std::pair<UINT, bool>, std::shared_ptr<const kit::BitmapImage>> cache;
    // The same id loaded with and without alpha gives separate entries.
    auto key = std::make_pair(id, alpha);
    auto found = cache.find(key);
    if (found != cache.end())
        return found->second;
    // Id 0 is refused without a lookup; otherwise the bitmap comes from the module the resource
    // chain finds for it.
    HMODULE module = id ? kit::ResourceChain::FindModule(RT_BITMAP, id) : nullptr;
    if (!module)
        return nullptr;
    HANDLE bitmap
        = LoadImageW(module, MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, alpha ? LR_CREATEDIBSECTION : LR_DEFAULTCOLOR);
    auto image = std::make_shared<kit::BitmapImage>();
    // Failed loads are not cached, so a later call tries again.
    if (!image->Attach(static_cast<HBITMAP>(bitmap)))
        return nullptr;
    cache.emplace(key, image);
    return image;
}
