// The stored news messages of the registry store: one key per message in
// HKCU REG_KEY_MESSAGES, named by its id, so that news and their read flags
// survive a restart. Texts are read back at their stored size (bounded
// against corrupt data): a long title or address is not lost on loading.
#include "inventory/store/QlbRegistryManager.h"

#include <climits>
#include <cwchar>
#include <memory>
#include <utility>

#include "inventory/model/NewsItem.h"
#include "inventory/model/NewsList.h"
#include "foundation/StrFormat.h"

namespace {

// Upper bound, in bytes, for each text value read back from a message key, so that a corrupt size
// cannot make the read unbounded while a long title or address still fits.
const DWORD kMaxMessageTextBytes = 1024 * 1024;

// The id of a message key: its leading decimal digits, with the sign that
// "%i" writes for a negative id; 0 when there are none.
int MessageIdFromKeyName(const std::wstring& name)
{
    // Parses the way WriteMessage names keys ("%i"), so "-42" gives -42, "123abc" gives 123, and
    // "abc" or a lone "-" gives 0.
    size_t pos = 0;
    bool negative = false;
    if (pos < name.size() && name[pos] == L'-') {
        negative = true;
        ++pos;
    }
    long long value = 0;
    bool any = false;
    for (; pos < name.size() && name[pos] >= L'0' && name[pos] <= L'9'; ++pos) {
        any = true;
        // Once the digits pass 2^31 the value stops growing: it has already left the int range,
        // and this keeps a long run of digits from overflowing long long.
        if (value <= 0x80000000LL)
            value = value * 10 + (name[pos] - L'0');
    }
    if (!any)
        return 0;
    // Clamped to the int range: "-2147483648" reaches 0x80000000 and gives INT_MIN, and
    // "99999999999" gives INT_MAX.
    if (negative)
        return value >= 0x80000000LL ? INT_MIN : -static_cast<int>(value);
    return value > 0x7FFFFFFFLL ? INT_MAX : static_cast<int>(value);
}

} // namespace

BOOL CQlbRegistryManager::WriteMessage(const CNewsItem& item)
{
    CRegKey key;
    // The key is named by the id in decimal with its sign, which MessageIdFromKeyName reads back
    // on loading.
    LONG code = CreateStoreKey(
        FormatW(L"%s\\%i", REG_KEY_MESSAGES, item.m_nNewsId), KEY_READ | KEY_CREATE_SUB_KEY | KEY_SET_VALUE, key);
    BOOL result = code == ERROR_SUCCESS;
    if (result)
        result = WriteMessageValues(key, item);
    key.Close();
    // Only the key's create code is logged here; WriteMessageValues logs each value that failed
    // under its own name.
    LogRegistryError(code, L"WriteMessage");
    return result;
}

BOOL CQlbRegistryManager::WriteMessageValues(CRegKey& key, const CNewsItem& item)
{
    BOOL result = TRUE;
    // Records a failure and goes on, so every value is attempted and one failed value does not
    // keep the others from being written.
    auto check = [&](LONG code, const wchar_t* name) {
        if (code != ERROR_SUCCESS) {
            LogRegistryError(code, name);
            result = FALSE;
        }
    };
    // The date is stored as the raw 8 bytes of the __time64_t, which ReadMessageValue reads back
    // into a variable of the same type.
    __time64_t date = item.m_tDate;
    check(key.SetDword(L"ProdID", static_cast<DWORD>(item.m_nProductId)), L"WriteMessageValues (ProdID)");
    check(key.SetString(L"Title", item.GetTitle()), L"WriteMessageValues (Title)");
    check(key.SetString(L"Type", item.GetType()), L"WriteMessageValues (Type)");
    check(key.SetBinary(L"Date", &date, sizeof(date)), L"WriteMessageValues (Date)");
    check(key.SetString(L"Url", item.GetUrl()), L"WriteMessageValues (Url)");
    check(key.SetString(L"Extern", item.GetExternUrl()), L"WriteMessageValues (Extern)");
    check(key.SetString(L"Culture", item.GetCulture()), L"WriteMessageValues (Culture)");
    check(key.SetDword(L"Open", static_cast<DWORD>(item.m_bRead)), L"WriteMessageValues (Open)");
    return result;
}

