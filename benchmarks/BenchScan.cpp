// bench_scan N [rounds]: how the installed-software scan compares with a raw
// enumeration of the same uninstall entries, and the executable version
// search with a raw version read of the same folders.
//
// It writes N synthetic uninstall entries under a root of its own in the
// machine hive's two views and the user's hive (a mix of plain entries,
// entries without version, Windows Installer entries, system components that
// lend their data, hotfixes and the same program in both views), with one
// install folder per entry, then times in each round:
//   raw        open every entry and read all its values with the scan's calls
//   scan       CSoftwareScanner::ScanInstalled over the same root, logger off
//   scan+log   the same with the logger at INF writing text lines to a file
//              (one "QueryValues" line per entry), flushed after every line as
//              the logger does by default, and once more with __NoFlush__ 1
//   scan+exe   the scan, then FindExeVersion for every listed program
//   exe floor  FindFirstFile("*.exe") and the version resource of the largest
//              file, for every listed program's folder
// After one discarded warm-up round it prints min, median and max of each
// figure per entry and the ratios, removes everything it made and ends.
#include "foundation/Log.h"
#include "foundation/ModulePath.h"
#include "foundation/RegKey.h"
#include "foundation/ScopedHandle.h"
#include "inventory/model/SoftwareList.h"
#include "inventory/scan/SoftwareScanner.h"
#include "BenchSupport.h"
#include "foundation/StrFormat.h"
#include "TestFixtures.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

enum EPlace { kMachine32, kMachine64, kCurrentUser, kPlaceCount };

HKEY HiveOf(int place) { return place == kCurrentUser ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE; }

REGSAM ViewOf(int place) { return place == kMachine64 ? KEY_WOW64_64KEY : KEY_WOW64_32KEY; }

struct SGenerated {
    size_t perPlace[kPlaceCount] = {};
    size_t shown = 0;
    std::vector<std::wstring> folders; // the install folders of the shown entries
};

bool SetSz(HKEY key, const wchar_t* name, const std::wstring& text, DWORD type = REG_SZ)
{
    return RegSetValueExW(key, name, 0, type, reinterpret_cast<const BYTE*>(text.c_str()),
               static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)))
        == ERROR_SUCCESS;
}

bool SetDword(HKEY key, const wchar_t* name, DWORD value)
{
    return RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value))
        == ERROR_SUCCESS;
}

bool LinkOrCopy(const std::wstring& from, const std::wstring& to)
{
    return CreateHardLinkW(to.c_str(), from.c_str(), nullptr) || CopyFileW(from.c_str(), to.c_str(), FALSE);
}

