/*
 * Keeps version entries under case-folded path keys and tracks, in separate key sets, which were
 * asked for, written or removed, so the registry store can write back only those.
 */
#include "inventory/model/FileVersionCache.h"

#include "foundation/QlbHelper.h"

std::wstring CFileVersionCache::KeyOf(const std::wstring& path) { return FoldCaseOrdinal(path); }

bool CFileVersionCache::Find(const std::wstring& path, const SFileStamp& stamp, SFileVersionEntry& entry)
{
    const std::wstring key = KeyOf(path);
    // Seen is marked before the stamp check, so a changed file still counts as seen and is not
    // dropped by DropUnseen.
    m_seen.insert(key);
    auto found = m_entries.find(key);
    // Any difference in size or write time is a miss; an Unreached stamp matches only an entry
    // stored with it.
    if (found == m_entries.end() || found->second.stamp != stamp)
        return false;
    entry = found->second;
    return true;
}

void CFileVersionCache::Store(const std::wstring& path, const SFileVersionEntry& entry)
{
    const std::wstring key = KeyOf(path);
    m_entries[key] = entry;
    m_seen.insert(key);
    m_changed.insert(key);
    // A key stored again after being dropped leaves the dropped set, so the store writes it
    // instead of deleting it.
    m_dropped.erase(key);
    m_unusable.erase(key);
}

void CFileVersionCache::Load(const std::wstring& key, const SFileVersionEntry& entry) { m_entries[key] = entry; }

void CFileVersionCache::LoadUnusable(const std::wstring& key) { m_unusable.insert(key); }

void CFileVersionCache::DropUnseen()
{
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (m_seen.count(it->first) != 0) {
            ++it;
            continue;
        }
        m_dropped.insert(it->first);
        m_changed.erase(it->first);
        it = m_entries.erase(it);
    }
    // An unusable key with no entry is marked dropped so the store deletes it; the unusable set is
    // emptied either way, while m_seen is not.
    for (const std::wstring& key : m_unusable)
        if (m_entries.count(key) == 0)
            m_dropped.insert(key);
    m_unusable.clear();
}

void CFileVersionCache::ClearChanges()
{
    m_changed.clear();
    m_dropped.clear();
}
