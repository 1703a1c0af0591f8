// Copying the service's answer for one program into its record, and the
// install date a record is sent with.
#include "inventory/connection/SoapCon.h"

#include "foundation/Log.h"
#include "inventory/model/ProductInfos.h"
#include "inventory/connection/SoapConCall.h"

namespace {

// Module name given as the source of errors and log lines in this file.
const wchar_t kSource[] = L"SoapCon";

// Replaces the field only when the answer carries a text that converts.
void ReplaceIfPresent(const std::string* answer, std::wstring& field)
{
    // A null answer or a failed conversion leaves the field's earlier text in place.
    std::wstring text;
    if (CSoapCon::Utf8ToWide(answer, text))
        field = text;
}

// Sets the field to the answer's text (empty when it converts to nothing)
// when the answer carries the element at all.
void SetIfPresent(const std::string* answer, std::wstring& field)
{
    // Unlike ReplaceIfPresent, a present element always overwrites the field. The conversion's
    // success is not checked.
    if (answer == nullptr)
        return;
    std::wstring text;
    CSoapCon::Utf8ToWide(answer, text);
    field = text;
}

// Gives the conversion of answer, starting from an empty string. A null answer is passed on to
// Utf8ToWide as it is.
std::wstring Converted(const std::string* answer)
{
    std::wstring text;
    CSoapCon::Utf8ToWide(answer, text);
    return text;
}

// Both ends are included: InRange(5, 3, 5) is true and InRange(6, 3, 5) is false.
bool InRange(int index, int first, int last) { return index >= first && index <= last; }

} // namespace

// Accepts years 1981 to 2099, months 1 to 12 and days 1 to 31, without checking day against month.
// Anything else, such as (0, 0, 0) or year 1980, becomes 1 January 2007 local time.
__time64_t CSoapCon::MakeInstallDate(int year, int month, int day)
{
    struct tm date = {};
    if (year > 1980 && year < 2100 && month >= 1 && month <= 12 && day >= 1 && day <= 31) {
        date.tm_year = year - 1900;
        date.tm_mon = month - 1;
        date.tm_mday = day;
    } else {
        date.tm_year = 2007 - 1900;
        date.tm_mon = 0;
        date.tm_mday = 1;
    }
    date.tm_isdst = -1; // the system decides whether daylight saving applies
    // _mktime64 reads the fields as local time and normalises overflow, so 31 February becomes a
    // date early in March.
    return _mktime64(&date);
}

// Copies one answer into the record named by its RequestId. An answer whose id lies outside
// first..last or outside infos changes nothing and only logs the start and end lines.
void CSoapCon::FillProductInfos(
    const ns1__ProductInfosV4* answer, int first, int last, std::vector<SProductInfos>* infos)
{
    if (answer == nullptr || infos == nullptr)
        return;
    CLog& log = GetAppLog();
    log.Write(LOG_INF, kSource, L"start fill: %i - %i", first, last);
    const int index = answer->RequestId;
    // With first 20 and last 39, an answer carrying RequestId 45 is ignored even when infos holds
    // 50 records.
    if (InRange(index, first, last) && index >= 0 && index < static_cast<int>(infos->size())) {
        SProductInfos& record = (*infos)[static_cast<size_t>(index)];
        record.m_nProductId = answer->ProductId;
        // The booleans are stored as 1 or 0.
        record.m_bUpdateAvailable = answer->IsUpdateAvailable ? 1 : 0;
        record.m_bSystem = answer->IsSystem ? 1 : 0;
        record.m_nAverageRating = answer->AverageRating;
        record.m_nSecurityLevel = answer->SecurityLevel;

        // Version fields follow the SetIfPresent rule: a present element may blank the field. The
        // descriptive fields below follow the ReplaceIfPresent rule and keep their earlier text
        // when there is no usable text.
        SetIfPresent(answer->InstalledVersion, record.m_sVersion);
        SetIfPresent(answer->LastVersion, record.m_sNewestVersion);
        SetIfPresent(answer->LastMinorUpdateVersion, record.m_sNewestMinorVersion);

        ReplaceIfPresent(answer->Description, record.m_sDescription);
        ReplaceIfPresent(answer->ShortDescription, record.m_sShortDescription);
        ReplaceIfPresent(answer->CompanyName, record.m_sPublisher);
        ReplaceIfPresent(answer->CompanyHomepage, record.m_sHelpLink);
        ReplaceIfPresent(answer->CompanyEMail, record.m_sContact);
        ReplaceIfPresent(answer->CompanyPhone, record.m_sHelpTelephone);
        ReplaceIfPresent(answer->Category, record.m_sCategory);
        ReplaceIfPresent(answer->ParentCategory, record.m_sParentCategory);
        ReplaceIfPresent(answer->License, record.m_sLicense);

        // Entries are appended to whatever m_sRequirements already holds. ", " goes only between
        // this answer's entries, so ["A", "B"] adds "A, B".
        if (answer->Requirements != nullptr) {
            bool firstText = true;
            for (const std::string& requirement : answer->Requirements->string) {
                if (!firstText)
                    record.m_sRequirements += L", ";
                record.m_sRequirements += Converted(&requirement);
                firstText = false;
            }
        }

        // Each of these appends to the record's lists rather than replacing them, and each checks
        // the index again.
        FillInfoInfos(answer, index, *infos);
        FillDownloadInfos(answer, index, *infos);
        FillBuyInfos(answer, index, *infos);
        FillMessageInfos(answer, index, *infos);
    }
    log.Write(LOG_INF, kSource, L"fill done");
}

