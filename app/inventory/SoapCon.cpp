// Life cycle and context preparation of the service connection.
#include "SoapCon.h"

#include <objbase.h>

CSoapCon::CSoapCon()
{
    // S_FALSE (already initialised on this thread) still needs its balancing
    // CoUninitialize; RPC_E_CHANGED_MODE does not.
    HRESULT hr = CoInitialize(nullptr);
    m_bComInitialised = SUCCEEDED(hr);
}

CSoapCon::~CSoapCon()
{
    if (m_bComInitialised)
        CoUninitialize();
}
