// The protocol runtime needs winsock2.h ahead of windows.h.
#include <winsock2.h>

#include "inventory/jobs/UserDataSender.h"

#include "foundation/Log.h"
#include "foundation/QlbInfos.h"
#include "inventory/connection/SoapCon.h"
#include "foundation/Worker.h"
#include "inventory/jobs/UnsentUploads.h"

#include <memory>
#include <mutex>

namespace {

const wchar_t kLog[] = L"UserDataSender";

CWorkerSlot& SenderSlot()
{
    static CWorkerSlot slot;
    return slot;
}

struct SUserData {
    std::wstring m_sName;
    std::wstring m_sEMail;
    std::wstring m_sPartnerId;
    std::wstring m_sProgramVersion;
    std::wstring m_sOsName;
    int m_nLocaleId = 0;
};

// The last upload's form and whether the service has answered for it,
// shared by its thread and the shutdown step.
struct SUpload {
    SUserData data; // set before the thread starts
    bool m_bStored = false; // the store holds the form; set before the thread starts
    std::mutex lock;
    bool m_bDone = false; // answered for, or already kept
};

// The last upload started (main thread only).
std::shared_ptr<SUpload>& LastUpload()
{
    static std::shared_ptr<SUpload> upload;
    return upload;
}

void SendForm(const CWorkerRun& run, SUpload& upload)
{
    const SUserData& data = upload.data;
    CSoapCon connection(nullptr, run.CancelEvent());
    const CQlbResult result = connection.SendMyQBData(
        data.m_sName, data.m_sEMail, data.m_sPartnerId, data.m_sProgramVersion, data.m_sOsName, data.m_nLocaleId);
    const bool refused = !result.m_bOk && !run.IsCancelled() && CSoapCon::IsRefusal(result);
    if (!result.m_bOk && !refused) {
        // Not reached, or cut off by the program's end: the form stays kept
        // (by the shutdown when the store could not take it).
        if (!run.IsCancelled())
            GetAppLog().Write(LOG_WAR, kLog, L"user data not sent, kept: %s", result.GetText().c_str());
        return;
    }
    if (refused)
        GetAppLog().Write(LOG_WAR, kLog, L"user data refused by the service, dropped: %s", result.GetText().c_str());
    std::lock_guard<std::mutex> guard(upload.lock);
    upload.m_bDone = true;
    if (upload.m_bStored)
        CUnsentUploads::DropUserData(data.m_sName, data.m_sEMail);
}

} // namespace

CUserDataSender::CUserDataSender(const CQlbInfos* infos, int languageId)
    : m_pInfos(infos)
    , m_nLanguageId(languageId)
{
}

BOOL CUserDataSender::Send(const std::wstring& name, const std::wstring& eMail)
{
    if (eMail.empty() || m_pInfos == nullptr)
        return FALSE;
    // Kept first: the form leaves the store only once the service has answered for it.
    const bool stored = CUnsentUploads::KeepUserData(name, eMail);
    return Start(name, eMail, stored);
}

BOOL CUserDataSender::SendKept()
{
    std::wstring name;
    std::wstring eMail;
    if (m_pInfos == nullptr || !CUnsentUploads::ReadUserData(name, eMail))
        return FALSE;
    return Start(name, eMail, true);
}

BOOL CUserDataSender::Start(const std::wstring& name, const std::wstring& eMail, bool stored)
{
    // No request starts once the quit has begun: the form waits for the next start.
    if (CWorkerSlot::IsClosed()) {
        if (!stored)
            CUnsentUploads::KeepUserData(name, eMail);
        return FALSE;
    }
    if (SenderSlot().IsRunning())
        return FALSE;
    auto upload = std::make_shared<SUpload>();
    SUserData& data = upload->data;
    data.m_sName = name;
    data.m_sEMail = eMail;
    data.m_sPartnerId = m_pInfos->GetBrandingKey();
    data.m_sProgramVersion = CQlbInfos::GetProgramVersion();
    data.m_sOsName = m_pInfos->GetOsName();
    data.m_nLocaleId = m_nLanguageId;
    upload->m_bStored = stored;
    if (!SenderSlot().Start(nullptr, [upload](const CWorkerRun& run) { SendForm(run, *upload); }))
        return FALSE;
    LastUpload() = upload;
    return TRUE;
}

bool CUserDataSender::IsBusy() { return SenderSlot().IsRunning(); }

void CUserDataSender::Stop() { SenderSlot().Stop(); }

bool CUserDataSender::Join(DWORD timeoutMs) { return SenderSlot().Join(timeoutMs); }

void CUserDataSender::KeepUnsent()
{
    std::shared_ptr<SUpload> upload = LastUpload();
    if (!upload)
        return;
    std::lock_guard<std::mutex> guard(upload->lock);
    if (upload->m_bDone || upload->m_bStored)
        return;
    upload->m_bDone = true;
    CUnsentUploads::KeepUserData(upload->data.m_sName, upload->data.m_sEMail);
}

void CUserDataSender::SetThreadStarterForTests(CWorkerSlot::ThreadStarter starter)
{
    SenderSlot().SetThreadStarter(starter);
}
