/*
 * Keeps the column definitions in m_columns, indexed by order of adding, and the shown order in
 * m_order, a list of those indexes. Add, Clear, SetOrder, Move and SetVisibleOrder keep m_order a
 * permutation of all indexes. Widths never drop below minWidth through Add, SetWidth or
 * FitToWidth.
 */
#include "kit/controls/ReportColumns.h"

#include <algorithm>

namespace kit {

int ReportColumns::Add(ReportColumn column)
{
    // A new column goes to the right end of the shown order.
    column.width = std::max(column.width, column.minWidth);
    m_columns.push_back(std::move(column));
    int index = static_cast<int>(m_columns.size()) - 1;
    m_order.push_back(index);
    return index;
}

void ReportColumns::Clear()
{
    m_columns.clear();
    m_order.clear();
}

int ReportColumns::FindByItemIndex(int itemIndex) const
{
    for (size_t i = 0; i < m_columns.size(); ++i) {
        if (m_columns[i].itemIndex == itemIndex)
            return static_cast<int>(i);
    }
    return -1;
}

bool ReportColumns::SetOrder(const std::vector<int>& order)
{
    if (order.size() != m_columns.size())
        return false;
    // Rejects out-of-range or repeated indexes, e.g. {2, 0, 2} for three columns fails at the
    // second 2 and m_order stays as it was.
    std::vector<bool> seen(m_columns.size(), false);
    for (int index : order) {
        if (!IsValid(index) || seen[static_cast<size_t>(index)])
            return false;
        seen[static_cast<size_t>(index)] = true;
    }
    m_order = order;
    return true;
}

int ReportColumns::PositionOf(int index) const
{
    auto it = std::find(m_order.begin(), m_order.end(), index);
    return it == m_order.end() ? -1 : static_cast<int>(it - m_order.begin());
}

bool ReportColumns::Move(int index, int position)
{
    int from = PositionOf(index);
    if (from < 0)
        return false;
    // The clamp happens after the erase, so a large position means the right end: order {0, 1, 2}
    // with Move(0, 5) gives {1, 2, 0}.
    m_order.erase(m_order.begin() + from);
    position = std::clamp(position, 0, static_cast<int>(m_order.size()));
    m_order.insert(m_order.begin() + position, index);
    return true;
}

std::vector<int> ReportColumns::VisibleOrder() const
{
    std::vector<int> visible;
    for (int index : m_order) {
        if (m_columns[static_cast<size_t>(index)].visible)
            visible.push_back(index);
    }
    return visible;
}

bool ReportColumns::SetVisibleOrder(const std::vector<int>& visibleOrder)
{
    std::vector<int> current = VisibleOrder();
    if (!std::is_permutation(current.begin(), current.end(), visibleOrder.begin(), visibleOrder.end()))
        return false;
    size_t next = 0;
    // Only visible slots are rewritten, e.g. order {0, 1, 2, 3} with 1 hidden and visibleOrder {3,
    // 0, 2} becomes {3, 1, 0, 2}.
    for (int& slot : m_order) {
        if (m_columns[static_cast<size_t>(slot)].visible)
            slot = visibleOrder[next++];
    }
    return true;
}

bool ReportColumns::SetVisible(int index, bool visible)
{
    if (!IsValid(index))
        return false;
    At(index).visible = visible;
    return true;
}

bool ReportColumns::SetWidth(int index, int width)
{
    if (!IsValid(index))
        return false;
    At(index).width = std::max(width, At(index).minWidth);
    return true;
}

// Widths 100 and 200 fitted to 150: the first gets MulDiv(100, 150, 300) = 50, leaving 100 for a
// remaining total of 200, so the second gets 100. Minimum widths can still push the sum past
// `width`.
void ReportColumns::FitToWidth(int width)
{
    const std::vector<int> shown = VisibleOrder();
    int total = 0;
    for (int index : shown)
        total += At(index).width;
    if (total <= width || width <= 0)
        return;
    // Each column takes its share of what is left, so rounding never adds up past the width.
    int left = width;
    for (int index : shown) {
        ReportColumn& column = At(index);
        const int share = MulDiv(column.width, left, total);
        total -= column.width;
        column.width = std::max(std::max(share, 0), column.minWidth);
        left -= column.width;
    }
}

} // namespace kit
