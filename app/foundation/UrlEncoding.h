#pragma once
// Encoding of one URL query parameter.
#include <string>

// "%XX" (upper-case hex) for each UTF-8 byte of one UTF-16 code unit; a lone
// surrogate half encodes as U+FFFD.
std::wstring PercentEncodeChar(wchar_t ch);

// name=value with the value encoded for a query string: a blank becomes "+",
// 0x21-0x2F, 0x3A-0x3F and everything above 0xA0 are percent-encoded, the rest
// is copied. A surrogate pair is encoded as its one 4-byte UTF-8 sequence.
// Empty when the name or the value is empty.
std::wstring UrlEncodeParam(const std::wstring& name, const std::wstring& value);
