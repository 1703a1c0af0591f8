/*
 * Implements allocation, reset and copying of the program record. Items come from a private
 * growable Win32 heap made on first use. Reset brings every field to its start value, and CopyFrom
 * and CopyTo share one field copy, CopyFields, which rebuilds the link arrays through the Add
 * operations. TakeHeldData lets a rescan's fresh item take over service, cache and user data from
 * its predecessor when the uninstall entry is unchanged, DropExeData undoes what came from the
 * executable, and GetEffectiveVersion chooses between the installed and the registry version.
 */
#include "inventory/model/SoftwareItem.h"

#include "inventory/model/SoftwareItemEnvironment.h"

#include <ctime>
#include <initializer_list>
#include <new>

const wchar_t kSubmitFormUrl[] = L"https://www.quellbrook.example/newprogram";

namespace {

// Never destroyed: items may outlive every other static object.
HANDLE ItemHeap()
{
    // The function-local static is created once, thread-safely, on the first allocation;
    // HeapCreate with sizes 0 makes a heap that grows as needed. A failed creation stays null, and
    // every later new then throws.
    static const HANDLE heap = HeapCreate(0, 0, 0);
    return heap;
}

} // namespace

void* CSoftwareItem::operator new(size_t size)
{
    const HANDLE heap = ItemHeap();
    // A missing heap and a failed HeapAlloc both end in std::bad_alloc, as a throwing operator new
    // must.
    void* block = heap != nullptr ? HeapAlloc(heap, 0, size) : nullptr;
    if (block == nullptr)
        throw std::bad_alloc();
    return block;
}

void CSoftwareItem::operator delete(void* block) noexcept
{
    // Deleting a null pointer must do nothing; any other block goes back to the heap it came from.
    if (block != nullptr)
        HeapFree(ItemHeap(), 0, block);
}

CSoftwareItem::CSoftwareItem() { Reset(); }

CSoftwareItem::~CSoftwareItem() = default;

int64_t CSoftwareItem::DefaultFoundOnTime()
{
    std::tm start = {};
    // tm_year counts from 1900 and tm_mon from 0, so this is 1 January 1990; _mktime64 reads the
    // fields as local time.
    start.tm_year = 90;
    start.tm_mon = 0;
    start.tm_mday = 1;
    start.tm_isdst = -1; // whatever daylight saving says on that day
    return _mktime64(&start);
}

void CSoftwareItem::Reset()
{
    m_RegVersion.Clear();
    m_InstalledVersion.Clear();
    m_CurrentVersion.Clear();
    m_MinorUpdateVersion.Clear();
    for (std::wstring* text : { &m_sRegKey, &m_sDisplayName, &m_sParentKeyName, &m_sRegVersionText, &m_sInstallDate,
             &m_sUninstallString, &m_sModifyPath, &m_sRepairCommand, &m_sPublisher, &m_sContact, &m_sHelpLink,
             &m_sHelpPhone, &m_sReadme, &m_sURLUpdateInfo, &m_sURLInfoAbout, &m_sComments, &m_sInstallSource,
             &m_sInstallLocation, &m_sDisplayIcon, &m_sNotes, &m_sDescription, &m_sShortDescription, &m_sCategory,
             &m_sRequirements, &m_sParentCategory, &m_sLicense, &m_sFileVersion, &m_sExePath })
        text->clear();
    m_ExeStamp = SFileStamp();
    m_nLanguage = 0;
    m_nEstimatedSize = 0;
    m_nNoModify = 0;
    m_nNoRepair = 0;
    m_nNoRemove = 0;
    m_nUserRating = 0;
    m_nUserRatingLoc = 0;
    m_nSecurity = 0;
    m_nProductId = 0;
    m_nUpdateAvail = 0;
    m_nServerUpdate = 0;
    m_nSystemProgram = 0;
    m_n64BitView = 0;
    m_nAvRating = 0;
    ClearLinks();
    ClearNewsIds();
    m_nMatched = 0;
    m_nInstalledHere = 0;
    m_nNewUpdate = 0;
    m_nKnownToService = 0;
    // Every item starts out included in the update search and with the 1990 found-on time rather
    // than 0.
    m_nIncluded = 1;
    m_tFoundOn = DefaultFoundOnTime();
    m_nNameRank = 0;
    m_nPublisherRank = 0;
    m_PriceRequests.clear();
    // Drops this item's share of the cache record; other copies keep theirs.
    m_pWorkingCopySource = nullptr;
    m_pStoredProduct.reset();
}

