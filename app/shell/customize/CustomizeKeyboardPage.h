#pragma once
// The customise sheet's Keyboard page: the same categories and commands as
// the Commands page; the chosen command's own keys, which can be removed;
// a new key pressed into the hot-key box, with the command it already
// belongs to, and the button that assigns it; and a reset of all the user's
// keys. A key of the program's own table cannot be assigned.
#include "kit/dialog/PropertyPage.h"
#include "kit/frame/KeyMap.h"
#include "shell/customize/CommandList.h"

#include <vector>

class CCustomizeState;

class CCustomizeKeyboardPage : public kit::PropertyPage {
public:
    explicit CCustomizeKeyboardPage(CCustomizeState& state);

protected:
    BOOL OnInitDialog() override;
    bool OnApply() override;
    bool OnCommand(UINT id, UINT code, HWND control) override;

private:
    void ShowCategory(int index);
    void ShowCommand();
    void ShowNewKey();
    void UpdateButtons();
    kit::ShortcutKey NewKey() const;
    void Assign();
    void RemoveSelectedKey();
    void ResetAll();
    void Changed();

    CCustomizeState& m_state;
    CCommandList m_commands;
    std::vector<kit::ShortcutKey> m_shownKeys; // the rows of the current keys' list
};
