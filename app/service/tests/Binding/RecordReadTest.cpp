// Reading records as the service sends them: any child order, unknown children
// skipped, nil versus empty versus missing, defaults for missing children.
#include "../XmlTestUtil.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Only this URI matters to the reader; the rows bind it to ns1, to another prefix or to the
// default namespace.
const std::string kNs = kServiceNamespaceUri;
// Declared on the wrappers so rows can mark elements with xsi:nil.
const std::string kXsi = "http://www.w3.org/2001/XMLSchema-instance";

// Wraps children in a complete ProductInfosV4 element that declares ns1 and xsi. For example,
// Infos("<ns1:RequestId>1</ns1:RequestId>") is a whole record ready for ReadXml.
std::string Infos(const std::string& children)
{
    return "<ns1:ProductInfosV4 xmlns:ns1=\"" + kNs + "\" xmlns:xsi=\"" + kXsi + "\">" + children
        + "</ns1:ProductInfosV4>";
}

std::string Message(const std::string& children)
{
    return "<ns1:MessageInfos xmlns:ns1=\"" + kNs + "\" xmlns:xsi=\"" + kXsi + "\">" + children + "</ns1:MessageInfos>";
}

// A null pointer, meaning the element was missing or nil, never matches, not even an expected
// empty text.
bool IsText(const std::string* value, const char* expected) { return value != nullptr && *value == expected; }

} // namespace

