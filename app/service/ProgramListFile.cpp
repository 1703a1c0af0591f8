#include "service/ProgramListFile.h"

#include <algorithm>

namespace {

// The generated writer would name the root "ns1:Programs"; the file's root is
// the unprefixed "programs".
const char kRootTag[] = "programs";

} // namespace

int WriteProgramList(struct soap* soap, const _ns1__Programs& list)
{
    if (soap == nullptr)
        return SOAP_ERR;
    soap_free_temp(soap); // as the generated soap_write_<T> does
    list.soap_serialize(soap);
    if (soap_begin_send(soap) != SOAP_OK || list.soap_put(soap, kRootTag, "") != SOAP_OK)
        return soap->error;
    return soap_end_send(soap);
}

int ReadProgramList(struct soap* soap, _ns1__Programs& list)
{
    if (soap == nullptr)
        return SOAP_ERR;
    list.soap_default(soap);
    if (soap_begin_recv(soap) == SOAP_OK && list.soap_get(soap, kRootTag, nullptr) != nullptr)
        soap_end_recv(soap);
    // An entry written with xsi:nil reads as a null item: no caller wants one.
    auto& items = list.program;
    items.erase(std::remove(items.begin(), items.end(), nullptr), items.end());
    return soap->error;
}
