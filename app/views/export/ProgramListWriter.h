#pragma once
// The steps that write a program-list file: Create, Add for each program,
// Write, Free. The export runs them through this interface, so that a test
// can put a writer in whose additions fail.
// The protocol runtime needs winsock2.h ahead of windows.h.
#include <winsock2.h>

#include "foundation/QlbResult.h"
#include "inventory/connection/SoapCon.h"
#include "inventory/model/ExportData.h"

#include <string>

class IProgramListWriter {
public:
    virtual ~IProgramListWriter() = default;
    virtual CQlbResult Create(const std::wstring& path, const std::wstring& title) = 0;
    virtual CQlbResult Add(const CExportData& program) = 0;
    // Writes the file; a previous file stays whole until the new one is.
    virtual CQlbResult Write() = 0;
    virtual void Free() = 0;
};

// The program's writer: the service binding's program-list file.
class CSoapConProgramListWriter : public IProgramListWriter {
public:
    CQlbResult Create(const std::wstring& path, const std::wstring& title) override
    {
        return m_connection.CreateProgramList(path, title);
    }
    CQlbResult Add(const CExportData& program) override { return m_connection.AddProgram(program); }
    CQlbResult Write() override { return m_connection.WriteProgramList(); }
    void Free() override { m_connection.FreeProgramList(); }

private:
    CSoapCon m_connection;
};
