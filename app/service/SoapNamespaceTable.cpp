// The namespace table of every gSOAP context of the program (service calls and
// program-list files). Written here rather than taken from the generated .nsmap,
// which leaves out the SOAP 1.2 binding "ns3": the table is declared in full,
// in this order, on the first element of every message and file.
#include "service/ServiceNamespace.h"

#include "stdsoap2.h"

SOAP_NMAC struct Namespace namespaces[] = {
    { "SOAP-ENV", "http://schemas.xmlsoap.org/soap/envelope/", "http://www.w3.org/*/soap-envelope", nullptr },
    { "SOAP-ENC", "http://schemas.xmlsoap.org/soap/encoding/", "http://www.w3.org/*/soap-encoding", nullptr },
    { "xsi", "http://www.w3.org/2001/XMLSchema-instance", "http://www.w3.org/*/XMLSchema-instance", nullptr },
    { "xsd", "http://www.w3.org/2001/XMLSchema", "http://www.w3.org/*/XMLSchema", nullptr },
    { "ns2", QLB_SERVICE_NAMESPACE "/UpdateSoap", nullptr, nullptr },
    { "ns1", QLB_SERVICE_NAMESPACE, nullptr, nullptr },
    { "ns3", QLB_SERVICE_NAMESPACE "/UpdateSoap12", nullptr, nullptr },
    { nullptr, nullptr, nullptr, nullptr },
};
