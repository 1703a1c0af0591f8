// What a write of the product cache costs: only what differs from what the
// store last read or wrote for the program, and what it leaves is always what
// a whole write of the program would leave.
#include "inventory/store/QlbRegistryManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/QlbHelper.h"
#include "foundation/RegKey.h"
#include "foundation/ScopedHandle.h"
#include "inventory/jobs/ExeVersionSearch.h"
#include "inventory/model/SoftwareItem.h"
#include "inventory/store/BackgroundHold.h"
#include "inventory/store/ProductCacheStamps.h"
#include "inventory/store/ProductCacheWatch.h"
#include "inventory/store/ProductCacheWriter.h"
#include "TestFixtures.h"

namespace {

const wchar_t kKey[] = L"ToolKey";

std::wstring ProductPath(const std::wstring& key = kKey) { return std::wstring(REG_KEY_PRODUCTS) + L"\\" + key; }

// As the scan leaves it: judged by its registry version.
void MakeScanned(CSoftwareItem& item)
{
    item.SetRegKey(kKey);
    item.SetDisplayName(L"Tool");
    item.SetRegVersionText(L"3.1", true);
    item.SyncRegVersionText();
    item.SetFileVersion(L"3.1.0.9");
}

// As a search leaves a program the service knows, with links of every kind.
void MakeSearched(CSoftwareItem& item)
{
    MakeScanned(item);
    item.m_nProductId = 88;
    item.m_nServerUpdate = 1;
    item.m_nUpdateAvail = 1;
    item.m_tFoundOn = 1700000000;
    item.SetPublisher(L"Maker");
    item.SetContact(L"help@maker.example");
    item.SetDescription(L"A tool.");
    item.SetInstalledVersion(L"3.1");
    item.SetCurrentVersion(L"3.2");
    item.m_nUserRating = 4;
    item.m_nUserRatingLoc = 3;
    item.m_nAvRating = 2;
    for (const wchar_t* url : { L"https://maker.example/a", L"https://maker.example/b" }) {
        SInfoInfos info;
        info.m_sUrl = url;
        info.m_sDisplayName = L"Home";
        item.AddInfoInfo(info);
    }
    SDownloadInfos download;
    download.m_sUrl = L"https://maker.example/setup.exe";
    download.m_dSize = 1024.0;
    item.AddDownloadInfo(download);
    SBuyInfos buy;
    buy.m_sUrl = L"https://shop.example/buy";
    buy.m_fPrice = 9.5f;
    buy.m_nLinkId = 7;
    item.AddBuyInfo(buy);
}

// The item's links, changed by edit and given back.
void EditLinks(CSoftwareItem& item,
    const std::function<void(std::vector<SInfoInfos>&, std::vector<SDownloadInfos>&, std::vector<SBuyInfos>&)>& edit)
{
    std::vector<SInfoInfos> infos(item.GetInfoCount());
    std::vector<SDownloadInfos> downloads(item.GetDownloadCount());
    std::vector<SBuyInfos> buys(item.GetBuyCount());
    for (size_t i = 0; i < infos.size(); ++i)
        item.GetInfoInfo(static_cast<int>(i), infos[i]);
    for (size_t i = 0; i < downloads.size(); ++i)
        item.GetDownloadInfo(static_cast<int>(i), downloads[i]);
    for (size_t i = 0; i < buys.size(); ++i)
        item.GetBuyInfo(static_cast<int>(i), buys[i]);
    edit(infos, downloads, buys);
    item.ClearLinks();
    for (const SInfoInfos& info : infos)
        item.AddInfoInfo(info);
    for (const SDownloadInfos& download : downloads)
        item.AddDownloadInfo(download);
    for (const SBuyInfos& buy : buys)
        item.AddBuyInfo(buy);
}

// Something else than the store changes the program's key.
void SetOutside(const std::wstring& below, const wchar_t* name, const wchar_t* text)
{
    CRegKey key;
    ASSERT_EQ(
        ERROR_SUCCESS, key.Open(HKEY_CURRENT_USER, ProductPath() + below, KEY_READ | KEY_WRITE | KEY_WOW64_64KEY));
    ASSERT_EQ(ERROR_SUCCESS, key.SetString(name, text));
}

void RemoveOutside(const std::wstring& below, const wchar_t* name)
{
    CRegKey key;
    ASSERT_EQ(
        ERROR_SUCCESS, key.Open(HKEY_CURRENT_USER, ProductPath() + below, KEY_READ | KEY_WRITE | KEY_WOW64_64KEY));
    ASSERT_EQ(ERROR_SUCCESS, key.DeleteValue(name));
}

// Every key and value below a key, by their path below it: type and bytes.
using Tree = std::map<std::wstring, std::vector<BYTE>>;

void ReadTree(const std::wstring& path, const std::wstring& below, Tree& tree)
{
    CRegKey key;
    if (key.Open(HKEY_CURRENT_USER, path, KEY_READ | KEY_WOW64_64KEY) != ERROR_SUCCESS)
        return;
    tree[below + L"\\"];
    std::vector<std::wstring> names;
    key.EnumValueNames(names);
    for (const std::wstring& name : names) {
        DWORD type = 0;
        std::vector<BYTE> data;
        key.QueryRaw(name.c_str(), type, data);
        data.insert(data.begin(), reinterpret_cast<const BYTE*>(&type), reinterpret_cast<const BYTE*>(&type + 1));
        tree[below + L"\\" + name] = data;
    }
    key.EnumSubKeys(names);
    for (const std::wstring& name : names)
        ReadTree(path + L"\\" + name, below + L"\\" + name, tree);
}

Tree TreeOf(const std::wstring& path)
{
    Tree tree;
    ReadTree(path, L"", tree);
    return tree;
}

class ProductCacheWritesTest : public testing::Test {
protected:
    // The registry writes of one write of the item.
    unsigned long Writes(CSoftwareItem& item, BOOL expected = TRUE)
    {
        const unsigned long before = CRegKey::GetWriteCount();
        EXPECT_EQ(expected, m_store.WriteProductValues(item));
        return CRegKey::GetWriteCount() - before;
    }

