#pragma once
// The main frame's two pop-up notifications: the result of a search or news
// refresh while the window is hidden or minimised, and the note that a new
// version of the program is available. Each owns the icons it shows.
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "kit/controls/PopupWindow.h"
#include "kit/window/Gdi.h"

// Item ids the pop-ups report. Each close button has its own id, so the
// frame knows which pop-up to close.
const int kPopupCloseId = -1; // the result pop-up's close button
const int kPopupMoreInfoId = -2; // "Click here for more information": the window comes back
const int kPopupInstallId = -3; // "Download and install new version now!"
const int kPopupNewVersionCloseId = -4; // the new-version pop-up's close button

// Size at 96 DPI, fade time, show time of the result, transparency; the
// new-version pop-up rises by its height while the result pop-up is shown.
const SIZE kPopupSize = { 390, 74 };
const UINT kPopupFadeMs = 500;
const UINT kResultPopupShowMs = 5000;
const BYTE kPopupTransparency = 200;
const int kPopupStackOffset = 74;

// The items of each pop-up, rectangles at 96 DPI; images from the caller.
std::vector<kit::PopupItem> ResultPopupItems(
    const std::wstring& caption, const std::wstring& text, const std::wstring& link);
std::vector<kit::PopupItem> NewVersionPopupItems(const std::wstring& caption, const std::wstring& link);

class CFramePopup : public kit::PopupWindow {
public:
    // Created over owner, not shown yet; null when the window cannot be made.
    static std::unique_ptr<CFramePopup> CreateResult(HWND owner, const std::wstring& text);
    // raise: placed kPopupStackOffset higher, above a shown result pop-up.
    static std::unique_ptr<CFramePopup> CreateNewVersion(HWND owner, bool raise);

private:
    bool CreateWith(HWND owner, std::vector<kit::PopupItem> items);

    kit::ScopedIcon m_icon;
    kit::ScopedIcon m_closeNormal;
    kit::ScopedIcon m_closeHot;
    kit::ScopedIcon m_closePressed;
};
