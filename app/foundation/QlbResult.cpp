/*
 * Fills a CQlbResult with the details of a failure: each setter clears the ok flag and formats
 * code, source and line into the message; SetNullPointer writes "NP" instead of a code and keeps
 * the old one.
 */
#include "foundation/QlbResult.h"

#include "foundation/StrFormat.h"

void CQlbResult::SetError(int code, const std::wstring& text, const wchar_t* source, int line)
{
    m_bOk = 0;
    m_nCode = code;
    // A null source prints as empty; otherwise it reads like "5: Helper(12) - text".
    m_sMessage = FormatW(L"%i: %s(%i) - %s", code, source ? source : L"", line, text.c_str());
}

void CQlbResult::SetInvalidParameter(const std::wstring& text, const wchar_t* source, int line)
{
    SetError(87, text, source, line);
}

void CQlbResult::SetNullPointer(const std::wstring& name, const wchar_t* source, int line)
{
    m_bOk = 0;
    m_sMessage = FormatW(L"NP: %s(%i) - %s", source ? source : L"", line, name.c_str());
}

void CQlbResult::SetErrorCode(int code, const wchar_t* source, int line)
{
    m_bOk = 0;
    m_nCode = code;
    m_sMessage = FormatW(L"%i: %s(%i)", code, source ? source : L"", line);
}

std::wstring CQlbResult::GetText() const
{
    if (m_sMessage.empty())
        return FormatW(L"ErrorCode: %i", m_nCode);
    return m_sMessage;
}
