#pragma once
// Checks that a translated printf-style format consumes the same arguments
// as the built-in English one, so that a wrong conversion in a language
// library can never read an argument as something it is not.
#include <string>
#include <vector>

namespace kit {

// The kinds of argument a format consumes, in order: 'i' 32-bit integer, 'I'
// 64-bit integer, 'f' floating point, 's' wide string, 'a' narrow string,
// 'p' pointer ("*" widths count as 'i'). False for a format with a
// conversion that is never accepted ("%n", an unknown or unfinished one).
bool FormatArgumentKinds(const std::wstring& format, std::vector<char>& kinds);

// True when both formats are accepted and consume the same kinds in the same
// order; flags, widths and precisions may differ.
bool FormatConversionsMatch(const std::wstring& candidate, const std::wstring& reference);

} // namespace kit
