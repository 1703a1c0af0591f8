/*
 * Checks how CQlbRegistryManager keeps news messages and the install history in the registry.
 * Messages round-trip field by field, take their ids from their key names, and are dropped when a
 * value is missing. History entries sit under the display name and then the installed version.
 * Each test runs on the fixture's registry override, and some read the store's log through
 * CLogCapture.
 */
#include "inventory/store/QlbRegistryManager.h"

#include <gtest/gtest.h>

#include "LogCapture.h"
#include "inventory/model/NewsList.h"
#include "inventory/model/SoftwareItem.h"
#include "foundation/StrFormat.h"
#include "TestFixtures.h"

namespace {

// Fills every field the store writes. The date is above 32 bits (0x100000000 + id), so a round
// trip that kept only four bytes would fail the comparison. The addresses carry the id, so each
// message is distinguishable.
std::unique_ptr<CNewsItem> MakeMessage(int id, int productId, const std::wstring& title, int read)
{
    std::unique_ptr<CNewsItem> item(new CNewsItem);
    item->m_nNewsId = id;
    item->m_nProductId = productId;
    item->SetTitle(title);
    item->SetType(L"info");
    item->SetUrl(L"https://news.example/" + std::to_wstring(id));
    item->SetExternUrl(L"https://extern.example/" + std::to_wstring(id));
    item->SetCulture(L"de");
    item->m_tDate = 0x100000000LL + id;
    item->m_bRead = read;
    return item;
}

const CNewsItem* FindNews(const CNewsList& list, int id)
{
    int index = list.FindById(id);
    // A negative index from FindById, meaning the id is absent, becomes nullptr, which the tests
    // assert against.
    return index < 0 ? nullptr : list.GetAt(static_cast<size_t>(index));
}

void CreateStoreKey(const std::wstring& path)
{
    CRegKey key;
    // An ASSERT here returns only from this helper, not from the test that called it.
    ASSERT_EQ(ERROR_SUCCESS, key.Create(HKEY_CURRENT_USER, path, KEY_ALL_ACCESS));
}

bool KeyExists(const std::wstring& path)
{
    CRegKey key;
    return key.Open(HKEY_CURRENT_USER, path, KEY_READ) == ERROR_SUCCESS;
}

void MakeInstalled(CSoftwareItem& item, const std::wstring& name, const std::wstring& version, unsigned productId)
{
    item.SetRegKey(L"key-" + name);
    item.SetDisplayName(name);
    item.SetInstalledVersion(version);
    item.SetInstallDate(L"20110305");
    item.m_nProductId = productId;
}

class MessagesHistoryTest : public testing::Test {
protected:
    // Declared before m_store, so the override is in place when the store is built and is undone
    // only after the store is gone.
    CScopedRegistryOverride m_hkcu;
    CQlbRegistryManager m_store;
};

} // namespace

TEST_F(MessagesHistoryTest, MessagesRoundTripWithTheirReadFlag)
{
    ASSERT_TRUE(m_store.WriteMessage(*MakeMessage(42, 0, L"General", 0)));
    // A long title and address are kept as well.
    std::unique_ptr<CNewsItem> second = MakeMessage(7, 4711, std::wstring(128, L'T'), 1);
    // Both long values must come back unchanged; the check compares against the item's own address
    // rather than a rebuilt text.
    second->SetUrl(L"https://news.example/" + std::wstring(512, L'u'));
    ASSERT_TRUE(m_store.WriteMessage(*second));

    CNewsList list;
    EXPECT_TRUE(m_store.ReadMessages(list));
    ASSERT_EQ(2u, list.GetCount());
    const CNewsItem* general = FindNews(list, 42);
    const CNewsItem* program = FindNews(list, 7);
    ASSERT_NE(nullptr, general);
    ASSERT_NE(nullptr, program);
    EXPECT_EQ(0, general->m_nProductId);
    EXPECT_EQ(L"General", general->GetTitle());
    EXPECT_EQ(L"info", general->GetType());
    EXPECT_EQ(L"https://news.example/42", general->GetUrl());
    EXPECT_EQ(L"https://extern.example/42", general->GetExternUrl());
    EXPECT_EQ(L"de", general->GetCulture());
    EXPECT_EQ(0x100000000LL + 42, general->m_tDate);
    EXPECT_EQ(0, general->m_bRead);
    EXPECT_EQ(4711, program->m_nProductId);
    EXPECT_EQ(std::wstring(128, L'T'), program->GetTitle());
    EXPECT_EQ(second->GetUrl(), program->GetUrl());
    EXPECT_EQ(1, program->m_bRead);
}

TEST_F(MessagesHistoryTest, MessageIdsComeFromTheKeyNames)
{
    const struct {
        const wchar_t* keyName;
        int id;
    } rows[] = { { L"00042", 42 }, { L"abc", 0 }, { L"-5", -5 }, { L"12abc", 12 } };
    for (const auto& row : rows) {
        SCOPED_TRACE(ToUtf8(row.keyName));
        // Clearing first leaves the one key created below as the only message, so GetAt(0) is that
        // message.
        ASSERT_TRUE(m_store.ClearMessages());
        CRegKey key;
        ASSERT_EQ(ERROR_SUCCESS,
            key.Create(HKEY_CURRENT_USER, std::wstring(REG_KEY_MESSAGES) + L"\\" + row.keyName, KEY_ALL_ACCESS));
        // WriteMessageValues writes into the key it is given, which lets the test choose a key
        // name no item id would produce.
        ASSERT_TRUE(m_store.WriteMessageValues(key, *MakeMessage(1, 0, L"t", 0)));
        CNewsList list;
        m_store.ReadMessages(list);
        ASSERT_EQ(1u, list.GetCount());
        EXPECT_EQ(row.id, list.GetAt(0)->m_nNewsId);
    }
}

