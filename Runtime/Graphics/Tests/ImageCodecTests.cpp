/*
 * Exercises the PNG and JPEG encoders and the decoder, using the independent readers and writers
 * in codectest as the reference. Images keep their bottom row first in memory while files start at
 * the top, so comparisons with file rows flip y, and comparisons between two images do not. Later
 * tests feed damaged, truncated or misleading files and check three things: the result is a clean
 * failure or a partial picture, the expected message is logged, and large sizes are refused before
 * memory is requested. Files built by hand, with their lengths and checksums, provide the inputs
 * an ordinary writer would not produce.
 */
#include <gtest/gtest.h>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "Runtime/Graphics/ImageDecoder.h"
#include "Runtime/Graphics/ImageEncoding.h"
#include "Runtime/Graphics/Tests/ImageCodecTestSupport.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"

namespace
{
using codectest::Picture;

std::vector<uint8_t> ToVector(const dynamic_array<unsigned char>& a) { return std::vector<uint8_t>(a.begin(), a.end()); }

// A w x h image of `format` with distinct bytes; row 0 (the bottom of the picture) first.
Image Numbered(int w, int h, TextureFormat format)
{
    Image image(w, h, format);
    // Row and column both enter the value (row 1, byte 2 gives 37 + 22 + 1 = 60), so a flipped
    // picture or swapped channels cannot compare equal by accident. Alpha bytes vary as well.
    for (int y = 0; y < h; ++y)
        for (int i = 0; i < image.GetRowBytes(); ++i)
            image.GetRowPtr(y)[i] = uint8_t(y * 37 + i * 11 + 1);
    return image;
}

// Reads a pixel as RGBA whatever the layout, so images of different formats can be compared. A
// format without alpha reads as 255.
ColorRGBA32 PixelOf(const ImageReference& image, int x, int y)
{
    ColorRGBA32 c;
    ReadPixelImpl(image.GetRowPtr(y) + x * GetBytesFromTextureFormat(image.GetFormat()), image.GetFormat(), c);
    return c;
}

TEST(ImageCodecs, PngRoundTripsExactlyWithTheFileTopDown)
{
    struct Case
    {
        TextureFormat format;
        int colorType;
    };
    // The file's colour type depends on whether the source has alpha and not on its channel order,
    // so three of the four layouts share a type.
    for (const Case& c : {Case{kTexFormatRGB24, PNG_COLOR_TYPE_RGB}, Case{kTexFormatRGBA32, PNG_COLOR_TYPE_RGB_ALPHA},
                          Case{kTexFormatARGB32, PNG_COLOR_TYPE_RGB_ALPHA}, Case{kTexFormatBGRA32, PNG_COLOR_TYPE_RGB_ALPHA}})
    {
        const Image source = Numbered(7, 5, c.format);
        dynamic_array<unsigned char> png;
        ASSERT_TRUE(ConvertImageToPNGBuffer(source, png)) << c.format;
        Picture file;
        ASSERT_TRUE(codectest::ReadPng(ToVector(png), file));
        EXPECT_EQ(c.colorType, file.colorType) << c.format;
        // The file's first row is the image's last row in memory.
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x)
            {
                // Row y of a file 5 rows high is row 4 - y of the image.
                const ColorRGBA32 want = PixelOf(source, x, 4 - y);
                const uint8_t* got = &file.pixels[(size_t(y) * 7 + x) * 4];
                ASSERT_EQ(want, ColorRGBA32(got[0], got[1], got[2], got[3])) << c.format << " at " << x << "," << y;
            }
        Image decoded;
        ASSERT_TRUE(DecodeImageFile(png.data(), png.size(), decoded));
        // The decoder returns ARGB32 for PNG files, including those without alpha. It also undoes
        // the flip, so the loops below use the same y on both sides.
        EXPECT_EQ(kTexFormatARGB32, decoded.GetFormat());
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x)
                ASSERT_EQ(PixelOf(source, x, y), PixelOf(decoded, x, y)) << c.format;
    }
}

