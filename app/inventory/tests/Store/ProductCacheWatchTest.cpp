// The watch that spares a whole save the comparison of every entry: when it
// cannot follow the cache, every save compares in full, and the log says so.
#include "inventory/store/ProductCacheWatch.h"

#include <gtest/gtest.h>

#include <string>

#include "LogCapture.h"
#include "TestFixtures.h"
#include "foundation/QlbDefs.h"
#include "foundation/RegKey.h"

namespace {

bool Save()
{
    const bool quiet = CProductCacheWatch::BeginSave();
    CProductCacheWatch::EndSave();
    return quiet;
}

size_t NotFollowedLines(const CLogCapture& log)
{
    size_t count = 0;
    for (const std::string& line : log.Lines())
        if (line.find("\\Quellbrook\\1.0\\Products is not followed") != std::string::npos)
            ++count;
    return count;
}

} // namespace

TEST(ProductCacheWatchTest, ACacheThatCannotBeFollowedIsLoggedOncePerFailure)
{
    CScopedRegistryOverride hkcu;
    CLogCapture log(LOG_ERR);
    CRegKey cache;
    ASSERT_EQ(ERROR_SUCCESS, cache.Create(HKEY_CURRENT_USER, REG_KEY_PRODUCTS, KEY_ALL_ACCESS));
    // No one may be told of its changes (KEY_NOTIFY denied).
    const wchar_t kNoNotify[] = L"D:(D;;0x10;;;WD)(A;;KA;;;WD)";
    const wchar_t kAll[] = L"D:(A;;KA;;;WD)";
    for (size_t failures = 1; failures <= 2; ++failures) {
        SCOPED_TRACE(failures);
        Save(); // watching this cache, unless it could not
        // A change, so that the next save arms the watch again.
        ASSERT_EQ(ERROR_SUCCESS, cache.SetDword(L"Changed", static_cast<DWORD>(failures)));
        ASSERT_TRUE(SetKeyAccess(HKEY_CURRENT_USER, 0, REG_KEY_PRODUCTS, kNoNotify));
        EXPECT_FALSE(Save());
        EXPECT_FALSE(Save()) << "not followed: every save compares in full";
        EXPECT_FALSE(Save());
        EXPECT_EQ(failures, NotFollowedLines(log)) << log.Text();
        ASSERT_TRUE(SetKeyAccess(HKEY_CURRENT_USER, 0, REG_KEY_PRODUCTS, kAll));
    }
    Save();
    EXPECT_TRUE(Save());
    EXPECT_EQ(2u, NotFollowedLines(log));
}
