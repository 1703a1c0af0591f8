/*
 * Implements the resource chain: a language library held in g_languageLibrary comes ahead of the
 * program module. Handle loaders go through FromChain, which tries the library first and falls
 * back to the program when no library is set or the load gives null. Strings are looked up
 * directly, because an empty string marks a miss. SetLanguageLibrary keeps foundation's resource
 * module in step with the held library. Format checks a translated format's conversions against
 * the English one before it uses the translation.
 */
#include "kit/app/ResourceChain.h"

#include "foundation/Log.h"
#include "foundation/ResourceModule.h"
#include "foundation/StrFormat.h"
#include "kit/app/FormatCheck.h"
#include "kit/app/Hooks.h"

#include <cstdarg>

namespace kit {

namespace {

    const wchar_t kSource[] = L"ResourceChain";

    CScopedModule g_languageLibrary;

    // "C:\x.dll" and "C:/x.dll" pass as drive paths and "\\server\x.dll" passes as a share;
    // "x.dll" and "C:x.dll" fail.
    bool IsFullPath(const std::wstring& path)
    {
        const bool drive
            = path.size() >= 3 && iswalpha(path[0]) && path[1] == L':' && (path[2] == L'\\' || path[2] == L'/');
        const bool share = path.size() >= 3 && path[0] == L'\\' && path[1] == L'\\';
        return drive || share;
    }

