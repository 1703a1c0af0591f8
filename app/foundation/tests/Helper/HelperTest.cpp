/*
 * Table-driven gtest cases for the helper functions: path splitting and text replacement on plain
 * strings, a local timestamp checked against the clock, registry reads and subtree deletion,
 * process listing from a hand-built performance-data block, counter index lookup from a
 * number/name list, and the operating system description built from version records. Each table
 * row runs under SCOPED_TRACE, so a failure names its input. The registry test creates its keys in
 * a scope that closes before any read begins. The performance tests parse bytes that
 * CPerfBlockBuilder lays out with the winperf.h structures.
 */
#include "foundation/QlbHelper.h"
#include "foundation/RegKey.h"
#include "TestFixtures.h"

#include <gtest/gtest.h>

#include <winperf.h>

#include <cstring>
#include <cwchar>

TEST(HelperTest, SplitPath)
{
    struct Row {
        const wchar_t* path;
        const wchar_t* folder;
        const wchar_t* name;
    };
    // The rows show that the split happens at the last backslash, which belongs to neither part:
    // "C:\\" gives folder "C:" and an empty name, and a path with no backslash goes wholly to the
    // name.
    const Row rows[] = {
        { L"C:\\a\\b.dll", L"C:\\a", L"b.dll" },
        { L"b.dll", L"", L"b.dll" },
        { L"C:\\", L"C:", L"" },
        { L"\\\\srv\\share\\f.txt", L"\\\\srv\\share", L"f.txt" },
        { L"C:/a/b.dll", L"", L"C:/a/b.dll" }, // only backslashes separate
        { L"", L"", L"" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(row.path)));
        // Both outputs start as "old", so a row that expects an empty string proves that output is
        // overwritten and not just left alone.
        std::wstring folder = L"old";
        std::wstring name = L"old";
        SplitPath(row.path, folder, name);
        EXPECT_EQ(std::wstring(row.folder), folder);
        EXPECT_EQ(std::wstring(row.name), name);
    }
}

TEST(HelperTest, ReplaceAll)
{
    struct Row {
        const wchar_t* text;
        const wchar_t* search;
        const wchar_t* replacement;
        const wchar_t* result;
    };
    // Matches are taken left to right without overlap, and the scan resumes after the inserted
    // text. For example, "aaa" with "aa" replaced by "X" consumes the first two letters and leaves
    // the third, giving "Xa". An empty search string leaves the text unchanged.
    const Row rows[] = {
        { L"log_%P_%P", L"%P", L"12", L"log_12_12" },
        { L"log_%p", L"%P", L"12", L"log_%p" }, // case-sensitive
        { L"aaa", L"a", L"aa", L"aaaaaa" }, // the replacement is not searched again
        { L"aaa", L"aa", L"X", L"Xa" },
        { L"abc", L"", L"X", L"abc" },
        { L"", L"a", L"X", L"" },
        { L"%D%D", L"%D", L"", L"" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(row.text)));
        EXPECT_EQ(std::wstring(row.result), ReplaceAll(row.text, row.search, row.replacement));
    }
}

TEST(HelperTest, LocalTimestampIsTheWallClock)
{
    // Lays out year, month, day, hour, minute and second zero-padded to 4+2+2+2+2+2 = 14 digits,
    // the shape the stamp must have. Because every field has a fixed width, comparing the strings
    // compares the times.
    auto format = [](const SYSTEMTIME& t) {
        wchar_t text[32];
        _snwprintf(text, 32, L"%04u%02u%02u%02u%02u%02u", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond);
        return std::wstring(text);
    };
    SYSTEMTIME before;
    GetLocalTime(&before);
    const std::wstring stamp = GetLocalTimestamp();
    SYSTEMTIME after;
    GetLocalTime(&after);
    ASSERT_EQ(14u, stamp.size());
    EXPECT_EQ(std::wstring::npos, stamp.find_first_not_of(L"0123456789"));
    // Taken between two readings of the clock.
    EXPECT_LE(format(before), stamp);
    EXPECT_GE(format(after), stamp);
}

