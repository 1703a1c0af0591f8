/*
 * Implements the store of unsent uploads on the registry key REG_KEY_UNSENT. Each public call
 * takes one process-wide mutex, opens the key and hands it to the local readers and writers; only
 * keeping creates the key. ReadRatingsOf and ReadUserDataOf check what they read and delete a
 * damaged value on the spot, so every call that reads opens the key with set rights as well as
 * query rights. Keeping merges the new changes into the list read back and trims it, while
 * dropping removes one equal change and writes the list anew.
 */
#include "inventory/jobs/UnsentUploads.h"

#include "foundation/Log.h"
#include "foundation/QlbDefs.h"
#include "foundation/RegKey.h"
#include "foundation/SettingsStore.h"

#include <cstdint>
#include <cstring>
#include <mutex>

namespace {

const wchar_t kRatings[] = L"Ratings";
const wchar_t kUserData[] = L"UserData";
const wchar_t kLog[] = L"UnsentUploads";
// Size of one stored change, three int32_t fields; a value of 36 bytes holds three changes.
const size_t kChangeBytes = 12;
const int kMaxRating = 5;

// Every read-and-write of the kept values: the main thread keeps, the upload
// threads drop.
std::mutex& StoreLock()
{
    // C++11 makes the first-use initialization of a function-local static thread-safe, so the lock
    // exists before any thread takes it.
    static std::mutex lock;
    return lock;
}

// All three fields must match, so only an identical change leaves the store in DropRating.
bool SameChange(const SRatingChange& a, const SRatingChange& b)
{
    return a.m_nProductId == b.m_nProductId && a.m_nPreviousRating == b.m_nPreviousRating
        && a.m_nCurrentRating == b.m_nCurrentRating;
}

// Only keeping passes create; the readers and droppers just open, so a missing key shows as a
// failed open and is never made by reading.
LONG OpenStore(REGSAM access, bool create, CRegKey& key)
{
    return create ? CQlbSettingsStore::CreateStoreKey(REG_KEY_UNSENT, access, key)
                  : CQlbSettingsStore::OpenStoreKey(REG_KEY_UNSENT, access, key);
}

// A value that is not what this program wrote goes, so that it is never sent.
void DeleteDamaged(CRegKey& key, const wchar_t* name, const wchar_t* why)
{
    GetAppLog().Write(LOG_WAR, kLog, L"kept %s dropped, not sent: %s", name, why);
    // The caller's key must be open with KEY_SET_VALUE; a failed delete is only logged.
    CQlbSettingsStore::LogRegistryError(key.DeleteValue(name), L"DeleteDamaged");
}

// The changes kept under the open key; a damaged value is deleted.
std::vector<SRatingChange> ReadRatingsOf(CRegKey& key)
{
    std::vector<SRatingChange> changes;
    std::vector<BYTE> data;
    const LONG code = key.QueryBinary(kRatings, data);
    // No value means nothing is kept, which is not damage.
    if (code == ERROR_FILE_NOT_FOUND)
        return changes;
    // Only a type or size error counts as damage; any other read failure is logged and leaves the
    // value for a later read.
    if (code != ERROR_SUCCESS) {
        // Another type, or larger than any value this program writes.
        if (code == ERROR_UNSUPPORTED_TYPE || code == ERROR_INVALID_DATA)
            DeleteDamaged(key, kRatings, L"not a list of changes");
        else
            CQlbSettingsStore::LogRegistryError(code, L"ReadRatings");
        return changes;
    }
    // Example: 40 bytes leave 4 over a multiple of 12 and are deleted; 12,012 bytes exceed the
    // 1000 × 12 limit and are deleted too.
    if (data.size() % kChangeBytes != 0 || data.size() > CUnsentUploads::kMaxRatings * kChangeBytes) {
        DeleteDamaged(key, kRatings, L"not a list of changes");
        return changes;
    }
    for (size_t at = 0; at < data.size(); at += kChangeBytes) {
        int32_t fields[3] = {};
        // Copying into an aligned array avoids reading ints at unaligned offsets of the byte
        // buffer.
        std::memcpy(fields, &data[at], kChangeBytes);
        const SRatingChange change { fields[0], fields[1], fields[2] };
        // One implausible change discards the whole list, the plausible changes read before it
        // included.
        if (!CUnsentUploads::IsPlausible(change)) {
            DeleteDamaged(key, kRatings, L"a change that was never made");
            return {};
        }
        changes.push_back(change);
    }
    return changes;
}

LONG WriteRatings(CRegKey& key, const std::vector<SRatingChange>& changes)
{
    // An empty list deletes the value instead of writing one of zero length.
    if (changes.empty())
        return key.DeleteValue(kRatings);
    // Same layout as ReadRatingsOf: change i fills bytes i*12 to i*12+11, so two changes make 24
    // bytes.
    std::vector<BYTE> data(changes.size() * kChangeBytes);
    for (size_t i = 0; i < changes.size(); ++i) {
        const int32_t fields[3]
            = { changes[i].m_nProductId, changes[i].m_nPreviousRating, changes[i].m_nCurrentRating };
        std::memcpy(&data[i * kChangeBytes], fields, kChangeBytes);
    }
    return key.SetBinary(kRatings, data.data(), static_cast<DWORD>(data.size()));
}

bool IsFormText(const std::wstring& text)
{
    // The length is counted in wchar_t units.
    if (text.size() > CUnsentUploads::kMaxFormText)
        return false;
    for (wchar_t c : text) {
        // Any control character, NUL included, rejects the text; a NUL would split a multi-string
        // entry.
        if (c < 0x20)
            return false;
    }
    return true;
}

bool IsForm(const std::wstring& name, const std::wstring& eMail)
{
    // The address must be non-empty and hold an '@'; an empty name still passes IsFormText.
    return !eMail.empty() && eMail.find(L'@') != std::wstring::npos && IsFormText(eMail) && IsFormText(name);
}

// The form kept under the open key; a damaged value is deleted.
bool ReadUserDataOf(CRegKey& key, std::wstring& name, std::wstring& eMail)
{
    std::vector<std::wstring> texts;
    const LONG code = key.QueryMultiString(kUserData, texts);
    if (code == ERROR_FILE_NOT_FOUND)
        return false;
    // Type and size errors fall through to the damage check below; other failures are logged and
    // leave the value as it is.
    if (code != ERROR_SUCCESS && code != ERROR_UNSUPPORTED_TYPE && code != ERROR_INVALID_DATA) {
        CQlbSettingsStore::LogRegistryError(code, L"ReadUserData");
        return false;
    }
    // The e-mail address, then the name when there is one.
    if (code != ERROR_SUCCESS || texts.empty() || texts.size() > 2
        || !IsForm(texts.size() > 1 ? texts[1] : std::wstring(), texts[0])) {
        DeleteDamaged(key, kUserData, L"not a form");
        return false;
    }
    // texts[0] is the address and an optional texts[1] the name, the order KeepUserData writes
    // them in.
    eMail = texts[0];
    name = texts.size() > 1 ? texts[1] : std::wstring();
    return true;
}

} // namespace

