#pragma once
// Every gSOAP context of the program is made the same way: UTF-8 strings in
// and out, never strict (readers take children in any order, skip unknown ones
// and leave missing required ones at their defaults), the program's namespace
// table, and the program's own User-Agent on every request.
#include "soapH.h"

// "Quellbrook 15.0.1962": the value of the User-Agent header of every request.
const char* ServiceUserAgent();

// A new context (C heap), or null when memory runs out. Free it with
// FreeServiceContext. The TLS library is set up first (InitServiceTls).
struct soap* NewServiceContext();

// Sets up the runtime's TLS library once per process. Every new context would
// otherwise do it itself behind a plain flag, which threads making their
// first contexts at the same time pass together. NewServiceContext calls it
// before it makes a context; the application may call it early at start.
void InitServiceTls();
// Tests: the set-up to run instead of the runtime's, and that it has not run
// yet; null restores the runtime's.
void ResetServiceTlsForTests(void (*setUp)());

// Deletes the objects the context made, frees its temporary data, closes it
// and frees it, in that order. Null is ignored.
void FreeServiceContext(struct soap* soap);

// Replaces the runtime's User-Agent on a context initialised elsewhere
// (NewServiceContext does this itself). Returns the gSOAP error code.
int InstallServiceUserAgent(struct soap* soap);

// Owns one context made by NewServiceContext.
class CSoapContext {
public:
    CSoapContext()
        : m_soap(NewServiceContext())
    {
    }
    ~CSoapContext() { FreeServiceContext(m_soap); }
    CSoapContext(const CSoapContext&) = delete;
    CSoapContext& operator=(const CSoapContext&) = delete;

    // Null when memory ran out.
    struct soap* Get() const { return m_soap; }
    struct soap* operator->() const { return m_soap; }

private:
    struct soap* m_soap;
};
