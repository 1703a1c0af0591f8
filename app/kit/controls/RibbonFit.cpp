/*
 * Lays out the ribbon from measured sizes, with no window involved. RibbonMetrics::For turns the
 * DPI and the font's line height into every pixel size. LayoutRibbonGroup places one group's
 * controls at one size, using SplitLargeCaption and LargeControlWidth for large faces.
 * FitRibbonGroups then picks each group's size from the widths such layouts give at all four
 * sizes, so each group is laid out at every size before fitting. FitQuickAccess splits the quick
 * access buttons between the tab row and an overflow button on its own.
 */
#include "kit/controls/RibbonFit.h"

#include "kit/controls/CommandImages.h"

#include <algorithm>

namespace kit {
namespace {

    // Large captions, and so the height of the rows, allow for this many lines.
    const int kMaxCaptionLines = 2;

    bool IsCommand(RibbonItemKind kind) { return kind == RibbonItemKind::Button || kind == RibbonItemKind::Popup; }

    // Collapsed hides every control. Labels show except at Compact, and edits stay Edit at every
    // other size. Commands are ImageOnly at Compact, and Large only at Full when their spec asks
    // for it; otherwise they are Small.
    RibbonLook LookAt(const RibbonControlSpec& control, RibbonGroupSize size)
    {
        if (size == RibbonGroupSize::Collapsed)
            return RibbonLook::Hidden;
        switch (control.kind) {
        case RibbonItemKind::Label:
            return size == RibbonGroupSize::Compact ? RibbonLook::Hidden : RibbonLook::Label;
        case RibbonItemKind::Edit:
            return RibbonLook::Edit;
        default:
            break;
        }
        if (size == RibbonGroupSize::Compact)
            return RibbonLook::ImageOnly;
        return size == RibbonGroupSize::Full && control.large ? RibbonLook::Large : RibbonLook::Small;
    }

} // namespace

RibbonMetrics RibbonMetrics::For(int dpi, int lineHeight)
{
    // MulDiv rounds to the nearest pixel; at 144 dpi, scale(6) is 9 and scale(10) is 15.
    auto scale = [dpi](int px) { return MulDiv(px, dpi, 96); };
    RibbonMetrics m;
    m.smallImage = CommandImages::SmallSizeFor(dpi);
    m.largeImage = CommandImages::LargeSizeFor(dpi);
    m.lineHeight = lineHeight;
    m.rowHeight = std::max(lineHeight, m.smallImage) + scale(6);
    // Tight, so that every group of the widest tab shows in full in the
    // first start's window (1000 pixels) even with a wide system font.
    m.padding = scale(2);
    m.columnGap = scale(2);
    m.buttonPadding = scale(2);
    m.imageGap = scale(3);
    m.arrowWidth = scale(10);
    m.captionHeight = lineHeight + scale(4);
    m.captionMargin = scale(12);
    m.largeTop = scale(2);
    // Height one large control needs: largeTop above and below the image, the image, two caption
    // lines, and the column gap that small rows also give up. Example: largeImage 48, smallImage
    // 16, lineHeight 13 at 96 dpi give rowHeight 22 (66 in all) but need 4+48+26+2 = 80. The
    // rounded-up division makes rowHeight (80+2)/3 = 27, so the rows come to 81.
    const int large = m.largeTop * 2 + m.largeImage + kMaxCaptionLines * lineHeight + m.columnGap;
    if (m.ControlsHeight() < large)
        m.rowHeight = (large + m.rows - 1) / m.rows;
    return m;
}

// Example: "Save &As" becomes "Save As" and "R&&D" becomes "R&D"; a trailing "&" is kept, as
// nothing follows it.
std::wstring RemovePrefix(const std::wstring& text)
{
    std::wstring result;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'&' && i + 1 < text.size())
            ++i;
        result += text[i];
    }
    return result;
}

