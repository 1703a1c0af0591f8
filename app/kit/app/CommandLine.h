#pragma once
// The one command-line splitter of the main program and the launcher.
//
// The line is split by the Windows rules (CommandLineToArgvW: blanks
// separate, double quotes group and are removed, backslashes escape quotes)
// and the program name (the first argument) is skipped. Each remaining
// argument is handed to ParseParam in order; one that begins with "-" or "/"
// is a flag and is handed over without that character. A line without
// arguments calls ParseParam not at all.
#include <windows.h>

#include <string>
#include <vector>

namespace kit {

class CommandLine {
public:
    virtual ~CommandLine() = default;
    // Called once per argument; isLast is TRUE for the last one.
    virtual void ParseParam(const wchar_t* param, BOOL isFlag, BOOL isLast) = 0;

    // Feeds every argument after the program name to ParseParam. A null line
    // means this process's own command line.
    void Parse(const wchar_t* commandLine = nullptr);

    // The arguments of a whole line without the program name; none when the
    // line cannot be split.
    static std::vector<std::wstring> Split(const wchar_t* commandLine);
    // Hands already split arguments to info by the flag rule above.
    static void Feed(const std::vector<std::wstring>& args, CommandLine& info);
};

} // namespace kit
