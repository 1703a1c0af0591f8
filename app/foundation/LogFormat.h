#pragma once
// The pieces of a log line and a binary log record, as pure functions.
#include <windows.h>

#include <string>

const size_t kLogFormatChars = 12288; // format buffer, terminator included
const size_t kLogComponentChars = 19; // component name in a record
const size_t kLogMessageChars = 4096; // prefixed message in a line or record
const size_t kLogMessageBytes = 4095; // multibyte message of a binary record
const size_t kLogLineBytes = 8191; // multibyte text line before CR LF

// Printed name of a level; anything above LOG_TRM prints as "TRM".
const wchar_t* LogLevelName(int level);

// "%02d.%02d.%04d %02d:%02d:%02d:%03d": day, month, year, hour, minute,
// second, millisecond (23 characters).
std::wstring FormatLogTime(const SYSTEMTIME& local);

// Replaces every "%D" by the 14-digit timestamp, then every "%P" by the
// process id in decimal (both case-sensitive). FALSE, and out untouched,
// when the result would not fit MAX_PATH with its terminator.
bool ExpandLogFilePath(const std::wstring& path, const std::wstring& timestamp, DWORD processId, std::wstring& out);

// Converts to the multibyte encoding of the C runtime's locale. Characters
// the code page cannot hold become a default character, never a failure; a
// longer text is cut at a character boundary to at most maxBytes.
std::string ToLogMultibyte(const std::wstring& text, size_t maxBytes);

// Rotates each byte left within the byte by count (mod 8) positions.
void ScrambleLogBytes(std::string& bytes, unsigned char count);
void UnscrambleLogBytes(std::string& bytes, unsigned char count);

// One binary record (format word 0x00010000), text fields NUL-terminated and
// scrambled when scramble is set. component and message are multibyte text.
std::string BuildLogRecord(int level, const FILETIME& time, const std::string& component, const std::string& message,
    bool scramble, unsigned char count);
