#include "inventory/model/SoftwareItemEnvironment.h"

#include <atomic>

namespace {
// Installed once at start-up and read by items on any thread.
std::atomic<ISoftwareItemEnvironment*> g_environment { nullptr };
} // namespace

const wchar_t kDefaultBrandingKey[] = L"default";

void SetAppSoftwareItemEnvironment(ISoftwareItemEnvironment* environment) { g_environment.store(environment); }

ISoftwareItemEnvironment* GetAppSoftwareItemEnvironment() { return g_environment.load(); }
