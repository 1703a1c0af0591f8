/*
 * Decides which texts the frame opens as web addresses and which it runs as commands, matching
 * scheme prefixes without regard to case.
 */
#include "shell/frame/LinkRules.h"

#include <cwctype>

namespace {

bool StartsWithNoCase(const std::wstring& text, const wchar_t* prefix)
{
    size_t i = 0;
    for (; prefix[i] != L'\0'; ++i) {
        // Reaching the end of text before the end of the prefix means no match, so a text shorter
        // than the prefix gives false.
        if (i >= text.size() || towlower(text[i]) != towlower(prefix[i]))
            return false;
    }
    return true;
}

} // namespace

bool IsWebAddress(const std::wstring& address)
{
    // Something must follow the scheme: "http://" alone names nothing.
    return (StartsWithNoCase(address, L"http://") && address.size() > 7)
        || (StartsWithNoCase(address, L"https://") && address.size() > 8);
}

EReadmeKind ClassifyReadme(const std::wstring& text, std::wstring& target)
{
    if (StartsWithNoCase(text, L"file://")) {
        target = text.substr(7);
        return README_COMMAND;
    }
    target = text;
    return IsWebAddress(text) ? README_WEB : README_COMMAND;
}