TEST(ImageCodecs, PngOfOtherFormatsConvertsFirst)
{
    // The word is 0x8400: red 16, green 32, blue 0. Green widens to (32 << 2) | (32 >> 4) = 130.
    Image rgb565(1, 1, kTexFormatRGB565);
    rgb565.GetImageData()[0] = 0x00;
    rgb565.GetImageData()[1] = 0x84;  // R 0x10 -> 132 by replication
    Image alpha(1, 1, kTexFormatAlpha8);
    alpha.GetImageData()[0] = 77;
    struct Case
    {
        const ImageReference* image;
        int colorType;
        ColorRGBA32 pixel;
    };
    // The format converted to depends on alpha: RGB565 becomes an RGB file, while Alpha8 needs an
    // alpha channel and gets black colours.
    for (const Case& c : {Case{&rgb565, PNG_COLOR_TYPE_RGB, ColorRGBA32(132, 130, 0, 255)},
                          Case{&alpha, PNG_COLOR_TYPE_RGB_ALPHA, ColorRGBA32(0, 0, 0, 77)}})
    {
        dynamic_array<unsigned char> png;
        ASSERT_TRUE(ConvertImageToPNGBuffer(*c.image, png));
        Picture file;
        ASSERT_TRUE(codectest::ReadPng(ToVector(png), file));
        EXPECT_EQ(c.colorType, file.colorType);
        EXPECT_EQ(c.pixel, ColorRGBA32(file.pixels[0], file.pixels[1], file.pixels[2], file.pixels[3]));
    }
}

