// Program-list files: the exact bytes written, a round trip through a real
// file, and the files an import may meet.
#include "../XmlTestUtil.h"
#include "service/ProgramListFile.h"
#include "TestFixtures.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <io.h>

#include <functional>

namespace {

// Kept as std::string so that ListDoc and the rows can join it with +.
const std::string kNs = kServiceNamespaceUri;

// The context reads from a local string stream for one call only, and the pointer is cleared
// before return so the context never keeps the stream after it is gone.
int ReadListText(struct soap* soap, const std::string& xml, _ns1__Programs& list)
{
    std::istringstream in(xml);
    soap->is = &in;
    int error = ReadProgramList(soap, list);
    soap->is = nullptr;
    return error;
}

// A whole list document: the XML declaration, a programs root that binds ns1 to the service
// namespace and xsi to the schema-instance namespace, then the extra root attributes (each passed
// with its leading blank) and the children.
std::string ListDoc(const std::string& rootAttributes, const std::string& children)
{
    return std::string(kXmlDeclaration) + "<programs xmlns:ns1=\"" + kNs
        + "\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"" + rootAttributes + ">" + children
        + "</programs>";
}

std::string Program(const std::string& children) { return "<ns1:program>" + children + "</ns1:program>"; }

} // namespace

// Compares the exact bytes written: &, < and > are escaped, optional fields left null are omitted,
// a null entry in the program vector gives no element, and an empty name becomes a self-closing
// element.
TEST(ProgramList, WrittenBytes)
{
    std::string version = "15.0.1962";
    time_t created = 1700000000; // 2023-11-14T22:13:20Z
    std::string title = "Tools & more";
    std::string publisher = "Maker <Ltd>";
    std::string notes = "keep";
    int locale = 1031;

    ns1__ProgramItem full;
    full.name = "Gr\xC3\xBC\xC3\x9F"
                "e";
    full.publisher = &publisher;
    full.locale = &locale;
    full.notes = &notes;
    ns1__ProgramItem nameOnly; // empty name: still written
    _ns1__Programs list;
    list.version = &version;
    list.creationtime = &created;
    list.title = &title;
    list.program = { &full, nullptr, &nameOnly };

    std::ostringstream out;
    CSoapContext soap;
    // Output goes to a string stream for this one write and the pointer is cleared after it.
    soap->os = &out;
    ASSERT_EQ(SOAP_OK, WriteProgramList(soap.Get(), list));
    soap->os = nullptr;
    // The root carries the same namespace declarations as every message, followed by the known
    // attributes in a fixed order.
    EXPECT_EQ(std::string(kXmlDeclaration) + "<programs" + NamespaceDeclarations()
            + " version=\"15.0.1962\" creationtime=\"2023-11-14T22:13:20Z\" title=\"Tools &amp; more\">"
              "<ns1:program><ns1:name>Gr\xC3\xBC\xC3\x9F"
              "e</ns1:name><ns1:publisher>Maker &lt;Ltd&gt;</ns1:publisher>"
              "<ns1:locale>1031</ns1:locale><ns1:notes>keep</ns1:notes></ns1:program>"
              "<ns1:program><ns1:name/></ns1:program></programs>",
        out.str());
}

