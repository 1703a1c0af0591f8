#include "inventory/jobs/ServerUpdate.h"

#include <gtest/gtest.h>

#include "inventory/model/IncludeList.h"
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
