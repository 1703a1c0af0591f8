#pragma once
// Reading and writing single binding records through in-memory streams, for
// the tests of the service binding.
#include "service/ServiceNamespace.h"
#include "service/SoapContext.h"

#include <sstream>
#include <string>

// The xmlns declarations that the first element of every message or file carries.
inline std::string NamespaceDeclarations()
{
    return std::string(" xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\""
                       " xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\""
                       " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""
                       " xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\""
                       " xmlns:ns2=\"")
        + kServiceNamespaceUri + "/UpdateSoap\" xmlns:ns1=\"" + kServiceNamespaceUri + "\" xmlns:ns3=\""
        + kServiceNamespaceUri + "/UpdateSoap12\"";
}

// Reads one element named tag (e.g. "ns1:ProductInfosV4") into object, which
// is reset first. Returns the gSOAP error code.
template <class T> int ReadXml(struct soap* soap, const std::string& xml, T& object, const char* tag)
{
    std::istringstream in(xml);
    soap->is = &in;
    object.soap_default(soap);
    int result = soap_begin_recv(soap);
    if (result == SOAP_OK)
        result = object.soap_get(soap, tag, nullptr) == nullptr ? soap->error : soap_end_recv(soap);
    soap->is = nullptr;
    return result;
}

// Writes object as the element named tag; the text starts with the XML declaration.
template <class T> std::string WriteXml(struct soap* soap, const T& object, const char* tag, int* error = nullptr)
{
    std::ostringstream out;
    soap->os = &out;
    soap_free_temp(soap);
    object.soap_serialize(soap);
    int result = soap_begin_send(soap);
    if (result == SOAP_OK)
        result = object.soap_put(soap, tag, "");
    if (result == SOAP_OK)
        result = soap_end_send(soap);
    soap->os = nullptr;
    if (error != nullptr)
        *error = result;
    return out.str();
}

const char kXmlDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
