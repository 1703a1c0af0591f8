// Writing records: required children always, optional ones only when set, in
// schema order; array items named after the schema; dates in UTC beyond 2038.
#include "../XmlTestUtil.h"

#include <gtest/gtest.h>

namespace {

// Builds the expected text of a standalone element: the XML declaration, the opening tag with the
// namespace declarations from NamespaceDeclarations, the children verbatim, then the closing tag.
// WriteXml output is compared to it as one whole string, so any extra whitespace makes a test
// fail.
std::string Doc(const std::string& tag, const std::string& children)
{
    return kXmlDeclaration + ("<" + tag) + NamespaceDeclarations() + ">" + children + "</" + tag + ">";
}

} // namespace

TEST(RecordWrite, ProductPropertiesOptionalChildren)
{
    // Holds <, > and &, so the expected Name child shows &lt;, &gt; and &amp;.
    std::string name = "Editor <Pro> & Co";
    std::string updateLink = "http://u/";
    int pattern = 5;

    struct SRow {
        const char* m_name;
        bool m_setOptional;
        int* m_patternId;
        std::string m_children;
    };
    // The children written in every row; in the rows with optional fields, Name is expected
    // between RequestId and LocaleId, not appended after these.
    const std::string required = "<ns1:RequestId>7</ns1:RequestId><ns1:LocaleId>1031</ns1:LocaleId>"
                                 "<ns1:InstallDate>2021-03-04T05:06:07Z</ns1:InstallDate>"
                                 "<ns1:ArchitectureType>x64Bit</ns1:ArchitectureType>";
    const SRow rows[] = {
        { "all pointers null: required children only, in schema order", false, nullptr, required },
        { "optional children in schema order, no pattern id", true, nullptr,
            "<ns1:RequestId>7</ns1:RequestId><ns1:Name>Editor &lt;Pro&gt; &amp; Co</ns1:Name>"
            "<ns1:LocaleId>1031</ns1:LocaleId><ns1:InstallDate>2021-03-04T05:06:07Z</ns1:InstallDate>"
            "<ns1:ArchitectureType>x64Bit</ns1:ArchitectureType><ns1:UpdateLink>http://u/</ns1:UpdateLink>" },
        { "pattern id comes last, after UpdateLink", true, &pattern,
            "<ns1:RequestId>7</ns1:RequestId><ns1:Name>Editor &lt;Pro&gt; &amp; Co</ns1:Name>"
            "<ns1:LocaleId>1031</ns1:LocaleId><ns1:InstallDate>2021-03-04T05:06:07Z</ns1:InstallDate>"
            "<ns1:ArchitectureType>x64Bit</ns1:ArchitectureType><ns1:UpdateLink>http://u/</ns1:UpdateLink>"
            "<ns1:PatternId>5</ns1:PatternId>" },
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.m_name);
        CSoapContext soap;
        ns1__ProductPropertiesV3 props;
        props.RequestId = 7;
        props.LocaleId = 1031;
        // 1614834367 seconds after the epoch is expected back as 2021-03-04T05:06:07Z, in UTC with
        // the Z suffix.
        props.InstallDate = 1614834367; // 2021-03-04T05:06:07Z
        props.ArchitectureType = ns1__ArchitectureTypes__x64Bit;
        if (row.m_setOptional) {
            props.Name = &name;
            props.UpdateLink = &updateLink;
        }
        props.PatternId = row.m_patternId;
        // Starts at -1 so the check below passes only if WriteXml stores SOAP_OK into it.
        int error = -1;
        EXPECT_EQ(Doc("ns1:ProductPropertiesV3", row.m_children),
            WriteXml(soap.Get(), props, "ns1:ProductPropertiesV3", &error));
        EXPECT_EQ(SOAP_OK, error);
    }
}

