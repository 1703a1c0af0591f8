// Page documents and the HTML export: see XMLMan.h.
#include "views/html/XMLMan.h"

#include "foundation/QlbInfos.h"
#include "foundation/ResourceModule.h"
#include "res/resource.h"
#include "foundation/ScopedHandle.h"
#include "foundation/StrFormat.h"
#include "foundation/XmlText.h"
#include "inventory/model/ExportData.h"
#include "inventory/model/NewsList.h"
#include "inventory/model/SoftwareItem.h"
#include "inventory/model/SoftwareList.h"
#include "views/FrameOperations.h"

#include <windows.h>
#include <msxml2.h>

namespace {

// Source name given with every error this file reports.
const wchar_t kSource[] = L"XMLMan";

// The install date a program gets when its entry has none it could read.
const wchar_t kStandInInstallDate[] = L"20070101";

// {F5078F32-C551-11D3-89B9-0000F81FE221}: the version-dependent DOMDocument of MSXML 3.0.
const CLSID kClsidDomDocument30 = { 0xF5078F32, 0xC551, 0x11D3, { 0x89, 0xB9, 0x00, 0x00, 0xF8, 0x1F, 0xE2, 0x21 } };

// Escapes what XmlAllowedText returns: markup characters become entities and the listed umlauts
// and sharp s become numeric references. With forScript, an apostrophe becomes \&apos; and a
// backslash is doubled. So O'Neil & C:\x gives O\&apos;Neil &amp; C:\\x for script and O&apos;Neil
// &amp; C:\x otherwise.
std::wstring EscapeText(const std::wstring& text, bool forScript)
{
    const std::wstring allowed = XmlAllowedText(text);
    std::wstring out;
    // Reserves an eighth extra for the longer replacements; longer output just grows the string.
    out.reserve(allowed.size() + allowed.size() / 8);
    for (const wchar_t ch : allowed) {
        // One pass gives what the ordered replacements give: "&" goes first
        // there, and no later replacement produces a character an earlier
        // one would touch.
        switch (ch) {
        case L'&':
            out += L"&amp;";
            break;
        case 0x00E4:
            out += L"&#228;";
            break;
        case 0x00C4:
            out += L"&#196;";
            break;
        case 0x00F6:
            out += L"&#246;";
            break;
        case 0x00D6:
            out += L"&#214;";
            break;
        case 0x00FC:
            out += L"&#252;";
            break;
        case 0x00DC:
            out += L"&#220;";
            break;
        case 0x00DF:
            out += L"&#223;";
            break;
        case L'"':
            out += L"&quot;";
            break;
        case L'\'':
            out += forScript ? L"\\&apos;" : L"&apos;";
            break;
        case L'\\':
            // A program key from an imported file may hold one; undoubled it
            // would end the page's script string early.
            out += forScript ? L"\\\\" : L"\\";
            break;
        case L'<':
            out += L"&lt;";
            break;
        case L'>':
            out += L"&gt;";
            break;
        default:
            out += ch;
            break;
        }
    }
    return out;
}

// <name>value</name>, the value already escaped.
std::wstring Element(const wchar_t* name, const std::wstring& value)
{
    // Neither the name nor the value is escaped here; the names are literals in this file.
    return FormatW(L"<%s>", name) + value + FormatW(L"</%s>", name);
}

// The element only when the (unescaped) value is not empty.
std::wstring OptionalElement(const wchar_t* name, const std::wstring& value)
{
    // Emptiness is tested before escaping, so a value that escapes to nothing still yields an
    // empty element.
    return value.empty() ? std::wstring() : Element(name, CXMLMan::Escape(value));
}

std::wstring Megabytes(double size) { return FormatW(L"%.2f MB", size); }

std::wstring EstimatedSize(int kilobytes)
{
    if (kilobytes <= 999)
        return FormatW(L"%i KB", kilobytes);
    return Megabytes(kilobytes / 1024.0);
}

// Repeats each occurrence of ch; with a backslash, C:\a\b becomes C:\\a\\b.
std::wstring Doubled(const std::wstring& text, wchar_t ch)
{
    std::wstring out;
    for (wchar_t c : text) {
        out += c;
        if (c == ch)
            out += c;
    }
    return out;
}

// The installed part of the details document.
std::wstring InstalledBlock(const CSoftwareItem& item, const CNewsList& documentNews)
{
    // The escaped name, the product id and the script-escaped registry key are always written.
    // Each optional text follows only when it is not empty, then readme, notes, date, size,
    // ratings and the four button lists, in that order.
    std::wstring xml = L"<installed>";
    xml += Element(L"name", CXMLMan::Escape(item.GetDisplayName()));
    xml += Element(L"id", FormatW(L"%i", static_cast<int>(item.m_nProductId)));
    xml += Element(L"prodkey", CXMLMan::EscapeForScript(item.GetRegKey()));
    xml += OptionalElement(L"version", item.GetEffectiveVersion().GetText());
    xml += OptionalElement(L"publisher", item.GetPublisher());
    xml += OptionalElement(L"contact", item.GetContact());
    xml += OptionalElement(L"helplink", item.GetHelpLink());
    xml += OptionalElement(L"telephone", item.GetHelpPhone());
    const std::wstring readme = item.GetReadme();
    if (!readme.empty()) {
        // display keeps the path's single backslashes; cmd doubles them so a
        // page can pass it on inside a script string.
        xml += L"<readme>";
        xml += Element(L"display", CXMLMan::Escape(readme));
        xml += Element(L"cmd", CXMLMan::Escape(Doubled(readme, L'\\')));
        xml += L"</readme>";
    }
    xml += OptionalElement(L"updates", item.GetURLUpdateInfo());
    xml += OptionalElement(L"comment", item.GetComments());
    xml += OptionalElement(L"description", item.GetDescription());
    xml += OptionalElement(L"shortdescr", item.GetShortDescription());
    xml += OptionalElement(L"category", item.GetCategory());
    xml += OptionalElement(L"parentcategory", item.GetParentCategory());
    xml += OptionalElement(L"license", item.GetLicense());
    xml += OptionalElement(L"requirements", item.GetRequirements());
    // For a matched program the notes are wrapped in a disable element, and an empty note becomes
    // one space so the element is not empty; otherwise the notes go in as they are, possibly
    // empty.
    if (item.m_nMatched != 0) {
        const std::wstring notes = item.GetNotes().empty() ? std::wstring(L" ") : item.GetNotes();
        xml += Element(L"notes", Element(L"disable", CXMLMan::Escape(notes)));
    } else {
        xml += Element(L"notes", CXMLMan::Escape(item.GetNotes()));
    }
    // The stand-in date means "not known": compare the stored value, which,
    // unlike the formatted text, does not depend on the locale.
    if (item.GetInstallDate() != kStandInInstallDate)
        xml += Element(L"date", CXMLMan::Escape(item.FormatInstallDate(LoadResString(IDS_INSTALL_DATE_FORMAT))));
    if (item.m_nEstimatedSize != 0)
        xml += Element(L"size", EstimatedSize(item.m_nEstimatedSize));
    // The user's own rating wins; the local rating is used only when that one is 0.
    const int rating = item.m_nUserRating != 0 ? item.m_nUserRating : item.m_nUserRatingLoc;
    xml += Element(L"rating", FormatW(L"%u", static_cast<unsigned>(rating)));
    xml += Element(L"avrating", FormatW(L"%u", static_cast<unsigned>(item.m_nAvRating)));
    xml += CXMLMan::BuildInfoButtons(item);
    xml += CXMLMan::BuildDownloadButtons(item);
    xml += CXMLMan::BuildBuyButtons(item);
    xml += CXMLMan::BuildMessageButtons(item, documentNews);
    xml += L"</installed>";
    return xml;
}

// Builds the update block: an outofdate marker when an update is available, the newest version,
// and the download size when it is above 0.
std::wstring UpdateBlock(const CSoftwareItem& item)
{
    std::wstring xml = L"<update>";
    const int state = item.GetState();
    if (state == STATE_UPDATE_AVAILABLE)
        xml += L"<outofdate />";
    std::wstring version = item.GetCurrentVersion().GetText();
    // Without a known current version, a program in the current state shows its installed version
    // and any other state shows the unknown text.
    if (version.empty())
        version = state != STATE_CURRENT ? LoadResString(IDS_UNKNOWN) : item.GetEffectiveVersion().GetText();
    xml += Element(L"version", CXMLMan::Escape(version));
    const double downloadSize = item.GetDownloadSize();
    if (downloadSize > 0)
        xml += Element(L"size", Megabytes(downloadSize));
    xml += L"</update>";
    return xml;
}

// Lists only included programs that have an update, skipping system programs when hideSystem is
// set; a null list gives an empty updatelist element.
std::wstring UpdateList(const CSoftwareList* updates, bool hideSystem)
{
    std::wstring xml = L"<updatelist>";
    if (updates != nullptr) {
        for (const CSoftwareItem* item : *updates) {
            if (item == nullptr || item->m_nUpdateAvail == 0 || item->m_nIncluded == 0)
                continue;
            if (hideSystem && item->m_nSystemProgram != 0)
                continue;
            xml += item->m_nNewUpdate != 0 ? L"<update new=\"true\">" : L"<update>";
            xml += Element(L"update_id", FormatW(L"%i", static_cast<int>(item->m_nProductId)));
            xml += Element(L"name", CXMLMan::Escape(item->GetDisplayName()));
            xml += Element(L"version", CXMLMan::Escape(item->GetCurrentVersion().GetText()));
            xml += L"</update>";
        }
    }
    xml += L"</updatelist>";
    return xml;
}

// An HRESULT as the result's code: S_FALSE stays 1, errors keep their bits.
int CodeOf(HRESULT hr) { return static_cast<int>(hr); }

// The parse error's reason; "error" when the parser gives none.
std::wstring ParseErrorReason(IXMLDOMDocument* document)
{
    CScopedComPtr<IXMLDOMParseError> error;
    BSTR reason = nullptr;
    std::wstring text;
    // The reason is taken as the parser reports it; when get_parseError or get_reason fails or
    // yields no string, the text stays empty.
    if (SUCCEEDED(document->get_parseError(error.Receive())) && error && SUCCEEDED(error->get_reason(&reason))
        && reason != nullptr)
        text.assign(reason, SysStringLen(reason));
    // SysFreeString accepts the null reason left when no text was read.
    SysFreeString(reason);
    return text;
}

} // namespace

