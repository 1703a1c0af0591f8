#include "views/ResText.h"

#include "kit/app/ResourceChain.h"

#include <map>
#include <utility>

const std::wstring& ResText(UINT id)
{
    // Main thread only, as the views. The language library is part of the
    // key, so a library loaded later is never answered from an older one.
    static std::map<std::pair<HMODULE, UINT>, std::wstring> cache;
    auto key = std::make_pair(kit::ResourceChain::LanguageLibrary(), id);
    auto found = cache.find(key);
    if (found == cache.end())
        found = cache.emplace(key, kit::ResourceChain::String(id)).first;
    return found->second;
}
