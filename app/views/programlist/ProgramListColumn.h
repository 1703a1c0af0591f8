#pragma once
// One column of a program list: its caption, where it stands, how wide it is
// and whether it is shown. The item index is the column's identity and the
// index of the cell a row creates for it. Each column keeps its layout in a
// registry key of its own below the settings (Save / Load).
#include <string>

class CProgramListColumn {
public:
    CProgramListColumn(
        int itemIndex, int position, int width, int minWidth, int icon, bool visible, const std::wstring& caption);

    // "SOFTWARE\Quellbrook\1.0\Settings\Columns\colNN"; empty for an item
    // index of 100 or more (such a column has no key).
    std::wstring GetKeyPath() const;
    // Reads Position, Size and Visible. A position from 18 on, or a width
    // above kMaxWidth or below the minimum width, is ignored (the old value
    // stays). TRUE only when the key opened and all three values were read.
    bool Load();
    // Writes the three values, only while the position is below 18 and the
    // width lies from the minimum width to kMaxWidth. TRUE when all three
    // were written.
    bool Save() const;

    std::wstring m_sCaption;
    std::wstring m_sSortText; // "Sort by: <caption>"
    int m_nItemIndex;
    int m_nPosition; // place from the left, 0 to 17
    int m_nWidth; // pixels
    int m_nMinWidth; // pixels
    int m_nIcon; // header icon in the list's icon strip, -1 none
    bool m_bVisible;

    static constexpr int kMaxWidth = 1599;
    static constexpr int kPositionCount = 18;
};