// The same list goes through a real file via file descriptors (sendfd and recvfd) instead of
// streams, and every field must come back unchanged.
TEST(ProgramList, RoundTripThroughAFile)
{
    std::string version = "15.0.1962";
    // 4102444800 is above 2147483647, so this also checks a creation time that does not fit in
    // 32-bit signed seconds.
    time_t created = static_cast<time_t>(4102444800LL); // 2100-01-01
    std::string title = "Caf\xC3\xA9 & Tools";
    std::string publisher = "\xE6\x97\xA5\xE6\x9C\xAC Soft";
    std::string code = "{12345678-1234-1234-1234-123456789ABC}";
    // A newline and markup characters in element text must survive the round trip.
    std::string notes = "line1\nline2 <b>";
    int locale = 1041;

    ns1__ProgramItem first;
    first.name = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E Editor";
    first.publisher = &publisher;
    first.locale = &locale;
    first.productcode = &code;
    first.notes = &notes;
    ns1__ProgramItem second;
    second.name = "Plain";
    _ns1__Programs list;
    list.version = &version;
    list.creationtime = &created;
    list.title = &title;
    list.program = { &first, &second };

    CTempFolder folder;
    std::wstring path = folder.File(L"list.qpl");
    {
        // _O_CREAT with _O_TRUNC gives an empty file; the block closes the descriptor and drops
        // the writing context before the file is opened again for reading.
        int fd = _wopen(path.c_str(), _O_RDWR | _O_CREAT | _O_TRUNC, _S_IREAD | _S_IWRITE);
        ASSERT_GE(fd, 0);
        CSoapContext soap;
        soap->sendfd = fd;
        EXPECT_EQ(SOAP_OK, WriteProgramList(soap.Get(), list));
        _close(fd);
    }

    int fd = _wopen(path.c_str(), _O_RDONLY, _S_IREAD);
    ASSERT_GE(fd, 0);
    CSoapContext soap;
    soap->recvfd = fd;
    _ns1__Programs read;
    EXPECT_EQ(SOAP_OK, ReadProgramList(soap.Get(), read));
    _close(fd);

    ASSERT_NE(nullptr, read.title);
    EXPECT_EQ(title, *read.title);
    ASSERT_NE(nullptr, read.version);
    EXPECT_EQ(version, *read.version);
    ASSERT_NE(nullptr, read.creationtime);
    EXPECT_EQ(created, *read.creationtime);
    // generator was never set, so it reads back as null: absent attributes stay null instead of
    // becoming empty text.
    EXPECT_EQ(nullptr, read.generator);
    ASSERT_EQ(2u, read.program.size());
    const ns1__ProgramItem& a = *read.program[0];
    EXPECT_EQ(first.name, a.name);
    ASSERT_TRUE(a.publisher && a.locale && a.productcode && a.notes);
    EXPECT_EQ(publisher, *a.publisher);
    EXPECT_EQ(locale, *a.locale);
    EXPECT_EQ(code, *a.productcode);
    EXPECT_EQ(notes, *a.notes);
    const ns1__ProgramItem& b = *read.program[1];
    EXPECT_EQ("Plain", b.name);
    // The second item had only a name, so every optional field stays null after the read.
    EXPECT_TRUE(!b.publisher && !b.locale && !b.productcode && !b.notes);
}

