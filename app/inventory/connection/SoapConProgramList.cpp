// Program-list files: the list is written through the service binding into a
// file and read back from one.
//
// A list being written is built by this object (with new) and freed by
// FreeProgramList. A list being read lives in the file context, which stays
// open until CloseProgramList, so the texts GetProgram converts stay valid.
#include "inventory/connection/SoapCon.h"

#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>

#include <cerrno>
#include <ctime>
#include <new>

#include "foundation/QlbDefs.h"
#include "foundation/ReplacingFile.h"
#include "service/ProgramListFile.h"
#include "inventory/connection/SoapConCall.h"
#include "foundation/ScopedHandle.h"
#include "foundation/StrFormat.h"

namespace {

const wchar_t kSource[] = L"SoapCon";
const int kOutOfMemory = 14;

// The C runtime's error number of a failed file step.
int ErrnoFromWin32(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return EACCES;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    default:
        return EIO;
    }
}

} // namespace

CQlbResult CSoapCon::CreateProgramList(const std::wstring& filePath, const std::wstring& title)
{
    CQlbResult result;
    // A second call while a list is open, whether built or read, returns success and leaves that
    // list and its path as they were.
    if (m_pPrograms != nullptr)
        return result;
    try {
        m_sFilePath = filePath;
        // If a later allocation throws, FreeProgramList frees whatever was already attached to
        // this list; m_pFileSoap is null here, so it does act.
        m_pPrograms = new _ns1__Programs();
        if (!title.empty())
            m_pPrograms->title = new std::string(WideToUtf8(title));
        // The version text is the three version constants joined by dots, in the form
        // major.minor.build.
        m_pPrograms->version
            = new std::string(ToUtf8(FormatW(L"%i.%i.%i", kQlbVersionMajor, kQlbVersionMinor, kQlbVersionBuild)));
        m_pPrograms->creationtime = new time_t(time(nullptr));
    } catch (const std::bad_alloc&) {
        FreeProgramList();
        QLB_SET_ERROR_CODE(result, kOutOfMemory, kSource);
    }
    return result;
}

CQlbResult CSoapCon::AddProgram(CExportData program)
{
    CQlbResult result;
    // Only a list built by CreateProgramList takes items: a list read from a file (m_pFileSoap
    // set) belongs to its context and is refused.
    if (m_pPrograms == nullptr || m_pFileSoap != nullptr) {
        QLB_SET_NULL_POINTER(result, L"Progs", kSource);
        return result;
    }
    ns1__ProgramItem* item = nullptr;
    try {
        item = new ns1__ProgramItem();
        // The name is always stored by value; the other fields are allocated only when the program
        // has them, and a locale of 0 or below is not stored.
        item->name = program.GetNameUtf8();
        if (program.HasPublisher())
            item->publisher = new std::string(program.GetPublisherUtf8());
        if (program.HasProductCode())
            item->productcode = new std::string(program.GetProductCodeUtf8());
        if (program.HasNotes())
            item->notes = new std::string(program.GetNotesUtf8());
        if (program.m_nLocaleId > 0)
            item->locale = new int(program.m_nLocaleId);
        m_pPrograms->program.push_back(item);
    } catch (const std::bad_alloc&) {
        // If push_back threw, the item is not in the list yet, so its parts are freed here;
        // deleting a null field does nothing.
        if (item != nullptr) {
            delete item->publisher;
            delete item->productcode;
            delete item->notes;
            delete item->locale;
            delete item;
        }
        QLB_SET_ERROR_CODE(result, kOutOfMemory, kSource);
    }
    return result;
}

CQlbResult CSoapCon::WriteProgramList()
{
    CQlbResult result;
    if (m_pPrograms == nullptr || m_pFileSoap != nullptr) {
        QLB_SET_NULL_POINTER(result, L"Progs", kSource);
        return result;
    }
    if (m_sFilePath.empty()) {
        QLB_SET_INVALID_PARAMETER(result, L"File", kSource);
        return result;
    }

    // The old file stays whole until the new one is complete and on disk.
    CReplacingFile file(m_sFilePath);
    DWORD opened = file.Open();
    // A descriptor of -1 after a successful Open is reported as ERROR_INVALID_HANDLE, which
    // ErrnoFromWin32 turns into EIO.
    const int fd = opened == ERROR_SUCCESS ? file.Fd() : -1;
    if (fd == -1) {
        QLB_SET_ERROR_CODE(result, ErrnoFromWin32(opened != ERROR_SUCCESS ? opened : ERROR_INVALID_HANDLE), kSource);
        return result;
    }
    {
        // The context lives only in this block, so it is released before the file is committed.
        CSoapContext context;
        if (context.Get() == nullptr) {
            QLB_SET_ERROR_CODE(result, kOutOfMemory, kSource);
        } else {
            context->sendfd = fd;
            int error = ::WriteProgramList(context.Get(), *m_pPrograms);
            if (error != SOAP_OK)
                QLB_SET_ERROR_CODE(result, error, kSource);
        }
    }
    // Commit runs only when serialization succeeded; a failed write never reaches Commit.
    if (result.m_bOk) {
        DWORD committed = file.Commit();
        if (committed != ERROR_SUCCESS)
            QLB_SET_ERROR_CODE(result, ErrnoFromWin32(committed), kSource);
    }
    return result;
}