const wchar_t kDetailsStyleSheet[] = L"details.xsl";
const wchar_t kNewsStyleSheet[] = L"news.xsl";
const wchar_t kStartStyleSheet[] = L"start.xsl";
const wchar_t kExportStyleSheet[] = L"export.xsl";

std::wstring CXMLMan::Escape(const std::wstring& text) { return EscapeText(text, false); }

std::wstring CXMLMan::EscapeForScript(const std::wstring& text) { return EscapeText(text, true); }

// Gives the updated share of programs in sixteenths, rounded to nearest: 0 without programs, 16
// once updates reach apps, and at least 1 when there is any update. For example, 3 of 10 gives
// 3*16/10+0.5 = 5.3, so 5, and 1 of 100 rounds to 0 but becomes 1.
int CXMLMan::GetUpdateRatio(int apps, int updates)
{
    if (apps <= 0)
        return 0;
    if (updates >= apps)
        return 16;
    const int ratio = static_cast<int>(updates * 16.0 / apps + 0.5);
    return (ratio == 0 && updates > 0) ? 1 : ratio;
}

// Joins folder and name with one backslash, so C:\styles and details.xsl give
// C:\styles\details.xsl; a folder that already ends in a backslash gets a second one.
std::wstring CXMLMan::StylePath(const std::wstring& stylesFolder, const wchar_t* fileName)
{
    return FormatW(L"%s\\%s", stylesFolder.c_str(), fileName);
}

