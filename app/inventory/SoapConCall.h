#pragma once
// Inside the service connection: the protocol context of one operation and
// the call with one fail-over. Not for other modules; they use CSoapCon.
#include <string>

#include "SoapCon.h"
#include "SoapContext.h"  // the binding and its context owner

// The common start of a service operation: the context's memory and
// CSoapCon::InitSoap. False (with the result failed) when nothing may be sent.
bool PrepareCall(CSoapCon& connection, const CSoapContext& context, CQlbResult& result);
// The result of a call that failed on both endpoints: the runtime's code and
// the fault text.
void SetCallError(CQlbResult& result, struct soap* context, int error, int line);

#define QLB_SET_CALL_ERROR(context, result, error) SetCallError((result), (context).Get(), (error), __LINE__)

// What the settings say about reaching the service, read at each call so that
// a change takes effect with the next request.
// The endpoint now (primary or backup host).
std::string CurrentServiceUrl();
// After a failed call: the other endpoint from now on, until a connection ends.
void SwitchServiceEndpoint();
// When a connection ends: the primary endpoint for the next one.
void ResetServiceEndpoint();
bool ServiceUsesSsl();
// The password of the certificate file's key: a setting stored encrypted,
// with the built-in default when it is absent. Never logged.
std::string CertificateKeyPassword();
// False when no proxy is to be used; the user is empty when it needs no login.
bool ServiceProxy(std::wstring& host, int& port, std::wstring& user, std::wstring& password);

// The receive and send time-outs of every service context (60 s): tests
// that make the peer wait shorten them. 0 restores the default.
void SetServiceTimeoutsForTests(int receiveSendSeconds);

// Calls the stub at the current endpoint and, when that fails, once more at
// the other one. Returns the runtime's error code of the last call.
template <typename Stub>
int CallWithFailover(Stub stub)
{
    std::string endpoint = CurrentServiceUrl();
    int error = stub(endpoint.c_str());
    if (error != SOAP_OK) {
        SwitchServiceEndpoint();
        endpoint = CurrentServiceUrl();
        error = stub(endpoint.c_str());
    }
    return error;
}
