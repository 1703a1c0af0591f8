// bench_search N: a whole search for updates through the program's classes
// against the local test service, over HTTP and then over HTTPS with the
// client certificate, and what its parts cost.
//
// It writes N synthetic uninstall entries under a root of its own (the
// machine hive's default view), starts the test service
// (tests/server/qlb_test_server.py, keeping connections open) with every
// program known, and for each transport runs the search as the program does:
//   scan           CSoftwareScanner::ScanInstalled over the root
//   service phase  CServerUpdate: the service's last update, the news, the
//                  installed programs in packages of 20 (one connection for
//                  the step)
//   merge          CServerUpdate::MergeInstalled of the answers
// The service phase is set against its floor: the same requests, byte for
// byte, replayed back to back by a minimal client in this process over the
// same transport (one kept connection, TLS with the client certificate).
// What the SOAP runtime itself costs is shown apart: the product calls once
// more through the runtime, set up as the program's connection is, with the
// network replaced by memory (each request written and the floor's recorded
// answer read). No handling of connections can bring the service phase below
// floor + that, which the last line gives as a ratio.
// The merge is timed once more with twice the programs and answers (2N).
// Each figure is the median of the rounds (default 5) after one warm-up
// round. Settings live in a scratch HKCU; everything it made is removed at
// the end. Usage: bench_search N [rounds]
#include <winsock2.h>

#include "foundation/ModulePath.h"
#include "BenchProgram.h"
#include "BenchSupport.h"
#include "foundation/StrFormat.h"
#include "inventory/connection/RequestTexts.h"
#include "inventory/jobs/ServerUpdate.h"
#include "inventory/model/SoftwareList.h"
#include "inventory/scan/SoftwareScanner.h"
#include "inventory/store/QlbRegistryManager.h"
#include "service/SoapContext.h"
#include "TestFixtures.h"
#include "TestServer.h"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

const int kMergeRounds = 3;

std::wstring ProgramName(size_t i) { return FormatW(L"Bench Search Program %05u", static_cast<unsigned>(i)); }

bool SetSz(HKEY key, const wchar_t* name, const std::wstring& text, DWORD type = REG_SZ)
{
    return RegSetValueExW(key, name, 0, type, reinterpret_cast<const BYTE*>(text.c_str()),
               static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)))
        == ERROR_SUCCESS;
}

bool WriteEntries(size_t count, const std::wstring& root)
{
    for (size_t i = 0; i < count; ++i) {
        HKEY entry = nullptr;
        const std::wstring key = FormatW(L"%s\\BenchSearch%05u", root.c_str(), static_cast<unsigned>(i));
        if (RegCreateKeyExW(
                HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_WRITE | KEY_WOW64_32KEY, nullptr, &entry, nullptr)
            != ERROR_SUCCESS)
            return false;
        bool ok = SetSz(entry, L"DisplayName", ProgramName(i))
            && SetSz(entry, L"DisplayVersion", FormatW(L"%u.%u.%u", 1 + i % 9, i % 17, static_cast<unsigned>(i)))
            && SetSz(entry, L"Publisher", FormatW(L"Maker %u", static_cast<unsigned>(i % 40)))
            && SetSz(entry, L"InstallDate", FormatW(L"2012%02u%02u", 1 + i % 12, 1 + i % 28))
            && SetSz(entry, L"UninstallString",
                FormatW(L"\"C:\\Program Files\\Bench%05u\\uninst.exe\" /S", static_cast<unsigned>(i)), REG_EXPAND_SZ);
        RegCloseKey(entry);
        if (!ok)
            return false;
    }
    return true;
}

void DeleteEntries(const std::wstring& parent, const std::wstring& name)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, parent.c_str(), 0, KEY_ALL_ACCESS | KEY_WOW64_32KEY, &key) != ERROR_SUCCESS)
        return;
    RegDeleteTreeW(key, name.c_str());
    RegDeleteKeyExW(key, name.c_str(), KEY_WOW64_32KEY, 0);
    RegCloseKey(key);
}

