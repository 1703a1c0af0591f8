#pragma once
// One program as the system knows it: what the scan read from its uninstall
// entry, the version found on disk, what the update service and the product
// cache said about it, and what the user added. The same class serves the
// installed programs and the programs of imported lists.
//
// Texts are private behind getters and setters; the numbers and flags are
// plain members that the scan, the cache and the server update read and write
// directly. An item is used by one thread at a time; workers use their own
// copies made with CopyFrom.
#include "inventory/model/FileStamp.h"
#include "inventory/model/LinkRecords.h"
#include "inventory/model/ProgramVersion.h"

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct SGetPriceData;
struct SStoredProduct;
class CSoftwareList;

// Address of the service's web form for submitting an unknown program.
extern const wchar_t kSubmitFormUrl[];

// List status of an item (GetState); bit (1 << state) of the view filter's mask shows it.
enum ESoftwareState {
    STATE_CURRENT = 0,
    STATE_UPDATE_AVAILABLE = 1,
    STATE_VERSION_UNKNOWN = 2,
    STATE_UNKNOWN_TO_SERVICE = 3,
    STATE_EXCLUDED = 4,
    STATE_NOT_INSTALLED = 5,
};

class CSoftwareItem {
public:
    CSoftwareItem();
    virtual ~CSoftwareItem();
    CSoftwareItem(const CSoftwareItem&) = delete;
    CSoftwareItem& operator=(const CSoftwareItem&) = delete;

    // Items come from a heap of their own. Every scan and search makes and
    // frees thousands of these large blocks of one size while the old ones
    // are still held; from the heap that every string shares, each would
    // cost a search through its free blocks of other sizes.
    static void* operator new(size_t size);
    static void operator delete(void* block) noexcept;

    // Every field back to its start value.
    void Reset();
    // Copies every field of the source except the price requests and the
    // working-copy source; links with an empty URL are dropped. The copy
    // shares the source's record of its product cache key. The language
    // is taken through source->GetLocaleId(), which may fill in the source's.
    // Nothing happens for a null source or the item itself.
    void CopyFrom(CSoftwareItem* source);
    // The same copy into the target; a non-empty install date passes through
    // the target's SetInstallDate.
    void CopyTo(CSoftwareItem* target);
    // A rescan's item takes back what the program held before for the same
    // uninstall entry beyond the entry itself: what the product cache, its
    // executable's version, the service and the user gave it (the entry's
    // own maker data stays first, as when the cache is merged). Nothing is
    // taken (false) when the entry changed where that data depends on it:
    // another key, display name or registry version (the cached data would
    // not be used), or another install location, display icon or uninstall
    // command (the executable's version may be another). The executable's
    // path and stamp come with its version: the caller compares them with
    // the file as it is now (see DropExeData).
    bool TakeHeldData(const CSoftwareItem& previous);
    // The executable the file version was read from changed: what came from
    // it goes (the file version; the stamp becomes zero, so the file counts
    // as changed until it is read), and so does the installed version that
    // the service judged from it; the lookup marker is cleared,
    // so that the next search asks about the program again, with the version
    // read anew, as about a new program. What the user and the service gave
    // beyond that stays.
    void DropExeData();