TEST(ProgramList, ImportCases)
{
    // One case: m_names lists the names expected in order, also after a failed read, and m_check
    // inspects further fields when it is set.
    struct SRow {
        const char* m_name;
        std::string m_xml;
        bool m_ok;
        int m_error; // checked only when not ok and not 0
        std::vector<std::string> m_names;
        std::function<void(const _ns1__Programs&)> m_check;
    };
    const std::string twoPrograms
        = ListDoc("", Program("<ns1:name>I1</ns1:name>") + Program("<ns1:name>I2</ns1:name>"));
    // Elements are matched by namespace URI, not by prefix, and undeclared ones read as nothing;
    // nil or foreign entries are dropped; a bad root attribute reads no program, while a bad child
    // stops the read at its own entry.
    const SRow rows[] = {
        { "zero programs", ListDoc(" version=\"15.0.1962\"", ""), true, 0, {}, nullptr },
        { "name only", ListDoc("", Program("<ns1:name>A</ns1:name>")), true, 0, { "A" },
            [](const _ns1__Programs& l) {
                ASSERT_EQ(1u, l.program.size());
                const ns1__ProgramItem& p = *l.program[0];
                EXPECT_TRUE(!p.publisher && !p.locale && !p.productcode && !p.notes);
                EXPECT_EQ(nullptr, l.title);
            } },
        { "children in another order",
            ListDoc("", Program("<ns1:notes>n</ns1:notes><ns1:locale>7</ns1:locale><ns1:name>B</ns1:name>")), true, 0,
            { "B" },
            [](const _ns1__Programs& l) {
                ASSERT_EQ(1u, l.program.size());
                const ns1__ProgramItem& p = *l.program[0];
                ASSERT_TRUE(p.notes && p.locale);
                EXPECT_EQ("n", *p.notes);
                EXPECT_EQ(7, *p.locale);
            } },
        { "another prefix bound to the service namespace",
            std::string(kXmlDeclaration) + "<programs xmlns:q=\"" + kNs
                + "\"><q:program><q:name>C</q:name></q:program></programs>",
            true, 0, { "C" }, nullptr },
        { "default namespace",
            std::string(kXmlDeclaration) + "<programs xmlns=\"" + kNs
                + "\" title=\"T\"><program><name>D</name></program></programs>",
            true, 0, { "D" },
            [](const _ns1__Programs& l) {
                ASSERT_NE(nullptr, l.title);
                EXPECT_EQ("T", *l.title);
            } },
        { "plain program elements without any namespace read as nothing",
            std::string(kXmlDeclaration) + "<programs><program><name>E</name></program></programs>", true, 0, {},
            nullptr },
        { "a nil entry and a foreign program are dropped",
            ListDoc(" xmlns:f=\"urn:foreign\"",
                Program("<ns1:name>F1</ns1:name>") + "<ns1:program xsi:nil=\"true\"/>"
                    + "<f:program><f:name>X</f:name></f:program><other/>" + Program("<ns1:name>F2</ns1:name>")),
            true, 0, { "F1", "F2" }, nullptr },
        { "unknown attributes are ignored, known ones read",
            ListDoc(" generator=\"g\" createdby=\"c\" agent=\"a\" extra=\"x\"", ""), true, 0, {},
            [](const _ns1__Programs& l) {
                ASSERT_TRUE(l.generator && l.createdby && l.agent);
                EXPECT_EQ("g", *l.generator);
                EXPECT_EQ("c", *l.createdby);
                EXPECT_EQ("a", *l.agent);
            } },
        { "an unreadable creationtime reads no program",
            ListDoc(" creationtime=\"soon\"", Program("<ns1:name>G</ns1:name>")), false, SOAP_TYPE, {}, nullptr },
        { "a bad locale stops at that entry",
            ListDoc("",
                Program("<ns1:name>H1</ns1:name>") + Program("<ns1:name>H2</ns1:name><ns1:locale>x</ns1:locale>")
                    + Program("<ns1:name>H3</ns1:name>")),
            false, SOAP_TYPE, { "H1" }, nullptr },
        { "another root element", std::string(kXmlDeclaration) + "<list xmlns:ns1=\"" + kNs + "\"/>", false,
            SOAP_TAG_MISMATCH, {}, nullptr },
        { "a truncated file keeps what was read", twoPrograms.substr(0, twoPrograms.find("I2")), false, 0, { "I1" },
            nullptr },
        { "not XML at all", "this is no program list", false, 0, {}, nullptr },
        { "an empty file", "", false, 0, {}, nullptr },
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.m_name);
        // A fresh context for each row, so no error state or temporary data carries over.
        CSoapContext soap;
        _ns1__Programs list;
        int error = ReadListText(soap.Get(), row.m_xml, list);
        // Three levels of check: SOAP_OK when the row is ok, the exact code when one is given,
        // otherwise any code but SOAP_OK.
        if (row.m_ok) {
            EXPECT_EQ(SOAP_OK, error);
        } else if (row.m_error != 0) {
            EXPECT_EQ(row.m_error, error);
        } else {
            EXPECT_NE(SOAP_OK, error);
        }
        std::vector<std::string> names;
        // Names are gathered even after a failed read, so a truncated file or a bad locale still
        // shows the entries read before the failure (I1, H1).
        for (const ns1__ProgramItem* item : list.program) {
            ASSERT_NE(nullptr, item);
            names.push_back(item->name);
        }
        EXPECT_EQ(row.m_names, names);
        if (row.m_check)
            row.m_check(list);
    }
}
