// bench_cache N [rounds]: how the product cache's load and save compare with a
// raw read and write of the same values with the same registry calls.
//
// It makes N programs as a search leaves them (every second one known to the
// service, with descriptions, versions, ratings and links; the others with
// the few values an unknown program has), under a scratch key that stands in
// for the current user's hive, and times in each round:
//   save, empty    what the program does after a search (ClearDeadProducts,
//                  then WriteProductValues for every program) into an empty cache
//   save, again    the same over the cache it has just written (a search that
//                  changed nothing)
//   save, changed  the same with one value changed in every program
//   load           ReadProductValues for every program as the scan leaves it
// each beside its floor: the same keys and values written (RegCreateKeyEx and
// one RegSetValueEx per value: into an empty key, over the same values, over
// them with the one change) or read (RegOpenKeyEx and one RegQueryValueEx per
// value) under a key beside the cache. The store writes only what differs
// from what it last read or wrote, so "save, again" makes no registry call
// and "save, changed" one per program. The registry's speed under Wine drifts
// a lot while it runs, so store and floor take turns in slices of a few
// programs, and each ratio compares the two of one round. After one
// discarded warm-up round it prints min, median and max per program and the
// ratios' median, min and max over the rounds (goal: at most 1.5). Last it
// counts the registry writes (CRegKey::GetWriteCount) of a save over the
// unchanged cache (goal 0) and of one with one program changed in three
// values, one of them a link's (goal 3), removes its keys and ends.
#include "foundation/QlbDefs.h"
#include "foundation/StrFormat.h"
#include "inventory/model/SoftwareItem.h"
#include "inventory/model/SoftwareList.h"
#include "inventory/store/QlbRegistryManager.h"
#include "BenchSupport.h"
#include "TestFixtures.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

const std::wstring kRawRoot = std::wstring(REG_KEY_ROOT) + L"\\RawProducts";

std::wstring KeyOf(size_t i) { return FormatW(L"BenchProgram%05u", static_cast<unsigned>(i)); }

void MakeScanned(CSoftwareItem& item, size_t i)
{
    item.SetRegKey(KeyOf(i));
    item.SetDisplayName(FormatW(L"Bench Program %05u", static_cast<unsigned>(i)));
    item.SetRegVersionText(FormatW(L"%u.%u.%u", 1 + i % 9, i % 17, static_cast<unsigned>(i)), true);
    item.SyncRegVersionText();
    item.SetFileVersion(FormatW(L"%u.%u.%u.0", 1 + i % 9, i % 17, static_cast<unsigned>(i)));
    item.SetPublisher(FormatW(L"Maker %u", static_cast<unsigned>(i % 40)));
}

// A program as a search leaves it: every second one known to the service.
std::unique_ptr<CSoftwareItem> MakeSearched(size_t i)
{
    auto item = std::make_unique<CSoftwareItem>();
    MakeScanned(*item, i);
    item->m_nServerUpdate = 1;
    item->m_tFoundOn = 1700000000 + static_cast<int64_t>(i);
    if (i % 2 != 0)
        return item;
    item->m_nProductId = static_cast<unsigned>(1000 + i);
    item->SetInstalledVersion(item->GetRegVersionText());
    item->SetCurrentVersion(FormatW(L"%u.0", 2 + i % 9));
    item->m_nUpdateAvail = 1;
    item->SetContact(L"support@maker.example");
    item->SetHelpLink(L"https://maker.example/help");
    item->SetDescription(std::wstring(L"A program that does what programs of its kind do, ") + std::wstring(150, L'x'));
    item->SetShortDescription(L"A program of its kind");
    item->SetCategory(L"Utilities");
    item->SetParentCategory(L"Software");
    item->m_nAvRating = 3;
    item->m_nSecurity = 1;
    for (int link = 0; link < 2; ++link) {
        SInfoInfos info;
        info.m_sUrl = FormatW(L"https://maker.example/%u/info%d", static_cast<unsigned>(i), link);
        info.m_sType = L"home";
        info.m_sDisplayUrl = L"maker.example";
        info.m_sDisplayName = L"Home page";
        info.m_sCulture = L"en";
        item->AddInfoInfo(info);
    }
    SDownloadInfos download;
    download.m_sUrl = FormatW(L"https://maker.example/%u/setup.exe", static_cast<unsigned>(i));
    download.m_sType = L"full";
    download.m_sDisplayUrl = L"maker.example";
    download.m_sDisplayName = L"Setup";
    download.m_sCulture = L"en";
    download.m_dSize = 1234567.0;
    item->AddDownloadInfo(download);
    return item;
}

// The values of one key as the store keeps them: name, type, bytes.
struct SRawValue {
    std::wstring name;
    DWORD type;
    std::vector<BYTE> data;
};
struct SRawKey {
    std::wstring path;
    std::vector<SRawValue> values;
};

