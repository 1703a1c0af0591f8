#pragma once
// Calls a function of a page's script (the document's script object, or any
// IDispatch whose members are script functions).
#include <windows.h>
#include <oaidl.h>

#include <string>
#include <vector>

// The function's arguments are texts, in the order the function takes them.
// TRUE when the function was found and the call succeeded.
BOOL CallScriptFunction(IDispatch* script, const std::wstring& name, const std::vector<std::wstring>& args);
