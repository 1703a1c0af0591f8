/*
 * Checks the product cache that CQlbRegistryManager keeps under REG_KEY_PRODUCTS: one key per
 * program registry key, holding values plus numbered InfoLinks, DownloadLinks and BuyLinks
 * subkeys. Each test writes an item, reads it into a freshly scanned item with the same identity
 * and compares the results. The tests also cover which cached values override values an item
 * already has, when a stored entry counts as stale, keys that cannot be a single key name, notes
 * and ratings, and removing entries for programs no longer listed. The helpers build items and
 * inspect the raw registry directly.
 */
#include "inventory/store/QlbRegistryManager.h"

#include <gtest/gtest.h>

#include <functional>

#include "LogCapture.h"
#include "inventory/model/SoftwareItem.h"
#include "inventory/model/SoftwareList.h"
#include "foundation/StrFormat.h"
#include "TestFixtures.h"

namespace {

// The product key name used whenever a test gives no other; ProductPath defaults to it as well.
const wchar_t kKey[] = L"{6A3B1C2D-0000-4000-8000-00000000ABCD}";

// An item as the scan leaves it: key, name, registry and file version.
void MakeScanned(CSoftwareItem& item, const std::wstring& key = kKey)
{
    item.SetRegKey(key);
    item.SetDisplayName(L"Tool Deluxe");
    // These identity values (registry version text, name, file version) are what
    // StaleEntriesAreNotUsed overwrites in the stored entry. Two items built by this helper match,
    // so an entry written from one is current for the other.
    item.SetRegVersionText(L"12.0.2", true);
    item.SyncRegVersionText();
    item.SetFileVersion(L"12.0.2.77");
}

// An item with every cached field set.
void MakeFull(CSoftwareItem& item)
{
    // Starts from the scanned identity, so a read into a MakeScanned item treats this entry as
    // current.
    MakeScanned(item);
    item.m_nProductId = 4711;
    item.m_nServerUpdate = 1;
    item.SetPublisher(L"Maker Ltd");
    item.SetContact(L"support@maker.example");
    item.SetHelpLink(L"https://maker.example/help");
    item.SetHelpPhone(L"+49 30 1234");
    item.SetDescription(L"A tool.");
    item.SetShortDescription(L"Tool");
    item.SetCategory(L"Utilities");
    item.SetParentCategory(L"Software");
    item.SetRequirements(L"A, B, C");
    item.m_nUpdateAvail = 1;
    item.m_tFoundOn = 0x123456789LL; // after 2038: all 8 bytes count
    item.SetInstalledVersion(L"12.0.2");
    item.SetCurrentVersion(L"13.1");
    item.SetMinorUpdateVersion(L"12.0.5");
    item.m_nUserRating = 4;
    item.m_nUserRatingLoc = 3;
    item.m_nAvRating = 2;
    item.m_nSecurity = 5;
    item.m_nSystemProgram = 1;
    item.SetNotes(L"my notes");
    SInfoInfos info1;
    info1.m_sUrl = L"https://maker.example/info1";
    info1.m_sType = L"home";
    info1.m_sDisplayUrl = L"maker.example";
    info1.m_sDisplayName = L"Home";
    info1.m_sCulture = L"en";
    SInfoInfos info2 = info1;
    info2.m_sUrl = L"https://maker.example/info2";
    info2.m_sDisplayName = L""; // an empty link text is still a text
    item.AddInfoInfo(info1);
    item.AddInfoInfo(info2);
    SDownloadInfos download;
    download.m_sUrl = L"https://maker.example/setup.exe";
    download.m_sType = L"full";
    download.m_sDisplayUrl = L"maker.example";
    download.m_sDisplayName = L"Setup";
    download.m_sCulture = L"de";
    // A fractional size that a double holds exactly, so the read-back can be compared with
    // EXPECT_EQ.
    download.m_dSize = 12345678.25;
    item.AddDownloadInfo(download);
    SBuyInfos buy;
    buy.m_sUrl = L"https://shop.example/buy";
    buy.m_sPictureUrl = L"https://shop.example/p.png";
    buy.m_sDisplayUrl = L"shop.example";
    buy.m_sDisplayName = L"Buy";
    buy.m_sCulture = L"fr";
    // The float price is compared exactly after the read, so only a bit-exact round trip passes.
    buy.m_fPrice = 19.95f;
    buy.m_nLinkId = 77;
    item.AddBuyInfo(buy);
}

std::wstring ProductPath(const std::wstring& key = kKey) { return std::wstring(REG_KEY_PRODUCTS) + L"\\" + key; }

bool KeyExists(const std::wstring& path)
{
    CRegKey key;
    return key.Open(HKEY_CURRENT_USER, path, KEY_READ) == ERROR_SUCCESS;
}

bool ValueExists(const std::wstring& path, const wchar_t* name)
{
    CRegKey key;
    DWORD type = 0;
    // Any value type counts; only the presence of the name is checked.
    std::vector<BYTE> data;
    return key.Open(HKEY_CURRENT_USER, path, KEY_READ) == ERROR_SUCCESS
        && key.QueryRaw(name, type, data) == ERROR_SUCCESS;
}

void SetStoredText(const std::wstring& path, const wchar_t* name, const std::wstring& text)
{
    CRegKey key;
    ASSERT_EQ(ERROR_SUCCESS, key.Open(HKEY_CURRENT_USER, path, KEY_ALL_ACCESS));
    // An empty text removes the value instead of storing "", so the rows with L"" in
    // StaleEntriesAreNotUsed test a missing value.
    if (text.empty())
        key.DeleteValue(name);
    else
        ASSERT_EQ(ERROR_SUCCESS, key.SetString(name, text));
}

class ProductCacheTest : public testing::Test {
protected:
    // Declared before m_store, so the override is in place for the store's whole life.
    CScopedRegistryOverride m_hkcu;
    CQlbRegistryManager m_store;
};

} // namespace

