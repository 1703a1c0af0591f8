/*
 * Creates and frees the program's gSOAP contexts. Each context gets a TLS set-up that runs once
 * per process behind an atomic flag and a mutex, UTF-8 string handling, and a plug-in that
 * replaces the User-Agent header. The plug-in stores the post-header hook it displaced, per
 * context, and every header call goes through PostHeaderWithUserAgent, which swaps the value and
 * forwards to that stored hook. Copy and delete callbacks let the runtime duplicate and release
 * that stored pointer along with the context. Tests can swap the TLS set-up function and clear the
 * flag.
 */
#include "service/SoapContext.h"

#include "foundation/QlbDefs.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace {

std::mutex g_tlsLock;
std::atomic<bool> g_tlsReady { false };
// The set-up InitServiceTls runs. It is read and changed only under g_tlsLock, so a test swap
// cannot race a running set-up.
void (*g_tlsSetUp)() = soap_ssl_init; // guarded by g_tlsLock

// The runtime writes "gSOAP/2.8" as User-Agent through its post-header hook;
// a plug-in keeps the hook it replaces, per context, and passes every other
// header through unchanged.
const char kUserAgentPluginId[] = "QlbUserAgent";

struct SUserAgentPlugin {
    // The hook in place when the plug-in registered; every header is finally written through it.
    int (*m_previous)(struct soap*, const char*, const char*);
};

int PostHeaderWithUserAgent(struct soap* soap, const char* key, const char* value)
{
    auto* data = static_cast<SUserAgentPlugin*>(soap_lookup_plugin(soap, kUserAgentPluginId));
    // Without the plug-in data there is no hook to forward to, so the header fails with a plug-in
    // error instead of being dropped.
    if (data == nullptr || data->m_previous == nullptr)
        return soap->error = SOAP_PLUGIN_ERROR;
    // Only the exact, case-sensitive key "User-Agent" is replaced. A null key and every other
    // header pass through unchanged.
    if (key != nullptr && strcmp(key, "User-Agent") == 0)
        value = ServiceUserAgent();
    return data->m_previous(soap, key, value);
}

int CopyUserAgentPlugin(struct soap* soap, struct soap_plugin* dst, struct soap_plugin* src)
{
    (void)soap; // SOAP_MALLOC ignores it in this build
    // A copied context gets its own block holding the same previous hook, so freeing either
    // context leaves the other's block intact.
    auto* copy = static_cast<SUserAgentPlugin*>(SOAP_MALLOC(soap, sizeof(SUserAgentPlugin)));
    if (copy == nullptr)
        return SOAP_EOM;
    *copy = *static_cast<SUserAgentPlugin*>(src->data);
    dst->data = copy;
    return SOAP_OK;
}

void DeleteUserAgentPlugin(struct soap* soap, struct soap_plugin* p)
{
    (void)soap;
    // Frees the block made by the create or copy callback, and clears the pointer so it is not
    // reused.
    SOAP_FREE(soap, p->data);
    p->data = nullptr;
}

int CreateUserAgentPlugin(struct soap* soap, struct soap_plugin* p, void*)
{
    auto* data = static_cast<SUserAgentPlugin*>(SOAP_MALLOC(soap, sizeof(SUserAgentPlugin)));
    if (data == nullptr)
        return SOAP_EOM;
    // Must be read before fposthdr is overwritten below; otherwise the plug-in would forward to
    // itself.
    data->m_previous = soap->fposthdr;
    p->id = kUserAgentPluginId;
    p->data = data;
    p->fcopy = CopyUserAgentPlugin;
    p->fdelete = DeleteUserAgentPlugin;
    soap->fposthdr = PostHeaderWithUserAgent;
    return SOAP_OK;
}

} // namespace

const char* ServiceUserAgent()
{
    // A literal: the header hook calls this, and nothing may throw there.
    return "Quellbrook " QLB_VERSION_TEXT;
}

int InstallServiceUserAgent(struct soap* soap)
{
    if (soap == nullptr)
        return SOAP_ERR;
    // A second install on the same context is a no-op returning SOAP_OK.
    if (soap_lookup_plugin(soap, kUserAgentPluginId) != nullptr)
        return SOAP_OK;
    return soap_register_plugin(soap, CreateUserAgentPlugin);
}

void InitServiceTls()
{
    // The acquire load pairs with the release store after set-up, so a thread that sees true also
    // sees what the set-up did.
    if (g_tlsReady.load(std::memory_order_acquire))
        return;
    std::lock_guard<std::mutex> guard(g_tlsLock);
    // Checked again under the lock, because another thread may have finished the set-up while this
    // one waited.
    if (g_tlsReady.load(std::memory_order_relaxed))
        return;
    g_tlsSetUp();
    // Set only after the set-up has returned.
    g_tlsReady.store(true, std::memory_order_release);
}

void ResetServiceTlsForTests(void (*setUp)())
{
    std::lock_guard<std::mutex> guard(g_tlsLock);
    g_tlsSetUp = setUp != nullptr ? setUp : soap_ssl_init;
    // The next InitServiceTls runs the new set-up once.
    g_tlsReady.store(false, std::memory_order_release);
}

struct soap* NewServiceContext()
{
    InitServiceTls();
    // SOAP_C_UTFSTRING keeps strings as UTF-8 bytes in both directions.
    struct soap* soap = soap_new1(SOAP_C_UTFSTRING);
    if (soap == nullptr)
        return nullptr;
    // On failure the context is freed here, so the caller only ever sees null or a fully prepared
    // context.
    if (InstallServiceUserAgent(soap) != SOAP_OK) {
        FreeServiceContext(soap);
        return nullptr;
    }
    return soap;
}

void FreeServiceContext(struct soap* soap)
{
    if (soap == nullptr)
        return;
    // Managed objects are deleted before the context's temporary data is freed, and only then is
    // the context itself closed and released.
    soap_destroy(soap);
    soap_end(soap);
    soap_free(soap); // soap_done, then the memory
}