std::wstring CXMLMan::Declaration() { return L"<?xml version=\"1.0\" encoding=\"utf-8\"?>"; }

// Each of the three page documents starts its root with the escaped styles folder and a yes or no
// largefont flag.
std::wstring CXMLMan::AppendStylePath(const SPageHead& head)
{
    return Element(L"stylepath", Escape(head.m_sStylesFolder))
        + (head.m_bLargeFont ? L"<largefont>yes</largefont>" : L"<largefont>no</largefont>");
}

// Entries that cannot be read or have no URL are skipped, so every button written has a Url
// element.
std::wstring CXMLMan::BuildInfoButtons(const CSoftwareItem& item)
{
    std::wstring xml = L"<InfoButtons>";
    SInfoInfos link;
    for (int i = 0; i < item.GetInfoCount(); ++i) {
        if (!item.GetInfoInfo(i, link) || link.m_sUrl.empty())
            continue;
        xml += L"<InfoButton>";
        xml += OptionalElement(L"Url", link.m_sUrl);
        xml += OptionalElement(L"Type", link.m_sType);
        xml += OptionalElement(L"DisplayUrl", link.m_sDisplayUrl);
        xml += OptionalElement(L"DisplayName", link.m_sDisplayName);
        xml += OptionalElement(L"Culture", link.m_sCulture);
        xml += L"</InfoButton>";
    }
    return xml + L"</InfoButtons>";
}

