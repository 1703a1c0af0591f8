/*
 * Exercises CSoftwareItem end to end: its start values and Reset, the order in which GetState
 * picks a state, how install dates are normalised and formatted, how Windows Installer commands
 * are rebuilt from the registry key, and the product-code shape check. It also covers CopyFrom and
 * CopyTo, links and news ids, the effective and registry versions, the submit URL, TakeHeldData
 * after a rescan and DropExeData. FillAll and ExpectSameFields work as a pair: one gives every
 * field a distinct value, the other compares those fields through the getters. CScopedClient
 * registers a process-wide fake environment for one scope, and the locale and submit-URL checks
 * read it.
 */
#include "inventory/model/SoftwareItem.h"
#include "inventory/model/SoftwareItemEnvironment.h"
#include "inventory/store/StoredProduct.h"

#include <gtest/gtest.h>

#include <ctime>
#include <memory>

namespace {

// A product code in brace form that IsMsiProductCode accepts, which the installer-command checks
// need. The checks expect this key to reappear in every rebuilt command.
const wchar_t kProductCode[] = L"{12345678-1234-1234-1234-123456789012}";

// Fixed environment values: GetSubmitUrl puts the branding key into its path ("acme"), and
// CopyFrom and GetLocaleId take the locale id when an item has no language of its own.
class CFakeClient : public ISoftwareItemEnvironment {
public:
    CFakeClient(DWORD lcid, const wchar_t* branding)
        : m_lcid(lcid)
        , m_branding(branding)
    {
    }
    DWORD GetLocaleId() const override { return m_lcid; }
    std::wstring GetBrandingKey() const override { return m_branding; }

private:
    DWORD m_lcid;
    std::wstring m_branding;
};

// Installs a client for one test and removes it again.
class CScopedClient {
public:
    // Registers the address of its own member, so the object must stay where it is and outlive
    // every item that reads the environment during its scope.
    CScopedClient(DWORD lcid, const wchar_t* branding)
        : m_client(lcid, branding)
    {
        SetAppSoftwareItemEnvironment(&m_client);
    }
    // Clearing the environment on exit means later code sees no client, which is why the submit
    // URL built after the inner scope uses "default".
    ~CScopedClient() { SetAppSoftwareItemEnvironment(nullptr); }

private:
    CFakeClient m_client;
};

// Only the URL takes part in the checks; the display name is a fixed filler. AddInfoInfo drops a
// link whose URL is empty.
SInfoInfos InfoLink(const wchar_t* url)
{
    SInfoInfos info;
    info.m_sUrl = url;
    info.m_sDisplayName = L"info";
    return info;
}

// The size matters because GetDownloadSize reads it from the first download entry.
SDownloadInfos DownloadLink(const wchar_t* url, double size)
{
    SDownloadInfos info;
    info.m_sUrl = url;
    info.m_dSize = size;
    return info;
}

// Gives every field a value of its own, so a field that a copy misses shows.
void FillAll(CSoftwareItem& item)
{
    // The version text is set and then synced, because GetRegVersionText shows the new text only
    // after SyncRegVersionText.
    item.SetRegVersionText(L"1.2.3", false);
    item.SyncRegVersionText();
    item.SetInstalledVersion(L"1.2.4");
    item.SetCurrentVersion(L"2.0");
    item.SetMinorUpdateVersion(L"1.2.5");
    item.SetRegKey(kProductCode);
    item.SetDisplayName(L"Display");
    item.SetParentKeyName(L"Parent");
    item.SetInstallDate(L"20110305");
    item.SetUninstallString(L"uninstall.exe");
    item.SetModifyPath(L"modify.exe");
    item.SetRepairCommand(L"repair.exe");
    item.SetPublisher(L"Publisher");
    item.SetContact(L"Contact");
    item.SetHelpLink(L"http://help");
    item.SetHelpPhone(L"555");
    item.SetReadme(L"readme.txt");
    item.SetURLUpdateInfo(L"http://update");
    item.SetURLInfoAbout(L"http://about");
    item.SetComments(L"Comments");
    item.SetInstallSource(L"C:\\src");
    item.SetInstallLocation(L"C:\\app");
    item.SetDisplayIcon(L"app.ico");
    item.SetNotes(L"Notes");
    item.SetDescription(L"Description");
    item.SetShortDescription(L"Short");
    item.SetCategory(L"Category");
    item.SetRequirements(L"Reqs");
    item.SetParentCategory(L"ParCategory");
    item.SetLicense(L"Freeware");
    item.SetFileVersion(L"1.2.4.9");
    // The path and file stamp are set together; ExpectSameFields checks both, and DropExeData
    // clears only the stamp.
    item.SetExeFile(L"C:\\app\\app.exe", { 4096, 132000000000000000ull });
    // The language is written straight to the field, and ExpectSameFields reads it back through
    // GetLocaleId. Without a client, a nonzero value is needed here for the locale comparison to
    // see it.
    item.m_nLanguage = 0x0407;
    item.m_nEstimatedSize = 2;
    item.m_nNoModify = 3;
    item.m_nNoRepair = 4;
    item.m_nNoRemove = 5;
    item.m_nUserRating = 6;
    item.m_nUserRatingLoc = 7;
    item.m_nSecurity = 8;
    item.m_nProductId = 9;
    item.m_nUpdateAvail = 10;
    item.m_nServerUpdate = 11;
    item.m_nSystemProgram = 12;
    item.m_n64BitView = 13;
    item.m_nAvRating = 14;
    item.m_nMatched = 15;
    item.m_nInstalledHere = 16;
    item.m_nNewUpdate = 17;
    item.m_nKnownToService = 18;
    item.m_nIncluded = 19;
    // Twenty seconds differs from the default found-on time, which NewItemStartValues pins to
    // 1990, so a Reset that skips this field shows.
    item.m_tFoundOn = 20;
    item.m_nNameRank = 21;
    item.m_nPublisherRank = 22;
    item.AddInfoInfo(InfoLink(L"http://info"));
    // Two downloads with different URLs and sizes let the checks tell the first entry (size) apart
    // from the second (direct URL).
    item.AddDownloadInfo(DownloadLink(L"http://dl1", 1.5));
    item.AddDownloadInfo(DownloadLink(L"http://dl2", 2.5));
    SBuyInfos buy;
    buy.m_sUrl = L"http://buy";
    buy.m_fPrice = 9.99f;
    buy.m_nLinkId = 42;
    item.AddBuyInfo(buy);
    // Two ids, because ExpectSameFields compares the id at index 1.
    item.AddNewsId(7);
    item.AddNewsId(8);
}

// Lists are compared only by their counts and a few entries: the first info URL, the direct
// download URL, the download size, buy entry 0 and news id 1.
void ExpectSameFields(CSoftwareItem& expected, CSoftwareItem& actual)
{
    EXPECT_EQ(expected.GetRegVersion().GetText(), actual.GetRegVersion().GetText());
    EXPECT_EQ(expected.GetRegVersion().GetKey(), actual.GetRegVersion().GetKey());
    EXPECT_EQ(expected.GetInstalledVersion().GetKey(), actual.GetInstalledVersion().GetKey());
    EXPECT_EQ(expected.GetCurrentVersion().GetText(), actual.GetCurrentVersion().GetText());
    EXPECT_EQ(expected.GetMinorUpdateVersion().GetText(), actual.GetMinorUpdateVersion().GetText());
    EXPECT_EQ(expected.GetRegVersionText(), actual.GetRegVersionText());
    EXPECT_EQ(expected.GetRegKey(), actual.GetRegKey());
    EXPECT_EQ(expected.GetDisplayName(), actual.GetDisplayName());
    EXPECT_EQ(expected.GetParentKeyName(), actual.GetParentKeyName());
    EXPECT_EQ(expected.GetInstallDate(), actual.GetInstallDate());
    EXPECT_EQ(expected.GetUninstallString(), actual.GetUninstallString());
    EXPECT_EQ(expected.GetModifyPath(), actual.GetModifyPath());
    EXPECT_EQ(expected.GetRepairCommand(), actual.GetRepairCommand());
    EXPECT_EQ(expected.GetPublisher(), actual.GetPublisher());
    EXPECT_EQ(expected.GetContact(), actual.GetContact());
    EXPECT_EQ(expected.GetHelpLink(), actual.GetHelpLink());
    EXPECT_EQ(expected.GetHelpPhone(), actual.GetHelpPhone());
    EXPECT_EQ(expected.GetReadme(), actual.GetReadme());
    EXPECT_EQ(expected.GetURLUpdateInfo(), actual.GetURLUpdateInfo());
    EXPECT_EQ(expected.GetURLInfoAbout(), actual.GetURLInfoAbout());
    EXPECT_EQ(expected.GetComments(), actual.GetComments());
    EXPECT_EQ(expected.GetInstallSource(), actual.GetInstallSource());
    EXPECT_EQ(expected.GetInstallLocation(), actual.GetInstallLocation());
    EXPECT_EQ(expected.GetDisplayIcon(), actual.GetDisplayIcon());
    EXPECT_EQ(expected.GetNotes(), actual.GetNotes());
    EXPECT_EQ(expected.GetDescription(), actual.GetDescription());
    EXPECT_EQ(expected.GetShortDescription(), actual.GetShortDescription());
    EXPECT_EQ(expected.GetCategory(), actual.GetCategory());
    EXPECT_EQ(expected.GetRequirements(), actual.GetRequirements());
    EXPECT_EQ(expected.GetParentCategory(), actual.GetParentCategory());
    EXPECT_EQ(expected.GetLicense(), actual.GetLicense());
    EXPECT_EQ(expected.GetFileVersion(), actual.GetFileVersion());
    EXPECT_EQ(expected.GetExePath(), actual.GetExePath());
    EXPECT_TRUE(expected.GetExeStamp() == actual.GetExeStamp());
    EXPECT_EQ(expected.GetLocaleId(), actual.GetLocaleId());
    EXPECT_EQ(expected.m_nEstimatedSize, actual.m_nEstimatedSize);
    EXPECT_EQ(expected.m_nNoModify, actual.m_nNoModify);
    EXPECT_EQ(expected.m_nNoRepair, actual.m_nNoRepair);
    EXPECT_EQ(expected.m_nNoRemove, actual.m_nNoRemove);
    EXPECT_EQ(expected.m_nUserRating, actual.m_nUserRating);
    EXPECT_EQ(expected.m_nUserRatingLoc, actual.m_nUserRatingLoc);
    EXPECT_EQ(expected.m_nSecurity, actual.m_nSecurity);
    EXPECT_EQ(expected.m_nProductId, actual.m_nProductId);
    EXPECT_EQ(expected.m_nUpdateAvail, actual.m_nUpdateAvail);
    EXPECT_EQ(expected.m_nServerUpdate, actual.m_nServerUpdate);
    EXPECT_EQ(expected.m_nSystemProgram, actual.m_nSystemProgram);
    EXPECT_EQ(expected.m_n64BitView, actual.m_n64BitView);
    EXPECT_EQ(expected.m_nAvRating, actual.m_nAvRating);
    EXPECT_EQ(expected.m_nMatched, actual.m_nMatched);
    EXPECT_EQ(expected.m_nInstalledHere, actual.m_nInstalledHere);
    EXPECT_EQ(expected.m_nNewUpdate, actual.m_nNewUpdate);
    EXPECT_EQ(expected.m_nKnownToService, actual.m_nKnownToService);
    EXPECT_EQ(expected.m_nIncluded, actual.m_nIncluded);
    EXPECT_EQ(expected.m_tFoundOn, actual.m_tFoundOn);
    EXPECT_EQ(expected.m_nNameRank, actual.m_nNameRank);
    EXPECT_EQ(expected.m_nPublisherRank, actual.m_nPublisherRank);
    EXPECT_EQ(expected.GetInfoCount(), actual.GetInfoCount());
    EXPECT_EQ(expected.GetDownloadCount(), actual.GetDownloadCount());
    EXPECT_EQ(expected.GetBuyCount(), actual.GetBuyCount());
    EXPECT_EQ(expected.GetInfoUrl(), actual.GetInfoUrl());
    EXPECT_EQ(expected.GetDirectDownloadUrl(), actual.GetDirectDownloadUrl());
    EXPECT_EQ(expected.GetDownloadSize(), actual.GetDownloadSize());
    SBuyInfos expectedBuy;
    SBuyInfos actualBuy;
    // The return values are compared too, so on items without buy links both calls fail and the
    // two default structs still compare equal.
    EXPECT_EQ(expected.GetBuyInfo(0, expectedBuy), actual.GetBuyInfo(0, actualBuy));
    EXPECT_EQ(expectedBuy.m_sUrl, actualBuy.m_sUrl);
    EXPECT_EQ(expectedBuy.m_fPrice, actualBuy.m_fPrice);
    EXPECT_EQ(expectedBuy.m_nLinkId, actualBuy.m_nLinkId);
    EXPECT_EQ(expected.GetNewsIdCount(), actual.GetNewsIdCount());
    EXPECT_EQ(expected.GetNewsId(1), actual.GetNewsId(1));
}

} // namespace