    // Programs "Queued0", "Queued1", ... new to the cache, as the first
    // search leaves them, each queued for the writer thread.
    std::vector<std::unique_ptr<CSoftwareItem>> Queued(size_t count)
    {
        std::vector<std::unique_ptr<CSoftwareItem>> items;
        for (size_t i = 0; i < count; ++i) {
            items.push_back(std::make_unique<CSoftwareItem>());
            MakeSearched(*items.back());
            items.back()->SetRegKey(L"Queued" + std::to_wstring(i));
            // The record of a read that found no key.
            m_store.ReadProductValues(*items.back());
            EXPECT_TRUE(m_store.QueueProductValues(*items.back()));
        }
        return items;
    }

    // What a whole write of the item, without any record of its key, leaves.
    Tree WholeTree(CSoftwareItem& item)
    {
        CSoftwareItem whole;
        whole.CopyFrom(&item);
        whole.SetStoredProduct(nullptr);
        whole.SetRegKey(L"Whole");
        DeleteRegistryTree(HKEY_CURRENT_USER, ProductPath(L"Whole").c_str(), KEY_WOW64_64KEY);
        EXPECT_TRUE(m_store.WriteProductValues(whole));
        return TreeOf(ProductPath(L"Whole"));
    }

    CScopedRegistryOverride m_hkcu;
    CQlbRegistryManager m_store;
};

} // namespace