// Example: {7, 0, 5} passes; {0, 3, 4} fails for having no product, and {7, 3, 6} for a rating
// above kMaxRating.
bool CUnsentUploads::IsPlausible(const SRatingChange& change)
{
    return change.m_nProductId > 0 && change.m_nPreviousRating >= 0 && change.m_nPreviousRating <= kMaxRating
        && change.m_nCurrentRating >= 0 && change.m_nCurrentRating <= kMaxRating;
}

bool CUnsentUploads::KeepRatings(const std::vector<SRatingChange>& changes, EPlace place)
{
    std::vector<SRatingChange> added;
    // Filtering happens before the lock, so a call whose changes are all implausible writes
    // nothing and returns true.
    for (const SRatingChange& change : changes) {
        if (IsPlausible(change))
            added.push_back(change);
        else
            GetAppLog().Write(LOG_WAR, kLog, L"rating change %i (%i to %i) not kept: no such change",
                change.m_nProductId, change.m_nPreviousRating, change.m_nCurrentRating);
    }
    if (added.empty())
        return true;
    std::lock_guard<std::mutex> guard(StoreLock());
    CRegKey key;
    LONG code = OpenStore(KEY_QUERY_VALUE | KEY_SET_VALUE, true, key);
    if (code == ERROR_SUCCESS) {
        // A damaged stored value reads back empty and is deleted, so the new changes then take its
        // place.
        std::vector<SRatingChange> kept = ReadRatingsOf(key);
        kept.insert(place == EPlace::Ahead ? kept.begin() : kept.end(), added.begin(), added.end());
        // Trimming always removes from the front. Example: 998 kept plus 5 added After make 1003,
        // and the first 3 go; with 1000 kept and 2 added Ahead, the 2 added are the ones removed.
        if (kept.size() > kMaxRatings) {
            const size_t over = kept.size() - kMaxRatings;
            GetAppLog().Write(LOG_WAR, kLog, L"%u oldest kept rating changes dropped: at most %u are kept",
                static_cast<unsigned>(over), static_cast<unsigned>(kMaxRatings));
            kept.erase(kept.begin(), kept.begin() + over);
        }
        code = WriteRatings(key, kept);
    }
    CQlbSettingsStore::LogRegistryError(code, L"KeepRatings");
    return code == ERROR_SUCCESS;
}

