#pragma once
// One news message of the service: a general one (product id 0) or one that
// belongs to a program.
#include <ctime>
#include <string>

class CNewsItem {
public:
    CNewsItem() = default;
    virtual ~CNewsItem() = default;

    // Copies every field. Items are handed between threads; std::wstring
    // copies share no storage.
    void CopyFrom(const CNewsItem& other);

    std::wstring GetTitle() const { return m_sTitle; }
    std::wstring GetUrl() const { return m_sUrl; }
    std::wstring GetExternUrl() const { return m_sExternUrl; }
    std::wstring GetType() const { return m_sType; }
    std::wstring GetCulture() const { return m_sCulture; }

    void SetTitle(const std::wstring& text) { m_sTitle = text; }
    void SetUrl(const std::wstring& text) { m_sUrl = text; }
    void SetExternUrl(const std::wstring& text) { m_sExternUrl = text; }
    void SetType(const std::wstring& text) { m_sType = text; }
    void SetCulture(const std::wstring& text) { m_sCulture = text; }

    // Whether the message is in the language of a language code ("en-us"):
    // its culture names the same locale, or one of them names the language
    // alone ("en"); culture names are compared without regard to case. An
    // empty culture is in no language but the empty one.
    bool IsInLanguage(const std::wstring& languageCode) const;

    // The date in local time, formatted with a wcsftime format; empty when the
    // C runtime cannot convert the date.
    std::wstring FormatDate(const wchar_t* format) const;

    int m_nNewsId = 0; // the service's id; also the key of the stored message
    int m_nProductId = 0; // 0 for a general message
    __time64_t m_tDate = 0;
    int m_bRead = 0;
    int m_bNew = 0;

private:
    std::wstring m_sTitle;
    std::wstring m_sUrl;
    std::wstring m_sExternUrl;
    std::wstring m_sType;
    std::wstring m_sCulture;
};
