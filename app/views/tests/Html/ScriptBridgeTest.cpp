// window.external: names, argument mapping and conversion, with direct COM
// calls and through the system's real JScript, and a recording frame.
#include "views/html/ImpIDispatch.h"

#include "PageFixtures.h"
#include "RecordingFrame.h"
#include "ScriptHost.h"
#include "ScriptObject.h"
#include "foundation/ResourceModule.h"

#include <gtest/gtest.h>

namespace {

// Each wchar_t is cast to a char. The result only feeds gtest trace messages, so mangled non-ASCII
// text changes no outcome.
std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// The bridge is wired to the recording frame in the constructor, so every call the bridge passes
// on can be read back with m_frame.Take(). Members are destroyed in reverse order, so the bridge
// goes before the frame it points at, and the OLE scope goes last.
class ScriptBridgeTest : public testing::Test {
protected:
    ScriptBridgeTest() { m_bridge.SetFrame(&m_frame); }

    // Invoke with the arguments given in script order.
    HRESULT Call(DISPID id, WORD flags, std::vector<VARIANT> args, VARIANT* result = nullptr)
    {
        // IDispatch expects the arguments in reverse order, last one first, so the script-order
        // list is reversed here. For example { a, b } becomes rgvarg[0] = b and rgvarg[1] = a.
        std::vector<VARIANT> reversed(args.rbegin(), args.rend());
        DISPPARAMS params {};
        // An empty argument list is passed as a null rgvarg with cArgs 0, the way script engines
        // call a method without arguments.
        params.rgvarg = reversed.empty() ? nullptr : reversed.data();
        params.cArgs = static_cast<UINT>(reversed.size());
        // Named arguments stay at zero from the value-initialised DISPPARAMS, so the bridge sees
        // positional arguments only.
        const HRESULT hr = m_bridge.Invoke(id, IID_NULL, 0, flags, &params, result, nullptr, nullptr);
        // The helper owns the argument VARIANTs. Clearing them frees the BSTRs made by Text, so
        // callers pass temporaries and never free them.
        for (VARIANT& arg : reversed)
            VariantClear(&arg);
        return hr;
    }

    // The returned VARIANT owns a freshly allocated BSTR. It is released by Call's VariantClear,
    // not by the caller.
    static VARIANT Text(const wchar_t* text)
    {
        VARIANT value;
        VariantInit(&value);
        value.vt = VT_BSTR;
        value.bstrVal = SysAllocString(text);
        return value;
    }

    static VARIANT Number(int number)
    {
        VARIANT value;
        VariantInit(&value);
        value.vt = VT_I4;
        value.lVal = number;
        return value;
    }

