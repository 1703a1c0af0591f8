#pragma once
// Screenshots for people to look at (never compared with a stored image): the
// screen under a window, or the whole desktop, copied from the screen and
// written as a PNG file.
#include <windows.h>

#include <string>
#include <vector>

namespace e2e {

// The screen area of window (null: the whole desktop), clipped to the desktop,
// as a PNG file; false when nothing could be copied or written.
bool Screenshot(HWND window, const std::wstring& pngPath);

// What the screen shows in a rectangle (screen coordinates), pixel by pixel,
// as 32-bit BGRX values, row by row from the top; for comparing two moments.
std::vector<DWORD> ScreenPixels(const RECT& rect);

// The folder for screenshots and other files a run leaves for people: the test
// program's folder + "\e2e-artefacts", created when missing.
std::wstring ArtefactFolder();

} // namespace e2e
