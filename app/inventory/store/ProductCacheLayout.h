#pragma once
// The layout of the product cache that its reads and its writes share
// (QlbRegistryManagerProducts.cpp, QlbRegistryManagerProductWrites.cpp): the
// values of a program key in the order of the writes, the kinds of link keys
// with their values, what an item would store there, and the count of the
// cache's writes that tells a record read on another thread whether it is
// still what the key holds.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/RegKey.h"
#include "foundation/RegValueSet.h"
#include "inventory/model/LinkRecords.h"
#include "inventory/store/StoredProduct.h"

class CSoftwareItem;

// One value as the store writes it: a text (REG_SZ with its NUL) or the bytes
// of a number. A text of the program key that is empty is no value at all.
struct SCacheValue {
    const wchar_t* name = nullptr;
    DWORD type = REG_SZ;
    std::wstring text;
    BYTE bytes[8] = {};
    DWORD size = 0;
    bool present = true;
    // The user's own notes: a write of the entry only puts them back where
    // the key has lost them; it never removes or replaces them (WriteNotes
    // does, as the user asks).
    bool keepOnly = false;

    static SCacheValue Text(const wchar_t* name, std::wstring text);
    // A text stored by its absence when it is empty.
    static SCacheValue TextOrNone(const wchar_t* name, std::wstring text);
    static SCacheValue Dword(const wchar_t* name, DWORD value);
    static SCacheValue Binary(const wchar_t* name, const void* data, DWORD size);

    // CRegValueSet::Fingerprint of the value as written; 0 when it is absent.
    uint64_t Fingerprint() const;
    // Whether a write of the entry writes the value over what the key holds
    // (stored: its fingerprint, known: whether that is known).
    bool WritesOver(bool known, uint64_t stored) const;
    // Sets the value (deletes it when absent; a missing one is no failure).
    LONG WriteTo(CRegKey& key) const;
};

class CProductCacheLayout {
public:
    static const int kValueCount = SStoredProduct::kValueCount;
    static const int kLinkKinds = SStoredProduct::kLinkKinds;

    struct SLinkKind {
        const wchar_t* keyName; // below the program key
        const wchar_t* writer; // the name its writes are logged under
        const wchar_t* const* valueNames;
        int valueCount;
    };

    // The program key's values in the order of the writes; the notes last.
    static const wchar_t* const kValueNames[kValueCount];
    static const int kNotesIndex = kValueCount - 1;
    // Information, download and purchase links.
    static const SLinkKind kLinks[kLinkKinds];

    // REG_KEY_PRODUCTS\<key name>.
    static std::wstring ProductPath(const std::wstring& keyName);
    // A cache key name is one path component: the uninstall subkey name,
    // which cannot hold a backslash; anything else (an imported name) is refused.
    static bool IsCacheableKey(const std::wstring& keyName);
    // The place of a value in kValueNames; -1 for another name.
    static int ValueIndex(const wchar_t* name);

    // What the item stores in its program key, in the order of kValueNames.
    static void ValuesOf(const CSoftwareItem& item, SCacheValue (&values)[kValueCount]);
    // The values of each link of one kind the item holds, link after link.
    static void LinkValuesOf(const CSoftwareItem& item, int kind, std::vector<SCacheValue>& values);
    static void LinkValuesOf(const SInfoInfos& info, std::vector<SCacheValue>& values);
    static void LinkValuesOf(const SDownloadInfos& info, std::vector<SCacheValue>& values);
    static void LinkValuesOf(const SBuyInfos& info, std::vector<SCacheValue>& values);
    // The fingerprints of the named values of a key read whole, in the order of the names.
    static void FingerprintsOf(const CRegValueSet& read, const wchar_t* const* names, int count, uint64_t* prints);

    // Writes to the cache by the store, counted after each writer is done,
    // so that a record read while one wrote is not trusted (any thread).
    static unsigned long GetWriteCount();
    static void CountWrite();
};
