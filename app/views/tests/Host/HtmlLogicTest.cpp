// The page views' logic that needs no browser: the escape decoder, the key
// filter, the content stream, and the writing of the content into a
// document (contract tests with a stand-in document: no HTML engine here).
#include "views/html/DynamicHtmlView.h"
#include "views/html/StreamOnString.h"
#include "views/html/XMLMan.h"

#include "FakeDocument.h"
#include "PageFixtures.h"
#include "foundation/ScopedHandle.h"

#include <gtest/gtest.h>

#include <msxml2.h>

namespace {

// Narrows each wchar_t to a char by truncation; it only builds SCOPED_TRACE labels, where
// non-ASCII characters come out mangled.
std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

TEST(HtmlLogicTest, DecodeUtf8EscapesDecodesWellFormedSequencesOnly)
{
    // Each row pairs an input with the wanted output. Only a complete, well-formed multi-byte
    // UTF-8 sequence is decoded, with hex digits in either case. These stay verbatim: an escape of
    // a plain ASCII byte like %41, truncated sequences, overlong forms, the surrogate encoding
    // %ED%A0%80, and a lead byte followed by a non-continuation byte. A stray % before a valid
    // sequence is kept while the sequence after it decodes.
    struct Row {
        const wchar_t* input;
        const wchar_t* decoded;
    } rows[] = {
        { L"a%C3%A4b", L"a\u00e4b" },
        { L"%E2%82%AC", L"\u20ac" },
        { L"%c3%a4 %e2%82%ac", L"\u00e4 \u20ac" },
        { L"%41", L"%41" },
        { L"x%C3", L"x%C3" },
        { L"%E2%82", L"%E2%82" },
        { L"%", L"%" },
        { L"100%", L"100%" },
        { L"%C0%BCscript%C0%BE", L"%C0%BCscript%C0%BE" },
        { L"%C0%A2", L"%C0%A2" },
        { L"%C0%80", L"%C0%80" },
        { L"%F0%80%BC", L"%F0%80%BC" },
        { L"%E0%80%BC", L"%E0%80%BC" },
        { L"%ED%A0%80", L"%ED%A0%80" },
        { L"%C3%41", L"%C3%41" },
        { L"%C3%A", L"%C3%A" },
        { L"%E2%82%41", L"%E2%82%41" },
        { L"%C3%A4%C3%B6", L"\u00e4\u00f6" },
        { L"%%C3%A4", L"%\u00e4" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(Narrow(row.input));
        EXPECT_EQ(row.decoded, CDynamicHtmlView::DecodeUtf8Escapes(row.input));
    }
}

TEST(HtmlLogicTest, KeyFilterTakesCtrlFNPOnly)
{
    // Builds a zeroed MSG with only message and wParam set, so each step feeds the filter a bare
    // key event.
    auto key = [](UINT message, WPARAM code) {
        MSG msg {};
        msg.message = message;
        msg.wParam = code;
        return msg;
    };
    struct Step {
        UINT message;
        WPARAM key;
        HRESULT answer;
    };
    // S_OK means the filter takes the key, S_FALSE lets it through. Ctrl itself passes; after Ctrl
    // only F, N or P is taken. Ctrl followed by another letter, a released Ctrl, an F without Ctrl
    // or a WM_CHAR all pass.
    struct Row {
        const char* name;
        std::vector<Step> steps;
    } rows[] = {
        { "Ctrl+F, Ctrl+N, Ctrl+P",
            { { WM_KEYDOWN, VK_CONTROL, S_FALSE }, { WM_KEYDOWN, 'F', S_OK }, { WM_KEYDOWN, 'N', S_OK },
                { WM_KEYDOWN, 'P', S_OK } } },
        { "Ctrl+C passes", { { WM_KEYDOWN, VK_CONTROL, S_FALSE }, { WM_KEYDOWN, 'C', S_FALSE } } },
        { "after Ctrl+A an F is not filtered",
            { { WM_KEYDOWN, VK_CONTROL, S_FALSE }, { WM_KEYDOWN, 'A', S_FALSE }, { WM_KEYDOWN, 'F', S_FALSE } } },
        { "released Ctrl",
            { { WM_KEYDOWN, VK_CONTROL, S_FALSE }, { WM_KEYUP, VK_CONTROL, S_FALSE }, { WM_KEYDOWN, 'P', S_FALSE } } },
        { "F alone", { { WM_KEYDOWN, 'F', S_FALSE }, { WM_CHAR, 'f', S_FALSE } } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new filter for each row, because the filter carries the Ctrl state from one call to
        // the next.
        CPageKeyFilter filter;
        for (const Step& step : row.steps)
            EXPECT_EQ(step.answer, filter.Filter(key(step.message, step.key)));
    }
}

TEST(HtmlLogicTest, StreamReadsWritesAndFeedsMsxml)
{
    CScopedOle ole;
    // "ab" is two wchar_t, so the stream holds four bytes.
    MyCStreamOnCString stream(L"ab");
    BYTE buffer[8] = {};
    ULONG read = 99;
    // A null buffer is refused with E_POINTER.
    EXPECT_EQ(E_POINTER, stream.Read(nullptr, 4, &read));
    // Reads count bytes, not characters: 3 bytes here, then the remaining 1, so a read may split a
    // wchar_t. Together the buffer holds the four UTF-16 bytes of "ab".
    EXPECT_EQ(S_OK, stream.Read(buffer, 3, &read));
    EXPECT_EQ(3u, read);
    EXPECT_EQ(S_OK, stream.Read(buffer + 3, 8, &read));
    EXPECT_EQ(1u, read);
    EXPECT_EQ(0, memcmp(buffer, L"ab", 4));
    // At the end Read answers S_FALSE with zero bytes read.
    EXPECT_EQ(S_FALSE, stream.Read(buffer, 8, &read));
    EXPECT_EQ(0u, read);

    MyCStreamOnCString written;
    const std::wstring unicode = std::wstring(1, wchar_t(0xFEFF)) + L"<html></html>";
    ULONG count = 0;
    // Data starting with U+FEFF is taken as UTF-16 and the mark is dropped. The 14 characters are
    // 28 bytes, but only 26 are counted. The later Write appends to the same text.
    EXPECT_EQ(S_OK, written.Write(unicode.data(), static_cast<ULONG>(unicode.size() * 2), &count));
    EXPECT_EQ(unicode.size() * 2 - 2, count);
    const char ansi[] = "<p>caf\xe9</p>";
    // Data without the mark is read one byte per character, so byte 0xE9 arrives as é and every
    // byte is counted.
    EXPECT_EQ(S_OK, written.Write(ansi, sizeof(ansi) - 1, &count));
    EXPECT_EQ(sizeof(ansi) - 1, count);
    EXPECT_EQ(L"<html></html><p>caf\u00e9</p>", written.GetText());

    // MSXML reads UTF-16 with a byte-order mark from it.
    MyCStreamOnCString xml(std::wstring(1, wchar_t(0xFEFF)) + L"<a>M\u00fcller \u4e2d</a>");
    // The variant only borrows a pointer to xml, with no reference taken, and is never cleared, so
    // xml must live until load returns.
    CScopedComPtr<IXMLDOMDocument> document;
    document.Reset(CXMLMan::DomFromCOM());
    ASSERT_TRUE(document);
    VARIANT source;
    VariantInit(&source);
    source.vt = VT_UNKNOWN;
    source.punkVal = &xml;
    VARIANT_BOOL ok = VARIANT_FALSE;
    EXPECT_EQ(S_OK, document->load(source, &ok));
    EXPECT_EQ(VARIANT_TRUE, ok);
    BSTR text = nullptr;
    document->get_text(&text);
    // A null text is read as empty, so a failed get_text fails the comparison instead of building
    // a string from null.
    EXPECT_EQ(L"M\u00fcller \u4e2d", std::wstring(text != nullptr ? text : L""));
    SysFreeString(text);
}

// Contract tests with a stand-in document (no HTML engine under Wine).
TEST(HtmlLogicTest, ContentIsWrittenOnlyIntoABlankDocument)
{
    // The document's current markup and whether content is loaded into it. Empty markup or an
    // empty html element in either case counts as blank. A document with a body is left alone, yet
    // WriteContentTo still returns true. Loaded content is prefixed with U+FEFF.
    struct Row {
        const wchar_t* saved;
        bool loads;
    } rows[] = { { L"", true }, { L"<html></html>", true }, { L"<HTML></HTML>", true },
        { L"<html><body>page</body></html>", false } };
    for (const Row& row : rows) {
        SCOPED_TRACE(Narrow(row.saved));
        CFakeDocument document(row.saved);
        EXPECT_TRUE(CDynamicHtmlView::WriteContentTo(static_cast<IDispatch*>(&document), L"<p>\u00e4</p>"));
        EXPECT_EQ(row.loads ? 1 : 0, document.m_loads);
        if (row.loads) {
            EXPECT_EQ(std::wstring(1, wchar_t(0xFEFF)) + L"<p>\u00e4</p>", document.m_loaded);
        }
    }
    // The failure paths: a null document, or one built with false as its second argument, make
    // both WriteContentTo and CallScriptOnDocument return false.
    EXPECT_FALSE(CDynamicHtmlView::WriteContentTo(nullptr, L"x"));
    CFakeDocument withoutStream(L"", false);
    EXPECT_FALSE(CDynamicHtmlView::WriteContentTo(static_cast<IDispatch*>(&withoutStream), L"x"));
    EXPECT_FALSE(CDynamicHtmlView::CallScriptOnDocument(nullptr, L"changeprice", { L"1", L"2" }));
    EXPECT_FALSE(CDynamicHtmlView::CallScriptOnDocument(&withoutStream, L"changeprice", { L"1", L"2" }));
}

} // namespace
