#pragma once
// The window that takes a top-level window's input.
//
// A window that a modal dialog or a message box has disabled takes no click
// and no key: the user must act on the shown and enabled window it owns,
// directly or through other owned windows (a box over a dialog over the
// frame). Activating the disabled owner itself does not keep that window on
// top under Wine: when another thread, a click on the owner's caption or its
// taskbar button activates it, the owner is lifted above its own dialog and
// the program seems frozen. So every path that brings a window forward asks
// here which window that is, and a frame that is activated while disabled
// hands the activation on (kit::FrameWnd).
#include <windows.h>

namespace kit {

// The topmost shown and enabled window that `window` owns while `window` is
// disabled, tool windows (tooltips, key tips) left out; else `window` itself
// (also when it owns no such window).
HWND InputWindowOf(HWND window);

// Makes the input window of a shown window the foreground window. Nothing
// for a hidden window (one in the notification area stays there); false then
// or when the system refused.
bool BringInputWindowForward(HWND window);

} // namespace kit
