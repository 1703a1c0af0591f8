/*
 * Builds the programs, news, lists and export rows that page tests render, setting each field
 * through setters or public members. The list fillers create items with new and pass the pointers
 * to the list's Add. CScopedEnglishTexts makes the language library the resource module while it
 * lives and resets it on destruction.
 */
#include "PageFixtures.h"

#include "TestFixtures.h"
#include "foundation/ResourceModule.h"

// This is the registry key of FillPlainProgram's program. It contains an apostrophe.
const wchar_t kFixtureKey[] = L"O'Brien Tools";

namespace {

// Creates an installed program at version 1.0 with no current version. Callers add the update
// fields they need.
CSoftwareItem* NewProgram(const wchar_t* key, const wchar_t* name, unsigned productId)
{
    auto item = new CSoftwareItem;
    item->SetRegKey(key);
    item->SetDisplayName(name);
    item->m_nProductId = productId;
    item->m_nInstalledHere = 1;
    item->SetInstalledVersion(L"1.0");
    return item;
}

std::wstring NewsUrl(int id) { return L"http://news.example/item?id=" + std::to_wstring(id) + L"&lang=en"; }

CNewsItem* NewNews(int id, int productId, const wchar_t* title, __time64_t date)
{
    auto news = new CNewsItem;
    news->m_nNewsId = id;
    news->m_nProductId = productId;
    news->SetTitle(title);
    news->SetUrl(NewsUrl(id));
    news->SetType(L"info");
    news->SetCulture(L"en");
    news->m_tDate = date;
    return news;
}

} // namespace

void FillPlainProgram(CSoftwareItem& item)
{
    item.SetRegKey(kFixtureKey);
    // The name carries umlauts, "&" and angle brackets. Later fields add quotes, apostrophes,
    // backslashes, a space, a U+0001 control character and non-Latin characters.
    item.SetDisplayName(L"M\u00fcller & S\u00f6hne <Tools>");
    item.m_nProductId = 4711;
    item.m_nInstalledHere = 1;
    item.SetInstalledVersion(L"1.0.2");
    item.SetCurrentVersion(L"1.0.2");
    item.SetPublisher(L"M\u00fcller \"Software\"");
    item.SetHelpLink(L"http://help.example/?a=1&b='2'");
    item.SetReadme(L"C:\\Docs\\O'Brien\\read me.txt");
    item.SetDescription(L"Line\u0001Two \u4e2d\u20ac");
    item.SetInstallDate(L"20110305");
    item.m_nEstimatedSize = 999;
    item.m_nUserRatingLoc = 3;
    item.m_nAvRating = 4;
    item.SetNotes(L"my notes");
}

void FillLinkedProgram(CSoftwareItem& item)
{
    item.SetRegKey(L"{11111111-2222-3333-4444-555555555555}");
    item.SetDisplayName(L"Linked");
    item.m_nProductId = 4712;
    item.m_nInstalledHere = 1;
    item.SetInstalledVersion(L"1.0");
    item.SetCurrentVersion(L"2.0");
    // An update is available, since the current version 2.0 is above the installed 1.0.
    item.m_nUpdateAvail = 1;
    item.SetInstallDate(L"20070101");
    item.m_nEstimatedSize = 1000;
    item.m_nUserRating = 5;
    item.m_nUserRatingLoc = 2;
    SInfoInfos info;
    info.m_sUrl = L"http://info.example/";
    info.m_sType = L"home";
    info.m_sDisplayUrl = L"info.example";
    info.m_sDisplayName = L"Home page";
    info.m_sCulture = L"en";
    item.AddInfoInfo(info);
    SDownloadInfos download;
    download.m_sUrl = L"http://dl.example/setup.exe";
    download.m_dSize = 12.5;
    download.m_sDisplayName = L"Setup";
    item.AddDownloadInfo(download);
    // The struct is reused, and all three fields are overwritten, so the second download link has
    // size 0.
    download.m_sUrl = L"http://dl.example/direct.exe";
    download.m_dSize = 0;
    download.m_sDisplayName = L"Direct";
    item.AddDownloadInfo(download);
    SBuyInfos buy;
    buy.m_sUrl = L"http://shop.example/0";
    buy.m_sDisplayName = L"Shop";
    item.AddBuyInfo(buy);
    // Only the address, picture and link id change, so buy still holds the display name Shop when
    // it is added again.
    buy.m_sUrl = L"http://shop.example/12";
    buy.m_sPictureUrl = L"http://shop.example/12.png";
    buy.m_nLinkId = 12;
    item.AddBuyInfo(buy);
}

