/*
 * Tests CSoftwareList sort ranks, its included, update and important-update counters, its lookup
 * by registry key and its ownership rules, and covers ownership for CZombieList as well.
 * CCountedItem and CCountedZombie raise and lower g_liveItems in their constructors and
 * destructors. A test can thus see exactly which items a list deleted.
 */
#include "inventory/model/SoftwareList.h"
#include "inventory/model/ZombieList.h"

#include <gtest/gtest.h>

#include <clocale>

namespace {

// Shared by both counted types; the ownership test resets it to 0 before counting.
int g_liveItems = 0;

class CCountedItem : public CSoftwareItem {
public:
    CCountedItem() { ++g_liveItems; }
    ~CCountedItem() override { --g_liveItems; }
};

class CCountedZombie : public CZombieItem {
public:
    CCountedZombie()
        : CZombieItem(L"n", L"p", L"1.0", L"k", 0, 1)
    {
        ++g_liveItems;
    }
    ~CCountedZombie() override { --g_liveItems; }
};

CSoftwareItem* Item(const wchar_t* name, const wchar_t* publisher)
{
    CSoftwareItem* item = new CSoftwareItem;
    item->SetDisplayName(name);
    item->SetPublisher(publisher);
    return item;
}

} // namespace

TEST(SoftwareListTest, SortRanksAreStableAndUpperCased)
{
    // Pins the C locale so the upper-casing used for ranks cannot vary with the machine's locale.
    setlocale(LC_ALL, "C");
    CSoftwareList list;
    list.Add(Item(L"beta", L"Zeta"));
    list.Add(Item(L"Alpha", L""));
    list.Add(nullptr);
    list.Add(Item(L"alpha", L"zeta"));
    // Upper-cased, "_" (0x5F) sorts after the letters; lower-cased it would sort first.
    list.Add(Item(L"_under", L"Acme"));
    list.AssignSortRanks();
    // Names upper-case to BETA, ALPHA, ALPHA, _UNDER. The two ALPHAs tie and keep insertion order
    // (0, 1), BETA is 2 and _UNDER is 3. Publishers: "" is 0, ACME is 1, and the tied ZETAs rank 2
    // and 3 in insertion order. The -1 entries sit at the null slot, which the loop skips.
    const int expectedName[] = { 2, 0, -1, 1, 3 };
    const int expectedPublisher[] = { 2, 0, -1, 3, 1 };
    for (size_t i = 0; i < list.GetCount(); ++i) {
        SCOPED_TRACE(i);
        if (list.GetAt(i) == nullptr)
            continue;
        EXPECT_EQ(expectedName[i], list.GetAt(i)->m_nNameRank);
        EXPECT_EQ(expectedPublisher[i], list.GetAt(i)->m_nPublisherRank);
    }
}

TEST(SoftwareListTest, Counters)
{
    struct Row {
        int included;
        int update;
        int security;
        int system;
    };
    const Row rows[] = {
        { 1, 1, 3, 0 }, // counted by all three
        { 1, 1, 2, 0 }, // security 2 is not important
        { 1, 1, 6, 0 }, // nor is 6
        { 1, 1, 5, 1 }, // a system program: left out only when asked
        { 0, 1, 4, 0 }, // excluded: counted by none
        { 1, 0, 4, 0 }, // no update
        { 1, 1, 4, 0 },
    };
    CSoftwareList list;
    for (const Row& row : rows) {
        CSoftwareItem* item = new CSoftwareItem;
        item->m_nIncluded = row.included;
        item->m_nUpdateAvail = row.update;
        item->m_nSecurity = row.security;
        item->m_nSystemProgram = row.system;
        list.Add(item);
    }
    list.Add(nullptr);
    // Seven items, one excluded, give 6; TRUE also drops the system program, leaving 5.
    EXPECT_EQ(6, list.CountIncluded(FALSE));
    EXPECT_EQ(5, list.CountIncluded(TRUE));
    EXPECT_EQ(5, list.CountUpdates(FALSE));
    EXPECT_EQ(4, list.CountUpdates(TRUE));
    // Among included items with an update, security values 3, 4 and 5 count as important and 2 and
    // 6 do not. That gives 3 with FALSE and 2 once the system program is dropped.
    EXPECT_EQ(3, list.CountImportantUpdates(FALSE));
    EXPECT_EQ(2, list.CountImportantUpdates(TRUE));
}

TEST(SoftwareListTest, ContainsNameIsCaseSensitive)
{
    // An owning list with a title. ContainsName matches the registry key exactly, skips the null
    // slot and never matches an empty name.
    CSoftwareList list(true, L"Imported");
    CSoftwareItem* item = new CSoftwareItem;
    item->SetRegKey(L"foo");
    list.Add(nullptr);
    list.Add(item);
    EXPECT_TRUE(list.ContainsName(L"foo"));
    EXPECT_FALSE(list.ContainsName(L"Foo"));
    EXPECT_FALSE(list.ContainsName(L""));
    EXPECT_EQ(L"Imported", list.GetTitle());
}

TEST(SoftwareListTest, OwnershipDecidesDeletion)
{
    g_liveItems = 0;
    CCountedItem* kept = new CCountedItem;
    {
        // A non-owning list leaves its items alive when destroyed.
        CSoftwareList borrowed(false);
        borrowed.Add(kept);
    }
    EXPECT_EQ(1, g_liveItems);
    {
        CSoftwareList owner(true);
        owner.Add(kept);
        owner.Add(new CCountedItem);
        owner.Add(nullptr);
        EXPECT_EQ(2, g_liveItems);
        // DeleteAll frees both owned items, skips the null slot and empties the list. An item
        // added afterwards is freed by the destructor, as the following check confirms.
        owner.DeleteAll();
        EXPECT_EQ(0, g_liveItems);
        EXPECT_EQ(0u, owner.GetCount());
        owner.Add(new CCountedItem);
    }
    EXPECT_EQ(0, g_liveItems);
    {
        CZombieList zombies(true);
        zombies.Add(new CCountedZombie);
        zombies.Add(new CCountedZombie);
        // RemoveAt hands the item to the caller: the list frees only the remaining zombie, and the
        // taken one must be deleted here.
        CZombieItem* taken = zombies.RemoveAt(0);
        EXPECT_EQ(2, g_liveItems);
        delete taken;
    }
    EXPECT_EQ(0, g_liveItems);
    CCountedZombie* survivor = new CCountedZombie;
    {
        CZombieList view(false);
        view.Add(survivor);
    }
    EXPECT_EQ(1, g_liveItems);
    delete survivor;
}
