// Life cycle and context preparation of the service connection.
#include "inventory/connection/SoapCon.h"

#include <objbase.h>

#include <atomic>

#include "inventory/connection/SoapConCall.h"
#include "foundation/ModulePath.h"
#include "foundation/StrFormat.h"

namespace {

const wchar_t kSource[] = L"SoapCon";

// Server and client authentication, the server's certificate checked against
// the authorities of the certificate file only and against the host name of
// the endpoint, TLS 1.2 or later.
const unsigned short kTlsFlags = SOAP_SSL_REQUIRE_SERVER_AUTHENTICATION | SOAP_SSL_REQUIRE_CLIENT_AUTHENTICATION
    | SOAP_SSL_NO_DEFAULT_CA_PATH | SOAP_TLSv1_2 | SOAP_TLSv1_3;

const int kReceiveSendTimeout = 60;
const int kConnectTimeout = 5;
const int kAcceptTimeout = 60;
std::atomic<int> g_receiveSendTimeout { kReceiveSendTimeout };

bool IsHttpsUrl(const std::string& url) { return _strnicmp(url.c_str(), "https://", 8) == 0; }

// The runtime's own connect (the same for every context), taken from the
// first context prepared.
std::atomic<SOAP_SOCKET (*)(struct soap*, const char*, const char*, int)> g_runtimeOpen { nullptr };

// The receive and send time-outs are the socket's own: the runtime would
// otherwise make the socket non-blocking and wait in select before every
// receive and send, which costs a round trip to the system per call.
SOAP_SOCKET OpenWithSocketTimeouts(struct soap* soap, const char* endpoint, const char* host, int port)
{
    SOAP_SOCKET socket = g_runtimeOpen.load()(soap, endpoint, host, port);
    if (soap_valid_socket(socket)) {
        const DWORD timeoutMs = static_cast<DWORD>(g_receiveSendTimeout.load()) * 1000;
        setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeoutMs), sizeof(timeoutMs));
        setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&timeoutMs), sizeof(timeoutMs));
    }
    return socket;
}

} // namespace

void SetCallError(CQlbResult& result, struct soap* context, int error, int line)
{
    std::wstring text;
    CSoapCon::GetErrorText(text, context);
    result.SetError(error, text, kSource, line);
}

void SetServiceTimeoutsForTests(int receiveSendSeconds)
{
    g_receiveSendTimeout = receiveSendSeconds > 0 ? receiveSendSeconds : kReceiveSendTimeout;
}

CSoapCon::CSoapCon(CServiceEndpoint* endpoint)
    : m_pEndpoint(endpoint ? endpoint : &GetAppServiceEndpoint())
{
    m_pEndpoint->BeginConnection();
    // S_FALSE (already initialised on this thread) still needs its balancing
    // CoUninitialize; RPC_E_CHANGED_MODE does not.
    HRESULT hr = CoInitialize(nullptr);
    m_bComInitialised = SUCCEEDED(hr);
}

CSoapCon::~CSoapCon()
{
    FreeProgramList();
    CloseProgramList();
    FreeServiceContext(m_pCallSoap); // closes a kept connection
    if (!m_sProxyPassword.empty())
        SecureZeroMemory(&m_sProxyPassword[0], m_sProxyPassword.size());
    m_pEndpoint->EndConnection();
    if (m_bComInitialised)
        CoUninitialize();
}

CQlbResult CSoapCon::InitSoap(struct soap* context, BOOL* useProxy)
{
    CQlbResult result;
    if (context == nullptr) {
        QLB_SET_NULL_POINTER(result, L"soap", kSource);
        return result;
    }
    if (useProxy == nullptr) {
        QLB_SET_NULL_POINTER(result, L"useproxy", kSource);
        return result;
    }
    if (UsesTls()) {
        // The TLS library was set up before the context was made (NewServiceContext).
        std::string certPath = GetCertPath();
        // Never a null password: OpenSSL would then ask on a console.
        std::string password = CertificateKeyPassword();
        int error = soap_ssl_client_context(
            context, kTlsFlags, certPath.c_str(), password.c_str(), certPath.c_str(), nullptr, nullptr);
        SecureZeroMemory(&password[0], password.size());
        // The TLS client context holds what it needs; the texts go now.
        context->keyfile = nullptr;
        context->password = nullptr;
        context->cafile = nullptr;
        if (error != SOAP_OK) {
            std::wstring text;
            GetErrorText(text, context);
            QLB_SET_ERROR(result, error, text, kSource);
        }
    }
    // Receive and send: 60 s each, set on the socket when it is connected.
    if (context->fopen != OpenWithSocketTimeouts) {
        if (g_runtimeOpen.load() == nullptr)
            g_runtimeOpen = context->fopen;
        context->fopen = OpenWithSocketTimeouts;
    }
    context->recv_timeout = 0;
    context->send_timeout = 0;
    context->connect_timeout = kConnectTimeout;
    context->accept_timeout = kAcceptTimeout;
    *useProxy = SetProxy(context);
    return result;
}

