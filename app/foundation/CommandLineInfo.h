#pragma once
// Command-line splitting shared by the program and its helper programs.
//
// The line is split by the Windows rules (CommandLineToArgvW: blanks separate,
// double quotes group and are removed, backslashes escape quotes); the first
// argument, the program, is skipped. An argument that begins with "-" or "/"
// is handed over as a flag without that first character.
#include <windows.h>

#include <string>
#include <vector>

class CCommandLineInfo {
public:
    virtual ~CCommandLineInfo() = default;
    // Called once per argument, in order; isLast is TRUE for the last one.
    virtual void ParseParam(const wchar_t* param, BOOL isFlag, BOOL isLast) = 0;
};

// The arguments of a whole command line, the program included; empty when the
// line cannot be split.
std::vector<std::wstring> SplitCommandLine(const wchar_t* commandLine);

// Feeds every argument after the program to info. A null line means this
// process's own command line (GetCommandLineW).
void ParseCommandLine(CCommandLineInfo& info, const wchar_t* commandLine = nullptr);
