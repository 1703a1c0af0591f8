#pragma once
// The client side of the update service, and the reader and writer of
// program-list files.
//
// A caller makes one CSoapCon on its own stack for one job or one step of a
// job (a worker step, a price request, a rating upload, a program-list file),
// calls one or more of its operations and lets it go. The object keeps one
// protocol context for all its service operations: the first operation makes
// and prepares it (UTF-8 strings, TLS with the client certificate file when
// SSL is set or the endpoint is an https:// address, time-outs, proxy), so
// the TLS client context is built once and later connections can resume the
// TLS session; the connection is kept open between operations while the
// server keeps it (HTTP keep-alive) and made again when it has closed it.
// Each operation converts the program's records into request records, calls
// the endpoint chosen from the settings (read when the connection prepares
// its context), retries once on the other endpoint when the call fails,
// converts the answer and frees what the call read. A failed call switches
// the process away from the endpoint it used (CServiceEndpoint): the other
// endpoint stays chosen for the later calls of this object and of every
// connection open meanwhile; the first connection made while none is open
// starts on the primary endpoint again.
//
// A CSoapCon and its contexts belong to the thread that made it; it
// initialises COM for that thread.
//
// A job's connection is made with the job's cancel event. Once that event is
// signalled the connection is abandoned: a call waiting for the service ends
// at once with an error (its socket is shut down from a thread that watches
// the event), and every later call fails without sending anything. So
// stopping a job, or the end of the program, never waits for an answer.
// The protocol runtime needs winsock2.h ahead of windows.h.
#include <winsock2.h>
#include <windows.h>

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "inventory/model/ExportData.h"
#include "foundation/QlbResult.h"

struct soap;
class _ns1__Programs;
class ns1__ArrayOfPattern;
class ns1__ProductInfosV4;
class ns1__ProductPropertiesV3;
class CNewsItem;
class CCallAbandon;
class CServiceEndpoint;
struct SGetPriceData;
struct SProductInfos;
struct SRatingChange;
struct SVersionSearchResults;

class CSoapCon {
public:
    // endpoint: where the service is reached; null for the process's own.
    // cancelEvent: abandons the connection when signalled (see above); null
    // for none. Not owned: it must outlive the object.
    explicit CSoapCon(CServiceEndpoint* endpoint = nullptr, HANDLE cancelEvent = nullptr);
    ~CSoapCon();
    CSoapCon(const CSoapCon&) = delete;
    CSoapCon& operator=(const CSoapCon&) = delete;

    // --- Service operations ---

    // The time of the service's last data update (seconds since 1970);
    // untouched on failure.
    CQlbResult GetLastServerUpdate(__time64_t& serverTime);
    // Appends one item per complete answer message (in answer order) to news.
    CQlbResult GetMessagesV2(const std::wstring& language, const std::wstring& operatingSystem,
        const std::wstring& userGuid, const std::wstring& partnerId, const std::wstring& programVersion,
        std::vector<std::unique_ptr<CNewsItem>>& news);
    // The price text becomes the answer when it holds exactly one price.
    CQlbResult GetPrices(SGetPriceData& request);
    // One package of a product-information batch: records first..last of
    // infos, whose whole size gives the package count. The answers are filled
    // into the same records.
    CQlbResult GetProductsInfosV4(int packageIndex, std::vector<SProductInfos>& infos, int first, int last,
        const std::wstring& language, const std::wstring& operatingSystem, const std::wstring& userGuid,
        const std::wstring& partnerId, const std::wstring& programVersion);
    // Sends the changes in order on one context; stops at the first change
    // that fails on both endpoints.
    CQlbResult RateProduct(const std::vector<SRatingChange>& changes);
    CQlbResult SendMyQBData(const std::wstring& firstName, const std::wstring& eMail, const std::wstring& partnerId,
        const std::wstring& programVersion, const std::wstring& operatingSystem, int localeId);

    // --- Program-list files ---

    // Writing: CreateProgramList, AddProgram per program, WriteProgramList,
    // FreeProgramList.
    CQlbResult CreateProgramList(const std::wstring& filePath, const std::wstring& title);
    CQlbResult AddProgram(CExportData program);
    CQlbResult WriteProgramList();
    void FreeProgramList();

    // Reading: ReadProgramList (the number of programs; 0 when a list is
    // already open, the path is empty or nothing could be read; the bitwise
    // complement of the C runtime's error number when the file cannot be
    // opened; -1 on an unexpected failure), then GetProgramListTitle and
    // GetProgram for each index below the count, then CloseProgramList.
    int ReadProgramList(const std::wstring& filePath);
    std::wstring GetProgramListTitle() const;
    // An empty record for an index outside the list.
    CExportData GetProgram(int index) const;
    void CloseProgramList();

    // --- Context preparation ---

