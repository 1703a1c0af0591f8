#pragma once
// The launcher's command line: one flag (o, b or r after "/" or "-"), then the
// key, then the file, as separate arguments.
#include <windows.h>

#include <string>
#include <vector>

enum ELauncherMode {
    MODE_NONE = 0,
    MODE_OPEN = 1, // open the editor at a key
    MODE_EXPORT = 2, // export a key to a ".reg" file
    MODE_IMPORT = 3, // import a ".reg" file
};

class CCmdLineInfo {
public:
    CCmdLineInfo() = default;
    virtual ~CCmdLineInfo() = default;

    // Called once per argument, in order. A flag arrives without its leading
    // "/" or "-". The last argument marker is not needed by these rules.
    virtual void ParseParam(const wchar_t* param, BOOL flag, BOOL last);

    std::wstring GetKey() const { return m_sKey; }
    std::wstring GetFile() const { return m_sFile; }

    int m_bValid = 1; // cleared when the command line breaks a rule
    int m_nMode = MODE_NONE;
    std::wstring m_sKey;
    std::wstring m_sFile;
    int m_nCount = 0; // arguments seen so far
};

// The arguments of a whole command line by the Windows rules (blanks separate,
// double quotes group and are removed), without the program name.
std::vector<std::wstring> SplitCommandLine(const wchar_t* commandLine);

// Hands each argument to info.ParseParam, marking those that begin with "/" or
// "-" as flags and passing them without that first character.
void ParseArguments(const std::vector<std::wstring>& args, CCmdLineInfo& info);