TEST(RecordWrite, ArrayItemsAndEmptyArrays)
{
    CSoapContext soap;
    ns1__ArrayOfInt ints;
    // Items are written as ns1:int, the schema's item name, not the member name int_; the negative
    // item keeps its sign.
    ints.int_ = { 3, -1 };
    EXPECT_EQ(Doc("ns1:ArrayOfInt", "<ns1:int>3</ns1:int><ns1:int>-1</ns1:int>"),
        WriteXml(soap.Get(), ints, "ns1:ArrayOfInt"));

    ns1__ArrayOfString strings;
    // The empty item is expected as the self-closing <ns1:string/>.
    strings.string = { "a", "" };
    EXPECT_EQ(Doc("ns1:ArrayOfString", "<ns1:string>a</ns1:string><ns1:string/>"),
        WriteXml(soap.Get(), strings, "ns1:ArrayOfString"));

    // A null record entry writes nothing.
    ns1__Pattern pattern;
    pattern.Id = 2;
    ns1__ArrayOfPattern patterns;
    // Only the second entry produces a Pattern element; the null entry is skipped, not written as
    // an empty element.
    patterns.Pattern = { nullptr, &pattern };
    EXPECT_EQ(Doc("ns1:ArrayOfPattern", "<ns1:Pattern><ns1:Id>2</ns1:Id></ns1:Pattern>"),
        WriteXml(soap.Get(), patterns, "ns1:ArrayOfPattern"));

    // An empty array round-trips to an element without children.
    ns1__ArrayOfMessageInfos empty;
    std::string xml = WriteXml(soap.Get(), empty, "ns1:ArrayOfMessageInfos");
    EXPECT_EQ(Doc("ns1:ArrayOfMessageInfos", ""), xml);
    ns1__ArrayOfMessageInfos read;
    ASSERT_EQ(SOAP_OK, ReadXml(soap.Get(), xml, read, "ns1:ArrayOfMessageInfos"));
    EXPECT_TRUE(read.MessageInfos.empty());
}

TEST(RecordWrite, DateTimeForms)
{
    struct SRow {
        const char* m_text;
        int m_error;
        time_t m_value;
    };
    // Every accepted form reduces to the same instant, 1714464000: 09:00 at +01:00 becomes 08:00
    // UTC, and the .250 fraction is dropped. Text that is not a date must fail with SOAP_TYPE.
    const SRow rows[] = {
        { "2024-04-30T08:00:00Z", SOAP_OK, 1714464000 },
        { "20240430T080000Z", SOAP_OK, 1714464000 },
        { "2024-04-30T09:00:00+01:00", SOAP_OK, 1714464000 },
        { "2024-04-30T08:00:00.250Z", SOAP_OK, 1714464000 },
        // Beyond 2038: needs the 64-bit time_t of the i686 build.
        { "2100-01-01T00:00:00Z", SOAP_OK, static_cast<time_t>(4102444800LL) },
        { "yesterday", SOAP_TYPE, 0 },
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.m_text);
        CSoapContext soap;
        ns1__MessageInfos message;
        // Built by hand with only the namespace ns1 needs, so the reader is checked on input that
        // WriteXml did not produce.
        std::string xml = std::string("<ns1:MessageInfos xmlns:ns1=\"") + kServiceNamespaceUri + "\"><ns1:Date>"
            + row.m_text + "</ns1:Date></ns1:MessageInfos>";
        EXPECT_EQ(row.m_error, ReadXml(soap.Get(), xml, message, "ns1:MessageInfos"));
        if (row.m_error == SOAP_OK) {
            EXPECT_EQ(row.m_value, message.Date);
        }
    }
}

TEST(RecordWrite, DateBeyond2038RoundTrips)
{
    // With a 32-bit time_t the build stops here instead of 4102444800 wrapping, since it exceeds
    // the largest 32-bit signed value.
    static_assert(sizeof(time_t) == 8, "dates from 2038 on need a 64-bit time_t");
    CSoapContext soap;
    ns1__MessageInfos message;
    message.Date = static_cast<time_t>(4102444800LL);
    std::string xml = WriteXml(soap.Get(), message, "ns1:MessageInfos");
    // Searched for rather than compared whole, so only the Date text is pinned; the full document
    // is printed on failure.
    EXPECT_NE(std::string::npos, xml.find("<ns1:Date>2100-01-01T00:00:00Z</ns1:Date>")) << xml;
    ns1__MessageInfos read;
    ASSERT_EQ(SOAP_OK, ReadXml(soap.Get(), xml, read, "ns1:MessageInfos"));
    EXPECT_EQ(message.Date, read.Date);
}