TEST(HelperTest, RegistryReadsAndTreeDeletion)
{
    // Both override objects live until the end of the test, so they cover every create, read and
    // delete below, including those under HKLM.
    CScopedRegistryOverride user;
    CScopedRegistryOverride machine(HKEY_LOCAL_MACHINE);
    // Every call passes the same 32-bit view, so keys written through CRegKey and read through the
    // helpers address the same place.
    const REGSAM view = KEY_WOW64_32KEY;
    {
        CRegKey key;
        ASSERT_EQ(ERROR_SUCCESS, key.Create(HKEY_CURRENT_USER, L"Software\\T\\A\\B\\C", KEY_ALL_ACCESS | view));
        key.SetString(L"s", L"text");
        key.SetDword(L"d", 42);
        ASSERT_EQ(ERROR_SUCCESS, key.Create(HKEY_CURRENT_USER, L"Software\\T\\A\\B2", KEY_ALL_ACCESS | view));
        ASSERT_EQ(ERROR_SUCCESS, key.Create(HKEY_CURRENT_USER, L"Software\\T\\Keep", KEY_ALL_ACCESS | view));
        // The same CRegKey is reopened by each Create. Only this last key, Software\\M under HKLM,
        // receives d = 7, which the read with a null root must find.
        ASSERT_EQ(ERROR_SUCCESS, key.Create(HKEY_LOCAL_MACHINE, L"Software\\M", KEY_ALL_ACCESS | view));
        key.SetDword(L"d", 7);
    }

    // text is reset so that the three failing reads can prove they leave the output alone: a
    // missing value, a DWORD value read as a string, and a missing key.
    std::wstring text = L"untouched";
    EXPECT_TRUE(ReadRegistryString(HKEY_CURRENT_USER, L"Software\\T\\A\\B\\C", L"s", text, view));
    EXPECT_EQ(L"text", text);
    text = L"untouched";
    EXPECT_FALSE(ReadRegistryString(HKEY_CURRENT_USER, L"Software\\T\\A\\B\\C", L"none", text, view));
    EXPECT_FALSE(ReadRegistryString(HKEY_CURRENT_USER, L"Software\\T\\A\\B\\C", L"d", text, view));
    EXPECT_FALSE(ReadRegistryString(HKEY_CURRENT_USER, L"Software\\T\\Nothing", L"s", text, view));
    EXPECT_EQ(L"untouched", text);

    DWORD number = 1;
    EXPECT_TRUE(ReadRegistryDword(HKEY_CURRENT_USER, L"Software\\T\\A\\B\\C", L"d", number, view));
    EXPECT_EQ(42u, number);
    EXPECT_TRUE(ReadRegistryDword(nullptr, L"Software\\M", L"d", number, view)); // no root: HKLM
    EXPECT_EQ(7u, number);
    // Reading the string value s as a DWORD fails, and number keeps the 7 from the previous read.
    EXPECT_FALSE(ReadRegistryDword(HKEY_CURRENT_USER, L"Software\\T\\A\\B\\C", L"s", number, view));
    EXPECT_EQ(7u, number);

    // Deleting A must take C, B and B2 with it while leaving its sibling Keep. A second delete of
    // the same path reports ERROR_FILE_NOT_FOUND.
    EXPECT_EQ(ERROR_SUCCESS, DeleteRegistryTree(HKEY_CURRENT_USER, L"Software\\T\\A", view));
    CRegKey probe;
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, probe.Open(HKEY_CURRENT_USER, L"Software\\T\\A", KEY_READ | view));
    EXPECT_EQ(ERROR_SUCCESS, probe.Open(HKEY_CURRENT_USER, L"Software\\T\\Keep", KEY_READ | view));
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, DeleteRegistryTree(HKEY_CURRENT_USER, L"Software\\T\\A", view));
    // An empty path must never take the whole root with it.
    EXPECT_NE(ERROR_SUCCESS, DeleteRegistryTree(HKEY_CURRENT_USER, L"", view));
    EXPECT_EQ(ERROR_SUCCESS, probe.Open(HKEY_CURRENT_USER, L"Software\\T\\Keep", KEY_READ | view));
}

namespace {

// Builds a performance-data block: one unrelated object, then the process
// object with two counters and one instance per process.
class CPerfBlockBuilder {
public:
    // These are the title indexes the parser is told to look for. FindsTheCounterIndexes pairs the
    // same numbers with the names PROCESS and ID Process.
    static const DWORD kProcessIndex = 230;
    static const DWORD kIdProcessIndex = 784;

    void AddProcess(const std::wstring& name, DWORD id) { m_processes.push_back({ name, id }); }

