/*
 * Define the traits that tell CScopedHandleT how each kind of handle is empty, tested and
 * released, and name one scoped owner per kind. Fonts, bitmaps and brushes are all released
 * through DeleteObject, so one template serves them; icons, menus and accelerator tables each need
 * their own destroy call and therefore their own traits. Null is the empty value for every kind.
 */
#pragma once
// Owners of GDI and USER handles: fonts, bitmaps, brushes, icons, menus,
// accelerator tables.
#include "foundation/ScopedHandle.h"

#include <windows.h>

namespace kit {

// Only for handles that DeleteObject releases; an icon, menu or accelerator table needs its own
// traits below.
template <typename T> struct GdiObjectTraits {
    static T Invalid() { return nullptr; }
    static bool IsValid(T handle) { return handle != nullptr; }
    static void Close(T handle) { ::DeleteObject(handle); }
};

struct IconTraits {
    static HICON Invalid() { return nullptr; }
    static bool IsValid(HICON handle) { return handle != nullptr; }
    static void Close(HICON handle) { ::DestroyIcon(handle); }
};

struct MenuTraits {
    static HMENU Invalid() { return nullptr; }
    static bool IsValid(HMENU handle) { return handle != nullptr; }
    static void Close(HMENU handle) { ::DestroyMenu(handle); }
};

struct AcceleratorTraits {
    static HACCEL Invalid() { return nullptr; }
    static bool IsValid(HACCEL handle) { return handle != nullptr; }
    static void Close(HACCEL handle) { ::DestroyAcceleratorTable(handle); }
};

using ScopedFont = CScopedHandleT<HFONT, GdiObjectTraits<HFONT>>;
using ScopedBitmap = CScopedHandleT<HBITMAP, GdiObjectTraits<HBITMAP>>;
using ScopedBrush = CScopedHandleT<HBRUSH, GdiObjectTraits<HBRUSH>>;
using ScopedIcon = CScopedHandleT<HICON, IconTraits>;
using ScopedMenu = CScopedHandleT<HMENU, MenuTraits>;
using ScopedAccelerators = CScopedHandleT<HACCEL, AcceleratorTraits>;

} // namespace kit
