/*
 * Wraps a comctl32 image list cut from a horizontal strip bitmap, taken either from a module's
 * resources or from the caller. Every load first destroys the previous list, so a failure leaves
 * it empty.
 */
#include "kit/controls/ImageList.h"

#include "kit/controls/BitmapImage.h"

namespace kit {

ImageList::~ImageList() { Reset(); }

void ImageList::Reset()
{
    if (m_list)
        ImageList_Destroy(m_list);
    m_list = nullptr;
}

bool ImageList::LoadStrip(HMODULE module, UINT id, int imageWidth)
{
    Reset();
    HANDLE strip = LoadImageW(module, MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION);
    if (!strip)
        return false;
    bool ok = FromStrip(static_cast<HBITMAP>(strip), imageWidth);
    // The loaded strip is freed here whether or not building succeeded, since the image list
    // copies its pixels when they are added.
    DeleteObject(strip);
    return ok;
}

bool ImageList::FromStrip(HBITMAP strip, int imageWidth)
{
    Reset();
    BITMAP info {};
    if (!strip || imageWidth <= 0 || !GetObjectW(strip, sizeof(info), &info) || info.bmWidth < imageWidth)
        return false;
    // A top-down DIB reports a negative height.
    int height = info.bmHeight < 0 ? -info.bmHeight : info.bmHeight;
    // This is only the initial capacity: a strip 100 pixels wide with 16-pixel images gives 6.
    int count = info.bmWidth / imageWidth;
    if (info.bmBitsPixel == 32) {
        m_list = ImageList_Create(imageWidth, height, ILC_COLOR32, count, 4);
        if (m_list && ImageList_Add(m_list, strip, nullptr) < 0)
            Reset();
    } else {
        m_list = ImageList_Create(imageWidth, height, ILC_COLOR24 | ILC_MASK, count, 4);
        if (m_list && ImageList_AddMasked(m_list, strip, BitmapImage::kTransparent) < 0)
            Reset();
    }
    return m_list != nullptr;
}

} // namespace kit
