#pragma once
// Uninstall entries written for one test under a root key of its own, in the
// machine hive's 32-bit and 64-bit views and in the user's hive, and removed
// again. Values are raw bytes, so a test can store what real programs store
// wrongly: strings without terminator, odd lengths, short DWORDs.
#include <windows.h>

#include <string>
#include <vector>

enum EUninstallLocation { kMachine32, kMachine64, kCurrentUser };

struct SFixtureValue {
    std::wstring name;
    DWORD type;
    std::string bytes;
};

// A string with its terminating NUL (type REG_SZ unless given).
SFixtureValue Sz(const std::wstring& name, const std::wstring& text, DWORD type = REG_SZ);
// A string stored without terminating NUL.
SFixtureValue SzNoNul(const std::wstring& name, const std::wstring& text);
SFixtureValue Dword(const std::wstring& name, DWORD value);
SFixtureValue Raw(const std::wstring& name, DWORD type, const std::string& bytes);

class CUninstallFixture {
public:
    // The root is "SOFTWARE\QbTest\<purpose>_<unique>\Uninstall" in each place.
    explicit CUninstallFixture(const wchar_t* purpose);
    ~CUninstallFixture();
    CUninstallFixture(const CUninstallFixture&) = delete;
    CUninstallFixture& operator=(const CUninstallFixture&) = delete;

    const std::wstring& Root() const { return m_root; }
    // Creates the root key (empty) in one place.
    bool CreateRoot(EUninstallLocation where);
    // Writes one entry; the values are created in the given order.
    bool Add(EUninstallLocation where, const std::wstring& keyName, const std::vector<SFixtureValue>& values);
    // The root key of one place (created when missing) stays there but
    // cannot be read, until the destructor gives the access back.
    bool DenyReading(EUninstallLocation where);

    static HKEY HiveOf(EUninstallLocation where);
    static REGSAM ViewOf(EUninstallLocation where);

private:
    std::wstring m_base; // "SOFTWARE\QbTest\<purpose>_<unique>"
    std::wstring m_root;
    std::vector<EUninstallLocation> m_denied;
};

// Writes values into any key of a hive and view (created when missing).
bool WriteFixtureKey(HKEY hive, REGSAM view, const std::wstring& path, const std::vector<SFixtureValue>& values);
// Removes a key with everything below it in one view.
void DeleteFixtureTree(HKEY hive, REGSAM view, const std::wstring& path);
