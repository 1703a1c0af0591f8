#pragma once
// A link button of a program-list cell (information, news, download,
// purchase, direct download): a strip of three images side by side, shown
// normal, pressed while the button is held and hot while the mouse is over it.
// A click opens the news item when the button has one, else its link.
#include "views/controls/CellControl.h"
#include "views/controls/CellBitmaps.h"

class CReportButton : public CCellControl {
public:
    // Chooses and loads the kind's strip for this screen; false (no image)
    // for an unknown kind or a missing bitmap.
    bool SetKind(int kind);
    // The same with a loaded strip.
    bool UseStrip(int kind, std::shared_ptr<const kit::BitmapImage> strip);
    int GetKind() const { return m_nKind; }

    // 1 pressed, 2 hot, 0 normal.
    int ImageIndex() const { return m_bPressed ? 1 : (m_bHot ? 2 : 0); }
    void DrawImage(HDC dc, const RECT& rect) const override;
    // After the button went up over the control.
    void OnClick(IFrameOperations* frame) const;

    std::wstring m_sLink;
    int m_nNewsId = 0; // 0: none
    bool m_bHot = false;
    bool m_bPressed = false;

    static const int kImages = 3;

private:
    int m_nKind = 0;
};
