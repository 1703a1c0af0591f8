// Reading one uninstall entry into a program item. Registry data is input
// (any user-level program can write the user's hive): every value is read
// with its real size and terminated here, a REG_DWORD counts only when it is
// exactly 4 bytes, and a string of odd length is cut to whole characters.
#include "inventory/scan/SoftwareScanner.h"

#include "foundation/RegKey.h"
#include "inventory/model/SoftwareList.h"
#include "foundation/StrFormat.h"

#include <algorithm>
#include <cwchar>
#include <memory>
#include <vector>

namespace {

// Which item field a registry value fills; kIgnored stands for any name and type pair that kRules
// does not list, so such a value is skipped.
enum EValue {
    kDisplayName,
    kDisplayVersion,
    kVersion,
    kLanguage,
    kInstallDate,
    kEstimatedSize,
    kUninstallString,
    kComments,
    kPublisher,
    kContact,
    kHelpLink,
    kHelpTelephone,
    kReadme,
    kURLUpdateInfo,
    kURLInfoAbout,
    kInstallSource,
    kInstallLocation,
    kDisplayIcon,
    kParentKeyName,
    kModifyPath,
    kNoModify,
    kNoRepair,
    kNoRemove,
    kSystemComponent,
    kVersionMajorText,
    kVersionMinorText,
    kVersionMajorNumber,
    kVersionMinorNumber,
    kIgnored,
};

// One name and type pair with its field. A name may appear twice with different types:
// UninstallString and ModifyPath are taken as REG_EXPAND_SZ or REG_SZ, and VersionMajor and
// VersionMinor as text or number.
struct SValueRule {
    const wchar_t* name;
    DWORD type;
    EValue value;
};

// A value is taken only with exactly this name and type.
const SValueRule kRules[] = {
    { L"DisplayName", REG_SZ, kDisplayName },
    { L"DisplayVersion", REG_SZ, kDisplayVersion },
    { L"Version", REG_DWORD, kVersion },
    { L"Language", REG_DWORD, kLanguage },
    { L"InstallDate", REG_SZ, kInstallDate },
    { L"EstimatedSize", REG_DWORD, kEstimatedSize },
    { L"UninstallString", REG_EXPAND_SZ, kUninstallString },
    { L"UninstallString", REG_SZ, kUninstallString },
    { L"Comments", REG_SZ, kComments },
    { L"Publisher", REG_SZ, kPublisher },
    { L"Contact", REG_SZ, kContact },
    { L"HelpLink", REG_EXPAND_SZ, kHelpLink },
    { L"HelpTelephone", REG_SZ, kHelpTelephone },
    { L"Readme", REG_EXPAND_SZ, kReadme },
    { L"URLUpdateInfo", REG_SZ, kURLUpdateInfo },
    { L"URLInfoAbout", REG_SZ, kURLInfoAbout },
    { L"InstallSource", REG_SZ, kInstallSource },
    { L"InstallLocation", REG_SZ, kInstallLocation },
    { L"DisplayIcon", REG_SZ, kDisplayIcon },
    { L"ParentKeyName", REG_SZ, kParentKeyName },
    { L"ModifyPath", REG_EXPAND_SZ, kModifyPath },
    { L"ModifyPath", REG_SZ, kModifyPath },
    { L"NoModify", REG_DWORD, kNoModify },
    { L"NoRepair", REG_DWORD, kNoRepair },
    { L"NoRemove", REG_DWORD, kNoRemove },
    { L"SystemComponent", REG_DWORD, kSystemComponent },
    { L"VersionMajor", REG_SZ, kVersionMajorText },
    { L"VersionMinor", REG_SZ, kVersionMinorText },
    { L"VersionMajor", REG_DWORD, kVersionMajorNumber },
    { L"VersionMinor", REG_DWORD, kVersionMinorNumber },
};

// Linear search over kRules. The name is compared by length and then by wmemcmp, so the match is
// exact and case-sensitive: "DisplayNameX" or "displayname" is ignored, and so is a REG_SZ
// "Version".
EValue Classify(const wchar_t* name, size_t length, DWORD type)
{
    for (const SValueRule& rule : kRules) {
        if (rule.type == type && wcslen(rule.name) == length && wmemcmp(rule.name, name, length) == 0)
            return rule.value;
    }
    return kIgnored;
}

// size is in bytes, so the text is at most size / 2 characters and ends at the first NUL. A 7-byte
// value gives 3 characters, and "ab\0cd" gives "ab".
std::wstring TextOf(const BYTE* data, DWORD size)
{
    const wchar_t* text = reinterpret_cast<const wchar_t*>(data);
    return std::wstring(text, wcsnlen(text, size / sizeof(wchar_t)));
}

// Must name exactly the fields whose kRules type is REG_DWORD, because only these get their 4
// bytes copied into number before the switch.
bool IsDwordValue(EValue value)
{
    switch (value) {
    case kVersion:
    case kLanguage:
    case kEstimatedSize:
    case kNoModify:
    case kNoRepair:
    case kNoRemove:
    case kSystemComponent:
    case kVersionMajorNumber:
    case kVersionMinorNumber:
        return true;
    default:
        return false;
    }
}

} // namespace

