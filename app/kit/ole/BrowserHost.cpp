// The browser control's container: see BrowserHost.h.
#include "kit/ole/BrowserHost.h"

#include <exdispid.h>
#include <ocidl.h>

namespace kit {

namespace {

    // Calls into the owner never let an exception reach the browser.
    template <typename F> HRESULT Guarded(F&& call, HRESULT onException)
    {
        // Any exception from the owner becomes the given HRESULT, so no exception crosses into the
        // browser.
        try {
            return call();
        } catch (...) {
            return onException;
        }
    }

    // The text of an event argument (by value or by reference).
    std::wstring ArgText(const VARIANT& arg)
    {
        VARIANT plain;
        VARIANT text;
        VariantInit(&plain);
        VariantInit(&text);
        std::wstring out;
        // VariantCopyInd follows a VT_BYREF argument first. A VT_I4 of 42, for example, comes out
        // as "42", and a failed conversion gives an empty string. Both VARIANTs are cleared on
        // every path.
        if (SUCCEEDED(VariantCopyInd(&plain, const_cast<VARIANT*>(&arg)))
            && SUCCEEDED(VariantChangeType(&text, &plain, 0, VT_BSTR)) && text.vt == VT_BSTR && text.bstrVal != nullptr)
            out.assign(text.bstrVal, SysStringLen(text.bstrVal));
        VariantClear(&text);
        VariantClear(&plain);
        return out;
    }

    long ArgLong(const VARIANT& arg)
    {
        VARIANT plain;
        VARIANT number;
        VariantInit(&plain);
        VariantInit(&number);
        long out = 0;
        // Gives 0 on failure. VARIANT_TRUE converts to -1, which is why the boolean events below
        // test for != 0.
        if (SUCCEEDED(VariantCopyInd(&plain, const_cast<VARIANT*>(&arg)))
            && SUCCEEDED(VariantChangeType(&number, &plain, 0, VT_I4)))
            out = number.lVal;
        VariantClear(&number);
        VariantClear(&plain);
        return out;
    }

    // The event's cancel flag, written back as VARIANT_TRUE or VARIANT_FALSE.
    void SetCancel(const VARIANT& arg, BOOL cancel)
    {
        // Only a by-reference VARIANT_BOOL can carry the answer back; any other type is left
        // untouched.
        if (arg.vt == (VT_BYREF | VT_BOOL) && arg.pboolVal != nullptr)
            *arg.pboolVal = cancel ? VARIANT_TRUE : VARIANT_FALSE;
    }

} // namespace

// One COM object with one reference count. The client site, the in-place site and the service
// provider are its bases, and the frame, UI handler, security manager and event sink are members
// that forward their reference counting to it.
class BrowserSite : public IOleClientSite, public IOleInPlaceSite, public IServiceProvider {
public:
    BrowserSite(HWND parent, const RECT& rect, BrowserClient* client)
        : m_frame(this)
        , m_uiHandler(this)
        , m_security(this)
        , m_events(this)
        , m_parent(parent)
        , m_rect(rect)
        , m_pClient(client)
    {
    }

    // After Detach, each question gets its fixed default (E_FAIL, INET_E_DEFAULT_ACTION or S_OK)
    // instead of reaching the client.
    void Detach() { m_pClient = nullptr; }
    // The new rect is given out at the next GetWindowContext.
    void SetRect(const RECT& rect) { m_rect = rect; }
    IDispatch* EventSink() { return &m_events; }