TEST_F(ProductCacheWritesTest, AWriteTouchesOnlyWhatChangedSinceTheKeyWasReadOrWritten)
{
    const struct {
        const char* what;
        std::function<void(CSoftwareItem&)> change;
        long writes; // -1: not counted
    } rows[] = {
        { "nothing", [](CSoftwareItem&) {}, 0 },
        { "a number", [](CSoftwareItem& item) { item.m_nAvRating = 5; }, 1 },
        { "a text emptied", [](CSoftwareItem& item) { item.SetContact(L""); }, 1 },
        { "a text and the found-on time",
            [](CSoftwareItem& item) {
                item.SetCurrentVersion(L"3.3");
                item.m_tFoundOn += 60;
            },
            2 },
        { "a link's text",
            [](CSoftwareItem& item) {
                EditLinks(item, [](auto& infos, auto&, auto&) { infos[1].m_sDisplayName = L"Docs"; });
            },
            1 },
        { "a link more: its key and its values",
            [](CSoftwareItem& item) {
                EditLinks(item, [](auto&, auto& downloads, auto&) { downloads.push_back(downloads[0]); });
            },
            1 + 6 },
        { "a link less",
            [](CSoftwareItem& item) { EditLinks(item, [](auto& infos, auto&, auto&) { infos.pop_back(); }); }, 1 },
        { "no purchase link any more: its key and its kind's",
            [](CSoftwareItem& item) { EditLinks(item, [](auto&, auto&, auto& buys) { buys.clear(); }); }, 2 },
        { "the rating stored meanwhile, which took the local one away",
            [this](CSoftwareItem& item) {
                item.m_nUserRating = 5;
                ASSERT_TRUE(m_store.WriteUserRating(item));
            },
            1 },
        { "the key removed behind the program's back, nothing changed",
            [](CSoftwareItem&) {
                ASSERT_EQ(ERROR_SUCCESS, DeleteRegistryTree(HKEY_CURRENT_USER, ProductPath().c_str(), KEY_WOW64_64KEY));
            },
            -1 },
        { "a value changed outside, nothing changed",
            [](CSoftwareItem&) { SetOutside(L"", L"Description", L"Changed"); }, 1 },
        { "a value removed outside, nothing changed", [](CSoftwareItem&) { RemoveOutside(L"", L"Publisher"); }, 1 },
        { "a value added outside, nothing changed", [](CSoftwareItem&) { SetOutside(L"", L"Category", L"Tools"); }, 1 },
        { "a link's value changed outside, nothing changed",
            [](CSoftwareItem&) { SetOutside(L"\\InfoLinks\\1", L"DisplayName", L"Elsewhere"); }, 1 },
        { "a link key removed outside, nothing changed",
            [](CSoftwareItem&) {
                ASSERT_EQ(ERROR_SUCCESS,
                    DeleteRegistryTree(HKEY_CURRENT_USER, (ProductPath() + L"\\BuyLinks\\0").c_str(), KEY_WOW64_64KEY));
            },
            -1 },
        { "a kind of links removed outside, nothing changed",
            [](CSoftwareItem&) {
                ASSERT_EQ(ERROR_SUCCESS,
                    DeleteRegistryTree(HKEY_CURRENT_USER, (ProductPath() + L"\\InfoLinks").c_str(), KEY_WOW64_64KEY));
            },
            -1 },
        { "the key removed behind the program's back, then a number changed",
            [](CSoftwareItem& item) {
                ASSERT_EQ(ERROR_SUCCESS, DeleteRegistryTree(HKEY_CURRENT_USER, ProductPath().c_str(), KEY_WOW64_64KEY));
                item.m_nAvRating = 5;
            },
            -1 },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        DeleteRegistryTree(HKEY_CURRENT_USER, REG_KEY_PRODUCTS, KEY_WOW64_64KEY);
        CSoftwareItem source;
        MakeSearched(source);
        ASSERT_TRUE(m_store.WriteProductValues(source));
        // The program as the next start reads it back.
        CSoftwareItem item;
        MakeScanned(item);
        m_store.ReadProductValues(item);
        row.change(item);

        const unsigned long writes = Writes(item);
        if (row.writes >= 0) {
            EXPECT_EQ(static_cast<unsigned long>(row.writes), writes);
        }
        EXPECT_EQ(WholeTree(item), TreeOf(ProductPath()));
        EXPECT_EQ(0ul, Writes(item));
    }
}

