#pragma once
// The record of one program in a product-information exchange with the
// service: the caller fills the request half, the service connection turns it
// into a request entry and copies the answer into the answer half. The
// record's index in the caller's array is its request id.
#include <string>
#include <vector>

#include "inventory/model/LinkRecords.h"

struct SProductInfos {
    // Request side (the answer replaces version, publisher, contact, help
    // link and help telephone when it carries them).
    std::wstring m_sKey;
    std::wstring m_sName;
    std::wstring m_sVersion;
    std::wstring m_sFileVersion;
    std::wstring m_sPublisher;
    std::wstring m_sContact;
    std::wstring m_sHelpLink;
    std::wstring m_sHelpTelephone;
    std::wstring m_sAboutLink;
    std::wstring m_sUpdateLink;
    int m_nInstallYear = 0;
    int m_nInstallMonth = 0; // 1-12
    int m_nInstallDay = 0; // 1-31
    int m_nLocaleId = 0;
    int m_nArchitecture = 0; // 0 32-bit, 1 64-bit, 2 IA-64

    // Answer side.
    int m_nProductId = 0;
    int m_bUpdateAvailable = 0;
    int m_bSystem = 0;
    int m_nAverageRating = 0;
    int m_nSecurityLevel = 0;
    std::wstring m_sDescription;
    std::wstring m_sShortDescription;
    std::wstring m_sNewestVersion;
    std::wstring m_sNewestMinorVersion;
    std::wstring m_sCategory;
    std::wstring m_sRequirements; // joined with ", "
    std::wstring m_sParentCategory;
    std::wstring m_sLicense;
    std::vector<SInfoInfos> m_aInfoInfos;
    std::vector<SDownloadInfos> m_aDownloadInfos;
    std::vector<SBuyInfos> m_aBuyInfos;
    std::vector<SMessageInfos> m_aMessageInfos;
};

// A program whose version the service asked the client to look up with its
// version-search patterns.
struct SVersionSearchResults {
    int m_nRequestId = 0; // index of the record in the caller's array
    int m_nPatternId = 0;
    std::wstring m_sVersion;
};
