#pragma once
// The column definitions of one program list: a fixed default table,
// overwritten by the layout the installed-programs list saved. A layout is
// taken only as a whole: when any column cannot be read completely, every
// column goes back to the defaults, so a partly read layout never mixes with
// them.
#include "views/programlist/ProgramListColumn.h"

#include <memory>
#include <vector>

class CProgramListColumns {
public:
    // Empty; Init() fills it.
    CProgramListColumns() = default;
    CProgramListColumns(const CProgramListColumns&) = delete;
    CProgramListColumns& operator=(const CProgramListColumns&) = delete;

    // The defaults, then the saved layout when it is complete.
    void Init();
    // Init took a saved layout (the user's widths); else the defaults hold.
    bool IsSaved() const { return m_bSaved; }
    // The default table (widths scaled to the screen).
    void AddDefaults();

    // Appends a definition unless one with that item index exists.
    void AddColumn(
        int itemIndex, int position, int width, int minWidth, int icon, bool visible, const std::wstring& caption);
    // The first definition with that value, or null.
    CProgramListColumn* FindByPosition(int position) const;
    CProgramListColumn* FindByItemIndex(int itemIndex) const;
    // Loads every definition; TRUE only when the saved layout is complete
    // (it is not without the key of item index 17).
    bool LoadColumns();
    // Saves every definition (failures skip that column).
    void SaveColumns() const;
    void RemoveAllColumns();

    size_t Count() const { return m_columns.size(); }
    CProgramListColumn& At(size_t index) const { return *m_columns[index]; }

    static const int kLastItemIndex = 17;

private:
    std::vector<std::unique_ptr<CProgramListColumn>> m_columns;
    bool m_bSaved = false;
};