    // Versions.
    CProgramVersion GetRegVersion() const { return m_RegVersion; }
    CProgramVersion GetInstalledVersion() const { return m_InstalledVersion; }
    CProgramVersion GetCurrentVersion() const { return m_CurrentVersion; }
    CProgramVersion GetMinorUpdateVersion() const { return m_MinorUpdateVersion; }
    // The numbers are parsed from the text only while the version has none (or with reparse).
    void SetRegVersionText(const std::wstring& text, bool reparse) { m_RegVersion.SetText(text, reparse); }
    // The uninstall entry's Version DWORD: (v >> 24, (v >> 16) & 0xFF, v & 0xFFFF, 0).
    void SetRegVersionFromDword(DWORD value);
    void SetRegVersion(int major, int minor, int build) { m_RegVersion.SetNumbers(major, minor, build, 0); }
    void SetInstalledVersion(const std::wstring& text) { m_InstalledVersion.SetText(text, true); }
    void SetCurrentVersion(const std::wstring& text) { m_CurrentVersion.SetText(text, true); }
    void SetMinorUpdateVersion(const std::wstring& text) { m_MinorUpdateVersion.SetText(text, true); }
    BOOL HasRegVersion() const { return !m_RegVersion.GetText().empty(); }
    BOOL HasInstalledVersion() const { return !m_InstalledVersion.GetText().empty(); }
    BOOL HasCurrentVersion() const { return !m_CurrentVersion.GetText().empty(); }
    // The installed version; the registry version instead when the installed
    // version has no text and either the server-update flag is 0 or the
    // service does not know the program (product id 0).
    CProgramVersion GetEffectiveVersion() const;

    // The registry version text kept beside the registry version; the scan
    // takes it from the version once the entry is read.
    std::wstring GetRegVersionText() const { return m_sRegVersionText; }
    void SyncRegVersionText() { m_sRegVersionText = m_RegVersion.GetText(); }

    // Install date as eight digits (year, month, day); texts that cannot be
    // normalised become "20070101".
    std::wstring GetInstallDate() const { return m_sInstallDate; }
    void SetInstallDate(const std::wstring& text);
    // Characters 1-4, 5-6 and 7-8 of the date; 1990, 1 and 1 for a date
    // shorter than eight characters.
    int GetInstallYear() const;
    int GetInstallMonth() const;
    int GetInstallDay() const;
    // The date through wcsftime; empty unless the date is in range.
    std::wstring FormatInstallDate(const std::wstring& format) const;

