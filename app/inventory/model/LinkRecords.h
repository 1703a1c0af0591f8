#pragma once
// One entry of each link list that the update service gives for a program:
// information, download and purchase links, and references to news messages.
// Plain values; the field order is the order of the product cache's layout.
#include <cstdint>
#include <string>

struct SInfoInfos {
    std::wstring m_sUrl;
    std::wstring m_sType;
    std::wstring m_sDisplayUrl;
    std::wstring m_sDisplayName;
    std::wstring m_sCulture;
    double m_dSize = 0.0;
};

struct SDownloadInfos {
    std::wstring m_sUrl;
    std::wstring m_sType;
    std::wstring m_sDisplayUrl;
    std::wstring m_sDisplayName;
    std::wstring m_sCulture;
    double m_dSize = 0.0;
};

struct SBuyInfos {
    std::wstring m_sUrl;
    std::wstring m_sPictureUrl;
    std::wstring m_sDisplayUrl;
    std::wstring m_sDisplayName;
    std::wstring m_sCulture;
    float m_fPrice = 0.0f;
    int m_nLinkId = 0;
};

struct SMessageInfos {
    std::wstring m_sUrl;
    std::wstring m_sExternalUrl;
    std::wstring m_sTitle;
    int64_t m_tDate = 0; // seconds since 1970
    std::wstring m_sType;
    std::wstring m_sCulture;
    int m_nNewsId = 0;
};
