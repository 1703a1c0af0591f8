// Life cycle and context preparation of the service connection.
#include "inventory/connection/SoapCon.h"

#include <objbase.h>

#include <atomic>
#include <mutex>

#include "inventory/connection/SoapConCall.h"
#include "foundation/Log.h"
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

// The runtime's own connect and close (the same for every context), taken
// from the first context prepared.
std::atomic<SOAP_SOCKET (*)(struct soap*, const char*, const char*, int)> g_runtimeOpen { nullptr };
std::atomic<int (*)(struct soap*, SOAP_SOCKET)> g_runtimeClose { nullptr };

SOAP_SOCKET OpenWithSocketTimeouts(struct soap* soap, const char* endpoint, const char* host, int port);
int CloseKnownSocket(struct soap* soap, SOAP_SOCKET socket);

} // namespace

// Abandons the calls of a connection once its cancel event is signalled: a
// wait of the system's thread pool shuts down the socket of the call in
// progress, which ends a blocking send or receive at once (they would
// otherwise wait up to the receive time-out), and every later connect of the
// connection is refused. The socket is known here from the moment the
// runtime has connected it until the runtime closes it, both under the lock,
// so a socket number that the system has since given to another connection
// is never touched.
class CCallAbandon {
public:
    explicit CCallAbandon(HANDLE cancelEvent)
        : m_cancelEvent(cancelEvent)
    {
        if (!RegisterWaitForSingleObject(&m_wait, cancelEvent, OnCancel, this, INFINITE, WT_EXECUTEONLYONCE)) {
            // The event is still asked before each call: only a call already
            // waiting for its answer is not abandoned.
            m_wait = nullptr;
            GetAppLog().Write(LOG_ERR, kSource, L"the cancel event cannot be watched: %lu", GetLastError());
        }
    }
    ~CCallAbandon()
    {
        // Waits for a callback that runs: it uses this object.
        if (m_wait != nullptr)
            UnregisterWaitEx(m_wait, INVALID_HANDLE_VALUE);
    }
    CCallAbandon(const CCallAbandon&) = delete;
    CCallAbandon& operator=(const CCallAbandon&) = delete;

    bool IsAbandoned() const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_bAbandoned || WaitForSingleObject(m_cancelEvent, 0) == WAIT_OBJECT_0;
    }

    // The runtime has connected the socket; shut down at once when abandoned.
    void Attach(SOAP_SOCKET socket)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_socket = socket;
        if (m_bAbandoned || WaitForSingleObject(m_cancelEvent, 0) == WAIT_OBJECT_0) {
            m_bAbandoned = true;
            ShutDown();
        }
    }

    // The runtime closes the socket.
    void Detach(SOAP_SOCKET socket)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_socket == socket)
            m_socket = SOAP_INVALID_SOCKET;
    }

private:
    static VOID CALLBACK OnCancel(PVOID context, BOOLEAN)
    {
        CCallAbandon* self = static_cast<CCallAbandon*>(context);
        std::lock_guard<std::mutex> guard(self->m_lock);
        self->m_bAbandoned = true;
        self->ShutDown();
    }

    // Under the lock. A blocking receive wakes when the socket is shut down;
    // where it would not, cancelling its I/O ends it.
    void ShutDown()
    {
        if (!soap_valid_socket(m_socket))
            return;
        shutdown(m_socket, SD_BOTH);
        CancelIoEx(reinterpret_cast<HANDLE>(m_socket), nullptr);
    }

    HANDLE m_cancelEvent; // not owned
    HANDLE m_wait = nullptr;
    mutable std::mutex m_lock;
    SOAP_SOCKET m_socket = SOAP_INVALID_SOCKET;
    bool m_bAbandoned = false;
};

namespace {

// The receive and send time-outs are the socket's own: the runtime would
// otherwise make the socket non-blocking and wait in select before every
// receive and send, which costs a round trip to the system per call. A
// connection that has been abandoned connects no more.
SOAP_SOCKET OpenWithSocketTimeouts(struct soap* soap, const char* endpoint, const char* host, int port)
{
    auto* abandon = static_cast<CCallAbandon*>(soap->user);
    if (abandon != nullptr && abandon->IsAbandoned()) {
        soap_set_receiver_error(soap, "Abandoned", "the call was abandoned", SOAP_TCP_ERROR);
        return SOAP_INVALID_SOCKET;
    }
    SOAP_SOCKET socket = g_runtimeOpen.load()(soap, endpoint, host, port);
    if (soap_valid_socket(socket)) {
        const DWORD timeoutMs = static_cast<DWORD>(g_receiveSendTimeout.load()) * 1000;
        setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeoutMs), sizeof(timeoutMs));
        setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&timeoutMs), sizeof(timeoutMs));
        if (abandon != nullptr)
            abandon->Attach(socket);
    }
    return socket;
}

int CloseKnownSocket(struct soap* soap, SOAP_SOCKET socket)
{
    if (auto* abandon = static_cast<CCallAbandon*>(soap->user))
        abandon->Detach(socket);
    return g_runtimeClose.load()(soap, socket);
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

CSoapCon::CSoapCon(CServiceEndpoint* endpoint, HANDLE cancelEvent)
    : m_pEndpoint(endpoint ? endpoint : &GetAppServiceEndpoint())
    , m_pAbandon(cancelEvent != nullptr ? new CCallAbandon(cancelEvent) : nullptr)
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
    if (context->fclosesocket != CloseKnownSocket) {
        if (g_runtimeClose.load() == nullptr)
            g_runtimeClose = context->fclosesocket;
        context->fclosesocket = CloseKnownSocket;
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
            m_pCallSoap->user = m_pAbandon.get();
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

bool CSoapCon::IsAbandoned() const { return m_pAbandon != nullptr && m_pAbandon->IsAbandoned(); }

struct soap* CSoapCon::BeginCall(CQlbResult& result)
{
    if (IsAbandoned()) {
        QLB_SET_ERROR(result, SOAP_TCP_ERROR, L"the call was abandoned", kSource);
        return nullptr;
    }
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

bool CSoapCon::IsRefusal(const CQlbResult& result) { return !result.m_bOk && result.m_nCode == SOAP_FAULT; }