    // TLS (when the settings ask for HTTPS or the endpoint is an https://
    // address), time-outs and proxy of a fresh context. A failed TLS set-up
    // fails the result; the rest still runs, but the caller sends nothing.
    // The proxy texts are kept by this object: the context must not outlive it.
    CQlbResult InitSoap(struct soap* context, BOOL* useProxy);
    // Whether the calls of this connection go over TLS: SSL is set or either
    // endpoint is an https:// address. Every such call gets the same TLS
    // context (TLS 1.2 or later, the server checked against the certificate
    // file's authorities and the host name, the client certificate shown).
    bool UsesTls() const;
    // TRUE when the settings name a proxy, which the context then uses.
    BOOL SetProxy(struct soap* context);
    // "<folder of the running executable>\qb_cert.pem" in UTF-8.
    static std::string GetCertPath();
    // "fault : detail", the fault alone, or empty.
    static void GetErrorText(std::wstring& text, struct soap* context);
    // The service answered the call with a fault: it had the request and did
    // not take it, so sending it again changes nothing. Any other failure (no
    // connection, an HTTP error, no answer, an abandoned call) may pass.
    static bool IsRefusal(const CQlbResult& result);

    // --- Text conversions at the wire ---

    // UTF-8 of the characters XML 1.0 allows (XmlAllowedUtf8): without the
    // control characters 0-8, 11, 12 and 14-31 (tab, line feed and carriage
    // return are kept), U+FFFE, U+FFFF and surrogate halves that are not part
    // of a pair.
    static std::string WideToUtf8(const std::wstring& text);
    // FALSE for a null or empty input, which leaves out unchanged; else out
    // receives the text, and the result says whether it has any character.
    static BOOL Utf8ToWide(const char* text, std::wstring& out);
    static BOOL Utf8ToWide(const std::string* text, std::wstring& out);

    // --- Product records (used by GetProductsInfosV4; public for tests) ---

    // Fills record answer->RequestId when it lies within first..last.
    static void FillProductInfos(
        const ns1__ProductInfosV4* answer, int first, int last, std::vector<SProductInfos>* infos);
    static void FillInfoInfos(const ns1__ProductInfosV4* answer, int index, std::vector<SProductInfos>& infos);
    static void FillDownloadInfos(const ns1__ProductInfosV4* answer, int index, std::vector<SProductInfos>& infos);
    static void FillBuyInfos(const ns1__ProductInfosV4* answer, int index, std::vector<SProductInfos>& infos);
    static void FillMessageInfos(const ns1__ProductInfosV4* answer, int index, std::vector<SProductInfos>& infos);
    // Runs the patterns in order until one finds a version (a text that
    // CSoftwareScanner::IsVersionText accepts, surrounding blanks and line
    // breaks dropped; anything else counts as not found). patternId receives
    // the id of the last pattern tried (untouched when none could be tried).
    static CQlbResult RunVersionSearch(const ns1__ArrayOfPattern* patterns, int& patternId, std::wstring& version);
    // The install date sent for a record: that local day at midnight when the
    // date is plausible, else 1 January 2007 local time.
    static __time64_t MakeInstallDate(int year, int month, int day);

    // The cancel event has been signalled: calls fail without sending.
    bool IsAbandoned() const;

private:
    // The context of this connection's service calls, made on first use (null
    // when memory runs out); PrepareCallContext runs InitSoap on it once, and
    // again at the next call while it failed. BeginCall does both.
    struct soap* CallContext();
    CQlbResult PrepareCallContext();
    struct soap* BeginCall(CQlbResult& result);
    // Frees what one call read and allocated in the context; the context, its
    // TLS context and a connection the server keeps stay for the next call.
    void EndCall();
    struct SCallScope {
        CSoapCon& m_connection;
        ~SCallScope() { m_connection.EndCall(); }
    };

    CQlbResult GetProductInfosAfterLookup(struct soap* context, const std::vector<SVersionSearchResults>& lookups,
        std::vector<SProductInfos>& infos, int first, int last, const std::wstring& language,
        const std::wstring& operatingSystem, const std::wstring& userGuid, const std::wstring& partnerId,
        const std::wstring& programVersion);

    CServiceEndpoint* m_pEndpoint; // not owned
    // Watches the cancel event; null without one. The call context's user
    // data points at it, so the socket hooks find it.
    std::unique_ptr<CCallAbandon> m_pAbandon;
    _ns1__Programs* m_pPrograms = nullptr; // the list being written or read; owned
    std::wstring m_sFilePath;
    struct soap* m_pFileSoap = nullptr; // context that holds a read list; owned
    bool m_bComInitialised = false; // CoUninitialize only what this object initialised
    struct soap* m_pCallSoap = nullptr; // the service calls' context; owned
    bool m_bCallSoapPrepared = false;
    bool m_bDiscardCallSoap = false; // its preparation failed: made again at the next call
    // The endpoints of the primary and the backup host, read from the settings
    // when the call context is prepared, so a call costs no settings reads.
    std::string m_sServiceUrls[2];
    // The proxy texts the call context points at.
    std::string m_sProxyHost;
    std::string m_sProxyUser;
    std::string m_sProxyPassword;
};
