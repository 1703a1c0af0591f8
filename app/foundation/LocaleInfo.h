#pragma once
// The names of one system locale: native language and country names and the
// ISO 639 / ISO 3166 codes.
#include <windows.h>

#include <string>

class CLocaleInfo {
public:
    // When the LCID is 0 or any name cannot be read, every name stays empty
    // and the LCID is 0.
    explicit CLocaleInfo(LCID lcid);

    LCID GetLcid() const { return m_lcid; }
    std::wstring GetIso639() const { return m_sIso639; }
    // "de-AT"; empty for LCID 0.
    std::wstring GetCode() const;
    // The native language name when it already holds "(", else
    // "<language> (<country>)"; empty for LCID 0.
    std::wstring GetDisplayName() const;
    // The native language name up to its first "(" (blanks before it kept).
    std::wstring GetLanguageName() const;

private:
    LCID m_lcid = 0;
    std::wstring m_sNativeLanguage;
    std::wstring m_sNativeCountry;
    std::wstring m_sIso639;
    std::wstring m_sIso3166;
};