    // The layout is the data block header, the unrelated object's header, the process object
    // header and its two counter definitions, then for each process an instance definition, its
    // padded name and a 24-byte counter block. Total lengths are patched at the end, once the
    // sizes are known.
    std::vector<BYTE> Build() const
    {
        std::vector<BYTE> out;
        PERF_DATA_BLOCK block = {};
        // Signature is four wide characters, 8 bytes, with no terminator. The parsing test
        // overwrites its first byte to build a foreign block.
        std::memcpy(block.Signature, L"PERF", 8);
        block.HeaderLength = sizeof(block);
        block.NumObjectTypes = 2;
        Append(out, block);

        PERF_OBJECT_TYPE other = {};
        // The unrelated object consists only of its header, with no counters and no instances, so
        // all three lengths equal its size. The parser must step over it to reach the process
        // object.
        other.TotalByteLength = other.DefinitionLength = other.HeaderLength = sizeof(other);
        other.ObjectNameTitleIndex = 2;
        other.NumInstances = PERF_NO_INSTANCES;
        Append(out, other);

        // The offset is remembered so that the process object's TotalByteLength can be written
        // after its instances have been appended.
        const size_t objectStart = out.size();
        PERF_OBJECT_TYPE process = {};
        process.HeaderLength = sizeof(process);
        process.DefinitionLength = sizeof(process) + 2 * sizeof(PERF_COUNTER_DEFINITION);
        process.ObjectNameTitleIndex = kProcessIndex;
        process.NumCounters = 2;
        process.NumInstances = static_cast<LONG>(m_processes.size());
        Append(out, process);
        PERF_COUNTER_DEFINITION cpu = {};
        cpu.ByteLength = sizeof(cpu);
        cpu.CounterNameTitleIndex = 6;
        // The first counter is 8 bytes at offset 8 of each counter block, and the ID counter is 4
        // bytes at offset 16. Both fit inside the 24-byte block written for each instance.
        cpu.CounterSize = 8;
        cpu.CounterOffset = 8;
        Append(out, cpu);
        PERF_COUNTER_DEFINITION id = {};
        id.ByteLength = sizeof(id);
        id.CounterNameTitleIndex = kIdProcessIndex;
        id.CounterSize = 4;
        id.CounterOffset = 16;
        Append(out, id);

        for (const auto& entry : m_processes) {
            // The name length counts the terminating NUL and is rounded up to a multiple of 8. For
            // example, "Idle" is 5 × 2 = 10 bytes, padded to 16, and "explorer" is 18 bytes,
            // padded to 24.
            const DWORD nameBytes = static_cast<DWORD>((entry.first.size() + 1) * sizeof(wchar_t));
            const DWORD paddedName = (nameBytes + 7) & ~7u;
            PERF_INSTANCE_DEFINITION instance = {};
            // ByteLength covers the header plus the padded name, so the counter block starts right
            // after the name.
            instance.ByteLength = sizeof(instance) + paddedName;
            instance.NameOffset = sizeof(instance);
            instance.NameLength = nameBytes;
            Append(out, instance);
            std::vector<BYTE> name(paddedName, 0);
            std::memcpy(name.data(), entry.first.c_str(), nameBytes);
            out.insert(out.end(), name.begin(), name.end());
            BYTE counters[24] = {};
            const DWORD blockLength = sizeof(counters);
            // The counter block begins with its own length, 24. The process ID sits at offset 16
            // to match the ID counter definition, and every other byte stays zero.
            std::memcpy(counters, &blockLength, 4);
            std::memcpy(counters + 16, &entry.second, 4);
            out.insert(out.end(), counters, counters + sizeof(counters));
        }
        // The vector may have reallocated while growing, so the object header is located again by
        // its offset before its length is patched.
        PERF_OBJECT_TYPE* written = reinterpret_cast<PERF_OBJECT_TYPE*>(&out[objectStart]);
        written->TotalByteLength = static_cast<DWORD>(out.size() - objectStart);
        reinterpret_cast<PERF_DATA_BLOCK*>(out.data())->TotalByteLength = static_cast<DWORD>(out.size());
        return out;
    }

private:
    // Copies the raw bytes of a structure, padding included, to the end of the buffer.
    template <typename T> static void Append(std::vector<BYTE>& out, const T& value)
    {
        const BYTE* bytes = reinterpret_cast<const BYTE*>(&value);
        out.insert(out.end(), bytes, bytes + sizeof(T));
    }

    std::vector<std::pair<std::wstring, DWORD>> m_processes;
};

} // namespace

