/*
 * Keeps one text channel and one binary channel, each either an open file or closed, plus an
 * optional console handle, all guarded by one critical section. Configure reads the registry,
 * closes both channels, opens at most one of them and writes the diagnostic block. Write and
 * WriteV filter by level and build the line and the record fields outside the lock, and
 * WriteToChannels hands them to each open channel and then to the console. GetAppLog returns the
 * logger set by SetAppLog or, before that, a fallback that is never configured.
 */
#include "foundation/Log.h"

#include "foundation/LogFormat.h"
#include "foundation/QlbHelper.h"
#include "foundation/RegKey.h"
#include "foundation/StrFormat.h"

namespace {

void WriteBytes(HANDLE file, const std::string& bytes)
{
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

} // namespace

CLog::CLog()
{
    InitializeCriticalSection(&m_lock);
    // m_kind records each channel's index: 0 for text, 1 for binary.
    for (int i = 0; i < kChannelCount; ++i)
        m_channels[i].m_kind = i;
}

CLog::~CLog()
{
    {
        // The files are closed under the lock so that no writer is using a handle while it closes;
        // the critical section is deleted only after the lock object has left it.
        CLock lock(m_lock);
        for (SChannel& channel : m_channels)
            channel.m_file.Reset();
    }
    DeleteCriticalSection(&m_lock);
}

void CLog::SetLevel(int level)
{
    CLock lock(m_lock);
    // Example: SetLevel(-3) stores 0, at which only LOG_ALW passes.
    m_level = level < 0 ? 0 : level;
}

int CLog::GetLevel() const { return m_level.load(); }

bool CLog::HasConsole() const
{
    CLock lock(m_lock);
    return m_console != nullptr;
}

std::wstring CLog::GetFilePath() const
{
    CLock lock(m_lock);
    // The text channel is checked first; Configure opens at most one channel, so the first open
    // one is the file in use.
    for (const SChannel& channel : m_channels) {
        if (channel.m_file.IsValid())
            return channel.m_path;
    }
    return std::wstring();
}

void CLog::SetConsole(HANDLE console, bool echo)
{
    CLock lock(m_lock);
    m_console = console;
    m_echo = echo;
}

bool CLog::OpenChannel(int index, const std::wstring& path, bool scramble, unsigned char scrambleCount)
{
    CLock lock(m_lock);
    SChannel& channel = m_channels[index];
    // Only closing here; the result tells the caller whether anything was actually closed.
    if (path.empty()) {
        bool wasOpen = channel.m_file.IsValid();
        channel.m_file.Reset();
        channel.m_path.clear();
        return wasOpen;
    }
    // The old file is closed before the new path is tried, so a failed open leaves the channel
    // closed rather than still on its previous file.
    channel.m_file.Reset();
    channel.m_path.clear();
    std::wstring expanded;
    // "%D" and "%P" in the path become the local timestamp and the process id; a result of
    // MAX_PATH characters or more is refused.
    if (!ExpandLogFilePath(path, GetLocalTimestamp(), GetCurrentProcessId(), expanded))
        return false;
    // OPEN_ALWAYS keeps an existing file and the pointer is then moved to its end, so each
    // configuration appends; other processes may read the file meanwhile.
    CScopedFile file(CreateFileW(expanded.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH, nullptr));
    if (!file.IsValid())
        return false;
    SetFilePointer(file.Get(), 0, nullptr, FILE_END);
    channel.m_file = std::move(file);
    channel.m_path = expanded;
    channel.m_scramble = scramble;
    channel.m_scrambleCount = scrambleCount;
    return true;
}

HRESULT CLog::Configure(HMODULE module, HKEY root, const wchar_t* subkey, unsigned char scrambleCount)
{
    if (root == nullptr || subkey == nullptr || *subkey == L'\0')
        return E_INVALIDARG;
    CLock lock(m_lock);
    // SetLevel takes the same lock again, which the recursive critical section allows.
    SetLevel(0);
    // A second configuration starts from closed channels, so that one file
    // never gets lines while another gets records.
    for (int i = 0; i < kChannelCount; ++i)
        OpenChannel(i, std::wstring(), false, 0);

    // Zero stands for every absent value: level off, no file, scrambled records, flushing on, no
    // console.
    DWORD level = 0, toFile = 0, noEncrypt = 0, noFlush = 0, openConsole = 0;
    std::wstring file;
    CRegKey key;
    if (key.Open(root, subkey, KEY_READ | KEY_WOW64_64KEY) == ERROR_SUCCESS) {
        // Each value that cannot be read keeps its "absent" default.
        key.QueryDword(LOG_VAL_LEVEL, level);
        key.QueryDword(LOG_VAL_TO_FILE, toFile);
        key.QueryString(LOG_VAL_FILE, file);
        key.QueryDword(LOG_VAL_NO_ENCRYPT, noEncrypt);
        key.QueryDword(LOG_VAL_NO_FLUSH, noFlush);
        key.QueryDword(LOG_VAL_CONSOLE, openConsole);
    }

    // Only the exact value 1 turns flushing off.
    m_flush = noFlush != 1;
    if (openConsole == 1) {
        AllocConsole();
        HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
        if (out != nullptr && out != INVALID_HANDLE_VALUE)
            SetConsole(out, true);
    }
    if (level != 0)
        SetLevel(static_cast<int>(level));

    // Example: __LogNoEncrypt_@@__ = 7346 opens the text channel; any other value, 0 included,
    // opens the binary one with the caller's scramble count, or 3 when that is 0.
    if (toFile != 0 && !file.empty()) {
        bool opened = noEncrypt == kLogTextSwitch
            ? OpenChannel(kTextChannel, file, false, 0)
            : OpenChannel(kBinaryChannel, file, true, scrambleCount != 0 ? scrambleCount : kLogDefaultScrambleCount);
        if (opened)
            WriteDiagnostics(module, kLogDiagFull, LOG_AUD);
    } else {
        // Without a file the block still reaches a console, when one is open.
        WriteDiagnostics(module, kLogDiagFull, LOG_AUD);
    }
    return S_OK;
}

void CLog::Write(int level, const wchar_t* component, const wchar_t* format, ...)
{
    // Checked before va_start so that a filtered call costs no formatting; WriteV checks again for
    // its direct callers.
    if (!Passes(level))
        return;
    va_list args;
    va_start(args, format);
    WriteV(level, component, format, args);
    va_end(args);
}

void CLog::WriteV(int level, const wchar_t* component, const wchar_t* format, va_list args)
{
    if (!Passes(level))
        return;
    try {
        std::wstring text = FormatWV(format, args);
        // The text is cut to 12287 characters, the format buffer less its terminator; once the
        // thread prefix is added, the message is cut again to 4096 characters.
        if (text.size() > kLogFormatChars - 1)
            text.resize(kLogFormatChars - 1);
        std::wstring message = FormatW(L"[08%x] ", GetCurrentThreadId()) + text;
        // Only one trailing newline is dropped; the channels add their own line ends.
        if (!message.empty() && message.back() == L'\n')
            message.pop_back();
        if (message.size() > kLogMessageChars)
            message.resize(kLogMessageChars);

        SYSTEMTIME utc;
        GetSystemTime(&utc);
        SYSTEMTIME local;
        // When the local conversion fails the line shows UTC; the record always carries the UTC
        // time as a FILETIME.
        if (!SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local))
            local = utc;
        FILETIME time = {};
        SystemTimeToFileTime(&utc, &time);

        std::wstring name = component != nullptr ? component : L"";
        if (name.size() > kLogComponentChars)
            name.resize(kLogComponentChars);
        // Example: level 4 with component "NET" gives the header "INF: NET:", and with no
        // component "INF: ".
        std::wstring header = name.empty() ? FormatW(L"%s: ", LogLevelName(level))
                                           : FormatW(L"%s: %s%s", LogLevelName(level), name.c_str(), L":");
        std::wstring line = FormatW(L"%-20s %s", FormatLogTime(local).c_str(), (header + message).c_str());

        WriteToChannels(level, time, name, message, line);
    } catch (...) {
        // The logger never fails its caller; a record lost to low memory is dropped.
    }
}

