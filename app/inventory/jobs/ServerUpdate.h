#pragma once
// The server update: the network half of a search for updates.
//
// The document hands copies of the installed programs, of the programs of
// every imported list and of the news to a CServerUpdate and starts it. Its
// worker (the worker pattern of Worker.h) asks the service when its data last
// changed, fetches the general news when it has newer data, sends the
// programs in packages of 20, merges the answers into its copies, stores the
// time of the scan and sends WM_PRODUCTS_RECEIVED or WM_REQUEST_FAILED
// (0, SServerUpdateResult*) to the owner window. The worker shares ownership
// of the object (hold it in a std::shared_ptr); the document touches it only
// before Start and once the message has arrived, while the worker waits in
// the send. Stop (or a new CServerUpdate) cancels a run: it takes no further
// step and sends nothing, a call it waits for is abandoned, and a later run
// never receives its result.
#include <windows.h>

#include <memory>
#include <vector>

#include "inventory/model/NewsList.h"
#include "inventory/model/ProductInfos.h"
#include "foundation/QlbResult.h"
#include "inventory/jobs/ServerUpdateResult.h"
#include "inventory/model/SoftwareList.h"

class CIncludeList;
class CWorkerRun;
struct SRequestTexts;

class CServerUpdate : public std::enable_shared_from_this<CServerUpdate> {
public:
    // Empty lists; cancels a server update that still runs.
    explicit CServerUpdate(HWND owner);
    virtual ~CServerUpdate();
    CServerUpdate(const CServerUpdate&) = delete;
    CServerUpdate& operator=(const CServerUpdate&) = delete;

    // --- Document side, on the main thread ---
    // Appends copies of every item of the installed list.
    void SetSoftware(CSoftwareList& installed);
    // Replaces the news by deep copies.
    void SetNews(const CNewsList& news);
    // A copy of an imported program that remembers its list; nulls are ignored.
    void AddImportItem(CSoftwareItem* item, CSoftwareList* sourceList);
    void ClearImports();
    // Starts the worker. FALSE when a server update runs already, when the
    // object is not held by a std::shared_ptr, or when the thread cannot start.
    BOOL Start();
    // The running server update delivers nothing.
    static void Stop();
    static bool IsRunning();
    // Waits for server-update threads that still run (shutdown, after Stop),
    // dispatching what they send meanwhile; false on time-out.
    static bool Join(DWORD timeoutMs);
    // Copies of the installed programs into target; each one's include flag
    // from the include list and its ServerUpdate flag set to that flag.
    void CopySoftwareTo(CSoftwareList& target, const CIncludeList& includes);
    // Copies the answer for an imported program back into it.
    void GetImportResult(CSoftwareItem* item, CSoftwareList* sourceList);
    void CopyNewsTo(CNewsList& target) const;

    const CSoftwareList& GetSoftware() const { return m_Installed; }
    const CSoftwareList& GetImports() const { return m_Imports; }
    const CNewsList& GetNews() const { return m_News; }

    // --- Worker side (public for the thread procedure) ---
    void Run(const CWorkerRun& run, const SRequestTexts* client);
    BOOL CheckLastServerUpdate(CQlbResult& result, SServerUpdateResult& block);
    BOOL RefreshNews(CQlbResult& result, SServerUpdateResult& block, const SRequestTexts* client);
    BOOL RefreshSoftware(
        CQlbResult& result, SServerUpdateResult& block, const CWorkerRun& run, const SRequestTexts* client);
    BOOL RefreshImports(
        CQlbResult& result, SServerUpdateResult& block, const CWorkerRun& run, const SRequestTexts* client);
    BOOL WriteLastScan(CQlbResult& result);

    // The parts of RefreshSoftware and RefreshImports, public so that they can
    // be measured and tested one by one. run: null for one never cancelled.
    // The records of the installed copies to send (the status becomes "not
    // merged" when there is one).
    std::vector<SProductInfos> SelectInstalledRecords(SServerUpdateResult& block, const CWorkerRun* run);
    // Sends records in packages of 20 (the rest in one last package) on one
    // connection; a failed package stops the later ones. TRUE when the last
    // package sent succeeded (and when nothing needed sending).
    BOOL SendPackages(CQlbResult& result, std::vector<SProductInfos>& records, const CWorkerRun* run,
        const SRequestTexts& client, bool logFailures);
    // The answered records into the installed (or imported) copies: for each
    // included copy in list order, every record of its key with a product id,
    // in record order. Linear in copies and records.
    void MergeInstalled(const std::vector<SProductInfos>& records, SServerUpdateResult& block, const CWorkerRun* run);
    void MergeImports(const std::vector<SProductInfos>& records, const CWorkerRun* run);

private:
    // Merge steps shared by installed and imported copies: texts, links, news.
    void MergeServiceData(CSoftwareItem& copy, const SProductInfos& record);

    CSoftwareList m_Installed;
    CSoftwareList m_Imports;
    CNewsList m_News;
    HWND m_owner;
    // The running run's cancel event, which abandons the steps' calls; null
    // for steps run without a worker (tests).
    HANDLE m_cancelEvent = nullptr;
};
