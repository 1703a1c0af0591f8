/*
 * Parses wide printf-style formats one conversion at a time and reduces each to a one-letter
 * argument kind, so two formats are compared by what they read rather than by their text. Flags,
 * widths and precisions are skipped, except "*", which reads an int. The size prefix decides the
 * width of integers and strings.
 */
#include "kit/app/FormatCheck.h"

#include <cwchar>

namespace kit {

namespace {

    enum class Size { None, Short, Long, LongLong, PointerSized, Int32, Int64, Wide };

    char IntegerKind(Size size)
    {
        switch (size) {
        case Size::LongLong:
        case Size::Int64:
            return 'I';
        case Size::PointerSized:
            // "I" follows the pointer size: 'I' in 64-bit builds, 'i' in 32-bit ones.
            return sizeof(void*) == 8 ? 'I' : 'i';
        default:
            return 'i';
        }
    }

} // namespace

bool FormatArgumentKinds(const std::wstring& format, std::vector<char>& kinds)
{
    kinds.clear();
    const size_t n = format.size();
    for (size_t i = 0; i < n; ++i) {
        if (format[i] != L'%')
            continue;
        // A '%' at the very end is an unfinished conversion and rejects the whole format.
        if (++i >= n)
            return false;
        if (format[i] == L'%')
            continue;
        while (i < n && wcschr(L"-+ #0", format[i]) != nullptr)
            ++i;
        // "%*.*d" pushes 'i' for the width, 'i' for the precision and 'i' for the d, so it reads
        // three ints.
        if (i < n && format[i] == L'*') {
            kinds.push_back('i');
            ++i;
        } else {
            while (i < n && iswdigit(format[i]))
                ++i;
        }
        if (i < n && format[i] == L'.') {
            ++i;
            if (i < n && format[i] == L'*') {
                kinds.push_back('i');
                ++i;
            } else {
                while (i < n && iswdigit(format[i]))
                    ++i;
            }
        }
        Size size = Size::None;
        // Longer prefixes are tried first. Checking "I" before "I64" would take "%I64d" as
        // pointer-sized followed by an unknown '6'. compare at i == n matches nothing and does not
        // throw.
        if (format.compare(i, 3, L"I64") == 0) {
            size = Size::Int64;
            i += 3;
        } else if (format.compare(i, 3, L"I32") == 0) {
            size = Size::Int32;
            i += 3;
        } else if (format.compare(i, 2, L"ll") == 0) {
            size = Size::LongLong;
            i += 2;
        } else if (i < n && format[i] == L'I') {
            size = Size::PointerSized;
            ++i;
        } else if (i < n && format[i] == L'h') {
            size = Size::Short;
            ++i;
        } else if (i < n && (format[i] == L'l' || format[i] == L'L')) {
            size = Size::Long;
            ++i;
        } else if (i < n && format[i] == L'w') {
            size = Size::Wide;
            ++i;
        }
        // A format that stops after its prefix, such as "%l", has no conversion letter.
        if (i >= n)
            return false;
        switch (format[i]) {
        case L'd':
        case L'i':
        case L'o':
        case L'u':
        case L'x':
        case L'X':
            kinds.push_back(IntegerKind(size));
            break;
        case L'c':
        case L'C':
            kinds.push_back('i');
            break;
        case L'e':
        case L'E':
        case L'f':
        case L'F':
        case L'g':
        case L'G':
        case L'a':
        case L'A':
            kinds.push_back('f');
            break;
        // In the wide functions %s is wide unless it has h, and %S is narrow unless it has l or w.
        // So "%hs" gives 'a', "%ls" gives 's' and "%S" gives 'a'.
        case L's': // wide in the wide printf functions
            kinds.push_back(size == Size::Short ? 'a' : 's');
            break;
        case L'S':
            kinds.push_back(size == Size::Long || size == Size::Wide ? 's' : 'a');
            break;
        case L'p':
            kinds.push_back('p');
            break;
        default: // "%n" writes through an argument; anything else is unknown
            return false;
        }
    }
    return true;
}

bool FormatConversionsMatch(const std::wstring& candidate, const std::wstring& reference)
{
    std::vector<char> candidateKinds;
    std::vector<char> referenceKinds;
    // Order matters: "%d of %s" gives {'i','s'} and "%s: %d" gives {'s','i'}, so they do not
    // match. A rejected candidate stops parsing before the reference is read.
    return FormatArgumentKinds(candidate, candidateKinds) && FormatArgumentKinds(reference, referenceKinds)
        && candidateKinds == referenceKinds;
}

} // namespace kit
