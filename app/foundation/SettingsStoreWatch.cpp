// The uninstall-key watcher of the registry store's long-lived instance.
#include "foundation/SettingsStore.h"

#include "foundation/UninstallWatcher.h"

BOOL CQlbSettingsStore::StartUninstallWatch() { return CUninstallWatcher::Start(m_notifyWindow) ? TRUE : FALSE; }

void CQlbSettingsStore::StopUninstallWatch() { CUninstallWatcher::Stop(); }
