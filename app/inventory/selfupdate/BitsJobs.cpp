/*
 * Wraps three BITS calls: creating the current user's transfer manager through COM, and reading a
 * job's display name and its first file's local name. Texts BITS returns are copied into
 * std::wstring and freed with CoTaskMemFree, and every failure yields false or empty text.
 */
#include "inventory/selfupdate/BitsJobs.h"

namespace {

// MinGW's headers declare the manager's class id without defining it.
const CLSID kClsidBackgroundCopyManager
    = { 0x4991D34B, 0x80A1, 0x4291, { 0x83, 0xB6, 0x33, 0x28, 0x36, 0x6B, 0x90, 0x97 } };

// Takes a text that BITS allocated in COM task memory and frees it.
std::wstring TakeTaskMemText(LPWSTR text)
{
    if (text == nullptr)
        return std::wstring();
    std::wstring copy(text);
    CoTaskMemFree(text);
    return copy;
}

} // namespace

bool CreateBitsManager(CScopedComPtr<IBackgroundCopyManager>& manager)
{
    // BITS runs as a service, hence the local-server activation; the pointer test covers a success
    // code that returned no object.
    return SUCCEEDED(CoCreateInstance(kClsidBackgroundCopyManager, nullptr, CLSCTX_LOCAL_SERVER,
               IID_IBackgroundCopyManager, reinterpret_cast<void**>(manager.Receive())))
        && manager;
}

std::wstring GetBitsJobName(IBackgroundCopyJob* job)
{
    LPWSTR name = nullptr;
    if (job == nullptr || FAILED(job->GetDisplayName(&name)))
        return std::wstring();
    return TakeTaskMemText(name);
}

std::wstring GetBitsJobLocalFile(IBackgroundCopyJob* job)
{
    CScopedComPtr<IEnumBackgroundCopyFiles> files;
    if (job == nullptr || FAILED(job->EnumFiles(files.Receive())) || !files)
        return std::wstring();
    CScopedComPtr<IBackgroundCopyFile> file;
    ULONG fetched = 0;
    // Next returns S_FALSE when it fetched fewer files than asked, so only S_OK with one file
    // counts; later files are never read.
    if (files->Next(1, file.Receive(), &fetched) != S_OK || fetched != 1 || !file)
        return std::wstring();
    LPWSTR name = nullptr;
    if (FAILED(file->GetLocalName(&name)))
        return std::wstring();
    return TakeTaskMemText(name);
}
