#pragma once
// The check every downloaded program update must pass before it runs:
// Authenticode through WinVerifyTrust (generic verify v2, no user interface,
// no revocation check) and the expected signer: the build's own (the CMake
// option QLB_UPDATE_SIGNER), which the setting UpdateSigner may replace. Any
// validly signed file is not enough: without an expected signer nothing passes.
#include <windows.h>

#include <string>

#include "foundation/QlbResult.h"

class CSelfUpdateVerifier {
public:
    // ok when the file's signature is trusted and its signer matches
    // expectedSigner. file: an open read handle of path, or null. A failure's
    // code is WinVerifyTrust's, or TRUST_E_SUBJECT_NOT_TRUSTED for a signer
    // that does not match and for an empty expectedSigner.
    static CQlbResult Verify(const std::wstring& path, HANDLE file, const std::wstring& expectedSigner);
    // The signer update packages must carry: the setting UpdateSigner when it
    // holds a text, else builtIn; empty when neither names one.
    static std::wstring ReadExpectedSigner(const std::wstring& builtIn = BuiltInSigner());
    // The build's own signer (QLB_UPDATE_SIGNER); empty in a build without one.
    static std::wstring BuiltInSigner();
    // expected is a subject name (compared without case) or a SHA-1
    // thumbprint in hex (case, spaces and colons ignored).
    static bool SignerMatches(
        const std::wstring& subject, const std::wstring& thumbprintHex, const std::wstring& expected);
};
