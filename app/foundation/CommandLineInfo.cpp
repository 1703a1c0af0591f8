/*
 * Splits a command line with CommandLineToArgvW and hands every argument after the program to a
 * CCommandLineInfo, stripping one leading "-" or "/" and marking that argument as a flag.
 */
#include "CommandLineInfo.h"

#include <shellapi.h>

std::vector<std::wstring> SplitCommandLine(const wchar_t* commandLine)
{
    std::vector<std::wstring> args;
    if (commandLine == nullptr)
        return args;
    int count = 0;
    wchar_t** argv = ::CommandLineToArgvW(commandLine, &count);
    if (argv == nullptr)
        return args;
    args.reserve(count);
    for (int i = 0; i < count; ++i)
        args.emplace_back(argv[i]);
    ::LocalFree(argv);
    return args;
}

void ParseCommandLine(CCommandLineInfo& info, const wchar_t* commandLine)
{
    const std::vector<std::wstring> args = SplitCommandLine(commandLine ? commandLine : ::GetCommandLineW());
    for (size_t i = 1; i < args.size(); ++i) {
        const wchar_t* param = args[i].c_str();
        BOOL isFlag = FALSE;
        if (param[0] == L'-' || param[0] == L'/') {
            isFlag = TRUE;
            ++param;
        }
        // For "prog /o key", only "key" gets isLast: i = 2 and 2 + 1 == 3.
        info.ParseParam(param, isFlag, i + 1 == args.size());
    }
}