    // IUnknown, shared by every nested interface.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override
    {
        if (object == nullptr)
            return E_POINTER;
        *object = nullptr;
        // IUnknown is answered as IOleClientSite, and the nested objects forward QueryInterface
        // here, so every interface gives the browser the same identity.
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IOleClientSite))
            *object = static_cast<IOleClientSite*>(this);
        else if (IsEqualIID(riid, IID_IOleWindow) || IsEqualIID(riid, IID_IOleInPlaceSite))
            *object = static_cast<IOleInPlaceSite*>(this);
        else if (IsEqualIID(riid, IID_IServiceProvider))
            *object = static_cast<IServiceProvider*>(this);
        else if (IsEqualIID(riid, IID_IOleInPlaceFrame) || IsEqualIID(riid, IID_IOleInPlaceUIWindow))
            *object = static_cast<IOleInPlaceFrame*>(&m_frame);
        else if (IsEqualIID(riid, IID_IDocHostUIHandler))
            *object = static_cast<IDocHostUIHandler*>(&m_uiHandler);
        else if (IsEqualIID(riid, IID_IInternetSecurityManager))
            *object = static_cast<IInternetSecurityManager*>(&m_security);
        else
            return E_NOINTERFACE;
        // Each interface handed out holds a reference, which the caller releases.
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&m_refs)); }
    ULONG STDMETHODCALLTYPE Release() override
    {
        // The count starts at 1 for BrowserHost's m_pSite; the object deletes itself when the last
        // reference goes.
        const LONG refs = InterlockedDecrement(&m_refs);
        if (refs == 0)
            delete this;
        return static_cast<ULONG>(refs);
    }

    // IOleClientSite.
    HRESULT STDMETHODCALLTYPE SaveObject() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetMoniker(DWORD, DWORD, IMoniker** moniker) override
    {
        if (moniker != nullptr)
            *moniker = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetContainer(IOleContainer** container) override
    {
        if (container != nullptr)
            *container = nullptr;
        return E_NOINTERFACE;
    }
    HRESULT STDMETHODCALLTYPE ShowObject() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnShowWindow(BOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE RequestNewObjectLayout() override { return E_NOTIMPL; }

    // IOleInPlaceSite.
    HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override
    {
        if (window == nullptr)
            return E_POINTER;
        *window = m_parent;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE CanInPlaceActivate() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnInPlaceActivate() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnUIActivate() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document,
        LPRECT position, LPRECT clip, LPOLEINPLACEFRAMEINFO info) override
    {
        if (frame == nullptr || document == nullptr || position == nullptr || clip == nullptr || info == nullptr)
            return E_POINTER;
        *frame = &m_frame;
        // The frame pointer handed out carries a reference on the site.
        AddRef();
        *document = nullptr;
        *position = m_rect;
        *clip = m_rect;
        info->fMDIApp = FALSE;
        info->hwndFrame = m_parent;
        info->haccel = nullptr;
        info->cAccelEntries = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Scroll(SIZE) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE OnUIDeactivate(BOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnInPlaceDeactivate() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE DiscardUndoState() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DeactivateAndUndo() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE OnPosRectChange(LPCRECT) override { return S_OK; }

    // IServiceProvider: the browser asks here for the host's security manager.
    HRESULT STDMETHODCALLTYPE QueryService(REFGUID service, REFIID riid, void** object) override
    {
        if (object == nullptr)
            return E_POINTER;
        // Only the security manager is offered, and only when both the service and the interface
        // ask for it.
        if (IsEqualGUID(service, IID_IInternetSecurityManager) && IsEqualIID(riid, IID_IInternetSecurityManager)) {
            *object = static_cast<IInternetSecurityManager*>(&m_security);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }

private:
    // Private, so only Release can delete the site.
    virtual ~BrowserSite() = default;

    // Nested objects: each answers its own interface and shares the site's
    // identity and reference count.
    template <typename Interface> class Nested : public Interface {
    public:
        // The site owns each nested object as a member, so the back pointer lives exactly as long
        // as they do.
        explicit Nested(BrowserSite* site)
            : m_site(site)
        {
        }
        HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override
        {
            return m_site->QueryInterface(riid, object);
        }
        ULONG STDMETHODCALLTYPE AddRef() override { return m_site->AddRef(); }
        ULONG STDMETHODCALLTYPE Release() override { return m_site->Release(); }

    protected:
        BrowserSite* m_site;
    };

    class Frame : public Nested<IOleInPlaceFrame> {
    public:
        using Nested::Nested;
        HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override { return m_site->GetWindow(window); }
        HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
        // INPLACE_E_NOTOOLSPACE: the host gives the control no border space for toolbars.
        HRESULT STDMETHODCALLTYPE GetBorder(LPRECT) override { return INPLACE_E_NOTOOLSPACE; }
        HRESULT STDMETHODCALLTYPE RequestBorderSpace(LPCBORDERWIDTHS) override { return INPLACE_E_NOTOOLSPACE; }
        HRESULT STDMETHODCALLTYPE SetBorderSpace(LPCBORDERWIDTHS) override { return INPLACE_E_NOTOOLSPACE; }
        HRESULT STDMETHODCALLTYPE SetActiveObject(IOleInPlaceActiveObject*, LPCOLESTR) override { return S_OK; }
        HRESULT STDMETHODCALLTYPE InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) override { return E_NOTIMPL; }
        HRESULT STDMETHODCALLTYPE SetMenu(HMENU, HOLEMENU, HWND) override { return S_OK; }
        HRESULT STDMETHODCALLTYPE RemoveMenus(HMENU) override { return E_NOTIMPL; }
        HRESULT STDMETHODCALLTYPE SetStatusText(LPCOLESTR) override { return S_OK; }
        HRESULT STDMETHODCALLTYPE EnableModeless(BOOL) override { return S_OK; }
        // S_FALSE: the frame handles no keys for the control.
        HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG, WORD) override { return S_FALSE; }
    };

    // Every question goes to the client; without one (the owner is gone) E_FAIL.
    class UiHandler : public Nested<IDocHostUIHandler> {
    public:
        using Nested::Nested;
        template <typename F> HRESULT Ask(F&& call)
        {
            BrowserClient* client = m_site->m_pClient;
            // Without a client (after Detach) every question gets E_FAIL; an exception from the
            // client also gives E_FAIL.
            if (client == nullptr)
                return E_FAIL;
            return Guarded([&] { return call(client); }, E_FAIL);
        }
        HRESULT STDMETHODCALLTYPE ShowContextMenu(DWORD id, POINT* point, IUnknown* target, IDispatch* object) override
        {
            return Ask([&](BrowserClient* c) { return c->OnShowContextMenu(id, point, target, object); });
        }
        HRESULT STDMETHODCALLTYPE GetHostInfo(DOCHOSTUIINFO* info) override
        {
            return Ask([&](BrowserClient* c) { return c->OnGetHostInfo(info); });
        }
        HRESULT STDMETHODCALLTYPE ShowUI(DWORD id, IOleInPlaceActiveObject* activeObject,
            IOleCommandTarget* commandTarget, IOleInPlaceFrame* frame, IOleInPlaceUIWindow* document) override
        {
            return Ask([&](BrowserClient* c) { return c->OnShowUI(id, activeObject, commandTarget, frame, document); });
        }
        HRESULT STDMETHODCALLTYPE HideUI() override
        {
            return Ask([&](BrowserClient* c) { return c->OnHideUI(); });
        }
        HRESULT STDMETHODCALLTYPE UpdateUI() override
        {
            return Ask([&](BrowserClient* c) { return c->OnUpdateUI(); });
        }
        HRESULT STDMETHODCALLTYPE EnableModeless(BOOL enable) override
        {
            return Ask([&](BrowserClient* c) { return c->OnEnableModeless(enable); });
        }
        HRESULT STDMETHODCALLTYPE OnDocWindowActivate(BOOL activate) override
        {
            return Ask([&](BrowserClient* c) { return c->OnDocWindowActivate(activate); });
        }
        HRESULT STDMETHODCALLTYPE OnFrameWindowActivate(BOOL activate) override
        {
            return Ask([&](BrowserClient* c) { return c->OnFrameWindowActivate(activate); });
        }
        HRESULT STDMETHODCALLTYPE ResizeBorder(LPCRECT border, IOleInPlaceUIWindow* window, BOOL frame) override
        {
            return Ask([&](BrowserClient* c) { return c->OnResizeBorder(border, window, frame); });
        }
        HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG message, const GUID* group, DWORD command) override
        {
            return Ask([&](BrowserClient* c) { return c->OnTranslateAccelerator(message, group, command); });
        }
        HRESULT STDMETHODCALLTYPE GetOptionKeyPath(LPOLESTR* key, DWORD reserved) override
        {
            return Ask([&](BrowserClient* c) { return c->OnGetOptionKeyPath(key, reserved); });
        }
        HRESULT STDMETHODCALLTYPE GetDropTarget(IDropTarget* dropTarget, IDropTarget** result) override
        {
            return Ask([&](BrowserClient* c) { return c->OnGetDropTarget(dropTarget, result); });
        }
        HRESULT STDMETHODCALLTYPE GetExternal(IDispatch** external) override
        {
            // Cleared before asking, so even the E_FAIL path leaves the out pointer null.
            if (external != nullptr)
                *external = nullptr;
            return Ask([&](BrowserClient* c) { return c->OnGetExternal(external); });
        }
        HRESULT STDMETHODCALLTYPE TranslateUrl(DWORD translate, LPWSTR url, LPWSTR* translated) override
        {
            return Ask([&](BrowserClient* c) { return c->OnTranslateUrl(translate, url, translated); });
        }
        HRESULT STDMETHODCALLTYPE FilterDataObject(IDataObject* object, IDataObject** result) override
        {
            return Ask([&](BrowserClient* c) { return c->OnFilterDataObject(object, result); });
        }
    };

    class Security : public Nested<IInternetSecurityManager> {
    public:
        using Nested::Nested;
        // INET_E_DEFAULT_ACTION throughout tells the browser to use the default security manager
        // for that call.
        HRESULT STDMETHODCALLTYPE SetSecuritySite(IInternetSecurityMgrSite*) override { return INET_E_DEFAULT_ACTION; }
        HRESULT STDMETHODCALLTYPE GetSecuritySite(IInternetSecurityMgrSite** site) override
        {
            if (site != nullptr)
                *site = nullptr;
            return INET_E_DEFAULT_ACTION;
        }
        HRESULT STDMETHODCALLTYPE MapUrlToZone(LPCWSTR url, DWORD* zone, DWORD) override
        {
            BrowserClient* client = m_site->m_pClient;
            // Without a client the default zone mapping applies, as it does for every address
            // other than about:blank.
            if (client == nullptr)
                return INET_E_DEFAULT_ACTION;
            return Guarded([&] { return client->OnMapUrlToZone(url, zone); }, INET_E_DEFAULT_ACTION);
        }
        HRESULT STDMETHODCALLTYPE GetSecurityId(LPCWSTR, BYTE*, DWORD*, DWORD_PTR) override
        {
            return INET_E_DEFAULT_ACTION;
        }
        HRESULT STDMETHODCALLTYPE ProcessUrlAction(
            LPCWSTR url, DWORD action, BYTE* policy, DWORD policySize, BYTE*, DWORD, DWORD, DWORD) override
        {
            BrowserClient* client = m_site->m_pClient;
            if (client == nullptr)
                return INET_E_DEFAULT_ACTION;
            return Guarded(
                [&] { return client->OnProcessUrlAction(url, action, policy, policySize); }, INET_E_DEFAULT_ACTION);
        }
        HRESULT STDMETHODCALLTYPE QueryCustomPolicy(
            LPCWSTR, REFGUID, BYTE** policy, DWORD* policySize, BYTE*, DWORD, DWORD) override
        {
            // Clears both out values, so the caller gets no policy buffer to free.
            if (policy != nullptr)
                *policy = nullptr;
            if (policySize != nullptr)
                *policySize = 0;
            return INET_E_DEFAULT_ACTION;
        }
        HRESULT STDMETHODCALLTYPE SetZoneMapping(DWORD, LPCWSTR, DWORD) override { return INET_E_DEFAULT_ACTION; }
        HRESULT STDMETHODCALLTYPE GetZoneMappings(DWORD, IEnumString** mappings, DWORD) override
        {
            if (mappings != nullptr)
                *mappings = nullptr;
            return INET_E_DEFAULT_ACTION;
        }
    };

    // The DWebBrowserEvents2 sink: an object of its own (the browser asks the
    // site for IDispatch to read ambient properties, which it must not get).
    class Events : public IDispatch {
    public:
        // An object of its own, whose QueryInterface answers IUnknown with itself. It shares the
        // site's reference count, so an event connection keeps the whole site alive.
        explicit Events(BrowserSite* site)
            : m_site(site)
        {
        }
        HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override
        {
            if (object == nullptr)
                return E_POINTER;
            if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch)
                || IsEqualIID(riid, DIID_DWebBrowserEvents2)) {
                *object = static_cast<IDispatch*>(this);
                AddRef();
                return S_OK;
            }
            *object = nullptr;
            return E_NOINTERFACE;
        }
        ULONG STDMETHODCALLTYPE AddRef() override { return m_site->AddRef(); }
        ULONG STDMETHODCALLTYPE Release() override { return m_site->Release(); }
        HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override
        {
            // No type information: the browser calls Invoke with its DISPIDs directly.
            if (count != nullptr)
                *count = 0;
            return S_OK;
        }
        HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
        HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
        HRESULT STDMETHODCALLTYPE Invoke(
            DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override
        {
            BrowserClient* client = m_site->m_pClient;
            // Without a client, events are dropped; Invoke returns S_OK in every case, including
            // when the client throws.
            if (client == nullptr)
                return S_OK;
            return Guarded(
                [&] {
                    Dispatch(client, id, params);
                    return S_OK;
                },
                S_OK);
        }

    private:
        static void Dispatch(BrowserClient* client, DISPID id, DISPPARAMS* params);
        BrowserSite* m_site;
    };

    Frame m_frame;
    UiHandler m_uiHandler;
    Security m_security;
    Events m_events;
    // The initial reference is the one BrowserHost keeps in m_pSite.
    LONG m_refs = 1;
    HWND m_parent;
    RECT m_rect;
    // Not owned. Detach clears it before the owner may go away.
    BrowserClient* m_pClient;
};

