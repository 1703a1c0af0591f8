#pragma once
// A small PNG encoder for screenshots that people look at: 8-bit RGB, no
// filter, the image data in stored (uncompressed) deflate blocks, so no zlib
// is needed. Files are large but any viewer opens them.
#include <cstdint>
#include <string>
#include <vector>

// The PNG file of a width x height image whose pixels come as top-down rows of
// R, G, B bytes (width * 3 bytes a row, no padding). Empty when the sizes do
// not fit the pixels or are not positive.
std::string EncodePng(int width, int height, const std::vector<uint8_t>& rgb);

// Encodes and writes the file (replacing it); false when encoding or writing fails.
bool WritePngFile(const std::wstring& path, int width, int height, const std::vector<uint8_t>& rgb);
