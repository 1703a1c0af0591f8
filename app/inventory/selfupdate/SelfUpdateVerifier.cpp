// Authenticode and signer check of downloaded program updates.
#include "inventory/selfupdate/SelfUpdateVerifier.h"

#include <softpub.h>
#include <wincrypt.h>
#include <wintrust.h>

#include <cwctype>
#include <vector>

#include "inventory/store/QlbRegistryManager.h"
#include "foundation/StrFormat.h"

#ifndef QLB_UPDATE_SIGNER
// Without a build-time signer the built-in text is empty, and Verify then refuses every package
// unless the registry names a signer.
#define QLB_UPDATE_SIGNER ""
#endif

namespace {

const wchar_t kSource[] = L"SelfUpdate";
// The L"" prefix widens the narrow macro literal through string-literal concatenation.
const wchar_t kBuiltInSigner[] = L"" QLB_UPDATE_SIGNER;

std::wstring CertificateSubject(PCCERT_CONTEXT certificate)
{
    // The first call asks for the needed size, terminator included, so a result of 1 means an
    // empty name.
    DWORD length = CertGetNameStringW(certificate, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, nullptr, 0);
    if (length <= 1)
        return std::wstring();
    std::vector<wchar_t> name(length);
    length = CertGetNameStringW(certificate, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, name.data(), length);
    // The returned length counts the terminator, which is dropped.
    return length <= 1 ? std::wstring() : std::wstring(name.data(), length - 1);
}

std::wstring CertificateThumbprint(PCCERT_CONTEXT certificate)
{
    // A SHA-1 hash has 20 bytes, which the loop turns into 40 upper-case hex digits.
    BYTE hash[20];
    DWORD size = sizeof(hash);
    if (!CertGetCertificateContextProperty(certificate, CERT_SHA1_HASH_PROP_ID, hash, &size) || size != sizeof(hash))
        return std::wstring();
    std::wstring text;
    for (BYTE b : hash)
        text += FormatW(L"%02X", b);
    return text;
}

// Drops blanks and colons and upper-cases the rest, so "ab:cd ef" and "ABCDEF" compare equal.
std::wstring NormalisedThumbprint(const std::wstring& text)
{
    std::wstring hex;
    for (wchar_t c : text) {
        if (c == L' ' || c == L':')
            continue;
        hex += static_cast<wchar_t>(std::towupper(c));
    }
    return hex;
}

} // namespace

// Matches on the certificate's display name, compared ordinally and ignoring case, or else on the
// thumbprint after both sides are normalised. An empty expected signer never matches; an empty
// subject or thumbprint cannot match either.
bool CSelfUpdateVerifier::SignerMatches(
    const std::wstring& subject, const std::wstring& thumbprintHex, const std::wstring& expected)
{
    if (expected.empty())
        return false;
    if (!subject.empty()
        && CompareStringOrdinal(subject.c_str(), static_cast<int>(subject.size()), expected.c_str(),
               static_cast<int>(expected.size()), TRUE)
            == CSTR_EQUAL)
        return true;
    return !thumbprintHex.empty() && NormalisedThumbprint(expected) == NormalisedThumbprint(thumbprintHex);
}

std::wstring CSelfUpdateVerifier::BuiltInSigner() { return kBuiltInSigner; }

// A non-empty registry value replaces the built-in signer; an empty or unreadable value falls back
// to it.
std::wstring CSelfUpdateVerifier::ReadExpectedSigner(const std::wstring& builtIn)
{
    // Read directly: an absent value is the usual case and no registry fault.
    std::wstring signer;
    CRegKey key;
    if (CQlbRegistryManager::OpenStoreKey(REG_KEY_SETTINGS, KEY_QUERY_VALUE, key) == ERROR_SUCCESS)
        CQlbRegistryManager::QueryTextValue(key, SET_UPDATESIGNER, signer);
    return signer.empty() ? builtIn : signer;
}

CQlbResult CSelfUpdateVerifier::Verify(const std::wstring& path, HANDLE file, const std::wstring& expectedSigner)
{
    CQlbResult result;
    WINTRUST_FILE_INFO fileInfo = {};
    fileInfo.cbStruct = sizeof(fileInfo);
    fileInfo.pcwszFilePath = path.c_str();
    // With the open handle given, WinVerifyTrust reads the file through that handle.
    fileInfo.hFile = file;
    WINTRUST_DATA data = {};
    data.cbStruct = sizeof(data);
    data.dwUIChoice = WTD_UI_NONE;
    // Revocation is not checked and URL retrieval is limited to the cache, so verification fetches
    // nothing over the network.
    data.fdwRevocationChecks = WTD_REVOKE_NONE;
    data.dwUnionChoice = WTD_CHOICE_FILE;
    data.pFile = &fileInfo;
    data.dwStateAction = WTD_STATEACTION_VERIFY;
    data.dwProvFlags = WTD_REVOCATION_CHECK_NONE | WTD_CACHE_ONLY_URL_RETRIEVAL;
    GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
    // INVALID_HANDLE_VALUE as the window tells WinVerifyTrust that there is no interactive user.
    HWND noUser = static_cast<HWND>(INVALID_HANDLE_VALUE);

    // Checked before WinVerifyTrust runs, so this early return leaves no verification state to
    // close.
    if (expectedSigner.empty()) {
        // Any trusted signature would pass, and anyone on the path of a plain
        // HTTP service could answer the update check with one.
        QLB_SET_ERROR(result, static_cast<int>(TRUST_E_SUBJECT_NOT_TRUSTED),
            FormatW(L"%s is not installed: no signer of update packages is configured.", path.c_str()), kSource);
        return result;
    }
    LONG status = WinVerifyTrust(noUser, &action, &data);
    if (status != ERROR_SUCCESS) {
        QLB_SET_ERROR(result, static_cast<int>(status),
            FormatW(L"The signature of %s is not trusted (0x%08X).", path.c_str(), static_cast<unsigned>(status)),
            kSource);
    } else {
        std::wstring subject;
        std::wstring thumbprint;
        // Takes signer 0 and chain element 0, which is the signing certificate itself. If any link
        // is missing, subject and thumbprint stay empty and SignerMatches fails.
        CRYPT_PROVIDER_DATA* provider = WTHelperProvDataFromStateData(data.hWVTStateData);
        CRYPT_PROVIDER_SGNR* signer
            = provider != nullptr ? WTHelperGetProvSignerFromChain(provider, 0, FALSE, 0) : nullptr;
        if (signer != nullptr && signer->csCertChain > 0 && signer->pasCertChain != nullptr
            && signer->pasCertChain[0].pCert != nullptr) {
            subject = CertificateSubject(signer->pasCertChain[0].pCert);
            thumbprint = CertificateThumbprint(signer->pasCertChain[0].pCert);
        }
        if (!SignerMatches(subject, thumbprint, expectedSigner))
            QLB_SET_ERROR(result, static_cast<int>(TRUST_E_SUBJECT_NOT_TRUSTED),
                FormatW(L"%s is signed by \"%s\" (%s), not by the expected signer.", path.c_str(), subject.c_str(),
                    thumbprint.c_str()),
                kSource);
    }
    // The close action releases hWVTStateData from the verify call and runs whether or not trust
    // succeeded.
    data.dwStateAction = WTD_STATEACTION_CLOSE;
    WinVerifyTrust(noUser, &action, &data);
    return result;
}
