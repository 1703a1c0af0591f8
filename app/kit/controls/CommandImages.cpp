/*
 * Turns per-DPI bitmap strips from resources into a normal and a greyed image list for a small and
 * a large size, plus a map from command id to the image's position in the strips. Load picks the
 * module and a DPI step, reads the id list and both strips from that same module, and hands them
 * to Set. Set checks that the strips are wide enough for every id and fills the lists through
 * AddStrip. Draw then looks up the index and picks the list by size and enabled state.
 */
#include "kit/controls/CommandImages.h"

#include "kit/app/ResourceChain.h"

#include <cstring>

namespace kit {
namespace {

    // These are the small image sizes per DPI step; the index into this table is the step used to
    // pick from the strip resource arrays.
    const int kSmallSizes[CommandImages::kSteps] = { 16, 20, 24, 32 };

    HBITMAP LoadStrip(HMODULE module, UINT id)
    {
        // A DIB section keeps the file's alpha.
        return static_cast<HBITMAP>(LoadImageW(module, MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    }

    // The 16-bit words of a data resource; empty when it is missing.
    std::vector<UINT> LoadWords(HMODULE module, UINT id)
    {
        std::vector<UINT> words;
        HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), RT_RCDATA);
        HGLOBAL data = found ? LoadResource(module, found) : nullptr;
        // Each WORD becomes one UINT command id; an odd trailing byte is dropped by the division.
        const auto* first = data ? static_cast<const WORD*>(LockResource(data)) : nullptr;
        if (first)
            words.assign(first, first + SizeofResource(module, found) / sizeof(WORD));
        return words;
    }

} // namespace

int CommandImages::StepForDpi(int dpi)
{
    const int scaled = MulDiv(16, dpi, 96);
    int step = 0;
    // Picks the largest size not above 16 px scaled to dpi: 96 gives 16 (step 0), 144 gives 24
    // (step 2), and 168 gives 28, still step 2. Any dpi below 96 stays at step 0.
    for (int i = 0; i < kSteps; ++i) {
        if (kSmallSizes[i] <= scaled)
            step = i;
    }
    return step;
}

int CommandImages::SmallSizeFor(int dpi) { return kSmallSizes[StepForDpi(dpi)]; }

void CommandImages::Reset()
{
    m_index.clear();
    m_smallSize = m_largeSize = 0;
    m_small.Reset();
    m_large.Reset();
    m_smallDisabled.Reset();
    m_largeDisabled.Reset();
}

bool CommandImages::Load(const CommandImageResources& resources, int dpi)
{
    Reset();
    // The list and its strips from one module, so that they agree.
    HMODULE module = ResourceChain::FindModule(RT_RCDATA, resources.commandIds);
    if (!module)
        return false;
    const std::vector<UINT> ids = LoadWords(module, resources.commandIds);
    const int step = StepForDpi(dpi);
    HBITMAP small = LoadStrip(module, resources.smallStrips[step]);
    HBITMAP large = LoadStrip(module, resources.largeStrips[step]);
    // Both strips are deleted below whatever Set returns, so nothing kept afterwards may use these
    // handles.
    const bool loaded = small && large && Set(small, large, ids);
    if (small)
        DeleteObject(small);
    if (large)
        DeleteObject(large);
    return loaded;
}

bool CommandImages::Set(HBITMAP smallStrip, HBITMAP largeStrip, const std::vector<UINT>& commandIds)
{
    Reset();
    BITMAP small {};
    BITMAP large {};
    if (commandIds.empty() || !GetObjectW(smallStrip, sizeof(small), &small)
        || !GetObjectW(largeStrip, sizeof(large), &large))
        return false;
    // Images are square: the strip's height is each image's size, and the images stand side by
    // side.
    const int smallSize = small.bmHeight < 0 ? -small.bmHeight : small.bmHeight;
    const int largeSize = large.bmHeight < 0 ? -large.bmHeight : large.bmHeight;
    const int count = static_cast<int>(commandIds.size());
    // Five ids in a 16-px strip need a width of at least 80; any extra width is ignored.
    if (smallSize == 0 || largeSize == 0 || small.bmWidth < smallSize * count || large.bmWidth < largeSize * count)
        return false;
    if (!AddStrip(smallStrip, smallSize, m_small, m_smallDisabled)
        || !AddStrip(largeStrip, largeSize, m_large, m_largeDisabled)) {
        // One pair of lists may already be filled when the other fails, so everything is cleared
        // and the object stays all-or-nothing.
        Reset();
        return false;
    }
    for (int i = 0; i < count; ++i)
        m_index.emplace(commandIds[static_cast<size_t>(i)], i);
    m_smallSize = smallSize;
    m_largeSize = largeSize;
    return true;
}

bool CommandImages::AddStrip(HBITMAP strip, int size, ImageList& normal, ImageList& disabled)
{
    DIBSECTION dib {};
    // Only a 32-bit DIB section with reachable bits can be copied and greyed below.
    if (GetObjectW(strip, sizeof(dib), &dib) != sizeof(dib) || dib.dsBm.bmBitsPixel != 32 || !dib.dsBm.bmBits)
        return false;
    if (!normal.FromStrip(strip, size))
        return false;
    // The greyed strip: a copy of the pixels with the same header.
    BITMAPINFO info {};
    info.bmiHeader = dib.dsBmih;
    // The copy keeps the strip's width, height sign and depth, so its rows line up byte for byte
    // with the original's.
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP grey = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!grey)
        return false;
    const size_t pixels = static_cast<size_t>(dib.dsBm.bmWidth) * static_cast<size_t>(size);
    // Copies width times size pixels of four bytes each; size is the strip's height as checked by
    // Set.
    std::memcpy(bits, dib.dsBm.bmBits, pixels * 4);
    GreyPixels(static_cast<unsigned char*>(bits), pixels);
    const bool added = disabled.FromStrip(grey, size);
    DeleteObject(grey);
    return added;
}

int CommandImages::IndexOf(UINT commandId) const
{
    auto found = m_index.find(commandId);
    return found == m_index.end() ? -1 : found->second;
}

bool CommandImages::Draw(HDC dc, UINT commandId, bool large, int x, int y, bool enabled) const
{
    const int index = IndexOf(commandId);
    if (index < 0)
        return false;
    HIMAGELIST list = large ? (enabled ? Large() : LargeDisabled()) : (enabled ? Small() : SmallDisabled());
    // Returns false when the id has no image or the chosen list is null.
    return list && ImageList_Draw(list, index, dc, x, y, ILD_NORMAL) != FALSE;
}

void GreyPixels(unsigned char* bgra, size_t pixelCount)
{
    for (size_t i = 0; i < pixelCount; ++i) {
        unsigned char* pixel = bgra + i * 4;
        // The brightness weights red, green and blue by 299, 587 and 114 per mille and is squeezed
        // into 96..216: black becomes 96 and white 96 + 120 = 216. Halving alpha makes the image
        // half as opaque.
        const int brightness = (pixel[2] * 299 + pixel[1] * 587 + pixel[0] * 114) / 1000;
        const auto grey = static_cast<unsigned char>(96 + brightness * 120 / 255);
        pixel[0] = pixel[1] = pixel[2] = grey;
        pixel[3] = static_cast<unsigned char>(pixel[3] / 2);
    }
}

} // namespace kit
