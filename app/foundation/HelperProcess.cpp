// The process list of the diagnostic block, from the system's performance data.
#include "foundation/QlbHelper.h"

#include "foundation/RegKey.h"
#include "foundation/StrFormat.h"

#include <winperf.h>

#include <cstring>
#include <cwchar>

namespace {

const wchar_t kPerflibKey[] = L"software\\microsoft\\windows nt\\currentversion\\perflib";
const DWORD kEnglishLanguageId = 0x009;
// The buffer starts at 51200 bytes and grows by 25600 for each ERROR_MORE_DATA answer.
const DWORD kInitialBufferSize = 51200;
const DWORD kBufferGrowth = 25600;
const size_t kMaxBufferSize = 64u << 20; // corrupt answers must not grow the buffer forever
const size_t kMaxImageName = 260; // including the terminator

// Reads a T at offset when it lies entirely inside the block.
template <typename T> bool ReadAt(const BYTE* data, size_t size, size_t offset, T& value)
{
    // The check is written as a subtraction so that offset plus sizeof(T) cannot overflow; memcpy
    // also avoids misaligned reads inside the byte block.
    if (offset > size || size - offset < sizeof(T))
        return false;
    std::memcpy(&value, data + offset, sizeof(T));
    return true;
}

// Copies length bytes as UTF-16 units, dropping an odd trailing byte, and cuts at the first
// terminator; a name outside the block gives an empty string.
std::wstring InstanceName(const BYTE* data, size_t size, size_t offset, DWORD length)
{
    if (offset > size || size - offset < length)
        return std::wstring();
    std::wstring name(length / sizeof(wchar_t), L'\0');
    if (!name.empty())
        std::memcpy(&name[0], data + offset, name.size() * sizeof(wchar_t));
    const size_t nul = name.find(L'\0');
    if (nul != std::wstring::npos)
        name.resize(nul);
    return name;
}

} // namespace

// The names come in pairs of index text and name, such as "12","Process","34","ID Process". The
// first case-insensitive match of each name wins, and an odd trailing entry is ignored. Both names
// must be found; otherwise false is returned and the outputs are untouched.
bool FindPerfProcessIndexes(const std::vector<std::wstring>& counterNames, DWORD& processIndex, DWORD& idProcessIndex)
{
    bool haveProcess = false;
    bool haveId = false;
    DWORD process = 0;
    DWORD id = 0;
    for (size_t i = 0; i + 1 < counterNames.size(); i += 2) {
        const DWORD index = static_cast<DWORD>(std::wcstoul(counterNames[i].c_str(), nullptr, 10));
        const wchar_t* name = counterNames[i + 1].c_str();
        if (!haveProcess && _wcsicmp(name, L"process") == 0) {
            process = index;
            haveProcess = true;
        } else if (!haveId && _wcsicmp(name, L"id process") == 0) {
            id = index;
            haveId = true;
        }
    }
    if (!haveProcess || !haveId)
        return false;
    processIndex = process;
    idProcessIndex = id;
    return true;
}

