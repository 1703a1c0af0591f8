/*
 * Supplies the helpers that benchmarks use to drive the program from outside: a
 * performance-counter clock, uninstall entries written under HKEY_CURRENT_USER with a folder and
 * two fixture executables each, and removal of the program's registry state. CSettingAside saves
 * one setting value when it is constructed and puts it back, or deletes it, when it is destroyed,
 * so a benchmark can change that setting for the object's lifetime. Further helpers start the
 * program, find its main window, its child controls and the number in its status bar.
 * CStallSampler measures from its own thread how long the main window takes to answer messages.
 */
#include "BenchProgram.h"

#include "foundation/Log.h"
#include "foundation/QlbDefs.h"
#include "foundation/QlbSettings.h"
#include "foundation/RegKey.h"
#include "foundation/StrFormat.h"

#include <commctrl.h>

#include <cstdlib>
#include <cwchar>
#include <vector>

#ifndef QLB_BENCH_SOURCE_DIR
#define QLB_BENCH_SOURCE_DIR ""
#endif
#ifndef QLB_BENCH_BIN_DIR
#define QLB_BENCH_BIN_DIR ""
#endif

// Seconds from the performance counter; only the difference between two calls means anything.
double Now()
{
    LARGE_INTEGER frequency;
    LARGE_INTEGER counter;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&counter);
    return static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

namespace {

// A hard link avoids a copy but needs the same volume; otherwise the file is copied, overwriting
// any file already there.
bool LinkOrCopy(const std::wstring& from, const std::wstring& to)
{
    return CreateHardLinkW(to.c_str(), from.c_str(), nullptr) || CopyFileW(from.c_str(), to.c_str(), FALSE);
}

struct SFind {
    DWORD processId;
    HWND window;
};

// EnumWindows callback. It takes the first visible, unowned top-level window of the process that
// is not a tool window and has both caption bits, then returns FALSE to stop the enumeration.
BOOL CALLBACK FindMainWindowOf(HWND window, LPARAM param)
{
    auto& find = *reinterpret_cast<SFind*>(param);
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    if (processId == find.processId && IsWindowVisible(window) && GetWindow(window, GW_OWNER) == nullptr
        && (GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) == 0
        && (GetWindowLongPtrW(window, GWL_STYLE) & WS_CAPTION) == WS_CAPTION) {
        find.window = window;
        return FALSE;
    }
    return TRUE;
}

} // namespace

std::wstring CBenchEntries::Key(size_t index) const
{
    // The prefix plus a five-digit index: index 42 gives the prefix followed by 00042, so keys
    // sort in index order.
    return FormatW(L"%s%05u", m_prefix, static_cast<unsigned>(index));
}

std::wstring CBenchEntries::Path(size_t index) const { return std::wstring(REG_KEY_UNINSTALL) + L"\\" + Key(index); }

bool CBenchEntries::Write(size_t count, const std::wstring& folders, const std::wstring& fixtures,
    const std::function<void(size_t, CRegKey&)>& values) const
{
    // Each entry needs a new folder AppNNNNN under folders, and CreateDirectoryW fails if it
    // already exists. Any failure returns false and leaves the earlier entries in place.
    for (size_t i = 0; i < count; ++i) {
        const std::wstring folder = FormatW(L"%s\\App%05u", folders.c_str(), static_cast<unsigned>(i));
        if (!CreateDirectoryW(folder.c_str(), nullptr) || !LinkOrCopy(fixtures + L"\\main.exe", folder + L"\\main.exe")
            || !LinkOrCopy(fixtures + L"\\uninst.exe", folder + L"\\uninst.exe"))
            return false;
        CRegKey key;
        if (key.Create(HKEY_CURRENT_USER, Path(i)) != ERROR_SUCCESS)
            return false;
        // The caller's values are written first, so the three values after them overwrite any of
        // the same names. Only the result of the last write is checked.
        values(i, key);
        key.SetString(L"InstallLocation", folder);
        key.SetString(L"DisplayIcon", folder + L"\\main.exe,0");
        if (key.SetString(L"UninstallString", L"\"" + folder + L"\\uninst.exe\" /S") != ERROR_SUCCESS)
            return false;
    }
    return true;
}

void CBenchEntries::Remove() const
{
    CRegKey uninstall;
    if (uninstall.Open(HKEY_CURRENT_USER, REG_KEY_UNINSTALL, KEY_READ | KEY_WRITE) != ERROR_SUCCESS)
        return;
    std::vector<std::wstring> names;
    uninstall.EnumSubKeys(names);
    const size_t prefix = wcslen(m_prefix);
    // RegDeleteKeyW removes only keys without subkeys, which matches the entries Write makes.
    // Their folders are left alone.
    for (const std::wstring& name : names)
        if (name.compare(0, prefix, m_prefix) == 0)
            RegDeleteKeyW(uninstall.Get(), name.c_str());
}

void ClearProgramState()
{
    // Deletes each key with all its subkeys; the results are not checked, so a missing key is no
    // error.
    for (const wchar_t* key : { REG_KEY_PRODUCTS, REG_KEY_FILEVERSIONS, REG_KEY_HISTORY })
        RegDeleteTreeW(HKEY_CURRENT_USER, key);
}

