// The application object: the one-time steps of a new program version.
#include "shell/app/QlbBrowserApp.h"

#include "foundation/QlbDefs.h"
#include "foundation/QlbSettings.h"
#include "inventory/store/QlbRegistryManager.h"

namespace {

// The filter bit of "Programs that are not installed" (state 5).
const DWORD kNotInstalledFilterBit = 0x20;

} // namespace

// The packed program version, compared with and written to the stored setting Version.
const DWORD CQlbBrowserApp::kVersionValue = kQlbPackedVersion;

BOOL CQlbBrowserApp::IsVersionUpgrade(CQlbSettingsStore& store)
{
    DWORD version = 0;
    // When Version cannot be read, as on a first install, this is not an upgrade.
    return store.ReadDword(SET_VERSION, version) && version != kVersionValue ? TRUE : FALSE;
}

BOOL CQlbBrowserApp::ApplyUpgradeSteps(CQlbSettingsStore& store)
{
    if (!IsVersionUpgrade(store))
        return FALSE;
    store.DeleteValue(SET_SERVERUPDATE);
    EnableNotInstalledFilter(store);
    return TRUE;
}

void CQlbBrowserApp::EnableNotInstalledFilter(CQlbSettingsStore& store)
{
    SFilterSettings filter;
    // Without a readable stored Filter nothing is written; only an existing filter gets the bit,
    // and the whole structure is written back.
    if (!store.ReadFilter(filter))
        return;
    filter.m_mask |= kNotInstalledFilterBit;
    store.WriteBinary(SET_FILTER, &filter, sizeof(filter));
}

void CQlbBrowserApp::ApplyVersionSettings(CQlbRegistryManager& store, const std::wstring& exePath)
{
    if (exePath.empty())
        return;
    DWORD version = 0;
    // Unlike IsVersionUpgrade, a missing Version counts as a new version here.
    if (!store.ReadDword(SET_VERSION, version) || version != kVersionValue) {
        store.ClearMessages();
        DWORD autoStart = kDefaultAutoStart;
        store.ReadDword(SET_AUTOSTART, autoStart);
        // AutoStart values other than 0 and 1 leave the autostart entry as it is.
        if (autoStart == 1)
            store.WriteAutoStart(TRUE, exePath);
        else if (autoStart == 0)
            store.WriteAutoStart(FALSE, exePath);
    }
    // Written on every call that has a program path, even when unchanged.
    store.WriteDword(SET_VERSION, kVersionValue);
}