TEST(SoftwareItemTest, NewItemStartValues)
{
    CSoftwareItem item;
    EXPECT_EQ(1, item.m_nIncluded);
    EXPECT_EQ(0, item.m_nInstalledHere);
    EXPECT_EQ(L"", item.GetDisplayName());
    EXPECT_EQ(0.0, item.GetRegVersion().GetKey());
    EXPECT_FALSE(item.HasRegVersion());
    // Found-on time: 1990-01-01 00:00 local time.
    std::tm local = {};
    __time64_t foundOn = item.m_tFoundOn;
    // ASSERT stops the test before the tm fields are read if the conversion fails.
    ASSERT_EQ(0, _localtime64_s(&local, &foundOn));
    EXPECT_EQ(90, local.tm_year);
    EXPECT_EQ(0, local.tm_mon);
    EXPECT_EQ(1, local.tm_mday);
    EXPECT_EQ(0, local.tm_hour);
    EXPECT_EQ(0, local.tm_min);

    // Every field is filled first, so a field that Reset leaves unchanged differs from the fresh
    // item's constructor value.
    FillAll(item);
    item.Reset();
    CSoftwareItem fresh;
    ExpectSameFields(fresh, item);
}

TEST(SoftwareItemTest, StateFollowsTheTestOrder)
{
    struct Row {
        int included, installedHere;
        unsigned productId;
        const wchar_t* installedVersion;
        int updateAvail;
        int state;
    };
    // The rows fix the order of the checks: not included gives 4; otherwise not installed here
    // gives 5; otherwise product id 0 gives 3; otherwise an empty installed version gives 2;
    // otherwise the update flag gives 1; otherwise 0.
    const Row rows[] = {
        { 0, 0, 0, L"", 1, 4 }, // excluded wins over everything
        { 0, 1, 5, L"1.0", 1, 4 },
        { 1, 0, 0, L"", 0, 5 }, // a new item: not installed here
        { 1, 0, 5, L"1.0", 1, 5 },
        { 1, 1, 0, L"1.0", 1, 3 }, // unknown to the service before the version check
        { 1, 1, 5, L"", 1, 2 }, // no installed version before the update flag
        { 1, 1, 5, L"1.0", 1, 1 },
        { 1, 1, 5, L"1.0", 0, 0 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "included " << row.included << " here " << row.installedHere << " id "
                                        << row.productId << " avail " << row.updateAvail);
        // A fresh item per row, so no value from an earlier row carries over.
        CSoftwareItem item;
        item.m_nIncluded = row.included;
        item.m_nInstalledHere = row.installedHere;
        item.m_nProductId = row.productId;
        item.SetInstalledVersion(row.installedVersion);
        item.m_nUpdateAvail = row.updateAvail;
        EXPECT_EQ(row.state, item.GetState());
    }
}

