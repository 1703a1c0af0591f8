#pragma once
// The customise sheet's Quick Access Toolbar page: the toolbar's commands in
// order, moved up or down, removed one by one or all at once (the toolbar is
// empty again after a reset).
#include "kit/dialog/PropertyPage.h"
#include "shell/customize/CommandList.h"

class CCustomizeState;

class CCustomizeQuickAccessPage : public kit::PropertyPage {
public:
    explicit CCustomizeQuickAccessPage(CCustomizeState& state);

protected:
    BOOL OnInitDialog() override;
    bool OnSetActive() override;
    bool OnApply() override;
    bool OnCommand(UINT id, UINT code, HWND control) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // Lists the toolbar and selects the command (the first when it is not on it).
    void ShowToolbar(UINT select);
    void UpdateButtons();
    void Move(int delta);
    void RemoveSelected();
    void Reset();
    void Changed();

    CCustomizeState& m_state;
    CCommandList m_list;
};
