/*
 * Builds the pieces the logger writes: level names, the time text of a line, the expanded file
 * path, multibyte text cut to a byte limit, and the binary record with optional byte rotation.
 * ToLogMultibyte converts through ConvertPrefix. BuildLogRecord lays down a fixed header and then
 * three length-prefixed text fields through AppendDword and AppendText.
 */
#include "foundation/LogFormat.h"

#include <locale.h>

#include "foundation/Log.h"
#include "foundation/QlbHelper.h"
#include "foundation/StrFormat.h"

namespace {

// Indexed by ELogLevel value, so the order must follow the enum from LOG_OFF (0) to LOG_TRM (21).
const wchar_t* const kLevelNames[] = {
    L"off",
    L"CRI",
    L"ERR",
    L"WAR",
    L"INF",
    L"AUD",
    L"DB1",
    L"DB2",
    L"DB3",
    L"DB4",
    L"RS1",
    L"RS2",
    L"RS3",
    L"RS4",
    L"RS5",
    L"ALW",
    L"RS6",
    L"RS7",
    L"RS8",
    L"RS9",
    L"RSA",
    L"TRM",
};

// Converts only the first length characters; the first call with a null buffer only measures the
// size.
std::string ConvertPrefix(UINT codePage, const wchar_t* text, size_t length)
{
    if (length == 0)
        return std::string();
    // Some code pages (UTF-8, UTF-7, ISO-2022) take no default character.
    const char defaultChar = '?';
    const char* useDefault = &defaultChar;
    int needed = WideCharToMultiByte(codePage, 0, text, static_cast<int>(length), nullptr, 0, useDefault, nullptr);
    // Those code pages reject a default character, so the size is measured again without one, and
    // the conversion below uses the same setting.
    if (needed <= 0) {
        useDefault = nullptr;
        needed = WideCharToMultiByte(codePage, 0, text, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
    }
    if (needed <= 0)
        return std::string();
    std::string out(static_cast<size_t>(needed), '\0');
    int written
        = WideCharToMultiByte(codePage, 0, text, static_cast<int>(length), &out[0], needed, useDefault, nullptr);
    // A failed conversion gives the empty string rather than a buffer of NULs.
    out.resize(written > 0 ? static_cast<size_t>(written) : 0);
    return out;
}

unsigned char RotateLeft(unsigned char value, unsigned count)
{
    // Only 0 to 7 matters: a count of 8 or 11 rotates like 0 or 3.
    count &= 7;
    if (count == 0)
        return value;
    return static_cast<unsigned char>((value << count) | (value >> (8 - count)));
}

void AppendDword(std::string& out, DWORD value)
{
    // Least significant byte first.
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

void AppendText(std::string& out, const std::string& text, bool scramble, unsigned char count)
{
    std::string field = text;
    // The NUL belongs to the field: it is scrambled with the text and counted in the length
    // prefix, so "NET" gives a length of 4.
    field.push_back('\0');
    if (scramble)
        ScrambleLogBytes(field, count);
    AppendDword(out, static_cast<DWORD>(field.size()));
    out += field;
}

} // namespace

const wchar_t* LogLevelName(int level)
{
    // Out-of-range levels are clamped: -1 prints "off" and 30 prints "TRM".
    if (level < 0)
        return kLevelNames[0];
    if (level > LOG_TRM)
        return kLevelNames[LOG_TRM];
    return kLevelNames[level];
}

std::wstring FormatLogTime(const SYSTEMTIME& local)
{
    return FormatW(L"%02d.%02d.%04d %02d:%02d:%02d:%03d", local.wDay, local.wMonth, local.wYear, local.wHour,
        local.wMinute, local.wSecond, local.wMilliseconds);
}

bool ExpandLogFilePath(const std::wstring& path, const std::wstring& timestamp, DWORD processId, std::wstring& out)
{
    // %D is replaced first, so %P is also replaced where it appears inside the inserted timestamp
    // text.
    std::wstring expanded = ReplaceAll(ReplaceAll(path, L"%D", timestamp), L"%P", FormatW(L"%lu", processId));
    // A cut path would name some other file: refuse it instead.
    if (expanded.size() >= MAX_PATH)
        return false;
    out.swap(expanded);
    return true;
}

std::string ToLogMultibyte(const std::wstring& text, size_t maxBytes)
{
    // The C runtime's locale decides the encoding; 0 (the "C" locale) is CP_ACP.
    UINT codePage = ___lc_codepage_func();
    std::string whole = ConvertPrefix(codePage, text.data(), text.size());
    if (whole.size() <= maxBytes)
        return whole;
    // The longest prefix of whole characters that fits, so that no DBCS
    // pair or UTF-8 sequence is split.
    size_t fits = 0;
    size_t tooLong = text.size();
    // Invariant: a prefix of fits characters converts within maxBytes and a prefix of tooLong
    // characters does not. Example: UTF-8 "ééé" (6 bytes) with maxBytes 5. Middle 1 gives 2 bytes,
    // so fits becomes 1; middle 2 gives 4 bytes, so fits becomes 2; the loop then ends and 4 bytes
    // are returned.
    while (tooLong - fits > 1) {
        size_t middle = fits + (tooLong - fits) / 2;
        if (ConvertPrefix(codePage, text.data(), middle).size() <= maxBytes)
            fits = middle;
        else
            tooLong = middle;
    }
    // A cut between a high surrogate and its low surrogate steps back one more character, so the
    // pair stays whole.
    if (fits > 0 && IS_HIGH_SURROGATE(text[fits - 1]))
        --fits;
    return ConvertPrefix(codePage, text.data(), fits);
}

void ScrambleLogBytes(std::string& bytes, unsigned char count)
{
    for (char& c : bytes)
        c = static_cast<char>(RotateLeft(static_cast<unsigned char>(c), count));
}

void UnscrambleLogBytes(std::string& bytes, unsigned char count)
{
    // Rotating left by 8 - count undoes a left rotation by count; for count 0 that is 8, which
    // RotateLeft treats as 0.
    for (char& c : bytes)
        c = static_cast<char>(RotateLeft(static_cast<unsigned char>(c), 8u - (count & 7u)));
}

std::string BuildLogRecord(int level, const FILETIME& time, const std::string& component, const std::string& message,
    bool scramble, unsigned char count)
{
    // The 32 header bytes plus a 4-byte length for each of the three text fields make 44, and then
    // each field adds its bytes and its NUL. Example: component "NET" and a 10-byte message give
    // 44 + 4 + 11 + 1 = 60, the exact size of the record.
    const DWORD length = static_cast<DWORD>(44 + (component.size() + 1) + (message.size() + 1) + 1);
    std::string out;
    out.reserve(length);
    AppendDword(out, 0x00010000);
    AppendDword(out, 0); // reserved word of the record
    AppendDword(out, length);
    // The 4 comes before the 4-byte level, and the 8 before the two time words.
    AppendDword(out, 4);
    AppendDword(out, static_cast<DWORD>(level));
    AppendDword(out, 8);
    AppendDword(out, time.dwLowDateTime);
    AppendDword(out, time.dwHighDateTime);
    AppendText(out, component, scramble, count);
    AppendText(out, message, scramble, count);
    // The third field is always empty: a lone NUL, with a length of 1.
    AppendText(out, std::string(), scramble, count);
    return out;
}
