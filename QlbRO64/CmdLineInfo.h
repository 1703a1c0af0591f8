#pragma once
// The launcher's command line: one flag (o, b or r after "/" or "-"), then the
// key, then the file, as separate arguments.
#include <windows.h>

#include <string>

#include "kit/app/CommandLine.h"

enum ELauncherMode {
    MODE_NONE = 0,
    MODE_OPEN = 1, // open the editor at a key
    MODE_EXPORT = 2, // export a key to a ".reg" file
    MODE_IMPORT = 3, // import a ".reg" file
};

class CCmdLineInfo : public kit::CommandLine {
public:
    // Called once per argument, in order. A flag arrives without its leading
    // "/" or "-". The last argument marker is not needed by these rules.
    void ParseParam(const wchar_t* param, BOOL flag, BOOL last) override;

    std::wstring GetKey() const { return m_sKey; }
    std::wstring GetFile() const { return m_sFile; }

    int m_bValid = 1; // cleared when the command line breaks a rule
    int m_nMode = MODE_NONE;
    std::wstring m_sKey;
    std::wstring m_sFile;
    int m_nCount = 0; // arguments seen so far
};
