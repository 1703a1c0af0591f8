// The uninstall-key watcher of the registry store's long-lived instance.
#include "QlbRegistryManager.h"

#include "UninstallWatcher.h"

BOOL CQlbRegistryManager::StartUninstallWatch()
{
    return CUninstallWatcher::Start(m_notifyWindow) ? TRUE : FALSE;
}

void CQlbRegistryManager::StopUninstallWatch()
{
    CUninstallWatcher::Stop();
}
