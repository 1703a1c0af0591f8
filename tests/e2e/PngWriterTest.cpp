// The PNG writer's files decoded by the system's own image codec.
#include "PngWriter.h"

#include <gtest/gtest.h>
#include <wincodec.h>

#include "foundation/ScopedHandle.h"

#include <cstdint>
#include <vector>

namespace {

// The pixels of a PNG file as top-down RGB rows; false when it does not decode.
bool DecodeWithCodec(const std::string& png, int& width, int& height, std::vector<uint8_t>& rgb)
{
    CScopedComPtr<IWICImagingFactory> factory;
    CScopedComPtr<IWICStream> stream;
    CScopedComPtr<IWICBitmapDecoder> decoder;
    CScopedComPtr<IWICBitmapFrameDecode> frame;
    CScopedComPtr<IWICFormatConverter> converter;
    // The chain stops at the first failed step, so each later call runs only on objects the
    // earlier ones created. The stream reads the string's bytes where they lie, so png must stay
    // alive while decoding. Converting to 24bpp BGR gives three bytes per pixel whatever format
    // the file stores.
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
            reinterpret_cast<void**>(factory.Receive())))
        || FAILED(factory->CreateStream(stream.Receive()))
        || FAILED(stream->InitializeFromMemory(
            reinterpret_cast<BYTE*>(const_cast<char*>(png.data())), static_cast<DWORD>(png.size())))
        || FAILED(
            factory->CreateDecoderFromStream(stream.Get(), nullptr, WICDecodeMetadataCacheOnDemand, decoder.Receive()))
        || FAILED(decoder->GetFrame(0, frame.Receive())) || FAILED(factory->CreateFormatConverter(converter.Receive()))
        || FAILED(converter->Initialize(frame.Get(), GUID_WICPixelFormat24bppBGR, WICBitmapDitherTypeNone, nullptr, 0.0,
            WICBitmapPaletteTypeCustom)))
        return false;
    UINT w = 0;
    UINT h = 0;
    if (FAILED(converter->GetSize(&w, &h)))
        return false;
    // Rows are packed with a stride of exactly w * 3 bytes and no padding: a 3x2 image gives
    // 9-byte rows and 18 bytes in all, the same layout EncodePng takes.
    std::vector<uint8_t> bgr(static_cast<size_t>(w) * 3 * h);
    if (FAILED(converter->CopyPixels(nullptr, w * 3, static_cast<UINT>(bgr.size()), bgr.data())))
        return false;
    rgb.resize(bgr.size());
    // Swaps the first and third byte of each pixel to turn BGR into RGB; the i + 2 bound keeps a
    // partial last pixel from being read.
    for (size_t i = 0; i + 2 < bgr.size(); i += 3) {
        rgb[i] = bgr[i + 2];
        rgb[i + 1] = bgr[i + 1];
        rgb[i + 2] = bgr[i];
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

class PngWriterTest : public testing::Test {
protected:
    // S_FALSE also counts as success and needs its matching CoUninitialize, so TearDown releases
    // COM exactly when this call succeeded.
    void SetUp() override { m_com = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)); }
    void TearDown() override
    {
        if (m_com)
            CoUninitialize();
    }

private:
    bool m_com = false;
};

} // namespace

TEST_F(PngWriterTest, ImagesDecodeToTheirPixels)
{
    // A tiny image, and one whose data spans several stored deflate blocks.
    const struct {
        int width;
        int height;
    } rows[] = { { 1, 1 }, { 3, 2 }, { 300, 100 } };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.width << "x" << row.height);
        std::vector<uint8_t> rgb(static_cast<size_t>(row.width) * 3 * static_cast<size_t>(row.height));
        // The pattern (i * 7 + i / 3) & 0xFF varies between neighbouring bytes, so a swapped
        // channel or a shifted row shows as a mismatch; for example, i = 3 gives 22.
        for (size_t i = 0; i < rgb.size(); ++i)
            rgb[i] = static_cast<uint8_t>((i * 7 + i / 3) & 0xFF);
        int width = 0;
        int height = 0;
        std::vector<uint8_t> decoded;
        ASSERT_TRUE(DecodeWithCodec(EncodePng(row.width, row.height, rgb), width, height, decoded));
        EXPECT_EQ(row.width, width);
        EXPECT_EQ(row.height, height);
        EXPECT_TRUE(decoded == rgb);
    }
}

TEST_F(PngWriterTest, PixelsThatDoNotFitTheSizeGiveNoFile)
{
    // A 2x2 image needs 12 bytes, so 11 is one short. A zero width gives an empty image. With -1
    // by -1, width times height times 3 equals the 3 bytes given, yet no file must come out.
    EXPECT_TRUE(EncodePng(2, 2, std::vector<uint8_t>(11)).empty());
    EXPECT_TRUE(EncodePng(0, 1, std::vector<uint8_t>()).empty());
    EXPECT_TRUE(EncodePng(-1, -1, std::vector<uint8_t>(3)).empty());
}
