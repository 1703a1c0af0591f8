/*
 * Routes the application's log into a file in a temporary folder for the object's lifetime. The
 * constructor writes the log settings (level, file output, plain-text switch, file path) into a
 * scratch HKCU key, configures a private CLog from that key and installs it as the application
 * log. The destructor uninstalls the log before removing the key. Text and Contains read the file
 * back at any moment, even while the log still has it open.
 */
#pragma once
// Installs a text log into a temporary file as the application's log for the
// life of the object, so a test can look at the lines the code wrote.
#include <string>

#include "Log.h"
#include "TestFixtures.h"

class CLogCapture {
public:
    CLogCapture()
    {
        m_keyPath = UniqueScratchKeyPath(L"logcapture");
        HKEY key = nullptr;
        RegCreateKeyExW(HKEY_CURRENT_USER, m_keyPath.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
        DWORD level = LOG_TRM, toFile = 1, text = kLogTextSwitch;
        std::wstring file = m_folder.File(L"test.log");
        RegSetValueExW(key, LOG_VAL_LEVEL, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&level), sizeof(level));
        RegSetValueExW(key, LOG_VAL_TO_FILE, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&toFile), sizeof(toFile));
        RegSetValueExW(key, LOG_VAL_NO_ENCRYPT, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&text), sizeof(text));
        RegSetValueExW(key, LOG_VAL_FILE, 0, REG_SZ, reinterpret_cast<const BYTE*>(file.c_str()),
            static_cast<DWORD>((file.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(key);
        // Configure gets the key only after all four values are in it, so the log starts with the
        // settings written just above.
        m_log.Configure(nullptr, HKEY_CURRENT_USER, m_keyPath.c_str(), 0);
        SetAppLog(&m_log);
        m_path = file;
    }
    ~CLogCapture()
    {
        // The application log is detached first, so no code writes through m_log while the key is
        // removed and the members are destroyed.
        SetAppLog(nullptr);
        RegDeleteTreeW(HKEY_CURRENT_USER, m_keyPath.c_str());
        RegDeleteKeyW(HKEY_CURRENT_USER, m_keyPath.c_str());
    }
    CLogCapture(const CLogCapture&) = delete;
    CLogCapture& operator=(const CLogCapture&) = delete;

    // The log so far (UTF-8 lines).
    std::string Text() const
    {
        std::string bytes;
        // All three share modes let this read open the file while the log holds it for writing; a
        // file not yet created gives an empty text.
        HANDLE file = CreateFileW(m_path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
            nullptr, OPEN_EXISTING, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return bytes;
        char buffer[4096];
        DWORD got = 0;
        // Reads in 4 KB pieces until a read fails or returns no bytes, appending each piece as raw
        // bytes.
        while (ReadFile(file, buffer, sizeof(buffer), &got, nullptr) && got > 0)
            bytes.append(buffer, got);
        CloseHandle(file);
        return bytes;
    }
    // Rereads the whole file on every call, so it sees lines logged since the last check.
    bool Contains(const std::string& part) const { return Text().find(part) != std::string::npos; }

private:
    // Declared first, so the folder exists before the constructor body asks it for the file path,
    // and it is destroyed after m_log.
    CTempFolder m_folder;
    std::wstring m_keyPath;
    std::wstring m_path;
    CLog m_log;
};
