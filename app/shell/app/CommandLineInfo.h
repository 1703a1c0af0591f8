#pragma once
// The main program's command-line splitting, in the manner of the class
// library's CCommandLineInfo: the line is split by the Windows rules
// (CommandLineToArgvW: blanks separate, double quotes group and are removed,
// backslashes escape quotes), the program itself is skipped, and an argument
// that begins with "-" or "/" is handed over as a flag without that character.
#include <windows.h>

class CCommandLineInfo {
public:
    virtual ~CCommandLineInfo() = default;
    // Called once per argument, in order; isLast is TRUE for the last one.
    virtual void ParseParam(const wchar_t* param, BOOL isFlag, BOOL isLast) = 0;
};

// Feeds every argument after the program to info. A null line means this
// process's own command line (GetCommandLineW).
void ParseCommandLine(CCommandLineInfo& info, const wchar_t* commandLine = nullptr);
