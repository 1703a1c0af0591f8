#pragma once
// Images the window tests draw with.
#include <windows.h>

// A square icon of one colour, owned by the caller (DestroyIcon).
HICON SolidIcon(int size, COLORREF colour);
