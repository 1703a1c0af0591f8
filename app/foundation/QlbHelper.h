#pragma once
// The helper library: loading the language library with a version check,
// registry helpers, version-resource readers, path and text helpers, a local
// timestamp, and the operating-system description and process list of the
// logger's diagnostic block. Plain functions; none of them logs.
#include <windows.h>

#include <string>
#include <vector>

// A version as two 32-bit values: the first holds major (bits 24-31), minor
// (bits 16-23) and build (bits 0-15), each cut to its width; the second the
// revision. Two packed versions compare by their first value only.
struct SPackedVersion {
    DWORD m_dwVersion = 0;
    DWORD m_dwRevision = 0;
};

SPackedVersion MakePackedVersion(DWORD major, DWORD minor, DWORD build, DWORD revision);
// "major.minor.build.revision".
std::wstring FormatPackedVersion(const SPackedVersion& version);

// The fixed file or product version of a module's version resource: S_OK,
// E_UNEXPECTED when the file has no version information, E_FAIL when it cannot
// be read or has no root block. On failure version is unchanged.
HRESULT GetFileVersionPacked(const std::wstring& path, SPackedVersion& version);
HRESULT GetProductVersionPacked(const std::wstring& path, SPackedVersion& version);

// Loads a resource-only language library and checks its version. Candidates,
// the first that loads wins: the folder of module (the program when null) plus
// libraryName; the folder in the App Paths entry of programFileName plus
// libraryName; fallbackPath. Each is loaded by its full path as a data file,
// never through the search path and never run as code; a relative candidate is
// skipped. A library whose file version cannot be read or whose first packed
// value differs from required is freed and reported in an error box (through
// the message sink) with the given caption.
// Returns the data-file handle (free it with FreeLibrary) or null. Without
// libraryName, required or caption, or with a caption over 80 characters, it
// returns null and shows nothing. foundVersion receives the version read (also
// on a mismatch), loadedPath the path that loaded; either may be null.
HMODULE LoadResourceDll(HMODULE module, const wchar_t* libraryName, const wchar_t* programFileName,
    const SPackedVersion* required, const wchar_t* fallbackPath, const wchar_t* caption, SPackedVersion* foundVersion,
    std::wstring* loadedPath);

// Registry helpers. view is KEY_WOW64_32KEY, KEY_WOW64_64KEY or 0 for the
// process's own view. On failure the out-parameter is unchanged.
// A REG_SZ or REG_EXPAND_SZ value (not expanded).
BOOL ReadRegistryString(HKEY root, const wchar_t* subkey, const wchar_t* valueName, std::wstring& value, REGSAM view);
// A 4-byte value; a null root means HKEY_LOCAL_MACHINE.
BOOL ReadRegistryDword(HKEY root, const wchar_t* subkey, const wchar_t* valueName, DWORD& value, REGSAM view);
// Deletes the key with all its subkeys; the registry's code of the last
// deletion, or of the opening when the key did not open.
LONG DeleteRegistryTree(HKEY root, const wchar_t* subkey, REGSAM view);

// Splits at the last backslash; without one the folder is empty and the name
// is the whole path.
void SplitPath(const std::wstring& path, std::wstring& folder, std::wstring& fileName);
// The text with every occurrence of search replaced; an empty search changes nothing.
std::wstring ReplaceAll(const std::wstring& text, const std::wstring& search, const std::wstring& replacement);
// The text with its case folded alike in every process, whatever the locale
// of the process or of the user: upper-cased by the system's invariant table
// (as ordinal comparisons without regard to case do), then A-Z lower-cased,
// so that ASCII text comes out as it does in lower case. Two texts fold alike
// exactly when they are equal without regard to case.
std::wstring FoldCaseOrdinal(const std::wstring& text);
// The local wall-clock time as 14 digits, "%Y%m%d%H%M%S".
std::wstring GetLocalTimestamp();

// One running process: id (-2 for the idle process, whose id is 0), a reserved
// 0, and the image name with ".exe" ("unknown" when it would not fit in 260 characters).
struct SProcessEntry {
    LONG m_nProcessId = 0;
    DWORD m_dwReserved = 0;
    std::wstring m_sImageName;
};

// The processes from the system's performance data. Without entries: their
// number. With entries: fills at most capacity - 1 of them and returns how
// many. 0 when the data cannot be read.
int GetProcessList(std::vector<SProcessEntry>* entries, int capacity);
// The title indexes of the "process" object and its "id process" counter in
// the English counter names (index and name alternating), case-insensitive.
bool FindPerfProcessIndexes(const std::vector<std::wstring>& counterNames, DWORD& processIndex, DWORD& idProcessIndex);
// Walks the instances of the process object in a performance-data block, as
// GetProcessList does; every offset is checked against size. 0 for a block
// that is not "PERF" data or holds no such object.
int ParsePerfProcessData(const BYTE* data, size_t size, DWORD processIndex, DWORD idProcessIndex,
    std::vector<SProcessEntry>* entries, int capacity);

// Whether this is a 32-bit process under WOW64 on 64-bit Windows: false for a
// 64-bit build and where the system has no IsWow64Process.
bool IsRunningUnderWow64();
// Whether Windows is 64-bit: a 64-bit build, or a 32-bit one under WOW64. The
// 64-bit build thereby takes the choices the 32-bit program takes there.
bool RunsOn64BitWindows();

// The operating system for the diagnostic block.
struct SOsDescription {
    DWORD m_dwFlags = 0; // kOsFlag* bits
    std::wstring m_sShortName; // e.g. "Microsoft Windows XP Workstation"
    std::wstring m_sLongName; // "%s %s %s" or "%s %s" of short name, version text, further text
    std::wstring m_sVersion; // "%d.%d (%d)" of major, minor, build
    std::wstring m_sOther; // further text: the service-pack text the system reports
    std::wstring m_sServicePack; // "%d.%d" of the service pack's major and minor number
    std::wstring m_sBuild; // build number
};

const DWORD kOsFlagExtended = 0x1; // the extended version record was read
const DWORD kOsFlagProductTypeRegistry = 0x2; // the product type came from the registry

// S_OK, E_POINTER for a null argument, E_FAIL when no version record can be read.
HRESULT GetOsDescription(SOsDescription* description, OSVERSIONINFOEXW* versionInfo);
// Names from a version record. productTypeText is the registry's ProductType,
// used when only the basic record was read (extended false).
SOsDescription BuildOsDescription(const OSVERSIONINFOEXW& info, bool extended, const std::wstring& productTypeText);
