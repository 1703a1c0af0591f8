/*
 * Encodes registry values as raw bytes, then writes and removes test keys in a chosen hive and
 * view. CUninstallFixture derives a per-test base key from a unique scratch path and writes
 * entries below base\Uninstall in the location an EUninstallLocation picks. It records the roots
 * it made unreadable, so its destructor can restore their access before deleting the base in all
 * three locations.
 */
#include "UninstallFixture.h"

#include "TestFixtures.h"

namespace {

std::string BytesOf(const std::wstring& text, bool withNul)
{
    // Takes the string's in-memory bytes, sizeof(wchar_t) per character; withNul appends one more
    // zero character, so L"ab" gives 4 bytes, or 6 with the terminator.
    std::string bytes(reinterpret_cast<const char*>(text.c_str()), text.size() * sizeof(wchar_t));
    if (withNul)
        bytes.append(sizeof(wchar_t), '\0');
    return bytes;
}

} // namespace

SFixtureValue Sz(const std::wstring& name, const std::wstring& text, DWORD type)
{
    return SFixtureValue { name, type, BytesOf(text, true) };
}

SFixtureValue SzNoNul(const std::wstring& name, const std::wstring& text)
{
    return SFixtureValue { name, REG_SZ, BytesOf(text, false) };
}

SFixtureValue Dword(const std::wstring& name, DWORD value)
{
    // The DWORD's bytes in memory order, always sizeof(DWORD) long.
    return SFixtureValue { name, REG_DWORD, std::string(reinterpret_cast<const char*>(&value), sizeof(value)) };
}

SFixtureValue Raw(const std::wstring& name, DWORD type, const std::string& bytes)
{
    return SFixtureValue { name, type, bytes };
}

bool WriteFixtureKey(HKEY hive, REGSAM view, const std::wstring& path, const std::vector<SFixtureValue>& values)
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(hive, path.c_str(), 0, nullptr, 0, KEY_WRITE | view, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return false;
    // Once a write fails, ok stays false and the && short-circuits, so later values are not
    // written; the key is still closed below.
    bool ok = true;
    for (const SFixtureValue& value : values) {
        ok = ok
            && RegSetValueExW(key, value.name.c_str(), 0, value.type, reinterpret_cast<const BYTE*>(value.bytes.data()),
                   static_cast<DWORD>(value.bytes.size()))
                == ERROR_SUCCESS;
    }
    RegCloseKey(key);
    return ok;
}

void DeleteFixtureTree(HKEY hive, REGSAM view, const std::wstring& path)
{
    // Splits at the last backslash: "A\B\C" opens "A\B" and deletes "C"; a path without backslash
    // opens the hive itself through an empty parent path.
    size_t slash = path.rfind(L'\\');
    std::wstring parentPath = slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
    std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
    HKEY parent = nullptr;
    // A missing parent returns without deleting anything; failures of the delete calls are ignored
    // as well.
    if (RegOpenKeyExW(hive, parentPath.c_str(), 0, KEY_ALL_ACCESS | view, &parent) != ERROR_SUCCESS)
        return;
    RegDeleteTreeW(parent, name.c_str());
    RegDeleteKeyExW(parent, name.c_str(), view, 0);
    RegCloseKey(parent);
}

CUninstallFixture::CUninstallFixture(const wchar_t* purpose)
{
    // UniqueScratchKeyPath gives "Software\QuellbrookTests\<purpose>_<unique>"; keep its unique part.
    std::wstring scratch = UniqueScratchKeyPath(purpose);
    // Keeps only the scratch path's last component, the unique part, so the same relative base
    // serves both the machine hive and the user hive.
    m_base = L"SOFTWARE\\QbTest\\" + scratch.substr(scratch.rfind(L'\\') + 1);
    m_root = m_base + L"\\Uninstall";
}

CUninstallFixture::~CUninstallFixture()
{
    // Access is given back first, because the tree removal below has to open and delete these
    // roots.
    for (EUninstallLocation where : m_denied)
        SetKeyAccess(HiveOf(where), ViewOf(where), m_root, L"D:(A;;KA;;;WD)");
    // Deletes the whole base in every location, whether or not the test wrote there; where it is
    // missing DeleteFixtureTree returns quietly.
    for (EUninstallLocation where : { kMachine32, kMachine64, kCurrentUser })
        DeleteFixtureTree(HiveOf(where), ViewOf(where), m_base);
}

HKEY CUninstallFixture::HiveOf(EUninstallLocation where)
{
    return where == kCurrentUser ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
}

REGSAM CUninstallFixture::ViewOf(EUninstallLocation where)
{
    // Only kMachine64 selects the 64-bit view; the user location shares the 32-bit view flag with
    // kMachine32.
    return where == kMachine64 ? KEY_WOW64_64KEY : KEY_WOW64_32KEY;
}

bool CUninstallFixture::CreateRoot(EUninstallLocation where)
{
    // An empty value list only creates the key, or opens it when it already exists.
    return WriteFixtureKey(HiveOf(where), ViewOf(where), m_root, {});
}

bool CUninstallFixture::Add(
    EUninstallLocation where, const std::wstring& keyName, const std::vector<SFixtureValue>& values)
{
    return WriteFixtureKey(HiveOf(where), ViewOf(where), m_root + L"\\" + keyName, values);
}

bool CUninstallFixture::DenyReading(EUninstallLocation where)
{
    // The root must exist before its access can change; it is recorded in m_denied before
    // SetKeyAccess runs, so the destructor restores it even when that call fails.
    if (!CreateRoot(where))
        return false;
    m_denied.push_back(where);
    return SetKeyAccess(HiveOf(where), ViewOf(where), m_root, L"D:(D;;KR;;;WD)(A;;KA;;;WD)");
}
