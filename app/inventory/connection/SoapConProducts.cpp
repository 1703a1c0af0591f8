// Product-information exchange: one package of records goes out as a product
// request, the answers are copied back into the records (SoapConFill.cpp),
// and programs whose version the service asks the client to look up go out
// once more with the version found by the service's patterns.
#include "inventory/connection/SoapCon.h"

#include "foundation/Log.h"
#include "inventory/model/ProductInfos.h"
#include "inventory/connection/SoapConCall.h"
#include "inventory/scan/SoftwareScanner.h"

namespace {

// Module name reported as the source of errors and log lines in this file.
const wchar_t kSource[] = L"SoapCon";
// Used only to derive packageCount. The entries actually sent are first..last, whatever their
// number.
const int kPackageSize = 20;

// Inclusive at both ends, as in SoapConFill.cpp.
bool InRange(int index, int first, int last) { return index >= first && index <= last; }

// Empty start, then the conversion, whose success is not checked. File may be null and still comes
// through here.
std::wstring Converted(const std::string* answer)
{
    std::wstring text;
    CSoapCon::Utf8ToWide(answer, text);
    return text;
}

// One request entry from record index of infos; the version and the pattern
// id are those of a lookup when patternId is above 0.
ns1__ProductPropertiesV3* BuildProductProperties(struct soap* context, const std::vector<SProductInfos>& infos,
    int index, int patternId, const std::wstring* foundVersion)
{
    // index must lie within infos, and both callers check it before building. It becomes
    // RequestId, which FillProductInfos later uses to find the record again.
    const SProductInfos& record = infos[static_cast<size_t>(index)];
    ns1__ProductPropertiesV3* entry = soap_new_ns1__ProductPropertiesV3(context);
    if (entry == nullptr)
        return nullptr;
    entry->RequestId = index;
    entry->ProductCode = NewUtf8(context, record.m_sKey);
    entry->Name = NewUtf8(context, record.m_sName);
    // In the lookup round the version found by the patterns replaces the record's own version. An
    // empty found version is sent as empty text.
    entry->Version = NewUtf8(context, foundVersion ? *foundVersion : record.m_sVersion);
    entry->FileVersion = NewUtf8(context, record.m_sFileVersion);
    entry->Publisher = NewUtf8(context, record.m_sPublisher);
    entry->Contact = NewUtf8(context, record.m_sContact);
    entry->HelpLink = NewUtf8(context, record.m_sHelpLink);
    entry->HelpTelephone = NewUtf8(context, record.m_sHelpTelephone);
    entry->AboutLink = NewUtf8(context, record.m_sAboutLink);
    entry->UpdateLink = NewUtf8(context, record.m_sUpdateLink);
    // Built from the record's year, month and day; out-of-range parts give 1 January 2007.
    entry->InstallDate = static_cast<time_t>(
        CSoapCon::MakeInstallDate(record.m_nInstallYear, record.m_nInstallMonth, record.m_nInstallDay));
    entry->LocaleId = record.m_nLocaleId;
    // 1 maps to 64-bit, 2 to IA64, and every other value, 0 included, is sent as 32-bit.
    switch (record.m_nArchitecture) {
    case 1:
        entry->ArchitectureType = ns1__ArchitectureTypes__x64Bit;
        break;
    case 2:
        entry->ArchitectureType = ns1__ArchitectureTypes__IA64Bit;
        break;
    default:
        entry->ArchitectureType = ns1__ArchitectureTypes__x32Bit;
        break;
    }
    // The first round passes 0, so PatternId stays unset. If its allocation fails, the entry goes
    // out without a pattern id.
    if (patternId > 0) {
        entry->PatternId = soap_new_int(context);
        if (entry->PatternId != nullptr)
            *entry->PatternId = patternId;
    }
    return entry;
}

// Returns a request with an empty product array, or null when either allocation fails, so callers
// can push entries without further checks.
ns1__ProductsRequestV3* BuildRequest(struct soap* context, int packageIndex, int packageCount,
    const std::wstring& language, const std::wstring& operatingSystem, const std::wstring& userGuid,
    const std::wstring& partnerId, const std::wstring& programVersion)
{
    ns1__ProductsRequestV3* request = soap_new_ns1__ProductsRequestV3(context);
    if (request == nullptr)
        return nullptr;
    request->Language = NewUtf8(context, language);
    request->OperatingSystem = NewUtf8(context, operatingSystem);
    request->UserGuid = NewUtf8(context, userGuid);
    request->PartnerId = NewUtf8(context, partnerId);
    request->QuellbrookVersion = NewUtf8(context, programVersion);
    request->PackageIndex = packageIndex;
    request->PackageCount = packageCount;
    request->ProductProperties = soap_new_ns1__ArrayOfProductPropertiesV3(context);
    return request->ProductProperties != nullptr ? request : nullptr;
}

} // namespace

