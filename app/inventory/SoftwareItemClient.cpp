#include "SoftwareItemClient.h"

#include <atomic>

namespace {
// Installed once at start-up and read by items on any thread.
std::atomic<ISoftwareItemClient*> g_client{nullptr};
}  // namespace

const wchar_t kDefaultBrandingKey[] = L"default";

void SetSoftwareItemClient(ISoftwareItemClient* client)
{
    g_client.store(client);
}

ISoftwareItemClient* GetSoftwareItemClient()
{
    return g_client.load();
}
