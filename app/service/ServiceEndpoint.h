#pragma once
// Where the update service is reached and through which proxy, read from the
// settings at every call so that a changed setting takes effect with the next
// request.
//
// The application object owns one instance and forwards its endpoint and
// proxy getters to it; the service connection is handed that instance, since
// the backup-host toggle must be shared by every connection of the process.
//
// Fail-over: a call that fails switches away from the host it used, and only
// when no other call has switched already (compare-and-set on the host read
// before the call), so two jobs failing on the same dead host switch once.
// Nothing else moves the toggle while a connection is open: the first
// connection of a quiet process starts on the primary host again.
//
// Safe to use from several threads at once: the endpoint is returned as a copy
// per call, the toggle is atomic and the open connections are counted under a
// lock.
#include <windows.h>

#include <atomic>
#include <mutex>
#include <string>

// The service's built-in hosts.
const wchar_t kServicePrimaryHost[] = L"service.quellbrook.com";
const wchar_t kServiceBackupHost[] = L"service2.quellbrook.com";

struct SServiceHosts {
    std::wstring m_primaryHost = kServicePrimaryHost;
    std::wstring m_backupHost = kServiceBackupHost;
    int m_httpPort = 80;
    int m_httpsPort = 443;
};

class CServiceEndpoint {
public:
    // Tests pass hosts on 127.0.0.1; the program keeps the built-in ones.
    explicit CServiceEndpoint(const SServiceHosts& hosts = SServiceHosts());
    CServiceEndpoint(const CServiceEndpoint&) = delete;
    CServiceEndpoint& operator=(const CServiceEndpoint&) = delete;

    // The endpoint of the next service call, as UTF-8: the own endpoints
    // Server/ServerSec when both can be read (by SSL, empty texts taken as
    // they are), else the built-in HTTPS endpoint when SSL is non-zero, else
    // the built-in HTTP endpoint, on the backup host while the toggle is set.
    std::string GetServiceUrl() const;
    // The same on a given host: 0 primary, 1 backup.
    std::string GetServiceUrl(int host) const;

    // The setting SSL, 0 when it cannot be read.
    DWORD UseSSL() const;

    // The proxy: TRUE only when Proxy is 1 and, when Auth is 1, user and
    // password were read. Port is the leading number of the Port text (0 when
    // it has none). On FALSE the out-parameters may hold part of the values.
    BOOL GetProxy(std::wstring& host, int& port, std::wstring& user, std::wstring& password) const;

    // The backup-host toggle: 0 primary, 1 backup. A call reads it before it
    // starts; when the call failed, SwitchAwayFrom(that host) moves the toggle
    // to the other host unless it no longer names the failed one.
    int CurrentHost() const;
    void SwitchAwayFrom(int failedHost);
    bool IsBackupHost() const;

    // Every service connection is open from its construction to its end; the
    // first one opened while none is open starts on the primary host.
    void BeginConnection();
    void EndConnection();

private:
    SServiceHosts m_hosts;
    std::atomic<int> m_backupHost { 0 };
    std::mutex m_connectionsLock;
    int m_openConnections = 0; // guarded by m_connectionsLock
};

// The endpoint settings every service connection uses unless it is given its
// own: the application object hands over the instance it owns; until then one
// with the built-in hosts stands in. The backup-host toggle lives there, so it
// is shared by all connections of the process.
CServiceEndpoint& GetAppServiceEndpoint();
void SetAppServiceEndpoint(CServiceEndpoint* endpoint);
