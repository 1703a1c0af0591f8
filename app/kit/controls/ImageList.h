#pragma once
// Owner of a comctl32 image list built from a strip of images side by side.
#include <windows.h>
#include <commctrl.h>

namespace kit {

class ImageList {
public:
    ImageList() = default;
    ~ImageList();
    ImageList(const ImageList&) = delete;
    ImageList& operator=(const ImageList&) = delete;

    // A strip resource of images `imageWidth` pixels wide and as high as the
    // bitmap. A 32-bit strip keeps its alpha; a strip of fewer bits per pixel
    // has magenta (0xFF00FF) as its transparent colour. False (list empty)
    // when the bitmap is missing or narrower than one image.
    bool LoadStrip(HMODULE module, UINT id, int imageWidth);
    // The same from a bitmap the caller keeps (32-bit: alpha not premultiplied;
    // fewer bits: its magenta pixels turn black, as comctl32 masks them).
    bool FromStrip(HBITMAP strip, int imageWidth);
    void Reset();

    HIMAGELIST Handle() const { return m_list; }
    int Count() const { return m_list ? ImageList_GetImageCount(m_list) : 0; }

private:
    HIMAGELIST m_list = nullptr;
};

} // namespace kit
