#pragma once
// The standard command, string and window ids that the frame, its menus and
// the resources share with the program.
#include <windows.h>

namespace kit {

const UINT kIdStrAppTitle = 0xE000; // string: the application's title
const UINT kIdStrIdleMessage = 0xE001; // 57345, string: the status bar's idle text
const UINT kIdCmdEditCopy = 0xE122; // 57634
const UINT kIdCmdEditCut = 0xE123; // 57635
const UINT kIdCmdEditPaste = 0xE125; // 57637
const UINT kIdCmdAppAbout = 0xE140; // 57664
const UINT kIdCmdAppExit = 0xE141; // 57665: closes the main window (WM_CLOSE)
const UINT kIdCmdViewStatusBar = 0xE801; // 59393: shows or hides the status bar
const UINT kIdStatusBar = 0xE801; // 59393: the status bar's window id
const UINT kIdFirstPane = 0xE900; // the splitter and its first pane

// Frame messages: a status text request (wParam string id, or lParam text
// when wParam is 0), the views' initial update, and the frame's own request
// to hand its activation to the window that takes its input.
const UINT kWmSetMessageString = 0x0362;
const UINT kWmInitialUpdate = 0x0364;
const UINT kWmActivateInputWindow = 0x036E;

} // namespace kit
