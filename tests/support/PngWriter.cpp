/*
 * Builds a PNG file in memory from top-down RGB rows and can write it to disk. EncodePng checks
 * the sizes, fills the IHDR fields, puts a zero filter byte before each pixel row, wraps the rows
 * in a zlib stream of stored deflate blocks, and frames each part with PutChunk, which adds the
 * length and the CRC-32.
 */
#include "PngWriter.h"

#include <windows.h>

namespace {

// The largest payload of one stored block, since its length field has 16 bits; 70000 raw bytes
// become a block of 65535 and a final one of 4465.
const size_t kMaxStoredBlock = 65535;

// The table for the reflected CRC-32 that PNG chunks carry, built once when Crc32 is first used.
struct SCrcTable {
    uint32_t m_values[256];
    SCrcTable()
    {
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            m_values[n] = c;
        }
    }
};

// Covers only bytes[begin, end), so a chunk's CRC is taken in place in the growing file, from its
// type field onward.
uint32_t Crc32(const std::string& bytes, size_t begin, size_t end)
{
    static const SCrcTable table;
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = begin; i < end; ++i)
        crc = table.m_values[(crc ^ static_cast<uint8_t>(bytes[i])) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

void PutBigEndian(std::string& out, uint32_t value)
{
    out += static_cast<char>((value >> 24) & 0xFF);
    out += static_cast<char>((value >> 16) & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
    out += static_cast<char>(value & 0xFF);
}

void PutChunk(std::string& out, const char* type, const std::string& data)
{
    // The length counts the data alone: the 13-byte IHDR data gives length 13, while the CRC
    // covers 17 bytes because the type is included.
    PutBigEndian(out, static_cast<uint32_t>(data.size()));
    const size_t start = out.size();
    out.append(type, 4);
    out += data;
    PutBigEndian(out, Crc32(out, start, out.size()));
}

// A zlib stream of stored deflate blocks.
std::string StoredZlib(const std::string& raw)
{
    std::string out("\x78\x01", 2);
    // Adler-32 of the raw data, which the zlib trailer needs even when nothing is compressed.
    uint32_t a = 1;
    uint32_t b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    size_t offset = 0;
    // A do-while, so even empty input yields one final empty block. LEN and its complement are
    // little-endian: a final 5-byte block starts 01 05 00 FA FF.
    do {
        const size_t length = raw.size() - offset < kMaxStoredBlock ? raw.size() - offset : kMaxStoredBlock;
        const bool last = offset + length == raw.size();
        out += static_cast<char>(last ? 1 : 0);
        out += static_cast<char>(length & 0xFF);
        out += static_cast<char>((length >> 8) & 0xFF);
        out += static_cast<char>(~length & 0xFF);
        out += static_cast<char>((~length >> 8) & 0xFF);
        out.append(raw, offset, length);
        offset += length;
    } while (offset < raw.size());
    PutBigEndian(out, (b << 16) | a);
    return out;
}

} // namespace

std::string EncodePng(int width, int height, const std::vector<uint8_t>& rgb)
{
    if (width <= 0 || height <= 0)
        return std::string();
    const size_t rowBytes = static_cast<size_t>(width) * 3;
    if (rgb.size() != rowBytes * static_cast<size_t>(height))
        return std::string();

    std::string header;
    PutBigEndian(header, static_cast<uint32_t>(width));
    PutBigEndian(header, static_cast<uint32_t>(height));
    header += '\x08'; // bit depth
    header += '\x02'; // colour type: RGB
    header.append(3, '\0'); // deflate, adaptive filtering, no interlace

    std::string raw;
    raw.reserve((rowBytes + 1) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        // Width 2 and height 1 give 6 pixel bytes and 7 raw bytes.
        raw += '\0'; // filter type None
        raw.append(reinterpret_cast<const char*>(rgb.data()) + rowBytes * static_cast<size_t>(y), rowBytes);
    }

    std::string png("\x89PNG\r\n\x1a\n", 8);
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", StoredZlib(raw));
    PutChunk(png, "IEND", std::string());
    return png;
}

bool WritePngFile(const std::wstring& path, int width, int height, const std::vector<uint8_t>& rgb)
{
    const std::string png = EncodePng(width, height, rgb);
    if (png.empty())
        return false;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const bool ok
        = WriteFile(file, png.data(), static_cast<DWORD>(png.size()), &written, nullptr) && written == png.size();
    CloseHandle(file);
    // Removes a partly written file so a failed write leaves nothing behind.
    if (!ok)
        DeleteFileW(path.c_str());
    return ok;
}
