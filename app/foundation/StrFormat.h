#pragma once
// Text formatting and the one pair of UTF-8 conversions of the program.
//
// MinGW's C++ mode makes swprintf read "%s" as a narrow string (C99). All
// format strings of the program keep their Windows meaning ("%s" is a wide
// string), so every printf-style text goes through FormatW, which calls the
// C runtime's _vsnwprintf.
#include <cstdarg>
#include <string>

std::wstring FormatW(const wchar_t* format, ...);
std::wstring FormatWV(const wchar_t* format, va_list args);

// UTF-16 <-> UTF-8 at the wire, file and log edges. Invalid input is replaced
// by U+FFFD, never dropped silently.
std::string ToUtf8(const std::wstring& text);
std::string ToUtf8(const wchar_t* text, size_t length);
std::wstring FromUtf8(const std::string& text);
std::wstring FromUtf8(const char* text, size_t length);
