#include "CmdLineInfo.h"

#include <shellapi.h>

void CCmdLineInfo::ParseParam(const wchar_t* param, BOOL flag, BOOL /*last*/)
{
    ++m_nCount;
    if (flag && m_nCount == 1) {
        std::wstring name = param;
        if (!name.empty())
            CharLowerBuffW(&name[0], static_cast<DWORD>(name.size()));
        if (name == L"o")
            m_nMode = MODE_OPEN;
        else if (name == L"b")
            m_nMode = MODE_EXPORT;
        else if (name == L"r")
            m_nMode = MODE_IMPORT;
        return;
    }
    if (m_nMode == MODE_NONE) {
        m_bValid = 0;
        return;
    }
    if (m_nCount == 2)
        m_sKey = param;
    else if (m_nCount == 3)
        m_sFile = param;
    else
        m_bValid = 0;
}

std::vector<std::wstring> SplitCommandLine(const wchar_t* commandLine)
{
    std::vector<std::wstring> args;
    if (commandLine == nullptr || *commandLine == L'\0')
        return args;
    int count = 0;
    LPWSTR* argv = CommandLineToArgvW(commandLine, &count);
    if (argv == nullptr)
        return args;
    for (int i = 1; i < count; ++i)
        args.emplace_back(argv[i]);
    LocalFree(argv);
    return args;
}

void ParseArguments(const std::vector<std::wstring>& args, CCmdLineInfo& info)
{
    for (size_t i = 0; i < args.size(); ++i) {
        const wchar_t* param = args[i].c_str();
        BOOL flag = param[0] == L'/' || param[0] == L'-';
        if (flag)
            ++param;
        info.ParseParam(param, flag, i + 1 == args.size());
    }
}