std::wstring CXMLMan::BuildDownloadButtons(const CSoftwareItem& item)
{
    std::wstring xml = L"<DownloadButtons>";
    SDownloadInfos link;
    for (int i = 0; i < item.GetDownloadCount(); ++i) {
        if (!item.GetDownloadInfo(i, link) || link.m_sUrl.empty())
            continue;
        xml += L"<DownloadButton>";
        xml += OptionalElement(L"Url", link.m_sUrl);
        // Size appears only for a positive size, in megabytes with two decimals.
        if (link.m_dSize > 0)
            xml += Element(L"Size", Megabytes(link.m_dSize));
        xml += OptionalElement(L"Type", link.m_sType);
        xml += OptionalElement(L"DisplayUrl", link.m_sDisplayUrl);
        xml += OptionalElement(L"DisplayName", link.m_sDisplayName);
        xml += OptionalElement(L"Culture", link.m_sCulture);
        xml += L"</DownloadButton>";
    }
    return xml + L"</DownloadButtons>";
}

std::wstring CXMLMan::BuildBuyButtons(const CSoftwareItem& item)
{
    std::wstring xml = L"<BuyButtons>";
    SBuyInfos link;
    for (int i = 0; i < item.GetBuyCount(); ++i) {
        if (!item.GetBuyInfo(i, link) || link.m_sUrl.empty())
            continue;
        xml += L"<BuyButton>";
        xml += OptionalElement(L"Url", link.m_sUrl);
        xml += OptionalElement(L"PictureUrl", link.m_sPictureUrl);
        xml += OptionalElement(L"DisplayUrl", link.m_sDisplayUrl);
        xml += OptionalElement(L"DisplayName", link.m_sDisplayName);
        xml += OptionalElement(L"Culture", link.m_sCulture);
        // LinkId appears only for ids above 0, the same links for which the details view asks the
        // frame for prices.
        if (link.m_nLinkId > 0)
            xml += Element(L"LinkId", FormatW(L"%u", static_cast<unsigned>(link.m_nLinkId)));
        xml += L"</BuyButton>";
    }
    return xml + L"</BuyButtons>";
}

std::wstring CXMLMan::BuildMessageButtons(const CSoftwareItem& item, const CNewsList& documentNews)
{
    std::wstring xml = L"<MessageButtons>";
    // General news (product id 0) belong to no program, also not to one the
    // service does not know.
    const int productId = static_cast<int>(item.m_nProductId);
    // With product id 0 no message button is made; otherwise only news with the same product id
    // and a nonzero news id are listed.
    if (productId != 0) {
        for (const CNewsItem* news : documentNews) {
            if (news == nullptr || news->m_nProductId != productId || news->m_nNewsId == 0)
                continue;
            xml += L"<MessageButton>";
            // Url is always written, even when empty, unlike the optional elements below it.
            xml += Element(L"Url", Escape(news->GetUrl()));
            xml += OptionalElement(L"Type", news->GetType());
            xml += OptionalElement(L"Title", news->GetTitle());
            xml += OptionalElement(L"Culture", news->GetCulture());
            xml += L"</MessageButton>";
        }
    }
    return xml + L"</MessageButtons>";
}

