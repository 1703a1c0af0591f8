// The protocol runtime needs winsock2.h ahead of windows.h.
#include <winsock2.h>

#include "inventory/jobs/UserDataSender.h"

#include "foundation/QlbInfos.h"
#include "inventory/connection/SoapCon.h"
#include "foundation/Worker.h"
#include "inventory/jobs/UnsentUploads.h"

#include <memory>
#include <mutex>

namespace {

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

// The last upload's form and whether the service has it, shared by its
// thread and the shutdown step.
struct SUpload {
    SUserData data; // set before the thread starts
    std::mutex lock;
    bool m_bDone = false; // sent, failed by itself, or already kept
};

// The last upload started (main thread only).
std::shared_ptr<SUpload>& LastUpload()
{
    static std::shared_ptr<SUpload> upload;
    return upload;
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
    // No request starts once the quit has begun: the form waits for the next start.
    if (CWorkerSlot::IsClosed()) {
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
    if (!SenderSlot().Start(nullptr, [upload](const CWorkerRun& run) {
            const SUserData& data = upload->data;
            CSoapCon connection(nullptr, run.CancelEvent());
            const bool sent = connection
                                  .SendMyQBData(data.m_sName, data.m_sEMail, data.m_sPartnerId, data.m_sProgramVersion,
                                      data.m_sOsName, data.m_nLocaleId)
                                  .m_bOk
                != 0;
            // Cut off by the program's end, the form stays for the shutdown
            // to keep; a failure of its own is silent and final.
            std::lock_guard<std::mutex> guard(upload->lock);
            if (sent || !run.IsCancelled())
                upload->m_bDone = true;
        }))
        return FALSE;
    LastUpload() = upload;
    return TRUE;
}

BOOL CUserDataSender::SendKept()
{
    std::wstring name;
    std::wstring eMail;
    if (!CUnsentUploads::TakeUserData(name, eMail))
        return FALSE;
    if (Send(name, eMail))
        return TRUE;
    // Not now (another upload runs, or the quit has begun): it stays kept.
    if (!CWorkerSlot::IsClosed())
        CUnsentUploads::KeepUserData(name, eMail);
    return FALSE;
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
    if (upload->m_bDone)
        return;
    upload->m_bDone = true;
    CUnsentUploads::KeepUserData(upload->data.m_sName, upload->data.m_sEMail);
}

void CUserDataSender::SetThreadStarterForTests(CWorkerSlot::ThreadStarter starter)
{
    SenderSlot().SetThreadStarter(starter);
}
