#include "inventory/jobs/ServerUpdate.h"

#include <gtest/gtest.h>

#include "inventory/model/IncludeList.h"
#include "inventory/model/ProductInfos.h"
#include "TestFixtures.h"

namespace {

CSoftwareItem* MakeItem(const std::wstring& key, const std::wstring& name)
{
    CSoftwareItem* item = new CSoftwareItem;
    item->SetRegKey(key);
    item->SetDisplayName(name);
    return item;
}

} // namespace

TEST(ServerUpdateCopyTest, CopySoftwareToTakesIncludeFlagsIntoServerUpdateFlags)
{
    CScopedRegistryOverride hkcu;
    CSoftwareList installed;
    installed.Add(MakeItem(L"A", L"Alpha"));
    installed.Add(MakeItem(L"B", L"Beta"));
    installed.GetAt(0)->m_nServerUpdate = 1;
    auto update = std::make_shared<CServerUpdate>(nullptr);
    update->SetSoftware(installed);
    installed.GetAt(1)->SetDisplayName(L"changed"); // the update holds copies

    CIncludeList includes;
    includes.SetCheck(L"A", 0);
    CSoftwareList target;
    update->CopySoftwareTo(target, includes);
    ASSERT_EQ(2u, target.GetCount());
    EXPECT_EQ(L"A", target.GetAt(0)->GetRegKey());
    EXPECT_EQ(0, target.GetAt(0)->m_nIncluded);
    EXPECT_EQ(0, target.GetAt(0)->m_nServerUpdate);
    EXPECT_EQ(L"Beta", target.GetAt(1)->GetDisplayName());
    EXPECT_EQ(1, target.GetAt(1)->m_nIncluded);
    EXPECT_EQ(1, target.GetAt(1)->m_nServerUpdate);
}

TEST(ServerUpdateCopyTest, ImportResultsGoBackToTheirOwnList)
{
    CSoftwareList first(true, L"first");
    CSoftwareList second(true, L"second");
    first.Add(MakeItem(L"K", L"from first"));
    second.Add(MakeItem(L"K", L"from second"));
    auto update = std::make_shared<CServerUpdate>(nullptr);
    update->AddImportItem(first.GetAt(0), &first);
    update->AddImportItem(second.GetAt(0), &second);
    update->AddImportItem(nullptr, &first);
    update->AddImportItem(first.GetAt(0), nullptr);
    ASSERT_EQ(2u, update->GetImports().GetCount());

    CSoftwareItem result;
    result.SetRegKey(L"K");
    update->GetImportResult(&result, &second);
    EXPECT_EQ(L"from second", result.GetDisplayName());
    CSoftwareItem other;
    other.SetRegKey(L"other");
    update->GetImportResult(&other, &first);
    EXPECT_EQ(L"", other.GetDisplayName());

    update->ClearImports();
    EXPECT_TRUE(update->GetImports().IsEmpty());
}

TEST(ServerUpdateCopyTest, StartNeedsSharedOwnership)
{
    CServerUpdate update(nullptr);
    EXPECT_FALSE(update.Start());
    EXPECT_FALSE(CServerUpdate::IsRunning());
}

namespace {

SProductInfos Answer(const std::wstring& key, int productId, int updateAvailable, const std::wstring& newest,
    std::vector<int> newsIds = {}, int system = 0)
{
    SProductInfos record;
    record.m_sKey = key;
    record.m_nProductId = productId;
    record.m_bUpdateAvailable = updateAvailable;
    record.m_bSystem = system;
    record.m_sNewestVersion = newest;
    for (int id : newsIds) {
        SMessageInfos message;
        message.m_nNewsId = id;
        message.m_sTitle = L"news " + std::to_wstring(id);
        record.m_aMessageInfos.push_back(message);
    }
    return record;
}

} // namespace

