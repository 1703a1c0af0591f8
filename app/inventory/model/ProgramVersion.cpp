#include "inventory/model/ProgramVersion.h"

#include "foundation/StrFormat.h"

#include <climits>
#include <cwchar>

namespace {

bool IsDecimalDigit(wchar_t ch) { return ch >= L'0' && ch <= L'9'; }

// A signed decimal that stops at the first non-digit (leading blanks and one
// sign allowed), clamped to the 32-bit range as Windows' wcstol does.
int ReadNumber(const std::wstring& text, size_t pos)
{
    if (pos >= text.size())
        return 0;
    long long value = std::wcstoll(text.c_str() + pos, nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

// Index of the first decimal digit at or after pos, but never past the last
// character of the text.
size_t SkipToDigit(const std::wstring& text, size_t pos)
{
    while (pos + 1 < text.size() && !IsDecimalDigit(text[pos]))
        ++pos;
    return pos;
}

} // namespace

void CProgramVersion::Clear() { *this = CProgramVersion(); }

void CProgramVersion::SetText(const std::wstring& text, bool reparse)
{
    m_sText = text;
    if (reparse || (m_nMajor == 0 && m_nMinor == 0 && m_nBuild == 0)) {
        Parse();
        UpdateKey();
    }
}

void CProgramVersion::SetNumbers(int major, int minor, int build, int revision)
{
    m_nMajor = major;
    m_nMinor = minor;
    m_nBuild = build;
    m_nRevision = revision;
    UpdateKey();
    if (m_sText.empty())
        m_sText = Format();
}

void CProgramVersion::Parse()
{
    m_nMajor = m_nMinor = m_nBuild = m_nRevision = 0;
    if (m_sText.empty())
        return;
    const std::wstring work = m_sText.substr(SkipToDigit(m_sText, 0));

    const size_t dot1 = work.find(L'.');
    m_nMajor = ReadNumber(work, 0);
    if (dot1 == std::wstring::npos)
        return;
    m_nMinor = ReadNumber(work, dot1 + 1);
    const size_t dot2 = work.find(L'.', dot1 + 1);
    if (dot2 == std::wstring::npos)
        return;
    m_nBuild = ReadNumber(work, dot2 + 1);
    const size_t dot3 = work.find(L'.', dot2 + 1);
    if (dot3 == std::wstring::npos)
        return;
    if (dot3 + 1 < work.size())
        m_nRevision = ReadNumber(work, SkipToDigit(work, dot3 + 1));
}

void CProgramVersion::UpdateKey()
{
    const unsigned major = static_cast<unsigned>(m_nMajor);
    const unsigned minor = static_cast<unsigned>(m_nMinor);
    const unsigned build = static_cast<unsigned>(m_nBuild);

    // A major number of 256 or more is a year-like or date-like number: it
    // alone decides, and sorts above 240.x but below 241.x.
    if (major >= 256 && major < 0xF0000000u) {
        m_dKey = static_cast<double>(major - 0x10000000u) * 100000.0;
        return;
    }
    const unsigned majorPart = major >= 0xF0000000u ? 255u : major;
    const unsigned minorPart = minor > 255u ? 255u : minor;
    const unsigned packed = ((majorPart << 8) + minorPart) * 65536u + (build & 0xFFFFu);
    m_dKey = static_cast<double>(packed) * 100000.0;
    if (m_nRevision >= 1 && m_nRevision <= 99999)
        m_dKey += m_nRevision;
}

std::wstring CProgramVersion::Format() const
{
    if (m_nMajor == 0 && m_nMinor == 0 && m_nBuild == 0)
        return std::wstring();
    if (m_nBuild == 0)
        return FormatW(L"%0ld.%0ld", static_cast<long>(m_nMajor), static_cast<long>(m_nMinor));
    return FormatW(
        L"%0ld.%0ld.%0ld", static_cast<long>(m_nMajor), static_cast<long>(m_nMinor), static_cast<long>(m_nBuild));
}
