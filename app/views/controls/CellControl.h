#pragma once
// What the controls drawn in program-list cells share: the program key and
// column they belong to, the row that holds them, the background they are
// drawn on, and their image strip.
//
// These controls have no window: the list draws each one into its cell when
// it paints the row, and tells it of the mouse (hover, button down, click)
// from its own hit test. So a control shows exactly while its cell is on
// screen, in a shown column of the row it belongs to.
#include "kit/controls/BitmapImage.h"

#include <windows.h>

#include <memory>
#include <string>

class IFrameOperations;

namespace kit {
class ReportRecord;
}

class CCellControl {
public:
    virtual ~CCellControl() = default;

    // Fills the rectangle with the background colour, then draws the current
    // image at its top-left corner.
    virtual void DrawImage(HDC dc, const RECT& rect) const = 0;
    // The size of one image; 0 x 0 without a strip.
    SIZE ImageSize() const { return SIZE { m_nImageWidth, m_nImageHeight }; }
    bool HasImage() const { return m_pStrip != nullptr; }

    // Left button down on the control: the frame selects the row of its key.
    void OnButtonDown(IFrameOperations* frame) const;

    std::wstring m_sKey; // the program of the row
    int m_nColumn = -1; // item index of the cell
    kit::ReportRecord* m_pRow = nullptr; // the row that holds the control
    COLORREF m_background = 0;

protected:
    // Draws part of the strip at the rectangle's corner over the background.
    void DrawPart(HDC dc, const RECT& rect, const RECT& source) const;

    std::shared_ptr<const kit::BitmapImage> m_pStrip;
    int m_nImageWidth = 0;
    int m_nImageHeight = 0;
};

// A strip of six rows, one per value 0 to 5 (security level, star rating).
class CRowStripControl : public CCellControl {
public:
    // Values from 0 to 5 are taken; any other becomes 5.
    void SetValue(int value);
    int GetValue() const { return m_nValue; }
    // Loads the strip for this screen; on failure the strip is dropped, the
    // sizes are cleared and false returned.
    bool LoadStrip();
    // Takes a loaded strip (the same rules).
    bool UseStrip(std::shared_ptr<const kit::BitmapImage> strip);
    // The part of the strip that shows a value: its row, one line lower in a
    // strip without alpha.
    RECT RowSource(int value) const;

    static const int kRows = 6;
    static const int kMaxValue = 5;

protected:
    explicit CRowStripControl(int value)
        : m_nValue(value)
    {
    }
    virtual UINT StripId() const = 0;

    int m_nValue;
};
