#pragma once
// A text of the string table, looked up once: the lists build thousands of
// cells with the same few texts.
#include <windows.h>

#include <string>

// The resource chain's string (empty when missing), cached per language library.
const std::wstring& ResText(UINT id);