// The user's notes go with every write of the entry where its key has lost
// them, also a whole write on the writer thread; notes the key holds are
// never replaced or removed by it (WriteNotes does that, as the user asks).
TEST_F(ProductCacheWritesTest, AWriteOfTheEntryPutsTheNotesBackOnlyWhereTheKeyLostThem)
{
    const struct {
        const char* what;
        std::function<void(CSoftwareItem&)> change;
        const wchar_t* notes; // what the key holds after the write; null: none
    } rows[] = {
        { "the key removed",
            [](CSoftwareItem&) {
                ASSERT_EQ(ERROR_SUCCESS, DeleteRegistryTree(HKEY_CURRENT_USER, ProductPath().c_str(), KEY_WOW64_64KEY));
            },
            L"my notes" },
        { "the notes removed", [](CSoftwareItem&) { RemoveOutside(L"", L"Notes"); }, L"my notes" },
        { "the notes changed outside", [](CSoftwareItem&) { SetOutside(L"", L"Notes", L"elsewhere"); }, L"elsewhere" },
        { "the program without notes", [](CSoftwareItem& item) { item.SetNotes(L""); }, L"my notes" },
    };
    for (const auto& row : rows) {
        for (bool queued : { false, true }) {
            SCOPED_TRACE(testing::Message() << row.what << (queued ? ", queued" : ""));
            DeleteRegistryTree(HKEY_CURRENT_USER, REG_KEY_PRODUCTS, KEY_WOW64_64KEY);
            CSoftwareItem source;
            MakeSearched(source);
            source.SetNotes(L"my notes");
            ASSERT_TRUE(m_store.WriteProductValues(source));
            CSoftwareItem item;
            MakeScanned(item);
            m_store.ReadProductValues(item);
            ASSERT_EQ(L"my notes", item.GetNotes());
            row.change(item);

            if (queued) {
                ASSERT_TRUE(m_store.QueueProductValues(item));
                CQlbRegistryManager::StartQueuedWrites();
                CQlbRegistryManager::SettleQueuedWrites();
            } else {
                ASSERT_TRUE(m_store.WriteProductValues(item));
            }
            CRegKey key;
            std::wstring notes;
            ASSERT_EQ(ERROR_SUCCESS, key.Open(HKEY_CURRENT_USER, ProductPath(), KEY_READ | KEY_WOW64_64KEY));
            EXPECT_EQ(row.notes != nullptr ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND, key.QueryString(L"Notes", notes));
            EXPECT_EQ(row.notes != nullptr ? row.notes : L"", notes);
            EXPECT_EQ(0ul, Writes(item));
        }
    }
}

TEST_F(ProductCacheWritesTest, ARecordReadWhileTheCacheWasWrittenIsNotTrusted)
{
    CSoftwareItem source;
    MakeSearched(source);
    ASSERT_TRUE(m_store.WriteProductValues(source));
    SProductRecord record;
    CQlbRegistryManager::ReadProductRecord(kKey, L"Tool", record);
    // The user rates the program before the record is merged.
    CSoftwareItem rated;
    MakeScanned(rated);
    rated.m_nUserRating = 1;
    ASSERT_TRUE(m_store.WriteUserRating(rated));

    CSoftwareItem item;
    MakeScanned(item);
    bool waits = false;
    m_store.ApplyProductRecord(item, record, true, waits);
    ASSERT_EQ(4, item.m_nUserRating);
    ASSERT_TRUE(m_store.WriteProductValues(item));
    EXPECT_EQ(WholeTree(item), TreeOf(ProductPath()));
}

TEST_F(ProductCacheWritesTest, ProgramsOfOneKeyNameShareWhatTheKeyHolds)
{
    CSoftwareItem source;
    MakeSearched(source);
    ASSERT_TRUE(m_store.WriteProductValues(source));
    // Entries of one key name in two registry views.
    CSoftwareItem first;
    CSoftwareItem second;
    MakeScanned(first);
    MakeScanned(second);
    second.SetDisplayName(L"Tool (64-bit)");
    CExeVersionSearch search(nullptr);
    search.AddRecord(0, first);
    search.AddRecord(1, second);
    search.Search(nullptr);
    ASSERT_EQ(2u, search.GetRecords().size());
    bool waits = false;
    m_store.ApplyProductRecord(first, search.GetRecords()[0].record, true, waits);
    m_store.ApplyProductRecord(second, search.GetRecords()[1].record, true, waits);

    // The last write decides, whole: nothing of the first is left.
    first.SetDescription(L"Changed by the first");
    ASSERT_TRUE(m_store.WriteProductValues(first));
    ASSERT_TRUE(m_store.WriteProductValues(second));
    EXPECT_EQ(WholeTree(second), TreeOf(ProductPath()));
}