TEST_F(ProductCacheTest, RoundTripOfEveryValueAndLinkIntoAFreshItem)
{
    CSoftwareItem source;
    MakeFull(source);
    ASSERT_TRUE(m_store.WriteProductValues(source));
    // Notes go through their own call; the round trip below expects them back together with the
    // other values.
    m_store.WriteNotes(source);

    CSoftwareItem read;
    // The read targets an item with the same identity as the source; with a different one, the
    // entry could count as stale and not be merged.
    MakeScanned(read);
    EXPECT_TRUE(m_store.ReadProductValues(read));

    EXPECT_EQ(4711u, read.m_nProductId);
    EXPECT_EQ(1, read.m_nServerUpdate);
    EXPECT_EQ(L"Maker Ltd", read.GetPublisher());
    EXPECT_EQ(L"support@maker.example", read.GetContact());
    EXPECT_EQ(L"https://maker.example/help", read.GetHelpLink());
    EXPECT_EQ(L"+49 30 1234", read.GetHelpPhone());
    EXPECT_EQ(L"A tool.", read.GetDescription());
    EXPECT_EQ(L"Tool", read.GetShortDescription());
    EXPECT_EQ(L"Utilities", read.GetCategory());
    EXPECT_EQ(L"Software", read.GetParentCategory());
    EXPECT_EQ(L"A, B, C", read.GetRequirements());
    EXPECT_EQ(1, read.m_nUpdateAvail);
    EXPECT_EQ(0x123456789LL, read.m_tFoundOn);
    EXPECT_EQ(L"12.0.2", read.GetInstalledVersion().GetText());
    EXPECT_EQ(L"13.1", read.GetCurrentVersion().GetText());
    EXPECT_EQ(L"12.0.5", read.GetMinorUpdateVersion().GetText());
    EXPECT_EQ(4, read.m_nUserRating);
    EXPECT_EQ(3, read.m_nUserRatingLoc);
    EXPECT_EQ(2, read.m_nAvRating);
    EXPECT_EQ(5, read.m_nSecurity);
    EXPECT_EQ(1, read.m_nSystemProgram);
    EXPECT_EQ(L"my notes", read.GetNotes());

    // Links are compared by index, field by field, including info2's empty display name.
    ASSERT_EQ(2, read.GetInfoCount());
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        SInfoInfos expected, actual;
        source.GetInfoInfo(i, expected);
        read.GetInfoInfo(i, actual);
        EXPECT_EQ(expected.m_sUrl, actual.m_sUrl);
        EXPECT_EQ(expected.m_sType, actual.m_sType);
        EXPECT_EQ(expected.m_sDisplayUrl, actual.m_sDisplayUrl);
        EXPECT_EQ(expected.m_sDisplayName, actual.m_sDisplayName);
        EXPECT_EQ(expected.m_sCulture, actual.m_sCulture);
    }
    ASSERT_EQ(1, read.GetDownloadCount());
    SDownloadInfos download;
    read.GetDownloadInfo(0, download);
    EXPECT_EQ(L"https://maker.example/setup.exe", download.m_sUrl);
    EXPECT_EQ(L"full", download.m_sType);
    EXPECT_EQ(L"maker.example", download.m_sDisplayUrl);
    EXPECT_EQ(L"Setup", download.m_sDisplayName);
    EXPECT_EQ(L"de", download.m_sCulture);
    EXPECT_EQ(12345678.25, download.m_dSize);
    ASSERT_EQ(1, read.GetBuyCount());
    SBuyInfos buy;
    read.GetBuyInfo(0, buy);
    EXPECT_EQ(L"https://shop.example/buy", buy.m_sUrl);
    EXPECT_EQ(L"https://shop.example/p.png", buy.m_sPictureUrl);
    EXPECT_EQ(L"shop.example", buy.m_sDisplayUrl);
    EXPECT_EQ(L"Buy", buy.m_sDisplayName);
    EXPECT_EQ(L"fr", buy.m_sCulture);
    EXPECT_EQ(19.95f, buy.m_fPrice);
    EXPECT_EQ(77, buy.m_nLinkId);

    // Writing again replaces the links instead of adding to them.
    ASSERT_TRUE(m_store.WriteProductValues(source));
    CSoftwareItem again;
    MakeScanned(again);
    m_store.ReadProductValues(again);
    // Still two after the second write: the link subkeys were replaced, not appended.
    EXPECT_EQ(2, again.GetInfoCount());
}

