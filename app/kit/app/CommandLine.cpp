/*
 * Turns a raw command line into calls on a CommandLine subclass: Parse chooses the line, Split
 * breaks it up by the shell's rules and drops the program name, and Feed marks flags.
 */
#include "kit/app/CommandLine.h"

#include <shellapi.h>

namespace kit {

void CommandLine::Parse(const wchar_t* commandLine)
{
    Feed(Split(commandLine ? commandLine : ::GetCommandLineW()), *this);
}

std::vector<std::wstring> CommandLine::Split(const wchar_t* commandLine)
{
    std::vector<std::wstring> args;
    // CommandLineToArgvW gives the program's own path for an empty line,
    // which is skipped below like any program name.
    if (commandLine == nullptr || *commandLine == L'\0')
        return args;
    int count = 0;
    wchar_t** argv = ::CommandLineToArgvW(commandLine, &count);
    if (argv == nullptr)
        return args;
    // A count of 1 is only the program name. "app.exe /x file" gives count 3 and args {"/x",
    // "file"}.
    if (count > 1)
        args.assign(argv + 1, argv + count);
    ::LocalFree(argv);
    return args;
}

void CommandLine::Feed(const std::vector<std::wstring>& args, CommandLine& info)
{
    for (size_t i = 0; i < args.size(); ++i) {
        const wchar_t* param = args[i].c_str();
        BOOL isFlag = FALSE;
        // Only one leading character is stripped, so "--x" reaches ParseParam as "-x" with isFlag
        // TRUE.
        if (param[0] == L'-' || param[0] == L'/') {
            isFlag = TRUE;
            ++param;
        }
        info.ParseParam(param, isFlag, i + 1 == args.size() ? TRUE : FALSE);
    }
}

} // namespace kit