// Walks the block header, then the object types chained by TotalByteLength, then the counter
// definitions of the process object, then its instances, each followed by its counter block. With
// entries null, only the instance count is returned; otherwise at most capacity - 1 entries are
// filled.
int ParsePerfProcessData(const BYTE* data, size_t size, DWORD processIndex, DWORD idProcessIndex,
    std::vector<SProcessEntry>* entries, int capacity)
{
    PERF_DATA_BLOCK block;
    // The signature is four wide characters, so it spans 8 bytes.
    if (data == nullptr || !ReadAt(data, size, 0, block) || std::memcmp(block.Signature, L"PERF", 8) != 0)
        return 0;

    // The process object.
    PERF_OBJECT_TYPE object;
    size_t objectOffset = block.HeaderLength;
    bool found = false;
    for (DWORD i = 0; i < block.NumObjectTypes && ReadAt(data, size, objectOffset, object); ++i) {
        if (object.ObjectNameTitleIndex == processIndex) {
            found = true;
            break;
        }
        // A zero length would revisit the same object on every step, so the walk stops.
        if (object.TotalByteLength == 0)
            break;
        objectOffset += object.TotalByteLength;
    }
    if (!found)
        return 0;

    // Where the process id lies in each instance's counter block.
    PERF_COUNTER_DEFINITION counter;
    // Counter definitions follow the object header; the matched one's CounterOffset is relative to
    // each instance's counter block.
    size_t counterOffset = objectOffset + object.HeaderLength;
    found = false;
    for (DWORD i = 0; i < object.NumCounters && ReadAt(data, size, counterOffset, counter); ++i) {
        if (counter.CounterNameTitleIndex == idProcessIndex) {
            found = true;
            break;
        }
        if (counter.ByteLength == 0)
            break;
        counterOffset += counter.ByteLength;
    }
    // A negative count, meaning an object without instances, also gives 0.
    if (!found || object.NumInstances <= 0)
        return 0;
    if (entries == nullptr)
        return object.NumInstances;

    entries->clear();
    size_t instanceOffset = objectOffset + object.DefinitionLength;
    PERF_INSTANCE_DEFINITION instance;
    // With capacity 1 or less the loop never runs and the result is 0.
    for (LONG i = 0; i < object.NumInstances && static_cast<int>(entries->size()) < capacity - 1; ++i) {
        if (!ReadAt(data, size, instanceOffset, instance))
            break;
        // ByteLength covers the instance definition together with its name, so the counter block
        // starts right after it.
        const size_t blockOffset = instanceOffset + instance.ByteLength;
        PERF_COUNTER_BLOCK counters;
        DWORD id = 0;
        if (instance.ByteLength == 0 || !ReadAt(data, size, blockOffset, counters)
            || !ReadAt(data, size, blockOffset + counter.CounterOffset, id))
            break;
        SProcessEntry entry;
        // A process id of 0 is stored as -2.
        entry.m_nProcessId = id == 0 ? -2 : static_cast<LONG>(id);
        const std::wstring name = InstanceName(data, size, instanceOffset + instance.NameOffset, instance.NameLength);
        // The ".exe" suffix is added only while the name plus suffix stays below 260 characters,
        // so a name of 255 characters is kept and a longer one becomes "unknown".
        entry.m_sImageName = name.size() + 4 < kMaxImageName ? name + L".exe" : L"unknown";
        entries->push_back(entry);
        if (counters.ByteLength == 0)
            break;
        // The next instance starts right after this instance's counter block.
        instanceOffset = blockOffset + counters.ByteLength;
    }
    return static_cast<int>(entries->size());
}

int GetProcessList(std::vector<SProcessEntry>* entries, int capacity)
{
    CRegKey key;
    std::vector<std::wstring> counterNames;
    // English counter names (subkey "009") are read, so "process" and "id process" match whatever
    // the user's language is.
    if (key.Open(HKEY_LOCAL_MACHINE, FormatW(L"%s\\%03x", kPerflibKey, kEnglishLanguageId), KEY_READ | KEY_WOW64_64KEY)
            != ERROR_SUCCESS
        || key.QueryMultiString(L"Counters", counterNames) != ERROR_SUCCESS)
        return 0;
    DWORD processIndex = 0;
    DWORD idProcessIndex = 0;
    if (!FindPerfProcessIndexes(counterNames, processIndex, idProcessIndex))
        return 0;

    // The object's index as decimal text asks the system for that object's data instead of all
    // counters.
    const std::wstring objectName = FormatW(L"%lu", static_cast<unsigned long>(processIndex));
    std::vector<BYTE> buffer(kInitialBufferSize);
    DWORD got = 0;
    LONG rc = ERROR_MORE_DATA;
    // got is reset before every call because the call overwrites it; growth stops once the buffer
    // passes 64 MiB.
    while (rc == ERROR_MORE_DATA && buffer.size() <= kMaxBufferSize) {
        got = static_cast<DWORD>(buffer.size());
        rc = RegQueryValueExW(HKEY_PERFORMANCE_DATA, objectName.c_str(), nullptr, nullptr, buffer.data(), &got);
        if (rc == ERROR_MORE_DATA)
            buffer.resize(buffer.size() + kBufferGrowth);
    }
    RegCloseKey(HKEY_PERFORMANCE_DATA);
    if (rc != ERROR_SUCCESS)
        return 0;
    // got is the byte count actually returned, so parsing stays inside the valid data.
    return ParsePerfProcessData(buffer.data(), got, processIndex, idProcessIndex, entries, capacity);
}