TEST_F(ProductCacheTest, EmptyTextsOnAFreshKeyDoNotStopTheWrite)
{
    CSoftwareItem source;
    MakeScanned(source);
    source.m_nSystemProgram = 1; // the last value of the list
    SInfoInfos info;
    info.m_sUrl = L"https://maker.example/info";
    source.AddInfoInfo(info);
    ASSERT_TRUE(m_store.WriteProductValues(source));
    // The empty Contact text produces no value, yet the write goes on to SysComp and the link
    // keys.
    EXPECT_FALSE(ValueExists(ProductPath(), L"Contact"));
    EXPECT_TRUE(ValueExists(ProductPath(), L"SysComp"));
    EXPECT_TRUE(KeyExists(ProductPath() + L"\\InfoLinks\\0"));
    // A link kind the program lacks has no key, and the read says so while
    // merging everything else.
    EXPECT_FALSE(KeyExists(ProductPath() + L"\\DownloadLinks"));
    CSoftwareItem read;
    MakeScanned(read);
    // False because the DownloadLinks key is absent, but the system flag and the info link are
    // merged anyway.
    EXPECT_FALSE(m_store.ReadProductValues(read));
    EXPECT_EQ(1, read.m_nSystemProgram);
    EXPECT_EQ(1, read.GetInfoCount());
}

TEST_F(ProductCacheTest, KeysThatCannotBeOneKeyNameAreNotCached)
{
    // An empty name, and one whose backslash would create nested keys a and b: all three calls
    // refuse both, and no key a appears.
    for (const wchar_t* key : { L"", L"a\\b" }) {
        SCOPED_TRACE(key);
        CSoftwareItem item;
        MakeFull(item);
        item.SetRegKey(key);
        EXPECT_FALSE(m_store.WriteProductValues(item));
        EXPECT_FALSE(m_store.ReadProductValues(item));
        EXPECT_FALSE(m_store.WriteUserRating(item));
    }
    EXPECT_FALSE(KeyExists(ProductPath(L"a")));
}

