#pragma once
// The program's one message loop.
//
// Each message taken from the queue goes, in this fixed order, to:
// 1. the kit windows from its target up to the top-level window
//    (Wnd::PreTranslateMessage, innermost first), for keyboard and mouse
//    input only;
// 2. IsDialogMessageW of the registered modeless dialog that holds its
//    target (kit::Dialog registers its modeless dialogs itself);
// 3. TranslateAcceleratorW of the registered accelerator window (the main
//    frame) that holds its target;
// 4. TranslateMessage and DispatchMessageW.
// When the queue is empty the idle function runs (count from 0) until it
// returns false; any message but a paint, a system timer or a mouse move
// that did not move starts idle time again.
#include <windows.h>

#include <functional>

namespace kit {

class MessageLoop {
public:
    static void AddModelessDialog(HWND dialog);
    static void RemoveModelessDialog(HWND dialog);
    // One table per window; a null table removes the window.
    static void SetAccelerators(HWND window, HACCEL table);

    // Steps 1 to 3 for one message; true when it was used up.
    static bool PreTranslate(MSG& msg);
    // Runs until WM_QUIT and returns its wParam (-1 when GetMessageW fails).
    static int Run(const std::function<bool(long count)>& idle);
};

} // namespace kit
