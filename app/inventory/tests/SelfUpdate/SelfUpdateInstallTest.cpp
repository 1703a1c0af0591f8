// The check in front of the installer: only a package whose signature Windows
// trusts, from the expected signer of the build or the settings, is handed to
// msiexec; anything else is refused and deleted, and without an expected
// signer nothing passes.
//
// Under Wine 8 WinVerifyTrust checks that a program is signed and unaltered
// but does not refuse a chain that ends at an untrusted root, so here the
// signer setting is what refuses the signature of an unknown CA.
#include "inventory/selfupdate/SelfUpdater.h"
#include "inventory/selfupdate/SelfUpdateVerifier.h"

#include <gtest/gtest.h>
#include <wintrust.h>

#include "inventory/store/QlbRegistryManager.h"
#include "SelfUpdateFixture.h"

namespace {

std::wstring Thumbprint()
{
    std::string text = ReadWholeFile(SelfUpdateFixture(L"thumbprint.txt"));
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return std::wstring(text.begin(), text.end());
}

// The thumbprint as people paste it: lower case, pairs apart.
std::wstring SpacedLowerThumbprint()
{
    std::wstring hex = Thumbprint();
    std::wstring spaced;
    for (size_t i = 0; i < hex.size(); ++i) {
        if (i > 0 && i % 2 == 0)
            spaced += L' ';
        spaced += static_cast<wchar_t>(towlower(hex[i]));
    }
    return spaced;
}

} // namespace

TEST(SelfUpdateVerifier, TrustsOnlyIntactSignaturesOfTheExpectedSigner)
{
    ASSERT_EQ(40u, Thumbprint().size());
    struct SCase {
        const wchar_t* file;
        std::wstring signer;
        bool ok;
    } cases[] = {
        { L"signed.exe", L"", false }, // no signer named: a trusted signature is not enough
        { L"signed.exe", L"Quellbrook Test Signer", true },
        { L"signed.exe", L"QUELLBROOK test signer", true },
        { L"signed.exe", Thumbprint(), true },
        { L"signed.exe", SpacedLowerThumbprint(), true },
        { L"signed.exe", L"Someone Else", false },
        { L"signed.exe", L"Quellbrook Code Signing Test CA", false }, // the issuer is not the signer
        { L"signed.exe", L"Quellbrook Test", false },
        { L"unsigned.exe", Thumbprint(), false },
        { L"tampered.exe", Thumbprint(), false },
        { L"unknownca.exe", L"Quellbrook Test Signer", false },
        { L"unknownca.exe", Thumbprint(), false },
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.file) + L" / " + c.signer));
        CQlbResult result = CSelfUpdateVerifier::Verify(SelfUpdateFixture(c.file), nullptr, c.signer);
        EXPECT_EQ(c.ok ? 1 : 0, result.m_bOk) << testing::PrintToString(result.GetText());
        if (!c.ok && std::wstring(c.file) != L"unsigned.exe" && std::wstring(c.file) != L"tampered.exe") {
            EXPECT_EQ(static_cast<int>(TRUST_E_SUBJECT_NOT_TRUSTED), result.m_nCode);
        }
    }
    // Judged through an open handle as well.
    CScopedFile file(CreateFileW(
        SelfUpdateFixture(L"signed.exe").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(file.IsValid());
    EXPECT_TRUE(CSelfUpdateVerifier::Verify(SelfUpdateFixture(L"signed.exe"), file.Get(), Thumbprint()).m_bOk);
}

TEST(SelfUpdateVerifier, TheSettingReplacesTheBuiltInSigner)
{
    struct SCase {
        const wchar_t* setting; // null: absent
        const wchar_t* builtIn;
        const wchar_t* expected;
    } cases[] = {
        { nullptr, L"", L"" },
        { nullptr, L"AB12", L"AB12" },
        { L"", L"AB12", L"AB12" }, // an empty setting does not switch the check off
        { L"CD34", L"AB12", L"CD34" },
        { L"CD34", L"", L"CD34" },
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.setting ? c.setting : L"(absent)") + L" / " + c.builtIn));
        CScopedRegistryOverride hkcu;
        if (c.setting != nullptr) {
            std::wstring setting = c.setting;
            ASSERT_TRUE(CQlbRegistryManager().WriteString(
                SET_UPDATESIGNER, setting, static_cast<DWORD>((setting.size() + 1) * sizeof(wchar_t))));
        }
        EXPECT_EQ(c.expected, CSelfUpdateVerifier::ReadExpectedSigner(c.builtIn));
    }
}

