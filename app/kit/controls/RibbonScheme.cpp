/*
 * Builds the two colour schemes as RibbonScheme values. Each factory value-initialises the struct
 * and then sets all fourteen fields, so a field added to the struct but not set here stays zero.
 * In both schemes the status bar takes the tab row's colour.
 */
#include "kit/controls/RibbonScheme.h"

namespace kit {

RibbonScheme RibbonScheme::DarkGray()
{
    RibbonScheme s {};
    s.tabRow = RGB(68, 68, 68);
    s.tabText = RGB(255, 255, 255);
    // The selected tab's face matches groupArea in both schemes, so the selected tab seems to join
    // the group area below it.
    s.tabSelected = RGB(212, 212, 212);
    s.tabSelectedText = RGB(38, 38, 38);
    s.groupArea = RGB(212, 212, 212);
    s.groupText = RGB(38, 38, 38);
    s.groupCaption = RGB(68, 68, 68);
    s.groupSeparator = RGB(171, 171, 171);
    s.buttonHot = RGB(190, 190, 190);
    s.buttonPressed = RGB(160, 160, 160);
    s.disabledText = RGB(130, 130, 130);
    s.bottomLine = RGB(171, 171, 171);
    s.bottomShadow = RGB(106, 106, 106);
    s.statusBar = RGB(68, 68, 68);
    return s;
}

RibbonScheme RibbonScheme::White()
{
    RibbonScheme s {};
    s.tabRow = RGB(43, 87, 154);
    s.tabText = RGB(255, 255, 255);
    s.tabSelected = RGB(250, 250, 250);
    s.tabSelectedText = RGB(43, 87, 154);
    s.groupArea = RGB(250, 250, 250);
    s.groupText = RGB(68, 68, 68);
    s.groupCaption = RGB(102, 102, 102);
    s.groupSeparator = RGB(225, 225, 225);
    s.buttonHot = RGB(213, 225, 242);
    s.buttonPressed = RGB(163, 189, 227);
    s.disabledText = RGB(160, 160, 160);
    s.bottomLine = RGB(225, 225, 225);
    s.bottomShadow = RGB(212, 212, 212);
    s.statusBar = RGB(43, 87, 154);
    return s;
}

} // namespace kit