std::wstring CXMLMan::BuildNewsList(const CNewsList* news)
{
    // A null list gives no text at all, not even an empty newslist element.
    if (news == nullptr)
        return std::wstring();
    // The date format is loaded once and used for every item.
    const std::wstring dateFormat = LoadResString(IDS_NEWS_DATE_FORMAT);
    std::wstring xml = L"<newslist>";
    for (const CNewsItem* item : *news) {
        if (item == nullptr)
            continue;
        xml += item->m_bNew != 0 ? L"<news new=\"true\">" : L"<news>";
        xml += Element(L"id", FormatW(L"%i", item->m_nNewsId));
        xml += Element(L"title", Escape(item->GetTitle()));
        xml += Element(L"type", Escape(item->GetType()));
        xml += Element(L"url", Escape(item->GetUrl()));
        xml += Element(L"date", Escape(item->FormatDate(dateFormat.c_str())));
        xml += Element(L"culture", Escape(item->GetCulture()));
        xml += L"</news>";
    }
    return xml + L"</newslist>";
}

// Column captions for the export, read from the string table and escaped.
std::wstring CXMLMan::BuildColumnCaptions()
{
    std::wstring xml = L"<strings>";
    xml += Element(L"str_name", Escape(LoadResString(IDS_COL_NAME)));
    xml += Element(L"str_publisher", Escape(LoadResString(IDS_COL_PUBLISHER)));
    xml += Element(L"str_installedver", Escape(LoadResString(IDS_COL_INSTALLED_VERSION)));
    xml += Element(L"str_updatever", Escape(LoadResString(IDS_COL_CURRENT_VERSION)));
    xml += Element(L"str_minupdatever", Escape(LoadResString(IDS_COL_LAST_MINOR)));
    return xml + L"</strings>";
}

// A null news list fails before a null item is checked; both return a null-pointer result and
// leave m_sText as it was.
CQlbResult CXMLMan::BuildDetails(const SPageHead& head, const CSoftwareItem* item, const CNewsList* documentNews)
{
    CQlbResult result;
    if (documentNews == nullptr) {
        QLB_SET_NULL_POINTER(result, L"Doc", kSource);
        return result;
    }
    if (item == nullptr) {
        QLB_SET_NULL_POINTER(result, L"SwItem", kSource);
        return result;
    }
    // No program selected (or its row hidden): a page without one.
    if (item->GetRegKey().empty()) {
        // An empty registry key gives a details element with only the style path in it.
        m_sText = Declaration() + L"<details>" + AppendStylePath(head) + L"</details>";
        return result;
    }
    std::wstring xml = Declaration() + L"<details>" + AppendStylePath(head) + L"<software>";
    xml += InstalledBlock(*item, *documentNews);
    xml += UpdateBlock(*item);
    xml += L"</software></details>";
    // m_sText is replaced only once the whole document has been built.
    m_sText = xml;
    return result;
}

CQlbResult CXMLMan::BuildServerNews(const SPageHead& head, const CNewsList* news)
{
    // Always succeeds; a null news list leaves the servernews element with only the style path.
    m_sText = Declaration() + L"<servernews>" + AppendStylePath(head) + BuildNewsList(news) + L"</servernews>";
    return CQlbResult();
}

CQlbResult CXMLMan::BuildStartPage(const SPageHead& head, const SStartPageData& data)
{
    CQlbResult result;
    if (data.m_pInstalled == nullptr) {
        QLB_SET_NULL_POINTER(result, L"SwList", kSource);
        return result;
    }
    // The count functions take a BOOL, so the flag is converted here; apps and updates are reused
    // for the ratio.
    const BOOL skipSystem = data.m_bHideSystem ? TRUE : FALSE;
    const int apps = data.m_pInstalled->CountIncluded(skipSystem);
    const int updates = data.m_pInstalled->CountUpdates(skipSystem);
    std::wstring xml = Declaration() + L"<start>" + AppendStylePath(head) + L"<data><countings>";
    xml += Element(L"apps", FormatW(L"%i", apps));
    xml += Element(L"updates", FormatW(L"%i", updates));
    xml += Element(L"important", FormatW(L"%i", data.m_pInstalled->CountImportantUpdates(skipSystem)));
    // apps_ratio is in sixteenths, as GetUpdateRatio gives it.
    xml += Element(L"apps_ratio", FormatW(L"%i", GetUpdateRatio(apps, updates)));
    xml += L"</countings>";
    xml += Element(L"lastupdate", Escape(data.m_sLastScan));
    xml += Element(L"build", Escape(CQlbInfos::GetProgramVersion()));
    // UpdateList applies the hide flag itself, while BuildNewsList takes every news item of the
    // list.
    xml += UpdateList(data.m_pUpdates, data.m_bHideSystem);
    xml += BuildNewsList(data.m_pNews);
    xml += L"</data></start>";
    m_sText = xml;
    return result;
}

