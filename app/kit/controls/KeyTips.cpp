/*
 * Assigns and matches key tips for one level of captions. AssignKeyTips fills a set of taken
 * characters from mnemonics first, then from each caption's own characters, then from a fixed
 * pool. When characters run out, the pool's last character becomes a shared two-character prefix.
 * MatchKeyTips compares the typed keys with the finished tips.
 */
#include "kit/controls/KeyTips.h"

#include <cwctype>
#include <set>

namespace kit {
namespace {

    const wchar_t kPool[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    const wchar_t kSecond[] = L"123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ0";

    wchar_t Upper(wchar_t c) { return static_cast<wchar_t>(std::towupper(c)); }
    bool IsTipCharacter(wchar_t c) { return std::iswalnum(c) != 0; }

} // namespace

wchar_t MnemonicOf(const std::wstring& caption)
{
    // The bound ignores a trailing "&", which has no character after it: "Save &As" gives 'A', and
    // "Fish && Chips" gives 0.
    for (size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != L'&')
            continue;
        if (caption[i + 1] == L'&') {
            ++i;
            continue;
        }
        // Only the first single "&" counts; if a non-alphanumeric character follows it, the search
        // ends with 0.
        return IsTipCharacter(caption[i + 1]) ? Upper(caption[i + 1]) : 0;
    }
    return 0;
}

std::vector<std::wstring> AssignKeyTips(const std::vector<std::wstring>& captions)
{
    std::vector<std::wstring> tips(captions.size());
    std::set<wchar_t> taken;
    auto take = [&](size_t index, wchar_t c) {
        if (c == 0 || taken.count(c) != 0)
            return false;
        taken.insert(c);
        tips[index] = std::wstring(1, c);
        return true;
    };
    // Mnemonics are taken first, in caption order, so they beat any letter a caption would pick. A
    // duplicate mnemonic leaves its later caption to the passes below.
    for (size_t i = 0; i < captions.size(); ++i)
        take(i, MnemonicOf(captions[i]));

    std::vector<size_t> left;
    for (size_t i = 0; i < captions.size(); ++i) {
        if (!tips[i].empty())
            continue;
        const std::wstring& caption = captions[i];
        bool done = false;
        // First letters of the words, then any letter or digit of the caption.
        for (size_t k = 0; k < caption.size() && !done; ++k) {
            // A character after "&" also starts a word, so for "E&xit" the X is tried right after
            // the E, before i and t.
            bool wordStart = k == 0 || !IsTipCharacter(caption[k - 1]) || caption[k - 1] == L'&';
            if (wordStart && IsTipCharacter(caption[k]))
                done = take(i, Upper(caption[k]));
        }
        for (size_t k = 0; k < caption.size() && !done; ++k) {
            if (IsTipCharacter(caption[k]))
                done = take(i, Upper(caption[k]));
        }
        for (const wchar_t* c = kPool; *c != 0 && !done; ++c)
            done = take(i, *c);
        if (!done)
            left.push_back(i);
    }
    if (left.empty())
        return tips;

    // Every single character is taken: the owner of the last one shares it as a prefix.
    const wchar_t prefix = kPool[sizeof(kPool) / sizeof(kPool[0]) - 2];
    for (std::wstring& tip : tips) {
        if (tip.size() == 1 && tip[0] == prefix)
            tip = std::wstring { prefix, kSecond[0] };
    }
    // Leftovers get "92", "93" and onward in order. kSecond holds 36 characters and its first goes
    // to the former "9" owner, so at most 35 leftovers get a tip; any later ones stay empty.
    for (size_t k = 0; k < left.size() && k + 1 < sizeof(kSecond) / sizeof(kSecond[0]) - 1; ++k)
        tips[left[k]] = std::wstring { prefix, kSecond[k + 1] };
    return tips;
}

KeyTipMatch MatchKeyTips(const std::vector<std::wstring>& tips, const std::wstring& typed)
{
    KeyTipMatch match;
    std::wstring upper;
    for (wchar_t c : typed)
        upper += Upper(c);
    for (size_t i = 0; i < tips.size(); ++i) {
        const std::wstring& tip = tips[i];
        // Empty typed input matches nothing. With tips "91" and "92", typing "9" gives no exact
        // match but partial true.
        if (tip.empty() || upper.empty())
            continue;
        if (tip == upper)
            match.exact = static_cast<int>(i);
        else if (tip.size() > upper.size() && tip.compare(0, upper.size(), upper) == 0)
            match.partial = true;
    }
    return match;
}

} // namespace kit