    // Declared first, so OLE is up before the texts, frame and bridge are built, and is shut down
    // after they are gone.
    CScopedOle m_ole;
    CScopedEnglishTexts m_texts;
    CRecordingFrame m_frame;
    CImpIDispatch m_bridge;
};

// Lookup is case-sensitive. An unknown name gets DISPID_UNKNOWN and makes the whole call return
// DISP_E_UNKNOWNNAME, while the known names in the same call are still resolved. For example
// StartScan, Foo, SaveNotes give 2, DISPID_UNKNOWN, 15.
TEST_F(ScriptBridgeTest, NamesAreLookedUpExactly)
{
    struct Row {
        std::vector<const wchar_t*> names;
        std::vector<DISPID> ids;
        HRESULT hr;
    } rows[] = {
        { { L"StartScan" }, { 2 }, S_OK },
        { { L"startscan" }, { DISPID_UNKNOWN }, DISP_E_UNKNOWNNAME },
        { { L"StartScan", L"Foo", L"SaveNotes" }, { 2, DISPID_UNKNOWN, 15 }, DISP_E_UNKNOWNNAME },
        { { L"StartClose", L"OpenURL", L"GetPrice", L"GetString" }, { 1, 3, 13, 14 }, S_OK },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(Narrow(row.names[0]));
        std::vector<LPOLESTR> names;
        for (const wchar_t* name : row.names)
            names.push_back(const_cast<LPOLESTR>(name));
        // Pre-filled with 0, so the expectation proves the bridge wrote every slot, including the
        // DISPID_UNKNOWN ones.
        std::vector<DISPID> ids(names.size(), 0);
        EXPECT_EQ(
            row.hr, m_bridge.GetIDsOfNames(IID_NULL, names.data(), static_cast<UINT>(names.size()), 0, ids.data()));
        EXPECT_EQ(row.ids, ids);
    }
    // The first 15 entries of kMethodNames map to DISPIDs 1 to 15 in table order. Index 0 gives 1
    // (StartClose) and index 1 gives 2 (StartScan).
    for (int i = 0; i < 15; ++i) {
        LPOLESTR name = const_cast<LPOLESTR>(CImpIDispatch::kMethodNames[i]);
        DISPID id = 0;
        EXPECT_EQ(S_OK, m_bridge.GetIDsOfNames(IID_NULL, &name, 1, 0, &id));
        EXPECT_EQ(i + 1, id);
    }
}

TEST_F(ScriptBridgeTest, ScriptCallsReachTheFrameConverted)
{
    // Runs the system's JScript engine, so the arguments arrive as the engine really builds them,
    // including their reversed order and its own VARIANT types.
    CScriptHost host;
    ASSERT_TRUE(host.IsReady());
    // The bridge becomes the script's global "external", so each row's external.X(...) goes
    // through GetIDsOfNames and then Invoke.
    host.AddItem(L"external", &m_bridge);
    // Each row lists the frame calls one script should cause. The recorded argument order can
    // differ from the script order: GetPrice('12', 'Office') records Office before 12. A number
    // passed where text is taken is converted, and 'x' as a rating becomes 0. An unconvertible
    // value, null or a wrong argument count records nothing.
    struct Row {
        const wchar_t* script;
        std::vector<std::wstring> calls;
    } rows[] = {
        { L"external.StartClose()", { L"OnPrograms" } },
        { L"external.StartScan(1, 2)", { L"OnSearchForUpdates" } },
        { L"external.OpenURL('http://x.example/?a=1')", { L"OpenURL http://x.example/?a=1" } },
        { L"external.OpenReadme('C:\\\\r.txt')", { L"OpenReadme C:\\r.txt" } },
        { L"external.GotoUpdate(12)", { L"GotoUpdate 12" } },
        { L"external.GotoUpdate('12')", { L"GotoUpdate 12" } },
        { L"external.Uninstall(\"O'Brien\")", { L"Uninstall O'Brien" } },
        { L"external.Repair('k')", { L"Repair k" } },
        { L"external.Modify('k')", { L"Modify k" } },
        { L"external.OpenNews(9)", { L"OpenNews 9" } },
        { L"external.OpenUpdateSend('k')", { L"OpenUpdateSend k" } },
        { L"external.CloseUpdateSend('k')", { L"CloseUpdateSend k" } },
        { L"external.RatingChange('k', '3', '5')", { L"RatingChange k 3 5" } },
        { L"external.RatingChange('k', 'x', 5)", { L"RatingChange k 0 5" } },
        { L"external.GetPrice('12', 'Office')", { L"GetPrice Office 12" } },
        { L"external.SaveNotes('my notes', 'k')", { L"SaveNotes k my notes" } },
        // Another type than a method takes is converted, or the call does nothing.
        { L"external.OpenURL(12)", { L"OpenURL 12" } },
        { L"external.GotoUpdate('x')", {} },
        { L"external.OpenURL(null)", {} },
        // A wrong count does nothing.
        { L"external.Uninstall('a', 'b')", {} },
        { L"external.GetPrice('12')", {} },
        { L"external.RatingChange('k', '3')", {} },
        { L"external.OpenURL()", {} },
        // A statement call of GetString asks for no result, so nothing comes back.
        { L"external.GetString(600)", {} },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(Narrow(row.script));
        // Even calls that do nothing must leave Run at S_OK, so the bridge reports no error to the
        // script for wrong counts or types. The engine's last error is printed if Run fails.
        EXPECT_EQ(S_OK, host.Run(row.script)) << Narrow(host.LastError());
        // Take returns the recorded calls and empties the record, so each row sees only its own
        // calls.
        EXPECT_EQ(row.calls, m_frame.Take());
    }
}

TEST_F(ScriptBridgeTest, GetStringGivesThePageTextsOnly)
{
    // The expected texts are English resource strings, so the test cannot run without them.
    ASSERT_TRUE(m_texts.Loaded());
    // The rows bound the page texts at 600 and 642. Ids just outside, 599 and 643, and an
    // unrelated id such as 105 give an empty BSTR rather than VT_EMPTY or an error.
    struct Row {
        int id;
        std::wstring text;
    } rows[] = { { 600, L"No updates available" }, { 642, L"Direct download" }, { 634, LoadResString(634) },
        { 599, L"" }, { 643, L"" }, { 105, L"" } };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        VARIANT result;
        VariantInit(&result);
        EXPECT_EQ(
            S_OK, Call(CImpIDispatch::kGetString, DISPATCH_METHOD | DISPATCH_PROPERTYGET, { Number(row.id) }, &result));
        ASSERT_EQ(VT_BSTR, result.vt);
        // Even an empty answer comes back as a non-null BSTR, which the comparison below relies
        // on.
        ASSERT_NE(nullptr, result.bstrVal);
        EXPECT_EQ(row.text, std::wstring(result.bstrVal, SysStringLen(result.bstrVal)));
        // The returned BSTR belongs to the caller, so it is freed every row.
        VariantClear(&result);
    }
    // Row 634 compares the bridge's answer with the resource itself. This check shows that text is
    // not empty, so that row cannot pass as empty against empty.
    EXPECT_NE(std::wstring::npos, LoadResString(634).find(L"Thankyou"));

