#pragma once
// The system's own message for a Windows error code, for boxes that tell the
// user why something failed.
#include <windows.h>

#include <string>

// The message without its line end, e.g. "File not found."; "Error <code>"
// when the system has none for the code.
std::wstring SystemErrorText(DWORD code);
