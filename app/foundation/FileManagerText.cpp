// Text files, the cleaner's registry-script file, environment expansion and
// the file-error causes of CFileManager.
#include "foundation/FileManager.h"

#include "foundation/ReplacingFile.h"
#include "foundation/ScopedHandle.h"
#include "foundation/StrFormat.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

const wchar_t kSource[] = L"FileManager";
const wchar_t kShortSource[] = L"FileMan";

// The class library's file-error causes (CFileException::m_cause).
enum EFileCause {
    kCauseNone = 0,
    kCauseGeneric = 1,
    kCauseFileNotFound = 2,
    kCauseBadPath = 3,
    kCauseTooManyOpenFiles = 4,
    kCauseAccessDenied = 5,
    kCauseInvalidFile = 6,
    kCauseRemoveCurrentDir = 7,
    kCauseDirectoryFull = 8,
    kCauseBadSeek = 9,
    kCauseHardIO = 10,
    kCauseSharingViolation = 11,
    kCauseLockViolation = 12,
    kCauseDiskFull = 13,
    kCauseEndOfFile = 14,
};

struct SCauseEntry {
    DWORD error;
    EFileCause cause;
};

// The class library's own mapping from Windows errors to causes.
const SCauseEntry kCauseTable[] = {
    { NO_ERROR, kCauseNone },
    { ERROR_FILE_NOT_FOUND, kCauseFileNotFound },
    { ERROR_PATH_NOT_FOUND, kCauseBadPath },
    { ERROR_TOO_MANY_OPEN_FILES, kCauseTooManyOpenFiles },
    { ERROR_ACCESS_DENIED, kCauseAccessDenied },
    { ERROR_INVALID_HANDLE, kCauseFileNotFound },
    { ERROR_BAD_FORMAT, kCauseInvalidFile },
    { ERROR_INVALID_ACCESS, kCauseAccessDenied },
    { ERROR_INVALID_DRIVE, kCauseBadPath },
    { ERROR_CURRENT_DIRECTORY, kCauseRemoveCurrentDir },
    { ERROR_NOT_SAME_DEVICE, kCauseBadPath },
    { ERROR_NO_MORE_FILES, kCauseFileNotFound },
    { ERROR_WRITE_PROTECT, kCauseAccessDenied },
    { ERROR_BAD_UNIT, kCauseHardIO },
    { ERROR_NOT_READY, kCauseHardIO },
    { ERROR_BAD_COMMAND, kCauseHardIO },
    { ERROR_CRC, kCauseHardIO },
    { ERROR_BAD_LENGTH, kCauseBadSeek },
    { ERROR_SEEK, kCauseBadSeek },
    { ERROR_NOT_DOS_DISK, kCauseInvalidFile },
    { ERROR_SECTOR_NOT_FOUND, kCauseBadSeek },
    { ERROR_WRITE_FAULT, kCauseAccessDenied },
    { ERROR_READ_FAULT, kCauseBadSeek },
    { ERROR_SHARING_VIOLATION, kCauseSharingViolation },
    { ERROR_LOCK_VIOLATION, kCauseLockViolation },
    { ERROR_WRONG_DISK, kCauseBadPath },
    { ERROR_SHARING_BUFFER_EXCEEDED, kCauseTooManyOpenFiles },
    { ERROR_HANDLE_EOF, kCauseEndOfFile },
    { ERROR_HANDLE_DISK_FULL, kCauseDiskFull },
    { ERROR_DUP_NAME, kCauseBadPath },
    { ERROR_BAD_NETPATH, kCauseBadPath },
    { ERROR_NETWORK_BUSY, kCauseAccessDenied },
    { ERROR_DEV_NOT_EXIST, kCauseBadPath },
    { ERROR_ADAP_HDW_ERR, kCauseHardIO },
    { ERROR_BAD_NET_RESP, kCauseAccessDenied },
    { ERROR_UNEXP_NET_ERR, kCauseHardIO },
    { ERROR_BAD_REM_ADAP, kCauseInvalidFile },
    { ERROR_NO_SPOOL_SPACE, kCauseDirectoryFull },
    { ERROR_NETNAME_DELETED, kCauseAccessDenied },
    { ERROR_NETWORK_ACCESS_DENIED, kCauseAccessDenied },
    { ERROR_BAD_NET_NAME, kCauseBadPath },
    { ERROR_FILE_EXISTS, kCauseAccessDenied },
    { ERROR_CANNOT_MAKE, kCauseAccessDenied },
    { ERROR_INVALID_PASSWORD, kCauseAccessDenied },
    { ERROR_NET_WRITE_FAULT, kCauseHardIO },
    { ERROR_DRIVE_LOCKED, kCauseLockViolation },
    { ERROR_OPEN_FAILED, kCauseFileNotFound },
    { ERROR_DISK_FULL, kCauseDiskFull },
    { ERROR_INVALID_NAME, kCauseBadPath },
    { ERROR_DIR_NOT_EMPTY, kCauseRemoveCurrentDir },
    { ERROR_FILENAME_EXCED_RANGE, kCauseBadPath },
};