TEST_F(ProductCacheTest, MergeRulesOnAPrefilledItem)
{
    CSoftwareItem stored;
    MakeFull(stored);
    ASSERT_TRUE(m_store.WriteProductValues(stored));
    m_store.WriteNotes(stored);

    // The same item twice: once with its own values, once empty.
    CSoftwareItem filled;
    MakeScanned(filled);
    filled.m_nProductId = 1;
    filled.m_nServerUpdate = 2;
    filled.m_nUpdateAvail = 2;
    filled.SetPublisher(L"own publisher");
    filled.SetContact(L"own contact");
    filled.SetHelpLink(L"own help");
    filled.SetHelpPhone(L"own phone");
    filled.SetDescription(L"own description");
    filled.SetShortDescription(L"own short");
    filled.SetCategory(L"own category");
    filled.SetParentCategory(L"own parent");
    filled.SetRequirements(L"own reqs");
    filled.SetNotes(L"own notes");
    filled.SetInstalledVersion(L"1.1");
    filled.SetCurrentVersion(L"2.2");
    filled.SetMinorUpdateVersion(L"3.3");
    filled.m_tFoundOn = 99;
    filled.m_nUserRating = 9;
    filled.m_nUserRatingLoc = 9;
    filled.m_nAvRating = 9;
    filled.m_nSecurity = 9;
    filled.m_nSystemProgram = 0;
    CSoftwareItem empty;
    MakeScanned(empty);
    // Both reads come from the same full entry written above; only what each item held before the
    // read differs.
    m_store.ReadProductValues(filled);
    m_store.ReadProductValues(empty);

    struct SRow {
        const wchar_t* name;
        std::function<std::wstring(const CSoftwareItem&)> get;
        std::wstring ownValue; // what the filled item keeps when the rule keeps it
        // Marks the values the cache overwrites even when the item has its own; for those rows
        // ownValue is never consulted.
        bool replacesAlways;
    };
    // Turns a pointer to a numeric member into a getter that returns its decimal text, so numbers
    // and texts share one comparison.
    auto number
        = [](auto field) { return [field](const CSoftwareItem& item) { return std::to_wstring(item.*field); }; };
    // Traced for the filled item: Publisher stays "own publisher" and ID stays 1, while Installed
    // becomes the stored "12.0.2" and Date the stored 0x123456789, because only the last four rows
    // replace.
    const SRow rows[] = {
        { L"ID", number(&CSoftwareItem::m_nProductId), L"1", false },
        { L"ServerUpdate", number(&CSoftwareItem::m_nServerUpdate), L"2", false },
        { L"UpdateAvail", number(&CSoftwareItem::m_nUpdateAvail), L"2", false },
        { L"Publisher", &CSoftwareItem::GetPublisher, L"own publisher", false },
        { L"Contact", &CSoftwareItem::GetContact, L"own contact", false },
        { L"HelpLink", &CSoftwareItem::GetHelpLink, L"own help", false },
        { L"HelpPhone", &CSoftwareItem::GetHelpPhone, L"own phone", false },
        { L"Description", &CSoftwareItem::GetDescription, L"own description", false },
        { L"ShortDescr", &CSoftwareItem::GetShortDescription, L"own short", false },
        { L"Category", &CSoftwareItem::GetCategory, L"own category", false },
        { L"ParCategory", &CSoftwareItem::GetParentCategory, L"own parent", false },
        { L"Reqs", &CSoftwareItem::GetRequirements, L"own reqs", false },
        { L"Notes", &CSoftwareItem::GetNotes, L"own notes", false },
        { L"Update", [](const CSoftwareItem& i) { return i.GetCurrentVersion().GetText(); }, L"2.2", false },
        { L"UserRating", number(&CSoftwareItem::m_nUserRating), L"9", false },
        { L"UserRatingLoc", number(&CSoftwareItem::m_nUserRatingLoc), L"9", false },
        { L"AvRating", number(&CSoftwareItem::m_nAvRating), L"9", false },
        { L"Security", number(&CSoftwareItem::m_nSecurity), L"9", false },
        { L"Installed", [](const CSoftwareItem& i) { return i.GetInstalledVersion().GetText(); }, L"", true },
        { L"Minor", [](const CSoftwareItem& i) { return i.GetMinorUpdateVersion().GetText(); }, L"", true },
        { L"Date", number(&CSoftwareItem::m_tFoundOn), L"", true },
        { L"SysComp", number(&CSoftwareItem::m_nSystemProgram), L"", true },
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.get(stored), row.get(empty)); // an empty item takes every value
        EXPECT_EQ(row.replacesAlways ? row.get(stored) : row.ownValue, row.get(filled));
    }
}