void BrowserSite::Events::Dispatch(BrowserClient* client, DISPID id, DISPPARAMS* params)
{
    // With null params the count is 0, so every event that needs arguments is skipped.
    const UINT count = params != nullptr ? params->cArgs : 0;
    // The event's arguments arrive last first: arg(0) is its first one.
    auto has = [&](UINT n) { return count >= n; };
    // For example, BeforeNavigate2 has 7 arguments, so arg(1), the URL, is rgvarg[5].
    auto arg = [&](UINT index) -> const VARIANT& { return params->rgvarg[count - 1 - index]; };
    BOOL cancel = FALSE;
    switch (id) {
    case DISPID_STATUSTEXTCHANGE:
        if (has(1))
            client->OnStatusTextChange(ArgText(arg(0)));
        break;
    case DISPID_PROGRESSCHANGE:
        if (has(2))
            client->OnProgressChange(ArgLong(arg(0)), ArgLong(arg(1)));
        break;
    case DISPID_COMMANDSTATECHANGE:
        if (has(2))
            client->OnCommandStateChange(ArgLong(arg(0)), ArgLong(arg(1)) != 0);
        break;
    case DISPID_DOWNLOADBEGIN:
        client->OnDownloadBegin();
        break;
    case DISPID_DOWNLOADCOMPLETE:
        client->OnDownloadComplete();
        break;
    case DISPID_TITLECHANGE:
        if (has(1))
            client->OnTitleChange(ArgText(arg(0)));
        break;
    case DISPID_PROPERTYCHANGE:
        if (has(1))
            client->OnPropertyChange(ArgText(arg(0)));
        break;
    case DISPID_NAVIGATECOMPLETE2:
        // Argument 0 is the browser object; the URL is argument 1.
        if (has(2))
            client->OnNavigateComplete2(ArgText(arg(1)));
        break;
    case DISPID_DOCUMENTCOMPLETE:
        if (has(2))
            client->OnDocumentComplete(ArgText(arg(1)));
        break;
    case DISPID_BEFORENAVIGATE2:
        if (has(7)) {
            // (browser, URL, flags, target frame, post data, headers, cancel)
            const SAFEARRAY* postData = nullptr;
            const VARIANT& post = arg(4);
            // Post data may arrive wrapped in a by-reference VARIANT that holds the array; both
            // forms, and a by-reference array, are unwrapped.
            const VARIANT* inner = post.vt == (VT_BYREF | VT_VARIANT) ? post.pvarVal : &post;
            if (inner != nullptr && (inner->vt & VT_ARRAY) != 0)
                postData = (inner->vt & VT_BYREF) != 0 ? *inner->pparray : inner->parray;
            // The flags pass through ArgLong and are then cast back to DWORD.
            client->OnBeforeNavigate2(ArgText(arg(1)), static_cast<DWORD>(ArgLong(arg(2))), ArgText(arg(3)), postData,
                ArgText(arg(5)), &cancel);
            SetCancel(arg(6), cancel);
        }
        break;
    case DISPID_NEWWINDOW2:
        if (has(2)) {
            // The client always gets a pointer it can write through; without a by-reference
            // dispatch argument, whatever it writes goes to a local.
            IDispatch** dispatch = arg(0).vt == (VT_BYREF | VT_DISPATCH) ? arg(0).ppdispVal : nullptr;
            IDispatch* unused = nullptr;
            client->OnNewWindow2(dispatch != nullptr ? dispatch : &unused, &cancel);
            SetCancel(arg(1), cancel);
        }
        break;
    case DISPID_NAVIGATEERROR:
        if (has(5)) {
            // The arguments are browser, URL, frame, status code and the cancel flag.
            client->OnNavigateError(ArgText(arg(1)), ArgText(arg(2)), ArgLong(arg(3)), &cancel);
            SetCancel(arg(4), cancel);
        }
        break;
    case DISPID_ONQUIT:
        client->OnQuit();
        break;
    case DISPID_ONVISIBLE:
        if (has(1))
            client->OnVisible(ArgLong(arg(0)) != 0);
        break;
    case DISPID_ONTOOLBAR:
        if (has(1))
            client->OnToolBar(ArgLong(arg(0)) != 0);
        break;
    case DISPID_ONMENUBAR:
        if (has(1))
            client->OnMenuBar(ArgLong(arg(0)) != 0);
        break;
    case DISPID_ONSTATUSBAR:
        if (has(1))
            client->OnStatusBar(ArgLong(arg(0)) != 0);
        break;
    case DISPID_ONFULLSCREEN:
        if (has(1))
            client->OnFullScreen(ArgLong(arg(0)) != 0);
        break;
    case DISPID_ONTHEATERMODE:
        if (has(1))
            client->OnTheaterMode(ArgLong(arg(0)) != 0);
        break;
    default:
        break;
    }
}

