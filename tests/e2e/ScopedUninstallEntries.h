#pragma once
// Uninstall entries of the prefix's current user for a test, removed again:
// one per display name, with a version, a maker and notepad as the uninstall
// command, under the key names <prefix>0, <prefix>1, ...
#include <string>
#include <vector>

namespace e2e {

class CScopedUninstallEntries {
public:
    CScopedUninstallEntries(const std::wstring& keyPrefix, const std::vector<std::wstring>& displayNames);
    ~CScopedUninstallEntries();
    CScopedUninstallEntries(const CScopedUninstallEntries&) = delete;
    CScopedUninstallEntries& operator=(const CScopedUninstallEntries&) = delete;

    // How many were written.
    size_t Count() const { return m_paths.size(); }

private:
    std::vector<std::wstring> m_paths;
};

} // namespace e2e
