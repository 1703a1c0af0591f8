#pragma once
// Fixtures shared by the test programs: a scratch registry key standing in for
// HKCU or HKLM, a scratch folder, reading and removing files, local times, and
// polling for a condition.
#include <windows.h>

#include <ctime>
#include <functional>
#include <string>

// Redirects a predefined key (HKEY_CURRENT_USER by default) of this process to
// a fresh scratch key under HKCU\Software\QuellbrookTests, and removes it again.
class CScopedRegistryOverride {
public:
    explicit CScopedRegistryOverride(HKEY predefined = HKEY_CURRENT_USER);
    ~CScopedRegistryOverride();
    CScopedRegistryOverride(const CScopedRegistryOverride&) = delete;
    CScopedRegistryOverride& operator=(const CScopedRegistryOverride&) = delete;

    // Path of the scratch key below the real HKCU.
    const std::wstring& ScratchPath() const { return m_path; }

private:
    HKEY m_predefined;
    std::wstring m_path;
};

// Replaces the access list of a key with the one an SDDL text gives (the
// owner may always do so); false when the key does not open or the text is
// no access list.
bool SetKeyAccess(HKEY hive, REGSAM view, const std::wstring& path, const wchar_t* sddl);

// A unique key path below HKCU\Software\QuellbrookTests (not created), for
// tests that pass their own root path to the code under test.
std::wstring UniqueScratchKeyPath(const wchar_t* purpose);

// A fresh folder under %TEMP%, removed with everything in it.
class CTempFolder {
public:
    CTempFolder();
    ~CTempFolder();
    CTempFolder(const CTempFolder&) = delete;
    CTempFolder& operator=(const CTempFolder&) = delete;

    const std::wstring& Path() const { return m_path; }
    std::wstring File(const std::wstring& name) const { return m_path + L"\\" + name; }
    bool WriteFile(const std::wstring& name, const std::string& bytes) const;

private:
    std::wstring m_path;
};

// Removes a folder with everything in it; nothing happens when it is missing.
void DeleteFolderTree(const std::wstring& path);

// The whole file; false (bytes unchanged) when it cannot be opened.
bool ReadFileBytes(const std::wstring& path, std::string& bytes);

// The time of a local wall-clock moment (the zone decides on daylight saving).
__time64_t LocalTime(int year, int month, int day, int hour, int minute, int second = 0);

// Polls until the condition holds or the time-out runs out; returns the last
// answer. Between polls it dispatches this thread's messages, and a quit
// message among them is gone: a test that waits for one pumps itself.
bool WaitFor(const std::function<bool()>& condition, DWORD timeoutMs = 10000, DWORD stepMs = 20);

// Folder of the running test program (its build/bin folder).
std::wstring TestProgramFolder();