TEST(SoftwareItemTest, InstallDateIsNormalised)
{
    struct Row {
        const wchar_t* text;
        const wchar_t* stored;
    };
    // Only two ten-character forms are parsed, dd.mm.yyyy and mm/dd/yyyy, and both must be
    // zero-padded. Any other shape, or a year outside 1981 to 2099, or a day or month out of
    // range, stores "20070101". Exactly eight characters are kept as given without any check.
    const Row rows[] = {
        { L"05.03.2011", L"20110305" }, // day first
        { L"03/05/2011", L"20110305" }, // month first
        { L"2011-03-05", L"20070101" },
        { L"5.3.2011", L"20070101" },
        { L"05.03.11", L"20070101" },
        { L"3/5/2011", L"20070101" },
        { L"20110305", L"20110305" },
        { L"abcdefgh", L"abcdefgh" }, // eight characters are kept as they are
        { L"2011035", L"20070101" },
        { L"1234567890", L"20070101" },
        { L"", L"20070101" },
        { L"01.01.1980", L"20070101" },
        { L"01.01.1981", L"19810101" },
        { L"31.12.2099", L"20991231" },
        { L"01.01.2100", L"20070101" },
        { L"00.03.2011", L"20070101" },
        { L"32.03.2011", L"20070101" },
        { L"05.13.2011", L"20070101" },
        { L"05/00/2011", L"20070101" },
        { L"2011/03/05", L"20070101" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(row.text)));
        CSoftwareItem item;
        // GetInstallDate returns the stored form, never the text that was passed in.
        item.SetInstallDate(row.text);
        EXPECT_EQ(std::wstring(row.stored), item.GetInstallDate());
    }
}