// Every program is known to the service, with the fields a real answer has.
std::string Catalogue(size_t count)
{
    std::string members = "\"products\": {";
    for (size_t i = 0; i < count; ++i) {
        if (i > 0)
            members += ",";
        members += JsonQuote(ToUtf8(ProgramName(i))) + ": {\"ProductId\": " + std::to_string(i + 1)
            + ", \"LastVersion\": \"" + std::to_string(2 + i % 9) + ".0\", \"ShortDescription\": \"Program "
            + std::to_string(i) + "\", \"Category\": \"Tools\", \"CompanyName\": \"Maker " + std::to_string(i % 40)
            + "\", \"InfoInfos\": [{\"Url\": \"http://127.0.0.1/info/" + std::to_string(i)
            + "\", \"Type\": \"home\", \"CultureName\": \"en-US\"}]}";
    }
    return members + "}";
}

void WriteSetting(const wchar_t* name, const std::string& text)
{
    std::wstring wide = FromUtf8(text);
    CQlbRegistryManager().WriteString(name, wide, static_cast<DWORD>((wide.size() + 1) * sizeof(wchar_t)));
}

// The floor's client: sends requests as they stand on one kept connection,
// made again (resuming the TLS session) when the server closes it.
class CReplayClient {
public:
    CReplayClient(int port, SSL_CTX* tls)
        : m_port(port)
        , m_tls(tls)
    {
    }
    ~CReplayClient()
    {
        Close();
        if (m_session != nullptr)
            SSL_SESSION_free(m_session);
    }
    CReplayClient(const CReplayClient&) = delete;
    CReplayClient& operator=(const CReplayClient&) = delete;

    // One request and its whole answer (head and body, into answerOut);
    // false when it failed. The request goes out in one write and the answer
    // is read in packets of the program's runtime's size, as the program's
    // connection does.
    bool Exchange(const std::string& head, const std::string& body, std::string& answerOut)
    {
        if (m_socket == INVALID_SOCKET && !Connect())
            return false;
        if (!SendAll(head + body))
            return false;
        std::string answer;
        size_t end = std::string::npos;
        static char buffer[65536];
        while ((end = answer.find("\r\n\r\n")) == std::string::npos) {
            int got = Receive(buffer, sizeof(buffer));
            if (got <= 0)
                return false;
            answer.append(buffer, static_cast<size_t>(got));
        }
        std::string lower = answer.substr(0, end);
        std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return static_cast<char>(tolower(c)); });
        size_t length = 0;
        size_t at = lower.find("\r\ncontent-length:");
        if (at != std::string::npos)
            length = strtoul(lower.c_str() + at + 17, nullptr, 10);
        while (answer.size() < end + 4 + length) {
            int got = Receive(buffer, sizeof(buffer));
            if (got <= 0)
                return false;
            answer.append(buffer, static_cast<size_t>(got));
        }
        if (lower.find("\r\nconnection: close") != std::string::npos)
            Close();
        answerOut = std::move(answer);
        return answerOut.compare(0, 12, "HTTP/1.1 200") == 0;
    }

private:
    bool Connect()
    {
        m_socket = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<u_short>(m_port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (m_socket == INVALID_SOCKET || connect(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)))
            return false;
        int noDelay = 1;
        setsockopt(m_socket, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&noDelay), sizeof(noDelay));
        if (m_tls == nullptr)
            return true;
        m_ssl = SSL_new(m_tls);
        if (m_ssl == nullptr || !SSL_set_fd(m_ssl, static_cast<int>(m_socket)))
            return false;
        if (m_session != nullptr)
            SSL_set_session(m_ssl, m_session);
        return SSL_connect(m_ssl) == 1;
    }

    void Close()
    {
        if (m_ssl != nullptr) {
            if (m_session != nullptr)
                SSL_SESSION_free(m_session);
            m_session = SSL_get1_session(m_ssl);
            SSL_shutdown(m_ssl);
            SSL_free(m_ssl);
            m_ssl = nullptr;
        }
        if (m_socket != INVALID_SOCKET) {
            closesocket(m_socket);
            m_socket = INVALID_SOCKET;
        }
    }

    bool SendAll(const std::string& bytes)
    {
        size_t sent = 0;
        while (sent < bytes.size()) {
            int chunk = static_cast<int>(std::min<size_t>(bytes.size() - sent, 1 << 20));
            int done = m_ssl != nullptr ? SSL_write(m_ssl, bytes.data() + sent, chunk)
                                        : send(m_socket, bytes.data() + sent, chunk, 0);
            if (done <= 0)
                return false;
            sent += static_cast<size_t>(done);
        }
        return true;
    }

    int Receive(char* buffer, int size)
    {
        return m_ssl != nullptr ? SSL_read(m_ssl, buffer, size) : recv(m_socket, buffer, size, 0);
    }

    int m_port;
    SSL_CTX* m_tls;
    SOCKET m_socket = INVALID_SOCKET;
    SSL* m_ssl = nullptr;
    SSL_SESSION* m_session = nullptr;
};

