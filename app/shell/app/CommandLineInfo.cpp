/*
 * Splits a line with CommandLineToArgvW, skips the program's own argument and gives each further
 * one to ParseParam, marking an argument that starts with - or / as a flag and passing it without
 * that character.
 */
#include "shell/app/CommandLineInfo.h"

#include <shellapi.h>

#include <string>
#include <vector>

namespace {

// The arguments of a whole line, the program included; none when it cannot be split.
std::vector<std::wstring> SplitArguments(const wchar_t* commandLine)
{
    std::vector<std::wstring> args;
    int count = 0;
    wchar_t** argv = ::CommandLineToArgvW(commandLine, &count);
    // When the line cannot be split, the vector stays empty and ParseParam is never called.
    if (argv == nullptr)
        return args;
    args.assign(argv, argv + count);
    ::LocalFree(argv);
    return args;
}

} // namespace

void ParseCommandLine(CCommandLineInfo& info, const wchar_t* commandLine)
{
    const std::vector<std::wstring> args = SplitArguments(commandLine ? commandLine : ::GetCommandLineW());
    for (size_t i = 1; i < args.size(); ++i) {
        const wchar_t* param = args[i].c_str();
        BOOL isFlag = FALSE;
        if (param[0] == L'-' || param[0] == L'/') {
            isFlag = TRUE;
            ++param;
        }
        info.ParseParam(param, isFlag, i + 1 == args.size());
    }
}
