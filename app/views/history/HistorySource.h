#pragma once
// Where the install history is read from: below HKCU REG_KEY_HISTORY, one
// key per program and in it one per version, with the value InstallDate. The
// reading goes through a small interface, so that a key that cannot be opened
// can be shown in tests (Wine does not enforce registry permissions).
#include <string>
#include <vector>

class IHistorySource {
public:
    virtual ~IHistorySource() = default;
    // The names of the history key's subkeys (programs); false when the
    // history key cannot be opened.
    virtual bool Programs(std::vector<std::wstring>& names) = 0;
    // The subkey names of one program (versions); false when its key cannot be opened.
    virtual bool Versions(const std::wstring& program, std::vector<std::wstring>& names) = 0;
    // The install date of one version, empty when it cannot be read; false
    // when the version's key cannot be opened.
    virtual bool InstallDate(const std::wstring& program, const std::wstring& version, std::wstring& date) = 0;
};

// The registry of the current user (the settings store's view).
class CRegistryHistorySource : public IHistorySource {
public:
    bool Programs(std::vector<std::wstring>& names) override;
    bool Versions(const std::wstring& program, std::vector<std::wstring>& names) override;
    bool InstallDate(const std::wstring& program, const std::wstring& version, std::wstring& date) override;
};

struct SHistoryEntry {
    std::wstring program;
    std::wstring version;
    std::wstring date;
};

// Every program's versions in enumeration order. A program or version key
// that cannot be opened hides the whole history (no entries).
std::vector<SHistoryEntry> LoadHistoryEntries(IHistorySource& source);