int KeyPassword(char* buffer, int size, int, void*)
{
    std::string password = TestCertificatePassword();
    int length = static_cast<int>(std::min<size_t>(password.size(), static_cast<size_t>(size)));
    memcpy(buffer, password.data(), static_cast<size_t>(length));
    return length;
}

// The floor's TLS: what the program's connection asks for (TLS 1.2 or later,
// the server checked, the client certificate shown).
SSL_CTX* MakeReplayTls()
{
    SSL_CTX* tls = SSL_CTX_new(TLS_client_method());
    if (tls == nullptr)
        return nullptr;
    const std::string file = TestCertificatePath("client.pem");
    SSL_CTX_set_min_proto_version(tls, TLS1_2_VERSION);
    SSL_CTX_set_default_passwd_cb(tls, KeyPassword);
    SSL_CTX_set_verify(tls, SSL_VERIFY_PEER, nullptr);
    if (SSL_CTX_use_certificate_file(tls, file.c_str(), SSL_FILETYPE_PEM) != 1
        || SSL_CTX_use_PrivateKey_file(tls, file.c_str(), SSL_FILETYPE_PEM) != 1
        || SSL_CTX_load_verify_locations(tls, file.c_str(), nullptr) != 1) {
        SSL_CTX_free(tls);
        return nullptr;
    }
    return tls;
}

// A transport of memory for the runtime-alone figure: writes go nowhere,
// reads come from one recorded answer.
struct SMemoryAnswer {
    const std::string* m_bytes = nullptr;
    size_t m_offset = 0;
};

size_t ReceiveFromMemory(struct soap* soap, char* buffer, size_t size)
{
    SMemoryAnswer& answer = *static_cast<SMemoryAnswer*>(soap->user);
    const size_t count = std::min(size, answer.m_bytes->size() - answer.m_offset);
    memcpy(buffer, answer.m_bytes->data() + answer.m_offset, count);
    answer.m_offset += count;
    return count;
}

int SendToNowhere(struct soap*, const char*, size_t) { return SOAP_OK; }

int StillConnected(struct soap*) { return SOAP_OK; }

// A real socket that is never connected, so that the runtime closes an
// ordinary handle.
SOAP_SOCKET OpenUnconnected(struct soap*, const char*, const char*, int)
{
    return socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
}

// One logged product request read back into its objects.
bool ReadProductRequest(struct soap* soap, const std::string& body, _ns1__GetProductsInfosV4& request)
{
    std::istringstream stream(body);
    soap->is = &stream;
    const bool ok = soap_begin_recv(soap) == SOAP_OK && soap_envelope_begin_in(soap) == SOAP_OK
        && soap_recv_header(soap) == SOAP_OK && soap_body_begin_in(soap) == SOAP_OK
        && soap_get__ns1__GetProductsInfosV4(soap, &request, nullptr, nullptr) != nullptr
        && soap_body_end_in(soap) == SOAP_OK && soap_envelope_end_in(soap) == SOAP_OK && soap_end_recv(soap) == SOAP_OK;
    soap->is = nullptr;
    return ok;
}