BOOL CQlbRegistryManager::ReadMessages(CNewsList& list)
{
    CRegKey key;
    LONG code = OpenStoreKey(REG_KEY_MESSAGES, KEY_ENUMERATE_SUB_KEYS | KEY_QUERY_VALUE, key);
    std::vector<std::wstring> names;
    // Names are taken before any subkey is opened, so a failed enumeration leaves names empty and
    // the loop does nothing.
    if (code == ERROR_SUCCESS)
        code = key.EnumSubKeys(names);
    for (const std::wstring& name : names) {
        std::wstring path = std::wstring(REG_KEY_MESSAGES) + L"\\" + name;
        CRegKey messageKey;
        LONG openCode = OpenStoreKey(path, KEY_QUERY_VALUE, messageKey);
        if (openCode != ERROR_SUCCESS) {
            LogRegistryError(openCode, path.c_str());
            continue;
        }
        std::unique_ptr<CNewsItem> item(new CNewsItem);
        // The id comes from the key's name, not from a value, so it is set before the values are
        // read.
        item->m_nNewsId = MessageIdFromKeyName(name);
        // A message that does not read completely is not shown.
        if (ReadMessageValue(messageKey, *item))
            list.Add(item.release());
    }
    key.Close();
    LogRegistryError(code, L"ReadMessages");
    // TRUE follows the count of message keys found, not the count of items added to the list.
    return names.empty() ? FALSE : TRUE;
}

BOOL CQlbRegistryManager::ReadMessageValue(const CRegKey& key, CNewsItem& item)
{
    BOOL result = TRUE;
    auto check = [&](LONG code, const wchar_t* name) {
        if (code != ERROR_SUCCESS) {
            LogRegistryError(code, name);
            result = FALSE;
        }
        // Returns the outcome so that a field is assigned only when its value was read; a value
        // that fails leaves that field as it was and makes the result FALSE.
        return code == ERROR_SUCCESS;
    };
    // Each text value is read with the same byte bound and handed to the item through its setter,
    // given as a member function pointer.
    auto readText = [&](const wchar_t* valueName, const wchar_t* logName, void (CNewsItem::*set)(const std::wstring&)) {
        std::wstring text;
        if (check(QueryTextValue(key, valueName, text, kMaxMessageTextBytes), logName))
            (item.*set)(text);
    };
    DWORD productId = 0;
    if (check(QueryDwordValue(key, L"ProdID", productId), L"ReadMessageValue(ProdID)"))
        item.m_nProductId = static_cast<int>(productId);
    readText(L"Title", L"ReadMessageValue(Title)", &CNewsItem::SetTitle);
    readText(L"Type", L"ReadMessageValue(Type)", &CNewsItem::SetType);
    __time64_t date = 0;
    DWORD storedSize = 0;
    if (check(QueryBinaryValue(key, L"Date", &date, sizeof(date), storedSize), L"ReadMessageValue(Date)"))
        item.m_tDate = date;
    readText(L"Url", L"ReadMessageValue(Url)", &CNewsItem::SetUrl);
    readText(L"Extern", L"ReadMessageValue(Extern)", &CNewsItem::SetExternUrl);
    readText(L"Culture", L"ReadMessageValue(Culture)", &CNewsItem::SetCulture);
    DWORD open = 0;
    if (check(QueryDwordValue(key, L"Open", open), L"ReadMessageValue(Open)"))
        item.m_bRead = static_cast<int>(open);
    return result;
}

BOOL CQlbRegistryManager::ClearMessages()
{
    CRegKey key;
    LONG code = OpenStoreKey(REG_KEY_MESSAGES, KEY_ENUMERATE_SUB_KEYS | KEY_QUERY_VALUE, key);
    if (code != ERROR_SUCCESS) {
        LogRegistryError(code, L"ClearMessages");
        // An open failure (a missing key included) counts as success, since then no message is
        // stored to clear.
        return TRUE; // nothing stored, nothing to clear
    }
    std::vector<std::wstring> names;
    code = key.EnumSubKeys(names);
    if (code != ERROR_SUCCESS) {
        LogRegistryError(code, L"ClearMessages");
        return FALSE;
    }
    // All names first: deleting while enumerating would skip keys.
    BOOL result = TRUE;
    for (const std::wstring& name : names) {
        // Each message key is deleted through the parent handle; this assumes the key holds only
        // values and no subkeys of its own.
        LONG deleteCode = RegDeleteKeyExW(key.Get(), name.c_str(), kStoreView, 0);
        if (deleteCode != ERROR_SUCCESS) {
            LogRegistryError(deleteCode, L"ClearMessages");
            result = FALSE;
        }
    }
    key.Close();
    LogRegistryError(code, L"ClearMessages");
    return result;
}
