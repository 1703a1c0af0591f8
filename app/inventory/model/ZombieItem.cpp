/*
 * Holds one orphaned uninstall entry's shown values and version, and builds its registry path from
 * the hive flag, the uninstall key and the key name.
 */
#include "inventory/model/ZombieItem.h"

#include "foundation/QlbDefs.h"

CZombieItem::CZombieItem(const std::wstring& displayName, const std::wstring& publisher,
    const std::wstring& versionText, const std::wstring& keyName, int is64BitView, int isMachineHive)
    : m_n64BitView(is64BitView)
    , m_nMachineHive(isMachineHive)
    , m_sDisplayName(displayName)
    , m_sPublisher(publisher)
    , m_sKeyName(keyName)
{
    m_Version.SetText(versionText, true);
}

std::wstring CZombieItem::GetFullKeyPath() const
{
    // Any nonzero m_nMachineHive picks the machine hive; m_n64BitView plays no part in the path.
    std::wstring hive = m_nMachineHive ? L"HKEY_LOCAL_MACHINE\\" : L"HKEY_CURRENT_USER\\";
    return hive + REG_KEY_UNINSTALL + L"\\" + m_sKeyName;
}