int LastCause() { return CFileManager::FileErrorCause(GetLastError()); }

// Puts the bytes in place of the file at path, or leaves it as it was.
void ReplaceFile(const std::wstring& path, const void* data, size_t size, CQlbResult& result)
{
    CReplacingFile file(path);
    DWORD error = file.Open();
    if (error == ERROR_SUCCESS)
        error = file.Write(data, size);
    if (error == ERROR_SUCCESS)
        error = file.Commit();
    if (error != ERROR_SUCCESS)
        QLB_SET_ERROR_CODE(result, CFileManager::FileErrorCause(error), kShortSource);
}

// UTF-16 text after its byte-order mark. Only a stored terminating NUL is
// dropped; big-endian units are swapped before NULs become blanks.
std::wstring DecodeUtf16(const BYTE* data, size_t size, bool bigEndian)
{
    std::wstring text(size / 2, L'\0');
    for (size_t i = 0; i < text.size(); ++i) {
        BYTE first = data[2 * i];
        BYTE second = data[2 * i + 1];
        text[i] = bigEndian ? static_cast<wchar_t>((first << 8) | second) : static_cast<wchar_t>((second << 8) | first);
    }
    if (!text.empty() && text.back() == L'\0')
        text.pop_back();
    std::replace(text.begin(), text.end(), L'\0', L' ');
    return text;
}

// Length of a UTF-8 sequence cut off at the end of the bytes (0 when the
// bytes end on a whole character), so a read cut at the size limit converts.
size_t CutUtf8Tail(const std::string& bytes)
{
    size_t size = bytes.size();
    for (size_t back = 1; back <= 4 && back <= size; ++back) {
        unsigned char c = static_cast<unsigned char>(bytes[size - back]);
        if ((c & 0xC0) == 0x80)
            continue; // a continuation byte: look further back for the lead
        size_t needed = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 1;
        return needed > back ? back : 0;
    }
    return 0;
}

} // namespace

int CFileManager::FileErrorCause(DWORD error)
{
    for (const SCauseEntry& entry : kCauseTable) {
        if (entry.error == error)
            return entry.cause;
    }
    return kCauseGeneric;
}

std::wstring CFileManager::ExpandEnvironment(const std::wstring& text)
{
    std::wstring out;
    size_t pos = 0;
    for (;;) {
        size_t open = text.find(L'%', pos);
        size_t close = open == std::wstring::npos ? std::wstring::npos : text.find(L'%', open + 1);
        if (close == std::wstring::npos) {
            out.append(text, pos, std::wstring::npos);
            return out;
        }
        out.append(text, pos, open - pos);
        std::wstring name = text.substr(open + 1, close - open - 1);
        // Values are not expanded again: a value holding "%" cannot loop.
        if (!name.empty()) {
            std::vector<wchar_t> value(256);
            for (;;) {
                DWORD length = GetEnvironmentVariableW(name.c_str(), value.data(), static_cast<DWORD>(value.size()));
                if (length < value.size()) {
                    out.append(value.data(), length);
                    break;
                }
                value.resize(length + 1);
            }
        }
        pos = close + 1;
    }
}

