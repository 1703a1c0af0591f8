#pragma once
// Starting the Windows registry editor for one launcher command.
//
// The editor is started by its full path in the folder that gives this
// build's registry view: the 64-bit build starts the Windows folder's copy
// (64-bit view), the 32-bit build the 32-bit system folder's copy where one
// exists (32-bit view on 64-bit Windows). Key and file go between double
// quotes on an elevated command line, so a text with a double quote or a
// control character, which would break that quoting, starts nothing.
#include <windows.h>

#include <string>

// Whether the text can go between double quotes on the editor's command line.
bool IsSafeEditorText(const std::wstring& text);

// The editor's parameters for a mode: "/M" (open), "/S /E "file" "key""
// (export) or "/M /S "file"" (import); texts are used as they are.
std::wstring BuildEditorParameters(int mode, const std::wstring& key, const std::wstring& file);

// "open" before Windows 6.0, else "runas" (the editor asks for elevation).
const wchar_t* ChooseEditorVerb(DWORD majorVersion);

// Full path of the editor that works in this build's registry view; empty when
// the folder cannot be read.
std::wstring RegistryEditorPath();

// Writes the editor's last-viewed key (HKCU ...\Applets\Regedit, LastKey) so
// that it opens there; returns the registry error code.
LONG WriteRegeditLastKey(const std::wstring& key);

// Starts the editor for the mode without waiting for it; returns whether it
// was started. Nothing is started for an empty key, a key or a used file that
// fails IsSafeEditorText, or when the Windows version cannot be read.
bool StartRegistryEditor(const std::wstring& key, const std::wstring& file, int mode);
