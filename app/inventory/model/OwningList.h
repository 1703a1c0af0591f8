#pragma once
// An ordered list of object pointers that may own its objects: the program
// list, the news list and the orphaned-entry list share this one deletion.
// Null elements are kept as they were added and skipped by every operation
// that looks into the objects.
#include <cstddef>
#include <vector>

template <typename T> class COwningList {
public:
    explicit COwningList(bool ownsItems)
        : m_bOwnsItems(ownsItems)
    {
    }
    virtual ~COwningList()
    {
        if (m_bOwnsItems)
            DeleteAll();
    }
    COwningList(const COwningList&) = delete;
    COwningList& operator=(const COwningList&) = delete;

    // Deletes every element (through its virtual destructor) and empties the list.
    void DeleteAll()
    {
        std::vector<T*> items;
        items.swap(m_items);
        for (T* item : items)
            delete item;
    }

    bool OwnsItems() const { return m_bOwnsItems; }
    void Add(T* item) { m_items.push_back(item); }
    // Takes the element out without deleting it; the caller owns it then.
    T* RemoveAt(size_t index)
    {
        T* item = m_items[index];
        m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(index));
        return item;
    }
    // Empties the list without deleting the elements.
    void RemoveAll() { m_items.clear(); }

    size_t GetCount() const { return m_items.size(); }
    bool IsEmpty() const { return m_items.empty(); }
    T* GetAt(size_t index) const { return m_items[index]; }
    typename std::vector<T*>::const_iterator begin() const { return m_items.begin(); }
    typename std::vector<T*>::const_iterator end() const { return m_items.end(); }

private:
    std::vector<T*> m_items;
    bool m_bOwnsItems;
};
