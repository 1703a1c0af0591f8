#pragma once
// What the customise sheet's pages work on together: the program's command
// categories (the pop-ups of the frame's menu), the commands' images, and
// working copies of the quick access toolbar and of the user's keys. A page
// that changes a copy marks the state changed; OK or Apply hands the copies
// to the frame once, and Cancel leaves the frame's own as they were.
#include "kit/controls/CommandImages.h"
#include "kit/frame/CommandCategories.h"
#include "kit/frame/KeyMap.h"
#include "kit/frame/QuickAccessList.h"

#include <windows.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

// The pages in their order on the sheet.
enum ECustomizePage {
    CUSTOMIZE_PAGE_COMMANDS = 0,
    CUSTOMIZE_PAGE_KEYBOARD = 1,
    CUSTOMIZE_PAGE_QUICK_ACCESS = 2,
};

// What the sheet gets from the frame, and hands back.
struct SCustomizeSheetHost {
    std::vector<kit::CommandCategory> m_categories;
    const kit::CommandImages* m_images = nullptr; // the frame's, null for captions only
    kit::QuickAccessList m_toolbar;
    kit::KeyMap m_keys;
    // Takes over the toolbar and the keys (OK or Apply after a change).
    std::function<void(const kit::QuickAccessList& toolbar, const kit::KeyMap& keys)> m_apply;
};

class CCustomizeState {
public:
    explicit CCustomizeState(const SCustomizeSheetHost& host);

    const std::vector<kit::CommandCategory>& Categories() const { return m_categories; }
    // The command ids of one category, in order; none for an index out of range.
    std::vector<UINT> CategoryCommands(int index) const;
    const kit::CommandImages* Images() const { return m_images; }
    kit::QuickAccessList& Toolbar() { return m_toolbar; }
    kit::KeyMap& Keys() { return m_keys; }

    // The command's caption (without "&") and its description from the
    // string table; the menu's text when the table has no caption.
    std::wstring Caption(UINT command) const;
    std::wstring Description(UINT command) const;

    void MarkChanged() { m_changed = true; }
    bool IsChanged() const { return m_changed; }
    // Hands the copies to the frame when something changed since the last time.
    void Apply();

private:
    std::vector<kit::CommandCategory> m_categories;
    const kit::CommandImages* m_images = nullptr;
    kit::QuickAccessList m_toolbar;
    kit::KeyMap m_keys;
    std::function<void(const kit::QuickAccessList&, const kit::KeyMap&)> m_apply;
    std::map<UINT, std::wstring> m_menuTexts;
    bool m_changed = false;
};