void CSoapCon::FreeProgramList()
{
    // A list that was read belongs to its file context (CloseProgramList).
    if (m_pPrograms == nullptr || m_pFileSoap != nullptr)
        return;
    // Null entries are skipped, and every optional field is deleted whether it was set or not.
    for (ns1__ProgramItem* item : m_pPrograms->program) {
        if (item == nullptr)
            continue;
        delete item->publisher;
        delete item->locale;
        delete item->productcode;
        delete item->notes;
        delete item;
    }
    delete m_pPrograms->generator;
    delete m_pPrograms->title;
    delete m_pPrograms->version;
    delete m_pPrograms->creationtime;
    delete m_pPrograms->createdby;
    delete m_pPrograms->agent;
    delete m_pPrograms;
    // Resetting the pointer lets CreateProgramList build a new list.
    m_pPrograms = nullptr;
}

int CSoapCon::ReadProgramList(const std::wstring& filePath)
{
    // An open list, built or read, must be closed or freed first; until then this returns 0, as it
    // does for an empty path.
    if (m_pPrograms != nullptr || m_pFileSoap != nullptr || filePath.empty())
        return 0;
    try {
        CScopedFd file;
        errno_t error = _wsopen_s(file.Receive(), filePath.c_str(), _O_RDONLY | _O_BINARY, _SH_DENYNO, _S_IREAD);
        // A failed open returns the bitwise complement of the error number, so every open error
        // gives -2 or less. For example, ENOENT (2) gives -3, which stays apart from the -1 of a
        // thrown exception.
        if (error != 0)
            return ~error; // a missing file gives -3
        m_sFilePath = filePath;
        m_pFileSoap = NewServiceContext();
        // A failed context is reported as 0, the same as an empty list.
        if (m_pFileSoap == nullptr)
            return 0;
        m_pPrograms = soap_new__ns1__Programs(m_pFileSoap);
        if (m_pPrograms == nullptr) {
            // CloseProgramList frees the context and clears both pointers.
            CloseProgramList();
            return 0;
        }
        // The context only borrows the descriptor. recvfd is reset before CScopedFd closes it, so
        // the context never keeps a closed descriptor.
        m_pFileSoap->recvfd = file.Get();
        // Errors are not reported: the programs read before one count. Nil
        // entries are dropped, so no caller meets a null program.
        ::ReadProgramList(m_pFileSoap, *m_pPrograms);
        m_pFileSoap->recvfd = -1;
        file.Close();
        const std::vector<ns1__ProgramItem*>& programs = m_pPrograms->program;
        // The count is what was parsed up to the first error, possibly 0.
        return static_cast<int>(programs.size());
    } catch (...) {
        // Any exception frees the context and any partly read list.
        CloseProgramList();
        return -1;
    }
}

std::wstring CSoapCon::GetProgramListTitle() const
{
    std::wstring title;
    // A missing title stays an empty string, because the pointer overload of Utf8ToWide returns
    // FALSE on null.
    if (m_pPrograms != nullptr)
        Utf8ToWide(m_pPrograms->title, title);
    return title;
}

CExportData CSoapCon::GetProgram(int index) const
{
    CExportData program;
    // An out-of-range index or an empty list gives a default CExportData.
    if (m_pPrograms == nullptr || index < 0 || index >= static_cast<int>(m_pPrograms->program.size()))
        return program;
    const ns1__ProgramItem* item = m_pPrograms->program[static_cast<size_t>(index)];
    if (item == nullptr)
        return program;
    // The name is a plain string member, so its address is passed to the pointer overload.
    Utf8ToWide(&item->name, program.m_sName);
    Utf8ToWide(item->publisher, program.m_sPublisher);
    Utf8ToWide(item->productcode, program.m_sProductCode);
    Utf8ToWide(item->notes, program.m_sNotes);
    if (item->locale != nullptr)
        program.m_nLocaleId = *item->locale;
    return program;
}

void CSoapCon::CloseProgramList()
{
    if (m_pFileSoap == nullptr)
        return;
    // The programs were allocated in this context, so freeing it frees them as well; that is why
    // FreeProgramList refuses while m_pFileSoap is set.
    FreeServiceContext(m_pFileSoap);
    m_pFileSoap = nullptr;
    m_pPrograms = nullptr; // it lived in the context
}
