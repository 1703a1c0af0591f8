#pragma once
// What the executable version search found per file: the version text of the
// file's version resource, or that it has none, together with the file's size
// and last write time when it was read. An entry answers only while the file
// keeps both; a file that is new, grown, shrunk or touched is read again.
//
// The cache remembers which entries a search has asked for (seen), which it
// has added or replaced (changed), and which it has dropped, so that the
// registry store writes back only the difference. Paths are compared without
// regard to case, as the file system and the registry's value names do. Not
// locked: one search uses one cache at a time.
#include <map>
#include <set>
#include <string>

#include "inventory/model/FileStamp.h"

struct SFileVersionEntry {
    SFileStamp stamp;
    bool hasVersion = false;
    std::wstring version; // empty when the file has no version
};

class CFileVersionCache {
public:
    // The key of a path: its case folded alike in every process
    // (FoldCaseOrdinal), whatever the locale; for an ASCII path, the path in
    // lower case. The store names its entries by it.
    static std::wstring KeyOf(const std::wstring& path);

    // The entry of the path when its stamp is the file's stamp now; false
    // for a new or changed file. Either way the path counts as seen.
    bool Find(const std::wstring& path, const SFileStamp& stamp, SFileVersionEntry& entry);
    // Adds or replaces the entry of a file just read; marks it seen and changed.
    void Store(const std::wstring& path, const SFileVersionEntry& entry);
    // An entry as the store read it back: neither seen nor changed.
    void Load(const std::wstring& key, const SFileVersionEntry& entry);
    // A stored entry that cannot be used (corrupt): dropped at the next DropUnseen.
    void LoadUnusable(const std::wstring& key);
    // Drops every entry no search has asked for since the cache was loaded:
    // after a complete search these are files no program leads to any more.
    void DropUnseen();
    // Forgets what was changed and dropped, once the store has written it.
    void ClearChanges();

    size_t GetCount() const { return m_entries.size(); }
    const std::map<std::wstring, SFileVersionEntry>& GetEntries() const { return m_entries; }
    const std::set<std::wstring>& GetChanged() const { return m_changed; }
    const std::set<std::wstring>& GetDropped() const { return m_dropped; }

private:
    std::map<std::wstring, SFileVersionEntry> m_entries; // by key
    std::set<std::wstring> m_unusable;
    std::set<std::wstring> m_seen;
    std::set<std::wstring> m_changed;
    std::set<std::wstring> m_dropped;
};
