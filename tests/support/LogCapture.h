#pragma once
// The application's log captured for a test: for the life of the object the
// logger writes text lines at the given level and above into a file of its
// own. Header only, as only test programs that link the foundation use it.
#include <windows.h>

#include <string>
#include <vector>

#include "foundation/Log.h"
#include "TestFixtures.h"

class CLogCapture {
public:
    explicit CLogCapture(int level = LOG_TRM)
        : m_keyPath(UniqueScratchKeyPath(L"logcapture"))
        , m_path(m_folder.File(L"test.log"))
    {
        HKEY key = nullptr;
        RegCreateKeyExW(HKEY_CURRENT_USER, m_keyPath.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
        DWORD levelValue = static_cast<DWORD>(level), toFile = 1, text = kLogTextSwitch;
        RegSetValueExW(
            key, LOG_VAL_LEVEL, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&levelValue), sizeof(levelValue));
        RegSetValueExW(key, LOG_VAL_TO_FILE, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&toFile), sizeof(toFile));
        RegSetValueExW(key, LOG_VAL_NO_ENCRYPT, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&text), sizeof(text));
        RegSetValueExW(key, LOG_VAL_FILE, 0, REG_SZ, reinterpret_cast<const BYTE*>(m_path.c_str()),
            static_cast<DWORD>((m_path.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(key);
        m_configured = m_log.Configure(nullptr, HKEY_CURRENT_USER, m_keyPath.c_str(), 0);
        SetAppLog(&m_log);
    }
    ~CLogCapture()
    {
        SetAppLog(nullptr);
        RegDeleteTreeW(HKEY_CURRENT_USER, m_keyPath.c_str());
        RegDeleteKeyW(HKEY_CURRENT_USER, m_keyPath.c_str());
    }
    CLogCapture(const CLogCapture&) = delete;
    CLogCapture& operator=(const CLogCapture&) = delete;

    // What the logger's Configure returned.
    HRESULT ConfigureResult() const { return m_configured; }

    // The log so far (UTF-8 lines); empty while there is no file.
    std::string Text() const
    {
        std::string bytes;
        ReadFileBytes(m_path, bytes);
        return bytes;
    }
    bool Contains(const std::string& part) const { return Text().find(part) != std::string::npos; }

    // The complete lines so far, each without its "\r\n".
    std::vector<std::string> Lines() const { return LinesFrom(0, nullptr); }

    // The complete lines written since the last call.
    std::vector<std::string> NewLines() { return LinesFrom(m_read, &m_read); }

private:
    std::vector<std::string> LinesFrom(size_t start, size_t* end) const
    {
        std::string bytes = Text();
        std::vector<std::string> lines;
        for (size_t pos; (pos = bytes.find("\r\n", start)) != std::string::npos; start = pos + 2)
            lines.push_back(bytes.substr(start, pos - start));
        if (end != nullptr)
            *end = start;
        return lines;
    }

    CTempFolder m_folder;
    std::wstring m_keyPath;
    std::wstring m_path;
    CLog m_log;
    HRESULT m_configured = E_FAIL;
    size_t m_read = 0;
};
