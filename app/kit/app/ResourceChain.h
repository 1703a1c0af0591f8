#pragma once
// Where the program's texts, dialogs, menus, icons and bitmaps come from: the
// language library, when one is loaded, then the program itself (built-in
// English). The language library is only ever loaded by its full path as a
// data file (never run as code); while it is set, foundation's resource
// module (foundation/ResourceModule.h) is the same library, so LoadResString
// and the chain agree.
//
// Set up on the main thread at start-up; the look-ups may then be used from
// any thread.
#include "foundation/QlbHelper.h"
#include "foundation/QlbResult.h"
#include "kit/window/Gdi.h"

#include <windows.h>

#include <string>

namespace kit {

class ResourceChain {
public:
    struct PromptText {
        std::wstring description; // before the first "\n" (the whole text without one)
        std::wstring caption; // after it; empty without one
    };

    // Loads the library at fullPath as a data file when its file version's
    // major.minor.build equals required's (the revision is not looked at) and
    // makes it the chain's first module, freeing one loaded before. A
    // relative path, a missing or unreadable version, another version or a
    // failed load is a failed result, and the chain is left as it was.
    static CQlbResult LoadLanguageLibrary(const std::wstring& fullPath, const SPackedVersion& required);
    // Takes over a library already loaded as a data file (e.g. by
    // LoadResourceDll); null goes back to the built-in resources.
    static void SetLanguageLibrary(HMODULE library);
    static void FreeLanguageLibrary();
    // The loaded language library, or null.
    static HMODULE LanguageLibrary();
    // The program's own module.
    static HMODULE Program();

    // The first module of the chain that holds the resource, or null.
    static HMODULE FindModule(LPCWSTR type, UINT id);
    static HMODULE DialogModule(UINT id) { return FindModule(RT_DIALOG, id); }

    // A string of the chain; empty when no module has it.
    static std::wstring String(UINT id);
    // The same, but a missing string also shows the box "MAKESTRRESOURCE
    // called with wrong ID".
    static std::wstring MakeStrResource(UINT id);
    // The string as a printf-style format filled with the arguments (wide
    // strings as const wchar_t*). A translated format whose conversions
    // differ from the built-in English one's is not used: the English one is.
    static std::wstring Format(UINT id, ...);
    // The format Format would use for id.
    static std::wstring CheckedFormat(UINT id);
    // A command's texts, split at the first line break.
    static PromptText Prompt(UINT id);

    // Owned copies; null (empty) when no module has the resource. An icon of
    // size 0 x 0 is loaded at the system's default icon size.
    static ScopedIcon Icon(UINT id, int cx, int cy);
    static ScopedMenu Menu(UINT id);
    static ScopedBitmap Bitmap(UINT id);
    // Freed with the module that holds it; null when none has it.
    static HACCEL Accelerators(UINT id);
};

} // namespace kit