    // The return type is whatever load returns. A null (false) result from the library moves on to
    // the program module.
    template <typename Load> auto FromChain(Load load) -> decltype(load(HMODULE()))
    {
        if (HMODULE library = ResourceChain::LanguageLibrary()) {
            if (auto found = load(library))
                return found;
        }
        return load(ResourceChain::Program());
    }

} // namespace

CQlbResult ResourceChain::LoadLanguageLibrary(const std::wstring& fullPath, const SPackedVersion& required)
{
    CQlbResult result;
    if (!IsFullPath(fullPath)) {
        QLB_SET_INVALID_PARAMETER(result, L"not a full path: " + fullPath, kSource);
        return result;
    }
    SPackedVersion found;
    if (FAILED(GetFileVersionPacked(fullPath, found))) {
        QLB_SET_ERROR(result, ERROR_RESOURCE_TYPE_NOT_FOUND, L"no readable version: " + fullPath, kSource);
        return result;
    }
    // Only the packed m_dwVersion field is compared. Any difference fails with
    // ERROR_REVISION_MISMATCH, and the message shows both versions.
    if (found.m_dwVersion != required.m_dwVersion) {
        QLB_SET_ERROR(result, ERROR_REVISION_MISMATCH,
            FormatW(L"version %s, required is %s: %s", FormatPackedVersion(found).c_str(),
                FormatPackedVersion(required).c_str(), fullPath.c_str()),
            kSource);
        return result;
    }
    const HMODULE library
        = ::LoadLibraryExW(fullPath.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (library == nullptr) {
        QLB_SET_ERROR(result, static_cast<int>(::GetLastError()), L"cannot be loaded: " + fullPath, kSource);
        return result;
    }
    // The chain changes only after every check and the load have succeeded.
    SetLanguageLibrary(library);
    return result;
}

void ResourceChain::SetLanguageLibrary(HMODULE library)
{
    // Setting the library already held does nothing. Otherwise foundation's resource module is
    // switched first, then the held handle is replaced.
    if (library == g_languageLibrary.Get())
        return;
    SetResourceModule(library);
    g_languageLibrary.Reset(library);
}

void ResourceChain::FreeLanguageLibrary() { SetLanguageLibrary(nullptr); }

HMODULE ResourceChain::LanguageLibrary() { return g_languageLibrary.Get(); }

HMODULE ResourceChain::Program() { return ::GetModuleHandleW(nullptr); }

HMODULE ResourceChain::FindModule(LPCWSTR type, UINT id)
{
    return FromChain(
        [&](HMODULE module) { return ::FindResourceW(module, MAKEINTRESOURCEW(id), type) ? module : HMODULE(); });
}

std::wstring ResourceChain::String(UINT id)
{
    // An empty translated string falls back to the program's string.
    if (HMODULE library = LanguageLibrary()) {
        std::wstring text = LoadResString(library, id);
        if (!text.empty())
            return text;
    }
    return LoadResString(Program(), id);
}

std::wstring ResourceChain::MakeStrResource(UINT id)
{
    std::wstring text = String(id);
    if (text.empty())
        Hooks::ShowMessageBox(nullptr, L"MAKESTRRESOURCE called with wrong ID", std::wstring(), MB_OK | MB_ICONERROR);
    return text;
}

std::wstring ResourceChain::CheckedFormat(UINT id)
{
    // The English text always comes from the program module and is the fallback.
    const std::wstring english = LoadResString(Program(), id);
    if (HMODULE library = LanguageLibrary()) {
        std::wstring translated = LoadResString(library, id);
        if (!translated.empty()) {
            std::vector<char> kinds;
            // Without an English text, a translation is used only when it parses and has no
            // conversions at all. English "%d files" with a translation "%s files" does not match,
            // so the mismatch is logged and the English one is returned.
            const bool usable = english.empty() ? FormatArgumentKinds(translated, kinds) && kinds.empty()
                                                : FormatConversionsMatch(translated, english);
            if (usable)
                return translated;
            GetAppLog().Write(LOG_ERR, kSource, L"string %u: the translated conversions differ, English used", id);
        }
    }
    return english;
}

std::wstring ResourceChain::Format(UINT id, ...)
{
    const std::wstring format = CheckedFormat(id);
    va_list args;
    va_start(args, id);
    // The caller's variadic arguments are passed on as a va_list to fill the checked format.
    std::wstring text = FormatWV(format.c_str(), args);
    va_end(args);
    return text;
}

ResourceChain::PromptText ResourceChain::Prompt(UINT id)
{
    const std::wstring text = String(id);
    PromptText prompt;
    // For "Open a file\nOpen" the description is "Open a file" and the caption is "Open". Only the
    // first line break splits; later ones stay in the caption.
    const size_t lineBreak = text.find(L'\n');
    if (lineBreak == std::wstring::npos) {
        prompt.description = text;
    } else {
        prompt.description = text.substr(0, lineBreak);
        prompt.caption = text.substr(lineBreak + 1);
    }
    return prompt;
}

ScopedIcon ResourceChain::Icon(UINT id, int cx, int cy)
{
    // LR_DEFAULTSIZE applies only when both sizes are 0. With cx 0 and cy 32 the flags are 0, so
    // LoadImageW takes the resource's own width.
    const UINT flags = (cx == 0 && cy == 0) ? LR_DEFAULTSIZE : 0;
    return ScopedIcon(FromChain([&](HMODULE module) {
        return static_cast<HICON>(::LoadImageW(module, MAKEINTRESOURCEW(id), IMAGE_ICON, cx, cy, flags));
    }));
}

ScopedMenu ResourceChain::Menu(UINT id)
{
    return ScopedMenu(FromChain([&](HMODULE module) { return ::LoadMenuW(module, MAKEINTRESOURCEW(id)); }));
}

ScopedBitmap ResourceChain::Bitmap(UINT id)
{
    return ScopedBitmap(FromChain([&](HMODULE module) {
        // LR_CREATEDIBSECTION loads the bitmap as a DIB section.
        return static_cast<HBITMAP>(
            ::LoadImageW(module, MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    }));
}

HACCEL ResourceChain::Accelerators(UINT id)
{
    // The handle is returned bare, without an owning wrapper.
    return FromChain([&](HMODULE module) { return ::LoadAcceleratorsW(module, MAKEINTRESOURCEW(id)); });
}

} // namespace kit