// Builds one item from an open entry key and puts it in the target list when it is shown, in the
// hidden list when it is a named system component, and nowhere else otherwise.
void CSoftwareScanner::ReadEntry(HKEY entry, const std::wstring& subkey, int flags)
{
    DWORD valueCount = 0;
    DWORD largest = 0;
    // Gives the value count and the largest data size in bytes; an entry whose info cannot be
    // read, or that has no values, adds nothing.
    if (RegQueryInfoKeyW(entry, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &valueCount, nullptr, &largest,
            nullptr, nullptr)
            != ERROR_SUCCESS
        || valueCount == 0)
        return;
    // One buffer for the entry's largest value (a larger one is skipped as
    // unreadable), with room to terminate a string stored without its NUL.
    const DWORD capacity = std::min<DWORD>(largest, CRegKey::kMaxValueSize);
    // The two extra bytes keep data[size] and data[size + 1] in bounds even when size equals
    // capacity: a largest value of 100 bytes gives 102.
    std::vector<BYTE> data(capacity + sizeof(wchar_t));

    // Owned here until it is released into one of the lists; an item that is neither shown nor
    // hidden is freed when the method returns.
    std::unique_ptr<CSoftwareItem> item(new CSoftwareItem);
    item->SetRegKey(subkey);
    int systemComponent = 0;
    int duplicate = 0;
    // Registry values come in no set order, so the major and minor parts are collected through the
    // loop and combined only after it.
    DWORD majorNumber = 0;
    DWORD minorNumber = 0;
    std::wstring majorText;
    std::wstring minorText;
    const bool pass64 = (flags & k64BitView) != 0;

    // A value name longer than 259 characters makes RegEnumValueW fail, and that value is skipped.
    wchar_t name[260];
    // Stops as soon as the entry is found to be a duplicate, so the rest of its values are not
    // read.
    for (DWORD index = 0; index < valueCount && !duplicate; ++index) {
        // Both lengths are set again for each value because RegEnumValueW overwrites them with
        // what it returned.
        DWORD nameLength = ARRAYSIZE(name);
        DWORD type = REG_NONE;
        DWORD size = capacity;
        // A value larger than the buffer is skipped, whether it exceeds kMaxValueSize or grew
        // after the info query.
        if (RegEnumValueW(entry, index, name, &nameLength, nullptr, &type, data.data(), &size) != ERROR_SUCCESS
            || size > capacity)
            continue;
        EValue value = Classify(name, nameLength, type);
        if (value == kIgnored)
            continue;
        DWORD number = 0;
        if (IsDwordValue(value)) {
            if (size != sizeof(DWORD))
                continue; // a short or long REG_DWORD counts as absent
            memcpy(&number, data.data(), sizeof(number));
        }
        // Terminates a string stored without its NUL. For an odd size such as 7, TextOf uses only
        // 3 characters, so the stray byte is dropped.
        data[size] = 0;
        data[size + 1] = 0;
        switch (value) {
        case kDisplayName:
            item->SetDisplayName(TextOf(data.data(), size));
            item->m_nInstalledHere = 1;
            // Only the 64-bit pass checks for duplicates. There, a display name that this scan has
            // already listed marks the entry as a duplicate, which keeps it out of the target
            // list.
            if (pass64) {
                if (IsDuplicateName(item.get()))
                    duplicate = 1;
                else
                    item->m_n64BitView = 1;
            }
            break;
        case kDisplayVersion:
            item->SetRegVersionText(TextOf(data.data(), size), false);
            break;
        case kVersion:
            item->SetRegVersionFromDword(number);
            break;
        case kLanguage:
            item->m_nLanguage = number;
            break;
        case kInstallDate:
            item->SetInstallDate(TextOf(data.data(), size));
            break;
        case kEstimatedSize:
            item->m_nEstimatedSize = static_cast<int>(number);
            break;
        case kUninstallString:
            item->SetUninstallString(TextOf(data.data(), size));
            break;
        case kComments:
            item->SetComments(TextOf(data.data(), size));
            break;
        case kPublisher:
            item->SetPublisher(TextOf(data.data(), size));
            break;
        case kContact:
            item->SetContact(TextOf(data.data(), size));
            break;
        case kHelpLink:
            item->SetHelpLink(TextOf(data.data(), size));
            break;
        case kHelpTelephone:
            item->SetHelpPhone(TextOf(data.data(), size));
            break;
        case kReadme:
            item->SetReadme(TextOf(data.data(), size));
            break;
        case kURLUpdateInfo:
            item->SetURLUpdateInfo(TextOf(data.data(), size));
            break;
        case kURLInfoAbout:
            item->SetURLInfoAbout(TextOf(data.data(), size));
            break;
        case kInstallSource:
            item->SetInstallSource(TextOf(data.data(), size));
            break;
        case kInstallLocation:
            item->SetInstallLocation(TextOf(data.data(), size));
            break;
        case kDisplayIcon:
            item->SetDisplayIcon(TextOf(data.data(), size));
            break;
        case kParentKeyName:
            item->SetParentKeyName(TextOf(data.data(), size));
            break;
        case kModifyPath:
            item->SetModifyPath(TextOf(data.data(), size));
            break;
        case kNoModify:
            item->m_nNoModify = static_cast<int>(number);
            break;
        case kNoRepair:
            item->m_nNoRepair = static_cast<int>(number);
            break;
        case kNoRemove:
            item->m_nNoRemove = static_cast<int>(number);
            break;
        case kSystemComponent:
            // Only the value 1 counts; 0, 2 or any other number leaves the entry a candidate for
            // listing.
            systemComponent = number == 1;
            break;
        case kVersionMajorText:
            majorText = TextOf(data.data(), size);
            break;
        case kVersionMinorText:
            minorText = TextOf(data.data(), size);
            break;
        case kVersionMajorNumber:
            majorNumber = number;
            break;
        case kVersionMinorNumber:
            minorNumber = number;
            break;
        case kIgnored:
            break;
        }
    }

    // A fallback used only when the item holds no registry version yet. VersionMajor 5 and
    // VersionMinor 2 as numbers give 5.2.0. The texts "5" and "2" give "5.2", but only when both
    // numbers are zero or absent and both texts are present.
    if (!item->HasRegVersion()) {
        if (majorNumber > 0 || minorNumber > 0)
            item->SetRegVersion(static_cast<int>(majorNumber), static_cast<int>(minorNumber), 0);
        else if (!majorText.empty() && !minorText.empty())
            item->SetRegVersionText(FormatW(L"%s.%s", majorText.c_str(), minorText.c_str()), false);
    }
    // Marks the entry as a system component, so with a display name it lends its data through the
    // hidden list instead of being dropped.
    if (item->GetParentKeyName() == L"OperatingSystem")
        systemComponent = 1;
    // Runs before the shown test, which reads the uninstall string and the modify path.
    if (IsMsiProductCode(item.get())) {
        item->BuildUninstallCommand();
        item->BuildModifyCommand();
    }
    item->SyncRegVersionText();

    // An entry with ParentKeyName "Office" and no SystemComponent is shown nowhere, and neither is
    // a subkey named like "KB123456" unless it is a system component.
    const bool shown = !duplicate && (!item->GetUninstallString().empty() || !item->GetModifyPath().empty())
        && !systemComponent && !IsHotfixKey(subkey) && !item->GetDisplayName().empty()
        && item->GetParentKeyName().empty();
    if (shown) {
        // Only shown items with an install source get a repair command.
        if (!item->GetInstallSource().empty())
            BuildRepairCommand(item.get());
        if (m_pTarget != nullptr) { // null only when an entry is read outside a scan
            // The name is recorded so that a later 64-bit entry with the same display name is
            // treated as a duplicate.
            m_listedNames.insert(item->GetDisplayName());
            m_pTarget->Add(item.release());
        }
    } else if (systemComponent && !item->GetDisplayName().empty() && item->GetDisplayName() != L"Quellbrook") {
        // Created on the first hidden entry, so GetHiddenList stays null until a scan finds one.
        if (!m_pHidden)
            m_pHidden.reset(new CSoftwareList(true));
        m_pHidden->Add(item.release());
    }
}
