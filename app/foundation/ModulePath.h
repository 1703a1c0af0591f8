#pragma once
// Where a module lives: the one place that asks GetModuleFileNameW.
#include <windows.h>

#include <string>

// The full path of module (the program when null); empty when it cannot be
// read or is longer than the longest Windows path.
std::wstring GetModulePath(HMODULE module = nullptr);
// The folder of that path without its final backslash; empty on failure.
std::wstring GetModuleFolder(HMODULE module = nullptr);