void CSoftwareItem::CopyFields(CSoftwareItem* source)
{
    m_RegVersion = source->m_RegVersion;
    m_InstalledVersion = source->m_InstalledVersion;
    m_CurrentVersion = source->m_CurrentVersion;
    m_MinorUpdateVersion = source->m_MinorUpdateVersion;
    m_sRegKey = source->m_sRegKey;
    m_sDisplayName = source->m_sDisplayName;
    m_sParentKeyName = source->m_sParentKeyName;
    m_sRegVersionText = source->m_sRegVersionText;
    m_sInstallDate = source->m_sInstallDate;
    m_sUninstallString = source->m_sUninstallString;
    m_sModifyPath = source->m_sModifyPath;
    m_sRepairCommand = source->m_sRepairCommand;
    m_sPublisher = source->m_sPublisher;
    m_sContact = source->m_sContact;
    m_sHelpLink = source->m_sHelpLink;
    m_sHelpPhone = source->m_sHelpPhone;
    m_sReadme = source->m_sReadme;
    m_sURLUpdateInfo = source->m_sURLUpdateInfo;
    m_sURLInfoAbout = source->m_sURLInfoAbout;
    m_sComments = source->m_sComments;
    m_sInstallSource = source->m_sInstallSource;
    m_sInstallLocation = source->m_sInstallLocation;
    m_sDisplayIcon = source->m_sDisplayIcon;
    m_sNotes = source->m_sNotes;
    // Goes through GetLocaleId rather than the field, so a source with language 0 may first take
    // the client's locale id and both items end up with it; that call changes the source, so the
    // source cannot be const.
    m_nLanguage = source->GetLocaleId();
    m_nEstimatedSize = source->m_nEstimatedSize;
    m_nNoModify = source->m_nNoModify;
    m_nNoRepair = source->m_nNoRepair;
    m_nNoRemove = source->m_nNoRemove;
    m_nUserRating = source->m_nUserRating;
    m_nUserRatingLoc = source->m_nUserRatingLoc;
    m_nSecurity = source->m_nSecurity;
    m_nProductId = source->m_nProductId;
    m_nUpdateAvail = source->m_nUpdateAvail;
    m_nServerUpdate = source->m_nServerUpdate;
    m_nSystemProgram = source->m_nSystemProgram;
    m_sDescription = source->m_sDescription;
    m_sShortDescription = source->m_sShortDescription;
    m_sCategory = source->m_sCategory;
    m_sRequirements = source->m_sRequirements;
    m_sParentCategory = source->m_sParentCategory;
    m_sLicense = source->m_sLicense;
    m_n64BitView = source->m_n64BitView;
    m_nAvRating = source->m_nAvRating;
    // Rebuilt through the Add operations, so links without a URL are dropped.
    ClearLinks();
    for (const SInfoInfos& info : source->m_InfoLinks)
        AddInfoInfo(info);
    for (const SDownloadInfos& info : source->m_DownloadLinks)
        AddDownloadInfo(info);
    for (const SBuyInfos& info : source->m_BuyLinks)
        AddBuyInfo(info);
    m_NewsIds = source->m_NewsIds;
    m_nMatched = source->m_nMatched;
    m_nInstalledHere = source->m_nInstalledHere;
    m_nNewUpdate = source->m_nNewUpdate;
    m_nKnownToService = source->m_nKnownToService;
    m_nIncluded = source->m_nIncluded;
    m_tFoundOn = source->m_tFoundOn;
    m_nNameRank = source->m_nNameRank;
    m_nPublisherRank = source->m_nPublisherRank;
    m_sFileVersion = source->m_sFileVersion;
    m_sExePath = source->m_sExePath;
    m_ExeStamp = source->m_ExeStamp;
    // The shared_ptr is copied, so source and copy point at one record; the price requests and the
    // working-copy source are not copied at all.
    m_pStoredProduct = source->m_pStoredProduct;
}

void CSoftwareItem::CopyFrom(CSoftwareItem* source)
{
    // Copying onto itself would clear the links before re-adding them.
    if (source == nullptr || source == this)
        return;
    CopyFields(source);
}

void CSoftwareItem::CopyTo(CSoftwareItem* target)
{
    if (target == nullptr || target == this)
        return;
    // CopyFields already copied the date text unchanged; the call below runs it through the
    // target's normalisation.
    target->CopyFields(this);
    // An item without a date keeps none: normalising "" would invent 2007-01-01.
    if (!m_sInstallDate.empty())
        target->SetInstallDate(m_sInstallDate);
}