TEST(SoftwareItemTest, InstallDatePartsAndFormat)
{
    CSoftwareItem item;
    // A new item has no date: the part getters report 1990-01-01, but FormatInstallDate returns
    // empty instead of formatting that default.
    EXPECT_EQ(1990, item.GetInstallYear());
    EXPECT_EQ(1, item.GetInstallMonth());
    EXPECT_EQ(1, item.GetInstallDay());
    EXPECT_EQ(L"", item.FormatInstallDate(L"%Y"));

    item.SetInstallDate(L"05.03.2011");
    EXPECT_EQ(2011, item.GetInstallYear());
    EXPECT_EQ(3, item.GetInstallMonth());
    EXPECT_EQ(5, item.GetInstallDay());

    struct Row {
        const wchar_t* date;
        const wchar_t* format;
        const wchar_t* text;
    };
    // Formatting yields empty text for dates before 1970, for far-future years such as 3001, for
    // month 13, for day 32 or 0, and for stored text that is not digits.
    const Row rows[] = {
        { L"20110305", L"%d.%m.%Y", L"05.03.2011" },
        { L"20110305", L"%A", L"Saturday" },
        { L"19690101", L"%Y", L"" }, // before 1970
        { L"30010101", L"%Y", L"" },
        { L"20111301", L"%Y", L"" },
        { L"20110132", L"%Y", L"" },
        { L"20110100", L"%Y", L"" },
        { L"abcdefgh", L"%Y", L"" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(row.date)));
        // The same item is reused on purpose; each SetInstallDate replaces the date stored for the
        // row before.
        item.SetInstallDate(row.date);
        EXPECT_EQ(std::wstring(row.text), item.FormatInstallDate(row.format));
    }
}