    // Through JScript, where a used result makes the call a method and property read.
    CScriptHost host;
    // Collects whatever the script passes to document.write in m_written.
    CScriptDocument document;
    host.AddItem(L"external", &m_bridge);
    host.AddItem(L"document", document.Dispatch());
    // The text '642' is converted to the number 642, so both calls land on page texts.
    EXPECT_EQ(S_OK, host.Run(L"document.write(external.GetString(601) + '|' + external.GetString('642'))"));
    EXPECT_EQ(L"Updates available!|Direct download", document.m_written);

    // A plain method call without the property-get flag returns nothing.
    VARIANT result;
    VariantInit(&result);
    // With DISPATCH_METHOD alone, the result stays VT_EMPTY even though a result pointer is given.
    EXPECT_EQ(S_OK, Call(CImpIDispatch::kGetString, DISPATCH_METHOD, { Number(600) }, &result));
    EXPECT_EQ(VT_EMPTY, result.vt);
}

TEST_F(ScriptBridgeTest, PropertyReadsByReferenceArgumentsAndMissingFrame)
{
    VARIANT result;
    VariantInit(&result);
    // A property read of StartClose's DISPID answers VT_BOOL holding 1 and calls nothing on the
    // frame, as the next check shows.
    EXPECT_EQ(S_OK, Call(CImpIDispatch::kStartClose, DISPATCH_PROPERTYGET, {}, &result));
    EXPECT_EQ(VT_BOOL, result.vt);
    EXPECT_EQ(1, result.boolVal);
    EXPECT_TRUE(m_frame.Take().empty());

    // Built by hand because the VARIANT only points at a BSTR the test owns and frees itself after
    // Invoke. The bridge must read through VT_BYREF to get the key.
    BSTR key = SysAllocString(L"by-ref key");
    VARIANT byRef;
    VariantInit(&byRef);
    byRef.vt = VT_BYREF | VT_BSTR;
    byRef.pbstrVal = &key;
    // The fields are rgvarg, no named-argument ids, one argument and no named arguments.
    DISPPARAMS params { &byRef, nullptr, 1, 0 };
    EXPECT_EQ(S_OK,
        m_bridge.Invoke(CImpIDispatch::kUninstall, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr));
    SysFreeString(key);
    EXPECT_EQ(std::vector<std::wstring> { L"Uninstall by-ref key" }, m_frame.Take());

    // Unknown DISPIDs, here 99 and 0, are answered with S_OK and no effect, not with
    // DISP_E_MEMBERNOTFOUND.
    EXPECT_EQ(S_OK, Call(99, DISPATCH_METHOD, { Text(L"x") }));
    EXPECT_EQ(S_OK, Call(0, DISPATCH_METHOD, {}));
    // Without a frame, known methods still return S_OK, and nothing reaches the recorder that was
    // detached.
    m_bridge.SetFrame(nullptr);
    EXPECT_EQ(S_OK, Call(CImpIDispatch::kUninstall, DISPATCH_METHOD, { Text(L"k") }));
    EXPECT_EQ(S_OK, Call(CImpIDispatch::kStartScan, DISPATCH_METHOD, {}));
    EXPECT_TRUE(m_frame.Take().empty());

    IUnknown* unknown = nullptr;
    // On success QueryInterface hands out a referenced pointer, hence the Release below. The
    // pointer equals the bridge's IDispatch base.
    EXPECT_EQ(S_OK, m_bridge.QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)));
    EXPECT_EQ(static_cast<IDispatch*>(&m_bridge), unknown);
    unknown->Release();
    // Set to non-null first, so the check proves a failed QueryInterface writes null to the out
    // pointer.
    void* other = &m_bridge;
    EXPECT_EQ(E_NOINTERFACE, m_bridge.QueryInterface(IID_IStream, &other));
    EXPECT_EQ(nullptr, other);
}

} // namespace
