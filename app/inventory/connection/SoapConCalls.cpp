// The service operations other than the product-information exchange: each
// takes the connection's context, sends one request (RateProduct one per
// change), fails over once, and converts the answer.
#include "inventory/connection/SoapCon.h"

#include "inventory/model/GetPriceData.h"
#include "inventory/model/NewsItem.h"
#include "inventory/model/RatingChange.h"
#include "inventory/connection/SoapConCall.h"

namespace {

// Module name that every error set in this file reports as its source.
const wchar_t kSource[] = L"SoapCon";

} // namespace

// Writes serverTime only when the call succeeds on one of the two endpoints. On any failure it is
// left as the caller passed it, and the result carries the error.
CQlbResult CSoapCon::GetLastServerUpdate(__time64_t& serverTime)
{
    CQlbResult result;
    struct soap* context = BeginCall(result);
    // Without a context nothing is sent, and the result is returned exactly as BeginCall left it.
    if (context == nullptr)
        return result;
    SCallScope scope { *this };
    _ns1__GetLastServerUpdate request;
    _ns1__GetLastServerUpdateResponse response;
    // The stub receives the URL that CallWithFailover picked. Request and response are captured by
    // reference, so a retry sends the same request and overwrites the same response.
    int error = CallWithFailover(*m_pEndpoint, m_sServiceUrls, [&](const char* endpoint) {
        return soap_call___ns2__GetLastServerUpdate(context, endpoint, nullptr, &request, response);
    });
    if (error != SOAP_OK) {
        QLB_SET_CALL_ERROR(context, result, error);
        return result;
    }
    serverTime = static_cast<__time64_t>(response.GetLastServerUpdateResult);
    return result;
}

// Appends to news and never clears it, so items from earlier calls stay in front of the new ones.
CQlbResult CSoapCon::GetMessagesV2(const std::wstring& language, const std::wstring& operatingSystem,
    const std::wstring& userGuid, const std::wstring& partnerId, const std::wstring& programVersion,
    std::vector<std::unique_ptr<CNewsItem>>& news)
{
    CQlbResult result;
    struct soap* context = BeginCall(result);
    if (context == nullptr)
        return result;
    SCallScope scope { *this };
    // Allocated in the connection's context, so the request lives as long as the context and is
    // not freed here.
    ns1__MessageRequest* messageRequest = soap_new_ns1__MessageRequest(context);
    if (messageRequest == nullptr) {
        QLB_SET_NULL_POINTER(result, L"soap", kSource);
        return result;
    }
    // Each text is copied into a string owned by the context, which keeps the pointers valid until
    // the call has been sent.
    messageRequest->Language = NewUtf8(context, language);
    messageRequest->OperatingSystem = NewUtf8(context, operatingSystem);
    messageRequest->UserGuid = NewUtf8(context, userGuid);
    messageRequest->PartnerId = NewUtf8(context, partnerId);
    messageRequest->QuellbrookVersion = NewUtf8(context, programVersion);
    _ns1__GetMessagesV2 request;
    request.messageRequest = messageRequest;
    _ns1__GetMessagesV2Response response;
    int error = CallWithFailover(*m_pEndpoint, m_sServiceUrls, [&](const char* endpoint) {
        return soap_call___ns2__GetMessagesV2(context, endpoint, nullptr, &request, response);
    });
    if (error != SOAP_OK) {
        QLB_SET_CALL_ERROR(context, result, error);
        return result;
    }
    // An answer without a message list counts as success, and nothing is appended.
    if (response.GetMessagesV2Result == nullptr)
        return result;
    for (const ns1__MessageInfos* message : response.GetMessagesV2Result->MessageInfos) {
        // A message that lacks any one of these five texts is skipped without an error. Id and
        // Date are copied without checks.
        if (message == nullptr || message->Url == nullptr || message->ExternUrl == nullptr || message->Title == nullptr
            || message->Type == nullptr || message->CultureName == nullptr)
            continue;
        auto item = std::make_unique<CNewsItem>();
        item->m_nNewsId = message->Id;
        item->m_tDate = static_cast<__time64_t>(message->Date);
        // The buffer is emptied before each conversion so that one field's text cannot remain in
        // the next field.
        std::wstring text;
        // A field whose text does not convert keeps CNewsItem's default value.
        if (Utf8ToWide(message->Title, text))
            item->SetTitle(text);
        text.clear();
        if (Utf8ToWide(message->Url, text))
            item->SetUrl(text);
        text.clear();
        if (Utf8ToWide(message->ExternUrl, text))
            item->SetExternUrl(text);
        text.clear();
        if (Utf8ToWide(message->Type, text))
            item->SetType(text);
        text.clear();
        if (Utf8ToWide(message->CultureName, text))
            item->SetCulture(text);
        news.push_back(std::move(item));
    }
    return result;
}

