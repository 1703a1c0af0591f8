#pragma once
// The program under test asks the local test service: both endpoints at its
// address over plain HTTP, and no scheduled search of its own. The settings
// are put back after the test.
#include <windows.h>

#include <string>

#include "ScopedRegistryValue.h"

namespace e2e {

class CScopedServiceSettings {
public:
    CScopedServiceSettings();
    CScopedServiceSettings(const CScopedServiceSettings&) = delete;
    CScopedServiceSettings& operator=(const CScopedServiceSettings&) = delete;

    // ERROR_SUCCESS, or the code of the first value that could not be set.
    LONG Use(const std::string& serviceUrl);

private:
    CScopedRegistryValue m_serverUrl;
    CScopedRegistryValue m_serverSecUrl;
    CScopedRegistryValue m_ssl;
    CScopedRegistryValue m_updateActive;
};

} // namespace e2e