// Of an entry cached for another version of the program only what the user
// gave it is taken: the notes and both ratings.
TEST_F(ProductCacheTest, StaleEntriesAreNotUsed)
{
    struct SRow {
        const wchar_t* storedRegVersion;
        const wchar_t* storedName;
        const wchar_t* storedFileVersion;
        bool storeInstalled;
        bool merged;
    };
    // The item: registry version 12.0.2, name "Tool Deluxe", file version 12.0.2.77.
    const SRow rows[] = {
        { L"12.0.1", L"Tool Deluxe", L"12.0.2.77", true, false }, { L"12.0.2", L"Other Name", L"1.0", true, true },
        { L"0.0.0", L"Tool Deluxe", L"12.0.2.77", true, true }, { L"0.0.0", L"Tool", L"12.0.2.77", true, false },
        { L"0.0.0", L"Tool Deluxe", L"12.0.2.78", true, false }, { L"", L"Tool Deluxe", L"12.0.2.77", true, true },
        { L"", L"tool deluxe", L"12.0.2.77", true, false },
        { L"12.0.1", L"Other Name", L"1.0", false, true }, // no Installed: never stale
    };
    // The item is 12.0.2 / Tool Deluxe / 12.0.2.77. A differing registry version is stale even
    // when name and file version match, and a matching one is enough on its own. With 0.0.0 or no
    // registry version, both name and file version must match, and the name comparison is
    // case-sensitive ("tool deluxe" is stale). Without Installed, the entry is used whatever the
    // identity says.
    for (const SRow& row : rows) {
        SCOPED_TRACE(testing::Message() << "DispVerReg=" << ToUtf8(row.storedRegVersion) << " Name="
                                        << ToUtf8(row.storedName) << " FileVer=" << ToUtf8(row.storedFileVersion));
        CSoftwareItem stored;
        MakeFull(stored);
        ASSERT_TRUE(m_store.WriteProductValues(stored));
        // Overwrites the identity the full item wrote; an empty text deletes the value instead.
        SetStoredText(ProductPath(), L"DispVerReg", row.storedRegVersion);
        SetStoredText(ProductPath(), L"Name", row.storedName);
        SetStoredText(ProductPath(), L"FileVer", row.storedFileVersion);
        if (!row.storeInstalled)
            SetStoredText(ProductPath(), L"Installed", L"");

        CSoftwareItem item;
        MakeScanned(item);
        BOOL result = m_store.ReadProductValues(item);
        EXPECT_EQ(row.merged ? L"Maker Ltd" : L"", item.GetPublisher());
        EXPECT_EQ(row.merged ? 2 : 0, item.GetInfoCount());
        EXPECT_EQ(row.merged ? 4711u : 0u, item.m_nProductId);
        // Notes and both ratings come back whether or not the entry is stale.
        EXPECT_EQ(L"my notes", item.GetNotes());
        EXPECT_EQ(4, item.m_nUserRating);
        EXPECT_EQ(3, item.m_nUserRatingLoc);
        if (!row.merged) {
            // A stale entry still reports a successful read.
            EXPECT_TRUE(result);
        }
        if (!row.storeInstalled) {
            EXPECT_FALSE(result); // the missing value counts as not read
        }
    }
}

TEST_F(ProductCacheTest, TwelveLinksComeBackInTheirOrder)
{
    CSoftwareItem source;
    MakeScanned(source);
    // Twelve links give the two-digit subkey names 10 and 11. Ordering by name text would put them
    // before 2, so the check walks all twelve by index.
    for (int i = 0; i < 12; ++i) {
        SInfoInfos info;
        info.m_sUrl = FormatW(L"https://maker.example/%i", i);
        source.AddInfoInfo(info);
    }
    ASSERT_TRUE(m_store.WriteProductValues(source));
    CSoftwareItem read;
    MakeScanned(read);
    m_store.ReadProductValues(read);
    ASSERT_EQ(12, read.GetInfoCount());
    for (int i = 0; i < 12; ++i) {
        SInfoInfos info;
        read.GetInfoInfo(i, info);
        EXPECT_EQ(FormatW(L"https://maker.example/%i", i), info.m_sUrl);
    }
}