// Candidates are ranked by their widest line, with the arrow counted on the last line. A split
// replaces the best only when strictly narrower, so ties keep the earlier one, and splits with an
// empty half (edge or double spaces) are skipped. Example: for a pop-up "Paste Special" 75 wide,
// "Paste" 30, "Special" 40, arrow 10: one line plus the arrow's line costs 75, the split max(30,
// 40+10) = 50, so the split wins.
std::vector<std::wstring> SplitLargeCaption(
    const std::wstring& caption, int maxLines, int arrowWidth, const TextMeasure& measure)
{
    const bool popup = arrowWidth > 0;
    // One line; a pop-up's arrow then stands alone on a second line when there is room.
    std::vector<std::wstring> best { caption };
    int bestWidth = measure(caption);
    if (popup) {
        if (maxLines >= 2) {
            best.push_back(std::wstring());
            bestWidth = std::max(bestWidth, arrowWidth);
        } else {
            bestWidth += arrowWidth;
        }
    }
    if (maxLines < 2)
        return best;
    for (size_t space = caption.find(L' '); space != std::wstring::npos; space = caption.find(L' ', space + 1)) {
        std::wstring first = caption.substr(0, space);
        std::wstring second = caption.substr(space + 1);
        if (first.empty() || second.empty())
            continue;
        // The arrow is only counted when arrowWidth is above zero, which is the pop-up case.
        int width = std::max(measure(first), measure(second) + arrowWidth);
        if (width < bestWidth) {
            bestWidth = width;
            best = { first, second };
        }
    }
    return best;
}

int LargeControlWidth(
    const std::vector<std::wstring>& lines, bool popup, const RibbonMetrics& metrics, const TextMeasure& measure)
{
    // The image sets the least width, so a short caption never makes the button narrower than its
    // image.
    int width = metrics.largeImage;
    for (size_t i = 0; i < lines.size(); ++i) {
        int line = measure(lines[i]);
        if (popup && i + 1 == lines.size())
            line += metrics.arrowWidth;
        width = std::max(width, line);
    }
    return width + 2 * metrics.buttonPadding;
}

// A collapsed group is one large button with the arrow, from padding to the group's height less
// padding. Every width gets one extra pixel for the separator that PaintGroup draws.
RibbonGroupPlace LayoutRibbonGroup(const std::vector<RibbonControlSpec>& controls, const std::wstring& caption,
    RibbonGroupSize size, const RibbonMetrics& metrics, const TextMeasure& measure)
{
    RibbonGroupPlace place;
    place.controls.resize(controls.size());
    const int captionWidth = measure(caption) + metrics.captionMargin;

    if (size == RibbonGroupSize::Collapsed) {
        place.collapsedLines = SplitLargeCaption(caption, kMaxCaptionLines, metrics.arrowWidth, measure);
        const int width = LargeControlWidth(place.collapsedLines, true, metrics, measure);
        place.collapsedButton = RECT { metrics.padding, metrics.padding, metrics.padding + width,
            metrics.GroupHeight() - metrics.padding };
        place.width = width + 2 * metrics.padding + 1;
        return place;
    }

    // Columns of up to `rows` small controls; a large control is a column of its own.
    int x = metrics.padding;
    std::vector<size_t> column;
    int columnWidth = 0;
    // Closes the current column. Each command in it is widened to the widest command's right edge
    // so the buttons line up; labels and edits keep their own widths. Then x moves on by the
    // column's widest control plus the gap. It reads x, so a Large control must close the open
    // column before taking its own place.
    auto closeColumn = [&] {
        if (column.empty())
            return;
        // The commands of a column are as wide as the widest of them.
        int commands = 0;
        for (size_t index : column) {
            if (IsCommand(controls[index].kind))
                commands = std::max<int>(commands, place.controls[index].rect.right - x);
        }
        for (size_t index : column) {
            if (IsCommand(controls[index].kind))
                place.controls[index].rect.right = x + commands;
        }
        x += columnWidth + metrics.columnGap;
        column.clear();
        columnWidth = 0;
    };
    for (size_t i = 0; i < controls.size(); ++i) {
        const RibbonControlSpec& control = controls[i];
        RibbonControlPlace& target = place.controls[i];
        target.look = LookAt(control, size);
        const bool popup = control.kind == RibbonItemKind::Popup;
        const int arrow = popup ? metrics.arrowWidth : 0;
        int width = 0;
        switch (target.look) {
        case RibbonLook::Hidden:
            // Hidden controls keep an empty rect and take no row.
            continue;
        case RibbonLook::Large: {
            closeColumn();
            target.lines = SplitLargeCaption(control.caption, kMaxCaptionLines, arrow, measure);
            width = LargeControlWidth(target.lines, popup, metrics, measure);
            target.rect = RECT { x, metrics.padding, x + width, metrics.padding + metrics.ControlsHeight() };
            x += width + metrics.columnGap;
            continue;
        }
        case RibbonLook::Small:
            width
                = 2 * metrics.buttonPadding + metrics.smallImage + metrics.imageGap + measure(control.caption) + arrow;
            break;
        case RibbonLook::ImageOnly:
            width = 2 * metrics.buttonPadding + metrics.smallImage + arrow;
            break;
        case RibbonLook::Label:
            width = measure(control.caption) + metrics.buttonPadding;
            break;
        case RibbonLook::Edit:
            width = control.width;
            break;
        }
        // A control that finds the column already holding `rows` controls (three) starts a new
        // column.
        if (static_cast<int>(column.size()) == metrics.rows)
            closeColumn();
        const int top = metrics.padding + static_cast<int>(column.size()) * metrics.rowHeight;
        // Each control is rowHeight less columnGap high, which leaves the gap between rows.
        target.rect = RECT { x, top, x + width, top + metrics.rowHeight - metrics.columnGap };
        column.push_back(i);
        columnWidth = std::max(columnWidth, width);
    }
    closeColumn();
    // With nothing placed, x is still padding and the content is both paddings; otherwise the gap
    // after the last column is taken back.
    const int contentRight = x > metrics.padding ? x - metrics.columnGap : metrics.padding;
    const int contentWidth = contentRight + metrics.padding;
    place.width = std::max(contentWidth, captionWidth) + 1;
    // Under a caption wider than the controls, the controls stand in the middle.
    const int shift = (place.width - 1 - contentWidth) / 2;
    if (shift > 0) {
        for (RibbonControlPlace& control : place.controls)
            OffsetRect(&control.rect, shift, 0);
    }
    return place;
}