// Entry i of N: the place cycles through the three; every fifth is a Windows
// Installer entry, every tenth (offset 3) a system component named like its
// predecessor, every fiftieth (offset 7) a hotfix, and every seventh 64-bit
// entry (offset 1) repeats the name of the listed 32-bit entry before it.
bool Generate(size_t count, const std::wstring& root, const std::wstring& folderBase, const std::wstring& fixtures,
    SGenerated& generated)
{
    for (size_t i = 0; i < count; ++i) {
        const int place = static_cast<int>(i % kPlaceCount);
        const bool msi = i % 5 == 0;
        const bool component = i % 10 == 3;
        const bool hotfix = i % 50 == 7;
        // The 32-bit entry before a duplicate must itself be listed.
        const bool duplicate = place == kMachine64 && i % 7 == 1 && (i - 1) % 10 != 3 && (i - 1) % 50 != 7;
        std::wstring key = msi
            ? FormatW(L"{%08X-0000-4000-8000-%012X}", static_cast<unsigned>(i), static_cast<unsigned>(i))
            : hotfix ? FormatW(L"KB%06u", static_cast<unsigned>(i))
                     : FormatW(L"BenchApp%05u", static_cast<unsigned>(i));
        std::wstring name = FormatW(L"Bench Program %05u", static_cast<unsigned>(component || duplicate ? i - 1 : i));
        std::wstring folder = FormatW(L"%s\\App%05u", folderBase.c_str(), static_cast<unsigned>(i));

        HKEY entry = nullptr;
        if (RegCreateKeyExW(HiveOf(place), (root + L"\\" + key).c_str(), 0, nullptr, 0, KEY_WRITE | ViewOf(place),
                nullptr, &entry, nullptr)
            != ERROR_SUCCESS)
            return false;
        bool ok = SetSz(entry, L"DisplayName", name);
        if (i % 10 < 7)
            ok = ok && SetSz(entry, L"DisplayVersion", FormatW(L"%u.%u.%u", 1 + i % 9, i % 17, i));
        ok = ok && SetSz(entry, L"Publisher", FormatW(L"Maker %u", static_cast<unsigned>(i % 40)));
        if (i % 4 != 0)
            ok = ok && SetSz(entry, L"InstallDate", FormatW(L"2012%02u%02u", 1 + i % 12, 1 + i % 28));
        ok = ok && SetDword(entry, L"EstimatedSize", static_cast<DWORD>(1024 + i));
        ok = ok && SetSz(entry, L"InstallLocation", folder);
        ok = ok && SetSz(entry, L"DisplayIcon", folder + L"\\main.exe,0");
        ok = ok && SetSz(entry, L"URLInfoAbout", FormatW(L"http://maker%u.example/", static_cast<unsigned>(i % 40)));
        if (msi) {
            ok = ok && SetSz(entry, L"UninstallString", L"MsiExec.exe /I" + key, REG_EXPAND_SZ);
            ok = ok && SetSz(entry, L"InstallSource", L"C:\\Setup\\" + key + L"\\");
            ok = ok && SetDword(entry, L"Language", 1033);
        } else {
            ok = ok && SetSz(entry, L"UninstallString", L"\"" + folder + L"\\uninst.exe\" /S", REG_EXPAND_SZ);
        }
        if (component)
            ok = ok && SetDword(entry, L"SystemComponent", 1);
        if (hotfix)
            ok = ok && SetSz(entry, L"ParentKeyName", L"OperatingSystem");
        RegCloseKey(entry);
        if (!ok)
            return false;

        ++generated.perPlace[place];
        if (!component && !hotfix && !duplicate) {
            ++generated.shown;
            generated.folders.push_back(folder);
            if (!CreateDirectoryW(folder.c_str(), nullptr)
                || !LinkOrCopy(fixtures + L"\\main.exe", folder + L"\\main.exe")
                || !LinkOrCopy(fixtures + L"\\uninst.exe", folder + L"\\uninst.exe"))
                return false;
        }
    }
    return true;
}

void DeleteTree(int place, const std::wstring& parentPath, const std::wstring& name)
{
    HKEY parent = nullptr;
    if (RegOpenKeyExW(HiveOf(place), parentPath.c_str(), 0, KEY_ALL_ACCESS | ViewOf(place), &parent) != ERROR_SUCCESS)
        return;
    RegDeleteTreeW(parent, name.c_str());
    RegDeleteKeyExW(parent, name.c_str(), ViewOf(place), 0);
    RegCloseKey(parent);
}