namespace {

    // While set, Create calls this factory in place of CoCreateInstance.
    BrowserHost::ControlFactory g_controlFactory = nullptr;

} // namespace

void BrowserHost::SetControlFactoryForTests(ControlFactory factory) { g_controlFactory = factory; }

// Destroying the host tears down the control and drops the host's reference to the site.
BrowserHost::~BrowserHost() { Destroy(); }

bool BrowserHost::Create(HWND parent, const RECT& rect, BrowserClient* client)
{
    // Create can be called again: any earlier control is torn down first.
    Destroy();
    // The site starts with one reference, held in m_pSite.
    m_pSite = new BrowserSite(parent, rect, client);
    IOleClientSite* site = m_pSite;
    const HRESULT created = g_controlFactory != nullptr
        ? g_controlFactory(&m_pObject)
        : CoCreateInstance(
            CLSID_WebBrowser, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject, reinterpret_cast<void**>(&m_pObject));
    // On each failure, Destroy releases whatever was made so far.
    if (FAILED(created) || m_pObject == nullptr || FAILED(m_pObject->SetClientSite(site))) {
        Destroy();
        return false;
    }
    RECT position = rect;
    // In-place activation creates the control's window inside parent at the given rect.
    if (FAILED(m_pObject->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, site, 0, parent, &position))
        || FAILED(m_pObject->QueryInterface(IID_IWebBrowser2, reinterpret_cast<void**>(&m_pBrowser)))
        || m_pBrowser == nullptr) {
        Destroy();
        return false;
    }
    // Events are optional: if the connection point is missing or Advise fails, Create still
    // returns true and no events arrive.
    IConnectionPointContainer* container = nullptr;
    if (SUCCEEDED(m_pBrowser->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container)))) {
        IConnectionPoint* point = nullptr;
        if (SUCCEEDED(container->FindConnectionPoint(DIID_DWebBrowserEvents2, &point))) {
            point->Advise(m_pSite->EventSink(), &m_cookie);
            point->Release();
        }
        container->Release();
    }
    return true;
}

