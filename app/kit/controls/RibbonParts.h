#pragma once
// The ribbon's inner windows and records, shared by its topic files
// (Ribbon.cpp, RibbonArrange.cpp, RibbonDraw.cpp, RibbonKeyTips.cpp).
//
// Windows: the ribbon holds the system button, the tab row and the group
// area; the group area holds every tab's group windows and the buttons of
// collapsed groups; a group window holds its controls. A drop-down is a
// pop-up window that takes over the group area (minimised ribbon) or one
// group window (collapsed group) while it is shown, and gives it back when
// it closes.
#include "kit/controls/Ribbon.h"

#include <array>

namespace kit {

// One control of the table on one tab.
struct Ribbon::Control {
    RibbonItemKind kind = RibbonItemKind::Button;
    UINT id = 0;
    int tab = 0;
    bool large = false;
    int width = 0; // edit boxes, at 96 DPI
    std::vector<RibbonMenuItem> menu;
    HotButton button; // buttons and pop-ups
    std::unique_ptr<EditBox> edit;
    HWND label = nullptr;
    Group* group = nullptr;
    RibbonControlPlace place; // at the size its group is shown at

    HWND Window() const;
};

// A group: a window titled with the group's caption that holds its controls.
class Ribbon::Group : public Wnd {
public:
    Group(Ribbon& ribbon, UINT caption, int tabIndex)
        : captionId(caption)
        , tab(tabIndex)
        , m_ribbon(ribbon)
    {
    }

    UINT captionId;
    int tab;
    std::wstring caption;
    std::vector<Control*> controls;
    UINT imageId = 0; // the command whose image stands for the collapsed group
    RibbonGroupSize size = RibbonGroupSize::Full; // as fitted into the row
    RibbonGroupSize shownSize = RibbonGroupSize::Full; // its controls' places now
    // The controls wait for the places of size until the group's tab shows:
    // moving the windows of every hidden tab is most of an arrangement's cost.
    bool placesPending = false;
    std::array<RibbonGroupPlace, kRibbonGroupSizes> places;
    RECT slot {}; // in the group area
    HotButton collapsed; // in the group area, shown while collapsed
    bool dropped = false;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    Ribbon& m_ribbon;
};

// The groups of every tab, below the tab row (or in the minimised ribbon's drop-down).
class Ribbon::GroupArea : public Wnd {
public:
    explicit GroupArea(Ribbon& ribbon)
        : m_ribbon(ribbon)
    {
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    Ribbon& m_ribbon;
};

// The tab row: a real tab control, painted in the scheme's colours.
class Ribbon::TabStrip : public Wnd {
public:
    explicit TabStrip(Ribbon& ribbon)
        : m_ribbon(ribbon)
    {
    }
    int HitTest(LPARAM point) const;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Paint(HDC dc);

    Ribbon& m_ribbon;
};

// An edit box whose Enter raises the ribbon's event.
class Ribbon::EditBox : public Wnd {
public:
    EditBox(Ribbon& ribbon, UINT id)
        : m_ribbon(ribbon)
        , m_id(id)
    {
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    Ribbon& m_ribbon;
    UINT m_id;
};

// A pop-up that shows a window of the ribbon (the group area or one group)
// over the page until a command runs, Escape is pressed or it loses the focus.
class Ribbon::DropDown : public Wnd {
public:
    explicit DropDown(Ribbon& ribbon)
        : m_ribbon(ribbon)
    {
    }
    // Takes `content` (placed at its top left, `size` big) and shows itself
    // at `screen` with the keyboard focus.
    bool Open(HWND owner, HWND content, const RECT& screen);
    // Gives the content back to `home` (hidden) and hides itself.
    void Close(HWND home);
    bool IsOpen() const { return m_content != nullptr; }
    HWND Content() const { return m_content; }
    bool PreTranslateMessage(MSG& msg) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    Ribbon& m_ribbon;
    HWND m_content = nullptr;
};

// One key tip: a small pop-up with its letters as text.
class Ribbon::KeyTip : public Wnd {
public:
    explicit KeyTip(Ribbon& ribbon)
        : m_ribbon(ribbon)
    {
    }
    bool Open(HWND owner, UINT id, const std::wstring& letters, POINT centre);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    Ribbon& m_ribbon;
};

// What a key tip names.
struct Ribbon::TipTarget {
    enum class Kind { SystemButton, Tab, Control, CollapsedGroup } kind = Kind::Control;
    int tab = -1;
    Control* control = nullptr;
    Group* group = nullptr;
    UINT id = 0;
    std::wstring caption;
};

} // namespace kit
