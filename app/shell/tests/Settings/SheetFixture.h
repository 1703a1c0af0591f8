#pragma once
// Runs the settings sheet on the test thread while a driver thread works its
// pages as a user would (clicks, typed texts, OK and Cancel), with HKCU on a
// scratch key, message boxes recorded and a stand-in main frame that records
// the quit requests it receives.
#include "TestFixtures.h"
#include "shell/settings/SettingsSheet.h"

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

struct SRecordedBox {
    std::wstring text;
    std::wstring caption;
    UINT type;
};

// What the driver works with: the sheet and the page it asked for.
struct SSheetDriver {
    HWND sheet = nullptr;
    HWND page = nullptr;

    HWND Item(int id) const { return GetDlgItem(page, id); }
    void Click(int id) const;
    void Type(int id, const std::wstring& text) const;
    std::wstring Text(int id) const;
    bool Checked(int id) const;
    // Selects a combo box entry and tells the page, as a user's choice would.
    void Choose(int comboId, int index) const;
    void SetTime(int pickerId, int hour, int minute) const;
    void Press(int button) const;
};

class SettingsSheetTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Shows the sheet; on a second thread waits for page `pageIndex`
    // (0 schedule, 1 connection, 2 language, 3 other), brings it to the front
    // and runs drive, which ends the sheet. Returns the sheet's result;
    // driveFailed tells whether drive returned false.
    INT_PTR RunSheet(int pageIndex, const std::function<bool(const SSheetDriver&)>& drive);

    std::vector<SRecordedBox> Boxes();
    size_t BoxCount();
    // The settings values as stored (raw), false when absent.
    bool ReadDword(const wchar_t* name, DWORD& value) const;
    bool ReadRaw(const wchar_t* name, std::wstring& bytesAsText, DWORD& size, DWORD& type) const;
    bool Exists(const wchar_t* name) const;
    void WriteDword(const wchar_t* name, DWORD value) const;
    void WriteText(const wchar_t* name, const std::wstring& text) const;

    CScopedRegistryOverride m_hkcu;
    SSettingsSheetHost m_host;
    HWND m_frame = nullptr;
    std::vector<WPARAM> m_quitRequests; // WM_QUIT_APP received by the frame
    int m_scheduleReloads = 0;
    std::vector<bool> m_trayIcon; // what the tray icon was told
    bool m_driveFailed = false;

private:
    static LRESULT CALLBACK FrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    std::mutex m_boxLock;
    std::vector<SRecordedBox> m_boxes;
};