CQlbResult CFileManager::ReadTextFile(const std::wstring& path, std::wstring& text)
{
    CQlbResult result;
    CScopedFile file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
        FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER length;
    if (!file || !GetFileSizeEx(file.Get(), &length)) {
        QLB_SET_ERROR_CODE(result, LastCause(), kSource);
        return result;
    }
    if (length.QuadPart == 0) {
        QLB_SET_INVALID_PARAMETER(result, L"MaxBuffer", kSource);
        return result;
    }
    bool cut = length.QuadPart > kMaxTextRead;
    std::vector<BYTE> bytes(cut ? kMaxTextRead : static_cast<size_t>(length.QuadPart));
    size_t got = 0;
    while (got < bytes.size()) {
        DWORD read = 0;
        if (!ReadFile(file.Get(), bytes.data() + got, static_cast<DWORD>(bytes.size() - got), &read, nullptr)) {
            QLB_SET_ERROR_CODE(result, LastCause(), kSource);
            return result;
        }
        if (read == 0)
            break; // the file shrank meanwhile
        got += read;
    }
    bytes.resize(got);

    if (got >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
        text = DecodeUtf16(bytes.data() + 2, got - 2, false);
        return result;
    }
    if (got >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF) {
        text = DecodeUtf16(bytes.data() + 2, got - 2, true);
        return result;
    }
    if (got >= 2 && bytes[0] == 0xEF && bytes[1] == 0xBB) {
        // Only two bytes of the mark are compared, but three are skipped.
        std::string utf8(bytes.begin() + std::min<size_t>(3, got), bytes.end());
        if (cut)
            utf8.resize(utf8.size() - CutUtf8Tail(utf8));
        std::replace(utf8.begin(), utf8.end(), '\0', ' ');
        std::wstring converted = FromUtf8(utf8);
        if (converted.empty() && !utf8.empty()) {
            QLB_SET_ERROR_CODE(result, static_cast<int>(GetLastError()), kSource);
            return result;
        }
        text.swap(converted);
        return result;
    }

    std::string ansi(bytes.begin(), bytes.end());
    std::replace(ansi.begin(), ansi.end(), '\0', ' ');
    size_t needed = mbstowcs(nullptr, ansi.c_str(), 0);
    if (needed == static_cast<size_t>(-1) || needed == 0) {
        QLB_SET_ERROR(result, 1, L"Convert", kSource);
        return result;
    }
    std::wstring converted(needed, L'\0');
    mbstowcs(&converted[0], ansi.c_str(), needed);
    text.swap(converted);
    return result;
}

CQlbResult CFileManager::WriteTextFile(const std::wstring& text, const std::wstring& path)
{
    CQlbResult result;
    std::string bytes = ToUtf8(text);
    if (bytes.empty()) {
        // Nothing to write: the file is left as it is.
        DWORD error = text.empty() ? ERROR_INVALID_PARAMETER : GetLastError();
        QLB_SET_ERROR_CODE(result, static_cast<int>(error), kShortSource);
        return result;
    }
    ReplaceFile(path, bytes.data(), bytes.size(), result);
    return result;
}

CQlbResult CFileManager::WriteRegDeleteFile(const std::wstring& keyPath, const std::wstring& filePath)
{
    CQlbResult result;
    // Key names come from the registry, where any program can create one with
    // a line break in it: such a name would add lines of its own to a script
    // that the registry editor merges with raised rights.
    bool control = std::any_of(keyPath.begin(), keyPath.end(), [](wchar_t c) { return c < 0x20; });
    if (keyPath.empty() || control) {
        QLB_SET_INVALID_PARAMETER(result, L"Key", kShortSource);
        return result;
    }
    // Version 5 format in UTF-16 with its mark: the registry editor reads a
    // "REGEDIT4" file as ANSI, so a key name with other characters would
    // silently stay.
    std::wstring script = L"\xFEFF"
                          L"Windows Registry Editor Version 5.00\r\n[-"
        + keyPath + L"]";
    std::vector<BYTE> bytes;
    bytes.reserve(script.size() * 2);
    for (wchar_t c : script) {
        bytes.push_back(static_cast<BYTE>(c & 0xFF));
        bytes.push_back(static_cast<BYTE>(c >> 8));
    }
    ReplaceFile(filePath, bytes.data(), bytes.size(), result);
    return result;
}
