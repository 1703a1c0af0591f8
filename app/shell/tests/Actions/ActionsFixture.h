#pragma once
// A main frame in the test process over a document whose scan reads uninstall
// entries of the test's own root, with panes that record what the frame asks
// of them.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "MainFrameFixture.h"
#include "UninstallFixture.h"
#include "inventory/model/SoftwareItem.h"
#include "inventory/model/ZombieList.h"
#include "shell/frame/StandInPanes.h"

// A checked row of the cleaner list as the view hands it out.
struct SCheckedRow {
    std::wstring name;
    std::wstring keyPath;
    bool in64BitView;
};

class CRecordingUpperPane : public CStandInUpperPane {
public:
    void RefreshProgramList(bool reselect) override { calls.push_back(reselect ? L"refresh 1" : L"refresh 0"); }
    void RefreshStartPage() override { calls.push_back(L"refresh start"); }
    void RefreshCleaner() override { calls.push_back(L"refresh cleaner"); }
    CSoftwareItem* GetSelectedItem() const override { return selected.get(); }
    unsigned GetSelectedActions() const override { return actions; }
    bool HasCleanerSelection(bool exactlyOne) const override
    {
        return exactlyOne ? checked.size() == 1 : !checked.empty();
    }
    std::wstring GetSelectedUninstallString() const override { return uninstall; }
    std::wstring GetSelectedModifyPath() const override { return modify; }
    std::wstring GetSelectedRepairCommand() const override { return repair; }
    void RememberNeighbourRow() override { calls.push_back(L"remember neighbour"); }
    void SelectProgramById(int productId) override { calls.push_back(L"select id " + std::to_wstring(productId)); }
    void SelectProgramByKey(const std::wstring& key) override { calls.push_back(L"select " + key); }
    void SyncIncludeCheck(const std::wstring& key, bool included) override
    {
        calls.push_back(L"sync " + key + (included ? L" 1" : L" 0"));
    }
    std::unique_ptr<CZombieList> GetCheckedZombies() override
    {
        std::unique_ptr<CZombieList> list(new CZombieList);
        for (const SCheckedRow& row : checked)
            list->Add(new CZombieItem(row.name, L"", L"", row.keyPath, row.in64BitView ? 1 : 0, 1));
        return list;
    }

    std::unique_ptr<CSoftwareItem> selected; // the pane's own copy of the selected program
    unsigned actions = 0; // EProgramAction bits of the selection
    std::wstring uninstall;
    std::wstring modify;
    std::wstring repair;
    std::vector<SCheckedRow> checked;
    std::vector<std::wstring> calls;
};

class CRecordingLowerPane : public CStandInLowerPane {
public:
    bool ChangeDetailsRating(int rating) override
    {
        calls.push_back(L"rating " + std::to_wstring(rating));
        return true;
    }
    bool ChangeDetailsPrice(int linkId, const std::wstring& price) override
    {
        calls.push_back(L"price " + std::to_wstring(linkId) + L" " + price);
        return true;
    }
    bool HasFormTab(const std::wstring& key) const override
    {
        return std::find(formTabs.begin(), formTabs.end(), key) != formTabs.end();
    }
    void RemoveFormTab(const std::wstring& key) override
    {
        calls.push_back(L"remove tab " + key);
        formTabs.erase(std::remove(formTabs.begin(), formTabs.end(), key), formTabs.end());
    }
    HWND GetActiveTabView() const override { return activeTabView; }

    std::vector<std::wstring> calls;
    std::vector<std::wstring> formTabs; // keys of the programs' submit-form tabs
    HWND activeTabView = nullptr;
};

class ActionsTest : public MainFrameFixture {
protected:
    void SetUp() override
    {
        MainFrameFixture::SetUp();
        ASSERT_TRUE(m_entries.CreateRoot(kMachine32));
        m_panes.upper = [this] {
            auto pane = std::make_unique<CRecordingUpperPane>();
            m_upper = pane.get();
            return std::unique_ptr<kit::View>(pane.release());
        };
        m_panes.lower = [this] {
            auto pane = std::make_unique<CRecordingLowerPane>();
            m_lower = pane.get();
            return std::unique_ptr<kit::View>(pane.release());
        };
        CreateFrame();
    }

    void PrepareDocument(CQlbBrowserDoc& doc) override { doc.SetUninstallKey(m_entries.Root()); }

    void PrepareFrame(CMainFrame& frame) override
    {
        frame.SetRemovalFolder(m_folder.File(L"removal"));
        frame.SetLauncherFolder(m_folder.Path());
        // No self-update thread does anything unless a test says so.
        frame.SetSelfUpdateHooks(
            [](HANDLE, const CQlbInfos*) { return std::unique_ptr<ISelfUpdateSteps>(); }, SelfUpdateQuestion());
    }

    void DestroyFrame() override
    {
        MainFrameFixture::DestroyFrame();
        m_upper = nullptr;
        m_lower = nullptr;
    }

    // An installed program of the test's uninstall root (listed: it has an
    // uninstall command, which more may replace).
    void AddProgram(const std::wstring& key, const std::wstring& name, std::vector<SFixtureValue> more = {})
    {
        std::vector<SFixtureValue> values = { Sz(L"DisplayName", name), Sz(L"DisplayVersion", L"1.0"),
            Sz(L"UninstallString", L"C:\\QbTestMissing\\uninstall.exe") };
        values.insert(values.end(), more.begin(), more.end());
        ASSERT_TRUE(m_entries.Add(kMachine32, key, values));
    }

    // The local scan, as the uninstall-key watcher asks for it.
    LRESULT Rescan() { return SendMessageW(m_frame->Hwnd(), WM_SOFTWARE_CHANGED, 0, 0); }

    CUninstallFixture m_entries { L"actions" };
    CRecordingUpperPane* m_upper = nullptr;
    CRecordingLowerPane* m_lower = nullptr;
};