void BrowserHost::Destroy()
{
    // Events are disconnected first, so teardown raises none into the client.
    if (m_pBrowser != nullptr && m_cookie != 0) {
        IConnectionPointContainer* container = nullptr;
        if (SUCCEEDED(
                m_pBrowser->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container)))) {
            IConnectionPoint* point = nullptr;
            if (SUCCEEDED(container->FindConnectionPoint(DIID_DWebBrowserEvents2, &point))) {
                point->Unadvise(m_cookie);
                point->Release();
            }
            container->Release();
        }
    }
    m_cookie = 0;
    // Detaching before Stop and Close means any question the control asks while shutting down gets
    // the default answer instead of reaching the client.
    if (m_pSite != nullptr)
        m_pSite->Detach();
    if (m_pBrowser != nullptr) {
        m_pBrowser->Stop();
        m_pBrowser->Release();
        m_pBrowser = nullptr;
    }
    if (m_pObject != nullptr) {
        IOleInPlaceObject* inPlace = nullptr;
        if (SUCCEEDED(m_pObject->QueryInterface(IID_IOleInPlaceObject, reinterpret_cast<void**>(&inPlace)))) {
            inPlace->InPlaceDeactivate();
            inPlace->Release();
        }
        // OLECLOSE_NOSAVE closes without saving; SetClientSite(nullptr) then makes the control
        // drop its references to the site before the last release.
        m_pObject->Close(OLECLOSE_NOSAVE);
        m_pObject->SetClientSite(nullptr);
        m_pObject->Release();
        m_pObject = nullptr;
    }
    if (m_pSite != nullptr) {
        // m_pSite is cleared before the release, which may delete the site. A second Destroy finds
        // every pointer null and only resets the cookie.
        IOleClientSite* site = m_pSite;
        m_pSite = nullptr;
        site->Release();
    }
}

