#pragma once
// The Control Panel applet base: one handler per Control Panel message. The
// constructor registers the object as the applet's one instance, which the
// exported CPlApplet hands every message to.
#include <windows.h>
#include <cpl.h>

class CControlPanelBase {
public:
    CControlPanelBase();
    virtual ~CControlPanelBase();
    CControlPanelBase(const CControlPanelBase&) = delete;
    CControlPanelBase& operator=(const CControlPanelBase&) = delete;

    virtual LONG OnDblclk(HWND owner, int index, LONG_PTR data);
    virtual LONG OnExit();
    virtual LONG OnGetCount();
    virtual LONG OnInit();
    virtual LONG OnInquire(int index, CPLINFO* info);
    virtual LONG OnNewInquire(int index, NEWCPLINFOW* info);
    virtual LONG OnSelect(int index, LONG_PTR data);
    virtual LONG OnStop(int index, LONG_PTR data);
    // CPL_STARTWPARMSW: start the item with parameters; 1 = not handled here.
    virtual LONG OnStartWithParameters(int index, const wchar_t* parameters);

    // The module whose resources (icon 128) the records name; set when loaded.
    void SetModule(HINSTANCE module) { m_hModule = module; }
    HINSTANCE Module() const { return m_hModule; }

    static CControlPanelBase* Instance() { return s_pInstance; }

    // Hands one Control Panel message to the instance; 1 for any other message.
    static LONG Dispatch(HWND owner, UINT message, LPARAM param1, LPARAM param2);

protected:
    // Fills a zeroed extended record with the given texts and icon 128.
    void FillNewInquire(
        NEWCPLINFOW* info, const wchar_t* name, const wchar_t* description, const wchar_t* helpFile) const;

    HINSTANCE m_hModule = nullptr;

private:
    static CControlPanelBase* s_pInstance;
};
