#pragma once
// A main frame in the test process over a document whose scan reads uninstall
// entries of the test's own root, with panes that record what the frame asks
// of them, a tray window, a scratch HKCU, and the message-box, shell and
// notification-area calls recorded instead of made.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestFixtures.h"
#include "UninstallFixture.h"
#include "foundation/MessageSink.h"
#include "inventory/model/SoftwareItem.h"
#include "inventory/model/ZombieList.h"
#include "kit/app/Hooks.h"
#include "res/resource.h"
#include "shell/doc/QlbBrowserDoc.h"
#include "shell/frame/FrameHost.h"
#include "shell/frame/MainFrame.h"
#include "shell/frame/StandInPanes.h"
#include "shell/tray/TrayWnd.h"

struct SRecordedBox {
    std::wstring text;
    std::wstring caption;
    UINT type;
};

struct SRecordedStart {
    std::wstring verb;
    std::wstring file;
    std::wstring parameters;
};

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

    std::vector<std::wstring> calls;
};

class CTestFrameHost : public IFrameHost {
public:
    std::wstring GetLanguageCode() const override { return L"en"; }
    bool IsHiddenInTray() const override { return m_bHidden; }
    void SetHiddenInTray(bool hidden) override { m_bHidden = hidden; }
    CTrayWnd* GetTrayWnd() const override { return m_pTray; }
    std::wstring GetStylesFolder() const override { return std::wstring(); }
    std::wstring GetBrandingTitle() const override { return std::wstring(); }
    int GetCommandLineFileCount() const override { return static_cast<int>(m_files.size()); }
    std::wstring GetCommandLineFile(int index) const override
    {
        return index >= 0 && index < GetCommandLineFileCount() ? m_files[static_cast<size_t>(index)] : std::wstring();
    }
    const CQlbInfos* GetInfos() const override { return m_pInfos; }

    bool m_bHidden = false;
    CTrayWnd* m_pTray = nullptr;
    std::vector<std::wstring> m_files;
    const CQlbInfos* m_pInfos = nullptr;
};

class ActionsTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_oldSink = SetAppMessageBoxSink([this](const std::wstring& text, const std::wstring& caption, UINT type) {
            m_boxes.push_back({ text, caption, type });
            return IDOK;
        });
        m_oldShell = kit::Hooks::SetShellExecute([this](SHELLEXECUTEINFOW& info) {
            m_starts.push_back({ info.lpVerb != nullptr ? info.lpVerb : L"", info.lpFile != nullptr ? info.lpFile : L"",
                info.lpParameters != nullptr ? info.lpParameters : L"" });
            if (m_shellError != 0) {
                SetLastError(m_shellError);
                return FALSE;
            }
            return TRUE;
        });
        m_oldNotify = kit::Hooks::SetNotifyIcon([](DWORD, NOTIFYICONDATAW&) { return TRUE; });
        ASSERT_TRUE(m_entries.CreateRoot(kMachine32));
        CreateFrame();
    }

    void TearDown() override
    {
        DestroyFrame();
        kit::Hooks::SetNotifyIcon(m_oldNotify);
        kit::Hooks::SetShellExecute(m_oldShell);
        SetAppMessageBoxSink(m_oldSink);
    }

    void CreateFrame()
    {
        DestroyFrame();
        m_doc.reset(new CQlbBrowserDoc);
        m_doc->SetUninstallKey(m_entries.Root());
        SPaneFactory panes;
        panes.upper = [this] {
            auto pane = std::make_unique<CRecordingUpperPane>();
            m_upper = pane.get();
            return std::unique_ptr<kit::View>(pane.release());
        };
        panes.lower = [this] {
            auto pane = std::make_unique<CRecordingLowerPane>();
            m_lower = pane.get();
            return std::unique_ptr<kit::View>(pane.release());
        };
        m_frame.reset(new CMainFrame(&m_host, panes));
        m_frame->SetRemovalFolder(m_folder.File(L"removal"));
        m_frame->SetLauncherFolder(m_folder.Path());
        // No self-update thread does anything unless a test says so.
        m_frame->SetSelfUpdateHooks(
            [](HANDLE, const CQlbInfos*) { return std::unique_ptr<ISelfUpdateSteps>(); }, SelfUpdateQuestion());
        m_tray.reset(new CTrayWnd(m_frame.get()));
        m_host.m_pTray = m_tray.get();
        kit::FrameWnd::CreateContext context;
        context.document = m_doc.get();
        ASSERT_TRUE(m_frame->LoadFrame(IDR_MAINFRAME, context));
        ASSERT_TRUE(m_doc->OnNewDocument());
        ASSERT_TRUE(m_tray->Init());
        m_frame->InitialUpdateFrame(SW_SHOW);
    }

    void DestroyFrame()
    {
        m_host.m_pTray = nullptr;
        m_frame.reset();
        m_tray.reset();
        m_doc.reset();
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

    LRESULT Command(UINT id) { return SendMessageW(m_frame->Hwnd(), WM_COMMAND, MAKEWPARAM(id, 0), 0); }

    // Dispatches what was posted to this thread's windows.
    static void Pump()
    {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }

    // Pumps this thread's messages until the condition holds.
    static bool PumpUntil(const std::function<bool()>& condition, DWORD timeoutMs = 30000)
    {
        return WaitFor(
            [&] {
                Pump();
                return condition();
            },
            timeoutMs);
    }

    CScopedRegistryOverride m_hkcu;
    CUninstallFixture m_entries { L"actions" };
    CTempFolder m_folder;
    CTestFrameHost m_host;
    std::unique_ptr<CQlbBrowserDoc> m_doc;
    std::unique_ptr<CMainFrame> m_frame;
    std::unique_ptr<CTrayWnd> m_tray;
    CRecordingUpperPane* m_upper = nullptr;
    CRecordingLowerPane* m_lower = nullptr;
    std::vector<SRecordedBox> m_boxes;
    std::vector<SRecordedStart> m_starts;
    DWORD m_shellError = 0;
    MessageBoxSink m_oldSink;
    kit::Hooks::ShellExecuteFunction m_oldShell;
    kit::Hooks::NotifyIconFunction m_oldNotify;
};