// Null before Create, after Destroy, or when the in-place object gives no window.
HWND BrowserHost::Window() const
{
    HWND window = nullptr;
    IOleInPlaceObject* inPlace = nullptr;
    if (m_pObject != nullptr
        && SUCCEEDED(m_pObject->QueryInterface(IID_IOleInPlaceObject, reinterpret_cast<void**>(&inPlace)))) {
        inPlace->GetWindow(&window);
        inPlace->Release();
    }
    return window;
}

IDispatch* BrowserHost::Document() const
{
    IDispatch* document = nullptr;
    // Only S_OK counts, because get_Document can succeed with S_FALSE and no document. The caller
    // owns the reference returned.
    if (m_pBrowser == nullptr || m_pBrowser->get_Document(&document) != S_OK)
        return nullptr;
    return document;
}

std::wstring BrowserHost::LocationUrl() const
{
    BSTR url = nullptr;
    std::wstring out;
    if (m_pBrowser != nullptr && SUCCEEDED(m_pBrowser->get_LocationURL(&url)) && url != nullptr)
        out.assign(url, SysStringLen(url));
    // SysFreeString accepts null, so this line also runs on the failure paths.
    SysFreeString(url);
    return out;
}

HRESULT BrowserHost::Navigate(
    const std::wstring& url, DWORD flags, const std::wstring& targetFrame, const std::wstring& headers)
{
    if (m_pBrowser == nullptr)
        return E_FAIL;
    VARIANT flagsArg;
    VARIANT targetArg;
    VARIANT postArg;
    VARIANT headersArg;
    VariantInit(&flagsArg);
    VariantInit(&targetArg);
    // postArg stays VT_EMPTY, so no post data is sent. Only the two BSTR variants need clearing
    // afterwards.
    VariantInit(&postArg);
    VariantInit(&headersArg);
    flagsArg.vt = VT_I4;
    // The flags go as VT_I4; for example, navNoHistory is 2.
    flagsArg.lVal = static_cast<LONG>(flags);
    targetArg.vt = VT_BSTR;
    targetArg.bstrVal = SysAllocString(targetFrame.c_str());
    headersArg.vt = VT_BSTR;
    headersArg.bstrVal = SysAllocString(headers.c_str());
    BSTR address = SysAllocString(url.c_str());
    const HRESULT hr = m_pBrowser->Navigate(address, &flagsArg, &targetArg, &postArg, &headersArg);
    SysFreeString(address);
    VariantClear(&targetArg);
    VariantClear(&headersArg);
    return hr;
}