TEST(SoftwareItemTest, WindowsInstallerCommands)
{
    struct Row {
        const wchar_t* command;
        int noRemove;
        const wchar_t* result; // nullptr: unchanged
    };
    // The rebuilt command always takes the GUID from the item's registry key. The GUID in the old
    // command is discarded, and so is any switch that follows it.
    const std::wstring removeCommand = std::wstring(L"MsiExec.exe /x") + kProductCode;
    // The command is rewritten only when it starts with the installer's file name in any letter
    // case and removal is not blocked. A full path to msiexec, a shorter name or an empty string
    // is left unchanged.
    const Row rows[] = {
        { L"MSIEXEC.EXE /I{AAAAAAAA-1234-1234-1234-123456789012}", 0, removeCommand.c_str() },
        { L"msiexec.exe /X{AAAAAAAA-1234-1234-1234-123456789012} /qb", 0, removeCommand.c_str() },
        { L"MsiExec.exe", 0, removeCommand.c_str() },
        { L"MSIEXEC.EXE /I{AAAAAAAA-1234-1234-1234-123456789012}", 1, nullptr },
        { L"msiexec", 0, nullptr }, // shorter than the installer's file name
        { L"C:\\Windows\\System32\\msiexec.exe /x{A}", 0, nullptr },
        { L"\"C:\\Program Files\\App\\uninst.exe\"", 0, nullptr },
        { L"", 0, nullptr },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(row.command)));
        CSoftwareItem item;
        item.SetRegKey(kProductCode);
        item.SetUninstallString(row.command);
        item.m_nNoRemove = row.noRemove;
        item.BuildUninstallCommand();
        // A null result in a row means the uninstall string must come back exactly as it was set.
        EXPECT_EQ(std::wstring(row.result ? row.result : row.command), item.GetUninstallString());
    }

    // With no modify path and modify not blocked, the command is built as "MsiExec.exe /I" plus
    // the key. An existing path is kept, and a nonzero NoModify leaves the path empty.
    CSoftwareItem modify;
    modify.SetRegKey(kProductCode);
    modify.BuildModifyCommand();
    EXPECT_EQ(std::wstring(L"MsiExec.exe /I") + kProductCode, modify.GetModifyPath());

    CSoftwareItem ownModify;
    ownModify.SetRegKey(kProductCode);
    ownModify.SetModifyPath(L"setup.exe /modify");
    ownModify.BuildModifyCommand();
    EXPECT_EQ(L"setup.exe /modify", ownModify.GetModifyPath());

    CSoftwareItem noModify;
    noModify.SetRegKey(kProductCode);
    noModify.m_nNoModify = 1;
    noModify.BuildModifyCommand();
    EXPECT_EQ(L"", noModify.GetModifyPath());
}

TEST(SoftwareItemTest, ProductCodeShape)
{
    struct Row {
        const wchar_t* key;
        BOOL shape;
    };
    // Accepted keys are exactly 38 characters: braces, then 8-4-4-4-12 hexadecimal digits in
    // either case, with hyphens at fixed places. A key carrying spaces, quotes or command switches
    // fails, and so does one with a trailing character or a missing digit.
    const Row rows[] = {
        { kProductCode, TRUE },
        { L"{abcdef01-ABCD-EF01-2345-6789abcdefAB}", TRUE },
        { L"{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}", FALSE }, // every other place is a hex digit
        { L"{1 /qn XX-1234-1234-1234-123456789012}", FALSE }, // switches for msiexec
        { L"{12345678-1234-1234-1234-12345678901 }", FALSE },
        { L"{12345678-1234-1234-1234-1234567890\"1}", FALSE },
        { L"{12345678-12-4-1234-1234-123456789012}", FALSE },
        { L"{12345678-1234-1234-1234-123456789012}x", FALSE },
        { L"{12345678-1234-1234-1234-12345678901}", FALSE },
        { L"{12345678-1234-1234-1234x123456789012}", FALSE },
        { L"(12345678-1234-1234-1234-123456789012}", FALSE },
        { L"{12345678-1234-1234-1234-123456789012)", FALSE },
        { L"", FALSE },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(row.key)));
        CSoftwareItem item;
        item.SetRegKey(row.key);
        EXPECT_EQ(row.shape, IsMsiProductCode(&item));
    }
    // A null item is rejected instead of dereferenced.
    EXPECT_FALSE(IsMsiProductCode(nullptr));
}

TEST(SoftwareItemTest, CopyFromMakesAnIndependentCopy)
{
    CSoftwareItem source;
    FillAll(source);
    // A download with an empty URL is ignored, so the source keeps its two downloads.
    source.AddDownloadInfo(DownloadLink(L"", 3.0)); // never added
    int priceRequest = 0;
    // The address of a local int serves only as a non-null marker. The checks below require that
    // CopyFrom carries neither the price requests nor the working-copy source over.
    source.m_PriceRequests.push_back(reinterpret_cast<SGetPriceData*>(&priceRequest));
    source.m_pWorkingCopySource = reinterpret_cast<CSoftwareList*>(&priceRequest);
    source.SetStoredProduct(std::make_shared<SStoredProduct>());

    CSoftwareItem copy;
    copy.CopyFrom(&source);
    ExpectSameFields(source, copy);
    EXPECT_TRUE(copy.m_PriceRequests.empty());
    EXPECT_EQ(nullptr, copy.m_pWorkingCopySource);
    // One key, one record of what it holds: a write through either keeps it true for both.
    EXPECT_EQ(source.GetStoredProduct(), copy.GetStoredProduct());
    // The direct URL comes from the second download entry and the size from the first.
    EXPECT_EQ(L"http://dl2", copy.GetDirectDownloadUrl());
    EXPECT_EQ(1.5, copy.GetDownloadSize());

    // Changing the source afterwards leaves the copy alone.
    source.SetDisplayName(L"Changed");
    source.SetCurrentVersion(L"9.9");
    // The source's links and news ids are cleared after the copy to prove the copy owns its own
    // lists.
    source.ClearLinks();
    source.ClearNewsIds();
    EXPECT_EQ(L"Display", copy.GetDisplayName());
    EXPECT_EQ(L"2.0", copy.GetCurrentVersion().GetText());
    EXPECT_EQ(2, copy.GetDownloadCount());
    EXPECT_EQ(8u, copy.GetNewsId(1));

    // A null source and copying from itself both leave the item as it was.
    copy.CopyFrom(nullptr);
    copy.CopyFrom(&copy);
    EXPECT_EQ(L"Display", copy.GetDisplayName());
    EXPECT_EQ(1, copy.GetInfoCount());
}

