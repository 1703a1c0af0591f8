/*
 * Takes the arguments one at a time: a flag must be A or a, which sets silent, and anything else
 * invalidates the line; a plain argument is kept as a file once its surrounding quotes are
 * stripped.
 */
#include "shell/app/CmdLineInfo.h"

void CCmdLineInfo::ParseParam(const wchar_t* param, BOOL isFlag, BOOL)
{
    m_bParsed = 1;
    const std::wstring text = param ? param : L"";
    if (isFlag) {
        if (text == L"A" || text == L"a")
            m_bSilent = 1;
        else
            m_bValid = 0;
        return;
    }
    const size_t first = text.find_first_not_of(L'"');
    if (first == std::wstring::npos) {
        // Empty, or nothing but quotes: no file name to import.
        m_bValid = 0;
        return;
    }
    const size_t last = text.find_last_not_of(L'"');
    // Only the quotes at both ends are cut: for "\"a b\"" first is 1 and last is 3, which keeps a
    // b.
    m_files.push_back(text.substr(first, last - first + 1));
}

std::wstring CCmdLineInfo::GetFile(int index) const
{
    if (index < 0 || index >= GetFileCount())
        return std::wstring();
    return m_files[index];
}