// Each row holds input XML, the code ReadXml must return, and a check that runs only when one is
// given; the error rows have none.
TEST(RecordRead, ProductInfosTable)
{
    struct SRow {
        const char* m_name;
        std::string m_xml;
        int m_error;
        std::function<void(const ns1__ProductInfosV4&)> m_check;
    };
    const SRow rows[] = {
        { "children in reverse order",
            Infos(
                "<ns1:VersionPatterns/><ns1:SecurityLevel>3</ns1:SecurityLevel><ns1:AverageRating>4</ns1:AverageRating>"
                "<ns1:IsSystem>true</ns1:IsSystem><ns1:License>Free</ns1:License><ns1:LastVersion>2.0</ns1:LastVersion>"
                "<ns1:IsUpdateAvailable>1</ns1:IsUpdateAvailable><ns1:ProductId>77</ns1:ProductId>"
                "<ns1:RequestId>12</ns1:RequestId>"),
            SOAP_OK,
            [](const ns1__ProductInfosV4& p) {
                // Children given in reverse schema order still land on their members, because the
                // context is not strict.
                EXPECT_EQ(12, p.RequestId);
                EXPECT_EQ(77, p.ProductId);
                // The text "1" reads as true for a bool member, just as "true" does for IsSystem.
                EXPECT_TRUE(p.IsUpdateAvailable);
                EXPECT_TRUE(IsText(p.LastVersion, "2.0"));
                EXPECT_TRUE(IsText(p.License, "Free"));
                EXPECT_TRUE(p.IsSystem);
                EXPECT_EQ(4, p.AverageRating);
                EXPECT_EQ(3, p.SecurityLevel);
                // An empty array element yields an allocated array with no entries, not a null
                // pointer.
                ASSERT_NE(nullptr, p.VersionPatterns);
                EXPECT_TRUE(p.VersionPatterns->Pattern.empty());
            } },
        { "a repeated child: the first wins",
            Infos("<ns1:RequestId>1</ns1:RequestId><ns1:LastVersion>1.0</ns1:LastVersion>"
                  "<ns1:RequestId>2</ns1:RequestId><ns1:LastVersion>9.9</ns1:LastVersion>"),
            SOAP_OK,
            [](const ns1__ProductInfosV4& p) {
                // The later RequestId 2 and LastVersion 9.9 are ignored; only the first occurrence
                // of each child is kept.
                EXPECT_EQ(1, p.RequestId);
                EXPECT_TRUE(IsText(p.LastVersion, "1.0"));
            } },
        { "an undeclared child between known ones is skipped with its content",
            Infos("<ns1:RequestId>1</ns1:RequestId><ns1:NewerField a=\"1\"><ns1:ProductId>99</ns1:ProductId>"
                  "<deep><deeper/></deep></ns1:NewerField><ns1:ProductId>5</ns1:ProductId>"),
            SOAP_OK,
            [](const ns1__ProductInfosV4& p) {
                // The ProductId 99 nested inside the undeclared element is skipped with it, so
                // only the outer 5 is read.
                EXPECT_EQ(1, p.RequestId);
                EXPECT_EQ(5, p.ProductId);
            } },
        { "missing required children keep their defaults", Infos("<ns1:RequestId>3</ns1:RequestId>"), SOAP_OK,
            [](const ns1__ProductInfosV4& p) {
                EXPECT_EQ(3, p.RequestId);
                // The loop set IsSystem to true and AverageRating to 9 before reading, so false
                // and 0 here show that the read reset them.
                EXPECT_FALSE(p.IsSystem);
                EXPECT_EQ(0, p.AverageRating);
                EXPECT_EQ(0, p.SecurityLevel);
                // Optional pointer members whose elements are missing stay null.
                EXPECT_EQ(nullptr, p.Description);
                EXPECT_EQ(nullptr, p.BuyInfos);
            } },
        { "another prefix bound to the service namespace",
            "<q:ProductInfosV4 xmlns:q=\"" + kNs
                + "\"><q:RequestId>7</q:RequestId><q:CompanyName>Maker</q:CompanyName>"
                  "</q:ProductInfosV4>",
            SOAP_OK,
            [](const ns1__ProductInfosV4& p) {
                // The prefix q resolves to the same URI, so elements are matched by namespace, not
                // by prefix text.
                EXPECT_EQ(7, p.RequestId);
                EXPECT_TRUE(IsText(p.CompanyName, "Maker"));
            } },
        { "default namespace, as typical service stacks answer",
            "<ProductInfosV4 xmlns=\"" + kNs
                + "\"><RequestId>8</RequestId><Requirements><string>4 GB</string>"
                  "<string>Windows 7</string></Requirements></ProductInfosV4>",
            SOAP_OK,
            [](const ns1__ProductInfosV4& p) {
                // Unprefixed elements in the default namespace match as well, and the string
                // children fill the vector in document order.
                EXPECT_EQ(8, p.RequestId);
                ASSERT_NE(nullptr, p.Requirements);
                EXPECT_EQ((std::vector<std::string> { "4 GB", "Windows 7" }), p.Requirements->string);
            } },
        { "nested arrays: a nil pattern stays a null entry",
            Infos("<ns1:BuyInfos><ns1:BuyInfosV4><ns1:Price>19.5</ns1:Price><ns1:LinkId>4</ns1:LinkId>"
                  "<ns1:DisplayName>Shop</ns1:DisplayName></ns1:BuyInfosV4></ns1:BuyInfos>"
                  "<ns1:VersionPatterns><ns1:Pattern><ns1:Id>1</ns1:Id></ns1:Pattern><ns1:Pattern xsi:nil=\"true\"/>"
                  "<ns1:Pattern><ns1:Id>3</ns1:Id><ns1:File>a.exe</ns1:File></ns1:Pattern></ns1:VersionPatterns>"),
            SOAP_OK,
            [](const ns1__ProductInfosV4& p) {
                ASSERT_NE(nullptr, p.BuyInfos);
                ASSERT_EQ(1u, p.BuyInfos->BuyInfosV4.size());
                // 19.5 is exact in binary floating point, so the float compare does not depend on
                // rounding.
                EXPECT_FLOAT_EQ(19.5f, p.BuyInfos->BuyInfosV4[0]->Price);
                EXPECT_EQ(4, p.BuyInfos->BuyInfosV4[0]->LinkId);
                ASSERT_NE(nullptr, p.VersionPatterns);
                const auto& patterns = p.VersionPatterns->Pattern;
                ASSERT_EQ(3u, patterns.size());
                ASSERT_NE(nullptr, patterns[0]);
                // A raw read keeps the nil entry as null at index 1, so the indexes stay aligned
                // with the XML; only ReadProgramList strips such entries.
                EXPECT_EQ(nullptr, patterns[1]);
                ASSERT_NE(nullptr, patterns[2]);
                // The pattern after the nil one still carries its own values.
                EXPECT_EQ(3, patterns[2]->Id);
                EXPECT_TRUE(IsText(patterns[2]->File, "a.exe"));
            } },
        { "an envelope element inside a record ends the read with a tag mismatch",
            Infos("<ns1:RequestId>1</ns1:RequestId><SOAP-ENV:Body "
                  "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"/>"),
            SOAP_TAG_MISMATCH, nullptr },
        { "a value that is no number is a type error", Infos("<ns1:RequestId>twelve</ns1:RequestId>"), SOAP_TYPE,
            nullptr },
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.m_name);
        // A fresh context per row, so neither the memory nor the error state of one row reaches
        // the next.
        CSoapContext soap;
        ns1__ProductInfosV4 infos;
        // Filled beforehand: reading resets every member first.
        infos.IsSystem = true;
        infos.AverageRating = 9;
        // The tag names the root element the read must find. The result is the context's gSOAP
        // error code.
        EXPECT_EQ(row.m_error, ReadXml(soap.Get(), row.m_xml, infos, "ns1:ProductInfosV4"));
        // Error rows carry no check, since the record may be only partly filled after a failure.
        if (row.m_check)
            row.m_check(infos);
    }
}

TEST(RecordRead, MessageInfosNilEmptyMissing)
{
    struct SRow {
        const char* m_name;
        std::string m_children;
        const char* m_url; // null: no Url expected
    };
    // Nil and missing both give a null Url. An empty element, with or without an end tag, gives an
    // empty string. The set row shows &amp; decoded to & and that Url may follow Id.
    const SRow rows[] = {
        { "nil", "<ns1:Url xsi:nil=\"true\"/><ns1:Id>1</ns1:Id>", nullptr },
        { "empty", "<ns1:Url/><ns1:Id>1</ns1:Id>", "" },
        { "empty with end tag", "<ns1:Url></ns1:Url><ns1:Id>1</ns1:Id>", "" },
        { "missing", "<ns1:Id>1</ns1:Id>", nullptr },
        { "set", "<ns1:Id>1</ns1:Id><ns1:Url>http://a/?x=1&amp;y=2</ns1:Url>", "http://a/?x=1&y=2" },
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.m_name);
        CSoapContext soap;
        ns1__MessageInfos message;
        ASSERT_EQ(SOAP_OK, ReadXml(soap.Get(), Message(row.m_children), message, "ns1:MessageInfos"));
        // Id is read in every row, which shows the Url element in any of its forms never ended the
        // read early.
        EXPECT_EQ(1, message.Id);
        if (row.m_url == nullptr) {
            EXPECT_EQ(nullptr, message.Url);
        } else {
            EXPECT_TRUE(IsText(message.Url, row.m_url));
        }
    }
}

