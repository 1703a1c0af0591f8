#include "foundation/ModulePath.h"

#include <vector>

std::wstring GetModulePath(HMODULE module)
{
    // The call cuts the name to the buffer without saying so, except by
    // filling it: grow until the name fits, up to the longest path there is.
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD length = GetModuleFileNameW(module, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0)
            return std::wstring();
        if (length < buffer.size())
            return std::wstring(buffer.data(), length);
        if (buffer.size() >= 32768)
            return std::wstring();
        buffer.resize(buffer.size() * 2);
    }
}

std::wstring GetModuleFolder(HMODULE module)
{
    std::wstring path = GetModulePath(module);
    const size_t slash = path.find_last_of(L'\\');
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}
