#pragma once
// What a start shows while it waits for an earlier instance that is still
// closing: a small window that says so, with "Do not wait" to give up (the
// start then ends), and, when the earlier instance does not end at all, a
// box that says this start ends. It runs before the language library is
// chosen, so its texts are the program's own.
#include "kit/dialog/Dialog.h"
#include "shell/app/SingleInstance.h"

class CStillClosingNotice : public CSingleInstance::IWaitNotice {
public:
    CStillClosingNotice() = default;
    ~CStillClosingNotice() override;

    void Show() override;
    bool Pump() override;
    void Close() override;
    void ReportNotEnded() override;

private:
    class CWindow : public kit::Dialog {
    public:
        CWindow();
        bool m_bGivenUp = false;

    protected:
        void OnCancel() override;
    };

    CWindow m_window;
};
