#pragma once
// One price request for one purchase link; the price list owns it until the
// list ends, so it is still valid when its answer message is handled.
#include <windows.h>

#include <string>

struct SGetPriceData {
    HWND m_hReplyWnd = nullptr; // receives WM_PRICE_RECEIVED
    std::wstring m_sProductName;
    std::wstring m_sPrice; // empty until the answer arrives
    int m_nLinkId = 0; // the purchase link's id
};