namespace {

// Information and download links have the same fields and the same rule.
template <typename Link, typename Answer>
void AppendLinks(const std::vector<Answer*>& answers, std::vector<Link>& links)
{
    // Items without Url, Type or CultureName are dropped. DisplayUrl and DisplayName may be null
    // and are converted anyway.
    for (const Answer* item : answers) {
        if (item == nullptr || item->Url == nullptr || item->Type == nullptr || item->CultureName == nullptr)
            continue;
        Link link;
        link.m_sUrl = Converted(item->Url);
        link.m_sType = Converted(item->Type);
        link.m_sCulture = Converted(item->CultureName);
        link.m_sDisplayUrl = Converted(item->DisplayUrl);
        link.m_sDisplayName = Converted(item->DisplayName);
        link.m_dSize = item->Size;
        links.push_back(link);
    }
}

// Bounds check for the Fill functions, which take index from the answer.
bool ValidIndex(const std::vector<SProductInfos>& infos, int index)
{
    return index >= 0 && index < static_cast<int>(infos.size());
}

} // namespace

// A missing list is not an error; the record's links stay as they were.
void CSoapCon::FillInfoInfos(const ns1__ProductInfosV4* answer, int index, std::vector<SProductInfos>& infos)
{
    if (answer == nullptr || answer->InfoInfos == nullptr || !ValidIndex(infos, index))
        return;
    AppendLinks(answer->InfoInfos->InfoInfos, infos[static_cast<size_t>(index)].m_aInfoInfos);
}

void CSoapCon::FillDownloadInfos(const ns1__ProductInfosV4* answer, int index, std::vector<SProductInfos>& infos)
{
    if (answer == nullptr || answer->DownloadInfos == nullptr || !ValidIndex(infos, index))
        return;
    AppendLinks(answer->DownloadInfos->DownloadInfos, infos[static_cast<size_t>(index)].m_aDownloadInfos);
}

// Buy links require only Url and CultureName, with no Type. Both image and display texts may be
// null.
void CSoapCon::FillBuyInfos(const ns1__ProductInfosV4* answer, int index, std::vector<SProductInfos>& infos)
{
    if (answer == nullptr || answer->BuyInfos == nullptr || !ValidIndex(infos, index))
        return;
    std::vector<SBuyInfos>& links = infos[static_cast<size_t>(index)].m_aBuyInfos;
    for (const ns1__BuyInfosV4* item : answer->BuyInfos->BuyInfosV4) {
        if (item == nullptr || item->Url == nullptr || item->CultureName == nullptr)
            continue;
        SBuyInfos link;
        link.m_sUrl = Converted(item->Url);
        link.m_sPictureUrl = Converted(item->ImageUrl);
        link.m_sDisplayUrl = Converted(item->DisplayUrl);
        link.m_sDisplayName = Converted(item->DisplayName);
        link.m_sCulture = Converted(item->CultureName);
        link.m_fPrice = item->Price;
        link.m_nLinkId = item->LinkId;
        links.push_back(link);
    }
}

// Uses the same five required texts as GetMessagesV2 does for news.
void CSoapCon::FillMessageInfos(const ns1__ProductInfosV4* answer, int index, std::vector<SProductInfos>& infos)
{
    if (answer == nullptr || answer->MessageInfos == nullptr || !ValidIndex(infos, index))
        return;
    std::vector<SMessageInfos>& links = infos[static_cast<size_t>(index)].m_aMessageInfos;
    for (const ns1__MessageInfos* item : answer->MessageInfos->MessageInfos) {
        if (item == nullptr || item->Url == nullptr || item->ExternUrl == nullptr || item->Title == nullptr
            || item->Type == nullptr || item->CultureName == nullptr)
            continue;
        SMessageInfos link;
        link.m_sUrl = Converted(item->Url);
        link.m_sExternalUrl = Converted(item->ExternUrl);
        link.m_sTitle = Converted(item->Title);
        // The date is copied as a number without conversion to local time.
        link.m_tDate = static_cast<int64_t>(item->Date);
        link.m_sType = Converted(item->Type);
        link.m_sCulture = Converted(item->CultureName);
        link.m_nNewsId = item->Id;
        links.push_back(link);
    }
}