TEST_F(ProductCacheWritesTest, ProgramsOfOneKeyNameShareOneRecordAcrossRescans)
{
    CSoftwareItem source;
    MakeSearched(source);
    ASSERT_TRUE(m_store.WriteProductValues(source));
    CSoftwareItem first;
    MakeScanned(first);
    bool waits = false;
    {
        CExeVersionSearch search(nullptr);
        search.AddRecord(0, first);
        search.Search(nullptr);
        m_store.ApplyProductRecord(first, search.GetRecords()[0].record, true, waits);
    }
    // A rescan keeps the first program with what it held and reads the
    // second, of the same key name in another view, anew.
    CSoftwareItem second;
    MakeScanned(second);
    second.SetDisplayName(L"Tool (64-bit)");
    {
        CExeVersionSearch search(nullptr);
        search.AddRecord(0, second);
        search.Search(nullptr);
        m_store.ApplyProductRecord(second, search.GetRecords()[0].record, true, waits);
    }
    ASSERT_EQ(first.GetStoredProduct(), second.GetStoredProduct());

    // Saves in turn: each leaves the key as a whole write of its program.
    second.SetDescription(L"Changed by the second");
    ASSERT_TRUE(m_store.WriteProductValues(second));
    EXPECT_EQ(WholeTree(second), TreeOf(ProductPath()));
    ASSERT_TRUE(m_store.WriteProductValues(first));
    EXPECT_EQ(WholeTree(first), TreeOf(ProductPath()));
    ASSERT_TRUE(m_store.WriteProductValues(second));
    EXPECT_EQ(WholeTree(second), TreeOf(ProductPath()));
}

TEST_F(ProductCacheWritesTest, NewKeysAreWrittenWholeOnTheWriterThreadOrNotAtAll)
{
    const size_t kPrograms = 300;
    std::vector<std::unique_ptr<CSoftwareItem>> items = Queued(kPrograms);
    const unsigned long before = CRegKey::GetWriteCount();
    CQlbRegistryManager::StartQueuedWrites();
    // The program ends at once: the writer stops between two keys.
    EXPECT_TRUE(CProductCacheWriter::Finish(250));
    CQlbRegistryManager::SettleQueuedWrites();
    Tree whole = WholeTree(*items[0]);
    size_t written = 0;
    for (auto& item : items) {
        Tree tree = TreeOf(ProductPath(item->GetRegKey()));
        if (tree.empty())
            continue;
        ++written;
        SCOPED_TRACE(item->GetRegKey());
        EXPECT_EQ(whole, tree);
    }
    EXPECT_LT(written, kPrograms);
    EXPECT_LT(0ul, CRegKey::GetWriteCount() - before);

    // The next save writes the absent ones; after it, nothing is left to write.
    for (auto& item : items)
        ASSERT_TRUE(m_store.QueueProductValues(*item));
    CQlbRegistryManager::StartQueuedWrites();
    CQlbRegistryManager::SettleQueuedWrites();
    for (auto& item : items) {
        SCOPED_TRACE(item->GetRegKey());
        EXPECT_EQ(whole, TreeOf(ProductPath(item->GetRegKey())));
        EXPECT_EQ(0ul, Writes(*item));
    }
}