CQlbResult CSoapCon::GetProductsInfosV4(int packageIndex, std::vector<SProductInfos>& infos, int first, int last,
    const std::wstring& language, const std::wstring& operatingSystem, const std::wstring& userGuid,
    const std::wstring& partnerId, const std::wstring& programVersion)
{
    CQlbResult result;
    const int count = static_cast<int>(infos.size());
    // Compared as unsigned, so that negative indexes fail too.
    if (static_cast<unsigned>(first) > static_cast<unsigned>(last)
        || static_cast<unsigned>(last) >= static_cast<unsigned>(count)) {
        // With 45 records, first 40 and last 44 pass, while last 45 or first 3 with last 2 fail. A
        // negative first turns into a huge unsigned value and fails too.
        QLB_SET_INVALID_PARAMETER(result, L"last", kSource);
        return result;
    }
    // Full packages of the whole array, not rounded up (45 records: 2); the
    // service knows the batches by this count.
    const int packageCount = count >= kPackageSize + 1 ? count / kPackageSize : 1;
    CLog& log = GetAppLog();
    log.Write(LOG_INF, kSource, L"GetProductInfos (%i/%i)", packageIndex, packageCount);

    // Uses CallContext rather than BeginCall. A null context is reported as a null pointer, and
    // nothing is sent.
    struct soap* context = CallContext();
    if (context == nullptr) {
        QLB_SET_NULL_POINTER(result, L"soap", kSource);
        return result;
    }
    SCallScope scope { *this };
    ns1__ProductsRequestV3* productsRequest = BuildRequest(
        context, packageIndex, packageCount, language, operatingSystem, userGuid, partnerId, programVersion);
    if (productsRequest == nullptr) {
        QLB_SET_NULL_POINTER(result, L"soap", kSource);
        return result;
    }
    log.Write(LOG_INF, kSource, L"general convert");
    // One entry per record from first to last, in order. A single failed allocation abandons the
    // whole request.
    for (int i = first; i <= last; ++i) {
        log.Write(LOG_INF, kSource, L"convert %i", i);
        ns1__ProductPropertiesV3* entry = BuildProductProperties(context, infos, i, 0, nullptr);
        if (entry == nullptr) {
            QLB_SET_NULL_POINTER(result, L"soap", kSource);
            return result;
        }
        productsRequest->ProductProperties->ProductPropertiesV3.push_back(entry);
    }

    log.Write(LOG_INF, kSource, L"initialize soap");
    // The connection's context is prepared by its first call only.
    result = PrepareCallContext();
    log.Write(LOG_INF, kSource, L"initialize soap done");
    // A failed preparation returns its result at once, and the request built in the context is
    // never sent.
    if (!result.m_bOk)
        return result;
    log.Write(LOG_INF, kSource, L"initialize soap success");

    _ns1__GetProductsInfosV4 request;
    request.productsRequest = productsRequest;
    _ns1__GetProductsInfosV4Response response;
    // The logger records each attempt's code and adds the backup line only after a failed first
    // attempt.
    const int error = CallWithFailover(
        *m_pEndpoint, m_sServiceUrls,
        [&](const char* endpoint) {
            return soap_call___ns2__GetProductsInfosV4(context, endpoint, nullptr, &request, response);
        },
        [&log](bool isRetry, int callError) {
            log.Write(LOG_INF, kSource, L"soap result %i", callError);
            if (!isRetry && callError != SOAP_OK)
                log.Write(LOG_INF, kSource, L"using backup server");
        });
    // The error text is read from the context through GetErrorText, unlike the other operations,
    // which use QLB_SET_CALL_ERROR.
    if (error != SOAP_OK) {
        std::wstring text;
        GetErrorText(text, context);
        QLB_SET_ERROR(result, error, text, kSource);
        return result;
    }
    log.Write(LOG_INF, kSource, L"receive infos");

    std::vector<SVersionSearchResults> lookups;
    const ns1__ProductsResponseV4* answer = response.GetProductsInfosV4Result;
    if (answer != nullptr && answer->ProductInfos != nullptr) {
        for (const ns1__ProductInfosV4* product : answer->ProductInfos->ProductInfosV4) {
            if (product == nullptr)
                continue;
            // Answers without patterns are filled right away. Answers with patterns are not filled
            // from this answer; their records are filled only from the second request.
            if (product->VersionPatterns == nullptr || product->VersionPatterns->Pattern.empty()) {
                FillProductInfos(product, first, last, &infos);
                continue;
            }
            // The id comes from the service and names the record the lookup
            // request is built from: only records of this package qualify.
            if (!InRange(product->RequestId, first, last)) {
                log.Write(LOG_WAR, kSource, L"lookup skipped: request id %i outside %i - %i", product->RequestId, first,
                    last);
                continue;
            }
            // One lookup per qualifying answer. The search's result is not checked; a failed
            // search still yields a lookup, sent with an empty version.
            SVersionSearchResults lookup;
            lookup.m_nRequestId = product->RequestId;
            RunVersionSearch(product->VersionPatterns, lookup.m_nPatternId, lookup.m_sVersion);
            lookups.push_back(lookup);
        }
    }
    // The second round's result replaces the current one. Without lookups the result from
    // PrepareCallContext is returned.
    if (!lookups.empty()) {
        result = GetProductInfosAfterLookup(
            context, lookups, infos, first, last, language, operatingSystem, userGuid, partnerId, programVersion);
    }
    return result;
}