// The product calls through the runtime with the network replaced by memory:
// each request is written (length, then message, as on the wire) and its
// recorded answer read into objects, which are then freed, as the program's
// connection does per call. Negative when a request or an answer did not
// come through whole.
double RuntimeAloneSeconds(
    const std::vector<SLoggedRequest>& requests, const std::vector<std::string>& answers, size_t programs)
{
    CSoapContext reader;
    CSoapContext caller;
    if (reader.Get() == nullptr || caller.Get() == nullptr)
        return -1;
    std::vector<std::pair<_ns1__GetProductsInfosV4*, const std::string*>> calls;
    for (size_t i = 0; i < requests.size() && i < answers.size(); ++i) {
        if (requests[i].Header("SOAPAction").find("/GetProductsInfosV4") == std::string::npos)
            continue;
        _ns1__GetProductsInfosV4* request = soap_new__ns1__GetProductsInfosV4(reader.Get());
        if (request == nullptr || !ReadProductRequest(reader.Get(), requests[i].m_body, *request))
            return -1;
        calls.emplace_back(request, &answers[i]);
    }
    soap_set_imode(caller.Get(), SOAP_IO_KEEPALIVE);
    soap_set_omode(caller.Get(), SOAP_IO_KEEPALIVE);
    caller->fopen = OpenUnconnected;
    caller->fsend = SendToNowhere;
    caller->frecv = ReceiveFromMemory;
    caller->fpoll = StillConnected;
    SMemoryAnswer answer;
    caller->user = &answer;
    size_t answered = 0;
    bool ok = true;
    const double seconds = Seconds([&] {
        for (const auto& call : calls) {
            answer = SMemoryAnswer { call.second, 0 };
            _ns1__GetProductsInfosV4Response response;
            ok = soap_call___ns2__GetProductsInfosV4(caller.Get(), "http://127.0.0.1:9/", nullptr, call.first, response)
                    == SOAP_OK
                && ok;
            if (response.GetProductsInfosV4Result != nullptr
                && response.GetProductsInfosV4Result->ProductInfos != nullptr)
                answered += response.GetProductsInfosV4Result->ProductInfos->ProductInfosV4.size();
            soap_destroy(caller.Get());
            soap_end(caller.Get());
        }
    });
    return ok && answered == programs ? seconds : -1;
}

struct SSearchFigures {
    double scan = 0;
    double service = 0;
    double merge = 0;
    double floor = 0;
    double runtime = 0;
    size_t listed = 0;
    size_t known = 0;
    size_t requests = 0;
    bool ok = false;
};

// One whole search over the service the settings name, then its floor.
SSearchFigures Search(const std::wstring& root, CTestServer& server, const SRequestTexts& client, bool https,
    std::vector<SProductInfos>& answers, CSoftwareList& installed)
{
    SSearchFigures figures;
    installed.DeleteAll();
    figures.scan = Seconds([&] {
        CSoftwareScanner scanner(root);
        scanner.ScanInstalled(&installed);
    });
    figures.listed = installed.GetCount();

    server.Clear();
    CServerUpdate update(nullptr);
    update.SetSoftware(installed);
    SServerUpdateResult block;
    CQlbResult result;
    std::vector<SProductInfos> records;
    bool ok = false;
    figures.service = Seconds([&] {
        ok = update.CheckLastServerUpdate(result, block) && update.RefreshNews(result, block, &client);
        if (!ok)
            return;
        records = update.SelectInstalledRecords(block, nullptr);
        ok = update.SendPackages(result, records, nullptr, client, true) != FALSE;
    });
    if (!ok) {
        Print(FormatW(L"bench_search: the service phase failed: %s\n", result.GetText().c_str()));
        return figures;
    }
    block.m_nStatus = SU_STATUS_ALL_UNKNOWN;
    figures.merge = Seconds([&] { update.MergeInstalled(records, block, nullptr); });
    for (const CSoftwareItem* copy : update.GetSoftware())
        figures.known += copy->m_nKnownToService ? 1 : 0;
    answers = records;

    // The floor: the same requests, back to back, on one kept connection.
    std::vector<SLoggedRequest> requests = server.Requests();
    figures.requests = requests.size();
    SSL_CTX* tls = https ? MakeReplayTls() : nullptr;
    if (https && tls == nullptr) {
        Print(L"bench_search: the floor's TLS context could not be made\n");
        return figures;
    }
    bool replayed = true;
    std::vector<std::string> recorded(requests.size());
    figures.floor = Seconds([&] {
        CReplayClient replay(server.Port(), tls);
        for (size_t i = 0; i < requests.size(); ++i)
            replayed = replay.Exchange(requests[i].m_head, requests[i].m_body, recorded[i]) && replayed;
    });
    if (tls != nullptr)
        SSL_CTX_free(tls);
    if (!replayed) {
        Print(L"bench_search: the floor's replay failed\n");
        return figures;
    }
    figures.runtime = RuntimeAloneSeconds(requests, recorded, figures.listed);
    if (figures.runtime < 0) {
        Print(L"bench_search: the product calls did not come through the runtime alone\n");
        return figures;
    }
    figures.ok = true;
    return figures;
}