TEST(ProcessListTest, ParsesThePerformanceDataBlock)
{
    CPerfBlockBuilder builder;
    builder.AddProcess(L"Idle", 0);
    builder.AddProcess(L"explorer", 0x4d2);
    builder.AddProcess(std::wstring(256, L'x'), 77); // with ".exe" it would not fit in 260 characters
    builder.AddProcess(std::wstring(255, L'y'), 78); // just fits
    const std::vector<BYTE> block = builder.Build();
    const DWORD process = CPerfBlockBuilder::kProcessIndex;
    const DWORD id = CPerfBlockBuilder::kIdProcessIndex;

    // With no output vector and a capacity of 0, the call still returns 4, the number of process
    // instances in the block.
    EXPECT_EQ(4, ParsePerfProcessData(block.data(), block.size(), process, id, nullptr, 0));

    std::vector<SProcessEntry> entries;
    ASSERT_EQ(4, ParsePerfProcessData(block.data(), block.size(), process, id, &entries, 10));
    // The Idle instance, built with ID 0, is expected back as -2. Every name gains ".exe". The
    // 256-character name becomes "unknown", and the 255-character one, at 259 characters with the
    // suffix, is kept.
    EXPECT_EQ(-2, entries[0].m_nProcessId);
    EXPECT_EQ(L"Idle.exe", entries[0].m_sImageName);
    EXPECT_EQ(0x4d2, entries[1].m_nProcessId);
    EXPECT_EQ(L"explorer.exe", entries[1].m_sImageName);
    EXPECT_EQ(L"unknown", entries[2].m_sImageName);
    EXPECT_EQ(std::wstring(255, L'y') + L".exe", entries[3].m_sImageName);
    EXPECT_EQ(0u, entries[1].m_dwReserved);

    // At most capacity - 1 entries.
    EXPECT_EQ(2, ParsePerfProcessData(block.data(), block.size(), process, id, &entries, 3));
    EXPECT_EQ(0, ParsePerfProcessData(block.data(), block.size(), process, id, &entries, 1));

    // Wrong object or counter, a foreign signature, and cut blocks read nothing past the end.
    EXPECT_EQ(0, ParsePerfProcessData(block.data(), block.size(), 231, id, &entries, 10));
    EXPECT_EQ(0, ParsePerfProcessData(block.data(), block.size(), process, 785, &entries, 10));
    std::vector<BYTE> foreign = block;
    foreign[0] = 'X';
    EXPECT_EQ(0, ParsePerfProcessData(foreign.data(), foreign.size(), process, id, &entries, 10));
    // Prefixes of 0, 7, 14 … bytes cut the headers, names and counter blocks at varied places.
    // Each result may be at most the 4 instances built.
    for (size_t cut = 0; cut < block.size(); cut += 7) {
        std::vector<BYTE> shortBlock(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(cut));
        const int count = ParsePerfProcessData(shortBlock.data(), shortBlock.size(), process, id, &entries, 10);
        EXPECT_LE(count, 4);
    }
}

TEST(ProcessListTest, FindsTheCounterIndexes)
{
    DWORD process = 0;
    DWORD id = 0;
    EXPECT_TRUE(FindPerfProcessIndexes(
        { L"1", L"1847", L"230", L"PROCESS", L"784", L"ID Process", L"231", L"Process" }, process, id));
    EXPECT_EQ(230u, process);
    EXPECT_EQ(784u, id);
    // Both outputs are set to 5 so the failing calls can show they leave them alone: one list has
    // no ID Process entry, and the other is empty.
    process = id = 5;
    EXPECT_FALSE(FindPerfProcessIndexes({ L"1", L"1847", L"230", L"Process" }, process, id));
    EXPECT_FALSE(FindPerfProcessIndexes({}, process, id));
    EXPECT_EQ(5u, process);
}