// The floor of the scan: the same registry calls without building programs.
size_t RawEnumeration(const std::wstring& root)
{
    size_t values = 0;
    std::vector<BYTE> data;
    wchar_t name[260];
    wchar_t subkey[256];
    for (int place = 0; place < kPlaceCount; ++place) {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HiveOf(place), root.c_str(), 0, KEY_READ | ViewOf(place), &key) != ERROR_SUCCESS)
            continue;
        DWORD subkeys = 0;
        RegQueryInfoKeyW(
            key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        for (DWORD index = 0; index < subkeys; ++index) {
            DWORD length = ARRAYSIZE(subkey);
            if (RegEnumKeyExW(key, index, subkey, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
                continue;
            HKEY entry = nullptr;
            if (RegOpenKeyExW(key, subkey, 0, KEY_READ | ViewOf(place), &entry) != ERROR_SUCCESS)
                continue;
            DWORD count = 0;
            DWORD largest = 0;
            RegQueryInfoKeyW(entry, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count, nullptr, &largest,
                nullptr, nullptr);
            data.resize(largest + 2);
            for (DWORD v = 0; v < count; ++v) {
                DWORD nameLength = ARRAYSIZE(name);
                DWORD type = 0;
                DWORD size = largest;
                if (RegEnumValueW(entry, v, name, &nameLength, nullptr, &type, data.data(), &size) == ERROR_SUCCESS)
                    ++values;
            }
            RegCloseKey(entry);
        }
        RegCloseKey(key);
    }
    return values;
}

// The floor of the version search: list the folder's executables, read the
// version resource of the largest.
size_t RawVersionRead(const std::vector<std::wstring>& folders)
{
    size_t found = 0;
    std::vector<BYTE> block;
    for (const std::wstring& folder : folders) {
        WIN32_FIND_DATAW entry;
        CScopedFind find(FindFirstFileW((folder + L"\\*.exe").c_str(), &entry));
        if (!find)
            continue;
        std::wstring largest;
        DWORD size = 0;
        do {
            if (entry.nFileSizeLow > size) {
                size = entry.nFileSizeLow;
                largest = entry.cFileName;
            }
        } while (FindNextFileW(find.Get(), &entry));
        std::wstring path = folder + L"\\" + largest;
        DWORD ignored = 0;
        DWORD bytes = GetFileVersionInfoSizeW(path.c_str(), &ignored);
        block.resize(bytes);
        void* info = nullptr;
        UINT length = 0;
        if (bytes && GetFileVersionInfoW(path.c_str(), 0, bytes, block.data())
            && VerQueryValueW(block.data(), L"\\", &info, &length))
            ++found;
    }
    return found;
}

void PrintFigure(const SFigure& figure, size_t perEntry)
{
    double low = figure.Min();
    double high = figure.Max();
    double scale = 1e6 / static_cast<double>(perEntry ? perEntry : 1);
    Print(FormatW(L"  %-28s min %8.1f  median %8.1f  max %8.1f  us per entry (median %.3f s)\n", figure.label,
        low * scale, figure.Median() * scale, high * scale, figure.Median()));
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    size_t count = argc > 1 ? wcstoul(argv[1], nullptr, 10) : 2000;
    int rounds = argc > 2 ? _wtoi(argv[2]) : 5;
    if (count == 0 || rounds < 1) {
        Print(L"usage: bench_scan N [rounds]\n");
        return 2;
    }

    const std::wstring programFolder = GetModuleFolder();
    const std::wstring fixtures = programFolder + L"\\fixtures\\bench";
    const std::wstring unique = FormatW(L"%lu_%lu", GetCurrentProcessId(), GetTickCount());
    const std::wstring benchParent = L"SOFTWARE\\QbBench";
    const std::wstring benchKey = benchParent + L"\\" + unique;
    const std::wstring root = benchKey + L"\\Uninstall";
    wchar_t temp[MAX_PATH];
    DWORD tempLength = GetTempPathW(MAX_PATH, temp);
    const std::wstring folderBase = std::wstring(temp, tempLength) + L"QbBench_" + unique;
    CreateDirectoryW(folderBase.c_str(), nullptr);

    Print(FormatW(L"bench_scan: writing %u entries ...\n", static_cast<unsigned>(count)));
    CLog log;
    CLog logNoFlush;
    SGenerated generated;
    double generateSeconds = 0;
    bool ok = false;
    generateSeconds = Seconds([&] { ok = Generate(count, root, folderBase, fixtures, generated); });
    int exitCode = 0;
    if (!ok) {
        Print(L"bench_scan: writing the entries or folders failed (are the fixtures built?)\n");
        exitCode = 1;
    } else {
        Print(FormatW(
            L"  %u entries (32-bit view %u, 64-bit view %u, user hive %u), %u to be listed; written in %.2f s\n",
            static_cast<unsigned>(count), static_cast<unsigned>(generated.perPlace[kMachine32]),
            static_cast<unsigned>(generated.perPlace[kMachine64]),
            static_cast<unsigned>(generated.perPlace[kCurrentUser]), static_cast<unsigned>(generated.shown),
            generateSeconds));

        // The logger as the program configures it, at INF with text lines to a file of its own.
        for (int noFlush = 0; noFlush <= 1; ++noFlush) {
            const std::wstring logKey = benchKey + (noFlush ? L"\\LogNoFlush" : L"\\Log");
            HKEY logConfig = nullptr;
            if (RegCreateKeyExW(
                    HKEY_CURRENT_USER, logKey.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &logConfig, nullptr)
                == ERROR_SUCCESS) {
                SetDword(logConfig, LOG_VAL_LEVEL, LOG_INF);
                SetDword(logConfig, LOG_VAL_TO_FILE, 1);
                SetSz(logConfig, LOG_VAL_FILE, folderBase + (noFlush ? L"\\scan_noflush.log" : L"\\scan.log"));
                SetDword(logConfig, LOG_VAL_NO_ENCRYPT, kLogTextSwitch);
                SetDword(logConfig, LOG_VAL_NO_FLUSH, static_cast<DWORD>(noFlush));
                RegCloseKey(logConfig);
            }
            (noFlush ? logNoFlush : log).Configure(nullptr, HKEY_CURRENT_USER, logKey.c_str(), 0);
        }

        SFigure raw { L"raw enumeration", {} };
        SFigure scan { L"ScanInstalled", {} };
        SFigure scanLog { L"ScanInstalled, log at INF", {} };
        SFigure scanLogNoFlush { L"  the same, no flush", {} };
        SFigure scanExe { L"ScanInstalled + exe versions", {} };
        SFigure exeOnly { L"exe version search alone", {} };
        SFigure exeFloor { L"exe version floor", {} };
        size_t listed = 0;
        size_t versions = 0;
        for (int round = 0; round <= rounds; ++round) { // round 0 warms up and is discarded
            size_t values = 0;
            double rawSeconds = Seconds([&] { values = RawEnumeration(root); });
            CSoftwareList list;
            double scanSeconds = Seconds([&] {
                CSoftwareScanner scanner(root);
                scanner.ScanInstalled(&list);
            });
            SetAppLog(&log);
            double scanLogSeconds = Seconds([&] {
                CSoftwareScanner scanner(root);
                CSoftwareList logged;
                scanner.ScanInstalled(&logged);
            });
            SetAppLog(&logNoFlush);
            double scanLogNoFlushSeconds = Seconds([&] {
                CSoftwareScanner scanner(root);
                CSoftwareList logged;
                scanner.ScanInstalled(&logged);
            });
            SetAppLog(nullptr);
            CSoftwareList withExe;
            double exeSeconds = 0;
            double scanExeSeconds = Seconds([&] {
                CSoftwareScanner scanner(root);
                scanner.ScanInstalled(&withExe);
                exeSeconds = Seconds([&] {
                    versions = 0;
                    for (CSoftwareItem* item : withExe) {
                        if (!item->HasInstalledVersion() && scanner.FindExeVersion(item))
                            ++versions;
                    }
                });
            });
            size_t floorFound = 0;
            double floorSeconds = Seconds([&] { floorFound = RawVersionRead(generated.folders); });
            listed = list.GetCount();
            if (round == 0) {
                Print(FormatW(L"  warm-up: %u values read raw, %u programs listed, %u versions found (floor %u)\n",
                    static_cast<unsigned>(values), static_cast<unsigned>(listed), static_cast<unsigned>(versions),
                    static_cast<unsigned>(floorFound)));
                continue;
            }
            raw.seconds.push_back(rawSeconds);
            scan.seconds.push_back(scanSeconds);
            scanLog.seconds.push_back(scanLogSeconds);
            scanLogNoFlush.seconds.push_back(scanLogNoFlushSeconds);
            scanExe.seconds.push_back(scanExeSeconds);
            exeOnly.seconds.push_back(exeSeconds);
            exeFloor.seconds.push_back(floorSeconds);
        }
        Print(FormatW(L"\nbench_scan %u entries, %d rounds (per uninstall entry; exe figures per listed program)\n",
            static_cast<unsigned>(count), rounds));
        PrintFigure(raw, count);
        PrintFigure(scan, count);
        PrintFigure(scanLog, count);
        PrintFigure(scanLogNoFlush, count);
        PrintFigure(scanExe, count);
        PrintFigure(exeOnly, generated.shown);
        PrintFigure(exeFloor, generated.shown);
        Print(FormatW(L"\n  ratio ScanInstalled / raw enumeration:            %.2f (goal <= 1.30)\n",
            scan.Median() / raw.Median()));
        Print(FormatW(L"  ratio ScanInstalled with log at INF / raw enumeration: %.2f (no flush: %.2f)\n",
            scanLog.Median() / raw.Median(), scanLogNoFlush.Median() / raw.Median()));
        Print(FormatW(
            L"  ratio ScanInstalled + exe versions / raw enumeration: %.2f\n", scanExe.Median() / raw.Median()));
        Print(
            FormatW(L"  ratio exe version search / exe version floor:   %.2f\n", exeOnly.Median() / exeFloor.Median()));
        Print(FormatW(L"  listed %u of %u expected; versions found %u\n", static_cast<unsigned>(listed),
            static_cast<unsigned>(generated.shown), static_cast<unsigned>(versions)));
        if (listed != generated.shown || versions != generated.shown) {
            Print(L"bench_scan: the scan did not list what was written\n");
            exitCode = 1;
        }
    }

    // Configured from a key that does not exist, a logger closes its file.
    log.Configure(nullptr, HKEY_CURRENT_USER, L"SOFTWARE\\QbBench\\NoSuchKey", 0);
    logNoFlush.Configure(nullptr, HKEY_CURRENT_USER, L"SOFTWARE\\QbBench\\NoSuchKey", 0);
    for (int place = 0; place < kPlaceCount; ++place)
        DeleteTree(place, benchParent, unique);
    DeleteFolderTree(folderBase);
    return exitCode;
}
