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

    // For work on this thread that runs long without the loop: whether a
    // message posted to window waits in the queue (the first such one in
    // found), left there. It runs nothing here: the queue is looked into
    // only while no message sent from another thread waits, as a look would
    // run that one at once (it waits for the next look).
    static bool IsPostedWaiting(HWND window, UINT message, MSG& found);
};

} // namespace kit