// The PNG forms a file can take, read back as ARGB32 with the file's top row last.
TEST(ImageCodecs, PngVariantsDecodeToARGB32)
{
    using codectest::PngWriteOptions;
    struct Case
    {
        const char* name;
        PngWriteOptions options;
        std::vector<std::vector<uint8_t>> rows;  // 2 x 2, top-down
        // Two pixels of four bytes each, alpha first. Taking opposite corners catches a flip in
        // either direction.
        std::vector<uint8_t> argbTopLeftAndBottomRight;
    };
    // WritePng takes 16-bit samples little-endian, so {0x00, 0x80} is 0x8000. The expected bytes
    // are the high halves: 0xFF00, 0x8000 and 0x0100 give 0xFF, 0x80 and 0x01.
    PngWriteOptions rgb16;
    rgb16.bitDepth = 16;
    PngWriteOptions palette;
    palette.colorType = PNG_COLOR_TYPE_PALETTE;
    palette.palette = {{255, 0, 0}, {0, 0, 255}};
    // One alpha for two palette entries: entry 0 is half transparent red, and entry 1, without a
    // value of its own, is opaque blue.
    palette.trnsAlpha = {128};
    // Pixels are packed from the top bit down. 0x40 is 0 then 1, so the left column is black and
    // the right one white, which must expand to 255.
    PngWriteOptions grey1;
    grey1.colorType = PNG_COLOR_TYPE_GRAY;
    grey1.bitDepth = 1;
    PngWriteOptions grey4;
    grey4.colorType = PNG_COLOR_TYPE_GRAY;
    grey4.bitDepth = 4;
    // Grey level 0 is marked transparent. The rows 0x0F and 0xF0 put that level in the top left
    // and bottom right corners, so both expected pixels have alpha 0.
    grey4.trnsGrey = true;
    grey4.trnsGreyValue = 0;
    PngWriteOptions greyAlpha;
    greyAlpha.colorType = PNG_COLOR_TYPE_GRAY_ALPHA;
    PngWriteOptions interlaced;
    interlaced.interlaced = true;
    const Case cases[] = {
        {"16-bit RGB", rgb16, {{0x00, 0xFF, 0x00, 0x80, 0x00, 0x01, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
         {255, 0xFF, 0x80, 0x01, 255, 0xFF, 0xFF, 0xFF}},
        {"palette with tRNS", palette, {{0, 1}, {1, 1}}, {128, 255, 0, 0, 255, 0, 0, 255}},
        {"1-bit grey", grey1, {{0x40}, {0x40}}, {255, 0, 0, 0, 255, 255, 255, 255}},
        {"4-bit grey with tRNS", grey4, {{0x0F}, {0xF0}}, {0, 0, 0, 0, 0, 0, 0, 0}},
        {"grey and alpha", greyAlpha, {{10, 20, 30, 40}, {50, 60, 70, 80}}, {20, 10, 10, 10, 80, 70, 70, 70}},
        {"interlaced", interlaced, {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}}, {255, 1, 2, 3, 255, 10, 11, 12}},
    };
    for (const Case& c : cases)
    {
        const std::vector<uint8_t> file = codectest::WritePng(2, 2, c.rows, c.options);
        ASSERT_FALSE(file.empty()) << c.name;
        Image decoded;
        ASSERT_TRUE(DecodeImageFile(file.data(), file.size(), decoded)) << c.name;
        ASSERT_EQ(kTexFormatARGB32, decoded.GetFormat());
        // With two rows, row 1 in memory is the top of the picture. The bottom right pixel is in
        // row 0, one 4-byte pixel in.
        const uint8_t* topLeft = decoded.GetRowPtr(1);
        const uint8_t* bottomRight = decoded.GetRowPtr(0) + 4;
        const std::vector<uint8_t> got = {topLeft[0], topLeft[1], topLeft[2], topLeft[3],
                                          bottomRight[0], bottomRight[1], bottomRight[2], bottomRight[3]};
        EXPECT_EQ(c.argbTopLeftAndBottomRight, got) << c.name;
    }
}

TEST(ImageCodecs, PngStreamThatCannotFinishFails)
{
    const Image source = Numbered(64, 64, kTexFormatRGBA32);
    // A sink with space for 100 bytes. It counts only what it accepts, and refuses a write that
    // would go over.
    struct Limited
    {
        size_t room, written = 0;
    } sink{100};
    auto write = [](void* user, const unsigned char*, unsigned long count) {
        Limited* s = static_cast<Limited*>(user);
        if (s->written + count > s->room)
            return false;
        s->written += count;
        return true;
    };
    ScopedLogCapture log;
    // The signature and header chunk take 8 + 25 = 33 bytes and fit, so the failure comes in the
    // middle of the file and not at its first write.
    EXPECT_FALSE(ConvertBufferToPNGBuffer(source.GetImageData(), 64, 64, 256, kTexFormatRGBA32, &sink, write));
    EXPECT_GT(sink.written, 0u);  // bytes went out before the stream broke
}

TEST(ImageCodecs, PngFileIsRenamedIntoPlaceOrNotWritten)
{
    // The file form writes through the engine's file system.
    const bool startedFileSystem = GetFileSystem() == nullptr;
    if (startedFileSystem)
        FileSystem::Start();
    // The process id keeps test runs going on at the same time out of each other's folder.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("derud-png-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "shot.png").string();
    const Image source = Numbered(3, 2, kTexFormatRGB24);
    ASSERT_TRUE(ConvertImageToPNGFile(source, path));
    EXPECT_TRUE(std::filesystem::exists(path));
    // The data is written under this temporary name and then renamed, so a finished write must
    // leave no .part file behind.
    EXPECT_FALSE(std::filesystem::exists(path + ".part"));
    // Replaced whole when written again.
    const Image other = Numbered(5, 5, kTexFormatRGBA32);
    ASSERT_TRUE(ConvertImageToPNGFile(other, path));
    Picture file;
    // The vector is sized from the file on disk, and the read has to return exactly that many
    // bytes.
    std::vector<uint8_t> bytes(std::filesystem::file_size(path));
    FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_EQ(bytes.size(), std::fread(bytes.data(), 1, bytes.size(), f));
    std::fclose(f);
    ASSERT_TRUE(codectest::ReadPng(bytes, file));
    // The first picture was 3 wide, so a width of 5 shows that the new file took its place.
    EXPECT_EQ(5, file.width);
    // A folder that does not exist: false and nothing left anywhere.
    const std::string missing = (folder / "none" / "shot.png").string();
    ScopedLogCapture log;
    EXPECT_FALSE(ConvertImageToPNGFile(source, missing));
    // Checks the temporary name too, since that is the file a failed attempt could leave behind.
    EXPECT_FALSE(std::filesystem::exists(missing + ".part"));
    // An image without pixels writes nothing.
    EXPECT_FALSE(ConvertImageToPNGFile(ImageReference(), (folder / "empty.png").string()));
    EXPECT_FALSE(std::filesystem::exists(folder / "empty.png"));
    // Clears the folder before the file system is stopped, so a later run under the same process
    // id starts fresh.
    std::filesystem::remove_all(folder);
    if (startedFileSystem)
        FileSystem::Shutdown();
}

TEST(ImageCodecs, JpegOfAGeneratedPictureIsCloseAndTopDown)
{
    const int w = 1280, h = 720;
    const std::vector<uint8_t> scene = codectest::Scene(w, h);  // top-down
    Image image(w, h, kTexFormatARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            // Image row 0 is the bottom of the picture, so it takes the last scene row, h - 1.
            const uint8_t* s = &scene[(size_t(h - 1 - y) * w + x) * 3];
            uint8_t* d = image.GetRowPtr(y) + x * 4;
            // Alpha gets an arbitrary 17. JPEG has no alpha, and if this byte were encoded as a
            // colour the picture would fall far short of the 30 dB asked for below.
            d[0] = 17, d[1] = s[0], d[2] = s[1], d[3] = s[2];
        }
    dynamic_array<unsigned char> jpeg;
    ASSERT_TRUE(ConvertImageToJPGBuffer(image, jpeg, 75));
    Picture file;
    ASSERT_TRUE(codectest::ReadJpeg(ToVector(jpeg), file));
    ASSERT_EQ(w, file.width);
    // JPEG is lossy, so the encoder is held to a closeness limit. Rows written upside down would
    // fail it too, because the green gradient would be reversed.
    EXPECT_GT(codectest::Psnr(scene.data(), file.pixels.data(), scene.size()), 30.0);
    // Our decoder gives the library's rows, bottom-up.
    Image decoded;
    ASSERT_TRUE(DecodeImageFile(jpeg.data(), jpeg.size(), decoded));
    ASSERT_EQ(kTexFormatRGB24, decoded.GetFormat());
    // Compares bytes exactly, since both sides decode the same file. Steps of 97 sample eight
    // rows, from 0 to 679, spread over the picture.
    for (int y = 0; y < h; y += 97)
        ASSERT_EQ(0, std::memcmp(decoded.GetRowPtr(h - 1 - y), &file.pixels[size_t(y) * w * 3], size_t(w) * 3)) << y;
}

TEST(ImageCodecs, JpegLeavesInWholeChunksAndAFinalRemainder)
{
    const int w = 512, h = 512;
    // Noise compresses badly, so the file is large enough to fill more than one output chunk. The
    // fixed seed repeats the same picture on each run.
    std::mt19937 random(7);
    Image noise(w, h, kTexFormatRGB24);
    for (int y = 0; y < h; ++y)
        for (int i = 0; i < w * 3; ++i)
            noise.GetRowPtr(y)[i] = uint8_t(random());
    std::vector<unsigned long> chunks;
    // Notes the size of each piece handed over and accepts it. The user pointer carries the
    // vector, because the callback is a plain function that can capture nothing.
    auto record = [](void* user, const unsigned char*, unsigned long count) {
        static_cast<std::vector<unsigned long>*>(user)->push_back(count);
        return true;
    };
    ASSERT_TRUE(ConvertBufferToJPGBuffer(noise.GetImageData(), w, h, w * 3, 95, &chunks, record));
    ASSERT_GE(chunks.size(), 2u);
    // Goes over all chunks but the last, which may be short. Writing the test as i + 1 < size
    // avoids subtracting from an unsigned value.
    for (size_t i = 0; i + 1 < chunks.size(); ++i)
        EXPECT_EQ(unsigned(kJpegOutputChunkBytes), chunks[i]);
    EXPECT_LE(chunks.back(), unsigned(kJpegOutputChunkBytes));
    // The same recorder is used again. An 8 x 8 picture ends before a chunk is full, so everything
    // leaves in the final write.
    chunks.clear();
    const Image small = Numbered(8, 8, kTexFormatRGB24);
    ASSERT_TRUE(ConvertBufferToJPGBuffer(small.GetImageData(), 8, 8, 24, 75, &chunks, record));
    EXPECT_EQ(1u, chunks.size());
}

TEST(ImageCodecs, JpegQualityZeroIsQualityOne)
{
    const Image image = Numbered(16, 16, kTexFormatRGB24);
    dynamic_array<unsigned char> zero, one;
    ASSERT_TRUE(ConvertImageToJPGBuffer(image, zero, 0));
    ASSERT_TRUE(ConvertImageToJPGBuffer(image, one, 1));
    // The whole files must match, headers and tables included, so 0 is raised to 1 and not treated
    // as an error or as a default quality.
    EXPECT_EQ(ToVector(zero), ToVector(one));
}

TEST(ImageCodecs, JpegLibraryErrorsFailTheEncodeInsteadOfEndingTheProcess)
{
    // Wider than the format allows (65500): the library raises a fatal error.
    std::vector<uint8_t> row(70000 * 3, 0);
    dynamic_array<unsigned char> out;
    ScopedLogCapture log;
    EXPECT_FALSE(ConvertBufferToJPGBuffer(row.data(), 70000, 1, 70000 * 3, 75, &out, &WriteToBufferFunc));
    EXPECT_TRUE(log.Contains("JPEG"));
    // A sink that refuses a chunk fails the encode too.
    const Image image = Numbered(600, 600, kTexFormatRGB24);
    // Refuses from the first chunk on. It never looks at its user pointer, so null can be passed
    // for it.
    auto refuse = [](void*, const unsigned char*, unsigned long) { return false; };
    EXPECT_FALSE(ConvertBufferToJPGBuffer(image.GetImageData(), 600, 600, 1800, 100, nullptr, refuse));
}

TEST(ImageCodecs, UndecodableBytesGiveThePlaceholder)
{
    const std::vector<uint8_t> goodPng = [] {
        dynamic_array<unsigned char> png;
        ConvertImageToPNGBuffer(Numbered(40, 30, kTexFormatRGBA32), png);
        return ToVector(png);
    }();
    // Four bytes a pixel, as the CMYK writer below expects.
    const std::vector<uint8_t> rgb(16 * 16 * 4, 200);
    const std::vector<uint8_t> cmyk = codectest::WriteJpeg(16, 16, rgb, 4, JCS_CMYK, 90);
    ASSERT_FALSE(cmyk.empty());
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"empty", {}},
        {"other first byte", {0x47, 0x49, 0x46, 0x38}},
        {"garbled PNG", {0x89, 'P', 'N', 'G', 1, 2, 3, 4, 5, 6}},
        {"garbled JPEG", {0xFF, 0xD8, 0xFF, 0x00, 0x12}},
        {"truncated PNG", std::vector<uint8_t>(goodPng.begin(), goodPng.begin() + goodPng.size() / 2)},
        {"CMYK JPEG", cmyk},
    };
    // The decoder must report failure and still hand back a usable picture. The empty case passes
    // a null pointer with size 0.
    for (const Case& c : cases)
    {
        ScopedLogCapture log;
        Image out;
        EXPECT_FALSE(DecodeImageFileOrPlaceholder(c.bytes.empty() ? nullptr : c.bytes.data(), c.bytes.size(), out)) << c.name;
        // Stops here on a wrong size, because the comparison below reads 192 bytes, which is 8 x 8
        // pixels of 3 bytes.
        ASSERT_EQ(8, out.GetWidth()) << c.name;
        EXPECT_EQ(kTexFormatRGB24, out.GetFormat());
        EXPECT_EQ(0, std::memcmp(out.GetImageData(), kDummyErrorImage.data(), 192)) << c.name;
    }
    // The mark: red columns by row, row 0 first in memory.
    const std::vector<std::vector<int>> red = {{3, 4}, {3, 4}, {}, {3, 4}, {4, 5}, {1, 2, 5, 6}, {1, 2, 5, 6}, {2, 3, 4, 5}};
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c)
        {
            const bool isRed = std::find(red[r].begin(), red[r].end(), c) != red[r].end();
            const uint8_t* p = &kDummyErrorImage[size_t(r * 8 + c) * 3];
            EXPECT_EQ(isRed ? ColorRGBA32(255, 0, 0, 255) : ColorRGBA32(255, 255, 255, 255), ColorRGBA32(p[0], p[1], p[2], 255));
        }
}

