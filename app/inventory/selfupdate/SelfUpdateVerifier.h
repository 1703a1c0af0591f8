#pragma once
// The check every downloaded program update must pass before it runs:
// Authenticode through WinVerifyTrust (generic verify v2, no user interface,
// no revocation check) and, when the settings name one, the expected signer.
#include <windows.h>

#include <string>

#include "foundation/QlbResult.h"

class CSelfUpdateVerifier {
public:
    // ok when the file's signature is trusted and, unless expectedSigner is
    // empty, its signer matches it. file: an open read handle of path, or null.
    // A failure's code is WinVerifyTrust's, or TRUST_E_SUBJECT_NOT_TRUSTED
    // for a signer that does not match.
    static CQlbResult Verify(const std::wstring& path, HANDLE file, const std::wstring& expectedSigner);
    // The setting UpdateSigner; empty when it is absent.
    static std::wstring ReadExpectedSigner();
    // expected is a subject name (compared without case) or a SHA-1
    // thumbprint in hex (case, spaces and colons ignored).
    static bool SignerMatches(
        const std::wstring& subject, const std::wstring& thumbprintHex, const std::wstring& expected);
};