bool CSoapCon::UsesTls() const
{
    // An own https:// address needs the same context as the built-in one,
    // whatever SSL says: the runtime's default would take old TLS versions
    // and show no client certificate.
    return m_pEndpoint->UseSSL() != 0 || IsHttpsUrl(m_pEndpoint->GetServiceUrl(0))
        || IsHttpsUrl(m_pEndpoint->GetServiceUrl(1));
}

BOOL CSoapCon::SetProxy(struct soap* context)
{
    if (context == nullptr)
        return FALSE;
    std::wstring host;
    int port = 0;
    std::wstring user;
    std::wstring password;
    if (!m_pEndpoint->GetProxy(host, port, user, password)) {
        context->proxy_host = nullptr;
        context->proxy_port = 0;
        context->proxy_userid = nullptr;
        context->proxy_passwd = nullptr;
        return FALSE;
    }
    // The texts stay with this object: a context's own memory is freed after
    // every call, and the call context outlives its calls.
    if (!m_sProxyPassword.empty())
        SecureZeroMemory(&m_sProxyPassword[0], m_sProxyPassword.size());
    m_sProxyHost = WideToUtf8(host);
    m_sProxyUser = WideToUtf8(user);
    m_sProxyPassword = WideToUtf8(password);
    context->proxy_host = m_sProxyHost.c_str();
    context->proxy_port = port;
    context->proxy_userid = user.empty() ? nullptr : m_sProxyUser.c_str();
    context->proxy_passwd = user.empty() ? nullptr : m_sProxyPassword.c_str();
    if (!password.empty())
        SecureZeroMemory(&password[0], password.size() * sizeof(wchar_t));
    return TRUE;
}

struct soap* CSoapCon::CallContext()
{
    if (m_pCallSoap == nullptr) {
        m_pCallSoap = NewServiceContext();
        m_bCallSoapPrepared = false;
        // Kept open between calls while the server keeps it.
        if (m_pCallSoap != nullptr) {
            soap_set_imode(m_pCallSoap, SOAP_IO_KEEPALIVE);
            soap_set_omode(m_pCallSoap, SOAP_IO_KEEPALIVE);
        }
    }
    return m_pCallSoap;
}

CQlbResult CSoapCon::PrepareCallContext()
{
    CQlbResult result;
    if (m_pCallSoap == nullptr) {
        QLB_SET_NULL_POINTER(result, L"soap", kSource);
        return result;
    }
    if (m_bCallSoapPrepared)
        return result;
    m_sServiceUrls[0] = m_pEndpoint->GetServiceUrl(0);
    m_sServiceUrls[1] = m_pEndpoint->GetServiceUrl(1);
    BOOL useProxy = FALSE;
    result = InitSoap(m_pCallSoap, &useProxy);
    if (result.m_bOk)
        m_bCallSoapPrepared = true;
    else
        m_bDiscardCallSoap = true; // a half-made TLS context is not used again
    return result;
}

struct soap* CSoapCon::BeginCall(CQlbResult& result)
{
    if (CallContext() == nullptr) {
        QLB_SET_NULL_POINTER(result, L"soap", kSource);
        return nullptr;
    }
    result = PrepareCallContext();
    if (!result.m_bOk) {
        EndCall();
        return nullptr;
    }
    return m_pCallSoap;
}

void CSoapCon::EndCall()
{
    if (m_pCallSoap == nullptr)
        return;
    if (m_bDiscardCallSoap) {
        FreeServiceContext(m_pCallSoap);
        m_pCallSoap = nullptr;
        m_bDiscardCallSoap = false;
        m_bCallSoapPrepared = false;
        return;
    }
    soap_destroy(m_pCallSoap);
    soap_end(m_pCallSoap); // closes the connection unless the server keeps it
}

std::string CSoapCon::GetCertPath()
{
    const std::wstring folder = GetModuleFolder();
    if (folder.empty())
        return std::string();
    return ToUtf8(FormatW(L"%s\\qb_cert.pem", folder.c_str()));
}

void CSoapCon::GetErrorText(std::wstring& text, struct soap* context)
{
    text.clear();
    if (context == nullptr)
        return;
    std::wstring fault;
    if (!Utf8ToWide(soap_fault_string(context), fault))
        return;
    std::wstring detail;
    if (Utf8ToWide(soap_fault_detail(context), detail))
        text = FormatW(L"%s : %s", fault.c_str(), detail.c_str());
    else
        text = fault;
}
