/*
 * Holds one process-wide set of client texts behind a mutex. MakeServiceClientTexts builds an
 * immutable snapshot from CQlbInfos and a language id, and SetServiceClientTexts installs or
 * replaces it. GetServiceClientTexts returns a shared pointer, so a reader keeps its snapshot
 * after any later replacement.
 */
#include "ServiceClient.h"

#include <mutex>

#include "QlbInfos.h"
#include "StrFormat.h"

namespace {
std::mutex g_clientMutex;
std::shared_ptr<const SServiceClientTexts> g_clientTexts;
} // namespace

std::shared_ptr<const SServiceClientTexts> MakeServiceClientTexts(const CQlbInfos& infos, int languageId)
{
    auto texts = std::make_shared<SServiceClientTexts>();
    // The language id in decimal, e.g. 1031 becomes "1031".
    texts->m_sLanguage = FormatW(L"%i", languageId);
    texts->m_sOperatingSystem = infos.GetOsInfo();
    texts->m_sUserGuid = infos.GetGuidString();
    texts->m_sPartnerId = infos.GetBrandingKey();
    texts->m_sProgramVersion = CQlbInfos::GetProgramVersion();
    return texts;
}

void SetServiceClientTexts(std::shared_ptr<const SServiceClientTexts> texts)
{
    std::lock_guard<std::mutex> lock(g_clientMutex);
    g_clientTexts = std::move(texts);
}

std::shared_ptr<const SServiceClientTexts> GetServiceClientTexts()
{
    std::lock_guard<std::mutex> lock(g_clientMutex);
    return g_clientTexts;
}
