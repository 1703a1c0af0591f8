// Copying the service's answer for one program into its record, and the
// install date sent for it.
#include "inventory/connection/SoapCon.h"

#include <gtest/gtest.h>

#include <functional>

#include "inventory/model/ProductInfos.h"
#include "soapH.h"

namespace {

// An answer built in memory; the strings it points to live in the holder.
struct CAnswer {
    // The answer handed to FillProductInfos. Its text and list members are pointers in the SOAP
    // types, so every string, array and item they point to is owned by the members below, and a
    // CAnswer must stay alive and unmoved until the fill has returned.
    ns1__ProductInfosV4 info;
    std::vector<std::string> texts;
    ns1__ArrayOfString requirements;
    ns1__ArrayOfInfoInfos infoLinks;
    ns1__ArrayOfDownloadInfos downloadLinks;
    ns1__ArrayOfBuyInfosV4 buyLinks;
    ns1__ArrayOfMessageInfos news;
    // Own the link items whose addresses go into the arrays above. Those addresses stay valid only
    // while no vector grows past its reservation; each row pushes at most two items into vectors
    // reserved for four.
    std::vector<ns1__InfoInfos> infoItems;
    std::vector<ns1__DownloadInfos> downloadItems;
    std::vector<ns1__BuyInfosV4> buyItems;
    std::vector<ns1__MessageInfos> newsItems;

    CAnswer()
    {
        // No row calls Text more than sixteen times; past 64 strings the vector would reallocate
        // and every pointer already stored in info would dangle.
        texts.reserve(64); // pointers into it stay valid
        infoItems.reserve(4);
        downloadItems.reserve(4);
        buyItems.reserve(4);
        newsItems.reserve(4);
    }
    // Stores a copy of value and returns its address for a std::string* field. Text("") gives a
    // present but empty string, which the fill treats apart from a null field, as the rows below
    // show.
    std::string* Text(const char* value)
    {
        texts.emplace_back(value);
        return &texts.back();
    }
};

// The record as the request sent it. Every text the answer may replace starts with its own
// recognisable value, so a check can tell kept from overwritten; m_nProductId and m_sRequirements
// stay at their defaults.
SProductInfos SentRecord()
{
    SProductInfos record;
    record.m_sKey = L"key";
    record.m_sName = L"Name";
    record.m_sVersion = L"1.0";
    record.m_sPublisher = L"Sent publisher";
    record.m_sContact = L"sent@example.org";
    record.m_sHelpLink = L"http://sent.example.org";
    record.m_sHelpTelephone = L"123";
    record.m_sNewestVersion = L"old newest";
    record.m_sDescription = L"old description";
    return record;
}

} // namespace

