#pragma once
// Key tips: the letters shown over a ribbon's controls while the keyboard
// drives it (after Alt or F10). Each level (the system button and the tabs;
// the controls of a tab; the controls of a dropped-down group) has its own
// set of tips, unique on that level.
#include <string>
#include <vector>

namespace kit {

// The tips of one level, one per caption, in upper case. A caption's "&"
// mnemonic is its tip unless an earlier caption's mnemonic took it; the
// others get, in order, the first free first letter of one of their words,
// else any free letter or digit of the caption, else any free letter or
// digit. When more than 36 captions leave some without a free character,
// those and the owner of the last one ("9") get two characters ("91",
// "92"...), so no tip is the start of another. An empty caption counts as
// one without letters.
std::vector<std::wstring> AssignKeyTips(const std::vector<std::wstring>& captions);

// The character after a caption's "&" (upper case); 0 without one ("&&" is a plain "&").
wchar_t MnemonicOf(const std::wstring& caption);

// Which tips the typed characters lead to: the index of the tip that equals
// them (-1 for none), and whether some longer tip still starts with them.
struct KeyTipMatch {
    int exact = -1;
    bool partial = false;
};
KeyTipMatch MatchKeyTips(const std::vector<std::wstring>& tips, const std::wstring& typed);

} // namespace kit