class SelfUpdateInstallTest : public testing::Test {
protected:
    std::wstring PlacePackage(const wchar_t* fixture, const wchar_t* name)
    {
        std::wstring path = m_temp.Folder().File(name);
        EXPECT_TRUE(CopyFileW(SelfUpdateFixture(fixture).c_str(), path.c_str(), FALSE)) << GetLastError();
        return path;
    }
    void SetSigner(const std::wstring& signer)
    {
        ASSERT_TRUE(CQlbRegistryManager().WriteString(
            SET_UPDATESIGNER, signer, static_cast<DWORD>((signer.size() + 1) * sizeof(wchar_t))));
    }

    CScopedRegistryOverride m_hkcu;
    CScopedTempVariable m_temp;
};

TEST_F(SelfUpdateInstallTest, PackagesThatFailTheCheckAreRefusedAndDeleted)
{
    struct SCase {
        const wchar_t* fixture; // null: a file that is no signed program at all
        const wchar_t* signer;
    } cases[] = {
        { L"unsigned.exe", L"Quellbrook Test Signer" }, { L"tampered.exe", L"Quellbrook Test Signer" },
        { L"unknownca.exe", L"Quellbrook Test Signer" }, { nullptr, L"Quellbrook Test Signer" },
        { L"signed.exe", L"Someone Else" }, { L"signed.exe", L"" }, // neither the build nor the settings name a signer
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.fixture ? c.fixture : L"(junk)") + L" / " + c.signer));
        SetSigner(c.signer);
        std::wstring path = m_temp.Folder().File(L"QuellbrookSetup.exe");
        if (c.fixture != nullptr) {
            path = PlacePackage(c.fixture, L"QuellbrookSetup.exe");
        } else {
            ASSERT_TRUE(m_temp.Folder().WriteFile(L"QuellbrookSetup.exe", "MZ not really a package"));
        }
        CSelfUpdater updater; // the expected signer and the system's check
        EXPECT_FALSE(updater.Install(path, 0, true));
        EXPECT_FALSE(FileExists(path));
    }
}

TEST_F(SelfUpdateInstallTest, VerifierJudgesThePackageWhileItIsHeldOpen)
{
    CSelfUpdater updater;
    int calls = 0;
    bool heldAgainstWriters = false;
    updater.SetVerifier([&](const std::wstring& path, HANDLE file) {
        ++calls;
        char first[2] = {};
        DWORD read = 0;
        CScopedFile writer(CreateFileW(
            path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
        heldAgainstWriters = !writer.IsValid() && GetLastError() == ERROR_SHARING_VIOLATION
            && ReadFile(file, first, 2, &read, nullptr) && read == 2 && first[0] == 'M';
        CQlbResult verdict;
        QLB_SET_ERROR(verdict, 5, L"refused by the test", L"Test");
        return verdict;
    });

    // A package that cannot be opened is neither judged nor installed.
    EXPECT_FALSE(updater.Install(m_temp.Folder().File(L"missing.msi"), 0, true));
    EXPECT_EQ(0, calls);

    std::wstring path = PlacePackage(L"signed.exe", L"QuellbrookSetup.exe");
    EXPECT_FALSE(updater.Install(path, 1234, true));
    EXPECT_EQ(1, calls);
    EXPECT_TRUE(heldAgainstWriters);
    EXPECT_FALSE(FileExists(path));
}
