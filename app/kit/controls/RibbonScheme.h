#pragma once
// The colours of the ribbon, its backstage and the status bar in the two
// colour schemes the main window switches between.
#include <windows.h>

namespace kit {

struct RibbonScheme {
    COLORREF tabRow; // the row of tab captions
    COLORREF tabText;
    COLORREF tabSelected; // face of the selected tab (joins the group area)
    COLORREF tabSelectedText;
    COLORREF groupArea;
    COLORREF groupText; // captions of buttons and labels
    COLORREF groupCaption; // group titles
    COLORREF groupSeparator;
    COLORREF buttonHot;
    COLORREF buttonPressed; // pressed, or checked
    COLORREF disabledText;
    COLORREF bottomLine; // the 2-pixel line under the group area
    COLORREF bottomShadow; // the 1-pixel line below it
    COLORREF statusBar; // status-bar background, also the backstage's

    // The dark grey scheme the main window starts with.
    static RibbonScheme DarkGray();
    static RibbonScheme White();
};

} // namespace kit