void CLog::WriteToChannels(int level, const FILETIME& time, const std::wstring& component, const std::wstring& message,
    const std::wstring& line)
{
    std::string lineBytes;
    std::string componentBytes;
    std::string messageBytes;
    HANDLE console = nullptr;
    {
        // Both channels are converted and written under the lock, so a line or record from one
        // thread is never interleaved with another thread's.
        CLock lock(m_lock);
        if (m_channels[kTextChannel].m_file.IsValid()) {
            lineBytes = ToLogMultibyte(line, kLogLineBytes);
            lineBytes += "\r\n";
            WriteBytes(m_channels[kTextChannel].m_file.Get(), lineBytes);
            if (m_flush)
                FlushFileBuffers(m_channels[kTextChannel].m_file.Get());
        }
        const SChannel& binary = m_channels[kBinaryChannel];
        if (binary.m_file.IsValid()) {
            // Allows up to 4 bytes per character for the component of at most 19 characters.
            componentBytes = ToLogMultibyte(component, kLogComponentChars * 4);
            messageBytes = ToLogMultibyte(message, kLogMessageBytes);
            WriteBytes(binary.m_file.Get(),
                BuildLogRecord(level, time, componentBytes, messageBytes, binary.m_scramble, binary.m_scrambleCount));
            if (m_flush)
                FlushFileBuffers(binary.m_file.Get());
        }
        // The console handle is copied under the lock and written to after the lock is released,
        // so console output is not done while holding it.
        if (m_echo)
            console = m_console;
    }
    if (console != nullptr) {
        // The console gets the line ended by LF only; the text file gets CR LF.
        std::string echo = ToLogMultibyte(line, kLogLineBytes);
        echo += "\n";
        WriteBytes(console, echo);
    }
}

namespace {
std::atomic<CLog*> g_appLog { nullptr };
}

CLog& GetAppLog()
{
    // The fallback is never configured: level 0, no channel and no console, so even LOG_ALW
    // records go nowhere.
    static CLog fallback;
    CLog* log = g_appLog.load();
    return log ? *log : fallback;
}

void SetAppLog(CLog* log) { g_appLog = log; }
