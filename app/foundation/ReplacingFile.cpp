/*
 * Writes new content into a temporary file created beside the target, then flushes it, closes it
 * and renames it over the target. A test hook runs at each step and can make any one of them fail.
 * The file is reached through a Win32 handle or, once Fd is called, through a C runtime descriptor
 * that owns the handle. Any failure, or destruction before Commit succeeds, goes through Discard,
 * which closes and deletes the temporary file.
 */
#include "foundation/ReplacingFile.h"

#include <io.h>

#include <algorithm>
#include <atomic>
#include <fcntl.h>

#include "foundation/StrFormat.h"

namespace {

std::atomic<CReplacingFile::StepHook> g_stepHook { nullptr };

const unsigned kMaxNameAttempts = 100;

} // namespace

void CReplacingFile::SetStepHookForTests(StepHook hook) { g_stepHook = hook; }

CReplacingFile::CReplacingFile(const std::wstring& targetPath)
    : m_targetPath(targetPath)
{
}

CReplacingFile::~CReplacingFile() { Discard(); }

DWORD CReplacingFile::Step(EStep step) const
{
    StepHook hook = g_stepHook.load();
    return hook != nullptr && !hook(step, m_tempPath, m_targetPath) ? ERROR_WRITE_FAULT : ERROR_SUCCESS;
}

DWORD CReplacingFile::Open()
{
    Discard();
    // Reset after Discard, which spares a committed file, so that this new temporary file is
    // deleted if it fails.
    m_bCommitted = false;
    // Beside the target: the replace is then a rename within one volume.
    for (unsigned attempt = 0;; ++attempt) {
        // With process id 4200 the names tried are "<target>.4200.tmp", then "<target>.4201.tmp"
        // and so on, up to 100 names; CREATE_NEW fails on a name already in use, which moves on to
        // the next.
        m_tempPath = FormatW(L"%s.%u.tmp", m_targetPath.c_str(), GetCurrentProcessId() + attempt);
        m_file.Reset(
            CreateFileW(m_tempPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (m_file)
            break;
        const DWORD error = GetLastError();
        if ((error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) || attempt + 1 >= kMaxNameAttempts) {
            m_tempPath.clear();
            // A zero error code would read as success, so it becomes ERROR_CANNOT_MAKE.
            return error != ERROR_SUCCESS ? error : ERROR_CANNOT_MAKE;
        }
    }
    const DWORD step = Step(kCreated);
    if (step != ERROR_SUCCESS)
        Discard();
    return step;
}

int CReplacingFile::Fd()
{
    if (m_fd == -1 && m_file) {
        m_fd = _open_osfhandle(reinterpret_cast<intptr_t>(m_file.Get()), _O_BINARY | _O_WRONLY);
        // On success the descriptor owns the handle, so m_file releases it and it is not closed
        // twice; later calls return the same descriptor.
        if (m_fd != -1)
            m_file.Release(); // the descriptor closes it now
    }
    return m_fd;
}

DWORD CReplacingFile::Write(const void* data, size_t size)
{
    HANDLE file = m_fd != -1 ? reinterpret_cast<HANDLE>(_get_osfhandle(m_fd)) : m_file.Get();
    if (file == nullptr || file == INVALID_HANDLE_VALUE)
        return ERROR_INVALID_HANDLE;
    const BYTE* p = static_cast<const BYTE*>(data);
    while (size > 0) {
        // At most 1 MiB per call, so the count fits a DWORD; short writes loop, and a zero-byte
        // write stops the loop instead of spinning forever.
        DWORD chunk = static_cast<DWORD>(std::min<size_t>(size, 1u << 20));
        DWORD written = 0;
        if (!WriteFile(file, p, chunk, &written, nullptr))
            return GetLastError();
        if (written == 0)
            return ERROR_WRITE_FAULT;
        p += written;
        size -= written;
    }
    return ERROR_SUCCESS;
}

DWORD CReplacingFile::Commit()
{
    HANDLE file = m_fd != -1 ? reinterpret_cast<HANDLE>(_get_osfhandle(m_fd)) : m_file.Get();
    if (m_tempPath.empty() || file == nullptr || file == INVALID_HANDLE_VALUE)
        return ERROR_INVALID_HANDLE;
    // On disk before it replaces anything: a crash after the rename must not
    // leave an empty or partial file where the old one was.
    DWORD error = FlushFileBuffers(file) ? Step(kFlushed) : GetLastError();
    if (error == ERROR_SUCCESS) {
        bool closed = true;
        if (m_fd != -1) {
            closed = _close(m_fd) == 0;
            m_fd = -1;
        } else {
            m_file.Reset();
        }
        error = closed ? Step(kClosed) : ERROR_WRITE_FAULT;
    }
    if (error == ERROR_SUCCESS)
        error = Step(kReplacing);
    if (error == ERROR_SUCCESS) {
        // The file is already closed here; MOVEFILE_WRITE_THROUGH returns only once the move is on
        // disk.
        if (MoveFileExW(m_tempPath.c_str(), m_targetPath.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            m_bCommitted = true;
        else
            error = GetLastError();
    }
    if (error != ERROR_SUCCESS)
        Discard();
    return error;
}

void CReplacingFile::Discard()
{
    if (m_fd != -1) {
        _close(m_fd);
        m_fd = -1;
    }
    m_file.Reset();
    // After a commit the temporary file has become the target, so only an uncommitted temporary
    // file is deleted.
    if (!m_bCommitted && !m_tempPath.empty())
        DeleteFileW(m_tempPath.c_str());
    m_tempPath.clear();
}
