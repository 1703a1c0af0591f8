/*
 * Reads and drives a list view and its header control in another process by sending them messages.
 * Messages that carry a pointer (item texts, header items, rectangles, item states) need memory
 * the other process can read. Each such call makes a CRemoteBuffer there, writes the request
 * struct at its start, lets the control answer into that memory and copies the answer back. Every
 * send goes through SendWithin, so a hung or slow window makes the call fail after a few seconds
 * instead of blocking the test.
 */
#include "ListViewDriver.h"

#include "foundation/ScopedHandle.h"

#include <commctrl.h>

#include <cwchar>

namespace e2e {
namespace {

    const UINT kAnswerMs = 5000;

    // Memory in another process, freed again.
    class CRemoteBuffer {
    public:
        // Opens the owner of the window with just the rights to allocate, read and write its
        // memory, then commits size bytes there; when either step fails, IsValid reports false.
        CRemoteBuffer(HWND window, size_t size)
            : m_size(size)
        {
            DWORD processId = 0;
            GetWindowThreadProcessId(window, &processId);
            m_process.Reset(OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, processId));
            if (m_process)
                m_address = VirtualAllocEx(m_process.Get(), nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
        }
        ~CRemoteBuffer()
        {
            if (m_address)
                VirtualFreeEx(m_process.Get(), m_address, 0, MEM_RELEASE);
        }
        CRemoteBuffer(const CRemoteBuffer&) = delete;
        CRemoteBuffer& operator=(const CRemoteBuffer&) = delete;

        bool IsValid() const { return m_address != nullptr; }
        BYTE* Address() const { return static_cast<BYTE*>(m_address); }
        bool Write(size_t offset, const void* data, size_t size) const
        {
            // The bounds check keeps each access inside the committed size; with 16 bytes, offset
            // 8 and size 16 are refused before any call.
            return offset + size <= m_size
                && WriteProcessMemory(m_process.Get(), Address() + offset, data, size, nullptr) != FALSE;
        }
        bool Read(size_t offset, void* data, size_t size) const
        {
            return offset + size <= m_size
                && ReadProcessMemory(m_process.Get(), Address() + offset, data, size, nullptr) != FALSE;
        }

    private:
        CScopedHandle m_process;
        void* m_address = nullptr;
        size_t m_size;
    };