// Each row fills one answer, the answer is merged into the middle one of three equal records, and
// the row's check looks only at that record.
TEST(ProductFillTest, MergeRules)
{
    struct Row {
        const char* name;
        std::function<void(CAnswer&)> answer;
        std::function<void(const SProductInfos&)> check;
    };
    const Row rows[] = {
        { "numbers are copied",
            [](CAnswer& a) {
                // Numeric fields are plain values in the answer, not pointers, so they have no
                // absent case; the booleans arrive in the record as 1.
                a.info.ProductId = 77;
                a.info.IsUpdateAvailable = true;
                a.info.IsSystem = true;
                a.info.AverageRating = 4;
                a.info.SecurityLevel = 5;
            },
            [](const SProductInfos& r) {
                EXPECT_EQ(77, r.m_nProductId);
                EXPECT_EQ(1, r.m_bUpdateAvailable);
                EXPECT_EQ(1, r.m_bSystem);
                EXPECT_EQ(4, r.m_nAverageRating);
                EXPECT_EQ(5, r.m_nSecurityLevel);
            } },
        { "absent texts keep what was sent", [](CAnswer&) {},
            [](const SProductInfos& r) {
                // A default answer has every text pointer null: each sent text survives, the
                // requirements stay empty and the product id stays 0.
                EXPECT_EQ(L"1.0", r.m_sVersion);
                EXPECT_EQ(L"old newest", r.m_sNewestVersion);
                EXPECT_EQ(L"Sent publisher", r.m_sPublisher);
                EXPECT_EQ(L"old description", r.m_sDescription);
                EXPECT_EQ(L"", r.m_sRequirements);
                EXPECT_EQ(0, r.m_nProductId);
            } },
        { "empty versions clear, empty other texts keep",
            [](CAnswer& a) {
                // Present but empty: the two version fields take the empty value, while company
                // name and description keep the sent text.
                a.info.InstalledVersion = a.Text("");
                a.info.LastVersion = a.Text("");
                a.info.CompanyName = a.Text("");
                a.info.Description = a.Text("");
            },
            [](const SProductInfos& r) {
                EXPECT_EQ(L"", r.m_sVersion);
                EXPECT_EQ(L"", r.m_sNewestVersion);
                EXPECT_EQ(L"Sent publisher", r.m_sPublisher);
                EXPECT_EQ(L"old description", r.m_sDescription);
            } },
        { "present texts replace, company data into the sent fields",
            [](CAnswer& a) {
                // Each present text replaces its field. The company fields land in the fields the
                // request filled: CompanyName in m_sPublisher, CompanyHomepage in m_sHelpLink,
                // CompanyEMail in m_sContact and CompanyPhone in m_sHelpTelephone.
                a.info.InstalledVersion = a.Text("2.0");
                a.info.LastVersion = a.Text("3.0");
                a.info.LastMinorUpdateVersion = a.Text("2.1");
                // UTF-8 in the answer, wide in the record: the two bytes after D become the single
                // character checked below.
                a.info.Description = a.Text("D\xC3\xA4");
                a.info.ShortDescription = a.Text("S");
                a.info.CompanyName = a.Text("Maker");
                a.info.CompanyHomepage = a.Text("http://maker.example.org");
                a.info.CompanyEMail = a.Text("info@maker.example.org");
                a.info.CompanyPhone = a.Text("+49 1");
                a.info.Category = a.Text("Cat");
                a.info.ParentCategory = a.Text("Parent");
                a.info.License = a.Text("Freeware");
                a.info.ChangeLog = a.Text("not kept");
            },
            [](const SProductInfos& r) {
                EXPECT_EQ(L"2.0", r.m_sVersion);
                EXPECT_EQ(L"3.0", r.m_sNewestVersion);
                EXPECT_EQ(L"2.1", r.m_sNewestMinorVersion);
                EXPECT_EQ(L"D\u00E4", r.m_sDescription);
                EXPECT_EQ(L"S", r.m_sShortDescription);
                EXPECT_EQ(L"Maker", r.m_sPublisher);
                EXPECT_EQ(L"http://maker.example.org", r.m_sHelpLink);
                EXPECT_EQ(L"info@maker.example.org", r.m_sContact);
                EXPECT_EQ(L"+49 1", r.m_sHelpTelephone);
                EXPECT_EQ(L"Cat", r.m_sCategory);
                EXPECT_EQ(L"Parent", r.m_sParentCategory);
                EXPECT_EQ(L"Freeware", r.m_sLicense);
            } },
        { "requirements are joined",
            [](CAnswer& a) {
                // The entries are joined in order with a comma and a space: A, B and C give "A, B,
                // C".
                a.requirements.string = { "A", "B", "C" };
                a.info.Requirements = &a.requirements;
            },
            [](const SProductInfos& r) { EXPECT_EQ(L"A, B, C", r.m_sRequirements); } },
        { "links need their required fields",
            [](CAnswer& a) {
                ns1__InfoInfos info;
                info.Url = a.Text("http://info");
                info.Type = a.Text("Homepage");
                info.CultureName = a.Text("de-DE");
                info.Size = 1.5;
                a.infoItems.push_back(info); // kept, display texts empty
                info.Type = nullptr;
                a.infoItems.push_back(info); // no type: skipped
                // A null slot in the pointer array is passed over like the item without a type, so
                // of three slots only the first reaches the record.
                a.infoLinks.InfoInfos = { &a.infoItems[0], nullptr, &a.infoItems[1] };
                a.info.InfoInfos = &a.infoLinks;

                ns1__DownloadInfos download;
                download.Url = a.Text("http://dl");
                download.Type = a.Text("Setup");
                download.CultureName = a.Text("en-US");
                download.DisplayName = a.Text("Setup.exe");
                download.DisplayUrl = a.Text("dl");
                download.Size = 2048;
                a.downloadItems.push_back(download);
                a.downloadLinks.DownloadInfos = { &a.downloadItems[0] };
                a.info.DownloadInfos = &a.downloadLinks;

                ns1__BuyInfosV4 buy;
                buy.Url = a.Text("http://buy");
                buy.Price = 9.5f;
                buy.LinkId = 12;
                // The first buy link lacks a culture and is dropped; the second is kept without a
                // display name, and its ImageUrl lands in m_sPictureUrl.
                a.buyItems.push_back(buy); // no culture: skipped
                buy.CultureName = a.Text("de-DE");
                buy.ImageUrl = a.Text("http://img");
                a.buyItems.push_back(buy); // no display name: kept
                a.buyLinks.BuyInfosV4 = { &a.buyItems[0], &a.buyItems[1] };
                a.info.BuyInfos = &a.buyLinks;

                ns1__MessageInfos message;
                message.Url = a.Text("http://news");
                message.Title = a.Text("T");
                message.Type = a.Text("Info");
                message.CultureName = a.Text("de-DE");
                message.Date = 1234567890;
                message.Id = 42;
                // Without ExternUrl the message is dropped; the copy that has one is kept with its
                // date and id.
                a.newsItems.push_back(message); // no extern URL: skipped
                message.ExternUrl = a.Text("http://extern");
                a.newsItems.push_back(message);
                a.news.MessageInfos = { &a.newsItems[0], &a.newsItems[1] };
                a.info.MessageInfos = &a.news;
            },
            [](const SProductInfos& r) {
                // ASSERT rather than EXPECT, so an empty array ends the lambda before [0] is read.
                ASSERT_EQ(1u, r.m_aInfoInfos.size());
                EXPECT_EQ(L"http://info", r.m_aInfoInfos[0].m_sUrl);
                EXPECT_EQ(L"Homepage", r.m_aInfoInfos[0].m_sType);
                EXPECT_EQ(L"de-DE", r.m_aInfoInfos[0].m_sCulture);
                EXPECT_EQ(L"", r.m_aInfoInfos[0].m_sDisplayName);
                EXPECT_DOUBLE_EQ(1.5, r.m_aInfoInfos[0].m_dSize);
                ASSERT_EQ(1u, r.m_aDownloadInfos.size());
                EXPECT_EQ(L"Setup.exe", r.m_aDownloadInfos[0].m_sDisplayName);
                EXPECT_EQ(L"dl", r.m_aDownloadInfos[0].m_sDisplayUrl);
                EXPECT_DOUBLE_EQ(2048, r.m_aDownloadInfos[0].m_dSize);
                ASSERT_EQ(1u, r.m_aBuyInfos.size());
                EXPECT_EQ(L"http://buy", r.m_aBuyInfos[0].m_sUrl);
                EXPECT_EQ(L"http://img", r.m_aBuyInfos[0].m_sPictureUrl);
                EXPECT_EQ(L"", r.m_aBuyInfos[0].m_sDisplayName);
                EXPECT_FLOAT_EQ(9.5f, r.m_aBuyInfos[0].m_fPrice);
                EXPECT_EQ(12, r.m_aBuyInfos[0].m_nLinkId);
                ASSERT_EQ(1u, r.m_aMessageInfos.size());
                EXPECT_EQ(L"http://extern", r.m_aMessageInfos[0].m_sExternalUrl);
                EXPECT_EQ(1234567890, r.m_aMessageInfos[0].m_tDate);
                EXPECT_EQ(42, r.m_aMessageInfos[0].m_nNewsId);
            } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CAnswer answer;
        // The answer's RequestId picks the record: with the package running from 0 to 2, RequestId
        // 1 names records[1].
        answer.info.RequestId = 1;
        row.answer(answer);
        // Three copies of the sent record, so the two neighbours show that only the named record
        // changes.
        std::vector<SProductInfos> records(3, SentRecord());
        CSoapCon::FillProductInfos(&answer.info, 0, 2, &records);
        row.check(records[1]);
        // Only the record the answer names.
        EXPECT_EQ(L"1.0", records[0].m_sVersion);
        EXPECT_EQ(L"1.0", records[2].m_sVersion);
        EXPECT_EQ(0, records[0].m_nProductId);
    }
}

TEST(ProductFillTest, AnswersOutsideThePackageChangeNothing)
{
    // 46 records with the package at indices 40 to 44; every request id tried lies outside that
    // range.
    std::vector<SProductInfos> records(46, SentRecord());
    // 45 is one past the end and 39 one before the start, so both bounds are inclusive; -1 and
    // 9999 lie far out. Each answer carries a product id and a version that would show if it were
    // applied.
    for (int requestId : { 45, 39, -1, 9999 }) {
        SCOPED_TRACE(requestId);
        CAnswer answer;
        answer.info.RequestId = requestId;
        answer.info.ProductId = 5;
        answer.info.InstalledVersion = answer.Text("9.9");
        CSoapCon::FillProductInfos(&answer.info, 40, 44, &records);
        for (const SProductInfos& record : records) {
            EXPECT_EQ(0, record.m_nProductId);
            EXPECT_EQ(L"1.0", record.m_sVersion);
        }
    }
    // A null answer and a null record array must both return without touching anything; all these
    // two calls check is that neither crashes.
    CSoapCon::FillProductInfos(nullptr, 40, 44, &records);
    CAnswer answer;
    answer.info.RequestId = 44;
    CSoapCon::FillProductInfos(&answer.info, 40, 44, nullptr);
    // A range beyond the array fills nothing either.
    answer.info.RequestId = 50;
    // RequestId 50 lies inside the package range 40 to 60 but past the 46 records, so the range
    // alone does not allow a write.
    CSoapCon::FillProductInfos(&answer.info, 40, 60, &records);
}

// This program runs with TZ=Europe/Berlin, so local midnight is not UTC.
TEST(ProductFillTest, InstallDateWindow)
{
    struct Row {
        int year, month, day;
        __time64_t expected;
    };
    // The value MakeInstallDate returns for any date it does not accept.
    const __time64_t kFallback = 1167606000; // 2007-01-01 00:00 CET = 2006-12-31T23:00:00Z
    // Accepted dates give local midnight as a 64-bit time. Years must lie strictly between 1980
    // and 2100, months in 1 to 12 and days in 1 to 31; anything else, all zeros included, gives
    // the fallback.
    const Row rows[] = {
        { 1981, 6, 15, 361404000 }, // 1981-06-15 00:00 CEST = 1981-06-14T22:00:00Z
        { 1981, 1, 1, 347151600 }, // 1981-01-01 00:00 CET
        { 2099, 12, 31, 4102354800 },
        { 1980, 6, 15, kFallback }, // both ends of the year window are excluded
        { 2100, 1, 1, kFallback },
        { 1999, 0, 10, kFallback },
        { 1999, 13, 10, kFallback },
        { 1999, 5, 0, kFallback },
        { 1999, 5, 32, kFallback },
        { 0, 0, 0, kFallback },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.year << "-" << row.month << "-" << row.day);
        EXPECT_EQ(row.expected, CSoapCon::MakeInstallDate(row.year, row.month, row.day));
    }
}