// The merge of `times` copies of the programs and their answers (keys made
// unique per copy), median of a few rounds.
double MergeSeconds(const CSoftwareList& installed, const std::vector<SProductInfos>& answers, int times)
{
    CSoftwareList programs;
    std::vector<SProductInfos> records;
    for (int copy = 0; copy < times; ++copy) {
        const std::wstring suffix = copy == 0 ? std::wstring() : FormatW(L"#%i", copy);
        for (CSoftwareItem* item : installed) {
            CSoftwareItem* twin = new CSoftwareItem;
            twin->CopyFrom(item);
            twin->SetRegKey(item->GetRegKey() + suffix);
            programs.Add(twin);
        }
        for (SProductInfos record : answers) {
            record.m_sKey += suffix;
            records.push_back(std::move(record));
        }
    }
    std::vector<double> rounds;
    for (int round = 0; round < kMergeRounds; ++round) {
        CServerUpdate update(nullptr);
        update.SetSoftware(programs);
        SServerUpdateResult block;
        block.m_nStatus = SU_STATUS_ALL_UNKNOWN;
        rounds.push_back(Seconds([&] { update.MergeInstalled(records, block, nullptr); }));
    }
    return Median(rounds);
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    size_t count = argc > 1 ? wcstoul(argv[1], nullptr, 10) : 2000;
    int rounds = argc > 2 ? _wtoi(argv[2]) : 5;
    if (count == 0 || rounds < 1) {
        Print(L"usage: bench_search N [rounds]\n");
        return 2;
    }
    SetTestServiceEnvironment();
    const std::wstring unique = FormatW(L"%lu_%lu", GetCurrentProcessId(), GetTickCount());
    const std::wstring parent = L"SOFTWARE\\QbBench";
    const std::wstring root = parent + L"\\Search_" + unique + L"\\Uninstall";
    // The HTTPS search needs the client certificate where the program looks
    // for it; a file already there is put aside and back.
    const std::wstring certificate = GetModuleFolder() + L"\\qb_cert.pem";
    const std::wstring setAside = certificate + L"." + unique + L".saved";
    const bool hadCertificate = MoveFileExW(certificate.c_str(), setAside.c_str(), 0) != FALSE;

    int exitCode = 0;
    {
        CScopedRegistryOverride hkcu; // the settings of these searches
        SRequestTexts client;
        client.m_sLanguage = L"1033";
        client.m_sOperatingSystem = L"Windows 10";
        client.m_sUserGuid = L"{11111111-2222-3333-4444-555555555555}";
        client.m_sPartnerId = L"default";
        client.m_sProgramVersion = L"15.0.1962";

        Print(FormatW(L"bench_search: writing %u entries ...\n", static_cast<unsigned>(count)));
        if (!WriteEntries(count, root)) {
            Print(L"bench_search: writing the uninstall entries failed\n");
            exitCode = 1;
        }
        // Per transport, the rounds' figures (the first round warms up and is dropped).
        std::vector<SSearchFigures> figures[2];
        std::vector<SProductInfos> answers;
        CSoftwareList installed;
        for (int pass = 0; pass < 2 && exitCode == 0; ++pass) {
            const bool tls = pass == 1;
            CTestServer server;
            STestServerOptions options;
            options.m_keepAlive = true;
            if (tls)
                options.m_tlsCertificate = "server";
            if (!server.Start(options) || !server.SetCatalogue(Catalogue(count))) {
                Print(FormatW(L"bench_search: the test service did not start: %s\n", FromUtf8(server.Error()).c_str()));
                exitCode = 1;
                break;
            }
            WriteSetting(SET_SERVER, server.Url());
            WriteSetting(SET_SERVERSEC, server.Url());
            CQlbRegistryManager().WriteDword(SET_SSL, tls ? 1 : 0);
            if (tls && !CopyFileW(FromUtf8(TestCertificatePath("client.pem")).c_str(), certificate.c_str(), FALSE)) {
                Print(L"bench_search: the client certificate could not be put beside the program\n");
                exitCode = 1;
                break;
            }
            Print(FormatW(L"  searching over %s, %d rounds ...\n", tls ? L"HTTPS" : L"HTTP", rounds));
            for (int round = 0; round <= rounds && exitCode == 0; ++round) {
                SSearchFigures search = Search(root, server, client, tls, answers, installed);
                if (!search.ok || search.listed != count || search.known != count) {
                    Print(FormatW(L"bench_search: %u listed, %u known to the service, of %u\n",
                        static_cast<unsigned>(search.listed), static_cast<unsigned>(search.known),
                        static_cast<unsigned>(count)));
                    exitCode = 1;
                } else if (round > 0) {
                    figures[pass].push_back(search);
                }
            }
        }
        if (exitCode == 0) {
            auto median = [&](int pass, double SSearchFigures::*field) {
                std::vector<double> values;
                for (const SSearchFigures& search : figures[pass])
                    values.push_back(search.*field);
                return Median(values);
            };
            std::vector<double> mergeN;
            std::vector<double> merge2N;
            for (int round = 0; round < rounds; ++round) {
                mergeN.push_back(MergeSeconds(installed, answers, 1));
                merge2N.push_back(MergeSeconds(installed, answers, 2));
            }
            const double service[2] = { median(0, &SSearchFigures::service), median(1, &SSearchFigures::service) };
            const double floor[2] = { median(0, &SSearchFigures::floor), median(1, &SSearchFigures::floor) };
            Print(FormatW(L"\nbench_search %u programs, %u requests per search (packages of 20), median of %d rounds\n",
                static_cast<unsigned>(count), static_cast<unsigned>(figures[0].front().requests), rounds));
            Print(L"                        HTTP       HTTPS\n");
            Print(FormatW(L"  scan              %8.3f s  %8.3f s\n", median(0, &SSearchFigures::scan),
                median(1, &SSearchFigures::scan)));
            Print(FormatW(L"  service phase     %8.3f s  %8.3f s\n", service[0], service[1]));
            Print(FormatW(L"  merge             %8.3f s  %8.3f s\n", median(0, &SSearchFigures::merge),
                median(1, &SSearchFigures::merge)));
            Print(FormatW(L"  service floor     %8.3f s  %8.3f s  (the same requests replayed on one connection)\n",
                floor[0], floor[1]));
            Print(FormatW(L"  service / floor   %8.2f    %8.2f    (goal <= 1.30)\n", service[0] / floor[0],
                service[1] / floor[1]));
            const double runtime[2] = { median(0, &SSearchFigures::runtime), median(1, &SSearchFigures::runtime) };
            Print(FormatW(
                L"  runtime alone     %8.3f s  %8.3f s  (the product calls through the SOAP runtime, the network"
                L" replaced by memory)\n",
                runtime[0], runtime[1]));
            Print(FormatW(L"  lowest possible   %8.2f    %8.2f    ((floor + runtime alone) / floor)\n",
                (floor[0] + runtime[0]) / floor[0], (floor[1] + runtime[1]) / floor[1]));
            Print(FormatW(
                L"\n  merge at N        %8.4f s\n  merge at 2N       %8.4f s\n", Median(mergeN), Median(merge2N)));
            Print(FormatW(L"  2N / N            %8.2f      (goal <= 2.30)\n", Median(merge2N) / Median(mergeN)));
        }
    }
    DeleteFileW(certificate.c_str());
    if (hadCertificate)
        MoveFileExW(setAside.c_str(), certificate.c_str(), 0);
    DeleteEntries(parent, L"Search_" + unique);
    return exitCode;
}