    bool SendWithin(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
    {
        DWORD_PTR answer = 0;
        // SMTO_ABORTIFHUNG returns at once from a window the system sees as hung; otherwise the
        // wait ends after kAnswerMs, and on failure result is left untouched.
        if (!SendMessageTimeoutW(window, message, wParam, lParam, SMTO_ABORTIFHUNG, kAnswerMs, &answer))
            return false;
        result = static_cast<LRESULT>(answer);
        return true;
    }

} // namespace

int ListRowCount(HWND list)
{
    LRESULT count = 0;
    return SendWithin(list, LVM_GETITEMCOUNT, 0, 0, count) ? static_cast<int>(count) : -1;
}

std::wstring ListItemText(HWND list, int row, int column)
{
    const size_t chars = 512;
    // One allocation holds the LVITEMW followed by room for 512 characters, and pszText points
    // into that same remote block, so the list writes the text where Read can fetch it.
    CRemoteBuffer buffer(list, sizeof(LVITEMW) + chars * sizeof(wchar_t));
    if (!buffer.IsValid())
        return std::wstring();
    LVITEMW item {};
    item.iSubItem = column;
    item.pszText = reinterpret_cast<wchar_t*>(buffer.Address() + sizeof(LVITEMW));
    item.cchTextMax = static_cast<int>(chars);
    LRESULT length = 0;
    if (!buffer.Write(0, &item, sizeof(item))
        || !SendWithin(
            list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(buffer.Address()), length)
        || length <= 0)
        return std::wstring();
    // The answer is the count of characters copied without the null, capped at 511 to stay inside
    // the text room; length 7 reads back 14 bytes.
    std::wstring text(static_cast<size_t>(length) < chars ? static_cast<size_t>(length) : chars - 1, L'\0');
    return buffer.Read(sizeof(LVITEMW), &text[0], text.size() * sizeof(wchar_t)) ? text : std::wstring();
}

std::vector<std::wstring> ListColumnTexts(HWND list, int column)
{
    std::vector<std::wstring> texts;
    // A list that does not answer gives -1, which skips the loop and yields an empty vector.
    const int rows = ListRowCount(list);
    for (int row = 0; row < rows; ++row)
        texts.push_back(ListItemText(list, row, column));
    return texts;
}

int ListColumnCount(HWND list)
{
    LRESULT header = 0;
    LRESULT count = 0;
    if (!SendWithin(list, LVM_GETHEADER, 0, 0, header) || !header
        || !SendWithin(reinterpret_cast<HWND>(header), HDM_GETITEMCOUNT, 0, 0, count))
        return -1;
    return static_cast<int>(count);
}

std::wstring ListColumnCaption(HWND list, int column)
{
    LRESULT header = 0;
    const size_t chars = 256;
    if (!SendWithin(list, LVM_GETHEADER, 0, 0, header) || !header)
        return std::wstring();
    CRemoteBuffer buffer(reinterpret_cast<HWND>(header), sizeof(HDITEMW) + chars * sizeof(wchar_t));
    if (!buffer.IsValid())
        return std::wstring();
    HDITEMW item {};
    item.mask = HDI_TEXT;
    item.pszText = reinterpret_cast<wchar_t*>(buffer.Address() + sizeof(HDITEMW));
    item.cchTextMax = static_cast<int>(chars);
    LRESULT ok = 0;
    // HDM_GETITEMW answers only success, not a length, so the whole 256-character room is read
    // back and then cut at its first null.
    std::wstring text(chars, L'\0');
    if (!buffer.Write(0, &item, sizeof(item))
        || !SendWithin(reinterpret_cast<HWND>(header), HDM_GETITEMW, static_cast<WPARAM>(column),
            reinterpret_cast<LPARAM>(buffer.Address()), ok)
        || !ok || !buffer.Read(sizeof(HDITEMW), &text[0], chars * sizeof(wchar_t)))
        return std::wstring();
    text.resize(wcsnlen(text.c_str(), chars));
    return text;
}

bool ListCellRect(HWND list, int row, int column, RECT& rect)
{
    CRemoteBuffer buffer(list, sizeof(RECT));
    RECT asked {};
    // LVM_GETSUBITEMRECT takes its input inside the rectangle itself, the column in top and the
    // kind of rectangle in left, and overwrites it with the answer.
    asked.top = column;
    asked.left = LVIR_BOUNDS;
    LRESULT ok = 0;
    return buffer.IsValid() && buffer.Write(0, &asked, sizeof(asked))
        && SendWithin(
            list, LVM_GETSUBITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(buffer.Address()), ok)
        && ok && buffer.Read(0, &rect, sizeof(rect));
}

bool ClickListHeader(HWND list, int place)
{
    LRESULT headerResult = 0;
    if (!SendWithin(list, LVM_GETHEADER, 0, 0, headerResult) || !headerResult)
        return false;
    HWND header = reinterpret_cast<HWND>(headerResult);
    CRemoteBuffer buffer(header, sizeof(RECT));
    LRESULT ok = 0;
    RECT rect {};
    if (!buffer.IsValid()
        || !SendWithin(
            header, HDM_GETITEMRECT, static_cast<WPARAM>(place), reinterpret_cast<LPARAM>(buffer.Address()), ok)
        || !ok || !buffer.Read(0, &rect, sizeof(rect)))
        return false;
    // The click lands in the middle of the header item, in the header's client coordinates;
    // posting does not wait, so any sort may happen after this returns.
    const LPARAM point = MAKELPARAM((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    return PostMessageW(header, WM_LBUTTONDOWN, MK_LBUTTON, point) && PostMessageW(header, WM_LBUTTONUP, 0, point);
}

bool SelectListRow(HWND list, int row)
{
    CRemoteBuffer buffer(list, sizeof(LVITEMW));
    if (!buffer.IsValid())
        return false;
    LRESULT ok = 0;
    LVITEMW item {};
    // Row -1: every row loses its selection first.
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = 0;
    if (!buffer.Write(0, &item, sizeof(item))
        || !SendWithin(list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(buffer.Address()), ok))
        return false;
    // The same struct, now with both states set, goes to the one row; only this second answer
    // decides the result.
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    return buffer.Write(0, &item, sizeof(item))
        && SendWithin(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(buffer.Address()), ok)
        && ok != 0;
}

bool ListRowLabelRect(HWND list, int row, RECT& screen)
{
    CRemoteBuffer buffer(list, sizeof(RECT));
    RECT rect {};
    // LVM_GETITEMRECT reads the kind of rectangle from left before writing its answer over the
    // same struct.
    rect.left = LVIR_LABEL;
    LRESULT ok = 0;
    if (!buffer.IsValid() || !buffer.Write(0, &rect, sizeof(rect))
        || !SendWithin(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(buffer.Address()), ok)
        || !ok || !buffer.Read(0, &rect, sizeof(rect)))
        return false;
    // Both corners go from the list's client area to screen coordinates.
    MapWindowPoints(list, nullptr, reinterpret_cast<POINT*>(&rect), 2);
    screen = rect;
    return true;
}

bool SetWindowTextOf(HWND window, const std::wstring& text)
{
    LRESULT result = 0;
    return SendWithin(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()), result) && result != 0;
}

} // namespace e2e
