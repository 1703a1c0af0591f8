/*
 * Keeps the application's request texts in one mutex-guarded shared pointer. MakeRequestTexts
 * fills an immutable snapshot from CQlbInfos and a language id. SetAppRequestTexts swaps it, and
 * GetAppRequestTexts copies the pointer out under the lock, so a job keeps its own snapshot.
 */
#include "inventory/connection/RequestTexts.h"

#include <mutex>

#include "foundation/QlbInfos.h"
#include "foundation/StrFormat.h"

namespace {
std::mutex g_textsMutex;
std::shared_ptr<const SRequestTexts> g_texts;
} // namespace

std::shared_ptr<const SRequestTexts> MakeRequestTexts(const CQlbInfos& infos, int languageId)
{
    auto texts = std::make_shared<SRequestTexts>();
    texts->m_sLanguage = FormatW(L"%i", languageId);
    texts->m_sOperatingSystem = infos.GetOsInfo();
    texts->m_sUserGuid = infos.GetGuidString();
    texts->m_sPartnerId = infos.GetBrandingKey();
    texts->m_sProgramVersion = CQlbInfos::GetProgramVersion();
    return texts;
}

void SetAppRequestTexts(std::shared_ptr<const SRequestTexts> texts)
{
    std::lock_guard<std::mutex> lock(g_textsMutex);
    g_texts = std::move(texts);
}

std::shared_ptr<const SRequestTexts> GetAppRequestTexts()
{
    std::lock_guard<std::mutex> lock(g_textsMutex);
    // A null pointer when none are installed.
    return g_texts;
}
