// Packed versions, version resources and the language library loader.
#include "foundation/QlbHelper.h"

#include "foundation/MessageSink.h"
#include "foundation/ModulePath.h"
#include "foundation/StrFormat.h"
#include "foundation/VersionResource.h"

#include <vector>

namespace {

// The program's App Paths entry; its Path value names the folder searched for the resource
// library.
const wchar_t kAppPathsKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\";
// LoadResourceDll refuses captions longer than 80 characters.
const size_t kMaxCaptionLength = 80;

enum class EVersionKind { File, Product };

// A failure at the size step of reading the version block gives E_UNEXPECTED, any other failure
// E_FAIL.
HRESULT ReadFixedVersion(const std::wstring& path, EVersionKind kind, SPackedVersion& version)
{
    std::vector<BYTE> block;
    EVersionBlockStep step = EVersionBlockStep::None;
    if (ReadVersionBlock(path, block, &step) != 0)
        return step == EVersionBlockStep::Size ? E_UNEXPECTED : E_FAIL;
    VS_FIXEDFILEINFO fixed = {};
    if (!QueryFixedFileInfo(block, fixed))
        return E_FAIL;
    const DWORD ms = kind == EVersionKind::File ? fixed.dwFileVersionMS : fixed.dwProductVersionMS;
    const DWORD ls = kind == EVersionKind::File ? fixed.dwFileVersionLS : fixed.dwProductVersionLS;
    // For example, file version words 0x00020005 and 0x00070001 pack as 2.5.7.1.
    version = MakePackedVersion(HIWORD(ms), LOWORD(ms), HIWORD(ls), LOWORD(ls));
    return S_OK;
}

// Only "X:\..." and "\\server\..." paths: anything else would go through a search.
bool IsFullyQualified(const std::wstring& path)
{
    // A forward slash after the drive letter is accepted as well.
    if (path.size() >= 3 && iswalpha(path[0]) && path[1] == L':' && (path[2] == L'\\' || path[2] == L'/'))
        return true;
    return path.size() >= 3 && path[0] == L'\\' && path[1] == L'\\';
}

HMODULE LoadAsData(const std::wstring& path)
{
    if (!IsFullyQualified(path))
        return nullptr;
    // A resource-only library: mapped as an image for its resources, never run.
    return LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
}

void ShowLoadError(const std::wstring& text, const wchar_t* caption)
{
    ShowMessageBox(text, caption, MB_OK | MB_ICONERROR);
}

} // namespace

// Major and minor keep 8 bits each and the build 16, so 2.5.300 packs as 0x0205012C; higher bits
// are dropped, so minor 256 becomes 0. The revision is kept whole in its own field.
SPackedVersion MakePackedVersion(DWORD major, DWORD minor, DWORD build, DWORD revision)
{
    SPackedVersion version;
    version.m_dwVersion = ((major & 0xFF) << 24) | ((minor & 0xFF) << 16) | (build & 0xFFFF);
    version.m_dwRevision = revision;
    return version;
}

std::wstring FormatPackedVersion(const SPackedVersion& version)
{
    return FormatW(L"%lu.%lu.%lu.%lu", static_cast<unsigned long>(version.m_dwVersion >> 24),
        static_cast<unsigned long>((version.m_dwVersion >> 16) & 0xFF),
        static_cast<unsigned long>(version.m_dwVersion & 0xFFFF), static_cast<unsigned long>(version.m_dwRevision));
}

HRESULT GetFileVersionPacked(const std::wstring& path, SPackedVersion& version)
{
    return ReadFixedVersion(path, EVersionKind::File, version);
}

HRESULT GetProductVersionPacked(const std::wstring& path, SPackedVersion& version)
{
    return ReadFixedVersion(path, EVersionKind::Product, version);
}

// Candidates are tried in order: the module's folder, the program's App Paths folder, then
// fallbackPath. The first that loads decides: if its version is unreadable or its packed part
// differs from required, an error is shown and null returned without trying the rest. The revision
// is not compared.
HMODULE LoadResourceDll(HMODULE module, const wchar_t* libraryName, const wchar_t* programFileName,
    const SPackedVersion* required, const wchar_t* fallbackPath, const wchar_t* caption, SPackedVersion* foundVersion,
    std::wstring* loadedPath)
{
    // Bad arguments fail without showing any message.
    if (libraryName == nullptr || *libraryName == L'\0' || required == nullptr || caption == nullptr
        || wcslen(caption) > kMaxCaptionLength)
        return nullptr;

    std::vector<std::wstring> candidates;
    const std::wstring moduleFolder = GetModuleFolder(module);
    if (!moduleFolder.empty())
        candidates.push_back(moduleFolder + L"\\" + libraryName);
    if (programFileName != nullptr && *programFileName != L'\0') {
        std::wstring folder;
        // The program is 32-bit: its installer registers it in the 32-bit view.
        if (ReadRegistryString(HKEY_LOCAL_MACHINE, (std::wstring(kAppPathsKey) + programFileName).c_str(), L"Path",
                folder, KEY_WOW64_32KEY)
            && !folder.empty()) {
            if (folder.back() != L'\\')
                folder += L'\\';
            candidates.push_back(folder + libraryName);
        }
    }
    if (fallbackPath != nullptr && *fallbackPath != L'\0')
        candidates.push_back(fallbackPath);

    for (const std::wstring& path : candidates) {
        HMODULE library = LoadAsData(path);
        if (library == nullptr)
            continue;
        // loadedPath and foundVersion are filled even when the version check then fails.
        if (loadedPath != nullptr)
            *loadedPath = path;
        SPackedVersion version;
        if (FAILED(GetFileVersionPacked(path, version))) {
            FreeLibrary(library);
            ShowLoadError(FormatW(L"Failed querying revision of resource DLL:\n\n%s", path.c_str()), caption);
            return nullptr;
        }
        if (foundVersion != nullptr)
            *foundVersion = version;
        if (version.m_dwVersion != required->m_dwVersion) {
            FreeLibrary(library);
            ShowLoadError(
                FormatW(L"The version of resource DLL is not compatible (%s, required is %s).\n\n%s",
                    FormatPackedVersion(version).c_str(), FormatPackedVersion(*required).c_str(), path.c_str()),
                caption);
            return nullptr;
        }
        return library;
    }
    // Reached only when no candidate could be loaded.
    ShowLoadError(FormatW(L"Resource DLL %s could not be loaded.", libraryName), caption);
    return nullptr;
}