// Collects the page head, the selected program and the document's news from the frame; without a
// document the news is null and BuildDetails reports that.
CQlbResult CXMLMan::BuildDetails(IFrameOperations* frame, const std::wstring& stylesFolder)
{
    CQlbResult result;
    if (frame == nullptr) {
        QLB_SET_NULL_POINTER(result, L"MainFrm", kSource);
        return result;
    }
    IViewDocument* document = frame->GetViewDocument();
    SPageHead head { stylesFolder, frame->IsLargeFont() };
    return BuildDetails(head, frame->GetSelectedProgram(), document != nullptr ? &document->GetNews() : nullptr);
}

CQlbResult CXMLMan::BuildServerNews(IFrameOperations* frame, const std::wstring& stylesFolder)
{
    CQlbResult result;
    if (frame == nullptr) {
        QLB_SET_NULL_POINTER(result, L"MainFrm", kSource);
        return result;
    }
    IViewDocument* document = frame->GetViewDocument();
    std::unique_ptr<CNewsList> news;
    // Without a document the news list stays null and the page is built without news.
    if (document != nullptr)
        news = document->GetNewsList(0);
    return BuildServerNews(SPageHead { stylesFolder, frame->IsLargeFont() }, news.get());
}

CQlbResult CXMLMan::BuildStartPage(IFrameOperations* frame, const std::wstring& stylesFolder)
{
    CQlbResult result;
    if (frame == nullptr) {
        QLB_SET_NULL_POINTER(result, L"MainFrm", kSource);
        return result;
    }
    IViewDocument* document = frame->GetViewDocument();
    if (document == nullptr) {
        QLB_SET_NULL_POINTER(result, L"Doc", kSource);
        return result;
    }
    SStartPageData data;
    data.m_pInstalled = document->GetInstalledList();
    if (data.m_pInstalled == nullptr) {
        QLB_SET_NULL_POINTER(result, L"SwList", kSource);
        return result;
    }
    // The update and news lists are owned here and must outlive the BuildStartPage call, which
    // only borrows their pointers through data.
    const std::unique_ptr<CSoftwareList> updates = document->GetUpdateList();
    const std::unique_ptr<CNewsList> news = document->GetNewsList(0x30);
    data.m_pUpdates = updates.get();
    data.m_pNews = news.get();
    data.m_bHideSystem = frame->HideSystemPrograms();
    // A failed scan-time lookup leaves an empty lastupdate element.
    if (!frame->GetLastScanTime(data.m_sLastScan))
        data.m_sLastScan.clear();
    return BuildStartPage(SPageHead { stylesFolder, frame->IsLargeFont() }, data);
}

// Starts an export document. AddExportProgram appends one program element per call, and EndExport
// closes the list and the root, so the text is well-formed only after EndExport.
CQlbResult CXMLMan::BeginExport(const std::wstring& title)
{
    std::wstring xml = Declaration() + L"<export>" + BuildColumnCaptions();
    // An empty title leaves out the title element.
    if (!title.empty())
        xml += Element(L"title", Escape(title));
    m_sText = xml + L"<programlist>";
    return CQlbResult();
}

// Every field is written, even when empty.
void CXMLMan::AddExportProgram(const CExportData& program)
{
    std::wstring xml = L"<program>";
    xml += Element(L"name", Escape(program.m_sName));
    xml += Element(L"publisher", Escape(program.m_sPublisher));
    xml += Element(L"installedversion", Escape(program.m_sInstalledVersion));
    xml += Element(L"updateversion", Escape(program.m_sNewestVersion));
    xml += Element(L"minupdateversion", Escape(program.m_sNewestMinorVersion));
    xml += Element(L"description", Escape(program.m_sDescription));
    xml += Element(L"notes", Escape(program.m_sNotes));
    m_sText += xml + L"</program>";
}

