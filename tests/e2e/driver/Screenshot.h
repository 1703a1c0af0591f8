#pragma once
// Screenshots for people to look at (never compared with a stored image): the
// screen under a window, or the whole desktop, copied from the screen and
// written as a PNG file.
#include <windows.h>

#include <string>

namespace e2e {

// The screen area of window (null: the whole desktop), clipped to the desktop,
// as a PNG file; false when nothing could be copied or written.
bool Screenshot(HWND window, const std::wstring& pngPath);

// The folder for screenshots and other files a run leaves for people: the test
// program's folder + "\e2e-artefacts", created when missing.
std::wstring ArtefactFolder();

} // namespace e2e