// Asks for the price of the single link m_nLinkId and writes m_sPrice only from a one-entry
// answer. Otherwise m_sPrice keeps its previous value.
CQlbResult CSoapCon::GetPrices(SGetPriceData& priceRequest)
{
    CQlbResult result;
    struct soap* context = BeginCall(result);
    if (context == nullptr)
        return result;
    SCallScope scope { *this };
    ns1__ArrayOfInt* linkIds = soap_new_ns1__ArrayOfInt(context);
    if (linkIds == nullptr) {
        QLB_SET_NULL_POINTER(result, L"soap", kSource);
        return result;
    }
    linkIds->int_.push_back(priceRequest.m_nLinkId);
    _ns1__GetPrices request;
    request.linkIds = linkIds;
    _ns1__GetPricesResponse response;
    int error = CallWithFailover(*m_pEndpoint, m_sServiceUrls, [&](const char* endpoint) {
        return soap_call___ns2__GetPrices(context, endpoint, nullptr, &request, response);
    });
    if (error != SOAP_OK) {
        QLB_SET_CALL_ERROR(context, result, error);
        return result;
    }
    // One link asked, so only an answer of exactly one price is its price.
    if (response.GetPricesResult != nullptr && response.GetPricesResult->string.size() == 1) {
        std::wstring price;
        // The conversion's success is not checked, so m_sPrice takes whatever text holds
        // afterwards. An answer of ["9.99"] gives L"9.99".
        Utf8ToWide(&response.GetPricesResult->string.front(), price);
        priceRequest.m_sPrice = price;
    }
    return result;
}

// An empty list returns success without opening a call. Each change is sent as its own request, in
// vector order.
CQlbResult CSoapCon::RateProduct(const std::vector<SRatingChange>& changes)
{
    CQlbResult result;
    if (changes.empty())
        return result;
    struct soap* context = BeginCall(result);
    if (context == nullptr)
        return result;
    SCallScope scope { *this };
    for (const SRatingChange& change : changes) {
        _ns1__RateProduct request;
        request.productId = change.m_nProductId;
        request.previousRating = change.m_nPreviousRating;
        request.currentRating = change.m_nCurrentRating;
        _ns1__RateProductResponse response;
        // Each change fails over on its own. With three changes where the second fails on both
        // hosts, the first is sent, the third is never sent, and the result carries the second
        // change's error.
        int error = CallWithFailover(*m_pEndpoint, m_sServiceUrls, [&](const char* endpoint) {
            return soap_call___ns2__RateProduct(context, endpoint, nullptr, &request, response);
        });
        if (error != SOAP_OK) {
            QLB_SET_CALL_ERROR(context, result, error);
            break; // later changes are not sent
        }
    }
    return result;
}

// Sends one profile record. Nothing is read from the response, so success means only that the call
// went through.
CQlbResult CSoapCon::SendMyQBData(const std::wstring& firstName, const std::wstring& eMail,
    const std::wstring& partnerId, const std::wstring& programVersion, const std::wstring& operatingSystem,
    int localeId)
{
    CQlbResult result;
    struct soap* context = BeginCall(result);
    if (context == nullptr)
        return result;
    SCallScope scope { *this };
    ns1__MyQBData* data = soap_new_ns1__MyQBData(context);
    if (data == nullptr) {
        QLB_SET_NULL_POINTER(result, L"soap", kSource);
        return result;
    }
    data->FirstName = NewUtf8(context, firstName);
    data->EMailAddy = NewUtf8(context, eMail);
    // The newsletter flag is true on every send; no parameter changes it.
    data->Newsletter = true;
    data->LocaleId = localeId;
    data->QuellbrookVersion = NewUtf8(context, programVersion);
    data->PartnerId = NewUtf8(context, partnerId);
    data->OperatingSystem = NewUtf8(context, operatingSystem);
    // The network address is left to the service to see; the client sends none.
    _ns1__SendMyQBData request;
    request.myQBData = data;
    _ns1__SendMyQBDataResponse response;
    int error = CallWithFailover(*m_pEndpoint, m_sServiceUrls, [&](const char* endpoint) {
        return soap_call___ns2__SendMyQBData(context, endpoint, nullptr, &request, response);
    });
    if (error != SOAP_OK)
        QLB_SET_CALL_ERROR(context, result, error);
    return result;
}