// What the store wrote, read back once so that the raw calls handle exactly the same values.
std::vector<SRawKey> Snapshot(const std::vector<std::wstring>& paths)
{
    std::vector<SRawKey> keys;
    for (const std::wstring& path : paths) {
        CRegKey key;
        if (key.Open(HKEY_CURRENT_USER, path, KEY_READ) != ERROR_SUCCESS)
            continue;
        SRawKey raw { path, {} };
        std::vector<std::wstring> names;
        key.EnumValueNames(names);
        for (const std::wstring& name : names) {
            SRawValue value { name, 0, {} };
            key.QueryRaw(name.c_str(), value.type, value.data);
            raw.values.push_back(std::move(value));
        }
        keys.push_back(std::move(raw));
        std::vector<std::wstring> subkeys;
        key.EnumSubKeys(subkeys);
        std::vector<std::wstring> below;
        for (const std::wstring& name : subkeys)
            below.push_back(path + L"\\" + name);
        for (SRawKey& child : Snapshot(below))
            keys.push_back(std::move(child));
    }
    return keys;
}

void RawWrite(const std::vector<SRawKey>& keys)
{
    for (const SRawKey& raw : keys) {
        HKEY key = nullptr;
        if (RegCreateKeyExW(HKEY_CURRENT_USER, raw.path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr)
            != ERROR_SUCCESS)
            continue;
        for (const SRawValue& value : raw.values)
            RegSetValueExW(
                key, value.name.c_str(), 0, value.type, value.data.data(), static_cast<DWORD>(value.data.size()));
        RegCloseKey(key);
    }
}

size_t RawRead(const std::vector<SRawKey>& keys)
{
    size_t read = 0;
    std::vector<BYTE> buffer(128 * 1024);
    for (const SRawKey& raw : keys) {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, raw.path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
            continue;
        for (const SRawValue& value : raw.values) {
            DWORD size = static_cast<DWORD>(buffer.size());
            DWORD type = 0;
            if (RegQueryValueExW(key, value.name.c_str(), nullptr, &type, buffer.data(), &size) == ERROR_SUCCESS)
                ++read;
        }
        RegCloseKey(key);
    }
    return read;
}

void Save(CSoftwareList& programs)
{
    CQlbRegistryManager store;
    store.ClearDeadProducts(programs);
    for (CSoftwareItem* item : programs)
        store.WriteProductValues(*item);
}

