/*
 * Keeps the module that texts load from in a process-wide atomic, with the executable's own module
 * used when none is set, and loads string-table texts from it.
 */
#include "foundation/ResourceModule.h"

#include <atomic>

namespace {
std::atomic<HMODULE> g_resourceModule { nullptr };
}

HMODULE GetResourceModule()
{
    HMODULE module = g_resourceModule.load();
    return module ? module : ::GetModuleHandleW(nullptr);
}

void SetResourceModule(HMODULE module) { g_resourceModule = module; }

std::wstring LoadResString(UINT id) { return LoadResString(GetResourceModule(), id); }

std::wstring LoadResString(HMODULE module, UINT id)
{
    // A string table entry holds at most 65535 characters; grow until it fits.
    std::wstring text(256, L'\0');
    for (;;) {
        const int length = ::LoadStringW(module, id, &text[0], static_cast<int>(text.size()));
        if (length <= 0)
            return std::wstring();
        // Truncation shows as length size-1: a 300-character text fills the 256-character buffer
        // to 255, so the buffer doubles to 512.
        if (static_cast<size_t>(length) < text.size() - 1 || text.size() > 65536) {
            text.resize(length);
            return text;
        }
        text.resize(text.size() * 2);
    }
}
