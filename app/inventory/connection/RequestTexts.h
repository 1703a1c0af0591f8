#pragma once
// The texts every service request of a background job carries about the
// client. The application installs them once its client information and
// language library are known; a job takes a snapshot when it starts, so its
// worker never reaches into the application's objects.
#include <memory>
#include <string>

class CQlbInfos;

struct SRequestTexts {
    std::wstring m_sLanguage; // id of the loaded language library, "%i"
    std::wstring m_sOperatingSystem; // CQlbInfos::GetOsInfo
    std::wstring m_sUserGuid; // CQlbInfos::GetGuidString
    std::wstring m_sPartnerId; // CQlbInfos::GetBrandingKey
    std::wstring m_sProgramVersion; // CQlbInfos::GetProgramVersion
};

// The texts of the application's client information and the id of its
// loaded language library.
std::shared_ptr<const SRequestTexts> MakeRequestTexts(const CQlbInfos& infos, int languageId);

// Null removes them: jobs started then run without client information.
void SetAppRequestTexts(std::shared_ptr<const SRequestTexts> texts);
std::shared_ptr<const SRequestTexts> GetAppRequestTexts();