void PrintFigure(const SFigure& figure, size_t count)
{
    const double scale = 1e6 / static_cast<double>(count);
    Print(FormatW(L"  %-16s min %8.1f  median %8.1f  max %8.1f  us per program (median %.3f s)\n", figure.label,
        figure.Min() * scale, figure.Median() * scale, figure.Max() * scale, figure.Median()));
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    const size_t count = argc > 1 ? wcstoul(argv[1], nullptr, 10) : 2000;
    const int rounds = argc > 2 ? _wtoi(argv[2]) : 5;
    if (count == 0 || rounds < 1) {
        Print(L"usage: bench_cache N [rounds]\n");
        return 2;
    }
    CScopedRegistryOverride hkcu;
    CSoftwareList programs(true);
    for (size_t i = 0; i < count; ++i)
        programs.Add(MakeSearched(i).release());
    // The raw calls write and read the same keys and values beside the cache.
    Save(programs);
    std::vector<std::vector<SRawKey>> raw(count);
    size_t keys = 0;
    size_t values = 0;
    const std::wstring products = REG_KEY_PRODUCTS;
    for (size_t i = 0; i < count; ++i) {
        raw[i] = Snapshot({ products + L"\\" + KeyOf(i) });
        for (SRawKey& key : raw[i]) {
            key.path = kRawRoot + key.path.substr(products.size());
            values += key.values.size();
        }
        keys += raw[i].size();
    }
    Print(FormatW(L"bench_cache: %u programs, %u keys, %u values\n", static_cast<unsigned>(count),
        static_cast<unsigned>(keys), static_cast<unsigned>(values)));

    SFigure rawWrite { L"raw write", {} };
    SFigure saveEmpty { L"save, empty", {} };
    SFigure rawOverwrite { L"raw write again", {} };
    SFigure saveAgain { L"save, again", {} };
    SFigure rawChanged { L"raw write again", {} };
    SFigure saveChanged { L"save, changed", {} };
    SFigure rawRead { L"raw read", {} };
    SFigure load { L"load", {} };
    SFigure saveEmptyRatio { L"save into an empty cache / raw write", {} };
    SFigure saveAgainRatio { L"save over an unchanged cache / raw write", {} };
    SFigure saveChangedRatio { L"save with one value changed / raw write", {} };
    SFigure loadRatio { L"load / raw read", {} };
    int exitCode = 0;
    CQlbRegistryManager store;
    // Slices of programs, the raw calls and the store's side by side, so that
    // the registry's drift under Wine hits both alike.
    const size_t kSlice = 25;
    for (int round = 0; round <= rounds; ++round) {
        RegDeleteTreeW(HKEY_CURRENT_USER, REG_KEY_PRODUCTS);
        RegDeleteTreeW(HKEY_CURRENT_USER, kRawRoot.c_str());
        // The cache went behind the store's back: so do the programs' records of it.
        for (CSoftwareItem* item : programs)
            item->SetStoredProduct(nullptr);
        double times[8] = {};
        auto saveSlices = [&](double& rawTime, double& saveTime) {
            saveTime += Seconds([&] { store.ClearDeadProducts(programs); });
            for (size_t first = 0; first < count; first += kSlice) {
                const size_t last = std::min(count, first + kSlice);
                rawTime += Seconds([&] {
                    for (size_t i = first; i < last; ++i)
                        RawWrite(raw[i]);
                });
                saveTime += Seconds([&] {
                    for (size_t i = first; i < last; ++i)
                        store.WriteProductValues(*programs.GetAt(i));
                });
            }
        };
        saveSlices(times[0], times[1]);
        saveSlices(times[2], times[3]);
        for (CSoftwareItem* item : programs)
            item->m_tFoundOn += 1;
        saveSlices(times[4], times[5]);
        CSoftwareList scanned(true);
        for (size_t i = 0; i < count; ++i) {
            CSoftwareItem* item = new CSoftwareItem;
            MakeScanned(*item, i);
            scanned.Add(item);
        }
        size_t rawValues = 0;
        for (size_t first = 0; first < count; first += kSlice) {
            const size_t last = std::min(count, first + kSlice);
            times[6] += Seconds([&] {
                for (size_t i = first; i < last; ++i)
                    rawValues += RawRead(raw[i]);
            });
            times[7] += Seconds([&] {
                for (size_t i = first; i < last; ++i)
                    store.ReadProductValues(*scanned.GetAt(i));
            });
        }
        size_t known = 0;
        for (const CSoftwareItem* item : scanned)
            known += item->m_nProductId != 0 && item->GetInfoCount() == 2 ? 1 : 0;
        if (rawValues != values || known != (count + 1) / 2) {
            Print(FormatW(L"bench_cache: read %u of %u values raw, %u known programs loaded of %u\n",
                static_cast<unsigned>(rawValues), static_cast<unsigned>(values), static_cast<unsigned>(known),
                static_cast<unsigned>((count + 1) / 2)));
            exitCode = 1;
        }
        if (round == 0)
            continue;
        SFigure* figures[]
            = { &rawWrite, &saveEmpty, &rawOverwrite, &saveAgain, &rawChanged, &saveChanged, &rawRead, &load };
        for (int i = 0; i < 8; ++i)
            figures[i]->seconds.push_back(times[i]);
        saveEmptyRatio.seconds.push_back(times[1] / times[0]);
        saveAgainRatio.seconds.push_back(times[3] / times[2]);
        saveChangedRatio.seconds.push_back(times[5] / times[4]);
        loadRatio.seconds.push_back(times[7] / times[6]);
    }
    Print(FormatW(L"\nbench_cache %u programs, %d rounds\n", static_cast<unsigned>(count), rounds));
    for (const SFigure* figure :
        { &rawWrite, &saveEmpty, &rawOverwrite, &saveAgain, &rawChanged, &saveChanged, &rawRead, &load })
        PrintFigure(*figure, count);
    Print(L"\n  ratios of the same round:\n");
    for (const SFigure* figure : { &saveEmptyRatio, &saveAgainRatio, &saveChangedRatio, &loadRatio })
        Print(FormatW(L"  %-42s median %.2f  min %.2f  max %.2f (goal <= 1.5)\n", figure->label, figure->Median(),
            figure->Min(), figure->Max()));

    // What a save after a search writes: an answer that changed nothing, then
    // one that changed one program's average rating, minor version and the
    // size of its download.
    unsigned long before = CRegKey::GetWriteCount();
    const double unchangedTime = Seconds([&] { Save(programs); });
    const unsigned long unchanged = CRegKey::GetWriteCount() - before;
    CSoftwareItem& changed = *programs.GetAt(0);
    changed.m_nAvRating += 1;
    changed.SetMinorUpdateVersion(L"2.0.1");
    std::vector<SInfoInfos> infos(changed.GetInfoCount());
    for (int i = 0; i < changed.GetInfoCount(); ++i)
        changed.GetInfoInfo(i, infos[i]);
    SDownloadInfos download;
    changed.GetDownloadInfo(0, download);
    download.m_dSize += 1024.0;
    changed.ClearLinks();
    for (const SInfoInfos& info : infos)
        changed.AddInfoInfo(info);
    changed.AddDownloadInfo(download);
    before = CRegKey::GetWriteCount();
    const double oneTime = Seconds([&] { Save(programs); });
    const unsigned long one = CRegKey::GetWriteCount() - before;
    Print(FormatW(
        L"\n  registry writes of the save: %lu (answer unchanged, goal 0; %.3f s)\n", unchanged, unchangedTime));
    Print(FormatW(
        L"  registry writes of the save: %lu (one program changed in 3 values, goal 3; %.3f s)\n", one, oneTime));
    if (unchanged != 0 || one != 3)
        exitCode = 1;
    RegDeleteTreeW(HKEY_CURRENT_USER, REG_KEY_PRODUCTS);
    RegDeleteTreeW(HKEY_CURRENT_USER, kRawRoot.c_str());
    return exitCode;
}
