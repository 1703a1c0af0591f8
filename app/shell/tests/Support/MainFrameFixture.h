#pragma once
// A main frame in the test process: created over a document as the program
// creates it, with a tray window, a scratch HKCU, and the message-box, shell
// and notification-area calls recorded instead of made.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TestFixtures.h"
#include "foundation/MessageSink.h"
#include "kit/app/Hooks.h"
#include "kit/controls/Ribbon.h"
#include "res/resource.h"
#include "shell/doc/QlbBrowserDoc.h"
#include "shell/frame/FrameHost.h"
#include "shell/frame/MainFrame.h"
#include "shell/tray/TrayWnd.h"

#include <commctrl.h>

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

struct SRecordedNotify {
    DWORD message;
    UINT flags;
    std::wstring tip;
};

class CTestFrameHost : public IFrameHost {
public:
    std::wstring GetLanguageCode() const override { return L"en"; }
    bool IsHiddenInTray() const override { return m_bHidden; }
    void SetHiddenInTray(bool hidden) override { m_bHidden = hidden; }
    CTrayWnd* GetTrayWnd() const override { return m_pTray; }
    std::wstring GetStylesFolder() const override { return m_sStyles; }
    std::wstring GetBrandingTitle() const override { return std::wstring(); }
    int GetCommandLineFileCount() const override { return static_cast<int>(m_files.size()); }
    std::wstring GetCommandLineFile(int index) const override
    {
        return index >= 0 && index < GetCommandLineFileCount() ? m_files[static_cast<size_t>(index)] : std::wstring();
    }
    const CQlbInfos* GetInfos() const override { return m_pInfos; }
    void OnFrameCreateFailed(const std::wstring& step) override { m_createFailures.push_back(step); }
    void OnQuitConfirmed() override { ++m_quitConfirmations; }
    void OnSessionEnded() override { ++m_sessionEnds; }

    bool m_bHidden = false;
    CTrayWnd* m_pTray = nullptr;
    std::wstring m_sStyles;
    std::vector<std::wstring> m_files;
    const CQlbInfos* m_pInfos = nullptr;
    std::vector<std::wstring> m_createFailures; // the steps the frame reported
    int m_quitConfirmations = 0;
    int m_sessionEnds = 0; // the process would have ended
};

class MainFrameFixture : public testing::Test {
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
        m_oldNotify = kit::Hooks::SetNotifyIcon([this](DWORD message, NOTIFYICONDATAW& data) {
            m_notified.push_back({ message, data.uFlags, data.szTip });
            return TRUE;
        });
    }

    void TearDown() override
    {
        DestroyFrame();
        kit::Hooks::SetNotifyIcon(m_oldNotify);
        kit::Hooks::SetShellExecute(m_oldShell);
        SetAppMessageBoxSink(m_oldSink);
    }

    // A new document, frame and tray window, as at a start of the program.
    void CreateFrame()
    {
        DestroyFrame();
        m_doc.reset(new CQlbBrowserDoc);
        PrepareDocument(*m_doc);
        m_frame.reset(new CMainFrame(&m_host, m_panes));
        PrepareFrame(*m_frame);
        m_tray.reset(new CTrayWnd(m_frame.get()));
        m_host.m_pTray = m_tray.get();
        kit::FrameWnd::CreateContext context;
        context.document = m_doc.get();
        ASSERT_TRUE(m_frame->LoadFrame(IDR_MAINFRAME, context));
        ASSERT_TRUE(m_doc->OnNewDocument());
        ASSERT_TRUE(m_tray->Init());
        m_frame->InitialUpdateFrame(SW_SHOW);
    }

    // What a test's fixture sets on the document and frame before they are made.
    virtual void PrepareDocument(CQlbBrowserDoc&) { }
    virtual void PrepareFrame(CMainFrame&) { }

    virtual void DestroyFrame()
    {
        m_host.m_pTray = nullptr;
        m_frame.reset();
        m_tray.reset();
        m_doc.reset();
    }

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

    LRESULT Command(UINT id) { return SendMessageW(m_frame->Hwnd(), WM_COMMAND, MAKEWPARAM(id, 0), 0); }

    // Selects a ribbon tab as a click would: the tab control changes and notifies its parent.
    void ClickTab(int index)
    {
        HWND tabs = m_frame->GetRibbon().TabControl();
        SendMessageW(tabs, TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
        NMHDR header = {};
        header.hwndFrom = tabs;
        header.idFrom = kit::Ribbon::kTabControlId;
        header.code = TCN_SELCHANGE;
        SendMessageW(GetParent(tabs), WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
    }

    // The files the shell was asked to open or start, in order.
    std::vector<std::wstring> StartedFiles() const
    {
        std::vector<std::wstring> files;
        for (const SRecordedStart& start : m_starts)
            files.push_back(start.file);
        return files;
    }

    // The tooltip of the last notification-area call that set one.
    std::wstring LastTooltip() const
    {
        for (auto it = m_notified.rbegin(); it != m_notified.rend(); ++it)
            if (it->flags & NIF_TIP)
                return it->tip;
        return std::wstring();
    }

    CScopedRegistryOverride m_hkcu;
    CTempFolder m_folder;
    CTestFrameHost m_host;
    // The frame's panes; empty: the stand-ins.
    SPaneFactory m_panes;
    std::unique_ptr<CQlbBrowserDoc> m_doc;
    std::unique_ptr<CMainFrame> m_frame;
    std::unique_ptr<CTrayWnd> m_tray;
    std::vector<SRecordedBox> m_boxes;
    std::vector<SRecordedStart> m_starts;
    std::vector<SRecordedNotify> m_notified;
    DWORD m_shellError = 0; // a shell start fails with it when not 0
    MessageBoxSink m_oldSink;
    kit::Hooks::ShellExecuteFunction m_oldShell;
    kit::Hooks::NotifyIconFunction m_oldNotify;
};
