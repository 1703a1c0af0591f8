#pragma once
// Writes a file so that its old content stays whole until the new content is
// complete: the new content goes into a fresh temporary file in the same
// folder, which is flushed to disk, closed and only then put in place of the
// old file in one step. A writer that fails, or goes before Commit, removes
// its temporary file and leaves the old file as it was.
#include <windows.h>

#include <string>

#include "foundation/ScopedHandle.h"

class CReplacingFile {
public:
    // The steps of a write, in order; tests watch them and make them fail.
    // kReplacing comes right before the temporary file replaces the target.
    enum EStep { kCreated, kFlushed, kClosed, kReplacing };
    // Runs at each step; false makes that step fail with ERROR_WRITE_FAULT.
    using StepHook = bool (*)(EStep step, const std::wstring& tempPath, const std::wstring& targetPath);

    explicit CReplacingFile(const std::wstring& targetPath);
    // Removes the temporary file unless Commit put it in place.
    ~CReplacingFile();
    CReplacingFile(const CReplacingFile&) = delete;
    CReplacingFile& operator=(const CReplacingFile&) = delete;

    // Creates the temporary file ("<target>.<number>.tmp", a name not in use).
    // Returns the Windows error code, 0 on success.
    DWORD Open();
    // The temporary file for WriteFile; valid after Open.
    HANDLE Handle() const { return m_file.Get(); }
    // The same file as a C runtime descriptor (for writers that take one),
    // which then owns the handle; -1 when it cannot be made.
    int Fd();
    // Writes all bytes; the Windows error code.
    DWORD Write(const void* data, size_t size);
    // Flushes the temporary file to disk, closes it and replaces the target
    // with it. The Windows error code; on failure the target is unchanged.
    DWORD Commit();

    const std::wstring& TempPath() const { return m_tempPath; }

    static void SetStepHookForTests(StepHook hook);

private:
    DWORD Step(EStep step) const;
    void Discard();

    std::wstring m_targetPath;
    std::wstring m_tempPath;
    CScopedFile m_file;
    int m_fd = -1; // owns the handle once made
    bool m_bCommitted = false;
};
