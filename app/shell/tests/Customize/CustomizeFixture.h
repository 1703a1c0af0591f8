#pragma once
// Runs the customise sheet on the test thread over the program's own menu
// and accelerators while a driver thread works its pages as a user would
// (choices in lists, a key pressed into the hot-key box, clicks, OK and
// Cancel), and records what the sheet hands back.
#include "kit/frame/KeyMap.h"
#include "kit/frame/QuickAccessList.h"
#include "shell/customize/CustomizeSheet.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// What the driver works with: the sheet and its page shown now.
struct SCustomizeDriver {
    HWND sheet = nullptr;
    HWND page = nullptr;

    HWND Item(int id) const { return GetDlgItem(page, id); }
    // Goes to a page (ECustomizePage); false when it does not come.
    bool ShowPage(int index);
    void Click(int id) const;
    bool Enabled(int id) const;
    std::wstring Text(int id) const;
    // A list box's or combo box's choice by row, told to the page as a user's choice would be.
    void ChooseRow(int listId, int row) const;
    void ChooseCombo(int comboId, int row) const;
    // The list box row whose data is the command; false when it is not listed.
    bool ChooseCommand(int listId, UINT command) const;
    // The data of the list box's rows, and their texts.
    std::vector<UINT> RowData(int listId) const;
    std::vector<std::wstring> RowTexts(int listId) const;
    std::vector<std::wstring> ComboTexts(int comboId) const;
    // A key as the hot-key box takes it from the keyboard.
    void PressKey(const kit::ShortcutKey& key) const;
    void Press(int button) const;
};

class CustomizeSheetTest : public testing::Test {
protected:
    void SetUp() override;

    // Shows the sheet at startPage; on a second thread waits for that page
    // and runs drive, which ends the sheet. Returns the sheet's result.
    INT_PTR RunSheet(int startPage, const std::function<bool(SCustomizeDriver&)>& drive);

    SCustomizeSheetHost m_host;
    // What OK or Apply handed back, one entry per hand-over.
    std::vector<kit::QuickAccessList> m_appliedToolbars;
    std::vector<kit::KeyMap> m_appliedKeys;
    bool m_driveFailed = false;
};