TEST(ImageCodecs, TruncatedJpegDecodesWhatItHasAndBadPngCrcsAreTolerated)
{
    const std::vector<uint8_t> scene = codectest::Scene(256, 128);
    const std::vector<uint8_t> jpeg = codectest::WriteJpeg(256, 128, scene, 3, JCS_RGB, 90);
    // WriteJpeg is not asked for a progressive file here, so the picture is stored from the top
    // down and the first two thirds of the file hold complete upper rows.
    const std::vector<uint8_t> half(jpeg.begin(), jpeg.begin() + jpeg.size() * 2 / 3);
    Image decoded;
    ScopedLogCapture log;
    ASSERT_TRUE(DecodeImageFile(half.data(), half.size(), decoded));
    EXPECT_EQ(256, decoded.GetWidth());
    // The top rows of the file (the image's last rows) are there.
    EXPECT_GT(codectest::Psnr(decoded.GetRowPtr(127), scene.data(), 256 * 3), 25.0);

    dynamic_array<unsigned char> png;
    ASSERT_TRUE(ConvertImageToPNGBuffer(Numbered(9, 9, kTexFormatRGB24), png));
    std::vector<uint8_t> bad = ToVector(png);
    // Damage the CRC of the first data chunk (the four bytes after its data).
    for (size_t i = 8; i + 8 < bad.size();)
    {
        const uint32_t length = uint32_t(bad[i]) << 24 | uint32_t(bad[i + 1]) << 16 | uint32_t(bad[i + 2]) << 8 | bad[i + 3];
        if (std::memcmp(&bad[i + 4], "IDAT", 4) == 0)
        {
            // Flips the first CRC byte and leaves the data intact, so the pixels can still be
            // compared with the source.
            bad[i + 8 + length] ^= 0xFF;
            break;
        }
        i += 12 + length;
    }
    Image tolerant;
    ASSERT_TRUE(DecodeImageFile(bad.data(), bad.size(), tolerant));
    EXPECT_EQ(PixelOf(Numbered(9, 9, kTexFormatRGB24), 4, 4), PixelOf(tolerant, 4, 4));
}

