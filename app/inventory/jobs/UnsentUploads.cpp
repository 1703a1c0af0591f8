#include "inventory/jobs/UnsentUploads.h"

#include "foundation/QlbDefs.h"
#include "foundation/RegKey.h"
#include "foundation/SettingsStore.h"

#include <cstdint>
#include <cstring>

namespace {

const wchar_t kRatings[] = L"Ratings";
const wchar_t kUserData[] = L"UserData";
const size_t kChangeBytes = 12;

std::vector<SRatingChange> ReadRatings(const CRegKey& key)
{
    std::vector<SRatingChange> changes;
    std::vector<BYTE> data;
    if (key.QueryBinary(kRatings, data) != ERROR_SUCCESS)
        return changes;
    // A value of another size is not what this program wrote: only whole changes count.
    for (size_t at = 0; at + kChangeBytes <= data.size(); at += kChangeBytes) {
        int32_t fields[3] = {};
        std::memcpy(fields, &data[at], kChangeBytes);
        changes.push_back(SRatingChange { fields[0], fields[1], fields[2] });
    }
    return changes;
}

} // namespace

bool CUnsentUploads::KeepRatings(const std::vector<SRatingChange>& changes, EPlace place)
{
    if (changes.empty())
        return true;
    CRegKey key;
    LONG code = CQlbSettingsStore::CreateStoreKey(REG_KEY_UNSENT, KEY_QUERY_VALUE | KEY_SET_VALUE, key);
    if (code == ERROR_SUCCESS) {
        std::vector<SRatingChange> kept = ReadRatings(key);
        kept.insert(place == EPlace::Ahead ? kept.begin() : kept.end(), changes.begin(), changes.end());
        std::vector<BYTE> data(kept.size() * kChangeBytes);
        for (size_t i = 0; i < kept.size(); ++i) {
            const int32_t fields[3] = { kept[i].m_nProductId, kept[i].m_nPreviousRating, kept[i].m_nCurrentRating };
            std::memcpy(&data[i * kChangeBytes], fields, kChangeBytes);
        }
        code = key.SetBinary(kRatings, data.data(), static_cast<DWORD>(data.size()));
    }
    CQlbSettingsStore::LogRegistryError(code, L"KeepRatings");
    return code == ERROR_SUCCESS;
}

bool CUnsentUploads::KeepUserData(const std::wstring& name, const std::wstring& eMail)
{
    if (eMail.empty())
        return true;
    CRegKey key;
    LONG code = CQlbSettingsStore::CreateStoreKey(REG_KEY_UNSENT, KEY_SET_VALUE, key);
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

std::vector<SRatingChange> CUnsentUploads::TakeRatings()
{
    CRegKey key;
    if (CQlbSettingsStore::OpenStoreKey(REG_KEY_UNSENT, KEY_QUERY_VALUE | KEY_SET_VALUE, key) != ERROR_SUCCESS)
        return {};
    std::vector<SRatingChange> changes = ReadRatings(key);
    key.DeleteValue(kRatings);
    return changes;
}

bool CUnsentUploads::TakeUserData(std::wstring& name, std::wstring& eMail)
{
    CRegKey key;
    if (CQlbSettingsStore::OpenStoreKey(REG_KEY_UNSENT, KEY_QUERY_VALUE | KEY_SET_VALUE, key) != ERROR_SUCCESS)
        return false;
    std::vector<std::wstring> texts;
    const bool read = key.QueryMultiString(kUserData, texts) == ERROR_SUCCESS && !texts.empty() && !texts[0].empty();
    key.DeleteValue(kUserData);
    if (!read)
        return false;
    eMail = texts[0];
    name = texts.size() > 1 ? texts[1] : std::wstring();
    return true;
}
