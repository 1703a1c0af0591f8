// The one-time steps of a new program version, over every combination of a
// stored version, the autostart choice and a stored filter.
#include <gtest/gtest.h>

#include "TestFixtures.h"
#include "foundation/QlbDefs.h"
#include "foundation/QlbHelper.h"
#include "foundation/QlbSettings.h"
#include "foundation/RegKey.h"
#include "inventory/store/QlbRegistryManager.h"
#include "shell/app/QlbBrowserApp.h"

namespace {

// Used as the program path for ApplyVersionSettings; the expected Run command is derived from it
// through AutoStartCommand.
const wchar_t kExePath[] = L"C:\\Program Files\\Quellbrook\\Quellbrook.exe";
// A stored version different from kVersionValue, which is the only case the test expects to be
// treated as an upgrade.
const DWORD kOtherVersion = 0x0F0007A0;
// A marker meaning that no value is written; it is never stored itself.
const DWORD kAbsent = 0xFFFFFFFF;

// Opens the key under the overridden HKCU in the 64-bit view; a failure to open counts as absent.
bool KeyExists(const std::wstring& path)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ | KEY_WOW64_64KEY, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

bool ReadRunValue(std::wstring& command)
{
    // Returns false when the Run key has no autostart value.
    return ReadRegistryString(HKEY_CURRENT_USER, REG_KEY_RUN, QLB_AUTOSTART_VALUE, command, KEY_WOW64_64KEY) != FALSE;
}

} // namespace

// Runs 3 versions × 4 autostart values × 2 filter states, 24 cases in all, each on a fresh scratch
// HKCU.
TEST(VersionStepsTest, UpgradeAndFirstRunStepsFollowTheStoredValues)
{
    const DWORD versions[] = { kAbsent, CQlbBrowserApp::kVersionValue, kOtherVersion };
    // With a new version, 0 removes the Run value, 7 keeps the user's own entry, and both the
    // absent case and 1 get the program's command.
    const DWORD autoStarts[] = { kAbsent, 0, 1, 7 };
    const std::wstring command = CQlbSettingsStore::AutoStartCommand(kExePath);
    for (DWORD version : versions) {
        for (DWORD autoStart : autoStarts) {
            for (bool withFilter : { true, false }) {
                SCOPED_TRACE(testing::Message()
                    << "Version " << std::hex << version << " AutoStart " << autoStart << " Filter " << withFilter);
                // Created inside the loop so that values from one combination never leak into the
                // next.
                CScopedRegistryOverride hkcu;
                CQlbRegistryManager store;
                if (version != kAbsent) {
                    ASSERT_TRUE(store.WriteDword(SET_VERSION, version));
                }
                if (autoStart != kAbsent) {
                    ASSERT_TRUE(store.WriteDword(SET_AUTOSTART, autoStart));
                }
                SFilterSettings filter;
                // This mask is expected to become 0x2F after an upgrade (bit 0x20 added) and to
                // stay 0x0F otherwise.
                filter.m_mask = 0x0F;
                if (withFilter) {
                    ASSERT_TRUE(store.WriteBinary(SET_FILTER, &filter, sizeof(filter)));
                }
                const __time64_t serverTime = 1700000000;
                // The server-update time is written in every case; it is expected to disappear
                // only on an upgrade.
                ASSERT_TRUE(store.WriteBinary(SET_SERVERUPDATE, &serverTime, sizeof(serverTime)));
                // A stored message and an autostart entry the user made himself.
                CRegKey message;
                ASSERT_EQ(ERROR_SUCCESS,
                    message.Create(
                        HKEY_CURRENT_USER, std::wstring(REG_KEY_MESSAGES) + L"\\17", KEY_WRITE | KEY_WOW64_64KEY));
                message.Close();
                CRegKey run;
                ASSERT_EQ(ERROR_SUCCESS, run.Create(HKEY_CURRENT_USER, REG_KEY_RUN, KEY_WRITE | KEY_WOW64_64KEY));
                ASSERT_EQ(ERROR_SUCCESS, run.SetString(QLB_AUTOSTART_VALUE, L"own"));
                run.Close();

                // Only the upgrade case is expected to ask for a balloon.
                const bool balloon = CQlbBrowserApp::ApplyUpgradeSteps(store) != FALSE;
                CQlbBrowserApp::ApplyVersionSettings(store, kExePath);

                const bool upgrade = version == kOtherVersion;
                // A missing stored version also counts as new: it is not an upgrade, yet it
                // removes the messages key and rewrites the Run value.
                const bool newVersion = version != CQlbBrowserApp::kVersionValue;
                EXPECT_EQ(upgrade, balloon);
                EXPECT_EQ(newVersion, !KeyExists(std::wstring(REG_KEY_MESSAGES) + L"\\17"));
                std::wstring runValue;
                const bool runExists = ReadRunValue(runValue);
                // For example, with the same version stored, or with autostart 7, the user's own
                // Run entry is expected to survive unchanged.
                if (!newVersion || autoStart == 7) {
                    EXPECT_TRUE(runExists && runValue == L"own") << runValue;
                } else if (autoStart == 0) {
                    EXPECT_FALSE(runExists);
                } else {
                    EXPECT_TRUE(runExists && runValue == command) << runValue;
                }
                __time64_t storedTime = 0;
                DWORD size = sizeof(storedTime);
                EXPECT_EQ(!upgrade, store.ReadBinary(SET_SERVERUPDATE, &storedTime, size) != FALSE);
                SFilterSettings stored;
                EXPECT_EQ(withFilter, store.ReadFilter(stored) != FALSE);
                if (withFilter) {
                    EXPECT_EQ(upgrade ? 0x2Fu : 0x0Fu, stored.m_mask);
                }
                DWORD written = 0;
                // Every case, whatever it found, ends with the current version stored.
                EXPECT_TRUE(store.ReadDword(SET_VERSION, written));
                EXPECT_EQ(CQlbBrowserApp::kVersionValue, written);
            }
        }
    }
}

// An empty program path writes neither a version nor a Run value.
TEST(VersionStepsTest, NothingIsWrittenWithoutAProgramPath)
{
    CScopedRegistryOverride hkcu;
    CQlbRegistryManager store;
    CQlbBrowserApp::ApplyVersionSettings(store, std::wstring());
    DWORD version = 0;
    EXPECT_FALSE(store.ReadDword(SET_VERSION, version));
    std::wstring runValue;
    EXPECT_FALSE(ReadRunValue(runValue));
}