TEST(ImageCodecs, HugeHeadersWithoutDataAreRefusedBeforeAnyAllocation)
{
    // A PNG signature and an IHDR of 16384 x 16384, nothing else; a JPEG of the same size.
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                0, 0, 0x40, 0, 0, 0, 0x40, 0, 8, 6, 0, 0, 0};
    uint32_t crc = 0xFFFFFFFFu;  // the chunk CRC (reflected CRC-32) over type and data
    // Starts at the chunk type, past the 8-byte signature and the 4-byte length, neither of which
    // the CRC covers. It has to be right, or the file could be refused for a bad header instead of
    // for its size.
    for (size_t i = 12; i < png.size(); ++i)
    {
        crc ^= png[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    crc ^= 0xFFFFFFFFu;
    for (int i = 3; i >= 0; --i)
        png.push_back(uint8_t(crc >> (8 * i)));
    const std::vector<uint8_t> small = codectest::WriteJpeg(8, 8, std::vector<uint8_t>(8 * 8 * 3, 90), 3, JCS_RGB, 75);
    std::vector<uint8_t> jpeg = small;
    // The search begins after the two-byte start marker. The frame header is FF C0, two length
    // bytes and one precision byte, so height starts at i + 5 and width at i + 7. 0x4000 is 16384.
    for (size_t i = 2; i + 8 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0)  // SOF0: height and width follow the precision byte
        {
            jpeg[i + 5] = 0x40, jpeg[i + 6] = 0x00, jpeg[i + 7] = 0x40, jpeg[i + 8] = 0x00;
            break;
        }
    for (const std::vector<uint8_t>* bytes : {&png, &jpeg})
    {
        // Counts how often the decoder asks for a view to write into. Zero requests shows that the
        // file was turned down before the pixel memory was wanted. The JPEG still carries the scan
        // data of its 8 x 8 original, far too little for the size it now states.
        int asked = 0;
        ScopedLogCapture log;
        EXPECT_FALSE(DecodeImageFileIntoView(bytes->data(), bytes->size(), [&](int, int, TextureFormat) {
            ++asked;
            return ImageReference();
        }));
        EXPECT_EQ(0, asked);
    }
}

// A chunk of `type` holding `data`, with its stated length (the data's unless given) and CRC,
// put into a PNG after its header chunk.
std::vector<uint8_t> WithChunk(const std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& data,
                               uint32_t statedLength)
{
    // The length is written as given and may disagree with the data. PNG numbers are big-endian,
    // so the high byte goes first.
    std::vector<uint8_t> chunk;
    for (int i = 3; i >= 0; --i)
        chunk.push_back(uint8_t(statedLength >> (8 * i)));
    chunk.insert(chunk.end(), type, type + 4);
    chunk.insert(chunk.end(), data.begin(), data.end());
    uint32_t crc = 0xFFFFFFFFu;
    // Begins at 4 because the CRC covers the type and data but not the length.
    for (size_t i = 4; i < chunk.size(); ++i)
    {
        crc ^= chunk[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    crc ^= 0xFFFFFFFFu;
    for (int i = 3; i >= 0; --i)
        chunk.push_back(uint8_t(crc >> (8 * i)));
    std::vector<uint8_t> out = png;
    // The signature (8), the framing of the header chunk (12) and its data (13) put the new chunk
    // at offset 33, right behind IHDR, which must stay first.
    const size_t afterHeader = 8 + 12 + 13;
    out.insert(out.begin() + long(afterHeader), chunk.begin(), chunk.end());
    return out;
}

// Reads from memory like the decoder's own source, noting the most memory held in blocks of
// their own (glibc's large allocations) at any read: the decoder's allocations so far.
struct WatchedSource
{
    const uint8_t* next;
    size_t remaining;
    size_t mostHeld = 0;
    static size_t Read(void* user, unsigned char* dst, size_t count)
    {
        WatchedSource& s = *static_cast<WatchedSource*>(user);
        // Sampled on entry, so a block allocated since the previous read is seen before it can be
        // released. The figure covers the whole process and not just the decoder.
        s.mostHeld = std::max(s.mostHeld, mallinfo2().hblkhd);
        // Near the end it returns fewer bytes than asked for, and 0 once the data has run out.
        const size_t n = std::min(count, s.remaining);
        std::memcpy(dst, s.next, n);
        s.next += n;
        s.remaining -= n;
        return n;
    }
};

// A small file whose ancillary chunk states 1.6 GB is refused at that chunk, with libpng's error
// naming it, before the chunk is allocated; a picture's own metadata (a megabyte of text) is far
// within the limit and the picture reads.
TEST(ImageCodecs, APngChunkStatingMoreThanAnyPictureCarriesIsRefusedBeforeItIsAllocated)
{
    dynamic_array<unsigned char> encoded;
    ASSERT_TRUE(ConvertImageToPNGBuffer(Numbered(9, 9, kTexFormatRGB24), encoded));
    const std::vector<uint8_t> png = ToVector(encoded);
    // The chunk carries 64 bytes but states 1627389996, so the stated length alone has to trigger
    // the refusal.
    const std::vector<uint8_t> huge = WithChunk(png, "pCAL", std::vector<uint8_t>(64, 'x'), 1627389996u);
    {
        ScopedLogCapture log;
        WatchedSource source{huge.data(), huge.size()};
        PngDecoder decoder;
        decoder.SetReadFunc(&source, &WatchedSource::Read);
        // Can be checked straight after the source is set, which shows that reading has already
        // begun and failed by then.
        EXPECT_TRUE(decoder.failed);
        // 64 MiB leaves room for what the process holds anyway, yet is far below the 1.6 GB that
        // honouring the stated length would take.
        EXPECT_LT(source.mostHeld, size_t(64) << 20) << "bytes held in large blocks while the file was read";
        EXPECT_TRUE(log.Contains("PNG: pCAL: chunk data is too large")) << log.Text();
        Image image;
        // The same file through the public entry point, which must report the failure as well.
        EXPECT_FALSE(DecodeImageFile(huge.data(), huge.size(), image));
    }
    std::vector<uint8_t> text(1 << 20, 'a');
    const char keyword[] = "Comment";
    // sizeof includes the terminating zero, which tEXt needs between the keyword and its text.
    std::copy(keyword, keyword + sizeof keyword, text.begin());
    const std::vector<uint8_t> described = WithChunk(png, "tEXt", text, uint32_t(text.size()));
    Image read;
    ASSERT_TRUE(DecodeImageFile(described.data(), described.size(), read));
    EXPECT_EQ(PixelOf(Numbered(9, 9, kTexFormatRGB24), 4, 4), PixelOf(read, 4, 4));
}

// A PNG of a picture wider or taller than the largest texture is refused at its header with
// libpng's error; one at the largest edge reads.
TEST(ImageCodecs, APngLargerThanTheLargestTextureIsRefusedAtItsHeader)
{
    codectest::PngWriteOptions options;
    options.colorType = PNG_COLOR_TYPE_GRAY;
    options.bitDepth = 8;
    // Two sizes exactly at the limit and two a single pixel past it, in each direction, so both
    // comparisons are tested at their boundary.
    for (const auto& size : {std::pair<int, int>{kMaxTextureEdge, 1}, {1, kMaxTextureEdge}, {kMaxTextureEdge + 1, 1}, {1, kMaxTextureEdge + 1}})
    {
        SCOPED_TRACE(std::to_string(size.first) + " x " + std::to_string(size.second));
        // Greyscale at 8 bits takes one byte a pixel, which keeps the long thin pictures small.
        const std::vector<std::vector<uint8_t>> rows(size_t(size.second), std::vector<uint8_t>(size_t(size.first), 200));
        const std::vector<uint8_t> png = codectest::WritePng(size.first, size.second, rows, options);
        ASSERT_FALSE(png.empty());
        const bool larger = size.first > kMaxTextureEdge || size.second > kMaxTextureEdge;
        ScopedLogCapture log;
        Image image;
        EXPECT_EQ(!larger, DecodeImageFile(png.data(), png.size(), image));
        // After a refusal the image must still be empty, with width 0, and not sized from the
        // header.
        EXPECT_EQ(larger ? 0 : size.first, image.GetWidth());
        if (larger)
        {
            EXPECT_TRUE(log.Contains(size.first > kMaxTextureEdge ? "width exceeds user limit" : "height exceeds user limit")) << log.Text();
        }
    }
}
}
