/*
 * Parses the launcher's arguments one at a time. A first argument that is a flag picks the mode,
 * ignoring case. After that the second argument is the key and the third the file; a fourth
 * argument, or any argument while no mode is set, clears m_bValid.
 */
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