void CXMLMan::EndExport() { m_sText += L"</programlist></export>"; }

// Creates an MSXML 3.0 DOM document, or returns null when creation fails; the caller owns the
// returned reference.
IXMLDOMDocument* CXMLMan::DomFromCOM()
{
    IXMLDOMDocument* document = nullptr;
    if (FAILED(CoCreateInstance(kClsidDomDocument30, nullptr, CLSCTX_INPROC_SERVER, IID_IXMLDOMDocument,
            reinterpret_cast<void**>(&document)))
        || document == nullptr)
        return nullptr;
    // Loading is made synchronous and neither validates nor resolves externals; the results of
    // these setters are not checked.
    document->put_async(VARIANT_FALSE);
    document->put_validateOnParse(VARIANT_FALSE);
    document->put_resolveExternals(VARIANT_FALSE);
    return document;
}

// Parses m_sText, loads the style sheet from xslPath and transforms the one with the other; html
// is assigned only on success and keeps its content on any failure.
CQlbResult CXMLMan::Transform(const std::wstring& xslPath, std::wstring& html) const
{
    CQlbResult result;
    if (xslPath.empty()) {
        QLB_SET_INVALID_PARAMETER(result, L"XSL", kSource);
        return result;
    }
    {
        // MSXML's own answer for a missing file is only S_FALSE: open it first
        // for the system's reason.
        CScopedFile file(CreateFileW(xslPath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        // The file handle is closed at the end of this block, before MSXML opens the file itself.
        if (!file) {
            QLB_SET_ERROR_CODE(result, static_cast<int>(GetLastError()), kSource);
            return result;
        }
    }

    CScopedComPtr<IXMLDOMDocument> xml;
    xml.Reset(DomFromCOM());
    if (!xml) {
        QLB_SET_ERROR(result, 1, L"DomFromCOM() failed", kSource);
        return result;
    }
    VARIANT_BOOL parsed = VARIANT_FALSE;
    // loadXML takes a BSTR, so the text is copied by length and freed right after the call.
    BSTR text = SysAllocStringLen(m_sText.data(), static_cast<UINT>(m_sText.size()));
    HRESULT hr = xml->loadXML(text, &parsed);
    SysFreeString(text);
    // S_FALSE counts as a failure too and is reported with its code 1.
    if (hr != S_OK) {
        QLB_SET_ERROR(result, CodeOf(hr), L"loadXML() failed", kSource);
        return result;
    }
    // A document that loaded but did not parse reports the parser's reason with code 1.
    if (parsed == VARIANT_FALSE) {
        QLB_SET_ERROR(result, 1, ParseErrorReason(xml.Get()), kSource);
        return result;
    }

    CScopedComPtr<IXMLDOMDocument> xsl;
    xsl.Reset(DomFromCOM());
    if (!xsl) {
        QLB_SET_ERROR(result, 1, L"DomFromCOM() failed", kSource);
        return result;
    }
    VARIANT path;
    VariantInit(&path);
    path.vt = VT_BSTR;
    path.bstrVal = SysAllocString(xslPath.c_str());
    parsed = VARIANT_FALSE;
    // The style sheet is loaded from the file path held in the VARIANT, not from text.
    hr = xsl->load(path, &parsed);
    VariantClear(&path);
    if (hr != S_OK) {
        QLB_SET_ERROR(result, CodeOf(hr), L"load() failed", kSource);
        return result;
    }
    if (parsed == VARIANT_FALSE) {
        QLB_SET_ERROR(result, 1, ParseErrorReason(xsl.Get()), kSource);
        return result;
    }

    BSTR output = nullptr;
    hr = xml->transformNode(xsl.Get(), &output);
    if (hr != S_OK) {
        // Any output is freed on failure too.
        SysFreeString(output);
        QLB_SET_ERROR(result, CodeOf(hr), L"transformNode() failed", kSource);
        return result;
    }
    // A null output becomes an empty html text.
    html.assign(output != nullptr ? output : L"", output != nullptr ? SysStringLen(output) : 0);
    SysFreeString(output);
    return result;
}