TEST(SoftwareItemTest, LanguageComesFromTheClientWhenUnknown)
{
    {
        // With no environment registered, CopyFrom leaves an unknown language at 0.
        CSoftwareItem source;
        CSoftwareItem copy;
        copy.CopyFrom(&source);
        EXPECT_EQ(0u, copy.m_nLanguage); // no client information: stays unknown
    }
    // Once a client is registered, an unknown language is filled from its locale id. CopyFrom
    // writes that id into its source too.
    CScopedClient client(0x0c07, L"acme");
    CSoftwareItem source;
    CSoftwareItem copy;
    copy.CopyFrom(&source);
    EXPECT_EQ(0x0c07u, copy.m_nLanguage);
    EXPECT_EQ(0x0c07u, source.m_nLanguage); // the source received it on the way

    CSoftwareItem ownLanguage;
    // A language the item already has takes priority over the client's locale id.
    ownLanguage.m_nLanguage = 0x0409;
    EXPECT_EQ(0x0409u, ownLanguage.GetLocaleId());
}

TEST(SoftwareItemTest, CopyToNormalisesTheInstallDate)
{
    CSoftwareItem source;
    FillAll(source);
    CSoftwareItem target;
    // CopyTo moves every field that FillAll set, so the target matches the source.
    source.CopyTo(&target);
    ExpectSameFields(source, target);

    // An item without an install date must not receive the stand-in date.
    CSoftwareItem undated;
    undated.SetDisplayName(L"Undated");
    // The target still holds "20110305" from the earlier copy. An undated source must clear it to
    // empty, not to "20070101", which SetInstallDate would store for empty text.
    undated.CopyTo(&target);
    EXPECT_EQ(L"Undated", target.GetDisplayName());
    EXPECT_EQ(L"", target.GetInstallDate());
    EXPECT_EQ(L"", target.FormatInstallDate(L"%Y"));
}

TEST(SoftwareItemTest, LinksAndNewsIds)
{
    CSoftwareItem item;
    EXPECT_EQ(L"", item.GetInfoUrl());
    EXPECT_EQ(L"", item.GetDownloadUrl());
    EXPECT_EQ(L"", item.GetBuyUrl());
    EXPECT_EQ(0.0, item.GetDownloadSize());
    // An info link with an empty URL is not counted.
    item.AddInfoInfo(InfoLink(L""));
    EXPECT_EQ(0, item.GetInfoCount());

    // With a single download, GetDownloadUrl returns it while GetDirectDownloadUrl stays empty;
    // the direct URL appears only once a second entry exists.
    item.AddDownloadInfo(DownloadLink(L"http://first", 10.0));
    EXPECT_EQ(L"http://first", item.GetDownloadUrl());
    EXPECT_EQ(L"", item.GetDirectDownloadUrl());
    item.AddDownloadInfo(DownloadLink(L"http://second", 20.0));
    EXPECT_EQ(L"http://second", item.GetDirectDownloadUrl());
    EXPECT_EQ(10.0, item.GetDownloadSize());

    // Indexes outside 0 to count-1 return false and leave the output struct as it was.
    SDownloadInfos out = DownloadLink(L"untouched", 0.0);
    EXPECT_FALSE(item.GetDownloadInfo(2, out));
    EXPECT_FALSE(item.GetDownloadInfo(-1, out));
    EXPECT_EQ(L"untouched", out.m_sUrl);
    EXPECT_TRUE(item.GetDownloadInfo(1, out));
    EXPECT_EQ(20.0, out.m_dSize);

    // GetNewsId returns 0 for any index past the end, and also after the ids are cleared.
    item.AddNewsId(11);
    EXPECT_EQ(11u, item.GetNewsId(0));
    EXPECT_EQ(0u, item.GetNewsId(1));
    item.ClearNewsIds();
    EXPECT_EQ(0u, item.GetNewsId(0));

    item.ClearLinks();
    EXPECT_EQ(0, item.GetDownloadCount());
}

