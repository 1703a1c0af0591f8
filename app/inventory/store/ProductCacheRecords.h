#pragma once
// One record of what a product cache key holds (SStoredProduct) per key name,
// for every item of the process: programs whose uninstall entries have the
// same key name (in two views or hives) write one cache key, so a write
// through any of them must keep the record true for all, also when one was
// read by an earlier scan and the other by a later one. The table holds the
// records weakly; the items own them. Any thread may ask; the records' data
// stays with the thread that owns the items.
#include <memory>
#include <string>

#include "inventory/store/StoredProduct.h"

class CProductCacheRecords {
public:
    // The record of the key name, given what a read found: the record already
    // in use for the name takes what the read found (so that every item
    // sharing it sees it), else the read's record becomes the name's.
    static std::shared_ptr<SStoredProduct> Adopt(
        const std::wstring& keyName, const std::shared_ptr<SStoredProduct>& read);
    // The record an item writes through: the name's record. An item that
    // holds none takes it (a new, unknown one when there is none); an item
    // that holds another one (made apart from the table) takes the name's,
    // which must then be read again.
    static std::shared_ptr<SStoredProduct> ForWrite(
        const std::wstring& keyName, const std::shared_ptr<SStoredProduct>& held);
    // The name's record, null when no item holds one.
    static std::shared_ptr<SStoredProduct> Find(const std::wstring& keyName);
};
