// The protocol runtime needs winsock2.h ahead of windows.h.
#include <winsock2.h>

#include "inventory/jobs/UserDataSender.h"

#include "foundation/QlbInfos.h"
#include "inventory/connection/SoapCon.h"
#include "foundation/Worker.h"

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

} // namespace

CUserDataSender::CUserDataSender(const CQlbInfos* infos, int languageId)
    : m_pInfos(infos)
    , m_nLanguageId(languageId)
{
}

BOOL CUserDataSender::Send(const std::wstring& name, const std::wstring& eMail)
{
    if (eMail.empty() || m_pInfos == nullptr || SenderSlot().IsRunning())
        return FALSE;
    SUserData data;
    data.m_sName = name;
    data.m_sEMail = eMail;
    data.m_sPartnerId = m_pInfos->GetBrandingKey();
    data.m_sProgramVersion = CQlbInfos::GetProgramVersion();
    data.m_sOsName = m_pInfos->GetOsName();
    data.m_nLocaleId = m_nLanguageId;
    return SenderSlot().Start(nullptr,
               [data](const CWorkerRun& run) {
                   CSoapCon connection(nullptr, run.CancelEvent());
                   connection.SendMyQBData(data.m_sName, data.m_sEMail, data.m_sPartnerId, data.m_sProgramVersion,
                       data.m_sOsName, data.m_nLocaleId);
               })
        ? TRUE
        : FALSE;
}

bool CUserDataSender::IsBusy() { return SenderSlot().IsRunning(); }

void CUserDataSender::Stop() { SenderSlot().Stop(); }

bool CUserDataSender::Join(DWORD timeoutMs) { return SenderSlot().Join(timeoutMs); }

void CUserDataSender::SetThreadStarterForTests(CWorkerSlot::ThreadStarter starter)
{
    SenderSlot().SetThreadStarter(starter);
}