TEST(OsDescriptionTest, NamesFromVersionRecords)
{
    struct Row {
        DWORD platform, major, minor, build;
        bool extended;
        BYTE productType;
        const wchar_t* registryType;
        const wchar_t* csd;
        const wchar_t* shortName;
        const wchar_t* longName;
    };
    // The long name is the short name, then major.minor, the build in parentheses, and the CSD
    // text after one space. A CSD of " A " therefore produces two spaces before the A. The domain
    // controller and LanmanNT rows get no Server suffix.
    const Row rows[] = {
        { 0, 3, 1, 0, false, 0, L"", L"", L"Microsoft Windows 32", L"Microsoft Windows 32 3.1 (0)" },
        { 1, 4, 0, 950, false, 0, L"", L"", L"Microsoft Windows 95", L"Microsoft Windows 95 4.0 (950)" },
        { 1, 4, 10, 2222, false, 0, L"", L" A ", L"Microsoft Windows 98", L"Microsoft Windows 98 4.10 (2222)  A " },
        { 2, 4, 0, 1381, false, 0, L"WINNT", L"Service Pack 6", L"Microsoft Windows NT Workstation",
            L"Microsoft Windows NT Workstation 4.0 (1381) Service Pack 6" },
        { 2, 5, 0, 2195, true, VER_NT_SERVER, L"", L"", L"Microsoft Windows 2000 Server",
            L"Microsoft Windows 2000 Server 5.0 (2195)" },
        { 2, 5, 1, 2600, true, VER_NT_WORKSTATION, L"", L"Service Pack 3", L"Microsoft Windows XP Workstation",
            L"Microsoft Windows XP Workstation 5.1 (2600) Service Pack 3" },
        { 2, 5, 2, 3790, true, VER_NT_DOMAIN_CONTROLLER, L"", L"", L"Microsoft Windows 2003",
            L"Microsoft Windows 2003 5.2 (3790)" },
        { 2, 6, 1, 7601, true, VER_NT_WORKSTATION, L"", L"Service Pack 1", L"Microsoft Windows Workstation",
            L"Microsoft Windows Workstation 6.1 (7601) Service Pack 1" },
        // Only the basic record: the type comes from the registry, in any letter case.
        { 2, 5, 1, 2600, false, 0, L"WinNT", L"", L"Microsoft Windows XP Workstation",
            L"Microsoft Windows XP Workstation 5.1 (2600)" },
        { 2, 5, 2, 3790, false, 0, L"ServerNT", L"", L"Microsoft Windows 2003 Server",
            L"Microsoft Windows 2003 Server 5.2 (3790)" },
        { 2, 5, 2, 3790, false, 0, L"LanmanNT", L"", L"Microsoft Windows 2003", L"Microsoft Windows 2003 5.2 (3790)" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(row.longName)));
        OSVERSIONINFOEXW info = {};
        info.dwPlatformId = row.platform;
        info.dwMajorVersion = row.major;
        info.dwMinorVersion = row.minor;
        info.dwBuildNumber = row.build;
        info.wProductType = row.productType;
        // wcsncpy stops one element short of the array, and the zero-initialised record keeps that
        // last element as the terminator.
        wcsncpy(info.szCSDVersion, row.csd, ARRAYSIZE(info.szCSDVersion) - 1);
        const SOsDescription os = BuildOsDescription(info, row.extended, row.registryType);
        EXPECT_EQ(std::wstring(row.shortName), os.m_sShortName);
        EXPECT_EQ(std::wstring(row.longName), os.m_sLongName);
    }
}

TEST(OsDescriptionTest, ReadsThisSystem)
{
    SOsDescription os;
    OSVERSIONINFOEXW info = {};
    // Either null pointer is rejected with E_POINTER before anything is read.
    EXPECT_EQ(E_POINTER, GetOsDescription(nullptr, &info));
    EXPECT_EQ(E_POINTER, GetOsDescription(&os, nullptr));
    ASSERT_EQ(S_OK, GetOsDescription(&os, &info));
    EXPECT_EQ(0u, os.m_sShortName.find(L"Microsoft Windows"));
    wchar_t version[64];
    // The version text must match the record the call returned, formatted as major.minor (build),
    // and the flags must be exactly kOsFlagExtended.
    _snwprintf(version, 64, L"%lu.%lu (%lu)", info.dwMajorVersion, info.dwMinorVersion, info.dwBuildNumber);
    EXPECT_EQ(std::wstring(version), os.m_sVersion);
    EXPECT_EQ(kOsFlagExtended, os.m_dwFlags);
}

TEST(OsDescriptionTest, Wow64OnlyForA32BitProcessOn64BitWindows)
{
    SYSTEM_INFO native = {};
    GetNativeSystemInfo(&native);
    // WOW64 is expected only for a process with 4-byte pointers on a native AMD64 or IA64 system.
    const bool windows64 = native.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_AMD64
        || native.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_IA64;
    EXPECT_EQ(sizeof(void*) == 4 && windows64, IsRunningUnderWow64());
}
