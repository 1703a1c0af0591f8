#pragma once
// Input as a person gives it: mouse clicks and key presses through the
// system's input queue (SendInput), so that they reach whatever window is on
// top under the pointer or holds the keyboard focus, not a chosen window.
// A test that checks which window takes the input uses these; one that only
// needs a command to run posts it (WindowDriver.h).
#include <windows.h>

#include <initializer_list>
#include <vector>

namespace e2e {

// A left click (a right one with `right`) at a point of the screen.
bool ClickAt(POINT screen, bool right = false);
// A left click at the centre of a window's screen rectangle.
bool ClickOn(HWND window);
// Moves the pointer and waits until it stands there: under Wine a move made
// before may still arrive from the window system and put it back, and then
// it is moved again. False when it does not stay.
bool MovePointerTo(POINT screen);
// Presses the keys in order and releases them in reverse order: { VK_CONTROL,
// VK_F1 } is Ctrl+F1.
bool PressKeys(std::initializer_list<WORD> keys);
bool PressKeys(const std::vector<WORD>& keys);

// The desktop's foreground window, and the active window and the focus of a
// thread, as the system sees them (null where there is none).
struct SInputState {
    HWND foreground = nullptr;
    HWND active = nullptr;
    HWND focus = nullptr;
};
// thread: a thread of the program (the one that made its main window).
SInputState InputState(DWORD thread);

} // namespace e2e
