#pragma once
// The real program driven from outside by a benchmark: synthetic uninstall
// entries in the current user's hive, each with a folder of two executables
// with version resources; the program's own state and log in the registry;
// its windows; and the longest stall of its main thread.
#include <windows.h>

#include "foundation/ScopedHandle.h"

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

class CRegKey;

// Seconds on a steady clock.
double Now();

// The entries of one benchmark: their key names are its prefix and a number.
class CBenchEntries {
public:
    explicit CBenchEntries(const wchar_t* prefix)
        : m_prefix(prefix)
    {
    }

    std::wstring Key(size_t index) const;
    // The entry's path under HKEY_CURRENT_USER.
    std::wstring Path(size_t index) const;
    // Writes count entries: entry i gets the folder folders\AppNNNNN with the
    // fixtures' main.exe and uninst.exe, and InstallLocation, DisplayIcon and
    // UninstallString leading there; values writes the entry's other values.
    // False at the first entry that could not be written.
    bool Write(size_t count, const std::wstring& folders, const std::wstring& fixtures,
        const std::function<void(size_t, CRegKey&)>& values) const;
    // Every entry of the prefix, also those a run that was stopped left behind.
    void Remove() const;

private:
    const wchar_t* m_prefix;
};

// The product cache, the file versions and the history, as before a first start.
void ClearProgramState();

// A value of the program's settings put aside for the run and back after it
// (the welcome dialog, the service's address).
class CSettingAside {
public:
    explicit CSettingAside(const wchar_t* name);
    ~CSettingAside();
    CSettingAside(const CSettingAside&) = delete;
    CSettingAside& operator=(const CSettingAside&) = delete;

private:
    const wchar_t* m_name;
    HKEY m_key = nullptr;
    bool m_had = false;
    DWORD m_type = REG_NONE;
    std::vector<BYTE> m_data;
};
// The program's log: off for an empty file, else at DB1 into the file.
void ConfigureProgramLog(const std::wstring& file);

// The local test service finds its script and certificates through
// QLB_SOURCE_DIR and QLB_BIN_DIR: set from the build when the caller has not.
void SetTestServiceEnvironment();

// Starts the program in its own folder, as its shortcut would; false when it cannot start.
bool StartProgram(const std::wstring& path, CScopedHandle& process, DWORD& processId);

// The process's main window: visible, with a caption, neither owned nor a
// tool window (so not the splash window); null while there is none.
HWND FindMainWindow(DWORD processId);
// A visible descendant of that class (and that control id, unless id < 0).
HWND FindChild(HWND parent, const wchar_t* className, int id);
// The number in the status bar's text ("Installed programs: N"), else 0.
size_t StatusCount(HWND frame);

// The longest round trip of a message to the window, sent over and over
// from a thread of its own until Stop.
class CStallSampler {
public:
    CStallSampler() = default;
    ~CStallSampler() { Stop(); }
    CStallSampler(const CStallSampler&) = delete;
    CStallSampler& operator=(const CStallSampler&) = delete;

    void Start(HWND window);
    double Stop();
    // When the longest round trip began (Now's clock).
    double LongestSent() const { return m_longestSent; }

private:
    std::thread m_thread;
    std::atomic<bool> m_stop { false };
    std::atomic<double> m_longest { 0 };
    std::atomic<double> m_longestSent { 0 };
};