TEST_F(ProductCacheTest, LongTextsReadBack)
{
    CSoftwareItem source;
    MakeFull(source);
    const std::wstring publisher(128, L'P');
    const std::wstring description(40000, L'D');
    const std::wstring url = L"https://maker.example/" + std::wstring(600, L'u');
    source.SetPublisher(publisher);
    source.SetDescription(description);
    // ClearLinks leaves the long address as the only info link, which GetInfoUrl then returns.
    source.ClearLinks();
    SInfoInfos info;
    info.m_sUrl = url;
    source.AddInfoInfo(info);
    ASSERT_TRUE(m_store.WriteProductValues(source));

    // Capture starts after the write, so only the read's log lines are searched.
    CLogCapture log;
    CSoftwareItem read;
    MakeScanned(read);
    m_store.ReadProductValues(read);
    EXPECT_EQ(publisher, read.GetPublisher());
    EXPECT_EQ(description, read.GetDescription());
    EXPECT_EQ(url, read.GetInfoUrl());
    EXPECT_FALSE(log.Contains("= 234"));
}

TEST_F(ProductCacheTest, ClearDeadProductsRemovesEveryUnlistedKey)
{
    CLogCapture log;
    CSoftwareList installed;
    // With no products key at all, the call returns false and logs the code it met.
    EXPECT_FALSE(m_store.ClearDeadProducts(installed));
    EXPECT_TRUE(log.Contains("ClearDeadProducts, Code: 2"));

    for (const wchar_t* key : { L"Alpha", L"Beta", L"Gamma" }) {
        CSoftwareItem item;
        MakeFull(item);
        item.SetRegKey(key);
        ASSERT_TRUE(m_store.WriteProductValues(item));
    }
    // The two keys to delete follow each other: deleting one must not make
    // the walk skip the next.
    CSoftwareItem* kept = new CSoftwareItem;
    kept->SetRegKey(L"Alpha");
    installed.Add(kept);
    // Beta and Gamma go, while Alpha's whole subtree stays, down to its second info link.
    EXPECT_TRUE(m_store.ClearDeadProducts(installed));
    EXPECT_TRUE(KeyExists(ProductPath(L"Alpha") + L"\\InfoLinks\\1"));
    EXPECT_FALSE(KeyExists(ProductPath(L"Beta")));
    EXPECT_FALSE(KeyExists(ProductPath(L"Gamma")));
    EXPECT_FALSE(m_store.ClearDeadProducts(installed)); // nothing left to remove
}

TEST_F(ProductCacheTest, NotesAndRatings)
{
    CSoftwareItem item;
    MakeScanned(item);
    item.SetNotes(L"remember");
    m_store.WriteNotes(item);
    EXPECT_TRUE(ValueExists(ProductPath(), L"Notes"));
    item.SetNotes(L"");
    // Writing empty notes deletes the value rather than storing an empty text.
    m_store.WriteNotes(item);
    EXPECT_FALSE(ValueExists(ProductPath(), L"Notes"));

    item.m_nUserRating = 4;
    item.m_nUserRatingLoc = 2;
    // The local rating is written alone. WriteUserRating then writes UserRating and removes
    // UserRatingLoc, so after each step only one of the two values exists.
    EXPECT_TRUE(m_store.WriteLocalUserRating(item));
    EXPECT_TRUE(ValueExists(ProductPath(), L"UserRatingLoc"));
    EXPECT_FALSE(ValueExists(ProductPath(), L"UserRating"));
    EXPECT_TRUE(m_store.WriteUserRating(item));
    EXPECT_TRUE(ValueExists(ProductPath(), L"UserRating"));
    EXPECT_FALSE(ValueExists(ProductPath(), L"UserRatingLoc"));
}

TEST_F(ProductCacheTest, DeleteKeyTreeTakesTheKeyAndItsSubkeys)
{
    // An empty path returns 1, not ERROR_SUCCESS.
    EXPECT_EQ(1, CQlbRegistryManager::DeleteKeyTree(L""));
    CSoftwareItem item;
    MakeFull(item);
    ASSERT_TRUE(m_store.WriteProductValues(item));
    // Only the named subtree goes: InfoLinks and its numbered subkeys disappear, while the sibling
    // BuyLinks\0 stays.
    EXPECT_EQ(ERROR_SUCCESS, CQlbRegistryManager::DeleteKeyTree(ProductPath() + L"\\InfoLinks"));
    EXPECT_FALSE(KeyExists(ProductPath() + L"\\InfoLinks"));
    EXPECT_TRUE(KeyExists(ProductPath() + L"\\BuyLinks\\0"));
}
