#pragma once
// The launcher program: reads one command from its command line, starts the
// registry editor for it and ends. It shows nothing and reports nothing back;
// the process exit code is 0 whatever happened.
#include "CmdLineInfo.h"

class CQlbRO64App {
public:
    CQlbRO64App() = default;
    virtual ~CQlbRO64App() = default;

    // Parses the process command line; returns whether the editor was started.
    bool InitInstance();

    // Whether a parsed command line names a whole command.
    static bool IsComplete(const CCmdLineInfo& info);

private:
    CCmdLineInfo m_cmdInfo;
};
