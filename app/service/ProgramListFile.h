#pragma once
// The program-list file (".qpl") through the binding: the XML declaration, a
// line feed, then the root element "programs" (no prefix, the namespace
// declarations, the set attributes) with one "ns1:program" per entry.
// Opening the file and filling the records is the caller's work; these
// functions use whatever output or input the context has (sendfd/recvfd or
// os/is).
#include "soapH.h"

// Writes the list as the root "programs". Returns the gSOAP error code, 0 on
// success; a failing write stops at once.
int WriteProgramList(struct soap* soap, const _ns1__Programs& list);

// Reads a root element named "programs" (its namespace is not checked) into
// list, which is reset first. Entries written as nil are dropped, so
// list.program never holds null. Returns the gSOAP error code; list.program
// holds the entries read before a failure, and they live in the context.
int ReadProgramList(struct soap* soap, _ns1__Programs& list);
