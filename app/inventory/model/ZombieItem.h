#pragma once
// One orphaned uninstall entry: an entry whose uninstaller no longer exists.
// The cleaner view's records hold the entry's full key path in the key name.
#include "inventory/model/ProgramVersion.h"

#include <string>

class CZombieItem {
public:
    CZombieItem(const std::wstring& displayName, const std::wstring& publisher, const std::wstring& versionText,
        const std::wstring& keyName, int is64BitView, int isMachineHive);
    virtual ~CZombieItem() = default;

    std::wstring GetDisplayName() const { return m_sDisplayName; }
    std::wstring GetPublisher() const { return m_sPublisher; }
    CProgramVersion GetVersion() const { return m_Version; }
    std::wstring GetKeyName() const { return m_sKeyName; }
    // "HKEY_LOCAL_MACHINE\...\Uninstall\<key>" for the machine hive, else the
    // same below HKEY_CURRENT_USER; the view does not change the path.
    std::wstring GetFullKeyPath() const;

    int m_n64BitView;
    int m_nMachineHive;

private:
    std::wstring m_sDisplayName;
    std::wstring m_sPublisher;
    CProgramVersion m_Version;
    std::wstring m_sKeyName;
};
