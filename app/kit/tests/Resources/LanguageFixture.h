#pragma once
// The test language libraries and a look-up of dialogs by their QbDlgId.
#include <windows.h>

#include <string>

// "de" (accepted version) or "refused" (another version).
std::wstring TestLibraryPath(const wchar_t* name);

// A window of this process (top-level or below, shown or hidden) whose
// QbDlgId property is id; null when there is none.
HWND FindDialogById(UINT id);
