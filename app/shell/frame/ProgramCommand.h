#pragma once
// A listed program's own command (uninstall, change, repair, readme) as the
// main frame starts it: the command text taken apart into the file to run
// and its parameters, the verb, and the error texts by kind and cause.
#include <windows.h>

#include <string>

// The kinds of program command; also the index of their texts.
enum EProgramCommandMode {
    CMDMODE_UNINSTALL = 1,
    CMDMODE_CHANGE = 2,
    CMDMODE_REPAIR = 3,
    CMDMODE_README = 4,
};

// Takes a command text apart the way the uninstall entries write them:
// a first word "msiexec.exe" or "rundll32" (any case), which is the system
// folder's msiexec.exe or rundll32.exe; the whole text naming a file; a
// quoted file and what follows the closing quote and one more character; or
// the shortest part before a blank that names a file and the text after that
// blank. Files are tested with GetFileAttributesW (folders do not count),
// never through a search, and a part holding "*" or "?" never names a file.
// On success file is the full path (the quoted file as written) and
// parameters the rest; on failure
// both are empty and the last error is ERROR_FILE_NOT_FOUND, or
// ERROR_INVALID_NAME for a quote that is not closed or a quoted file with
// wildcards.
BOOL SplitCommandLine(const std::wstring& text, std::wstring& file, std::wstring& parameters);

// The error text for a mode: 3 x mode + 550 for ERROR_FILE_NOT_FOUND, + 551
// for ERROR_ACCESS_DENIED, + 552 for any other error.
UINT CommandErrorTextId(int mode, DWORD error);
// The error box's caption: 501 uninstall .. 504 readme.
UINT CommandCaptionId(int mode);
// "runas" on the Windows whose name is the Vista one, else "open".
const wchar_t* CommandVerb(const std::wstring& osName, const std::wstring& vistaName);