// Builds a single request with package index 0 of 1 from the lookups, sends it with fail-over, and
// fills records from its answer.
CQlbResult CSoapCon::GetProductInfosAfterLookup(struct soap* context, const std::vector<SVersionSearchResults>& lookups,
    std::vector<SProductInfos>& infos, int first, int last, const std::wstring& language,
    const std::wstring& operatingSystem, const std::wstring& userGuid, const std::wstring& partnerId,
    const std::wstring& programVersion)
{
    CQlbResult result;
    ns1__ProductsRequestV3* productsRequest
        = BuildRequest(context, 0, 1, language, operatingSystem, userGuid, partnerId, programVersion);
    if (productsRequest == nullptr) {
        QLB_SET_NULL_POINTER(result, L"soap", kSource);
        return result;
    }
    for (const SVersionSearchResults& lookup : lookups) {
        // Skipped lookups add no entry. If every lookup is skipped, the request is still sent with
        // an empty list.
        if (!InRange(lookup.m_nRequestId, first, last) || lookup.m_nRequestId >= static_cast<int>(infos.size()))
            continue;
        ns1__ProductPropertiesV3* entry
            = BuildProductProperties(context, infos, lookup.m_nRequestId, lookup.m_nPatternId, &lookup.m_sVersion);
        if (entry == nullptr) {
            QLB_SET_NULL_POINTER(result, L"soap", kSource);
            return result;
        }
        productsRequest->ProductProperties->ProductPropertiesV3.push_back(entry);
    }

    _ns1__GetProductInfosAfterLookup request;
    request.productsRequest = productsRequest;
    _ns1__GetProductInfosAfterLookupResponse response;
    int error = CallWithFailover(*m_pEndpoint, m_sServiceUrls, [&](const char* endpoint) {
        return soap_call___ns2__GetProductInfosAfterLookup(context, endpoint, nullptr, &request, response);
    });
    if (error != SOAP_OK) {
        std::wstring text;
        GetErrorText(text, context);
        QLB_SET_ERROR(result, error, text, kSource);
        return result;
    }
    // Patterns in this answer are not acted on: one lookup round only.
    const ns1__ProductsResponseV4* answer = response.GetProductInfosAfterLookupResult;
    if (answer != nullptr && answer->ProductInfos != nullptr) {
        // Null products are passed on; FillProductInfos returns at once for them.
        for (const ns1__ProductInfosV4* product : answer->ProductInfos->ProductInfosV4)
            FillProductInfos(product, first, last, &infos);
    }
    return result;
}

// Tries the patterns in order and keeps the first result that is version text. With null patterns
// it returns at once, leaving patternId and version untouched.
CQlbResult CSoapCon::RunVersionSearch(const ns1__ArrayOfPattern* patterns, int& patternId, std::wstring& version)
{
    CQlbResult result(0);
    if (patterns == nullptr)
        return result;
    CSoftwareScanner scanner;
    for (const ns1__Pattern* pattern : patterns->Pattern) {
        // A pattern without Attribute or Path is skipped. File may be null.
        if (pattern == nullptr || pattern->Attribute == nullptr || pattern->Path == nullptr)
            continue;
        std::wstring attribute = Converted(pattern->Attribute);
        std::wstring path = Converted(pattern->Path);
        std::wstring file = Converted(pattern->File);
        std::wstring found;
        // Set before searching, so patternId names the last pattern tried even when all of them
        // fail. With patterns 7 and 9, where 7 fails and 9 reads " 1.2.3\n", the results are 9 and
        // "1.2.3".
        patternId = pattern->Id;
        result = scanner.SearchVersion(path, file, attribute, found);
        if (!result.m_bOk)
            continue;
        // What goes back to the service is a version, not whatever the
        // pattern read (a list of key names, a file's text, a path).
        const size_t begin = found.find_first_not_of(L" \t\r\n");
        const std::wstring trimmed = begin == std::wstring::npos
            ? std::wstring()
            : found.substr(begin, found.find_last_not_of(L" \t\r\n") - begin + 1);
        if (CSoftwareScanner::IsVersionText(trimmed)) {
            version = trimmed;
            return result;
        }
        GetAppLog().Write(LOG_INF, kSource, L"pattern %i found no version", pattern->Id);
        // Replaces the search's success so that a last pattern which read no version reports the
        // error "not a version".
        result = CQlbResult();
        QLB_SET_ERROR(result, 1, L"not a version", kSource);
    }
    // A program whose patterns all failed is still sent, with no version.
    version.clear();
    // Returns the last pattern's outcome, or the starting value when no pattern was usable.
    // GetProductsInfosV4 ignores it either way.
    return result;
}