// The answers come in another order than the copies, a key is held twice
// (two views of one entry) and answered twice, one copy is excluded and one
// answer has no product id: every included copy gets the answers of its key
// in answer order, and the news and counts follow in that order.
TEST(ServerUpdateMergeTest, AnswersInAnotherOrderMergeAsTheRulesSay)
{
    CSoftwareList installed;
    installed.Add(MakeItem(L"k-a", L"A"));
    installed.Add(MakeItem(L"k-dup", L"Dup 32"));
    installed.Add(MakeItem(L"k-x", L"Excluded"));
    installed.Add(MakeItem(L"k-dup", L"Dup user"));
    installed.Add(MakeItem(L"k-b", L"B"));
    installed.Add(MakeItem(L"k-none", L"Unknown"));
    installed.GetAt(0)->SetCurrentVersion(L"1.0");
    installed.GetAt(2)->m_nIncluded = 0;
    installed.GetAt(3)->m_nUpdateAvail = 1;
    auto update = std::make_shared<CServerUpdate>(nullptr);
    update->SetSoftware(installed);
    CNewsList news;
    CNewsItem* stale = new CNewsItem; // a news item of the product the first "k-dup" answer names
    stale->m_nNewsId = 99;
    stale->m_nProductId = 30;
    news.Add(stale);
    update->SetNews(news);

    const std::vector<SProductInfos> answers = {
        Answer(L"k-b", 20, 1, L"3.0", { 7 }, 1),
        Answer(L"k-dup", 30, 1, L"2.0", { 8 }),
        Answer(L"k-none", 0, 1, L"9.9"),
        Answer(L"k-a", 10, 1, L"1.5", { 7 }),
        Answer(L"k-x", 40, 1, L"4.0"),
        Answer(L"k-dup", 31, 0, L"2.1"),
    };
    SServerUpdateResult block;
    block.m_nStatus = SU_STATUS_ALL_UNKNOWN;
    update->MergeInstalled(answers, block, nullptr);

    struct SExpected {
        unsigned productId;
        int known;
        int updateAvailable;
        const wchar_t* newest;
        int newUpdate;
        std::vector<unsigned> newsIds;
    };
    const SExpected expected[] = {
        { 10, 1, 1, L"1.5", 1, { 7 } }, { 31, 1, 0, L"2.1", 1, {} }, // both answers of its key, the later one last
        { 0, 0, 0, L"", 0, {} }, // excluded
        { 31, 1, 0, L"2.1", 1, {} }, { 20, 1, 1, L"3.0", 1, { 7 } },
        { 0, 0, 0, L"", 0, {} }, // the service does not know it
    };
    const CSoftwareList& copies = update->GetSoftware();
    ASSERT_EQ(6u, copies.GetCount());
    for (size_t i = 0; i < copies.GetCount(); ++i) {
        SCOPED_TRACE(i);
        const CSoftwareItem& copy = *copies.GetAt(i);
        EXPECT_EQ(expected[i].productId, copy.m_nProductId);
        EXPECT_EQ(expected[i].known, copy.m_nKnownToService);
        EXPECT_EQ(expected[i].updateAvailable, copy.m_nUpdateAvail);
        EXPECT_EQ(expected[i].newest, copy.GetCurrentVersion().GetText());
        EXPECT_EQ(expected[i].newUpdate, copy.m_nNewUpdate);
        std::vector<unsigned> ids;
        for (int n = 0; n < copy.GetNewsIdCount(); ++n)
            ids.push_back(copy.GetNewsId(n));
        EXPECT_EQ(expected[i].newsIds, ids);
    }
    EXPECT_EQ(SU_STATUS_NEW_UPDATES, block.m_nStatus);
    EXPECT_EQ(L"B", block.m_sProgramName); // the last copy in list order with a new update
    EXPECT_EQ(2, block.m_nNormalUpdates); // A and the first "k-dup"
    EXPECT_EQ(1, block.m_nSystemUpdates); // B

    CNewsList merged;
    update->CopyNewsTo(merged);
    std::vector<std::pair<int, int>> items;
    for (const CNewsItem* item : merged)
        items.emplace_back(item->m_nNewsId, item->m_nProductId);
    // 99 went with product 30's first answer; 8 was added again by the second copy of its key; 7 only once.
    EXPECT_EQ((std::vector<std::pair<int, int>> { { 7, 10 }, { 8, 30 } }), items);
}