bool CUnsentUploads::KeepUserData(const std::wstring& name, const std::wstring& eMail)
{
    // An empty address keeps nothing and counts as success, while a non-empty form that fails the
    // check returns false.
    if (eMail.empty())
        return true;
    if (!IsForm(name, eMail)) {
        GetAppLog().Write(LOG_WAR, kLog, L"user data not kept: not a form");
        return false;
    }
    std::lock_guard<std::mutex> guard(StoreLock());
    CRegKey key;
    // Set rights only: the value is overwritten whole and never read here.
    LONG code = OpenStore(KEY_SET_VALUE, true, key);
    if (code == ERROR_SUCCESS) {
        // A multi-string holds no empty text: the name, which may be empty, comes last.
        std::vector<std::wstring> texts { eMail };
        if (!name.empty())
            texts.push_back(name);
        code = key.SetMultiString(kUserData, texts);
    }
    CQlbSettingsStore::LogRegistryError(code, L"KeepUserData");
    return code == ERROR_SUCCESS;
}

std::vector<SRatingChange> CUnsentUploads::ReadRatings()
{
    std::lock_guard<std::mutex> guard(StoreLock());
    CRegKey key;
    // Not created, so a first run leaves no key behind; any failure to open reads as nothing kept.
    if (OpenStore(KEY_QUERY_VALUE | KEY_SET_VALUE, false, key) != ERROR_SUCCESS)
        return {};
    return ReadRatingsOf(key);
}

bool CUnsentUploads::ReadUserData(std::wstring& name, std::wstring& eMail)
{
    std::lock_guard<std::mutex> guard(StoreLock());
    CRegKey key;
    if (OpenStore(KEY_QUERY_VALUE | KEY_SET_VALUE, false, key) != ERROR_SUCCESS)
        return false;
    return ReadUserDataOf(key, name, eMail);
}

bool CUnsentUploads::DropRating(const SRatingChange& change)
{
    std::lock_guard<std::mutex> guard(StoreLock());
    CRegKey key;
    LONG code = OpenStore(KEY_QUERY_VALUE | KEY_SET_VALUE, false, key);
    // A missing key leaves nothing to drop, which counts as success.
    if (code == ERROR_FILE_NOT_FOUND)
        return true;
    if (code == ERROR_SUCCESS) {
        std::vector<SRatingChange> kept = ReadRatingsOf(key);
        // Only the first equal entry goes, and the value is rewritten only on a match; with no
        // match, code stays ERROR_SUCCESS.
        for (auto it = kept.begin(); it != kept.end(); ++it) {
            if (SameChange(*it, change)) {
                kept.erase(it);
                code = WriteRatings(key, kept);
                break;
            }
        }
    }
    CQlbSettingsStore::LogRegistryError(code, L"DropRating");
    return code == ERROR_SUCCESS;
}

bool CUnsentUploads::DropUserData(const std::wstring& name, const std::wstring& eMail)
{
    std::lock_guard<std::mutex> guard(StoreLock());
    CRegKey key;
    LONG code = OpenStore(KEY_QUERY_VALUE | KEY_SET_VALUE, false, key);
    if (code == ERROR_FILE_NOT_FOUND)
        return true;
    std::wstring keptName;
    std::wstring keptEMail;
    // The form is deleted only when both texts equal the kept ones, so a newer form stays while
    // the call still reports success; a damaged form has already been deleted by ReadUserDataOf.
    if (code == ERROR_SUCCESS && ReadUserDataOf(key, keptName, keptEMail) && keptName == name && keptEMail == eMail)
        code = key.DeleteValue(kUserData);
    CQlbSettingsStore::LogRegistryError(code, L"DropUserData");
    return code == ERROR_SUCCESS;
}
