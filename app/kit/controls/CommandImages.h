#pragma once
// The images of the program's commands at the screen's DPI: one small and
// one large image per command (16 and 32 pixels at 96 DPI; 20 and 40 at 120
// DPI, 24 and 48 at 144, 32 and 64 at 192), each also greyed for a disabled
// command. The ribbon draws them, and anything else that shows commands
// (menus, a customise sheet) can take the image lists and an index per
// command id.
//
// The images come as strips of equal squares, 32-bit with straight alpha,
// side by side in the order of a list of 16-bit command ids; the program's
// resources (and every language library) carry a list and the strips of
// each DPI step.
#include "kit/controls/ImageList.h"

#include <windows.h>

#include <map>
#include <vector>

namespace kit {

// Resource ids of the list (RT_RCDATA) and of the strips of the four DPI
// steps, smallest first.
struct CommandImageResources {
    UINT commandIds = 0;
    UINT smallStrips[4] = {};
    UINT largeStrips[4] = {};
};

class CommandImages {
public:
    static constexpr int kSteps = 4;

    // The DPI step whose images suit a screen (0 to 3): the one whose small
    // image is the largest not above 16 pixels scaled to the screen.
    static int StepForDpi(int dpi);
    static int SmallSizeFor(int dpi);
    static int LargeSizeFor(int dpi) { return 2 * SmallSizeFor(dpi); }

    CommandImages() = default;
    CommandImages(const CommandImages&) = delete;
    CommandImages& operator=(const CommandImages&) = delete;

    // Loads the list and the strips of the step for `dpi` from the first
    // module of the resource chain that holds the list. False (no images)
    // when one is missing or a strip does not hold an image per command.
    bool Load(const CommandImageResources& resources, int dpi);
    // The same from strips and a list the caller gives (the caller keeps the
    // bitmaps; they must be 32-bit DIB sections).
    bool Set(HBITMAP smallStrip, HBITMAP largeStrip, const std::vector<UINT>& commandIds);
    void Reset();

    bool IsEmpty() const { return m_index.empty(); }
    // Sizes of the loaded images (0 while none are loaded).
    int SmallSize() const { return m_smallSize; }
    int LargeSize() const { return m_largeSize; }
    // The command's image in the lists, -1 when it has none.
    int IndexOf(UINT commandId) const;
    HIMAGELIST Small() const { return m_small.Handle(); }
    HIMAGELIST Large() const { return m_large.Handle(); }
    HIMAGELIST SmallDisabled() const { return m_smallDisabled.Handle(); }
    HIMAGELIST LargeDisabled() const { return m_largeDisabled.Handle(); }

    // Draws the command's image with its top left corner at (x, y), greyed
    // when not enabled. False when the command has no image.
    bool Draw(HDC dc, UINT commandId, bool large, int x, int y, bool enabled) const;

private:
    bool AddStrip(HBITMAP strip, int size, ImageList& normal, ImageList& disabled);

    std::map<UINT, int> m_index;
    int m_smallSize = 0;
    int m_largeSize = 0;
    ImageList m_small;
    ImageList m_large;
    ImageList m_smallDisabled;
    ImageList m_largeDisabled;
};

// Greys 32-bit pixels (BGRA, straight alpha) in place for a disabled
// command: each becomes a lighter grey of its brightness, half as opaque.
void GreyPixels(unsigned char* bgra, size_t pixelCount);

} // namespace kit
