#pragma once
// The update service's namespace URI: the target namespace of every record and
// the first part of every SOAP action. binding/UpdateService.gsoap.h repeats it
// in its //gsoap directives (the generator cannot include this file).
#define QLB_SERVICE_NAMESPACE "http://www.quellbrook.com/Ferrowick"

const char* const kServiceNamespaceUri = QLB_SERVICE_NAMESPACE;