    // Texts.
    std::wstring GetRegKey() const { return m_sRegKey; }
    void SetRegKey(const std::wstring& text) { m_sRegKey = text; }
    std::wstring GetDisplayName() const { return m_sDisplayName; }
    void SetDisplayName(const std::wstring& text) { m_sDisplayName = text; }
    std::wstring GetParentKeyName() const { return m_sParentKeyName; }
    void SetParentKeyName(const std::wstring& text) { m_sParentKeyName = text; }
    std::wstring GetUninstallString() const { return m_sUninstallString; }
    void SetUninstallString(const std::wstring& text) { m_sUninstallString = text; }
    std::wstring GetModifyPath() const { return m_sModifyPath; }
    void SetModifyPath(const std::wstring& text) { m_sModifyPath = text; }
    std::wstring GetRepairCommand() const { return m_sRepairCommand; }
    void SetRepairCommand(const std::wstring& text) { m_sRepairCommand = text; }
    std::wstring GetPublisher() const { return m_sPublisher; }
    void SetPublisher(const std::wstring& text) { m_sPublisher = text; }
    std::wstring GetContact() const { return m_sContact; }
    void SetContact(const std::wstring& text) { m_sContact = text; }
    std::wstring GetHelpLink() const { return m_sHelpLink; }
    void SetHelpLink(const std::wstring& text) { m_sHelpLink = text; }
    std::wstring GetHelpPhone() const { return m_sHelpPhone; }
    void SetHelpPhone(const std::wstring& text) { m_sHelpPhone = text; }
    std::wstring GetReadme() const { return m_sReadme; }
    void SetReadme(const std::wstring& text) { m_sReadme = text; }
    std::wstring GetURLUpdateInfo() const { return m_sURLUpdateInfo; }
    void SetURLUpdateInfo(const std::wstring& text) { m_sURLUpdateInfo = text; }
    std::wstring GetURLInfoAbout() const { return m_sURLInfoAbout; }
    void SetURLInfoAbout(const std::wstring& text) { m_sURLInfoAbout = text; }
    std::wstring GetComments() const { return m_sComments; }
    void SetComments(const std::wstring& text) { m_sComments = text; }
    std::wstring GetInstallSource() const { return m_sInstallSource; }
    void SetInstallSource(const std::wstring& text) { m_sInstallSource = text; }
    std::wstring GetInstallLocation() const { return m_sInstallLocation; }
    void SetInstallLocation(const std::wstring& text) { m_sInstallLocation = text; }
    std::wstring GetDisplayIcon() const { return m_sDisplayIcon; }
    void SetDisplayIcon(const std::wstring& text) { m_sDisplayIcon = text; }
    std::wstring GetNotes() const { return m_sNotes; }
    void SetNotes(const std::wstring& text) { m_sNotes = text; }
    std::wstring GetDescription() const { return m_sDescription; }
    void SetDescription(const std::wstring& text) { m_sDescription = text; }
    std::wstring GetShortDescription() const { return m_sShortDescription; }
    void SetShortDescription(const std::wstring& text) { m_sShortDescription = text; }
    std::wstring GetCategory() const { return m_sCategory; }
    void SetCategory(const std::wstring& text) { m_sCategory = text; }
    std::wstring GetRequirements() const { return m_sRequirements; }
    void SetRequirements(const std::wstring& text) { m_sRequirements = text; }
    std::wstring GetParentCategory() const { return m_sParentCategory; }
    void SetParentCategory(const std::wstring& text) { m_sParentCategory = text; }
    std::wstring GetLicense() const { return m_sLicense; }
    void SetLicense(const std::wstring& text) { m_sLicense = text; }
    std::wstring GetFileVersion() const { return m_sFileVersion; }
    void SetFileVersion(const std::wstring& text) { m_sFileVersion = text; }
    // The executable the version search read for this program, and its stamp
    // then; an empty path when it read none. A stamp of zero means the read
    // failed for a cause that may pass: any file differs from it. An
    // unreached stamp (SFileStamp::Unreached) means the search found no
    // version and this file or folder could not be reached: it is looked for
    // again once it can be.
    const std::wstring& GetExePath() const { return m_sExePath; }
    const SFileStamp& GetExeStamp() const { return m_ExeStamp; }
    void SetExeFile(const std::wstring& path, const SFileStamp& stamp)
    {
        m_sExePath = path;
        m_ExeStamp = stamp;
    }

    // Derived values.
    int GetState() const;
    // The language; when it is 0 and client information exists, the
    // client's locale id is stored first.
    DWORD GetLocaleId();
    std::wstring GetSubmitUrl() const;
    void SetFoundOnTimeNow();

    // Windows Installer forms of the commands (the scan calls them for
    // entries whose key name has the product-code shape).
    void BuildUninstallCommand();
    void BuildModifyCommand();

    // Links: records with an empty URL are not added.
    void AddInfoInfo(const SInfoInfos& info);
    void AddDownloadInfo(const SDownloadInfos& info);
    void AddBuyInfo(const SBuyInfos& info);
    void ClearLinks();
    // FALSE (and info unchanged) when the index is outside the array.
    BOOL GetInfoInfo(int index, SInfoInfos& info) const;
    BOOL GetDownloadInfo(int index, SDownloadInfos& info) const;
    BOOL GetBuyInfo(int index, SBuyInfos& info) const;
    int GetInfoCount() const { return static_cast<int>(m_InfoLinks.size()); }
    int GetDownloadCount() const { return static_cast<int>(m_DownloadLinks.size()); }
    int GetBuyCount() const { return static_cast<int>(m_BuyLinks.size()); }
    std::wstring GetInfoUrl() const;
    std::wstring GetDownloadUrl() const;
    std::wstring GetBuyUrl() const;
    // URL of the second download record.
    std::wstring GetDirectDownloadUrl() const;
    double GetDownloadSize() const;

    // What the registry store knows the program's product cache key holds
    // (inventory/store/StoredProduct.h); null while it knows nothing. Only the
    // store looks inside; copies share one record, as they share one key.
    const std::shared_ptr<SStoredProduct>& GetStoredProduct() const { return m_pStoredProduct; }
    void SetStoredProduct(std::shared_ptr<SStoredProduct> stored) { m_pStoredProduct = std::move(stored); }

