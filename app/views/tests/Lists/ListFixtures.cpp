/*
 * Test helpers for the list views. MakeProgram returns a new heap item that starts installed here,
 * with product id 7 and version 1.0, then changes the one field that gives the requested status.
 * CTestHost registers its window class and opens a visible 900 by 500 window to parent views.
 */
#include "ListFixtures.h"

CSoftwareItem* MakeProgram(const std::wstring& key, const std::wstring& name, int state, const std::wstring& publisher)
{
    auto* item = new CSoftwareItem;
    item->SetRegKey(key);
    item->SetDisplayName(name);
    item->SetPublisher(publisher);
    item->m_nInstalledHere = 1;
    item->m_nProductId = 7;
    item->SetInstalledVersion(L"1.0");
    switch (state) {
    case STATE_UPDATE_AVAILABLE:
        item->m_nUpdateAvail = 1;
        item->SetCurrentVersion(L"2.0");
        break;
    case STATE_VERSION_UNKNOWN:
        item->SetInstalledVersion(L"");
        break;
    case STATE_UNKNOWN_TO_SERVICE:
        item->m_nProductId = 0;
        break;
    case STATE_EXCLUDED:
        item->m_nIncluded = 0;
        break;
    case STATE_NOT_INSTALLED:
        item->m_nInstalledHere = 0;
        break;
    // Any other state keeps the starting program unchanged.
    default:
        break;
    }
    return item;
}

CTestHost::CTestHost()
{
    RegisterWindowClass(L"QlbListsTestHost", CS_DBLCLKS, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
    Create(L"QlbListsTestHost", L"lists", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 0, 900, 500,
        nullptr, 0);
}
