#pragma once
// Inside the service connection: the call with one fail-over and its error.
// Not for other modules; they use CSoapCon.
#include <string>

#include "inventory/connection/SoapCon.h"
#include "service/ServiceEndpoint.h"
#include "service/SoapContext.h" // the binding and its context owner

// The result of a call that failed on both endpoints: the runtime's code and
// the fault text.
void SetCallError(CQlbResult& result, struct soap* context, int error, int line);

#define QLB_SET_CALL_ERROR(context, result, error) SetCallError((result), (context), (error), __LINE__)

// Every text of a request goes through here: a string of the context (it goes
// with the context) holding CSoapCon::WideToUtf8 of the text. Null when
// memory runs out.
std::string* NewUtf8(struct soap* context, const std::wstring& text);

// The password of the certificate file's key: a setting stored encrypted,
// with the built-in default when it is absent. Never logged.
std::string CertificateKeyPassword();

// The receive and send time-outs of every service context (60 s): tests
// that make the peer wait shorten them. 0 restores the default.
void SetServiceTimeoutsForTests(int receiveSendSeconds);

// Calls the stub at the endpoint of the current host and, when that fails,
// once more at the other one (urls: the endpoints of the primary and the
// backup host). Returns the runtime's error code of the last call.
// afterCall(isRetry, error) runs after each call, before a retry: the place
// for a caller's log lines. The failed call switches the process away from
// the host it used (unless another call already did), and the other host
// stays chosen while any connection is open.
template <typename Stub, typename AfterCall>
int CallWithFailover(CServiceEndpoint& endpoints, const std::string (&urls)[2], Stub stub, AfterCall afterCall)
{
    const int host = endpoints.CurrentHost();
    int error = stub(urls[host].c_str());
    afterCall(false, error);
    if (error != SOAP_OK) {
        endpoints.SwitchAwayFrom(host);
        error = stub(urls[host == 0 ? 1 : 0].c_str());
        afterCall(true, error);
    }
    return error;
}

template <typename Stub> int CallWithFailover(CServiceEndpoint& endpoints, const std::string (&urls)[2], Stub stub)
{
    return CallWithFailover(endpoints, urls, stub, [](bool, int) {});
}
