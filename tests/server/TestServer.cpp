/*
 * Runs a Python test service under Wine and talks to it from the Windows side. Start builds the
 * script's command line, launches it, reads the service and control ports that the script writes
 * to a port file in a temporary folder, and connects to the control port. Later calls send one
 * JSON object per line on that connection and expect the line ok back. Requests the service
 * received are read back from head, body and conn files in the folder's log directory. Stop, also
 * run by Start and the destructor, asks the service to stop and releases the folder.
 */
#include "TestServer.h"

#include <ws2tcpip.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace {

std::string EnvText(const char* name, const char* fallback = "")
{
    const char* value = getenv(name);
    // An unset and an empty variable both give the fallback.
    return value != nullptr && *value != '\0' ? value : fallback;
}

// Unix path /x is Z:\x under Wine.
std::wstring UnixToWindows(const std::string& unixPath)
{
    // Each byte becomes one wide character, so only ASCII paths come through unchanged; /tmp/a
    // becomes Z:\tmp\a.
    std::wstring path = L"Z:";
    for (char c : unixPath)
        path += c == '/' ? L'\\' : static_cast<wchar_t>(static_cast<unsigned char>(c));
    return path;
}

std::string WideToAscii(const std::wstring& text)
{
    std::string out;
    // Any character from 0x80 up becomes a question mark.
    for (wchar_t c : text)
        out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

// The Unix path of a Windows path, through Wine's own kernel32 export.
std::string WindowsToUnix(const std::wstring& path)
{
    using Convert = char*(CDECL*)(const wchar_t*);
    // The export is looked up at run time; where kernel32 has none, the result is empty, which
    // Start reports as not running under Wine.
    auto convert = reinterpret_cast<Convert>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (convert == nullptr)
        return std::string();
    char* unixPath = convert(path.c_str());
    if (unixPath == nullptr)
        return std::string();
    std::string result(unixPath);
    // The code copies the text and then frees the export's buffer on the process heap.
    HeapFree(GetProcessHeap(), 0, unixPath);
    return result;
}

// The command line is UTF-8 (a proxy password may hold any character): it
// must reach the peer as the same text, not byte by byte.
std::wstring CommandLineFromUtf8(const std::string& command)
{
    // The first call measures and the second converts; an empty command or a failed measure gives
    // an empty string.
    int length = MultiByteToWideChar(CP_UTF8, 0, command.data(), static_cast<int>(command.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(length), L'\0');
    if (length > 0)
        MultiByteToWideChar(CP_UTF8, 0, command.data(), static_cast<int>(command.size()), &wide[0], length);
    return wide;
}

// Double quotes keep paths and passwords with spaces as one argument.
std::string Quote(const std::string& argument) { return "\"" + argument + "\""; }

} // namespace

// Everything before the first CRLF, or the whole head when there is none.
std::string SLoggedRequest::RequestLine() const { return m_head.substr(0, m_head.find("\r\n")); }

// Names compare without case and must fill all the text before the colon, so Host does not match
// Hosting; leading spaces of the value are skipped, the first matching line wins, and no match
// gives an empty string.
std::string SLoggedRequest::Header(const char* name) const
{
    std::string wanted(name);
    size_t start = m_head.find("\r\n");
    // Starts at the CRLF that ends the request line; each turn steps over one CRLF, and the loop
    // ends at the last line or at a CRLF closing the head.
    while (start != std::string::npos && start + 2 < m_head.size()) {
        start += 2;
        size_t end = m_head.find("\r\n", start);
        std::string line = m_head.substr(start, end == std::string::npos ? std::string::npos : end - start);
        size_t colon = line.find(':');
        if (colon != std::string::npos && colon == wanted.size()
            && std::equal(wanted.begin(), wanted.end(), line.begin(), [](char a, char b) {
                   return tolower(static_cast<unsigned char>(a)) == tolower(static_cast<unsigned char>(b));
               })) {
            size_t value = line.find_first_not_of(' ', colon + 1);
            return value == std::string::npos ? std::string() : line.substr(value);
        }
        start = end;
    }
    return std::string();
}

bool SLoggedRequest::HasHeader(const char* name) const
{
    std::string needle = std::string("\r\n") + name + ":";
    // Needs a CRLF before the name, so the request line never matches; case is ignored.
    auto it = std::search(m_head.begin(), m_head.end(), needle.begin(), needle.end(), [](char a, char b) {
        return tolower(static_cast<unsigned char>(a)) == tolower(static_cast<unsigned char>(b));
    });
    return it != m_head.end();
}

CTestServer::CTestServer()
{
    WSADATA data;
    // Remembered so that the destructor calls WSACleanup only after a successful startup.
    m_wsa = WSAStartup(MAKEWORD(2, 2), &data) == 0;
}

CTestServer::~CTestServer()
{
    Stop();
    if (m_wsa)
        WSACleanup();
}

bool CTestServer::Fail(const std::string& text)
{
    m_error = text;
    return false;
}

bool CTestServer::Start(const STestServerOptions& options)
{
    // A running service is stopped first, so Start can be called again.
    Stop();
    m_error.clear();
    // An empty certificate name means plain HTTP; Url picks the scheme from this flag.
    m_tls = !options.m_tlsCertificate.empty();
    m_folder.reset(new CTempFolder());
    // The script runs on the Unix side and needs Unix paths for the files it writes into this
    // folder.
    m_unixFolder = WindowsToUnix(m_folder->Path());
    if (m_unixFolder.empty())
        return Fail("no Unix path for " + WideToAscii(m_folder->Path()) + " (not running under Wine?)");

    std::string source = EnvText("QLB_SOURCE_DIR");
    std::string bin = EnvText("QLB_BIN_DIR");
    if (source.empty() || bin.empty())
        return Fail("QLB_SOURCE_DIR and QLB_BIN_DIR must be set");
    std::string python = EnvText("QLB_PYTHON", "/usr/bin/python3");
    // Certificates are taken by name from the build's test-certs folder, as name.pem and name.key.
    std::string certs = bin + "/test-certs/";

    // The interpreter is started through its Z: path; the command is kept in UTF-8 and converted
    // only at the end.
    std::string command = Quote(WideToAscii(UnixToWindows(python))) + " "
        + Quote(source + "/tests/server/qlb_test_server.py") + " --port-file " + Quote(m_unixFolder + "/port")
        + " --log-dir " + Quote(m_unixFolder + "/log");
    if (options.m_proxy)
        command += " --role proxy";
    if (!options.m_proxyUser.empty())
        command
            += " --proxy-user " + Quote(options.m_proxyUser) + " --proxy-password " + Quote(options.m_proxyPassword);
    if (m_tls) {
        command += " --tls-cert " + Quote(certs + options.m_tlsCertificate + ".pem") + " --tls-key "
            + Quote(certs + options.m_tlsCertificate + ".key") + " --client-ca " + Quote(certs + "ca.pem")
            + " --client-cert " + (options.m_requireClientCertificate ? "required" : "optional");
        if (options.m_onlyOldTls)
            command += " --tls-max 1.1";
    }
    if (options.m_keepAlive)
        command += " --keep-alive";

    std::wstring commandLine = CommandLineFromUtf8(command);
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    // Wine runs the Unix program but hands back no usable process handle;
    // the control connection below stands in for it.
    if (!CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return Fail("could not start " + command);

    std::wstring portFile = m_folder->File(L"port");
    std::string ports;
    // The file is complete once it holds a newline; it is polled for up to 30 s.
    if (!WaitFor([&] { return ReadFileBytes(portFile, ports) && ports.find('\n') != std::string::npos; }, 30000))
        return Fail("the test service did not start: " + command);
    int controlPort = 0;
    // The first number is the service port and the second the control port, as in 40001 40002.
    if (sscanf(ports.c_str(), "%d %d", &m_port, &controlPort) != 2)
        return Fail("unreadable port file: " + ports);

    m_control = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<u_short>(controlPort));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (m_control == INVALID_SOCKET
        || connect(m_control, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        // Also reached when socket failed; closesocket on INVALID_SOCKET only returns an error, so
        // one branch handles both failures.
        closesocket(m_control);
        m_control = INVALID_SOCKET;
        m_port = 0;
        return Fail("could not reach the control port of the test service");
    }
    // Every later recv on the control connection gives up after 30 s, so a silent service cannot
    // hang a test.
    DWORD timeoutMs = 30000;
    setsockopt(m_control, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeoutMs), sizeof(timeoutMs));
    return true;
}

void CTestServer::Stop()
{
    if (m_control != INVALID_SOCKET) {
        std::string answer;
        // The answer is not checked: the loop below waits for the close in any case.
        SendLine("{\"op\": \"stop\"}", answer);
        // The instance closes the connection once it has shut down.
        char buffer[64];
        // Reads until close, error or the 30 s receive time-out.
        while (recv(m_control, buffer, sizeof(buffer), 0) > 0) { }
        closesocket(m_control);
        m_control = INVALID_SOCKET;
    }
    m_port = 0;
    // Without the folder, Requests returns an empty list.
    m_folder.reset();
}

bool CTestServer::SendLine(const std::string& line, std::string& answer)
{
    answer.clear();
    if (m_control == INVALID_SOCKET)
        return false;
    // One command per line, so the JSON must not contain a newline.
    std::string data = line + "\n";
    if (send(m_control, data.data(), static_cast<int>(data.size()), 0) != static_cast<int>(data.size()))
        return false;
    char c;
    // Reads one byte at a time up to the newline, so nothing after the answer is consumed; a close
    // or time-out before it gives false.
    while (recv(m_control, &c, 1, 0) == 1) {
        if (c == '\n')
            return true;
        answer += c;
    }
    return false;
}

bool CTestServer::Control(const std::string& jsonObject)
{
    std::string answer;
    if (!SendLine(jsonObject, answer))
        return Fail("the control connection failed");
    // Any answer other than exactly ok counts as refused, and its text goes into the error.
    if (answer != "ok")
        return Fail("control command refused: " + answer);
    return true;
}

bool CTestServer::QueueAnswers(const std::string& operation, const std::string& answersJson)
{
    // answersJson is inserted as it is and must already be JSON; only the operation is quoted.
    return Control("{\"op\": \"answers\", \"action\": " + JsonQuote(operation) + ", \"answers\": " + answersJson + "}");
}

bool CTestServer::SetCatalogue(const std::string& membersJson)
{
    // membersJson supplies the object's remaining members, without braces.
    return Control("{\"op\": \"catalogue\", " + membersJson + "}");
}

bool CTestServer::Clear() { return Control("{\"op\": \"clear\"}"); }

std::string CTestServer::Url(const char* path) const
{
    // Valid only after a successful Start: before it, or after Stop, the port is 0.
    return std::string(m_tls ? "https://" : "http://") + HostPort() + path;
}

std::string CTestServer::HostPort() const { return "127.0.0.1:" + std::to_string(m_port); }

std::vector<SLoggedRequest> CTestServer::Requests() const
{
    std::vector<SLoggedRequest> requests;
    if (!m_folder)
        return requests;
    // Files are numbered from 1 with four digits, as req-0001; the first number without both files
    // ends the list.
    for (int n = 1;; ++n) {
        wchar_t name[32];
        _snwprintf(name, ARRAYSIZE(name), L"log\\req-%04d", n);
        SLoggedRequest request;
        // The body is written before the head: a head means a complete request.
        std::string connection;
        if (!ReadFileBytes(m_folder->File(name) + L".head", request.m_head)
            || !ReadFileBytes(m_folder->File(name) + L".body", request.m_body))
            break;
        // The conn file is optional: its leading number is the connection, and the word resumed
        // marks a resumed TLS session.
        if (ReadFileBytes(m_folder->File(name) + L".conn", connection)) {
            request.m_connection = atoi(connection.c_str());
            request.m_bTlsResumed = connection.find(" resumed") != std::string::npos;
        }
        requests.push_back(request);
    }
    return requests;
}

size_t CTestServer::RequestsOf(const char* operation) const
{
    // Matches a SOAPAction whose value holds a slash, the operation and a closing quote, as in
    // urn:x/GetPrice with quotes for GetPrice.
    const std::string action = std::string("/") + operation + "\"";
    size_t count = 0;
    for (const SLoggedRequest& request : Requests())
        count += request.Header("SOAPAction").find(action) != std::string::npos ? 1 : 0;
    return count;
}

std::string TestCertificatePath(const char* file)
{
    return WideToAscii(UnixToWindows(EnvText("QLB_BIN_DIR") + "/test-certs/" + file));
}

std::string TestCertificatePassword()
{
    std::string password;
    // The read's result is not checked.
    ReadFileBytes(UnixToWindows(EnvText("QLB_BIN_DIR") + "/test-certs/password.txt"), password);
    return password;
}

std::string JsonQuote(const std::string& text)
{
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char escaped[8];
            snprintf(escaped, sizeof(escaped), "\\u%04x", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}