// Greedy: all groups start Full. For each smaller size in turn, groups are moved to it from right
// to left, stopping as soon as the total fits. Example: widths A {100,80,40,30}, B {120,90,50,30},
// 190 available: the total is 220; B to Small makes 190, which fits, so A stays Full.
std::vector<RibbonGroupSize> FitRibbonGroups(
    const std::vector<std::array<int, kRibbonGroupSizes>>& widths, int available)
{
    std::vector<RibbonGroupSize> sizes(widths.size(), RibbonGroupSize::Full);
    int total = 0;
    for (const auto& group : widths)
        total += group[0];
    for (int level = 1; level < kRibbonGroupSizes && total > available; ++level) {
        for (size_t g = widths.size(); g-- > 0 && total > available;) {
            // A group left behind at an earlier level, because that step was not narrower, is
            // compared from the size it still has.
            const int current = widths[g][static_cast<size_t>(sizes[g])];
            const int next = widths[g][static_cast<size_t>(level)];
            // A step that does not make the group narrower is left out.
            if (next < current) {
                total += next - current;
                sizes[g] = static_cast<RibbonGroupSize>(level);
            }
        }
    }
    return sizes;
}

// The first button that does not fit ends the row, even if a later, narrower one would. Example:
// widths {20,20,20}, overflow 15, 50 available: 60 does not fit, so 15+20 = 35 shows one button,
// and 55 would be too wide.
QuickAccessFit FitQuickAccess(const std::vector<int>& widths, int overflowWidth, int available)
{
    QuickAccessFit fit;
    int total = 0;
    for (int width : widths)
        total += width;
    if (total <= available) {
        fit.shown = static_cast<int>(widths.size());
        fit.width = total;
        return fit;
    }
    if (overflowWidth > available)
        return fit;
    fit.overflow = true;
    fit.width = overflowWidth;
    for (int width : widths) {
        if (fit.width + width > available)
            break;
        fit.width += width;
        ++fit.shown;
    }
    return fit;
}

} // namespace kit
