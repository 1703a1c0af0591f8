#pragma once
// The tray icon's tooltip: which text of the string table the program counts
// give, and with which numbers.
#include <windows.h>

#include <string>

struct STrayTooltip {
    UINT stringId = 0;
    int argCount = 0;
    int args[2] = { 0, 0 };
};

STrayTooltip DecideTrayTooltip(int installed, int updates, bool searching);
// The text with its numbers filled in (the format is the string's text).
std::wstring FormatTrayTooltip(const STrayTooltip& tooltip, const std::wstring& format);