void FillMatchedProgram(CSoftwareItem& item)
{
    // A matched program from an imported list. It has no current version, no notes and no size.
    item.SetRegKey(L"Import;32936;0");
    item.SetDisplayName(L"Imported");
    item.m_nProductId = 4713;
    item.m_nInstalledHere = 1;
    item.SetInstalledVersion(L"3.1");
    item.m_nMatched = 1;
}

void FillNews(CNewsList& news)
{
    news.Add(NewNews(7, 4712, L"Version 2.0 & more", LocalTime(2012, 4, 1, 12, 0)));
    // News id 0 still gets an address, ending in id=0&lang=en.
    news.Add(NewNews(0, 4712, L"Without id", LocalTime(2012, 4, 2, 12, 0)));
    news.Add(NewNews(8, 0, L"General <news>", LocalTime(2012, 4, 3, 12, 0)));
    // Index 2 is taken as the third news added, the general one with product 0, which is marked
    // new.
    news.GetAt(2)->m_bNew = 1;
}

void FillInstalledList(CSoftwareList& list)
{
    // Five programs: one current one without an update, and four with an update. Of those four,
    // older and newer carry found-on times 1000 and 2000, and newer is also flagged as a new
    // security update. One of the others is a system program and the other is excluded from
    // search.
    CSoftwareItem* current = NewProgram(L"current", L"Current", 1);
    list.Add(current);
    CSoftwareItem* older = NewProgram(L"older", L"Older update", 2);
    older->m_nUpdateAvail = 1;
    older->SetCurrentVersion(L"2.0");
    older->m_tFoundOn = 1000;
    list.Add(older);
    CSoftwareItem* newer = NewProgram(L"newer", L"Newer & important", 3);
    newer->m_nUpdateAvail = 1;
    newer->m_nNewUpdate = 1;
    newer->m_nSecurity = 4;
    newer->SetCurrentVersion(L"3.0");
    newer->m_tFoundOn = 2000;
    list.Add(newer);
    CSoftwareItem* system = NewProgram(L"system", L"System update", 4);
    system->m_nUpdateAvail = 1;
    system->m_nSystemProgram = 1;
    system->SetCurrentVersion(L"4.0");
    list.Add(system);
    CSoftwareItem* excluded = NewProgram(L"excluded", L"Excluded update", 5);
    excluded->m_nUpdateAvail = 1;
    excluded->m_nIncluded = 0;
    excluded->SetCurrentVersion(L"5.0");
    list.Add(excluded);
}

std::vector<CExportData> ExportPrograms()
{
    // The second row sets only its name; all of its other fields keep their defaults.
    std::vector<CExportData> programs(2);
    programs[0].m_sName = L"M\u00fcller & S\u00f6hne";
    programs[0].m_sPublisher = L"M\u00fcller";
    programs[0].m_sInstalledVersion = L"1.0 <beta>";
    programs[0].m_sNewestVersion = L"2.0";
    programs[0].m_sNewestMinorVersion = L"1.1";
    programs[0].m_sDescription = L"Tools";
    programs[0].m_sNotes = L"keep";
    programs[1].m_sName = L"Plain";
    return programs;
}

CScopedEnglishTexts::CScopedEnglishTexts()
{
    const std::wstring path = TestProgramFolder() + L"\\lang\\en\\qlbrs.dll";
    // Loaded as data and image resource, so only its resources are used. If the file is missing,
    // m_module stays null and Loaded() reports false.
    m_module = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    SetResourceModule(m_module);
}

CScopedEnglishTexts::~CScopedEnglishTexts()
{
    // The module is unset before the library is freed, so it never names a freed library.
    SetResourceModule(nullptr);
    if (m_module != nullptr)
        FreeLibrary(m_module);
}

std::wstring TestStylesFolder() { return TestProgramFolder() + L"\\styles"; }