TEST(SoftwareItemTest, EffectiveVersion)
{
    struct Row {
        const wchar_t* installed;
        int serverUpdate;
        unsigned productId;
        const wchar_t* effective;
    };
    // The registry version "3.1" is used when no version is installed, except when a known product
    // also has the server flag set; then the effective version stays empty.
    const Row rows[] = {
        // Known to the service: the registry version stands in only until a search asked about it.
        { L"", 0, 7, L"3.1" },
        { L"", 1, 7, L"" }, // the service did not detect it: state 2
        { L"4.0", 0, 7, L"4.0" },
        { L"4.0", 1, 7, L"4.0" },
        // Unknown to the service: the registry version whatever the flag.
        { L"", 0, 0, L"3.1" },
        { L"", 1, 0, L"3.1" },
        { L"4.0", 1, 0, L"4.0" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << testing::PrintToString(std::wstring(row.installed)) << " flag "
                                        << row.serverUpdate << " id " << row.productId);
        CSoftwareItem item;
        item.SetRegVersionText(L"3.1", false);
        item.SetInstalledVersion(row.installed);
        item.m_nServerUpdate = row.serverUpdate;
        item.m_nProductId = row.productId;
        item.m_nInstalledHere = 1;
        EXPECT_EQ(std::wstring(row.effective), item.GetEffectiveVersion().GetText());
        // The list status keeps reading the service's own decision.
        const int state = row.productId == 0 ? STATE_UNKNOWN_TO_SERVICE
            : *row.installed == 0            ? STATE_VERSION_UNKNOWN
                                             : STATE_CURRENT;
        EXPECT_EQ(state, item.GetState());
    }
}

TEST(SoftwareItemTest, RegistryVersionSetters)
{
    CSoftwareItem fromDword;
    // The top byte 0x0F gives major 15, the next byte 0x02 gives minor 2, and the low word 0x07AA
    // gives build 1962, so the text is "15.2.1962".
    fromDword.SetRegVersionFromDword(0x0F0207AA);
    EXPECT_EQ(L"15.2.1962", fromDword.GetRegVersion().GetText());
    EXPECT_EQ(2, fromDword.GetRegVersion().GetMinor());

    // The text of DisplayVersion stays; its numbers come from the DWORD.
    CSoftwareItem both;
    both.SetRegVersionText(L"15.2 beta", false);
    both.SetRegVersionFromDword(0x0F0207AA);
    EXPECT_EQ(L"15.2 beta", both.GetRegVersion().GetText());
    EXPECT_EQ(1962, both.GetRegVersion().GetBuild());
    // Once numbers are present, new text is stored but not parsed, so the major stays 15.
    // SyncRegVersionText then makes the new text visible.
    both.SetRegVersionText(L"16.0", false); // numbers exist: not parsed again
    EXPECT_EQ(15, both.GetRegVersion().GetMajor());
    both.SyncRegVersionText();
    EXPECT_EQ(L"16.0", both.GetRegVersionText());

    CSoftwareItem numbers;
    // A zero build is left out of the text, so 3, 4, 0 gives "3.4".
    numbers.SetRegVersion(3, 4, 0);
    EXPECT_EQ(L"3.4", numbers.GetRegVersion().GetText());
    EXPECT_TRUE(numbers.HasRegVersion());
}

TEST(SoftwareItemTest, SubmitUrl)
{
    // The URL is the form base, a backslash, the client's branding key or "default", "?" and then
    // the query.
    const std::wstring base = std::wstring(kSubmitFormUrl) + L"\\";
    struct Row {
        const wchar_t* name;
        const wchar_t* version;
        const wchar_t* publisher;
        const wchar_t* helpLink;
        const wchar_t* contact;
        const wchar_t* query;
    };
    // In the query, spaces become "+"; "+", "&", "." and "/" and ":" are percent-encoded; the
    // version comes from the installed version; empty fields are dropped. The contact fills the
    // link only when there is no help link, and it goes in unencoded. An empty name leaves the
    // query starting with "&version=".
    const Row rows[] = {
        { L"A+B & Co.", L"1.2", L"Pub Ltd", L"http://help", L"mail@x",
            L"name=A%2BB+%26+Co%2E&version=1%2E2&publisher=Pub+Ltd&link=http%3A%2F%2Fhelp" },
        { L"App", L"", L"", L"", L"mail@x", L"name=App&link=mail@x" },
        { L"App", L"", L"", L"", L"", L"name=App" },
        { L"", L"2", L"", L"", L"", L"&version=2" },
    };
    {
        CScopedClient client(0x0407, L"acme");
        for (const Row& row : rows) {
            SCOPED_TRACE(testing::PrintToString(std::wstring(row.query)));
            CSoftwareItem item;
            item.SetDisplayName(row.name);
            item.SetInstalledVersion(row.version);
            item.SetPublisher(row.publisher);
            item.SetHelpLink(row.helpLink);
            item.SetContact(row.contact);
            EXPECT_EQ(base + L"acme?" + row.query, item.GetSubmitUrl());
        }
    }
    CSoftwareItem noClient;
    noClient.SetDisplayName(L"App");
    EXPECT_EQ(base + L"default?name=App", noClient.GetSubmitUrl());

    // A known program links to its own page's edit form.
    noClient.AddInfoInfo(InfoLink(L"http://service/program/17"));
    noClient.AddInfoInfo(InfoLink(L"http://service/program/18"));
    EXPECT_EQ(L"http://service/program/17/edit", noClient.GetSubmitUrl());
}

