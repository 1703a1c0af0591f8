/*
 * Splits a command string at its first line break only: "a\nb\nc" gives tooltip "a" and caption
 * "b\nc".
 */
#include "kit/controls/RibbonTable.h"

namespace kit {

CommandTexts SplitCommandText(const std::wstring& text)
{
    size_t lineBreak = text.find(L'\n');
    if (lineBreak == std::wstring::npos)
        return { L"", text };
    return { text.substr(0, lineBreak), text.substr(lineBreak + 1) };
}

} // namespace kit