    // News ids.
    void AddNewsId(unsigned id) { m_NewsIds.push_back(id); }
    void ClearNewsIds();
    // 0 at or past the end.
    unsigned GetNewsId(int index) const;
    int GetNewsIdCount() const { return static_cast<int>(m_NewsIds.size()); }

    // Numbers and flags, read and written directly.
    DWORD m_nLanguage = 0; // locale id of the uninstall entry; 0 = unknown
    int m_nEstimatedSize = 0;
    int m_nNoModify = 0;
    int m_nNoRepair = 0;
    int m_nNoRemove = 0;
    int m_nUserRating = 0;
    int m_nUserRatingLoc = 0; // the rating given on this computer
    int m_nSecurity = 0;
    unsigned m_nProductId = 0; // the service's id; 0 = unknown to the service
    int m_nUpdateAvail = 0;
    int m_nServerUpdate = 0;
    int m_nSystemProgram = 0;
    int m_n64BitView = 0; // read from the 64-bit registry view
    int m_nAvRating = 0;
    int m_nMatched = 0; // item of an imported list
    int m_nInstalledHere = 0; // read by the scan of this computer
    int m_nNewUpdate = 0;
    int m_nKnownToService = 0;
    int m_nIncluded = 1; // included in the update search
    int64_t m_tFoundOn = 0; // seconds since 1970; when the newest version was first reported
    int m_nNameRank = 0;
    int m_nPublisherRank = 0;
    std::vector<SGetPriceData*> m_PriceRequests; // waiting price requests; not owned
    CSoftwareList* m_pWorkingCopySource = nullptr; // the imported list a working copy belongs to

    // Found-on time of an item that has none yet: 1990-01-01 00:00 local time.
    static int64_t DefaultFoundOnTime();

private:
    void CopyFields(CSoftwareItem* source);

    CProgramVersion m_RegVersion;
    CProgramVersion m_InstalledVersion;
    CProgramVersion m_CurrentVersion;
    CProgramVersion m_MinorUpdateVersion;
    std::wstring m_sRegKey;
    std::wstring m_sDisplayName;
    std::wstring m_sParentKeyName;
    std::wstring m_sRegVersionText;
    std::wstring m_sInstallDate;
    std::wstring m_sUninstallString;
    std::wstring m_sModifyPath;
    std::wstring m_sRepairCommand;
    std::wstring m_sPublisher;
    std::wstring m_sContact;
    std::wstring m_sHelpLink;
    std::wstring m_sHelpPhone;
    std::wstring m_sReadme;
    std::wstring m_sURLUpdateInfo;
    std::wstring m_sURLInfoAbout;
    std::wstring m_sComments;
    std::wstring m_sInstallSource;
    std::wstring m_sInstallLocation;
    std::wstring m_sDisplayIcon;
    std::wstring m_sNotes;
    std::wstring m_sDescription;
    std::wstring m_sShortDescription;
    std::wstring m_sCategory;
    std::wstring m_sRequirements;
    std::wstring m_sParentCategory;
    std::wstring m_sLicense;
    std::vector<SInfoInfos> m_InfoLinks;
    std::vector<SDownloadInfos> m_DownloadLinks;
    std::vector<SBuyInfos> m_BuyLinks;
    std::vector<unsigned> m_NewsIds;
    std::wstring m_sFileVersion;
    std::wstring m_sExePath;
    SFileStamp m_ExeStamp;
    std::shared_ptr<SStoredProduct> m_pStoredProduct;
};

// TRUE when the item's key name is a Windows Installer product code: 38
// characters with "{", "-", "-", "-", "-", "}" at 0, 9, 14, 19, 24, 37 and a
// hex digit at each of the 32 other places.
BOOL IsMsiProductCode(const CSoftwareItem* item);