TEST_F(MessagesHistoryTest, IncompleteMessageIsDroppedButCounts)
{
    ASSERT_TRUE(m_store.WriteMessage(*MakeMessage(3, 0, L"t", 0)));
    CRegKey key;
    ASSERT_EQ(ERROR_SUCCESS, key.Open(HKEY_CURRENT_USER, std::wstring(REG_KEY_MESSAGES) + L"\\3", KEY_ALL_ACCESS));
    // Removing one value makes the stored message incomplete.
    ASSERT_EQ(ERROR_SUCCESS, key.DeleteValue(L"Culture"));
    // Created after the setup, so the captured log holds only what the read writes.
    CLogCapture log;
    CNewsList list;
    EXPECT_TRUE(m_store.ReadMessages(list)); // the key had a message, though none was usable
    EXPECT_EQ(0u, list.GetCount());
    // The dropped message leaves a log line naming the missing value and the code of the failed
    // read.
    EXPECT_TRUE(log.Contains("ReadMessageValue(Culture), Code: 2"));
}

TEST_F(MessagesHistoryTest, ClearMessages)
{
    {
        CLogCapture log;
        CNewsList list;
        // With no messages key, ReadMessages reports false, yet ClearMessages still succeeds and
        // logs the code it met.
        EXPECT_FALSE(m_store.ReadMessages(list));
        EXPECT_TRUE(m_store.ClearMessages());
        EXPECT_TRUE(log.Contains("ClearMessages, Code: 2"));
    }
    for (int id : { 1, 2, 3 })
        ASSERT_TRUE(m_store.WriteMessage(*MakeMessage(id, 0, L"t", 0)));
    EXPECT_TRUE(m_store.ClearMessages());
    CNewsList list;
    // Once the store is cleared, the read fails just as it does on a store that never had
    // messages.
    EXPECT_FALSE(m_store.ReadMessages(list));
    EXPECT_EQ(0u, list.GetCount());
}

TEST_F(MessagesHistoryTest, HistoryEntries)
{
    CSoftwareItem item;
    MakeInstalled(item, L"Tool", L"2.1", 11);
    EXPECT_FALSE(m_store.IsInHistory(item));
    ASSERT_TRUE(m_store.WriteHistory(item));
    EXPECT_TRUE(m_store.IsInHistory(item));
    // The entry lives under the display name and then the installed version, here Tool\2.1, and
    // holds the install date as a value.
    std::wstring entry = std::wstring(REG_KEY_HISTORY) + L"\\Tool\\2.1";
    CRegKey key;
    std::wstring date;
    ASSERT_EQ(ERROR_SUCCESS, key.Open(HKEY_CURRENT_USER, entry, KEY_READ));
    EXPECT_EQ(ERROR_SUCCESS, key.QueryString(L"InstallDate", date));
    EXPECT_EQ(L"20110305", date);
    key.Close();

    // A changed product id: not in the history, and the same entry is rewritten.
    item.m_nProductId = 12;
    // IsInHistory also compares the product id, so 12 against the stored 11 gives false, and the
    // following write updates ProductID in the same key.
    EXPECT_FALSE(m_store.IsInHistory(item));
    ASSERT_TRUE(m_store.WriteHistory(item));
    EXPECT_TRUE(m_store.IsInHistory(item));
    DWORD productId = 0;
    ASSERT_EQ(ERROR_SUCCESS, key.Open(HKEY_CURRENT_USER, entry, KEY_READ));
    EXPECT_EQ(ERROR_SUCCESS, key.QueryDword(L"ProductID", productId));
    EXPECT_EQ(12u, productId);
}

TEST_F(MessagesHistoryTest, HistoryDropsTheUnknownVersionEntryAndNestsOnBackslash)
{
    std::wstring program = std::wstring(REG_KEY_HISTORY) + L"\\Tool";
    CreateStoreKey(program + L"\\0.0.0");
    CSoftwareItem item;
    MakeInstalled(item, L"Tool", L"2.1", 11);
    m_store.IsInHistory(item);
    // For an item with an installed version, IsInHistory removes the program's 0.0.0 entry as a
    // side effect.
    EXPECT_FALSE(KeyExists(program + L"\\0.0.0"));

    // Without an installed version the entry is left alone.
    CreateStoreKey(program + L"\\0.0.0");
    CSoftwareItem unknown;
    MakeInstalled(unknown, L"Tool", L"", 11);
    m_store.IsInHistory(unknown);
    EXPECT_TRUE(KeyExists(program + L"\\0.0.0"));

    CSoftwareItem nested;
    // A backslash in the name is not escaped: the entry nests as Maker\Tool\1.0, and the lookup
    // finds it there.
    MakeInstalled(nested, L"Maker\\Tool", L"1.0", 5);
    ASSERT_TRUE(m_store.WriteHistory(nested));
    EXPECT_TRUE(KeyExists(std::wstring(REG_KEY_HISTORY) + L"\\Maker\\Tool\\1.0"));
    EXPECT_TRUE(m_store.IsInHistory(nested));

    CSoftwareItem nameless;
    MakeInstalled(nameless, L"", L"1.0", 5);
    // An empty name fails both the write and the lookup, and nothing appears directly under the
    // history key at the version.
    EXPECT_FALSE(m_store.WriteHistory(nameless));
    EXPECT_FALSE(m_store.IsInHistory(nameless));
    EXPECT_FALSE(KeyExists(std::wstring(REG_KEY_HISTORY) + L"\\1.0"));
}
