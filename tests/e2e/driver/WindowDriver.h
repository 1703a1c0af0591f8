#pragma once
// Drives the windows of another process, as a person would see them: finds
// them (hidden ones too), reads their texts, posts commands and clicks. Only
// messages that the system carries across processes are used: WM_GETTEXT,
// WM_COMMAND, BM_CLICK, PSM_PRESSBUTTON and window properties. Pointer-carrying
// messages, menu states and tooltips cannot be read from outside.
//
// Anything that may open a modal dialog is posted, never sent: a send would
// wait until the dialog closes.
#include <windows.h>

#include <string>
#include <vector>

namespace e2e {

// Enough for a program start under Wine on a busy machine.
const DWORD kWindowWaitMs = 30000;

// The window property that every dialog of the program carries: its resource id.
extern const wchar_t kDialogIdProperty[]; // "QbDlgId"
// The id of a message box's text.
const int kMessageBoxTextId = 65535;

// The top-level windows of a process, hidden ones included, optionally only
// those of one window class.
std::vector<HWND> TopWindows(DWORD processId, const wchar_t* className = nullptr);
// Polls until the process has a top-level window of that class; null on time-out.
HWND WaitTop(DWORD processId, const wchar_t* className, DWORD timeoutMs = kWindowWaitMs);
// The first descendant of that class (null: any) and control id (-1: any), depth first.
HWND FindChild(HWND parent, const wchar_t* className, int controlId = -1);
// The first visible descendant with that control id, depth first; null when none.
HWND VisibleChild(HWND parent, int controlId);
// The window's rectangle on the screen (empty when it is gone).
RECT ScreenRect(HWND window);

std::wstring ClassOf(HWND window);
// The window's text through WM_GETTEXT (a status bar answers with its first
// part); empty when the window does not answer within a few seconds.
std::wstring Text(HWND window);
// One line per window: class, id, text, visible and enabled flags and the
// screen rectangle, children indented below their parent.
std::wstring Tree(HWND root);

// Posts WM_COMMAND with a command id, as a menu item or accelerator would.
bool Cmd(HWND window, UINT commandId);
// The program's dialog (top-level or a property page) whose kDialogIdProperty
// is dialogId; polls, null on time-out.
HWND FindDialog(DWORD processId, int dialogId, DWORD timeoutMs = kWindowWaitMs);
// A visible message box of the process (a "#32770" with a text of id 65535
// that is none of the program's own dialogs); polls, null on time-out.
HWND FindMessageBox(DWORD processId, DWORD timeoutMs = kWindowWaitMs);
// Posts BM_CLICK to the dialog's control.
bool Click(HWND dialog, int controlId);
// Presses a property sheet's button (PSBTN_OK, PSBTN_CANCEL, ...): a posted
// IDOK does not close a sheet.
bool PressSheetButton(HWND sheet, int button);
// Polls until the window is destroyed.
bool WaitGone(HWND window, DWORD timeoutMs = kWindowWaitMs);

} // namespace e2e