// A rating or notes given while the writer thread writes new keys go to their
// own key at once: a key the writer has not begun is taken from it and
// written whole here, with the user's value; the writer's other keys are not
// waited for, and the writer never writes over the user's value.
TEST_F(ProductCacheWritesTest, RatingsAndNotesWaitOnlyForTheirOwnKeyWhileTheWriterWrites)
{
    std::vector<std::unique_ptr<CSoftwareItem>> items = Queued(40);
    // The writer is held on its first key.
    CScopedHandle reached(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    CScopedHandle release(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    CProductCacheWriter::SetKeyHook([&](const std::wstring& keyName) {
        if (keyName != L"Queued0")
            return;
        SetEvent(reached.Get());
        // Only against a hang: a rating that waited for the writer would see it go on then.
        WaitForSingleObject(release.Get(), 60000);
    });
    CQlbRegistryManager::StartQueuedWrites();
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(reached.Get(), 30000));

    CSoftwareItem& rated = *items[10];
    // As the document stores it: one rating, the other removed.
    rated.m_nUserRating = 2;
    rated.m_nUserRatingLoc = 0;
    EXPECT_TRUE(m_store.WriteUserRating(rated));
    CSoftwareItem& noted = *items[20];
    noted.SetNotes(L"my notes");
    m_store.WriteNotes(noted);
    EXPECT_TRUE(TreeOf(ProductPath(L"Queued1")).empty()) << "the writer went on meanwhile";
    SetEvent(release.Get());
    CQlbRegistryManager::SettleQueuedWrites();
    CProductCacheWriter::SetKeyHook(nullptr);

    CRegKey key;
    DWORD rating = 0;
    std::wstring notes;
    ASSERT_EQ(ERROR_SUCCESS, key.Open(HKEY_CURRENT_USER, ProductPath(L"Queued10"), KEY_READ | KEY_WOW64_64KEY));
    EXPECT_EQ(ERROR_SUCCESS, key.QueryDword(L"UserRating", rating));
    EXPECT_EQ(2u, rating);
    ASSERT_EQ(ERROR_SUCCESS, key.Open(HKEY_CURRENT_USER, ProductPath(L"Queued20"), KEY_READ | KEY_WOW64_64KEY));
    EXPECT_EQ(ERROR_SUCCESS, key.QueryString(L"Notes", notes));
    EXPECT_EQ(L"my notes", notes);
    // Whole, as a write of each program leaves it.
    for (auto& item : items) {
        SCOPED_TRACE(item->GetRegKey());
        ASSERT_TRUE(m_store.WriteProductValues(*item));
        EXPECT_EQ(WholeTree(*item), TreeOf(ProductPath(item->GetRegKey())));
    }
}

// Whole saves trust the records' stamps while nothing under the cache has
// changed since the last save began; the save's own writes count as changes.
// After a change the stamps are read again on a thread of their own: a
// change deep inside an entry, or a key removed, is written back by the first
// save after that reading; a save before it leaves an entry it need not
// write for later.
TEST_F(ProductCacheWritesTest, WholeSavesCompareTheStampsOnlyAfterAChangeUnderTheCache)
{
    const DWORD kReadingMs = 30000;
    DeleteRegistryTree(HKEY_CURRENT_USER, REG_KEY_PRODUCTS, KEY_WOW64_64KEY);
    CSoftwareItem item;
    MakeSearched(item);
    // Written under the cache too, so taken before the saves.
    const Tree whole = WholeTree(item);
    const auto save = [&] {
        const bool quiet = CProductCacheWatch::BeginSave();
        EXPECT_TRUE(m_store.WriteProductValues(item));
        CProductCacheWatch::EndSave();
        return quiet;
    };
    save();
    EXPECT_FALSE(save()) << "the first save's writes";
    EXPECT_TRUE(save());
    EXPECT_TRUE(save());

    CBackgroundHold::Begin();
    SetOutside(L"\\InfoLinks\\1", L"DisplayName", L"Elsewhere");
    EXPECT_FALSE(save());
    EXPECT_NE(whole, TreeOf(ProductPath())) << "left for the save after the reading";
    CBackgroundHold::End();
    ASSERT_TRUE(CProductCacheStamps::WaitCurrent(kReadingMs));
    EXPECT_TRUE(save());
    EXPECT_EQ(whole, TreeOf(ProductPath()));
    EXPECT_FALSE(save()) << "the repair's writes";
    EXPECT_TRUE(save());

    ASSERT_EQ(ERROR_SUCCESS, DeleteRegistryTree(HKEY_CURRENT_USER, ProductPath().c_str(), KEY_WOW64_64KEY));
    ASSERT_TRUE(CProductCacheStamps::WaitCurrent(kReadingMs));
    EXPECT_FALSE(save());
    EXPECT_EQ(WholeTree(item), TreeOf(ProductPath()));
    EXPECT_FALSE(CProductCacheWatch::SaveIsQuiet()) << "writes outside a whole save always compare";

    // A record read before a change that a save has seen meanwhile (one that
    // skipped the program, still waiting for the record) is not trusted by
    // the quiet save after it.
    save();
    ASSERT_TRUE(save());
    SProductRecord record;
    CQlbRegistryManager::ReadProductRecord(kKey, L"Tool", record);
    SetOutside(L"\\InfoLinks\\1", L"DisplayName", L"Elsewhere");
    ASSERT_TRUE(CProductCacheStamps::WaitCurrent(kReadingMs));
    EXPECT_FALSE(CProductCacheWatch::BeginSave());
    CProductCacheWatch::EndSave();
    CSoftwareItem waited;
    MakeScanned(waited);
    bool waits = false;
    m_store.ApplyProductRecord(waited, record, true, waits);
    EXPECT_TRUE(CProductCacheWatch::BeginSave());
    EXPECT_TRUE(m_store.WriteProductValues(waited));
    CProductCacheWatch::EndSave();
    EXPECT_EQ(WholeTree(waited), TreeOf(ProductPath()));
}
