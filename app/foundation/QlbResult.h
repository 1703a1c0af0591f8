#pragma once
// The value that every operation that can fail returns: ok flag, code, message.
// The message names the failing module and source line.
#include <string>

class CQlbResult {
public:
    CQlbResult() = default;
    explicit CQlbResult(int ok)
        : m_bOk(ok)
    {
    }

    void SetError(int code, const std::wstring& text, const wchar_t* source, int line);
    void SetInvalidParameter(const std::wstring& text, const wchar_t* source, int line);
    // The code stays as it was.
    void SetNullPointer(const std::wstring& name, const wchar_t* source, int line);
    void SetErrorCode(int code, const wchar_t* source, int line);

    // The message, or "ErrorCode: <code>" while no setter has run.
    std::wstring GetText() const;

    int m_bOk = 1;
    int m_nCode = 0;
    std::wstring m_sMessage;
};

// Each failing check passes its own source line.
#define QLB_SET_ERROR(result, code, text, source) (result).SetError((code), (text), (source), __LINE__)
#define QLB_SET_INVALID_PARAMETER(result, text, source) (result).SetInvalidParameter((text), (source), __LINE__)
#define QLB_SET_NULL_POINTER(result, name, source) (result).SetNullPointer((name), (source), __LINE__)
#define QLB_SET_ERROR_CODE(result, code, source) (result).SetErrorCode((code), (source), __LINE__)
