#pragma once
// The main program's command line: the switch "A" (any case, after "-" or
// "/") asks for a silent start into the tray; plain parameters are program-list
// files to import. Any other switch or an empty parameter makes the whole line
// invalid; the caller then ignores it (no silent start, no files).
#include "kit/app/CommandLine.h"

#include <string>
#include <vector>

class CCmdLineInfo : public kit::CommandLine {
public:
    void ParseParam(const wchar_t* param, BOOL isFlag, BOOL isLast) override;

    int GetFileCount() const { return static_cast<int>(m_files.size()); }
    // An index out of range gives the empty text.
    std::wstring GetFile(int index) const;

    int m_bParsed = 0; // 1 once any parameter was seen
    int m_bValid = 1; // 0 once a parameter broke a rule
    int m_bSilent = 0; // 1 when the switch A was given
    std::vector<std::wstring> m_files;
};
