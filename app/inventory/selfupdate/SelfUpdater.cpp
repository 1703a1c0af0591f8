// The self-update's life cycle and its check against the update service.
// The protocol runtime needs winsock2.h ahead of windows.h.
#include <winsock2.h>

#include "inventory/selfupdate/SelfUpdater.h"

#include <vector>

#include "inventory/model/ProductInfos.h"
#include "foundation/QlbInfos.h"
#include "inventory/connection/RequestTexts.h"
#include "inventory/connection/SoapCon.h"
#include "foundation/ModulePath.h"
#include "foundation/StrFormat.h"
#include "foundation/VersionResource.h"

namespace {

// The product-information request for the own product carries a fixed
// install date and the US English locale.
const int kCheckInstallYear = 2007;
const int kCheckLocaleId = 1033;

} // namespace

CSelfUpdater::CSelfUpdater(HANDLE cancelEvent)
    : m_cancelEvent(cancelEvent)
{
}

CSelfUpdater::~CSelfUpdater()
{
    // The manager goes before COM ends for this thread.
    m_pManager.Reset();
    if (m_bComInitialised)
        CoUninitialize();
}

BOOL CSelfUpdater::ReadOwnVersion()
{
    const std::wstring path = GetModulePath();
    std::vector<BYTE> block;
    VS_FIXEDFILEINFO fixed = {};
    if (path.empty() || ReadVersionBlock(path, block) != 0 || !QueryFixedFileInfo(block, fixed))
        return FALSE;
    m_nMajor = HIWORD(fixed.dwFileVersionMS);
    m_nMinor = LOWORD(fixed.dwFileVersionMS);
    m_nBuild = HIWORD(fixed.dwFileVersionLS);
    return TRUE;
}

BOOL CSelfUpdater::CheckForUpdate(const CQlbInfos* infos, CServiceEndpoint* endpoint)
{
    if (infos == nullptr)
        return FALSE;
    std::vector<SProductInfos> products(1);
    SProductInfos& own = products[0];
    own.m_sKey = infos->GetProductName();
    own.m_sName = infos->GetProductName();
    own.m_sVersion = FormatW(L"%i.%i.%i", m_nMajor, m_nMinor, m_nBuild);
    own.m_nInstallYear = kCheckInstallYear;
    own.m_nInstallMonth = 1;
    own.m_nInstallDay = 1;
    own.m_nLocaleId = kCheckLocaleId;
    own.m_nArchitecture = 0;

    // The one locale id of every request (RequestTexts.h); the user's while
    // the application has not installed it.
    const std::shared_ptr<const SRequestTexts> client = GetAppRequestTexts();
    const std::wstring language = client ? client->m_sLanguage : infos->GetLcidString();
    CSoapCon connection(endpoint, m_cancelEvent);
    CQlbResult result = connection.GetProductsInfosV4(0, products, 0, 0, language, infos->GetOsInfo(),
        infos->GetGuidString(), infos->GetBrandingKey(), CQlbInfos::GetProgramVersion());
    if (!result.m_bOk || own.m_nProductId <= 0)
        return FALSE;
    if (!own.m_aDownloadInfos.empty() && IsDownloadUrl(own.m_aDownloadInfos[0].m_sUrl))
        m_sDownloadUrl = own.m_aDownloadInfos[0].m_sUrl;
    return own.m_bUpdateAvailable ? TRUE : FALSE;
}
