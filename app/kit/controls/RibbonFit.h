#pragma once
// How the ribbon lays out one group's controls, and how the groups of a tab
// shrink to fit the ribbon's width: pure functions over measured sizes (text
// widths come from a measuring function), so they are tested without a
// window. The ribbon measures, these decide every rectangle.
//
// A group is drawn at one of four sizes:
// - Full: its large commands show a large image with the caption below (on
//   up to two lines), the others a small image with the caption beside,
//   three to a column; an edit box keeps its width, below its label.
// - Small: the large commands become small ones.
// - Compact: commands show only their small image (their tooltip names
//   them); labels are left out.
// - Collapsed: the whole group is one large button with the group's image
//   and caption, which drops the group down at Full size.
//
// When a tab's groups are wider than the ribbon, they shrink in steps from
// the right end: one group after the other, right to left, goes to Small
// until they fit; then likewise to Compact, then to Collapsed. Growing the
// ribbon undoes the steps, as each fit starts again from Full.
#include "kit/controls/RibbonTable.h"

#include <windows.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace kit {

enum class RibbonGroupSize { Full, Small, Compact, Collapsed };
constexpr int kRibbonGroupSizes = 4;

// Sizes in pixels on the screen.
struct RibbonMetrics {
    int smallImage = 16;
    int largeImage = 32;
    int lineHeight = 13; // a line of text
    int rowHeight = 22; // a small control; three rows make the control area
    int rows = 3;
    int padding = 4; // inside the group: left, right and top
    int columnGap = 2;
    int buttonPadding = 4; // inside a button, on each side
    int imageGap = 4; // between a small image and its caption
    int arrowWidth = 10; // a pop-up's drop-down arrow
    int captionHeight = 17; // the group's caption at the bottom
    int captionMargin = 12; // the caption's room beside its text

    int largeTop = 2; // above a large image; its caption follows as far below it

    // The metrics of a screen of `dpi` whose ribbon font's line is lineHeight
    // high; the rows are high enough for two caption lines below a large image.
    static RibbonMetrics For(int dpi, int lineHeight);

    // The height of the control area (the rows) and of the whole group.
    int ControlsHeight() const { return rows * rowHeight; }
    int GroupHeight() const { return padding + ControlsHeight() + captionHeight; }
};

// How a control shows at a group size.
enum class RibbonLook {
    Hidden,
    Large, // large image, caption below
    Small, // small image, caption beside
    ImageOnly, // small image only
    Label,
    Edit,
};

struct RibbonControlSpec {
    RibbonItemKind kind = RibbonItemKind::Button;
    bool large = false;
    std::wstring caption; // may hold a "&" mnemonic; the measure ignores it
    int width = 0; // edit boxes: pixels on the screen
};

struct RibbonControlPlace {
    RibbonLook look = RibbonLook::Hidden;
    RECT rect {}; // in the group's window
    // A large control's caption lines (one or two).
    std::vector<std::wstring> lines;
};

struct RibbonGroupPlace {
    int width = 0; // the group's window, its separator included
    std::vector<RibbonControlPlace> controls; // one per spec, in order
    // Collapsed: the group's button (the controls are hidden) and its caption lines.
    RECT collapsedButton {};
    std::vector<std::wstring> collapsedLines;
};

// The width of a text on one line, in pixels ("&" prefixes not counted).
using TextMeasure = std::function<int(const std::wstring& text)>;

// A large control's caption on one or two lines (at most `maxLines`): split
// at the space that makes the widest line narrowest, when that is narrower
// than one line (a pop-up's arrow, `arrowWidth` wide, follows the last line;
// alone on a second line when the caption has one).
std::vector<std::wstring> SplitLargeCaption(
    const std::wstring& caption, int maxLines, int arrowWidth, const TextMeasure& measure);

// The width a large control needs for its lines (pop-ups: with the arrow).
int LargeControlWidth(
    const std::vector<std::wstring>& lines, bool popup, const RibbonMetrics& metrics, const TextMeasure& measure);

// Lays out a group at a size.
RibbonGroupPlace LayoutRibbonGroup(const std::vector<RibbonControlSpec>& controls, const std::wstring& caption,
    RibbonGroupSize size, const RibbonMetrics& metrics, const TextMeasure& measure);

// Each group's size so that the groups fit `available` pixels, given each
// group's width at each size (left to right). When even all collapsed groups
// are too wide, all are collapsed.
std::vector<RibbonGroupSize> FitRibbonGroups(
    const std::vector<std::array<int, kRibbonGroupSizes>>& widths, int available);

// The quick access toolbar in the tab row: how many of its buttons show in
// what the tabs leave it, and how wide it is then.
struct QuickAccessFit {
    int shown = 0; // the first `shown` buttons, left to right
    bool overflow = false; // the others are in the overflow button's menu at its end
    int width = 0; // 0: not shown at all
};

// The buttons (their widths, left to right) in `available` pixels: all of
// them when they fit; else the first ones that fit beside the overflow
// button, which holds the rest. Without room even for the overflow button the
// toolbar does not show: the tabs never give up their room.
QuickAccessFit FitQuickAccess(const std::vector<int>& widths, int overflowWidth, int available);

// The text without its "&" prefixes ("&&" stays one "&").
std::wstring RemovePrefix(const std::wstring& text);

} // namespace kit