bool CSoftwareItem::TakeHeldData(const CSoftwareItem& previous)
{
    // A difference in any of these six fields, or the item itself as previous, stops the take-over
    // before anything is changed.
    if (&previous == this || previous.m_sRegKey != m_sRegKey || previous.m_sDisplayName != m_sDisplayName
        || previous.m_sRegVersionText != m_sRegVersionText || previous.m_sInstallLocation != m_sInstallLocation
        || previous.m_sDisplayIcon != m_sDisplayIcon || previous.m_sUninstallString != m_sUninstallString)
        return false;
    // Only fields that come from the executable, the service, the cache or the user are taken; the
    // entry's own fields, m_nIncluded and m_nMatched stay as the rescan set them.
    m_InstalledVersion = previous.m_InstalledVersion;
    m_CurrentVersion = previous.m_CurrentVersion;
    m_MinorUpdateVersion = previous.m_MinorUpdateVersion;
    m_sFileVersion = previous.m_sFileVersion;
    m_sExePath = previous.m_sExePath;
    m_ExeStamp = previous.m_ExeStamp;
    // For these four maker fields the rescan's own value wins: each is taken from the previous
    // item only where the new one is empty.
    for (auto text : { &CSoftwareItem::m_sPublisher, &CSoftwareItem::m_sContact, &CSoftwareItem::m_sHelpLink,
             &CSoftwareItem::m_sHelpPhone })
        if ((this->*text).empty())
            this->*text = previous.*text;
    m_sNotes = previous.m_sNotes;
    m_sDescription = previous.m_sDescription;
    m_sShortDescription = previous.m_sShortDescription;
    m_sCategory = previous.m_sCategory;
    m_sRequirements = previous.m_sRequirements;
    m_sParentCategory = previous.m_sParentCategory;
    m_sLicense = previous.m_sLicense;
    m_nUserRating = previous.m_nUserRating;
    m_nUserRatingLoc = previous.m_nUserRatingLoc;
    m_nSecurity = previous.m_nSecurity;
    m_nProductId = previous.m_nProductId;
    m_nUpdateAvail = previous.m_nUpdateAvail;
    m_nServerUpdate = previous.m_nServerUpdate;
    m_nSystemProgram = previous.m_nSystemProgram;
    m_nAvRating = previous.m_nAvRating;
    m_nNewUpdate = previous.m_nNewUpdate;
    m_nKnownToService = previous.m_nKnownToService;
    m_tFoundOn = previous.m_tFoundOn;
    m_InfoLinks = previous.m_InfoLinks;
    m_DownloadLinks = previous.m_DownloadLinks;
    m_BuyLinks = previous.m_BuyLinks;
    m_NewsIds = previous.m_NewsIds;
    // The cache entry was not read again, so what it holds is still known.
    m_pStoredProduct = previous.m_pStoredProduct;
    return true;
}

void CSoftwareItem::DropExeData()
{
    m_sFileVersion.clear();
    // Kept with a stamp that no file has, until the file is read: a rescan
    // that comes first (and stops that read) reads it again.
    m_ExeStamp = SFileStamp();
    m_InstalledVersion.Clear();
    // With the flag at 0, GetEffectiveVersion falls back to the registry version.
    m_nServerUpdate = 0;
}

void CSoftwareItem::SetRegVersionFromDword(DWORD value)
{
    // Top byte is major, the next byte minor and the low word build: 0x01020003 gives 1, 2, 3 and
    // revision 0. A text is formed only when the version has none.
    m_RegVersion.SetNumbers(
        static_cast<int>(value >> 24), static_cast<int>((value >> 16) & 0xFF), static_cast<int>(value & 0xFFFF), 0);
}

CProgramVersion CSoftwareItem::GetEffectiveVersion() const
{
    if (!m_InstalledVersion.GetText().empty())
        return m_InstalledVersion;
    // A program the service knows decides its own installed version once a
    // search has asked about it (an empty one means "not detected"); for one
    // it does not know, only the registry tells the version.
    if (m_nServerUpdate == 0 || m_nProductId == 0)
        return m_RegVersion;
    // Reached with an empty installed text, a nonzero server-update flag and a product id, so the
    // empty installed version is returned, not the registry one: product id 7 with flag 1 gives
    // the empty version, while flag 0 gives the registry version.
    return m_InstalledVersion;
}
