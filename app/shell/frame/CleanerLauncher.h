#pragma once
// The cleaner's use of the registry-editor launcher: which build is started,
// with which arguments, for which keys, and where the removal files go.
//
// Key names come from the registry, where any program can create an
// uninstall entry of the current user: a key that could change the
// launcher's command line or the registry script (quotes, brackets, control
// characters) or that lies outside the two uninstall roots is never handed
// on, since the registry editor acts on it with raised rights.
#include <string>

enum ELauncherMode {
    LAUNCH_OPEN = 0, // open the registry editor at the key
    LAUNCH_BACKUP = 1, // export the key into the file
    LAUNCH_REMOVE = 2, // import the removal file
};

// A full key path "HKEY_LOCAL_MACHINE\...\Uninstall\<entry>" or the same
// below HKEY_CURRENT_USER (root names without case), with nothing that could
// leave its quotes or its script line.
bool IsAcceptedCleanerKey(const std::wstring& keyPath);

// The launcher's arguments: /o "key", /b "key" "file", /r none "file".
std::wstring LauncherArguments(int mode, const std::wstring& keyPath, const std::wstring& file);

// The one choice of the launcher's bitness. The registry editor works in the
// view of the launcher that starts it, so the launcher follows the entry's
// view, whatever this program's own build: on 64-bit Windows "qlbro64.exe"
// for an entry of the 64-bit view and "qlbro32.exe" for one of the 32-bit
// view; on 32-bit Windows, which has one view, "qlbro32.exe".
std::wstring LauncherFileName(bool entryIn64BitView, bool on64BitWindows);

// The program's folder, where the launchers are.
std::wstring DefaultLauncherFolder();

// The folder of the removal files: "QlbCleaner" in the user's temporary folder
// (the program's folder is not writable for a standard user). Empty when the
// temporary folder is unknown.
std::wstring DefaultRemovalFolder();
// "<folder>\del<index>.reg".
std::wstring RemovalFilePath(const std::wstring& folder, int index);