// With SOAP_C_UTFSTRING the non-ASCII bytes pass through unchanged; only the entity references are
// decoded.
TEST(RecordRead, TextPassesAsUtf8)
{
    CSoapContext soap;
    ns1__MessageInfos message;
    // "Grüße & <Neuigkeiten> 日本" as UTF-8, escaped where XML needs it.
    ASSERT_EQ(SOAP_OK,
        ReadXml(soap.Get(),
            Message("<ns1:Title>Gr\xC3\xBC\xC3\x9F"
                    "e &amp; &lt;Neuigkeiten&gt; \xE6\x97\xA5\xE6\x9C\xAC</ns1:Title>"),
            message, "ns1:MessageInfos"));
    // The expected text is the same bytes with &amp;, &lt; and &gt; replaced by their characters.
    EXPECT_TRUE(IsText(message.Title,
        "Gr\xC3\xBC\xC3\x9F"
        "e & <Neuigkeiten> \xE6\x97\xA5\xE6\x9C\xAC"));
}

TEST(RecordRead, ArchitectureNames)
{
    struct SRow {
        const char* m_text;
        int m_error;
        ns1__ArchitectureTypes m_value;
    };
    // Enum names are matched exactly and case-sensitively, so "X64BIT" fails with SOAP_TYPE.
    const SRow rows[] = {
        { "x32Bit", SOAP_OK, ns1__ArchitectureTypes__x32Bit },
        { "x64Bit", SOAP_OK, ns1__ArchitectureTypes__x64Bit },
        { "IA64Bit", SOAP_OK, ns1__ArchitectureTypes__IA64Bit },
        { "X64BIT", SOAP_TYPE, ns1__ArchitectureTypes__x32Bit },
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.m_text);
        CSoapContext soap;
        ns1__ProductPropertiesV3 props;
        std::string xml = "<ns1:ProductPropertiesV3 xmlns:ns1=\"" + kNs + "\"><ns1:ArchitectureType>" + row.m_text
            + "</ns1:ArchitectureType></ns1:ProductPropertiesV3>";
        EXPECT_EQ(row.m_error, ReadXml(soap.Get(), xml, props, "ns1:ProductPropertiesV3"));
        // The enum value is compared only on success; the failing row's value is not checked.
        if (row.m_error == SOAP_OK) {
            EXPECT_EQ(row.m_value, props.ArchitectureType);
        }
    }
}

// A reset response drops its pointers without deleting what they point to:
// the objects of the first read stay valid until the context is ended.
TEST(RecordRead, SecondReadOnOneContextReadsFreshAndKeepsTheFirst)
{
    // Both reads share this one context, which holds the objects of both.
    CSoapContext soap;
    ns1__ProductsResponseV4 response;
    std::string head = "<ns1:ProductsResponseV4 xmlns:ns1=\"" + kNs + "\">";
    ASSERT_EQ(SOAP_OK,
        ReadXml(soap.Get(),
            head
                + "<ns1:LastServerUpdate>2024-01-01T00:00:00Z</ns1:LastServerUpdate><ns1:ProductInfos>"
                  "<ns1:ProductInfosV4><ns1:RequestId>41</ns1:RequestId></ns1:ProductInfosV4>"
                  "</ns1:ProductInfos></ns1:ProductsResponseV4>",
            response, "ns1:ProductsResponseV4"));
    ASSERT_NE(nullptr, response.ProductInfos);
    // The first array is kept so the test can show it survives the second read.
    ns1__ArrayOfProductInfosV4* first = response.ProductInfos;

    ASSERT_EQ(SOAP_OK,
        ReadXml(soap.Get(), head + "<ns1:ProductInfos/></ns1:ProductsResponseV4>", response, "ns1:ProductsResponseV4"));
    // The second XML has no LastServerUpdate, so the reset leaves 0 instead of the first read's
    // time.
    EXPECT_EQ(0, response.LastServerUpdate);
    ASSERT_NE(nullptr, response.ProductInfos);
    // The second read allocates a new array instead of reusing the first.
    EXPECT_NE(first, response.ProductInfos);
    EXPECT_TRUE(response.ProductInfos->ProductInfosV4.empty());
    // The first array still holds RequestId 41, because the context was not ended between the
    // reads.
    ASSERT_EQ(1u, first->ProductInfosV4.size());
    EXPECT_EQ(41, first->ProductInfosV4[0]->RequestId);
}