void BrowserHost::SetRect(const RECT& rect)
{
    // Does nothing until Create has succeeded.
    if (m_pSite == nullptr || m_pObject == nullptr)
        return;
    // Kept for the control's next GetWindowContext. SetObjectRects then moves the control now,
    // with the same rect as position and clip.
    m_pSite->SetRect(rect);
    IOleInPlaceObject* inPlace = nullptr;
    if (SUCCEEDED(m_pObject->QueryInterface(IID_IOleInPlaceObject, reinterpret_cast<void**>(&inPlace)))) {
        inPlace->SetObjectRects(&rect, &rect);
        inPlace->Release();
    }
}

// S_OK when the browser used the key; S_FALSE otherwise, and then the caller goes on with the
// message.
HRESULT BrowserHost::TranslateAccelerator(MSG* message)
{
    if (m_pBrowser == nullptr || message == nullptr)
        return S_FALSE;
    IOleInPlaceActiveObject* active = nullptr;
    HRESULT hr = S_FALSE;
    if (SUCCEEDED(m_pBrowser->QueryInterface(IID_IOleInPlaceActiveObject, reinterpret_cast<void**>(&active)))) {
        hr = active->TranslateAccelerator(message);
        active->Release();
    }
    return hr;
}

// The caller receives a reference of its own and must release it.
IUnknown* BrowserHost::Site() const
{
    if (m_pSite == nullptr)
        return nullptr;
    IOleClientSite* site = m_pSite;
    site->AddRef();
    return site;
}

IDispatch* BrowserHost::EventSink() const
{
    if (m_pSite == nullptr)
        return nullptr;
    // The sink shares the site's count, so this reference also keeps the site alive until it is
    // released.
    IDispatch* sink = m_pSite->EventSink();
    sink->AddRef();
    return sink;
}

} // namespace kit