// A rescan's item keeps what its uninstall entry says and takes back the rest
// from the program's item before, unless the entry changed where that rest
// depends on it.
TEST(SoftwareItemTest, TakeHeldDataKeepsTheEntryAndTakesBackTheRest)
{
    CSoftwareItem previous;
    FillAll(previous);
    previous.SetStoredProduct(std::make_shared<SStoredProduct>());
    // The six fields copied here identify the entry; the rows below show that changing any one of
    // them stops TakeHeldData from taking anything back.
    auto scanned = [&](CSoftwareItem& item) {
        item.SetRegKey(previous.GetRegKey());
        item.SetDisplayName(previous.GetDisplayName());
        item.SetRegVersionText(previous.GetRegVersionText(), false);
        item.SyncRegVersionText();
        item.SetInstallLocation(previous.GetInstallLocation());
        item.SetDisplayIcon(previous.GetDisplayIcon());
        item.SetUninstallString(previous.GetUninstallString());
        // The entry's own texts, and none for the contact: the held one fills it.
        item.SetPublisher(L"Entry publisher");
        item.SetComments(L"Entry comments");
        item.SetInstallDate(L"20200202");
        item.m_nEstimatedSize = 99;
        item.m_nInstalledHere = 1;
    };

    CSoftwareItem item;
    scanned(item);
    // The expectation is the previous item with the entry's own fields reset to what the scan set,
    // or to empty and zero. Everything else, such as product id, versions, links and notes, comes
    // back from the previous item.
    ASSERT_TRUE(item.TakeHeldData(previous));
    CSoftwareItem expected;
    expected.CopyFrom(&previous);
    expected.SetParentKeyName(L"");
    expected.SetInstallDate(L"20200202");
    expected.SetModifyPath(L"");
    expected.SetRepairCommand(L"");
    expected.SetReadme(L"");
    expected.SetURLUpdateInfo(L"");
    expected.SetURLInfoAbout(L"");
    expected.SetInstallSource(L"");
    expected.SetPublisher(L"Entry publisher");
    expected.SetComments(L"Entry comments");
    // No client is registered here, so the language the scan left unknown stays 0 and is not taken
    // back.
    expected.m_nLanguage = 0;
    expected.m_nEstimatedSize = 99;
    expected.m_nNoModify = 0;
    expected.m_nNoRepair = 0;
    expected.m_nNoRemove = 0;
    expected.m_n64BitView = 0;
    expected.m_nMatched = 0;
    expected.m_nInstalledHere = 1;
    expected.m_nIncluded = 1;
    expected.m_nNameRank = 0;
    expected.m_nPublisherRank = 0;
    ExpectSameFields(expected, item);
    // Without the record of what the cache holds, the next save would rewrite the program.
    EXPECT_EQ(previous.GetStoredProduct(), item.GetStoredProduct());

    // Each row changes one identifying field. TakeHeldData must then return false and leave the
    // held data empty: no product id, file data, notes, info links or stored product.
    const struct {
        const wchar_t* change;
        void (*apply)(CSoftwareItem&);
    } rows[] = {
        { L"key", [](CSoftwareItem& i) { i.SetRegKey(L"other"); } },
        { L"display name", [](CSoftwareItem& i) { i.SetDisplayName(L"Other"); } },
        { L"registry version",
            [](CSoftwareItem& i) {
                i.SetRegVersionText(L"1.2.4", true);
                i.SyncRegVersionText();
            } },
        { L"install location", [](CSoftwareItem& i) { i.SetInstallLocation(L"C:\\other"); } },
        { L"display icon", [](CSoftwareItem& i) { i.SetDisplayIcon(L"other.ico"); } },
        { L"uninstall command", [](CSoftwareItem& i) { i.SetUninstallString(L"other.exe"); } },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.change);
        CSoftwareItem changed;
        scanned(changed);
        row.apply(changed);
        EXPECT_FALSE(changed.TakeHeldData(previous));
        EXPECT_EQ(0u, changed.m_nProductId);
        EXPECT_EQ(L"", changed.GetFileVersion());
        EXPECT_EQ(L"", changed.GetExePath());
        EXPECT_EQ(L"", changed.GetNotes());
        EXPECT_EQ(0, changed.GetInfoCount());
        EXPECT_EQ(nullptr, changed.GetStoredProduct());
    }
    // An item cannot take held data back from itself.
    EXPECT_FALSE(previous.TakeHeldData(previous));
}

// A kept program whose executable changed forgets what came from the file and
// what the service judged from it, so that the next search asks again with
// the version read anew; what the user and the service gave stays.
TEST(SoftwareItemTest, DropExeDataForgetsWhatCameFromTheExecutableOnly)
{
    CSoftwareItem item;
    FillAll(item);
    // The expectation keeps the path but resets the file stamp to its default, clears the file and
    // installed versions, and clears the server flag; all else must survive.
    CSoftwareItem expected;
    expected.CopyFrom(&item);
    expected.SetFileVersion(L"");
    expected.SetExeFile(item.GetExePath(), SFileStamp());
    expected.SetInstalledVersion(L"");
    expected.m_nServerUpdate = 0;

    item.DropExeData();
    ExpectSameFields(expected, item);
    EXPECT_EQ(L"", item.GetInstalledVersion().GetText());
    // Not judged until the service answers: the list says so, and shows the entry's version.
    EXPECT_EQ(STATE_VERSION_UNKNOWN, item.GetState());
    EXPECT_EQ(L"1.2.3", item.GetEffectiveVersion().GetText());
}
