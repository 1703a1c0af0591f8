#pragma once
// Inside the service connection: the protocol context of one operation and
// the call with one fail-over. Not for other modules; they use CSoapCon.
#include <string>

#include "inventory/connection/SoapCon.h"
#include "service/ServiceEndpoint.h"
#include "service/SoapContext.h" // the binding and its context owner

// The common start of a service operation: the context's memory and
// CSoapCon::InitSoap. False (with the result failed) when nothing may be sent.
bool PrepareCall(CSoapCon& connection, const CSoapContext& context, CQlbResult& result);
// The result of a call that failed on both endpoints: the runtime's code and
// the fault text.
void SetCallError(CQlbResult& result, struct soap* context, int error, int line);

#define QLB_SET_CALL_ERROR(context, result, error) SetCallError((result), (context).Get(), (error), __LINE__)

// The password of the certificate file's key: a setting stored encrypted,
// with the built-in default when it is absent. Never logged.
std::string CertificateKeyPassword();

// The receive and send time-outs of every service context (60 s): tests
// that make the peer wait shorten them. 0 restores the default.
void SetServiceTimeoutsForTests(int receiveSendSeconds);

// Calls the stub at the current endpoint and, when that fails, once more at
// the other one. Returns the runtime's error code of the last call.
// afterCall(isRetry, error) runs after each call, before a retry: the place
// for a caller's log lines. The failed call switches the process away from
// the host it used (unless another call already did), and the other host
// stays chosen while any connection is open.
template <typename Stub, typename AfterCall>
int CallWithFailover(CServiceEndpoint& endpoints, Stub stub, AfterCall afterCall)
{
    const int host = endpoints.CurrentHost();
    std::string endpoint = endpoints.GetServiceUrl(host);
    int error = stub(endpoint.c_str());
    afterCall(false, error);
    if (error != SOAP_OK) {
        endpoints.SwitchAwayFrom(host);
        endpoint = endpoints.GetServiceUrl(host == 0 ? 1 : 0);
        error = stub(endpoint.c_str());
        afterCall(true, error);
    }
    return error;
}

template <typename Stub> int CallWithFailover(CServiceEndpoint& endpoints, Stub stub)
{
    return CallWithFailover(endpoints, stub, [](bool, int) {});
}
