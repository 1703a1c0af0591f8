#pragma once
// The customise sheet's Commands page: the program's commands by category
// (the pop-ups of the frame's menu, in order), each with its image and its
// description, and the button that puts the chosen command on the quick
// access toolbar.
#include "kit/dialog/PropertyPage.h"
#include "shell/customize/CommandList.h"

class CCustomizeState;

class CCustomizeCommandsPage : public kit::PropertyPage {
public:
    explicit CCustomizeCommandsPage(CCustomizeState& state);

protected:
    BOOL OnInitDialog() override;
    bool OnSetActive() override;
    bool OnApply() override;
    bool OnCommand(UINT id, UINT code, HWND control) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void ShowCategory(int index);
    void ShowCommand();
    void AddSelected();

    CCustomizeState& m_state;
    CCommandList m_commands;
};
