// Path and text helpers and the local timestamp.
#include "foundation/QlbHelper.h"

#include <ctime>
#include <cwchar>

void SplitPath(const std::wstring& path, std::wstring& folder, std::wstring& fileName)
{
    const size_t slash = path.rfind(L'\\');
    if (slash == std::wstring::npos) {
        folder.clear();
        fileName = path;
        return;
    }
    const std::wstring head = path.substr(0, slash);
    fileName = path.substr(slash + 1);
    folder = head;
}

std::wstring ReplaceAll(const std::wstring& text, const std::wstring& search, const std::wstring& replacement)
{
    if (search.empty())
        return text;
    std::wstring out;
    size_t from = 0;
    for (size_t hit = text.find(search); hit != std::wstring::npos; hit = text.find(search, from)) {
        out.append(text, from, hit - from);
        out += replacement;
        from = hit + search.size();
    }
    out.append(text, from, std::wstring::npos);
    return out;
}

std::wstring FoldCaseOrdinal(const std::wstring& text)
{
    std::wstring folded = text;
    if (!text.empty()) {
        // One UTF-16 unit for each: the invariant table maps no character to more.
        const int length = static_cast<int>(text.size());
        if (LCMapStringEx(
                LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, text.c_str(), length, &folded[0], length, nullptr, nullptr, 0)
            != length)
            folded = text;
    }
    for (wchar_t& c : folded)
        if (c >= L'A' && c <= L'Z')
            c = static_cast<wchar_t>(c - L'A' + L'a');
    return folded;
}

std::wstring GetLocalTimestamp()
{
    const __time64_t now = _time64(nullptr);
    std::tm local = {};
    if (_localtime64_s(&local, &now) != 0)
        return std::wstring();
    // The broken-down local time is formatted as it stands, so the digits are
    // the wall-clock time whatever daylight saving says.
    local.tm_isdst = 0;
    wchar_t buffer[32] = {};
    if (std::wcsftime(buffer, 32, L"%Y%m%d%H%M%S", &local) != 14)
        return std::wstring();
    return buffer;
}