CSettingAside::CSettingAside(const wchar_t* name)
    : m_name(name)
{
    RegCreateKeyExW(HKEY_CURRENT_USER, REG_KEY_SETTINGS, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &m_key, nullptr);
    DWORD size = 0;
    // The first query only learns the size. m_had stays true only if the second query also
    // succeeds.
    m_had = RegQueryValueExW(m_key, name, nullptr, &m_type, nullptr, &size) == ERROR_SUCCESS;
    m_data.resize(size);
    if (m_had && size != 0)
        m_had = RegQueryValueExW(m_key, name, nullptr, &m_type, m_data.data(), &size) == ERROR_SUCCESS;
}

CSettingAside::~CSettingAside()
{
    // Restores the saved type and bytes, or deletes the value if there was none, undoing any
    // change made while the object lived.
    if (m_had)
        RegSetValueExW(m_key, m_name, 0, m_type, m_data.data(), static_cast<DWORD>(m_data.size()));
    else
        RegDeleteValueW(m_key, m_name);
    if (m_key != nullptr)
        RegCloseKey(m_key);
}

void ConfigureProgramLog(const std::wstring& file)
{
    CRegKey root;
    root.Create(HKEY_CURRENT_USER, REG_KEY_ROOT);
    // An empty file name turns logging off by removing all five values.
    if (file.empty()) {
        for (const wchar_t* name :
            { LOG_VAL_LEVEL, LOG_VAL_TO_FILE, LOG_VAL_FILE, LOG_VAL_NO_ENCRYPT, LOG_VAL_NO_FLUSH })
            root.DeleteValue(name);
        return;
    }
    // Deletes the old log, so the file holds only this run.
    DeleteFileW(file.c_str());
    root.SetDword(LOG_VAL_LEVEL, LOG_DB1);
    root.SetDword(LOG_VAL_TO_FILE, 1);
    root.SetString(LOG_VAL_FILE, file);
    root.SetDword(LOG_VAL_NO_ENCRYPT, kLogTextSwitch);
    // A line per program and step: unflushed, they cost the program little.
    root.SetDword(LOG_VAL_NO_FLUSH, 1);
}

void SetTestServiceEnvironment()
{
    // Fills a variable only if it is unset or empty, so a value from the caller's environment
    // takes precedence over the build-time default.
    if (getenv("QLB_SOURCE_DIR") == nullptr || *getenv("QLB_SOURCE_DIR") == '\0')
        _putenv_s("QLB_SOURCE_DIR", QLB_BENCH_SOURCE_DIR);
    if (getenv("QLB_BIN_DIR") == nullptr || *getenv("QLB_BIN_DIR") == '\0')
        _putenv_s("QLB_BIN_DIR", QLB_BENCH_BIN_DIR);
}

bool StartProgram(const std::wstring& path, CScopedHandle& process, DWORD& processId)
{
    std::wstring commandLine = L"\"" + path + L"\"";
    // The working directory is the folder that holds the program.
    const std::wstring folder = path.substr(0, path.rfind(L'\\'));
    STARTUPINFOW startup {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info {};
    if (!CreateProcessW(
            path.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &startup, &info))
        return false;
    // The process handle passes to the caller; the thread handle is not needed and is closed at
    // once.
    process.Reset(info.hProcess);
    CloseHandle(info.hThread);
    processId = info.dwProcessId;
    return true;
}

HWND FindMainWindow(DWORD processId)
{
    SFind find { processId, nullptr };
    EnumWindows(FindMainWindowOf, reinterpret_cast<LPARAM>(&find));
    return find.window;
}

HWND FindChild(HWND parent, const wchar_t* className, int id)
{
    HWND child = nullptr;
    while ((child = FindWindowExW(parent, child, nullptr, nullptr)) != nullptr) {
        wchar_t name[64] = {};
        GetClassNameW(child, name, 64);
        // Matches the class name without case, any id when id is negative, and only visible
        // windows. Otherwise it searches depth first below each child.
        if ((id < 0 || GetDlgCtrlID(child) == id) && lstrcmpiW(name, className) == 0 && IsWindowVisible(child))
            return child;
        if (HWND found = FindChild(child, className, id))
            return found;
    }
    return nullptr;
}

size_t StatusCount(HWND frame)
{
    HWND status = FindChild(frame, STATUSCLASSNAMEW, -1);
    wchar_t text[256] = {};
    DWORD_PTR length = 0;
    // SMTO_ABORTIFHUNG with a 5-second limit gives up on a hung or slow window instead of
    // blocking.
    if (status == nullptr
        || !SendMessageTimeoutW(
            status, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 5000, &length))
        return 0;
    // Skips to the first digit and parses the number there: "Found 57 programs" gives 57. No
    // status bar, a timeout or no digits give 0.
    const wchar_t* digit = text;
    while (*digit != L'\0' && (*digit < L'0' || *digit > L'9'))
        ++digit;
    return static_cast<size_t>(wcstoul(digit, nullptr, 10));
}

void CStallSampler::Start(HWND window)
{
    // Joins any running sampler before resetting the results it writes.
    Stop();
    m_stop = false;
    m_longest = 0;
    m_longestSent = 0;
    m_thread = std::thread([this, window] {
        while (!m_stop) {
            const double sent = Now();
            DWORD_PTR result = 0;
            // WM_NULL does nothing, so the round trip shows how long the window's thread takes to
            // reach its message queue. A failure, or a wait past 120 seconds, ends sampling.
            if (!SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 120000, &result))
                break;
            const double trip = Now() - sent;
            if (trip > m_longest) {
                m_longest = trip;
                m_longestSent = sent;
            }
            Sleep(1);
        }
    });
}

// May wait for a probe in flight, up to its timeout. Returns the longest round trip in seconds.
double CStallSampler::Stop()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    return m_longest;
}
