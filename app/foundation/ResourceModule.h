#pragma once
// The module that user texts, dialogs and menus come from: the loaded language
// library, or the program's own built-in English resources until one is set.
#include <windows.h>

#include <string>

HMODULE GetResourceModule();
// nullptr goes back to the program's own resources. The caller keeps the
// module loaded while it is set.
void SetResourceModule(HMODULE module);

// A text of the current resource module's string table; empty when it has none.
std::wstring LoadResString(UINT id);
// The same from a given module.
std::wstring LoadResString(HMODULE module, UINT id);
