/*
 * Tests the OpenGL ES graphics device in two ways: on a headless context that really draws, where
 * pixels are read back and compared, and on RecordingGL, where the names, arguments and order of
 * the GL calls are the evidence. Both ways share process-wide state: the graphics caps, the lookup
 * for GL entry points and the current device. A recording test resets the caps, installs the
 * lookup, creates and initialises the device, and then clears the recorded calls so that its
 * counts cover its own work. Clean-up runs the other way, with the device destroyed while the
 * lookup is still installed. Render target tests add one more order: setting a target leaves it
 * pending, and Prepare or a draw or clear is what binds it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

#include "PlatformDependent/iPhonePlayer/DerudGLContexts.h"
#include "PlatformDependent/iPhonePlayer/GfxDevicePlayerSeam.h"
#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Allocator/Tests/AllocatorTestSupport.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.inc"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/Tests/SubProgramDeleterSpy.h"
#include "Runtime/GfxDevice/opengles/DataBufferGLES.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"
#include "Runtime/GfxDevice/opengles/GLEnumsExtra.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/opengles/Tests/Support/RecordingGL.h"
#include "Runtime/GfxDevice/opengles/Tests/GoldenImage.h"
#include "Runtime/GfxDevice/opengles/Tests/HeadlessGLESDevice.h"
#include "Runtime/GfxDevice/opengles/WorkaroundsGLES.h"
#include "Runtime/Graphics/Mesh/Meshes/Mesh.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Interfaces/IVRDevice.h"
#include "Runtime/Logging/ScopedLogCapture.h"

namespace
{
// The device over the shell's headless contexts on llvmpipe.
class GLESDeviceTest : public ::testing::Test, protected HeadlessGLESDevice
{
protected:
    // Tests call Start themselves, since each picks its own API and back buffer size, so the
    // fixture has no SetUp. One test also calls this in the middle of its body, to end the first
    // device before it starts a second; the next Start must therefore come after it.
    void TearDown() override { Stop(); }
    // Copies the whole back buffer into tightly packed four-byte pixels. The vector is sized
    // before the call because the device writes straight into it: a 64 x 64 buffer needs 16384
    // bytes. The result is a copy, so it outlives the device it was read from. The check is an
    // EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value.
    golden::Image ReadBack()
    {
        golden::Image image;
        image.width = device->GetBackBufferColorSurface()->width;
        image.height = device->GetBackBufferColorSurface()->height;
        image.rgba.resize(static_cast<size_t>(image.width) * image.height * 4);
        EXPECT_TRUE(device->CaptureScreenshot(0, 0, image.width, image.height, image.rgba.data()));
        return image;
    }
    // Reading the error also clears it in GL, so a check at the end of a test speaks for the calls
    // made since the previous check. A test that compares two devices has to ask each one before
    // stopping it.
    GLenum Error() { return device->GetApi().glGetError(); }
};

TEST_F(GLESDeviceTest, SelectedES3RunsLevelTwoAndPrintsItsStartLines)
{
    Start(kHostGraphicsAPIGLES3);
    EXPECT_EQ(kGfxLevelES3, device->GetDeviceLevel());
    EXPECT_EQ(kGfxRendererOpenGLES3x, device->GetRenderer());
    // The start lines are scanned as a whole, so their order and the lines between them do not
    // matter. The first must match exactly, with its newline; the second only has to begin with
    // the text, because rfind with position 0 succeeds at the start of the line or not at all, and
    // what follows the renderer's name differs between driver builds.
    bool created = false, renderer = false;
    for (const std::string& line : startLines)
    {
        created |= line == "OPENGL LOG: Creating OpenGL ES 3.2 graphics device\n";
        renderer |= line.rfind("Renderer: llvmpipe", 0) == 0;
    }
    EXPECT_TRUE(created);
    EXPECT_TRUE(renderer);
    // Name 0 is the window system's framebuffer in GL. The headless device draws into a
    // framebuffer object instead, which is why other tests ask for this name rather than binding
    // 0.
    EXPECT_NE(0u, device->GetDefaultFramebuffer());
    EXPECT_EQ(GLenum(GL_NO_ERROR), Error());
}

TEST_F(GLESDeviceTest, SelectedES2RunsLevelOne)
{
    Start(kHostGraphicsAPIGLES2);
    EXPECT_EQ(kGfxLevelES2, device->GetDeviceLevel());
    EXPECT_EQ(kGfxRendererOpenGLES20, device->GetRenderer());
    EXPECT_EQ(GLenum(GL_NO_ERROR), Error());
}

// One grid image: a full clear, four scissored cells, a nested scissor, and a viewport that does
// not limit the clear (the platform's clear covers the attachment).
void DrawClearGrid(GfxDeviceGLES& d)
{
    // The grid is drawn with clears alone, so it needs no shader or buffer and can run unchanged
    // on both API levels. It assumes a back buffer of 64 x 64, the area its cells are laid out
    // for.
    d.BeginFrame();
    d.SetViewport(RectInt(8, 8, 16, 16));
    // The viewport is 16 x 16 at this point. If a clear were limited to it, the grey would fill
    // that square only and the rest of the picture would keep its earlier contents.
    d.Clear(kGfxClearAll, ColorRGBAf(0.2f, 0.2f, 0.2f, 1.0f), 1.0f, 0);
    d.SetViewport(RectInt(0, 0, 64, 64));
    const ColorRGBAf colors[4] = {ColorRGBAf(1, 0, 0, 1), ColorRGBAf(0, 1, 0, 1), ColorRGBAf(0, 0, 1, 1), ColorRGBAf(1, 1, 0, 1)};
    for (int i = 0; i < 4; ++i)
    {
        // The low bit of i picks the column and the high bit the row. For i = 3 the cell starts at
        // 4 + 32 = 36 in both directions and covers 36 to 59; for i = 0 it covers 4 to 27. The
        // eight pixels between cells stay grey, so a scissor that is off by one shows up in the
        // image.
        d.SetScissorRect(RectInt(4 + (i % 2) * 32, 4 + (i / 2) * 32, 24, 24));
        d.Clear(kGfxClearColor, colors[i], 1.0f, 0);
    }
    // This rectangle covers 44 to 51, inside the fourth cell. It replaces the previous scissor.
    // The alpha of 0.5 is stored as given, since GL does not blend a clear, so the alpha channel
    // is tested as well.
    d.SetScissorRect(RectInt(44, 44, 8, 8));
    d.Clear(kGfxClearColor, ColorRGBAf(1, 1, 1, 0.5f), 1.0f, 0);
    // The scissor is switched off before the frame ends, because it would otherwise stay in force
    // and limit later clears on the same device.
    d.DisableScissor();
    d.EndFrame();
}

TEST_F(GLESDeviceTest, ClearViewportScissorGoldenAndLevelsOneAndTwoAgree)
{
    Start(kHostGraphicsAPIGLES3);
    DrawClearGrid(*device);
    EXPECT_EQ(GLenum(GL_NO_ERROR), Error());
    const golden::Image es3 = ReadBack();
    // Compare answers with a text, and an empty one counts as a match. Comparing it with "" makes
    // gtest print that text when the images differ.
    EXPECT_EQ("", golden::Compare(es3, std::string(DERUD_GLES_GOLDEN_DIR) + "/clear_viewport_scissor.png"));
    // The first device has to be gone before the second starts. Its picture was copied into es3,
    // so the comparison at the end still has both. The two levels are compared byte for byte,
    // while the stored image is checked against the first picture alone.
    TearDown();
    Start(kHostGraphicsAPIGLES2);
    DrawClearGrid(*device);
    EXPECT_EQ(GLenum(GL_NO_ERROR), Error());
    const golden::Image es2 = ReadBack();
    EXPECT_EQ(es3.rgba, es2.rgba);
}

TEST_F(GLESDeviceTest, ReadbackIntoAWiderImageTouchesOnlyItsColumnAndRefusesRectanglesOutside)
{
    Start(kHostGraphicsAPIGLES3, 16, 16);
    device->Clear(kGfxClearColor, ColorRGBAf(0.0f, 0.5f, 1.0f, 1.0f), 1.0f, 0);
    // The 8 x 4 image starts filled with 0xAB, a value none of the expected channels has, so an
    // untouched byte can be told from a written one.
    std::vector<uint8_t> pixels(8 * 4 * 4, 0xAB);
    ImageReference image(8, 4, 8 * 4, kTexFormatARGB32, pixels.data());
    // The arguments are the source position (3, 0), the size 1 x 4 and the destination position
    // (5, 0). The source and destination columns differ on purpose: mixing them up would write
    // column 3 and fail below.
    ASSERT_TRUE(device->ReadbackImage(image, 3, 0, 1, 4, 5, 0));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
        {
            const uint8_t* p = &pixels[(y * 8 + x) * 4];
            if (x == 5)
            {
                EXPECT_EQ(255, p[0]);  // ARGB order: alpha first
                EXPECT_EQ(0, p[1]);
                // Half of 255 is 127.5, which a driver may round either way, so both 127 and 128
                // pass.
                EXPECT_NEAR(128, p[2], 1);
                EXPECT_EQ(255, p[3]);
            }
            else
                EXPECT_EQ(0xAB, p[0]);
        }
    // Each of these leaves the 8 x 4 image by a different side: 7 + 2 = 9 columns, 5 rows, and a
    // start at column -1. A refusal is a false return, and the GL error check at the end shows
    // that no bad call reached the driver either.
    EXPECT_FALSE(device->ReadbackImage(image, 0, 0, 2, 4, 7, 0));
    EXPECT_FALSE(device->ReadbackImage(image, 0, 0, 1, 5, 0, 0));
    EXPECT_FALSE(device->ReadbackImage(image, 0, 0, 1, 1, -1, 0));
    // One RGBA float pixel takes 16 bytes. The back buffer holds eight bits per channel, so green
    // comes back as 127/255 or 128/255 and needs a tolerance, whereas blue is 255/255 and must be
    // exactly 1. The fill of -1 cannot be mistaken for a colour.
    std::vector<float> floats(4, -1.0f);
    ImageReference fimage(1, 1, 16, kTexFormatRGBAFloat, floats.data());
    ASSERT_TRUE(device->ReadbackImage(fimage, 0, 0, 1, 1, 0, 0));
    EXPECT_NEAR(0.5f, floats[1], 0.01f);
    EXPECT_EQ(1.0f, floats[2]);
    EXPECT_EQ(GLenum(GL_NO_ERROR), Error());
}

// Every eight-bit image format reads what a per-pixel conversion of the RGBA bytes writes, at
// an offset inside a larger image, leaving the pixels around the rectangle alone.
TEST_F(GLESDeviceTest, ReadbackIntoEightBitFormatsMatchesAPerPixelConversion)
{
    Start(kHostGraphicsAPIGLES3);
    DrawClearGrid(*device);
    // The whole picture is read once as RGBA32 and serves as the reference for every case below.
    // Those cases are thus checked against this path; what the picture itself looks like is the
    // stored image's business in another test.
    std::vector<uint8_t> rgba(64 * 64 * 4);
    ImageReference whole(64, 64, 64 * 4, kTexFormatRGBA32, rgba.data());
    ASSERT_TRUE(device->ReadbackImage(whole, 0, 0, 64, 64, 0, 0));
    struct Case { TextureFormat format; int x, y, width, height, dx, dy; };
    // The rectangles are chosen for their edges. The first spans the gap between the cells, so it
    // holds several colours. The RGB24 one ends at column 64, the right edge of the picture, and
    // its image rows are 66 * 3 = 198 bytes, which is no multiple of GL's default row alignment of
    // four. The ARGB32 cases cover both a full picture and a small part of one.
    const Case cases[] = {{kTexFormatRGBA32, 30, 30, 20, 20, 3, 1}, {kTexFormatARGB32, 0, 0, 64, 64, 0, 0},
                          {kTexFormatARGB32, 40, 2, 17, 9, 5, 4},   {kTexFormatRGB24, 1, 40, 63, 21, 1, 2},
                          {kTexFormatAlpha8, 40, 40, 13, 13, 0, 7}};
    for (const Case& c : cases)
    {
        // Two spare columns and rows remain to the right of and below the rectangle, besides the
        // offset to its left and above it. Writing past any side therefore changes a byte that the
        // comparison looks at. For the first case the image is 20 + 3 + 2 = 25 wide and 20 + 1 + 2
        // = 23 high.
        const int bpp = GetBytesFromTextureFormat(c.format), imageWidth = c.width + c.dx + 2, imageHeight = c.height + c.dy + 2;
        std::vector<uint8_t> pixels(size_t(imageWidth) * imageHeight * bpp, 0xAB);
        ImageReference image(imageWidth, imageHeight, imageWidth * bpp, c.format, pixels.data());
        ASSERT_TRUE(device->ReadbackImage(image, c.x, c.y, c.width, c.height, c.dx, c.dy));
        // The expected image starts from the same fill and is then given the rectangle only, so
        // one comparison checks the pixels and the untouched margin together.
        std::vector<uint8_t> expected(pixels.size(), 0xAB);
        for (int row = 0; row < c.height; ++row)
            for (int col = 0; col < c.width; ++col)
            {
                ColorRGBA32 color;
                // The source index uses the 64-pixel row of the reference and the destination
                // index the row of the case's image. In the first case the first pixel comes from
                // byte (30 * 64 + 30) * 4 = 7800 and goes to byte (1 * 25 + 3) * 4 = 112.
                ReadPixelImpl(&rgba[(size_t(c.y + row) * 64 + c.x + col) * 4], kTexFormatRGBA32, color);
                WritePixel(&expected[(size_t(c.dy + row) * imageWidth + c.dx + col) * bpp], color, c.format);
            }
        EXPECT_EQ(expected, pixels) << "format " << int(c.format) << " at " << c.x << "," << c.y;
    }
    EXPECT_EQ(GLenum(GL_NO_ERROR), Error());
}

// Three-byte pictures go up as four-byte rows (band by band for a picture of many rows) and a
// sub-rectangle after them: the texture holds each picture's colours, opaque, in both channel
// orders, every level of a mipmapped one included, whatever the texture was drawn from before.
TEST_F(GLESDeviceTest, ThreeBytePicturesHoldTheirColoursOpaque)
{
    Start(kHostGraphicsAPIGLES3);
    ApiGLES& api = device->GetApi();
    const int width = 300, height = 700;  // 1200-byte rows: four bands of rows
    // Every channel depends on the position and the level, so a swapped channel, a shifted row or
    // a level stored in another's place gives wrong colours. The casts wrap: at x = 40 on level 0
    // red is 280 - 256 = 24. Alpha is 255 because a picture without alpha must read back opaque.
    auto colourAt = [](int x, int y, int level) {
        return ColorRGBA32(uint8_t(x * 7 + level), uint8_t(y * 3 + level * 11), uint8_t((x ^ y) + level * 29), 255);
    };
    for (TextureFormat format : {kTexFormatRGB24, kTexFormatBGR24})
        for (int mips : {1, 3})
        {
            // The levels lie one after another, largest first, without padding between rows or
            // levels. With three levels they are 300 x 700, 150 x 350 and 75 x 175, which makes
            // 630000 + 157500 + 39375 = 826875 bytes. The 75-pixel rows are 225 bytes long, so the
            // upload cannot count on four-byte alignment of its source.
            std::vector<uint8_t> data;
            for (int level = 0; level < mips; ++level)
            {
                const int w = std::max(1, width >> level), h = std::max(1, height >> level);
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x)
                    {
                        uint8_t texel[3];
                        WritePixel(texel, colourAt(x, y, level), format);
                        data.insert(data.end(), texel, texel + 3);
                    }
            }
            const TextureID id = device->CreateTextureID();
            // Sent twice: the second goes into storage the first already filled.
            for (int pass = 0; pass < 2; ++pass)
                device->UploadTexture2D(id, kTexDim2D, data.data(), int(data.size()), width, height, format, mips, 0, 0,
                                        kTexColorSpaceLinear);
            // Four texels of three bytes, written at (10, 20) of level 0. The same bytes mean
            // different colours in the two formats: the first texel has red 1 in RGB24 and red 3
            // in BGR24.
            const uint8_t patch[3 * 2 * 2] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
            device->UploadTextureSubData2D(id, patch, sizeof(patch), 0, 10, 20, 2, 2, format, kTexColorSpaceLinear);
            const GLESTexture* record = gles::QueryTexture(id);
            ASSERT_NE(nullptr, record);
            // The levels are read by attaching each one to a framebuffer and calling glReadPixels
            // directly. The device's own readback is left out, so an error there could not hide or
            // cause a failure of the upload.
            GLuint framebuffer = 0;
            api.glGenFramebuffers(1, &framebuffer);
            api.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
            for (int level = 0; level < mips; ++level)
            {
                const int w = std::max(1, width >> level), h = std::max(1, height >> level);
                api.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, record->name, level);
                ASSERT_EQ(GLenum(GL_FRAMEBUFFER_COMPLETE), api.glCheckFramebufferStatus(GL_FRAMEBUFFER));
                std::vector<uint8_t> read(size_t(w) * h * 4);
                api.glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, read.data());
                // Wrong texels are counted and reported once per level. A check inside the loop
                // could print a message for each of the 210000 texels of level 0.
                int wrong = 0;
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x)
                    {
                        ColorRGBA32 expected = colourAt(x, y, level);
                        // Inside the 2 x 2 patch the expected colour comes from the patch bytes,
                        // decoded in the case's format. At x = 11, y = 21 the offset is (1 * 2 +
                        // 1) * 3 = 9, the last texel. Smaller levels keep their first contents,
                        // since the sub-upload named level 0.
                        if (level == 0 && x >= 10 && x < 12 && y >= 20 && y < 22)
                            ReadPixelImpl(patch + ((y - 20) * 2 + (x - 10)) * 3, format, expected);
                        const uint8_t* got = &read[(size_t(y) * w + x) * 4];
                        wrong += got[0] != expected.r || got[1] != expected.g || got[2] != expected.b || got[3] != 255;
                    }
                EXPECT_EQ(0, wrong) << "format " << int(format) << " level " << level << " of " << mips;
            }
            // GL falls back to framebuffer 0 when a bound one is deleted, and that is not where
            // this device draws. Binding the device's own framebuffer first keeps the next round
            // and the final error check on a valid target.
            api.glBindFramebuffer(GL_FRAMEBUFFER, device->GetDefaultFramebuffer());
            api.glDeleteFramebuffers(1, &framebuffer);
            device->DeleteTexture(id);
        }
    EXPECT_EQ(GLenum(GL_NO_ERROR), Error());
}

// Rows with padding after their pixels (an image whose row bytes exceed its width's): every row
// lands at its own start, in both four-byte formats, and the padding is left alone.
TEST_F(GLESDeviceTest, ReadbackIntoPaddedRowsPlacesEveryRowAtItsOwnStart)
{
    Start(kHostGraphicsAPIGLES3);
    DrawClearGrid(*device);
    std::vector<uint8_t> rgba(64 * 64 * 4);
    ImageReference whole(64, 64, 64 * 4, kTexFormatRGBA32, rgba.data());
    ASSERT_TRUE(device->ReadbackImage(whole, 0, 0, 64, 64, 0, 0));
    // Each row has 256 bytes of pixels and 12 of padding, 268 in all, which equals 67 four-byte
    // pixels. Code that took the row length from the width would put row 1 at byte 256 instead of
    // 268, and each later row would be further off.
    const int rowBytes = 64 * 4 + 12;
    for (TextureFormat format : {kTexFormatRGBA32, kTexFormatARGB32})
    {
        std::vector<uint8_t> pixels(size_t(rowBytes) * 64, 0xAB);
        ImageReference padded(64, 64, rowBytes, format, pixels.data());
        ASSERT_TRUE(device->ReadbackImage(padded, 0, 0, 64, 64, 0, 0));
        // The 12 bytes after each row are not written by the loop below, so they keep the fill in
        // the expected image and the comparison covers the padding too.
        std::vector<uint8_t> expected(pixels.size(), 0xAB);
        for (int row = 0; row < 64; ++row)
            for (int col = 0; col < 64; ++col)
            {
                ColorRGBA32 color;
                ReadPixelImpl(&rgba[(size_t(row) * 64 + col) * 4], kTexFormatRGBA32, color);
                WritePixel(&expected[size_t(row) * rowBytes + size_t(col) * 4], color, format);
            }
        EXPECT_TRUE(expected == pixels) << "format " << int(format);
    }
    EXPECT_EQ(GLenum(GL_NO_ERROR), Error());
}

// A mirrored read places the rows as the plain read followed by a flip of the rectangle would,
// also across several bands of rows (a 1280-pixel row makes bands of 51 rows) and with the driver
// writing the rows in reverse order.
TEST_F(GLESDeviceTest, AMirroredReadbackEqualsAReadbackThenAFlip)
{
    // With bands of 51 rows, 160 rows need four of them: 51 + 51 + 51 + 7. The short last band
    // matters, because a mirrored read has to place it at the opposite end of the image from a
    // plain one.
    const int width = 1280, height = 160;
    Start(kHostGraphicsAPIGLES3, width, height);
    device->BeginFrame();
    device->SetViewport(RectInt(0, 0, width, height));
    for (int band = 0; band < 16; ++band)
    {
        // Rows of distinct colours, and a column stripe so that columns differ too.
        device->SetScissorRect(RectInt(0, band * 10, width, 10));
        device->Clear(kGfxClearColor, ColorRGBAf(band / 15.0f, 1.0f - band / 15.0f, (band % 3) / 2.0f, (band % 4) / 3.0f), 1.0f, 0);
        // Each stripe is drawn after its own row band and before the later ones, which paint over
        // it. Stripe j thus survives only in rows below (j + 1) * 10, and the picture is a
        // staircase. It looks different upside down, so a read that forgot to mirror cannot pass.
        device->SetScissorRect(RectInt(band * 70, 0, 9, height));
        device->Clear(kGfxClearColor, ColorRGBAf(0.5f, band / 30.0f, 0.25f, 1.0f), 1.0f, 0);
    }
    device->DisableScissor();
    device->EndFrame();
    struct Case { TextureFormat format; int x, y, width, height, dx, dy; };
    // The heights are chosen around the bands: 107 rows end in a band of 5, 150 in a band of 48,
    // and 120 rows in a narrow rectangle start away from the edges. The last case has a single
    // row, for which mirroring must change nothing but the destination.
    const Case cases[] = {{kTexFormatARGB32, 0, 0, width, height, 0, 0}, {kTexFormatRGB24, 0, 3, width, 150, 0, 2},
                          {kTexFormatARGB32, 17, 5, 300, 120, 3, 1},     {kTexFormatAlpha8, 40, 40, 13, 13, 0, 7},
                          {kTexFormatRGBA32, 0, 0, width, 107, 0, 1},    {kTexFormatRGB24, 1, 0, 63, 1, 1, 2}};
    for (const Case& c : cases)
    {
        const int bpp = GetBytesFromTextureFormat(c.format), imageWidth = c.width + c.dx + 2, imageHeight = c.height + c.dy + 2;
        // Both images start from the same fill, so the margins around the rectangle must also come
        // out equal.
        std::vector<uint8_t> mirrored(size_t(imageWidth) * imageHeight * bpp, 0xAB), expected(mirrored);
        ImageReference plain(imageWidth, imageHeight, imageWidth * bpp, c.format, expected.data());
        ASSERT_TRUE(device->ReadbackImage(plain, c.x, c.y, c.width, c.height, c.dx, c.dy));
        // The clipped image is a view into the pixels of expected, so flipping it reverses the
        // rows of the rectangle in place and leaves the margin where it was. Flipping the whole
        // image instead would move the margin and the offset rows as well.
        plain.ClipImage(c.dx, c.dy, c.width, c.height).FlipImageY();
        ImageReference image(imageWidth, imageHeight, imageWidth * bpp, c.format, mirrored.data());
        ASSERT_TRUE(device->ReadbackImageFlippedY(image, c.x, c.y, c.width, c.height, c.dx, c.dy));
        EXPECT_TRUE(expected == mirrored) << "format " << int(c.format) << " " << c.width << " x " << c.height << " at " << c.x << ","
                                          << c.y;
        // Into an image exactly as wide as the rectangle (four-byte formats are then read into
        // their own rows and reordered there): the same rows as the wider image holds.
        std::vector<uint8_t> tight(size_t(c.width) * (c.height + c.dy) * bpp, 0xCD), tightMirrored(tight);
        // These images have no spare columns, and dx is 0, so a row of the rectangle fills a row
        // of the image. They still have c.dy rows before the rectangle, which hold the fill of
        // 0xCD and must stay as they are.
        ImageReference tightPlain(c.width, c.height + c.dy, c.width * bpp, c.format, tight.data());
        ImageReference tightImage(c.width, c.height + c.dy, c.width * bpp, c.format, tightMirrored.data());
        ASSERT_TRUE(device->ReadbackImage(tightPlain, c.x, c.y, c.width, c.height, 0, c.dy));
        ASSERT_TRUE(device->ReadbackImageFlippedY(tightImage, c.x, c.y, c.width, c.height, 0, c.dy));
        for (int row = 0; row < c.height + c.dy; ++row)
        {
            const size_t tightRow = size_t(row) * c.width * bpp;
            // The same row starts at different bytes in the two images because of the spare
            // columns. For the third case, 300 wide with dx = 3, row 1 starts at 1200 in the tight
            // image and at (305 + 3) * 4 = 1232 in the wide one.
            const size_t wideRow = (size_t(row) * imageWidth + c.dx) * bpp;
            const bool inside = row >= c.dy;
            // Rows of the rectangle are compared with the wide mirrored image, which was checked
            // above. Rows before it are compared with the plain tight image, and the last branch
            // of this loop checks that those hold the fill.
            ASSERT_EQ(0, std::memcmp(&tightMirrored[tightRow], inside ? &mirrored[wideRow] : &tight[tightRow], size_t(c.width) * bpp))
                << "mirrored, format " << int(c.format) << " row " << row;
            if (inside)
            {
                std::vector<uint8_t> plainRow(tight.begin() + tightRow, tight.begin() + tightRow + size_t(c.width) * bpp);
                // Finds the mirrored partner of a row counted within the rectangle. With dy = 1
                // and a height of 120, row 1 pairs with 1 + 120 - 1 - 0 = 120, and row 120 pairs
                // with row 1. The plain tight read must equal that partner.
                const size_t flippedRow = (size_t(c.dy + c.height - 1 - (row - c.dy)) * imageWidth + c.dx) * bpp;
                ASSERT_EQ(0, std::memcmp(plainRow.data(), &mirrored[flippedRow], plainRow.size())) << "plain, format " << int(c.format)
                                                                                                     << " row " << row;
            }
            else
                ASSERT_EQ(std::vector<uint8_t>(size_t(c.width) * bpp, 0xCD),
                          std::vector<uint8_t>(tight.begin() + tightRow, tight.begin() + tightRow + size_t(c.width) * bpp));
        }
    }
    EXPECT_EQ(GLenum(GL_NO_ERROR), Error());
}

// A render texture's colour discarded while another target is bound, then made active again as
// the engine makes render textures active: its old picture is gone (the switch clears what need
// not be kept); one that was not discarded still holds it.
TEST_F(GLESDeviceTest, ASurfaceDiscardedBeforeItIsMadeActiveIsNotLoaded)
{
    Start(kHostGraphicsAPIGLES3, 16, 16);
    // The result for the discarded case rests on this setting: it is what replaces an unwanted
    // picture by a clear. With it off, a discarded surface could show anything, so the test stops
    // here rather than compare undefined pixels.
    ASSERT_TRUE(GetGraphicsCaps().gles.clearAttachmentsOnSwitch) << "this platform's framebuffer switches clear what need not be kept";
    const struct
    {
        // A kept surface shows the red drawn first. A discarded one shows no red but an alpha of
        // 255, so the clear that replaces it leaves the surface opaque.
        bool discard;
        uint8_t red, alpha;
    } cases[] = {{false, 255, 255}, {true, 0, 255}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.discard ? "discarded" : "kept");
        RenderSurfaceHandle color = device->CreateRenderColorSurface(GfxDevice::CreateTextureID(), 16, 16, 1, 1, kTexDim2D,
                                                                     kRTFormatARGB32, 0);
        RenderSurfaceHandle depth = device->CreateRenderDepthSurface(TextureID(), 16, 16, 1, kTexDim2D, kDepthFormat24, 0);
        ASSERT_TRUE(RenderTexture::SetActive(1, &color, depth, nullptr, 0, kCubeFaceUnknown, 0));
        device->Clear(kGfxClearAll, ColorRGBAf(1, 0, 0, 1), 1.0f, 0);
        ASSERT_TRUE(RenderTexture::SetActive(nullptr));
        // This clear makes the change to the screen really take place before the discard; until
        // something draws, the new target is merely pending. The blue also serves as a marker: if
        // the texture showed it, the clear would have reached the wrong target.
        device->Clear(kGfxClearAll, ColorRGBAf(0, 0, 1, 1), 1.0f, 0);
        if (c.discard)
            device->DiscardContents(color);
        ASSERT_TRUE(RenderTexture::SetActive(1, &color, depth, nullptr, 0, kCubeFaceUnknown, 0));
        std::vector<uint8_t> pixels(16 * 16 * 4, 0xAB);
        ImageReference image(16, 16, 16 * 4, kTexFormatRGBA32, pixels.data());
        ASSERT_TRUE(device->ReadbackImage(image, 0, 0, 16, 16, 0, 0));
        // The first, a middle (index 136) and the last pixel (index 255) stand for the surface,
        // which was filled by whole clears, so there is no detail between them to miss.
        for (size_t at : {(size_t)0, (size_t)(8 * 16 + 8), (size_t)(16 * 16 - 1)})
        {
            EXPECT_EQ(c.red, pixels[at * 4]) << at;
            EXPECT_EQ(0, pixels[at * 4 + 2]) << at << ": the screen's blue never reaches the texture";
            EXPECT_EQ(c.alpha, pixels[at * 4 + 3]) << at;
        }
        // The surfaces are taken off as the target before they are destroyed. Destroying the
        // active target is reported as an error by the device and moves the target back by itself.
        ASSERT_TRUE(RenderTexture::SetActive(nullptr));
        device->DestroyRenderSurface(color);
        device->DestroyRenderSurface(depth);
    }
    EXPECT_EQ(GLenum(GL_NO_ERROR), Error());
}

TEST_F(GLESDeviceTest, BufferWritesAreCheckedAgainstTheBuffer)
{
    Start(kHostGraphicsAPIGLES3, 8, 8);
    GfxBuffer* vb = device->CreateVertexBuffer();
    // Null data with a size reserves 64 bytes without filling them, which gives the following
    // writes a limit to be checked against.
    device->UpdateBuffer(vb, kGfxBufferModeDynamic, kGfxBufferLabelDefault, 64, nullptr, 0);
    // 48 + 32 = 80 bytes would pass the end of the 64-byte buffer, so no pointer is given and no
    // write is open. The next request, 16 + 32 = 48, fits and must succeed right after the
    // refusal. Each successful begin needs its end, with the number of bytes written.
    EXPECT_EQ(nullptr, device->BeginBufferWrite(vb, 48, 32));
    void* p = device->BeginBufferWrite(vb, 16, 32);
    ASSERT_NE(nullptr, p);
    std::memset(p, 7, 32);
    device->EndBufferWrite(vb, 32);
    device->DeleteBuffer(vb);
    EXPECT_EQ(GLenum(GL_NO_ERROR), Error());
}

// ---- render states on the recording GL ----

class GLESDeviceRecordingTest : public ::testing::Test
{
protected:
    // The order matters. The caps are global and Init fills them, so old values go first; the
    // lookup must be in place before Init loads the entry points; and the calls made during Init
    // are cleared last, so that tests count from zero. The log capture keeps the start-up lines
    // out of the test output.
    void SetUp() override
    {
        GetGraphicsCaps().Reset();
        gles::SetProcAddressLookup(&RecordingGL::Lookup);
        ScopedLogCapture quiet;
        device.reset(new GfxDeviceGLES());
        ASSERT_TRUE(device->Init(kGfxLevelES3));
        rec.ClearCalls();
    }
    // The device is destroyed first because its destructor deletes GL objects and therefore still
    // needs the entry points and the recorder. The caps are reset for the next test, whichever
    // fixture it uses.
    void TearDown() override
    {
        device.reset();
        gles::SetProcAddressLookup(nullptr);
        GetGraphicsCaps().Reset();
    }
    // Declared before the device, so it is destroyed after it. Should TearDown not get to release
    // the device, its last GL calls still find a live recorder.
    RecordingGL rec;
    std::unique_ptr<GfxDeviceGLES> device;
};

TEST_F(GLESDeviceRecordingTest, StateObjectsAreSharedAndAppliedWithTheFewestCalls)
{
    // Counts in this test add up from start to end, since the calls are not cleared between steps.
    // Each later number is the earlier one plus what the new state had to change.
    GfxBlendState alpha;
    alpha.srcBlend = alpha.srcBlendAlpha = kBlendSrcAlpha;
    alpha.dstBlend = alpha.dstBlendAlpha = kBlendOneMinusSrcAlpha;
    DeviceBlendState* a = device->CreateBlendState(alpha);
    // State objects are shared by value: equal descriptions give the same pointer. This lets a
    // repeated set be recognised by comparing pointers, and it means that the caller does not own
    // what it gets.
    EXPECT_EQ(a, device->CreateBlendState(alpha));
    device->SetBlendState(a);
    device->SetBlendState(a);
    // Two sets of the same object make one round of calls: the factors, the equations and one
    // glEnable for blending. The colour mask is not sent, because this state writes all channels
    // and that is what GL has already.
    EXPECT_EQ(1u, rec.Count("glBlendFuncSeparate"));
    EXPECT_EQ(1u, rec.Count("glBlendEquationSeparate"));
    EXPECT_EQ(1u, rec.Count("glEnable"));
    EXPECT_EQ(0u, rec.Count("glColorMask"));
    GfxBlendState additive = alpha;
    additive.dstBlend = additive.dstBlendAlpha = kBlendOne;
    device->SetBlendState(device->CreateBlendState(additive));
    EXPECT_EQ(2u, rec.Count("glBlendFuncSeparate"));
    EXPECT_EQ(1u, rec.Count("glBlendEquationSeparate"));  // same equations
    // A default description does not blend, so one glDisable is enough. The factors of the last
    // blending state may stay in GL, as they have no effect while blending is off.
    device->SetBlendState(device->CreateBlendState(GfxBlendState()));
    EXPECT_EQ(1u, rec.Count("glDisable"));

    GfxRasterState biased;
    biased.depthBias = 4;
    biased.slopeScaledDepthBias = 2.5f;
    device->SetRasterState(device->CreateRasterState(biased));
    const auto offsets = rec.CallsNamed("glPolygonOffset");
    ASSERT_EQ(1u, offsets.size());
    // glPolygonOffset takes the slope factor first and the constant units second, the reverse of
    // the order in which the fields are set above.
    EXPECT_EQ("2.5 4", offsets[0].args);
    device->SetRasterState(device->CreateRasterState(biased));
    EXPECT_EQ(1u, rec.Count("glPolygonOffset"));

    GfxDepthState less;
    less.depthFunc = kFuncLess;
    less.depthWrite = 1;
    device->SetDepthState(device->CreateDepthState(less));
    device->SetDepthState(device->CreateDepthState(less));
    EXPECT_EQ(1u, rec.Count("glDepthFunc"));
    EXPECT_EQ(1u, rec.Count("glDepthMask"));
}

// A mirrored transform turns the front winding (so culling and the shaders' front-facing test
// both follow it); the user's flip turns it back; the culled face stays the state's.
TEST_F(GLESDeviceRecordingTest, MirroredTransformsTurnTheFrontFace)
{
    device->SetRasterState(device->CreateRasterState(GfxRasterState()));  // cull back: as Invalidate left it
    Matrix4x4f m;
    // Each step changes exactly one input against the step before, starting from an unmirrored,
    // unflipped state. That is why each expects exactly one glFrontFace. The winding is
    // counter-clockwise when just one of the two flips is on, and clockwise when both or neither
    // are.
    const struct
    {
        TransformType type;
        bool userFlip;
        GLenum front;
    } steps[] = {{kTransformTypeOddNegativeScale, false, GL_CCW},
                 {kTransformTypeOddNegativeScale, true, GL_CW},
                 {kTransformTypeNoScale, true, GL_CCW},
                 {kTransformTypeNoScale, false, GL_CW}};
    for (const auto& step : steps)
    {
        rec.ClearCalls();
        device->SetWorldMatrixAndType(m, step.type);
        device->SetUserBackfaceMode(step.userFlip);
        const auto fronts = rec.CallsNamed("glFrontFace");
        ASSERT_EQ(1u, fronts.size());
        EXPECT_EQ(std::to_string(step.front), fronts[0].args);
        EXPECT_EQ(0u, rec.Count("glCullFace"));
    }
    // An invalidation clears both flips, and GL is back at clockwise.
    device->SetUserBackfaceMode(true);
    // The user flip set just before has left GL at counter-clockwise, so the invalidation must
    // send a new winding and not merely forget the flag. Several calls are allowed; the last one
    // is what GL is left with.
    rec.ClearCalls();
    device->InvalidateState();
    EXPECT_FALSE(device->GetUserBackfaceMode());
    const auto fronts = rec.CallsNamed("glFrontFace");
    ASSERT_FALSE(fronts.empty());
    EXPECT_EQ(std::to_string(GL_CW), fronts.back().args);
}

TEST_F(GLESDeviceRecordingTest, ReflectionExpandsArraysClampsLargeOnesAndGivesEachSamplerAUnit)
{
    // Each entry gives the uniform's name, its array size, its type and its location. The names of
    // the arrays carry "[0]", as GL reports them, and the parameters must come out without it. The
    // sizes 12 and 150 lie on either side of the limit of 99 elements.
    rec.SetActiveUniforms({{"_Arr[0]", 12, GL_FLOAT_VEC4, 3},
                           {"_Big[0]", 150, GL_FLOAT_VEC4, 20},
                           {"_MainTex", 1, GL_SAMPLER_2D, 1},
                           {"_Cube", 1, GL_SAMPLER_CUBE, 2},
                           {"_Pair[0]", 2, GL_SAMPLER_2D, 5}});
    SetGfxDevice(device.get());  // programs are made for the current device's renderer
    ScopedLogCapture capture;
    CreateGpuProgramOutput output;
    // The caller's set learns every property the program reads.
    struct NameSet : PropertyNamesSet
    {
        void Insert(int name) override { inserted.push_back(name); }
        std::vector<int> inserted;
    } readNames;
    // The set has to be attached before the program is created, as it is filled while the uniforms
    // are reflected.
    output.SetPropertyNames(&readNames);
    GpuProgram* program = device->CreateGpuProgram(
        kShaderGpuProgramGLES3, "#ifdef VERTEX\nvoid main() {}\n#endif\n#ifdef FRAGMENT\nvoid main() {}\n#endif\n", output);
    ASSERT_NE(nullptr, program);
    for (const char* read : {"_Arr", "_Big98", "_MainTex", "_Cube"})
        EXPECT_NE(readNames.inserted.end(), std::find(readNames.inserted.begin(), readNames.inserted.end(), InternShaderPropertyName(read))) << read;
    // The output hands its parameters over here, and the unique_ptr deletes them at the end of the
    // test.
    std::unique_ptr<GpuProgramParameters> params(output.TakeParams());
    ASSERT_NE(nullptr, params);
    // Each array: its base name, then one entry per element; 150 elements are clamped to 99.
    std::vector<int> names;
    for (const ValueParameter& p : params->GetValueParamsNoReady())
        names.push_back(p.m_Name);
    // That makes 113 value parameters. The samplers do not count here; they are in the list of
    // texture parameters. Element names are numbered from 0, so the last of 12 is _Arr11 and the
    // last of the 99 kept is _Big98.
    EXPECT_EQ(size_t(1 + 12 + 1 + 99), names.size());
    auto has = [&](const char* name) { return std::find(names.begin(), names.end(), InternShaderPropertyName(name)) != names.end(); };
    for (const char* expected : {"_Arr", "_Arr0", "_Arr11", "_Big", "_Big98"})
        EXPECT_TRUE(has(expected)) << expected;
    EXPECT_FALSE(has("_Arr12"));
    EXPECT_FALSE(has("_Big99"));
    size_t clampMessages = 0;
    for (const std::string& line : capture.GetLines())
        clampMessages += line.find("GLSL: array sizes larger than 99 not supported") != std::string::npos;
    // One array is over the limit, so there is one message, although 51 of its elements are
    // dropped.
    EXPECT_EQ(1u, clampMessages);
    // Samplers are not expanded: one texture parameter per sampler uniform, units in order.
    const auto& textures = params->GetTextureParams();
    ASSERT_EQ(3u, textures.size());
    EXPECT_EQ(kTexDimCUBE, textures[1].m_Dim);
    const auto units = rec.CallsNamed("glUniform1i");
    ASSERT_EQ(3u, units.size());
    // The arguments are the location and the texture unit. Units are given out as 0, 1, 2 in the
    // order of the uniforms, whatever their locations are. _Pair has two elements but gets a
    // single unit, because samplers are not expanded.
    EXPECT_EQ("1 0", units[0].args);
    EXPECT_EQ("2 1", units[1].args);
    EXPECT_EQ("5 2", units[2].args);
    // The program goes back to the device while that device is still the current one. The current
    // device is then cleared, since the fixture is about to delete it and the global pointer would
    // be left dangling.
    device->DestroyGpuProgram(program);
    SetGfxDevice(nullptr);
}

TEST_F(GLESDeviceRecordingTest, ConstantBufferInUseByTheGPUIsRenamedNotOverwritten)
{
    ConstantBuffersGLES& cbs = device->GetConstantBuffers();
    cbs.SetCBInfo(3, 64);
    cbs.SetCBInfo(4, 64);
    // Both buffers are 64 bytes; the second argument is the binding point, and -1 leaves the
    // buffer without one. The returned index is what the later calls use. The GL names exist only
    // after the first UpdateBuffers, which is why they are read after it.
    const int bound = cbs.FindAndBindCB(3, 1, 64);
    const int unbound = cbs.FindAndBindCB(4, -1, 64);
    cbs.UpdateBuffers();
    const GLuint first = cbs.GetBufferName(bound), unboundName = cbs.GetBufferName(unbound);
    cbs.RecordRender();  // drawn with in this frame: the bound one only
    const float v[4] = {1, 2, 3, 4};
    // Both buffers get the same change of 16 bytes. The only difference between them is that
    // RecordRender noted the bound one as used by a draw, so any difference in the result comes
    // from that.
    cbs.SetCBConstant(bound, 0, v, 16);
    cbs.SetCBConstant(unbound, 0, v, 16);
    rec.ClearCalls();
    cbs.UpdateBuffers();
    // The GPU may still be reading the old contents for the draw already recorded. Writing into
    // that buffer would disturb the draw or make the driver wait, so the new contents go into
    // another buffer. The binding point must then follow, or the next draw would read the old
    // values.
    EXPECT_NE(first, cbs.GetBufferName(bound));
    EXPECT_EQ(device->GetApi().GetUniformBufferBinding(1), cbs.GetBufferName(bound));
    EXPECT_EQ(unboundName, cbs.GetBufferName(unbound));  // never used by the GPU: written in place
    EXPECT_EQ(1u, rec.Count("glBufferSubData"));
    EXPECT_EQ(1u, rec.Count("glBufferData"));             // the fresh buffer's whole upload
}

TEST_F(GLESDeviceRecordingTest, UploadsWhoseDataCannotHoldEveryFaceAndLevelAreRefused)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.maxTextureSize = caps.maxCubeMapSize = 4096;
    caps.has3DTexture = true;
    caps.supportsTextureFormat[kTexFormatRGBA32] = true;
    // A 4 x 4 face in RGBA32 takes 4 * 4 * 4 = 64 bytes, so the six take 384. The cases below are
    // measured against these numbers.
    std::vector<uint8_t> data(6 * 64);  // six 4 x 4 RGBA32 faces
    // The id alone has no GL texture behind it. This lets the test show that a refused upload does
    // not even create one.
    const TextureID id = GfxDevice::CreateTextureID();
    const int64_t memoryBefore = device->GetTextureMemory();
    {
        ScopedLogCapture capture;
        // Faces spaced closer than a face's levels would overlap; one byte short; four slices of 64 in 192;
        // a 2D level of 64 in 63.
        device->UploadTextureCube(id, data.data(), static_cast<int>(data.size()), 32, 4, kTexFormatRGBA32, 1, 0, kTexColorSpaceLinear);
        device->UploadTextureCube(id, data.data(), static_cast<int>(data.size()) - 1, 64, 4, kTexFormatRGBA32, 1, 0,
                                  kTexColorSpaceLinear);
        device->UploadTexture3D(id, data.data(), 192, 4, 4, 4, kTexFormatRGBA32, 1, 0);
        device->UploadTexture2D(id, kTexDim2D, data.data(), 63, 4, 4, kTexFormatRGBA32, 1, 0, 0, kTexColorSpaceLinear);
        // One message per refused upload. The capture also keeps these expected errors out of the
        // test output.
        EXPECT_EQ(4u, capture.Lines().size());
    }
    EXPECT_EQ(0u, TextureIdMap::QueryNativeTexture(id));
    EXPECT_EQ(0u, rec.Count("glGenTextures"));
    EXPECT_EQ(memoryBefore, device->GetTextureMemory()) << "refused uploads hold no texture memory";
    // The whole cube: six faces of level 0 in GL order.
    device->UploadTextureCube(id, data.data(), static_cast<int>(data.size()), 64, 4, kTexFormatRGBA32, 1, 0, kTexColorSpaceLinear);
    // The counter rises by the 384 bytes of the cube. This also shows that the id still works
    // after four refusals.
    EXPECT_EQ(memoryBefore + static_cast<int64_t>(data.size()), device->GetTextureMemory());
    {
        // A refused upload into a texture that has storage leaves what it holds counted.
        ScopedLogCapture capture;
        device->UploadTexture3D(id, data.data(), 192, 4, 4, 4, kTexFormatRGBA32, 1, 0);
        EXPECT_EQ(memoryBefore + static_cast<int64_t>(data.size()), device->GetTextureMemory());
    }
    std::vector<std::string> faces;
    // Only calls that carry data are collected: their arguments end in " ptr", while a call that
    // merely reserves storage ends in a null pointer. Both entry points count, so the test holds
    // whether storage is made first and filled afterwards or in one step.
    for (const RecordingGL::Call& c : rec.GetCalls())
        if ((c.name == "glTexImage2D" || c.name == "glTexSubImage2D") && c.args.size() > 4 &&
            c.args.compare(c.args.size() - 4, 4, " ptr") == 0)
            faces.push_back(c.args.substr(0, c.args.find(' ')));
    ASSERT_EQ(6u, faces.size());
    // GL numbers the six face targets in a row: +X, -X, +Y, -Y, +Z, -Z. The data of face f must go
    // to the target f places after the first.
    for (int f = 0; f < 6; ++f)
        EXPECT_EQ(std::to_string(GL_TEXTURE_CUBE_MAP_POSITIVE_X + f), faces[f]);
    device->DeleteTexture(id);
}

TEST_F(GLESDeviceRecordingTest, ThreeDimensionalUploadsAreCheckedAgainstTheThreeDimensionalLimit)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    // The general limit is far above the sizes used, so a refusal of 16 can only come from the
    // limit of 8 for three-dimensional textures.
    caps.maxTextureSize = 4096;
    caps.gles.max3DTextureSize = 8;
    caps.has3DTexture = true;
    caps.supportsTextureFormat[kTexFormatRGBA32] = true;
    struct Case
    {
        int width, height, depth;
        bool refused;
    };
    // The limit itself is allowed, as the first case shows. Each of the others exceeds it in one
    // direction alone, so a check that forgot the depth, for example, would let the last one
    // through.
    const Case cases[] = {{8, 8, 8, false}, {16, 1, 1, true}, {1, 16, 1, true}, {1, 1, 16, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + " x " + std::to_string(c.depth));
        // The data has exactly the size the texture needs, for instance 8 * 8 * 8 * 4 = 2048
        // bytes, so no case can be refused for short data instead.
        const std::vector<uint8_t> texels(size_t(c.width) * c.height * c.depth * 4);
        const TextureID id = GfxDevice::CreateTextureID();
        ScopedLogCapture capture;
        rec.ClearCalls();
        device->UploadTexture3D(id, texels.data(), static_cast<int>(texels.size()), c.width, c.height, c.depth, kTexFormatRGBA32, 1, 0);
        EXPECT_EQ(c.refused, capture.Contains("Texture upload refused: size or level count outside what the device supports"));
        EXPECT_EQ(c.refused, TextureIdMap::QueryNativeTexture(id) == 0);
        device->DeleteTexture(id);
    }
}

// A renderer string that names a GPU turns on its workarounds: the start-up lines list them with
// their reasons. An Adreno renderer takes plain uniforms and the attachment invalidation, but
// neither the disabled uniform buffers nor a finish before its uploads: the probe sets those two
// for no GPU.
TEST(GLESDeviceWorkaroundsTest, AnAdrenoRendererUploadsWithoutFinishingAndTakesPlainUniforms)
{
    // The fixture is not used here because it initialises its device in SetUp, and the renderer
    // string has to be set before Init reads it.
    GetGraphicsCaps().Reset();
    RecordingGL rec;
    rec.SetString(GL_RENDERER, "Adreno (TM) 540");
    gles::SetProcAddressLookup(&RecordingGL::Lookup);
    {
        ScopedLogCapture capture;
        GfxDeviceGLES device;
        ASSERT_TRUE(device.Init(kGfxLevelES3));
        // The line lists the active workarounds in full and ends with a newline, so an extra one
        // would fail the test as well as a missing one.
        EXPECT_TRUE(capture.Contains("OPENGL LOG: GL workarounds: clearAttachmentsOnSwitch, invalidateAttachmentsOnSwitch\n"));
        EXPECT_EQ(0, capture.Count("OPENGL LOG: workaround requireFinishBeforeTextureUpload"));
        EXPECT_FALSE(GetGraphicsCaps().gles.disableUniformBuffers);
        EXPECT_FALSE(GetGraphicsCaps().gles.requireFinishBeforeTextureUpload);
        // Two separate facts: the driver has uniform buffers, and the device has chosen not to use
        // them on this GPU. Code that decides how to upload constants has to look at the second.
        EXPECT_TRUE(GetGraphicsCaps().gles.hasUniformBuffers);
        EXPECT_FALSE(GetGraphicsCaps().gles.useUniformBuffers);
        GetGraphicsCaps().supportsTextureFormat[kTexFormatRGBA32] = true;
        const std::vector<uint8_t> texels(16, 0xFF);
        std::vector<TextureID> ids;
        rec.ClearCalls();
        // Two frames with two uploads each. If the finish were required, there would be one in
        // each frame, so a count of zero rules out both a finish per upload and one per frame.
        for (int frame = 0; frame < 2; ++frame)
        {
            for (int upload = 0; upload < 2; ++upload)
            {
                ids.push_back(device.CreateTextureID());
                device.UploadTexture2D(ids.back(), kTexDim2D, texels.data(), 16, 2, 2, kTexFormatRGBA32, 1, 0, 0, kTexColorSpaceLinear);
            }
            device.EndFrame();
        }
        EXPECT_EQ(0u, rec.Count("glFinish"));
        for (TextureID id : ids)
            device.DeleteTexture(id);
    }
    gles::SetProcAddressLookup(nullptr);
    GetGraphicsCaps().Reset();

    int count = 0;
    // The table of workarounds is checked as a whole, independent of the device above: every
    // reason must have text and contain no line break, since the start-up log gives each one a
    // line.
    const gles::Workaround* all = gles::GetWorkarounds(count);
    for (int i = 0; i < count; ++i)
    {
        SCOPED_TRACE(all[i].name);
        EXPECT_EQ(nullptr, std::strchr(all[i].reason, '\n')) << "a reason is one line";
        EXPECT_NE('\0', all[i].reason[0]);
    }
}

// Init answers false, with the reason in the log, when the driver cannot carry the device.
TEST(GLESDeviceInitTest, InitRefusesWhatTheDriverCannotCarry)
{
    // The script changes what the recorder answers before the device asks. It is a plain function
    // pointer, so the lambdas in the table cannot capture anything and work on the recorder they
    // are given.
    struct Case
    {
        const char* what;
        void (*script)(RecordingGL&);
        const char* reason;
    };
    const Case cases[] = {
        {"no context answers", [](RecordingGL& r) { r.m_Strings.erase(GL_VERSION); }, "the driver reports no version"},
        {"an incomplete headless framebuffer", [](RecordingGL& r) { r.SetFramebufferStatus(GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT); },
         "the headless framebuffer is incomplete"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        GetGraphicsCaps().Reset();
        RecordingGL rec;
        c.script(rec);
        gles::SetProcAddressLookup(&RecordingGL::Lookup);
        {
            // The inner block ends the device before the lookup is removed. This holds for a
            // device whose Init failed too: its destructor still runs and may call GL.
            ScopedLogCapture capture;
            GfxDeviceGLES device;
            EXPECT_FALSE(device.Init(kGfxLevelES3));
            EXPECT_TRUE(capture.Contains(std::string("OpenGL ES device not created: ") + c.reason));
        }
        gles::SetProcAddressLookup(nullptr);
        GetGraphicsCaps().Reset();
    }
}

// A driver below the version asked for still gets its device; the caps then say what fell
// short, which the start-up reports as its own refusal.
TEST(GLESDeviceInitTest, AnOldDriverGetsADeviceWhoseCapsSayWhatIsMissing)
{
    GetGraphicsCaps().Reset();
    RecordingGL rec;
    rec.SetString(GL_VERSION, "OpenGL ES 2.0 Recording");
    // The version is reported both as text and as a number, and the two are set to agree. The
    // level asked for below is ES3, one above what this driver offers.
    rec.SetInteger(GL_MAJOR_VERSION, 2);
    gles::SetProcAddressLookup(&RecordingGL::Lookup);
    {
        ScopedLogCapture capture;
        GfxDeviceGLES device;
        EXPECT_TRUE(device.Init(kGfxLevelES3));
        EXPECT_FALSE(capture.Contains("OpenGL ES device not created"));
        // The caps answer with a message, searched here for the missing version. Refusing such a
        // driver is thus left to the caller of this check; Init itself succeeds.
        EXPECT_NE(std::string::npos, GetGraphicsCaps().CheckGPUSupported(device.GetRenderer()).find("OpenGL ES 3.0 is required"));
    }
    gles::SetProcAddressLookup(nullptr);
    GetGraphicsCaps().Reset();
}

// The device is where a sub-program ends: it frees it.
TEST_F(GLESDeviceRecordingTest, DestroyingASubProgramFreesIt)
{
    SubProgramDeleterSpy spy;
    int marker = 0;
    // The address of a local integer serves as the identity of a sub-program. It must not be read
    // through or freed for real, which is why the spy has to exist before the device is asked to
    // destroy it.
    DuvoraDod::SubProgram* subProgram = reinterpret_cast<DuvoraDod::SubProgram*>(&marker);
    device->DestroySubProgram(subProgram);
    const std::vector<SubProgramDeleterSpy::Freed> freed = spy.GetFreed();
    ASSERT_EQ(1u, freed.size());
    EXPECT_EQ(subProgram, freed[0].subProgram);
}

// A shell whose contexts are two names: which one is current is logged among the GL calls.
int g_MasterContext = 0, g_OtherContext = 0;
// Holds what the shell last made current. It is global because the shell's services are plain
// functions without an object to keep it in.
void* g_CurrentContext = nullptr;
void* ShellMasterContext() { return &g_MasterContext; }
void ShellNoRendering() {}
// Writes the switch into the same list as the GL calls. Only so can the test tell whether a delete
// came before or after it. Without a current recorder the switch still takes place but leaves no
// record.
void ShellMakeCurrent(void* context)
{
    g_CurrentContext = context;
    if (RecordingGL* rec = RecordingGL::Current())
        rec->Record("makeCurrent", context == &g_MasterContext ? "master" : context ? "other" : "none");
}
void* ShellCurrentContext() { return g_CurrentContext; }
int ShellVersion() { return 3; }
void ShellPresent(const void*) {}

// Another view's context may be current when the device goes: every object it deletes is the
// master context's, so the master is made current before the first delete.
TEST(GLESDeviceDestructionTest, TheMasterContextIsCurrentBeforeAnythingIsDeleted)
{
    GetGraphicsCaps().Reset();
    RecordingGL rec;
    gles::SetProcAddressLookup(&RecordingGL::Lookup);
    // This table lives on the stack, so it is withdrawn again further down, before the function
    // ends. Setting it before the device is created lets the device find its contexts through it
    // from the start.
    const DerudShellContextServices shell = {&ShellMasterContext, &ShellNoRendering, &ShellMasterContext, &ShellMakeCurrent,
                                             &ShellCurrentContext, &ShellVersion,     &ShellPresent};
    DerudSetShellContextServices(&shell);
    {
        ScopedLogCapture quiet;
        std::unique_ptr<GfxDeviceGLES> device(new GfxDeviceGLES());
        ASSERT_TRUE(device->Init(kGfxLevelES3));
        GfxBuffer* buffer = device->CreateVertexBuffer();
        const std::vector<uint8_t> bytes(64, 1);
        device->UpdateBuffer(buffer, kGfxBufferModeImmutable, kGfxBufferLabelDefault, bytes.size(), bytes.data(), 0);
        device->DeleteBuffer(buffer);
        // Another context is current when the device is destroyed. The calls are cleared after
        // this switch, so a later "master" entry can only come from the destructor itself.
        ShellMakeCurrent(&g_OtherContext);
        rec.ClearCalls();
        device.reset();
    }
    DerudSetShellContextServices(nullptr);
    gles::SetProcAddressLookup(nullptr);
    GetGraphicsCaps().Reset();
    // Walks the list in order and keeps track of which context is current. It starts at false, so
    // a delete that comes before any switch fails, and so does one after a switch to another
    // context.
    bool master = false;
    size_t deletes = 0;
    for (const RecordingGL::Call& c : rec.GetCalls())
    {
        if (c.name == "makeCurrent")
            master = c.args == "master";
        if (c.name.rfind("glDelete", 0) == 0)
        {
            ++deletes;
            EXPECT_TRUE(master) << c.name << " ran in another context";
        }
    }
    // Without any delete the loop above would have checked nothing, so at least one is required.
    EXPECT_LT(0u, deletes);
}

// ---- framebuffers and render surfaces on the recording GL ----


// The recording device with the capabilities render targets need set by hand.
class FramebufferRecordingTest : public GLESDeviceRecordingTest
{
protected:
    // The caps are set after the base SetUp because Init fills them from the driver's answers and
    // would overwrite them. The calls are cleared once more at the end, so tests again start from
    // zero.
    void SetUp() override
    {
        GLESDeviceRecordingTest::SetUp();
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.maxRenderTextureSize = caps.maxTextureSize = 4096;
        caps.maxTexUnits = 8;
        caps.gles.hasDrawBuffers = true;
        caps.gles.hasBlitFramebuffer = true;
        caps.gles.hasInvalidateFramebuffer = true;
        caps.gles.isNotDesktopGL = true;
        rec.ClearCalls();
    }
    // Surfaces hold GL objects and must go back while the device still exists. A test that
    // destroys one itself has to take it out of the list, or it would be destroyed twice.
    void TearDown() override
    {
        for (RenderSurfaceHandle& h : surfaces)
            device->DestroyRenderSurface(h);
        GLESDeviceRecordingTest::TearDown();
    }
    // Makes a colour surface with one sample and registers it for TearDown. With texture set to
    // false it gets no texture id, and its storage is a renderbuffer: it can be drawn to, read and
    // blitted but not sampled, which changes the path a copy has to take.
    RenderSurfaceHandle Color(int w, int h, RenderTextureFormat format = kRTFormatARGB32, TextureDimension dim = kTexDim2D,
                              bool texture = true)
    {
        surfaces.push_back(device->CreateRenderColorSurface(texture ? GfxDevice::CreateTextureID() : TextureID(), w, h, 1, 1, dim,
                                                            format, 0));
        return surfaces.back();
    }
    // Without a texture id the depth lives in a renderbuffer. The format is 24-bit depth, which
    // the device attaches together with its stencil.
    RenderSurfaceHandle Depth(int w, int h)
    {
        surfaces.push_back(device->CreateRenderDepthSurface(TextureID(), w, h, 1, kTexDim2D, kDepthFormat24, 0));
        return surfaces.back();
    }
    // A depth handle left at its default gives a null object, so the target has colour only.
    GfxRenderTargetSetup Setup(RenderSurfaceHandle color, RenderSurfaceHandle depth = RenderSurfaceHandle())
    {
        GfxRenderTargetSetup s;
        gles::FillRenderTargetSetup(s, color.object, depth.object);
        return s;
    }
    // Asks the device each time on purpose: every GL context has its own framebuffer object here,
    // so the reference changes when another context is made active. A test that needs the first
    // one later keeps its address.
    GfxFramebufferGLES& fb() { return device->GetFramebuffer(); }

    std::vector<RenderSurfaceHandle> surfaces;
};

TEST_F(FramebufferRecordingTest, EqualAttachmentSetsShareOneFramebuffer)
{
    RenderSurfaceHandle c = Color(32, 32);
    RenderSurfaceHandle d = Depth(32, 32);
    rec.ClearCalls();
    GfxRenderTargetSetup s = Setup(c, d);
    const GLuint first = fb().GetFramebufferName(s);
    EXPECT_EQ(first, fb().GetFramebufferName(s));
    EXPECT_EQ(1u, rec.Count("glGenFramebuffers"));
    // A second surface object over the same storage shares it too.
    RenderSurfaceGLES copy = *gles::Surface(c.object);
    // The key of the cache is the storage and not the address of the surface object. The copy
    // names the same texture, so it must find the framebuffer that exists.
    s.color[0] = RenderSurfaceHandle(&copy);
    EXPECT_EQ(first, fb().GetFramebufferName(s));
    s.mipLevel = 1;
    const GLuint mip = fb().GetFramebufferName(s);
    EXPECT_NE(first, mip);
    s.mipLevel = 0;
    s.cubemapFace = kCubeFacePY;
    EXPECT_NE(first, fb().GetFramebufferName(s));
    // Three in all: the first, one for mip level 1 and one for the +Y face. The repeated requests
    // and the copied surface added none.
    EXPECT_EQ(3u, rec.Count("glGenFramebuffers"));
}

TEST_F(FramebufferRecordingTest, CubeFacesOutsideTheSixAreClamped)
{
    RenderSurfaceHandle cube = Color(16, 16, kRTFormatARGB32, kTexDimCUBE);
    // Face 3 is inside the range and is taken as it is. A face of -1 becomes the first, +X, and 9
    // becomes the last, -Z, so a bad index cannot turn into an invalid GL target.
    const struct
    {
        int face;
        GLenum target;
    } cases[] = {{-1, GL_TEXTURE_CUBE_MAP_POSITIVE_X}, {3, GL_TEXTURE_CUBE_MAP_NEGATIVE_Y}, {9, GL_TEXTURE_CUBE_MAP_NEGATIVE_Z}};
    for (const auto& c : cases)
    {
        GfxRenderTargetSetup s = Setup(cube);
        s.cubemapFace = static_cast<CubemapFace>(c.face);
        rec.ClearCalls();
        fb().GetFramebufferName(s);
        const auto attach = rec.CallsNamed("glFramebufferTexture2D");
        ASSERT_EQ(1u, attach.size()) << c.face;
        // The blanks around the number make it match a whole argument and not a part of a longer
        // one.
        EXPECT_NE(std::string::npos, attach[0].args.find(" " + std::to_string(c.target) + " ")) << attach[0].args;
    }
}

TEST_F(FramebufferRecordingTest, APlaceholderColourAloneGivesADepthOnlyFramebuffer)
{
    GetGraphicsCaps().gles.needsNoneDrawBufferForDepthOnly = true;
    RenderSurfaceHandle d = Depth(32, 32);
    // A placeholder has a size but no storage. It is made outside the helper functions and so is
    // not in the list for TearDown; the test frees it itself at the end.
    RenderSurfaceGLES* dummy = gles::CreateDummySurface(*device, true, 32, 32, false);
    GfxRenderTargetSetup s = Setup(RenderSurfaceHandle(dummy), d);
    EXPECT_EQ(0u, GLESRenderTargetSetup(s).colorCount);
    rec.ClearCalls();
    fb().GetFramebufferName(s);
    const auto drawBuffers = rec.CallsNamed("glDrawBuffers");
    ASSERT_EQ(1u, drawBuffers.size());
    // One draw buffer entry is passed even though the setup counts no colours. The cap switched on
    // above asks for it: some drivers need to be told that there is no colour to draw to.
    EXPECT_EQ("1 ptr", drawBuffers[0].args);
    EXPECT_EQ(2u, rec.Count("glFramebufferRenderbuffer"));  // packed depth and stencil, no colour
    device->DeallocRenderSurface(dummy);
}

// A store action of 1, whether asked for in the setup or left on the surface by a discard of the
// pending target, drops those contents when the target is left; 0 keeps them.
TEST_F(FramebufferRecordingTest, StoreActionOneInvalidatesWhenTheTargetIsLeft)
{
    GetGraphicsCaps().gles.hasInvalidateFramebuffer = true;
    EXPECT_EQ(0, fb().GetSamplesCount());
    // The number in the expected text is the count of attachments: colour counts one, depth counts
    // two because the stencil goes with it, and both together make three. The last case asks for
    // nothing in the setup and discards the colour later instead, which must have the same effect
    // as a store action of 1.
    const struct
    {
        uint8_t colorStore, depthStore;
        bool discardColor;
        const char* attachments;  // nullptr: nothing invalidated
    } cases[] = {{0, 0, false, nullptr}, {1, 0, false, "1 ptr"}, {0, 1, false, "2 ptr"}, {1, 1, false, "3 ptr"}, {0, 0, true, "1 ptr"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.colorStore) + "/" + std::to_string(c.depthStore) + (c.discardColor ? " discard" : ""));
        RenderSurfaceHandle color = Color(32, 32);
        RenderSurfaceHandle depth = Depth(32, 32);
        GfxRenderTargetSetup s = Setup(color, depth);
        s.colorStoreAction[0] = c.colorStore;
        s.depthStoreAction = c.depthStore;
        device->SetRenderTargets(s);
        // Binds the target, so that there is something to leave. Without this the next change
        // would replace a target that was merely pending.
        fb().Prepare();
        if (c.discardColor)
        {
            device->DiscardContents(color);
            // A discard of the target in use is noted on the surface and carried out later, when
            // the target is left.
            EXPECT_EQ(1, color.object->storeAction);
        }
        rec.ClearCalls();
        // Only the setting and binding of the next target is recorded. The invalidation must
        // happen in this step, while the old framebuffer's contents are still at hand; after the
        // switch it would hit the new target.
        device->SetRenderTargets(Setup(device->GetBackBufferColorSurface(), device->GetBackBufferDepthSurface()));
        fb().Prepare();
        const auto calls = rec.CallsNamed("glInvalidateFramebuffer");
        if (!c.attachments)
        {
            EXPECT_TRUE(calls.empty());
            continue;
        }
        ASSERT_EQ(1u, calls.size());
        EXPECT_EQ(std::to_string(GL_FRAMEBUFFER) + " " + c.attachments, calls[0].args);
        EXPECT_EQ(0, color.object->storeAction) << "the request applies once";
    }
}

TEST_F(FramebufferRecordingTest, DestroyingThePendingTargetWarnsOnceAndFallsBackToTheDefault)
{
    RenderSurfaceHandle c = Color(32, 32);
    device->SetRenderTargets(Setup(c));
    const GLuint rtName = fb().GetPendingFramebufferName();
    EXPECT_NE(device->GetDefaultFramebuffer(), rtName);
    // The cache size is taken after the target's framebuffer has been made, so the loss of exactly
    // that one can be seen below.
    const size_t cached = fb().GetCacheSize();
    ScopedLogCapture capture;
    device->DestroyRenderSurface(surfaces.back());
    // The handle is removed from the list because the surface is gone; TearDown would otherwise
    // destroy it again.
    surfaces.pop_back();
    ASSERT_EQ(1u, capture.Lines().size());
    EXPECT_NE(std::string::npos,
              capture.Lines()[0].find("RenderTexture warning: Destroying active render texture. Switching to main context."));
    EXPECT_EQ(LogType_Error, capture.Entries()[0].type) << "a target destroyed while in use is a fault of the caller";
    EXPECT_EQ(device->GetDefaultFramebuffer(), fb().GetPendingFramebufferName());
    EXPECT_EQ(cached - 1, fb().GetCacheSize());
    EXPECT_EQ(1u, rec.Count("glDeleteFramebuffers"));
    // The fallback brings the area of the back buffer with it. If the 32-pixel viewport stayed,
    // later drawing would fill only a corner.
    EXPECT_EQ(device->GetBackBufferColorSurface()->width, fb().GetPendingViewport().width);
}

TEST_F(FramebufferRecordingTest, EachContextKeepsItsOwnFramebuffersAndDropsOnesOfDestroyedSurfacesWhenCurrent)
{
    GfxContextGLES& contexts = device->GetContexts();
    ASSERT_EQ(1u, contexts.GetInstanceCount());
    // The address of the first context's framebuffer object is kept, since fb() will answer with
    // another one after the switch.
    GfxFramebufferGLES* master = &fb();
    RenderSurfaceHandle c = Color(32, 32);
    const GLuint inMaster = master->GetFramebufferName(Setup(c));
    const size_t masterCached = master->GetCacheSize();

    // A second native context gets its own objects; the same surfaces get a framebuffer of its own.
    void* const other = reinterpret_cast<void*>(uintptr_t(0x5000));
    // Switched on so that the new context has to make its default vertex array. GL does not share
    // vertex arrays or framebuffers between contexts, so each context needs its own.
    GetGraphicsCaps().gles.hasVertexArrayObject = true;
    rec.ClearCalls();
    device->SetActiveContext(other);
    EXPECT_EQ(2u, contexts.GetInstanceCount());
    EXPECT_EQ(other, contexts.GetCurrentKey());
    ASSERT_NE(master, &fb());
    EXPECT_EQ(1u, rec.Count("glGenVertexArrays"));  // its default vertex array
    const GLuint inOther = fb().GetFramebufferName(Setup(c));
    // The surface's storage is shared, the framebuffer around it is not. Using the first context's
    // name here would name a different object or none at all.
    EXPECT_NE(inMaster, inOther);
    // Switching to the current key still resets the GL state cache.
    rec.ClearCalls();
    device->SetActiveContext(other);
    EXPECT_EQ(2u, contexts.GetInstanceCount());
    // The key is the same, but the shell may have changed GL's state in between, so the device
    // forgets what it believed and sends its state again. The program is one sign of that.
    EXPECT_LT(0u, rec.Count("glUseProgram"));

    // Destroyed while the other context is current: its framebuffer goes now, the master's
    // when the master is current again (never while another context is).
    rec.ClearCalls();
    device->DestroyRenderSurface(surfaces.back());
    surfaces.pop_back();
    // The surface has a framebuffer in both contexts, but only the one of the current context can
    // be deleted now. The entry in the master's cache stays until that context is current, which
    // the unchanged size shows.
    EXPECT_EQ(1u, rec.Count("glDeleteFramebuffers"));
    EXPECT_EQ(masterCached, master->GetCacheSize());
    rec.ClearCalls();
    device->SetActiveContext(GfxContextGLES::kMasterContextKey);
    EXPECT_EQ(master, &fb());
    EXPECT_EQ(masterCached - 1, master->GetCacheSize());
    ASSERT_EQ(1u, rec.Count("glDeleteFramebuffers"));
    // Null names the device's own context too.
    device->SetActiveContext(nullptr);
    EXPECT_EQ(master, &fb());
    EXPECT_EQ(2u, contexts.GetInstanceCount());
}

TEST_F(FramebufferRecordingTest, DebugNamesLabelObjectsAndAFramebufferWhoseAttachmentsAgree)
{
    // The label extension (the KHR debug entry points are ApiGLES's tests'), loaded as a
    // context reporting it loads it.
    rec.SetExtensions({"GL_EXT_debug_label"});
    // The entry points are loaded again because the extension is reported only now, after the
    // fixture has initialised the device.
    device->GetApi().Load(kGfxLevelES3);
    GetGraphicsCaps().gles.hasDebugLabel = true;
    // With the KHR entry points off, labels go through glLabelObjectEXT, the one this test counts.
    GetGraphicsCaps().gles.hasDebugKHR = false;
    RenderSurfaceHandle c = Color(16, 16), d = Depth(16, 16);
    device->SetRenderSurfaceName(c.object, "Shadow RT");
    device->SetRenderSurfaceName(d.object, "Shadow RT");
    ASSERT_EQ(2u, rec.Count("glLabelObjectEXT"));
    // The first argument is the kind of object. GL_TEXTURE has four decimal digits (3553) and
    // GL_RENDERBUFFER five (36161), hence the two lengths. The colour is a texture and the depth a
    // renderbuffer, so the same name goes to two kinds.
    EXPECT_EQ(std::to_string(GL_TEXTURE), rec.CallsNamed("glLabelObjectEXT")[0].args.substr(0, 4));
    EXPECT_EQ(std::to_string(GL_RENDERBUFFER), rec.CallsNamed("glLabelObjectEXT")[1].args.substr(0, 5));
    rec.ClearCalls();
    const GLuint both = fb().GetFramebufferName(Setup(c, d));
    ASSERT_EQ(1u, rec.Count("glLabelObjectEXT"));
    // The arguments are the kind, the name of the object, the length of the label and its text:
    // "Shadow RT" has 9 characters. The framebuffer takes this label because both of its
    // attachments carry it.
    EXPECT_EQ(std::to_string(GL_FRAMEBUFFER) + " " + std::to_string(both) + " 9 \"Shadow RT\"",
              rec.CallsNamed("glLabelObjectEXT")[0].args);
    // A colour labelled otherwise: the framebuffer stays unnamed.
    RenderSurfaceHandle other = Color(16, 16);
    device->SetRenderSurfaceName(other.object, "Other");
    rec.ClearCalls();
    fb().GetFramebufferName(Setup(other, d));
    EXPECT_EQ(0u, rec.Count("glLabelObjectEXT"));

    GfxBuffer* buffer = device->CreateVertexBuffer();
    const float data[4] = {};
    // The buffer is given data first, so that there is a GL buffer to put a label on when the name
    // is set.
    device->UpdateBuffer(buffer, kGfxBufferModeImmutable, kGfxBufferLabelDefault, sizeof(data), data, 0);
    rec.ClearCalls();
    device->SetBufferName(buffer, "Mesh");
    ASSERT_EQ(1u, rec.Count("glLabelObjectEXT"));
    EXPECT_EQ(0u, rec.CallsNamed("glLabelObjectEXT")[0].args.rfind(std::to_string(GL_BUFFER_OBJECT_EXT) + " ", 0));
    device->DeleteBuffer(buffer);
    // Without the extension nothing is labelled.
    GetGraphicsCaps().gles.hasDebugLabel = false;
    rec.ClearCalls();
    device->SetRenderSurfaceName(c.object, "Again");
    device->SetTextureName(c->textureID, "Again");
    EXPECT_EQ(0u, rec.Count("glLabelObjectEXT"));
}

// Where the driver wants attachments invalidated rather than loaded, a colour or depth discarded
// before its target is made active is invalidated when the target is bound, the other kept; the
// same target asked for again before it is bound takes a later discard too.
TEST_F(FramebufferRecordingTest, DiscardsMadeBeforeActivationAreInvalidatedWhenTheTargetIsBound)
{
    GetGraphicsCaps().gles.invalidateAttachmentsOnSwitch = true;
    GetGraphicsCaps().gles.clearAttachmentsOnSwitch = false;
    GetGraphicsCaps().hasRenderToTexture = true;
    SetGfxDevice(device.get());  // render textures are made active on the current device
    const struct
    {
        // With again set, the target is made active first and discarded while it is still pending,
        // and then it is asked for a second time. That request must not lose the discard. The
        // other cases discard before the target is active at all.
        bool color, depth, again;
        const char* attachments;
    } cases[] = {{true, false, false, "1 ptr"},
                 {false, true, false, "2 ptr"},
                 {true, true, true, "3 ptr"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.attachments);
        RenderSurfaceHandle color = Color(32, 32);
        RenderSurfaceHandle depth = Depth(32, 32);
        if (!c.again)
        {
            if (c.color)
                device->DiscardContents(color);
            if (c.depth)
                device->DiscardContents(depth);
        }
        ASSERT_TRUE(RenderTexture::SetActive(1, &color, depth, nullptr, 0, kCubeFaceUnknown, 0));
        if (c.again)
        {
            device->DiscardContents(color);
            device->DiscardContents(depth);
            ASSERT_TRUE(RenderTexture::SetActive(1, &color, depth, nullptr, 0, kCubeFaceUnknown, 0));
        }
        rec.ClearCalls();
        // Nothing is invalidated until the bind. The call list was cleared just before, so the
        // single call found below belongs to it.
        device->GetFramebuffer().Prepare();
        const auto calls = rec.CallsNamed("glInvalidateFramebuffer");
        ASSERT_EQ(1u, calls.size());
        EXPECT_EQ(std::to_string(GL_FRAMEBUFFER) + " " + c.attachments, calls[0].args);
        // Leaves the target again, so that the next case starts from the back buffer and no
        // surface is still the active target when TearDown destroys it.
        ASSERT_TRUE(RenderTexture::SetActive(nullptr));
        device->GetFramebuffer().Prepare();
    }
    SetGfxDevice(nullptr);
}

// A discard of the target already bound and drawn into, followed by the same target made active
// again (which changes nothing): leaving it still invalidates what was discarded.
TEST_F(FramebufferRecordingTest, ADiscardOfTheBoundTargetMadeActiveAgainIsInvalidatedWhenLeft)
{
    GetGraphicsCaps().gles.invalidateAttachmentsOnSwitch = true;
    GetGraphicsCaps().gles.clearAttachmentsOnSwitch = false;
    GetGraphicsCaps().hasRenderToTexture = true;
    SetGfxDevice(device.get());
    const struct
    {
        bool color, depth;
        const char* attachments;
    } cases[] = {{true, false, "1 ptr"}, {false, true, "2 ptr"}, {true, true, "3 ptr"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.attachments);
        RenderSurfaceHandle color = Color(32, 32);
        RenderSurfaceHandle depth = Depth(32, 32);
        ASSERT_TRUE(RenderTexture::SetActive(1, &color, depth, nullptr, 0, kCubeFaceUnknown, 0));
        device->GetFramebuffer().Prepare();
        // The name is kept to show below that the second activation does not change the binding:
        // in this case the discard arrives while the framebuffer is in use, and it cannot be dealt
        // with by binding.
        const GLuint target = device->GetFramebuffer().GetCurrentFramebufferName();
        if (c.color)
            device->DiscardContents(color);
        if (c.depth)
            device->DiscardContents(depth);
        // This request equals the current target and brings no bind. The discard must stay noted
        // on the surfaces through it, or it would be lost before the target is left.
        ASSERT_TRUE(RenderTexture::SetActive(1, &color, depth, nullptr, 0, kCubeFaceUnknown, 0));
        device->GetFramebuffer().Prepare();
        EXPECT_EQ(target, device->GetFramebuffer().GetCurrentFramebufferName()) << "still bound";
        rec.ClearCalls();
        ASSERT_TRUE(RenderTexture::SetActive(nullptr));
        device->GetFramebuffer().Prepare();
        const auto calls = rec.CallsNamed("glInvalidateFramebuffer");
        ASSERT_EQ(1u, calls.size());
        EXPECT_EQ(std::to_string(GL_FRAMEBUFFER) + " " + c.attachments, calls[0].args);
        // A second visit without a discard. Were the request not used up by the first departure,
        // the picture drawn now would be dropped as well.
        rec.ClearCalls();
        ASSERT_TRUE(RenderTexture::SetActive(1, &color, depth, nullptr, 0, kCubeFaceUnknown, 0));
        device->GetFramebuffer().Prepare();
        ASSERT_TRUE(RenderTexture::SetActive(nullptr));
        device->GetFramebuffer().Prepare();
        EXPECT_EQ(0u, rec.CallsNamed("glInvalidateFramebuffer").size()) << "the next visit keeps what it draws";
    }
    SetGfxDevice(nullptr);
}

TEST_F(FramebufferRecordingTest, InvalidationOfTheWindowSystemFramebufferNamesBuffers)
{
    ApiGLES& api = device->GetApi();
    // Made directly and apart from the device's own, because the headless device does not draw to
    // framebuffer 0. The last argument of the set-up below is that name.
    GfxFramebufferGLES windowSystem(api, nullptr, nullptr);
    RenderSurfaceBase *color = nullptr, *depth = nullptr;
    windowSystem.SetupDefaultFramebuffer(&color, &depth, 0);
    // The format is set by hand to one with a stencil, so the depth part counts two attachments.
    // Together with the colour this gives the count of 3 expected below.
    gles::Surface(depth)->format = gl::kGLFormatDepth24Stencil8;
    windowSystem.Activate(GfxFramebufferGLES::kDefault, false);
    windowSystem.Prepare();
    rec.ClearCalls();
    // Only the first entry is true; the language sets the remaining ones to false.
    const bool colors[kMaxSupportedRenderTargets] = {true};
    windowSystem.InvalidateAttachments(colors, true);
    const auto calls = rec.CallsNamed("glInvalidateFramebuffer");
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ(std::to_string(GL_FRAMEBUFFER) + " 3 ptr", calls[0].args);
    // Without framebuffer invalidation nothing reaches GL.
    GetGraphicsCaps().gles.hasInvalidateFramebuffer = false;
    rec.ClearCalls();
    windowSystem.InvalidateAttachments(colors, true);
    windowSystem.TryInvalidateDefaultFramebufferDepth();
    // The cap is checked before any call is made, so not even a bind may appear. This covers the
    // general function and the one for the default framebuffer's depth.
    EXPECT_TRUE(rec.GLCallNames().empty());
}

TEST_F(FramebufferRecordingTest, ShellStorageIsWrappedAndRegistered)
{
    // The description asks for 8 samples and the device allows 4, so the wrapped surface must
    // report 4. The shell's storage is renderbuffer 77, as no texture id is given.
    GetGraphicsCaps().gles.maxSamples = 4;
    gles::RenderSurfaceDescGLES desc;
    desc.width = 20;
    desc.height = 10;
    desc.samples = 8;
    RenderSurfaceGLES* wrapped = gles::CreateUpdateRenderSurface(device->GetApi(), *device, nullptr, true, kTexDim2D, TextureID(), 77,
                                                                 gl::kGLFormatRGBA8, 0, desc);
    EXPECT_EQ(4, wrapped->samples);
    EXPECT_EQ(77u, wrapped->buffer);
    rec.ClearCalls();
    fb().GetFramebufferNameFromColorAttachment(wrapped);
    const auto attach = rec.CallsNamed("glFramebufferRenderbuffer");
    ASSERT_EQ(1u, attach.size());
    // The renderbuffer's name is the last argument. The comparison includes the blank before it,
    // so 177 would not match.
    EXPECT_EQ(" 77", attach[0].args.substr(attach[0].args.size() - 3));
    // A placeholder keeps only its size.
    gles::CreateUpdateRenderSurface(device->GetApi(), *device, wrapped, true, kTexDim2D, TextureID(), 77, gl::kGLFormatRGBA8,
                                    kSurfaceCreateNeverUsed, desc);
    // The same function updates a surface that exists. With the flag for a surface that is never
    // used, it lets go of the storage name and keeps the size of 20 x 10, so that a target can
    // still be set up with it.
    EXPECT_TRUE(gles::IsDummySurface(wrapped));
    EXPECT_EQ(0u, wrapped->buffer);
    EXPECT_EQ(20, wrapped->width);
    // A texture the shell owns gets an id whose record names it.
    const TextureID id = gles::TextureIDFromSurface(wrapped, 55);
    ASSERT_NE(0, id.m_ID);
    ASSERT_NE(nullptr, gles::QueryTexture(id));
    EXPECT_EQ(55u, gles::QueryTexture(id)->name);
    // Without a GL name there is nothing to register, so the answer is the empty id.
    EXPECT_EQ(0, gles::TextureIDFromSurface(nullptr, 0).m_ID);
    gles::DestroyTextureRecord(id);
    device->DeallocRenderSurface(wrapped);
}

TEST_F(FramebufferRecordingTest, RectangleBlitScalesTextureCoordinates)
{
    // The texture is 100 x 200 and the rectangle is 30 x 40 at (10, 20). The offset is 10/100 and
    // 20/200, both 0.1; the scale is 30/100 = 0.3 and 40/200 = 0.2. The sides differ in length, so
    // swapping width and height would show.
    float uv[4];
    gles::BlitUVOffsetAndScale(100, 200, 10, 20, 30, 40, uv);
    EXPECT_FLOAT_EQ(0.1f, uv[0]);
    EXPECT_FLOAT_EQ(0.1f, uv[1]);
    EXPECT_FLOAT_EQ(0.3f, uv[2]);
    EXPECT_FLOAT_EQ(0.2f, uv[3]);
}

TEST_F(FramebufferRecordingTest, GrabPathsFollowTheSourceAndTargetFormats)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    // The level is lowered to ES2 after Init, which changes the choice of paths but not the
    // recorder. The blit is then allowed or forbidden for each case separately.
    caps.gles.featureLevel = kGfxLevelES2;
    struct Case
    {
        RenderTextureFormat target;
        bool blit;
        const char* expected;
    };
    const Case cases[] = {
        {kRTFormatRGB565, true, "glCopyTexSubImage2D"},   // 3 + 1 components over 3 + 0
        {kRTFormatR8, true, "glCopyTexSubImage2D"},       // one colour component
        {kRTFormatARGBHalf, true, "glBlitFramebuffer"},   // a float target
        {kRTFormatARGBHalf, false, "error"},              // no blit: the read-pixels path refuses it
    };
    for (const Case& c : cases)
    {
        caps.gles.hasBlitFramebuffer = c.blit;
        RenderSurfaceHandle target = Color(16, 16, c.target);
        // The source is the back buffer, which has no texture to draw from. What remains is a
        // copy, a blit or a read through memory, and the target's format decides among them.
        device->SetRenderTargets(Setup(device->GetBackBufferColorSurface()));
        ScopedLogCapture capture;
        rec.ClearCalls();
        device->GrabIntoRenderTexture(target, RenderSurfaceHandle(), 0, 0, 16, 16);
        if (std::string(c.expected) == "error")
        {
            ASSERT_EQ(1u, capture.Lines().size());
            // The message names the format as a number, so the test takes it from the surface. The
            // refusal must come before any copy is tried, which the following check confirms.
            EXPECT_NE(std::string::npos, capture.Lines()[0].find("Unsupported render texture format :" +
                                                                   std::to_string(gles::Surface(target.object)->format)));
            EXPECT_EQ(0u, rec.Count("glCopyTexSubImage2D") + rec.Count("glBlitFramebuffer"));
        }
        else
            EXPECT_EQ(1u, rec.Count(c.expected)) << c.target;
    }
    // A render-texture source is drawn with the blit program, whatever the target.
    RenderSurfaceHandle source = Color(16, 16);
    RenderSurfaceHandle target = Color(16, 16, kRTFormatARGBHalf);
    device->SetRenderTargets(Setup(source));
    rec.ClearCalls();
    device->GrabIntoRenderTexture(target, RenderSurfaceHandle(), 0, 0, 16, 16);
    // A source with a texture can be sampled, so a single draw converts between any two formats;
    // here from eight bits to half floats. The draw replaces the copies and does not come on top
    // of them.
    EXPECT_EQ(1u, rec.Count("glDrawElements"));
    EXPECT_EQ(0u, rec.Count("glCopyTexSubImage2D") + rec.Count("glBlitFramebuffer"));
}

// A read-back asks the implementation for its preferred read pair; a one- or three-channel image
// that matches it is read straight, in that pair, instead of through RGBA bytes.
TEST_F(FramebufferRecordingTest, ReadbackTakesTheImplementationsReadPairWhenTheImageMatchesIt)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.gles.featureLevel = kGfxLevelES3;
    device->SetRenderTargets(Setup(Color(16, 16)));
    const struct
    {
        bool hasImplementationColorRead;
        GLint readFormat;
        TextureFormat image;
        int bpp;
        // The first two cases match the driver's pair and are read in it. The other three fall
        // back to RGBA for different reasons: the driver has no such query, its pair is RGBA
        // already, or its pair has one channel while the image has three.
        GLenum expected;
    } cases[] = {
        {true, GL_RGB, kTexFormatRGB24, 3, GL_RGB},       {true, GL_ALPHA, kTexFormatAlpha8, 1, GL_ALPHA},
        {false, GL_RGB, kTexFormatRGB24, 3, GL_RGBA},     {true, GL_RGBA, kTexFormatRGB24, 3, GL_RGBA},
        {true, GL_ALPHA, kTexFormatRGB24, 3, GL_RGBA},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.hasImplementationColorRead << " " << c.readFormat << " " << c.image);
        caps.gles.hasImplementationColorRead = c.hasImplementationColorRead;
        rec.m_Integers[GL_IMPLEMENTATION_COLOR_READ_FORMAT] = c.readFormat;
        rec.m_Integers[GL_IMPLEMENTATION_COLOR_READ_TYPE] = GL_UNSIGNED_BYTE;
        // The buffer has room for 4 x 2 pixels of four bytes whatever the image needs, so one size
        // fits all cases. The image itself is described with its own bytes per pixel.
        std::vector<uint8_t> pixels(size_t(4) * 2 * 4, 0);
        ImageReference image(4, 2, 4 * c.bpp, c.image, pixels.data());
        rec.ClearCalls();
        ASSERT_TRUE(device->ReadbackImage(image, 0, 0, 4, 2, 0, 0));
        const auto reads = rec.CallsNamed("glReadPixels");
        ASSERT_EQ(1u, reads.size());
        // The last argument is the pointer and is cut off; what is left is the rectangle, the
        // format and the type.
        EXPECT_EQ("0 0 4 2 " + std::to_string(c.expected) + " " + std::to_string(GL_UNSIGNED_BYTE), reads[0].args.substr(0, reads[0].args.rfind(' ')));
        size_t asked = 0;
        for (const auto& call : rec.CallsNamed("glGetIntegerv"))
            asked += call.args.find(std::to_string(GL_IMPLEMENTATION_COLOR_READ_FORMAT)) == 0 ? 1 : 0;
        // The query is made once per read where it exists. Without the cap it must not be made at
        // all, since the driver would not know the name.
        EXPECT_EQ(c.hasImplementationColorRead ? 1u : 0u, asked);
    }
}

// A target texture that shaders wrote is fenced before a grab overwrites it: the texture-update
// barrier once it is bound, the pixel-buffer one before the copy through memory, and the
// framebuffer one before a resolve into it. A texture no shader wrote needs none.
TEST_F(FramebufferRecordingTest, GrabbingIntoAShaderWrittenTextureIssuesItsBarriersFirst)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.gles.featureLevel = kGfxLevelES31;
    caps.gles.hasBlitFramebuffer = false;
    const std::string textureUpdate = std::to_string(GL_TEXTURE_UPDATE_BARRIER_BIT);
    const std::string pixelBuffer = std::to_string(GL_PIXEL_BUFFER_BARRIER_BIT);
    const std::string framebuffer = std::to_string(GL_FRAMEBUFFER_BARRIER_BIT);
    // Collects the barrier bits in the order they were issued, so that a comparison checks both
    // which barriers came and in what order.
    auto barriers = [&]() {
        std::vector<std::string> bits;
        for (const auto& call : rec.CallsNamed("glMemoryBarrier"))
            bits.push_back(call.args);
        return bits;
    };
    // A half-float source without a texture into an RGBA8 target, no blit: through memory.
    const struct
    {
        bool written;
        std::vector<std::string> expected;
    } cases[] = {{true, {textureUpdate, pixelBuffer}}, {false, {}}};
    for (const auto& c : cases)
    {
        // Each easier path is closed: the source has no texture to draw from, its half-float
        // format rules out a copy into RGBA8, and the blit is switched off above. What remains is
        // reading into memory and uploading.
        RenderSurfaceHandle source = Color(16, 16, kRTFormatARGBHalf, kTexDim2D, false);
        RenderSurfaceHandle target = Color(16, 16, kRTFormatARGB32);
        // The write time says when a shader last wrote the texture. The large number is later than
        // any barrier the device has issued so far, so a barrier is due; 0 means that no write is
        // waiting.
        gles::QueryTexture(target->textureID)->writeTime = c.written ? 1000000 : 0;
        device->SetRenderTargets(Setup(source));
        rec.ClearCalls();
        device->GrabIntoRenderTexture(target, RenderSurfaceHandle(), 0, 0, 8, 8);
        ASSERT_EQ(1u, rec.Count("glReadPixels")) << c.written;
        EXPECT_EQ(c.expected, barriers()) << c.written;
        // Every barrier comes before the read.
        const auto& calls = rec.GetCalls();
        size_t lastBarrier = 0, read = 0;
        for (size_t i = 0; i < calls.size(); ++i)
        {
            if (calls[i].name == "glMemoryBarrier")
                lastBarrier = i;
            else if (calls[i].name == "glReadPixels")
                read = i;
        }
        // When there are no barriers the index stays 0, and the check then merely says that the
        // read is not the first call. With barriers it says that the last of them precedes the
        // read.
        EXPECT_LT(lastBarrier, read);
    }

    // A multisampled source resolved into the target.
    caps.hasMultiSample = true;
    // The source has 4 samples and is not resolved by the driver itself, so the device must make a
    // resolve blit. The blit is allowed again for this part.
    caps.hasMultiSampleAutoResolve = false;
    caps.gles.hasBlitFramebuffer = true;
    surfaces.push_back(device->CreateRenderColorSurface(GfxDevice::CreateTextureID(), 16, 16, 4, 1, kTexDim2D, kRTFormatARGB32, 0));
    RenderSurfaceHandle multisampled = surfaces.back();
    RenderSurfaceHandle target = Color(16, 16, kRTFormatARGB32);
    gles::QueryTexture(target->textureID)->writeTime = 1000000;
    device->SetRenderTargets(Setup(multisampled));
    rec.ClearCalls();
    device->GrabIntoRenderTexture(target, RenderSurfaceHandle(), 0, 0, 16, 16);
    ASSERT_FALSE(barriers().empty());
    // Only the first barrier is fixed here. It must be the one for framebuffer access, since the
    // resolve writes the target as a framebuffer attachment.
    EXPECT_EQ(framebuffer, barriers().front());
}

// The blit goes through the device's record of units and programs: a sampler object that compute
// work left on unit 0 is taken off, and the draw after the blit uploads its matrices again.
TEST_F(FramebufferRecordingTest, TheBlitUnbindsABuiltinSamplerAndMakesTheNextDrawUploadItsMatrices)
{
    GetGraphicsCaps().hasComputeShaders = true;
    // Puts a sampler object on unit 0, as compute work would. A sampler object overrides the
    // texture's own filtering, so if it stayed there the blit would sample with the wrong
    // settings.
    gles::SetTexture(*g_DeviceStateGLES, 7, kTexDim2D, 0, kBuiltinSamplerPointClamp);
    gles::BlitFramebufferDrawQuad& quad = fb().BlitQuad();
    // The flags are cleared so that anything found in them afterwards was set by the blit. The
    // blit uses a program of its own, so the next draw cannot rely on matrices uploaded earlier.
    g_DeviceStateGLES->transformDirtyFlags = 0;
    rec.ClearCalls();
    gles::BlitFramebuffer(quad, *device, TextureID());
    EXPECT_EQ(1u, rec.Count("glDrawElements"));
    const auto samplers = rec.CallsNamed("glBindSampler");
    ASSERT_EQ(1u, samplers.size());
    // Unit 0 is bound to sampler 0, which in GL means none.
    EXPECT_EQ("0 0", samplers[0].args);
    EXPECT_EQ(uint32_t(kTransformDirtyAll), uint32_t(g_DeviceStateGLES->transformDirtyFlags));
}

// A blit program that does not link is built once: later blits neither compile it again nor draw.
TEST_F(FramebufferRecordingTest, ABlitProgramThatFailsToLinkIsNotBuiltAgain)
{
    rec.SetLinkStatus(0, "broken");
    {
        ScopedLogCapture log;
        // Three blits with a broken link. The first one tries to build and fails; the others must
        // remember the failure, or every frame would compile again and fill the log.
        for (int i = 0; i < 3; ++i)
            gles::BlitFramebuffer(fb().BlitQuad(), *device, TextureID());
        EXPECT_EQ(1u, log.Count("GLSL link error: broken")) << log.Text();
    }
    rec.SetLinkStatus(1);
    EXPECT_EQ(0u, fb().BlitQuad().program);
    EXPECT_EQ(1u, rec.Count("glLinkProgram"));
    // One vertex and one fragment shader, so one attempt. The failed program is deleted again, as
    // the equal counts of created and deleted programs show, and the quad's buffers are not made
    // since nothing can be drawn.
    EXPECT_EQ(2u, rec.Count("glCreateShader"));
    EXPECT_EQ(rec.Count("glCreateProgram"), rec.Count("glDeleteProgram"));
    EXPECT_EQ(0u, rec.Count("glDrawElements"));
    EXPECT_EQ(0u, rec.Count("glGenBuffers"));
}

// Resolving a surface leaves the targets the caller set: drawing goes on where it went.
TEST_F(FramebufferRecordingTest, AResolveLeavesThePendingTargetsAsTheCallerSetThem)
{
    RenderSurfaceHandle drawn = Color(16, 16);
    RenderSurfaceHandle msaa = Color(16, 16, kRTFormatARGB32, kTexDim2D, false);
    RenderSurfaceHandle resolved = Color(16, 16);
    device->SetRenderTargets(Setup(drawn));
    device->ResolveColorSurface(msaa, resolved);
    EXPECT_EQ(drawn, device->GetActiveRenderColorSurface(0));
    EXPECT_EQ(1, device->GetActiveRenderTargetCount());
    rec.ClearCalls();
    device->Clear(kGfxClearColor, ColorRGBAf(1, 0, 0, 1), 1.0f, 0);
    // The clear after the resolve is what binds a target. It must bind the one the caller set,
    // although the resolve had to bind others in between; the queries before the clear cover the
    // device's record, this one covers GL itself.
    EXPECT_EQ(fb().GetFramebufferNameFromColorAttachment(drawn.object), device->GetApi().GetFramebufferBinding(gl::kDrawFramebuffer));
}

// A VR device that makes eye textures itself: it is handed the GL name and the surface.
class EyeTextureVRDevice : public IVRDevice
{
public:
    // The GL name arrives as a pointer-sized value and not as an address, so it is cast back
    // through uintptr_t. Both arguments are noted, and the answer says whether this device has
    // made the storage.
    bool CreateEyeTexture(void* name, RenderSurfaceBase* surface, void*, void*) override
    {
        names.push_back(static_cast<GLuint>(reinterpret_cast<uintptr_t>(name)));
        surfaces.push_back(surface);
        return creates;
    }
    bool GetEnabled() const override { return true; }
    void VRFocusLoop() override {}
    bool GetHasLostFocus() const override { return false; }
    bool GetApplicationHasVRFocus() const override { return true; }
    bool creates = true;
    std::vector<GLuint> names;
    std::vector<RenderSurfaceBase*> surfaces;
};

TEST_F(FramebufferRecordingTest, EyeTexturesGetTheirStorageFromTheVRDeviceWhenItMakesIt)
{
    EyeTextureVRDevice vr;
    // The VR device is global and this one is a local object, so it is taken off again at the end
    // of the test, before TearDown destroys the surfaces.
    SetIVRDevice(&vr);
    const struct
    {
        // If the VR device answers that it made the storage, the graphics device must not allocate
        // any. If it declines, the usual single allocation follows. The texture's name exists in
        // both cases, since it has to be passed to the VR device.
        bool creates;
        size_t storageCalls;
    } cases[] = {{true, 0}, {false, 1}};
    for (const auto& c : cases)
    {
        vr.creates = c.creates;
        vr.names.clear();
        vr.surfaces.clear();
        rec.ClearCalls();
        const TextureID id = GfxDevice::CreateTextureID();
        surfaces.push_back(device->CreateRenderColorSurface(id, 16, 16, 1, 1, kTexDim2D, kRTFormatARGB32, kSurfaceCreateVRDevice));
        const GLESTexture* record = gles::QueryTexture(id);
        ASSERT_NE(nullptr, record);
        ASSERT_EQ(1u, vr.names.size());
        EXPECT_EQ(record->name, vr.names[0]);
        EXPECT_EQ(surfaces.back().object, vr.surfaces[0]);
        // Either entry point may be the one that allocates, depending on the caps, so the two are
        // added.
        EXPECT_EQ(c.storageCalls, rec.Count("glTexStorage2D") + rec.Count("glTexImage2D")) << c.creates;
        EXPECT_LT(0u, rec.Count("glTexParameteri"));  // the sampling is set either way
    }
    // Ordinary render textures never ask it.
    vr.names.clear();
    Color(16, 16);
    EXPECT_TRUE(vr.names.empty());
    SetIVRDevice(nullptr);
}

TEST_F(FramebufferRecordingTest, GrabbingIntoTheBackBufferDrawsAndCopiesNothing)
{
    RenderSurfaceHandle source = Color(16, 16);
    device->SetRenderTargets(Setup(source));
    fb().Prepare();
    rec.ClearCalls();
    device->GrabIntoRenderTexture(device->GetBackBufferColorSurface(), RenderSurfaceHandle(), 0, 0, 16, 16);
    // The back buffer has no texture to copy into. The request is dropped on every path that was
    // tested above: the draw, the copy, the blit and the read through memory.
    EXPECT_EQ(0u, rec.Count("glDrawElements") + rec.Count("glCopyTexSubImage2D") + rec.Count("glBlitFramebuffer") +
                      rec.Count("glReadPixels"));
}

TEST_F(FramebufferRecordingTest, StereoEyesNameTheDefaultFramebuffersBackBuffersAndKeepTheBoundTarget)
{
    device->SetRenderTargets(Setup(Color(16, 16)));
    fb().Prepare();
    // The render texture's framebuffer is bound and noted. Choosing an eye concerns the default
    // framebuffer, so the device has to visit that one and come back.
    const GLuint bound = device->GetApi().GetFramebufferBinding(gl::kDrawFramebuffer);
    ASSERT_NE(device->GetDefaultFramebuffer(), bound);
    const struct
    {
        int eye;
        GLenum buffer;
    } cases[] = {{1, GL_BACK_RIGHT}, {0, GL_BACK_LEFT}};
    for (const auto& c : cases)
    {
        rec.ClearCalls();
        rec.m_LastDrawBuffers.clear();
        device->SetStereoTarget(c.eye);
        EXPECT_EQ(std::vector<GLenum>{c.buffer}, rec.m_LastDrawBuffers) << c.eye;
        const auto binds = rec.CallsNamed("glBindFramebuffer");
        // Exactly two binds: the default framebuffer first, so that the draw buffer is chosen
        // there, and then the one that was bound before. Without the second, later drawing would
        // go to the wrong target while the device believed otherwise.
        ASSERT_EQ(2u, binds.size());
        EXPECT_NE(std::string::npos, binds[0].args.find(" " + std::to_string(device->GetDefaultFramebuffer())));
        EXPECT_EQ(bound, device->GetApi().GetFramebufferBinding(gl::kDrawFramebuffer));
    }
}

// The device's own sample counts reach a render texture: 4 asked, 4 the driver gives, and the
// colour and depth storage are both made multisampled.
TEST_F(FramebufferRecordingTest, ARenderTextureGetsTheSamplesTheDriverOffers)
{
    ASSERT_EQ(4, GetGraphicsCaps().gles.maxSamples);
    SetGfxDevice(device.get());
    {
        // A RenderTexture is an engine object and needs the object model running. The message
        // identifiers are set up before the classes are initialised. The model ends with this
        // block, so the texture is destroyed inside it.
        ScopedObjectModel::Options options;
        options.beforeInitializeClasses = &Derud::GameObject::InitializeMessageIdentifiers;
        ScopedObjectModel model(options);
        RenderTexture* rt = CreateObjectFromCode<RenderTexture>(kDefaultAwakeFromLoad);
        rt->SetWidth(32);
        rt->SetHeight(32);
        rt->SetAntiAliasing(4);
        rec.ClearCalls();
        ASSERT_TRUE(rt->Create());
        EXPECT_EQ(4, rt->GetCreatedSamples());
        ASSERT_TRUE(rt->GetColorSurfaceHandle().IsValid());
        ASSERT_TRUE(rt->GetDepthSurfaceHandle().IsValid());
        EXPECT_EQ(4, rt->GetColorSurfaceHandle().object->samples);
        EXPECT_EQ(4, rt->GetDepthSurfaceHandle().object->samples);
        const auto storage = rec.CallsNamed("glRenderbufferStorageMultisample");
        ASSERT_EQ(2u, storage.size()) << "colour and depth";
        for (const RecordingGL::Call& call : storage)
            EXPECT_EQ(std::to_string(GL_RENDERBUFFER) + " 4", call.args.substr(0, std::to_string(GL_RENDERBUFFER).size() + 2));
        DestroySingleObject(rt);
    }
    SetGfxDevice(nullptr);
}

// Only a render texture made with mipmaps gets them generated when it is left as the target,
// whoever made it: a script's texture is marked as the script's, not as having mipmaps.
TEST_F(FramebufferRecordingTest, OnlyRenderTexturesWithMipmapsGenerateThemWhenLeft)
{
    const struct
    {
        const char* name;
        bool mipMap, fromScript;
        size_t generated;
    } cases[] = {
        {"script, no mipmaps", false, true, 0},
        {"engine, no mipmaps", false, false, 0},
        {"script, mipmaps", true, true, 1},
        {"engine, mipmaps", true, false, 1},
    };
    SetGfxDevice(device.get());
    {
        ScopedObjectModel::Options options;
        options.beforeInitializeClasses = &Derud::GameObject::InitializeMessageIdentifiers;
        ScopedObjectModel model(options);
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.name);
            RenderTexture* rt = CreateObjectFromCode<RenderTexture>(kDefaultAwakeFromLoad);
            rt->SetWidth(32);
            rt->SetHeight(32);
            rt->SetMipMap(c.mipMap);
            // Generation is asked for in every case, so the difference between the results can
            // only come from whether the texture has mipmaps. Whether a script made it varies
            // independently, to show that it has no influence.
            rt->SetGenerateMips(true);
            rt->SetCreatedFromScript(c.fromScript);
            ASSERT_TRUE(rt->Create());
            EXPECT_EQ(c.fromScript, rt->GetCreatedFromScript());
            rec.ClearCalls();
            ASSERT_TRUE(RenderTexture::SetActive(rt));
            device->Clear(kGfxClearAll, ColorRGBAf(1, 0, 0, 1), 1.0f, 0);
            ASSERT_TRUE(RenderTexture::SetActive(nullptr));
            // Leaving the target takes effect with this clear, and with it the mipmaps are made.
            // They come from the finished picture, so they cannot be generated any earlier.
            device->Clear(kGfxClearAll, ColorRGBAf(0, 0, 1, 1), 1.0f, 0);
            EXPECT_EQ(c.generated, rec.Count("glGenerateMipmap"));
            DestroySingleObject(rt);
        }
    }
    SetGfxDevice(nullptr);
}

// A back buffer of new storage gets the framebuffer the cache has for it (one made for it when
// there is none): the default framebuffer is then the one with the new attachments.
TEST_F(FramebufferRecordingTest, NewBackBufferStorageGetsAFramebufferOfItsOwn)
{
    RenderSurfaceHandle color = Color(32, 16, kRTFormatARGB32, kTexDim2D, false);
    RenderSurfaceHandle depth = Depth(32, 16);
    const GLuint before = fb().GetDefaultFramebufferName();
    // Find looks into the cache without creating anything and answers 0 when there is no entry.
    // This confirms that the framebuffer seen later is made by the call under test.
    ASSERT_EQ(0u, fb().FindFramebufferName(Setup(color, depth)));
    rec.ClearCalls();
    device->SetBackBufferColorDepthSurface(color.object, depth.object);
    const GLuint name = fb().GetDefaultFramebufferName();
    EXPECT_NE(before, name);
    EXPECT_EQ(name, fb().FindFramebufferName(Setup(color, depth)));
    EXPECT_EQ(1u, rec.Count("glGenFramebuffers"));
    // Builds the middle part of the call's arguments: the attachment point, the kind of object and
    // its name. Both surfaces are renderbuffers, so the colour is recognised by its attachment
    // point and name.
    const std::string colorAttachment = std::to_string(GL_COLOR_ATTACHMENT0) + " " + std::to_string(GL_RENDERBUFFER) + " " +
                                        std::to_string(gles::Surface(color.object)->buffer);
    bool attached = false;
    for (const auto& call : rec.CallsNamed("glFramebufferRenderbuffer"))
        attached |= call.args.find(colorAttachment) != std::string::npos;
    EXPECT_TRUE(attached);
    // The next frame draws into it (its first bind clears through the current device).
    SetGfxDevice(device.get());
    device->BeginFrame();
    fb().Prepare();
    // The name alone would not prove that drawing goes there, so a frame is begun and the binding
    // is asked of the API wrapper.
    EXPECT_EQ(name, device->GetApi().GetFramebufferBinding(gl::kDrawFramebuffer));
    device->EndFrame();
    SetGfxDevice(nullptr);
}

// Shader writes into the resolve target are fenced before the bind that the resolve first
// makes: the clear or invalidation the bind brings must not race them.
TEST_F(FramebufferRecordingTest, ResolvesFenceShaderWritesBeforeBindingTheTarget)
{
    GetGraphicsCaps().gles.featureLevel = kGfxLevelES31;
    const struct
    {
        const char* name;
        bool depth;
    } cases[] = {{"colour", false}, {"depth", true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        RenderSurfaceHandle source = Color(16, 16, kRTFormatARGB32, kTexDim2D, false);
        surfaces.push_back(c.depth ? device->CreateRenderDepthSurface(GfxDevice::CreateTextureID(), 16, 16, 1, kTexDim2D,
                                                                      kDepthFormat24, 0)
                                   : device->CreateRenderColorSurface(GfxDevice::CreateTextureID(), 16, 16, 1, 1, kTexDim2D,
                                                                      kRTFormatARGB32, 0));
        RenderSurfaceHandle target = surfaces.back();
        ASSERT_NE(nullptr, gles::QueryTexture(target->textureID));
        // One more than the clock of the last barrier: the write counts as newer than every
        // barrier so far, so the resolve has to issue one.
        gles::QueryTexture(target->textureID)->writeTime = device->GetState().barrierClock + 1;
        // The source colour and a depth buffer are set as the current target. The depth resolve
        // gets an empty source handle and takes the current depth, so it needs one to be set.
        device->SetRenderTargets(Setup(source, Depth(16, 16)));
        rec.ClearCalls();
        if (c.depth)
            device->ResolveDepthIntoTexture(RenderSurfaceHandle(), target);
        else
            device->ResolveColorSurface(source, target);
        const std::vector<std::string> calls = rec.GLCallNames();
        const auto barrier = std::find(calls.begin(), calls.end(), "glMemoryBarrier");
        const auto bind = std::find(calls.begin(), calls.end(), "glBindFramebuffer");
        ASSERT_NE(calls.end(), barrier);
        ASSERT_NE(calls.end(), bind);
        // The positions of the first barrier and the first bind are compared. Both were required
        // to exist above, otherwise a missing call would count as the end of the list and give a
        // meaningless answer.
        EXPECT_LT(barrier - calls.begin(), bind - calls.begin());
    }
}

// The device's objects are graphics-device memory and its lists dynamic arrays, each in the
// allocator of its label (the engine's allocators running, as in the player).
class GLESDeviceMemoryTest : public WithActiveMemoryManager<FramebufferRecordingTest>
{
};

TEST_F(GLESDeviceMemoryTest, DeviceObjectsAndListsLiveUnderTheirLabels)
{
    MemoryManager& memory = GetMemoryManager();
    BaseAllocator* deviceMemory = memory.GetAllocator(kMemGfxDevice);
    BaseAllocator* arrays = memory.GetAllocator(kMemDynamicArray);
    // If these labels fell back to the allocator of plain new and delete, the ownership checks
    // below would say nothing about labels, so the test stops here in that case.
    ASSERT_NE(memory.GetNewDeleteAllocator(), deviceMemory);
    ASSERT_NE(memory.GetNewDeleteAllocator(), arrays);

    GfxBuffer* vertices = device->CreateVertexBuffer();
    GfxBuffer* indices = device->CreateIndexBuffer();
    const std::vector<uint8_t> bytes(64, 1);
    device->UpdateBuffer(vertices, kGfxBufferModeDynamic, kGfxBufferLabelDefault, bytes.size(), bytes.data(), 0);
    VertexChannelsInfo channels;
    channels.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
    const TextureID texture = GfxDevice::CreateTextureID();
    device->SetTextureParams(texture, kTexDim2D, kTexFilterBilinear, kTexWrapClamp, 1, 0.0f, false, kTexColorSpaceLinear);
    RenderSurfaceHandle color = Color(16, 16);
    RenderSurfaceHandle depth = Depth(16, 16);
    // Without buffer mapping a write goes through a copy in ordinary memory, and that copy is one
    // of the blocks to be checked. With mapping the pointer would belong to the driver.
    GetGraphicsCaps().gles.hasMapBufferRange = false;
    void* staging = device->BeginBufferWrite(vertices, 0, 0);
    // The lists are given an entry each, since an empty list may have no block to look up. The
    // colour is a texture and the depth a renderbuffer, so both deferred lists are filled.
    device->AddPendingMipGen(color.object);
    fb().AddRenderSurfaceToDeferredFBOInvalidateList(color.object);
    fb().AddRenderSurfaceToDeferredFBOInvalidateList(depth.object);

    const struct
    {
        const char* name;
        const void* block;
        BaseAllocator* owner;
    } cases[] = {
        {"device", device.get(), deviceMemory},
        {"buffer pool", GetBufferManagerGLES(), deviceMemory},
        {"vertex buffer", vertices, deviceMemory},
        {"index buffer", indices, deviceMemory},
        {"data buffer", static_cast<DrawBufferGLES*>(vertices)->GetDataBuffer(), deviceMemory},
        {"vertex declaration", device->GetVertexDeclaration(channels), deviceMemory},
        {"texture record", gles::QueryTexture(texture), deviceMemory},
        {"render texture record", gles::QueryTexture(color->textureID), deviceMemory},
        {"staging copy", staging, arrays},
        {"pending mipmaps", device->GetPendingMipGens().data(), arrays},
        {"deferred texture ids", fb().GetDeferredTextureIDs().data(), arrays},
        {"deferred renderbuffers", fb().GetDeferredRenderbuffers().data(), arrays},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_NE(nullptr, c.block);
        // The owner is found from the address and not from what the object says about itself, so a
        // block taken from the wrong allocator cannot pass by its label.
        EXPECT_EQ(c.owner, memory.GetAllocatorContainingPtr(c.block));
        if (c.owner == deviceMemory)
        {
            // Device memory is also required to be aligned to 16 bytes; the arrays are not.
            EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(c.block) % 16);
        }
    }
    EXPECT_EQ(kMemDynamicArray, device->GetPendingMipGens().get_label());
    EXPECT_EQ(kMemDynamicArray, fb().GetDeferredTextureIDs().get_label());
    EXPECT_EQ(kMemDynamicArray, fb().GetDeferredRenderbuffers().get_label());

    // Undoes what was set up for the inspection: the open write, the pending mipmaps and the
    // deferred invalidations. They must not still refer to these objects when the objects are
    // deleted.
    device->EndBufferWrite(vertices, 0);
    device->CancelPendingMipGen(color.object);
    fb().ProcessInvalidatedRenderSurfaces();
    device->DeleteBuffer(vertices);
    device->DeleteBuffer(indices);
    device->DeleteTexture(texture);
}

TEST_F(FramebufferRecordingTest, FramesArePresentedRightAfterDrawingAndThePlayerAsksTheDevice)
{
    EXPECT_EQ(kPresentAfterDraw, device->GetPresentMode());
    SetGfxDevice(device.get());
    GfxDevicePlayerSeam seam;
    // The player's side has an enumeration of its own. The seam asks the current device and
    // translates, so the device has to be the current one here.
    EXPECT_EQ(PlayerGfxDevice::kPresentAfterDraw, seam.GetPresentMode());
    SetGfxDevice(nullptr);
}
}

namespace
{
// OpenGL ES 2.0 has no framebuffer blit: a multisampled render texture is resolved by the
// multisample extension, from the source's framebuffer (read) into the target's (draw).
TEST(GLESMultisampleResolve, OpenGLES2ResolvesThroughItsExtensionIntoTheTargetsFramebuffer)
{
    GetGraphicsCaps().Reset();
    RecordingGL rec;
    rec.SetString(GL_VERSION, "OpenGL ES 2.0 Recording");
    rec.SetInteger(GL_MAJOR_VERSION, 2);
    rec.SetInteger(GL_MINOR_VERSION, 0);
    // The extension has to be reported before Init, because the caps and the entry point that the
    // following checks require come from it.
    rec.SetExtensions({"GL_APPLE_framebuffer_multisample"});
    gles::SetProcAddressLookup(&RecordingGL::Lookup);
    {
        ScopedLogCapture quiet;
        std::unique_ptr<GfxDeviceGLES> device(new GfxDeviceGLES());
        ASSERT_TRUE(device->Init(kGfxLevelES2));
        ASSERT_TRUE(GetGraphicsCaps().hasMultiSample);
        ASSERT_FALSE(GetGraphicsCaps().gles.hasBlitFramebuffer);
        ASSERT_NE(nullptr, device->GetApi().glResolveMultisampleFramebufferAPPLE);
        // Made without a texture id and with 4 samples, so it is a multisampled renderbuffer. The
        // target is a texture with one sample. Neither is in a fixture's list; both are destroyed
        // at the end of the block.
        RenderSurfaceHandle msaa = device->CreateRenderColorSurface(TextureID(), 16, 16, 4, 1, kTexDim2D, kRTFormatARGB32, 0);
        RenderSurfaceHandle target =
            device->CreateRenderColorSurface(GfxDevice::CreateTextureID(), 16, 16, 1, 1, kTexDim2D, kRTFormatARGB32, 0);
        ASSERT_EQ(4, msaa->samples);
        GfxRenderTargetSetup setup;
        gles::FillRenderTargetSetup(setup, msaa.object, nullptr);
        device->SetRenderTargets(setup);
        device->GetFramebuffer().Prepare();
        const GLuint source = device->GetApi().GetFramebufferBinding(gl::kDrawFramebuffer);
        // Asking for the target's framebuffer now makes sure that it exists before the calls are
        // cleared, and gives the name to compare with.
        const GLuint destination = device->GetFramebuffer().GetFramebufferNameFromColorAttachment(target.object);
        rec.ClearCalls();
        device->ResolveColorSurface(msaa, target);
        // The bindings at the moment of the resolve, then both put back.
        GLuint read = 0, draw = 0;
        bool resolved = false;
        for (const RecordingGL::Call& c : rec.GetCalls())
        {
            if (c.name == "glResolveMultisampleFramebufferAPPLE")
            {
                resolved = true;
                break;
            }
            if (c.name != "glBindFramebuffer")
                continue;
            unsigned target = 0, name = 0;
            // The arguments are the binding target and the name. A bind to GL_FRAMEBUFFER is
            // counted as the draw side, and anything else that is not the draw target as the read
            // side.
            ASSERT_EQ(2, std::sscanf(c.args.c_str(), "%u %u", &target, &name));
            (target == GL_DRAW_FRAMEBUFFER || target == GL_FRAMEBUFFER ? draw : read) = name;
        }
        ASSERT_TRUE(resolved);
        EXPECT_EQ(source, read);
        EXPECT_EQ(destination, draw);
        EXPECT_EQ(0u, rec.Count("glBlitFramebuffer"));
        // After the resolve the multisampled source is the draw framebuffer again, so the caller's
        // drawing goes on where it was.
        EXPECT_EQ(source, device->GetApi().GetFramebufferBinding(gl::kDrawFramebuffer));
        device->DestroyRenderSurface(msaa);
        device->DestroyRenderSurface(target);
    }
    gles::SetProcAddressLookup(nullptr);
    GetGraphicsCaps().Reset();
}
}

namespace
{
// Device creation at each selected version, on the recording GL (no context needed).
TEST(GLESDeviceCreation, LevelsFollowTheRendererAndTheSelectedVersion)
{
    struct Case
    {
        GfxDeviceRenderer renderer;
        int selected;
        int level;
        GfxDeviceRenderer reported;
    };
    // The renderer sets the upper bound and the selected version picks the level below it.
    // Selecting 2 lowers an ES 3 renderer to ES2, and it then reports itself as such; selecting 3
    // cannot raise an ES 2 renderer. Versions 5 and 6 give the same level.
    const Case cases[] = {
        {kGfxRendererOpenGLES3x, 3, kGfxLevelES3, kGfxRendererOpenGLES3x},
        {kGfxRendererOpenGLES3x, 2, kGfxLevelES2, kGfxRendererOpenGLES20},
        {kGfxRendererOpenGLES3x, 4, kGfxLevelES31, kGfxRendererOpenGLES3x},
        {kGfxRendererOpenGLES3x, 5, kGfxLevelES31AEP, kGfxRendererOpenGLES3x},
        {kGfxRendererOpenGLES3x, 6, kGfxLevelES31AEP, kGfxRendererOpenGLES3x},
        {kGfxRendererOpenGLES20, 3, kGfxLevelES2, kGfxRendererOpenGLES20},
    };
    for (const Case& c : cases)
    {
        GetGraphicsCaps().Reset();
        RecordingGL rec;
        // The driver reports 3.2 in every case, so it does not limit any level in the table and
        // the result depends on the two inputs alone.
        rec.SetString(GL_VERSION, "OpenGL ES 3.2 Recording");
        rec.SetInteger(GL_MINOR_VERSION, 2);
        gles::SetProcAddressLookup(&RecordingGL::Lookup);
        DerudSetSelectedGLESVersion(c.selected);
        ScopedLogCapture capture;
        std::unique_ptr<GfxDevice> device(CreateGLESGfxDevice(c.renderer));
        ASSERT_NE(nullptr, device);
        EXPECT_EQ(c.level, device->GetDeviceLevel()) << c.renderer << " selected " << c.selected;
        EXPECT_EQ(c.reported, device->GetRenderer()) << c.renderer << " selected " << c.selected;
        // The device goes before the lookup is removed. The selected version is global as well and
        // is put back to 0, so that other tests do not inherit it.
        device.reset();
        gles::SetProcAddressLookup(nullptr);
        DerudSetSelectedGLESVersion(0);
    }
    GetGraphicsCaps().Reset();
}
}

// ---- per-draw state on the recording GL ----

namespace
{
class GLESDeviceDrawStateTest : public GLESDeviceRecordingTest
{
protected:
    void SetUp() override
    {
        GLESDeviceRecordingTest::SetUp();
        SetGfxDevice(device.get());  // programs are made for the current device's renderer
    }
    // Buffers and the program belong to the device and are returned to it first. The current
    // device is cleared before the base class deletes it. The check for a device covers a SetUp
    // that did not get that far, since TearDown runs even then.
    void TearDown() override
    {
        if (device)
        {
            for (GfxBuffer* b : buffers)
                device->DeleteBuffer(b);
            if (program)
                device->DestroyGpuProgram(program);
        }
        SetGfxDevice(nullptr);
        GLESDeviceRecordingTest::TearDown();
    }
    // A program reading every per-draw matrix, at locations 1 to 6 in their table order.
    void MakeMatrixProgram()
    {
        // Locations are counted from 1, so each matrix gets its own digit, and Uploaded can write
        // the order of uploads as a short string.
        std::vector<RecordingGL::ActiveVariable> uniforms;
        for (int i = 0; i < kShaderInstanceMatCount; ++i)
            uniforms.push_back({builtin_names::kInstanceMatrixNames[i], 1, GL_FLOAT_MAT4, i + 1});
        rec.SetActiveUniforms(uniforms);
        CreateGpuProgramOutput output;
        program = device->CreateGpuProgram(kShaderGpuProgramGLES3,
                                           "#ifdef VERTEX\nin vec4 _glesVertex;\nvoid main() {}\n#endif\n"
                                           "#ifdef FRAGMENT\nvoid main() {}\n#endif\n",
                                           output);
        ASSERT_NE(nullptr, program);
        params.reset(output.TakeParams());
        // The channel bindings are copied out of the output, which ends with this function. Tests
        // may add bindings to the copy before they draw.
        channels = *output.GetChannelAssigns();
        // Fills values with the program's parameter data. No property sheets are given, so what it
        // holds are the defaults; its size and layout are what the device needs.
        params->PrepareValues(nullptr, nullptr, values, 0, nullptr, nullptr);
    }
    // Sets the program in the vertex entry alone; the other stages stay null. The device receives
    // pointers to params and values, which are members and therefore live through the draws that
    // follow.
    void UseProgram()
    {
        GpuProgram* programs[kShaderTypeCount] = {};
        const GpuProgramParameters* stageParams[kShaderTypeCount] = {};
        const uint8_t* stageBuffers[kShaderTypeCount] = {};
        programs[kShaderVertex] = program;
        stageParams[kShaderVertex] = params.get();
        stageBuffers[kShaderVertex] = values.data();
        device->SetShadersThreadable(programs, stageParams, stageBuffers);
    }
    // 1200 zero bytes are enough for every draw in these tests: as indices they all name vertex 0,
    // and as vertices of 12 bytes they make 100. The buffer is registered, so TearDown deletes it.
    GfxBuffer* MakeBuffer(bool index)
    {
        GfxBuffer* b = index ? device->CreateIndexBuffer() : device->CreateVertexBuffer();
        const std::vector<uint8_t> data(1200, 0);
        device->UpdateBuffer(b, kGfxBufferModeImmutable, kGfxBufferLabelDefault, data.size(), data.data(), 0);
        buffers.push_back(b);
        return b;
    }
    // Draws with one stream of positions: three floats at offset 0, hence the stride of 12. The
    // vertex buffer is made at the first draw and reused, so that first draw also contains the
    // calls that create it.
    void Draw(GfxBuffer* ib, const std::vector<DrawBuffersRange>& ranges)
    {
        if (!vb)
            vb = MakeBuffer(false);
        VertexChannelsInfo info;
        info.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
        VertexStreamSource stream{vb, 12};
        device->DrawBuffers(ib, &stream, 1, ranges.data(), static_cast<int>(ranges.size()), device->GetVertexDeclaration(info),
                            channels);
    }
    // The locations of the matrices uploaded since the last call, in upload order.
    std::string Uploaded()
    {
        // Takes the first argument of each upload, the location, and strings them together:
        // "125634" means six uploads in that order. This works because each location is a single
        // digit. The record is cleared, so the next call starts afresh.
        std::string out;
        for (const RecordingGL::Call& c : rec.CallsNamed("glUniformMatrix4fv"))
            out += c.args.substr(0, c.args.find(' '));
        rec.ClearCalls();
        return out;
    }

    GpuProgram* program = nullptr;
    std::unique_ptr<GpuProgramParameters> params;
    ChannelAssigns channels;
    dynamic_array<uint8_t> values;
    std::vector<GfxBuffer*> buffers;
    GfxBuffer* vb = nullptr;
};
}

TEST_F(GLESDeviceDrawStateTest, PerDrawMatricesAreUploadedOnlyWhenTheirInputsChanged)
{
    MakeMatrixProgram();
    GfxBuffer* ib = MakeBuffer(true);
    DrawBuffersRange range;
    range.indexCount = 6;
    range.vertexCount = 4;
    Draw(ib, {range});  // no program yet: binds the buffers only
    UseProgram();
    rec.ClearCalls();
    // Order: MVP (1), MV (2), transposed MV (5), inverse-transposed MV (6), M (3), inverse M (4).
    Draw(ib, {range});
    EXPECT_EQ("125634", Uploaded());
    // Nothing changed: only the model-view-projection, whose projection bit no draw clears.
    Draw(ib, {range});
    EXPECT_EQ("1", Uploaded());
    Matrix4x4f world;
    world.SetTranslate(Vector3f(1, 2, 3));
    device->SetWorldMatrix(world);
    Draw(ib, {range});
    EXPECT_EQ("125634", Uploaded());
    // A new view resets the world matrix to identity.
    device->SetViewMatrix(world);
    EXPECT_EQ(0, std::memcmp(device->GetWorldMatrix().m_Data, Matrix4x4f::identity.m_Data, sizeof(float) * 16));
    Draw(ib, {range});
    EXPECT_EQ("125634", Uploaded());
    // Another element-array binding (made after the matrices of its draw) makes every matrix of
    // the next draw dirty; so does a program switch.
    Draw(MakeBuffer(true), {range});
    // The new index buffer is bound after this draw has already uploaded its matrices, so it shows
    // just the one upload. The effect is seen in the next draw, which sends all six again.
    EXPECT_EQ("1", Uploaded());
    Draw(ib, {range});
    EXPECT_EQ("125634", Uploaded());
    UseProgram();
    rec.ClearCalls();
    Draw(ib, {range});
    EXPECT_EQ("125634", Uploaded());
}

TEST_F(GLESDeviceDrawStateTest, AllRangesOfOneCallDrawWithTheFirstRangesBaseVertex)
{
    MakeMatrixProgram();
    ASSERT_FALSE(GetGraphicsCaps().gles.hasDrawBaseVertex);  // folded into the attribute pointers
    GfxBuffer* ib = MakeBuffer(true);
    UseProgram();
    DrawBuffersRange first, second;
    first.indexCount = second.indexCount = 3;
    first.vertexCount = second.vertexCount = 3;
    // The second range asks for base vertex 9, a value the device ignores. It is there to show
    // that the first range decides for all of them.
    second.baseVertex = 9;
    rec.ClearCalls();
    Draw(ib, {first, second});
    // The first range's base vertex (0) for both: the pointer stays at the buffer's start.
    auto pointers = rec.CallsNamed("glVertexAttribPointer");
    ASSERT_EQ(1u, pointers.size());
    EXPECT_NE(std::string::npos, pointers[0].args.find("null"));
    EXPECT_EQ(2u, rec.Count("glDrawElements"));
    first.baseVertex = 5;
    rec.ClearCalls();
    Draw(ib, {first, second});
    pointers = rec.CallsNamed("glVertexAttribPointer");
    ASSERT_EQ(1u, pointers.size());
    // Without a base vertex argument in the draw call, the start of the vertices is moved instead:
    // 5 vertices of 12 bytes give an offset of 60. One pointer call serves both ranges, while each
    // range still has its own draw.
    EXPECT_EQ(std::string::npos, pointers[0].args.find("null"));  // moved by 5 vertices
    EXPECT_EQ(2u, rec.Count("glDrawElements"));
    EXPECT_EQ(0u, rec.Count("glEnable"));  // OpenGL ES sizes points without GL_PROGRAM_POINT_SIZE
}

// A colour reaches the program normalized whatever its byte format; a texture coordinate
// in signed bytes stays as it is, a normal in four unsigned bytes is normalized like a colour.
TEST_F(GLESDeviceDrawStateTest, TheColourIsNormalizedWhateverItsFormat)
{
    MakeMatrixProgram();
    // The program reflects a position only, so the other channels are bound by hand. This makes
    // the device set attributes for them.
    channels.Bind(kShaderChannelColor, kVertexCompColor);
    channels.Bind(kShaderChannelNormal, kVertexCompNormal);
    channels.Bind(kShaderChannelTexCoord0, kVertexCompTexCoord0);
    UseProgram();
    GfxBuffer* ib = MakeBuffer(true);
    GfxBuffer* vertices = MakeBuffer(false);
    const struct
    {
        VertexChannelFormat colorFormat;
        // The arguments are location, component count, type, normalized, stride and pointer. 5120
        // is GL_BYTE and 5121 is GL_UNSIGNED_BYTE; the 1 after them is the normalization that both
        // formats must have.
        const char* color;  // the colour's glVertexAttribPointer arguments
    } cases[] = {{kChannelFormatByte, "1 4 5120 1 24 ptr"}, {kChannelFormatColor, "1 4 5121 1 24 ptr"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.color);
        VertexChannelsInfo info;
        // A vertex has 24 bytes: the position at 0, the colour at 12, the normal at 16 and two
        // bytes of texture coordinate at 20, followed by two unused bytes.
        info.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
        info.channels[kShaderChannelColor] = ChannelInfo{0, 12, uint8_t(c.colorFormat), 4};
        info.channels[kShaderChannelNormal] = ChannelInfo{0, 16, kChannelFormatColor, 4};
        info.channels[kShaderChannelTexCoord0] = ChannelInfo{0, 20, kChannelFormatByte, 2};
        VertexStreamSource stream{vertices, 24};
        DrawBuffersRange range;
        range.indexCount = 3;
        range.vertexCount = 3;
        rec.ClearCalls();
        device->DrawBuffers(ib, &stream, 1, &range, 1, device->GetVertexDeclaration(info), channels);
        // The calls are sorted by location, so the checks do not depend on the order in which the
        // attributes are set.
        std::map<std::string, std::string> byLocation;
        for (const RecordingGL::Call& call : rec.CallsNamed("glVertexAttribPointer"))
            byLocation[call.args.substr(0, call.args.find(' '))] = call.args;
        EXPECT_EQ(c.color, byLocation["1"]);
        if (&c != &cases[0])
            continue;  // the other attributes are unchanged, so not set again
        EXPECT_EQ("2 4 5121 1 24 ptr", byLocation["2"]);
        EXPECT_EQ("3 2 5120 0 24 ptr", byLocation["3"]);
    }
}

// Where the device has the stages: the geometry and tessellation blocks are compiled with the
// shared code, attached and linked; a draw whose primitive is not the geometry stage's input is
// reported and still drawn; the patch size of the hull stage is set when the program is used.
TEST_F(GLESDeviceDrawStateTest, GeometryAndTessellationStagesAreBuiltAndTheirDrawsFollowThem)
{
    ClearRepeatingLogMessageState();
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.gles.hasGeometryShader = true;
    caps.gles.hasTessellationShader = true;
    // The recorder does not compile anything. What the device would learn from a linked program,
    // the geometry input and the patch size, has to be scripted to agree with the source text.
    rec.SetInteger(GL_GEOMETRY_INPUT_TYPE, GL_POINTS);
    rec.SetInteger(GL_TESS_CONTROL_OUTPUT_VERTICES, 4);
    rec.ClearCalls();
    CreateGpuProgramOutput output;
    program = device->CreateGpuProgram(kShaderGpuProgramGLES3,
                                       "// shared\n#ifdef VERTEX\nin vec4 _glesVertex;\nvoid main() {}\n#endif\n"
                                       "#ifdef FRAGMENT\nvoid main() {}\n#endif\n"
                                       "#ifdef GEOMETRY\nlayout(points) in;\nvoid main() {}\n#endif\n"
                                       "#ifdef HULL\nlayout(vertices = 4) out;\nvoid main() {}\n#endif\n"
                                       "#ifdef DOMAIN\nlayout(quads) in;\nvoid main() {}\n#endif\n",
                                       output);
    ASSERT_NE(nullptr, program);
    std::vector<std::string> stages;
    for (const RecordingGL::Call& c : rec.CallsNamed("glCreateShader"))
        stages.push_back(c.args);
    // The order is vertex, fragment, geometry, tessellation control, tessellation evaluation. The
    // last two are the HULL and DOMAIN blocks of the source.
    EXPECT_EQ((std::vector<std::string>{std::to_string(GL_VERTEX_SHADER), std::to_string(GL_FRAGMENT_SHADER),
                                        std::to_string(GL_GEOMETRY_SHADER), std::to_string(GL_TESS_CONTROL_SHADER),
                                        std::to_string(GL_TESS_EVALUATION_SHADER)}),
              stages);
    EXPECT_EQ(5u, rec.Count("glAttachShader"));
    const GlslGpuProgramGLES* glsl = dynamic_cast<const GlslGpuProgramGLES*>(program);
    ASSERT_NE(nullptr, glsl);
    ASSERT_TRUE(glsl->HasGeometryStage());
    EXPECT_EQ(kPrimitivePoints, glsl->GetGeometryInputTopology());
    EXPECT_EQ(4, glsl->GetPatchVertices());
    params.reset(output.TakeParams());
    channels = *output.GetChannelAssigns();
    params->PrepareValues(nullptr, nullptr, values, 0, nullptr, nullptr);
    rec.ClearCalls();
    UseProgram();
    const auto patch = rec.CallsNamed("glPatchParameteri");
    ASSERT_EQ(1u, patch.size());
    // The patch size is state of the context and not of the program, so it has to be sent when the
    // program is put to use. The calls were cleared after the program was created, so this one
    // belongs to that moment.
    EXPECT_EQ(std::to_string(GL_PATCH_VERTICES) + " 4", patch[0].args);

    // The topology of triangles is left at its default, which is not points, the geometry stage's
    // input. Without an index buffer the draws go through glDrawArrays.
    DrawBuffersRange points, triangles;
    points.topology = kPrimitivePoints;
    points.vertexCount = triangles.vertexCount = 3;
    ScopedLogCapture capture;
    Draw(nullptr, {points});
    EXPECT_TRUE(capture.Lines().empty());
    Draw(nullptr, {triangles});
    ASSERT_EQ(1u, capture.Lines().size());
    EXPECT_NE(std::string::npos, capture.Lines()[0].find(kGeometryTopologyMismatchMessage));
    // Two draws and one message: the mismatch is reported but does not stop the draw.
    EXPECT_EQ(2u, rec.Count("glDrawArrays"));
}

// The shader builder puts the whole program in the vertex entry and an empty one in the fragment
// entry: the stages the device reports are the vertex program's (a tessellating program draws
// patches), and the empty program neither binds nor takes the draw's matrices.
TEST_F(GLESDeviceDrawStateTest, TheVertexEntryCarriesEveryStage)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.gles.hasTessellationShader = true;
    rec.SetInteger(GL_TESS_CONTROL_OUTPUT_VERTICES, 3);
    CreateGpuProgramOutput output, emptyOutput;
    program = device->CreateGpuProgram(kShaderGpuProgramGLES3,
                                       "#ifdef VERTEX\nin vec4 _glesVertex;\nvoid main() {}\n#endif\n"
                                       "#ifdef FRAGMENT\nvoid main() {}\n#endif\n"
                                       "#ifdef HULL\nlayout(vertices = 3) out;\nvoid main() {}\n#endif\n"
                                       "#ifdef DOMAIN\nlayout(triangles) in;\nvoid main() {}\n#endif\n",
                                       output);
    ASSERT_NE(nullptr, program);
    params.reset(output.TakeParams());
    channels = *output.GetChannelAssigns();
    params->PrepareValues(nullptr, nullptr, values, 0, nullptr, nullptr);
    // An empty source gives a program object that is not null, so it can take the fragment entry.
    // It belongs to this test and is destroyed at its end, while the other one is left to
    // TearDown.
    GpuProgram* empty = device->CreateGpuProgram(kShaderGpuProgramGLES3, "", emptyOutput);
    ASSERT_NE(nullptr, empty);
    // The empty program reflects nothing; its sub-program's parameters are empty.
    std::unique_ptr<GpuProgramParameters> emptyParams(emptyOutput.TakeParams());
    if (!emptyParams)
        emptyParams.reset(new GpuProgramParameters());
    dynamic_array<uint8_t> emptyValues;
    emptyParams->PrepareValues(nullptr, nullptr, emptyValues, 0, nullptr, nullptr);

    GpuProgram* programs[kShaderTypeCount] = {};
    const GpuProgramParameters* stageParams[kShaderTypeCount] = {};
    const uint8_t* stageBuffers[kShaderTypeCount] = {};
    programs[kShaderVertex] = program;
    stageParams[kShaderVertex] = params.get();
    stageBuffers[kShaderVertex] = values.data();
    programs[kShaderFragment] = empty;
    stageParams[kShaderFragment] = emptyParams.get();
    stageBuffers[kShaderFragment] = emptyValues.data();
    device->SetShadersThreadable(programs, stageParams, stageBuffers);
    // The fragment, hull and domain stages count as active though the fragment entry holds an
    // empty program and the other two entries are null. The answer comes from the program in the
    // vertex entry. It has no geometry block, so that stage is inactive.
    for (ShaderType stage : {kShaderVertex, kShaderFragment, kShaderHull, kShaderDomain})
        EXPECT_TRUE(device->IsShaderActive(stage)) << stage;
    EXPECT_FALSE(device->IsShaderActive(kShaderGeometry));
    EXPECT_TRUE(IsTessellating(*device));
    EXPECT_EQ(program, g_DeviceStateGLES->activeProgram);
    // Checks the state in GL as well: had the empty program been bound after the real one, the
    // device's own record could still look right.
    EXPECT_EQ(static_cast<GlslGpuProgramGLES*>(program)->GetGLProgram(), device->GetApi().GetCurrentProgram());

    // Only the fragment entry: no program is active.
    programs[kShaderVertex] = nullptr;
    device->SetShadersThreadable(programs, stageParams, stageBuffers);
    EXPECT_EQ(nullptr, g_DeviceStateGLES->activeProgram);
    for (ShaderType stage : {kShaderVertex, kShaderFragment, kShaderHull})
        EXPECT_FALSE(device->IsShaderActive(stage)) << stage;
    device->DestroyGpuProgram(empty);
}

// A geometry stage reading a primitive the engine cannot draw: reported, no program.
TEST_F(GLESDeviceDrawStateTest, AGeometryStageWithAnUnsupportedInputGivesNoProgram)
{
    GetGraphicsCaps().gles.hasGeometryShader = true;
    rec.SetInteger(GL_GEOMETRY_INPUT_TYPE, GL_LINES_ADJACENCY);
    rec.ClearCalls();
    ScopedLogCapture capture;
    CreateGpuProgramOutput output;
    program = device->CreateGpuProgram(kShaderGpuProgramGLES3,
                                       "#ifdef VERTEX\nvoid main() {}\n#endif\n#ifdef FRAGMENT\nvoid main() {}\n#endif\n"
                                       "#ifdef GEOMETRY\nlayout(lines_adjacency) in;\nvoid main() {}\n#endif\n",
                                       output);
    // The object is returned even so, and it says itself that it cannot be used. Its GL program is
    // 0 because the linked one was deleted. Callers must ask IsSupported and not test the pointer
    // alone.
    ASSERT_NE(nullptr, program);
    EXPECT_FALSE(program->IsSupported());
    EXPECT_EQ(0u, static_cast<const GlslGpuProgramGLES*>(program)->GetGLProgram());
    EXPECT_EQ(1u, rec.Count("glDeleteProgram"));
    bool reported = false;
    for (const std::string& line : capture.Lines())
        reported |= line.find("GLSL shader program has a geometry shader with unsupported primitive input type") != std::string::npos;
    EXPECT_TRUE(reported);
}

TEST_F(GLESDeviceDrawStateTest, WriteMaskZeroGivesTheNoColourWriteObjectAndDepthOnlyTargetsKeepTheirBlending)
{
    GfxBlendState alpha;
    alpha.srcBlend = alpha.srcBlendAlpha = kBlendSrcAlpha;
    alpha.dstBlend = alpha.dstBlendAlpha = kBlendOneMinusSrcAlpha;
    device->SetBlendState(device->CreateBlendState(alpha));
    GfxBlendState alphaNoColor = alpha;
    // The two descriptions differ in the write mask alone. The test shows that the result also
    // depends on the target: the same kind of request gives a different object for a target
    // without colour.
    alphaNoColor.renderTargetWriteMask = 0;
    rec.ClearCalls();
    // A normal target: the device's no-colour-write object, which does not blend.
    device->SetBlendState(device->CreateBlendState(alphaNoColor));
    ASSERT_EQ(1u, rec.Count("glColorMask"));
    EXPECT_EQ("0 0 0 0", rec.CallsNamed("glColorMask")[0].args);
    // With no channel written, blending has no effect, so it is switched off, which is one
    // glDisable.
    EXPECT_EQ(1u, rec.Count("glDisable"));
    // A depth-only target (placeholder colour): the requested object with mask 0, still blending.
    device->SetBlendState(device->CreateBlendState(GfxBlendState()));
    RenderSurfaceGLES* placeholder = gles::CreateDummySurface(*device, true, 16, 16, false);
    RenderSurfaceGLES* noDepth = gles::CreateDummySurface(*device, false, 16, 16, false);
    GfxRenderTargetSetup setup;
    gles::FillRenderTargetSetup(setup, placeholder, noDepth);
    device->SetRenderTargets(setup);
    rec.ClearCalls();
    device->SetBlendState(device->CreateBlendState(alpha));
    ASSERT_EQ(1u, rec.Count("glColorMask"));
    // The request was for a full mask. The device sets the mask to 0 because there is no colour
    // behind the placeholder, yet keeps the blend factors that were asked for.
    EXPECT_EQ("0 0 0 0", rec.CallsNamed("glColorMask")[0].args);
    EXPECT_EQ(1u, rec.Count("glBlendFuncSeparate"));
    // No depth buffer behind the target: depth objects apply as test and write off.
    GfxDepthState less;
    less.depthFunc = kFuncLess;
    device->SetDepthState(device->CreateDepthState(less));
    EXPECT_EQ(0u, rec.Count("glDepthFunc"));
    // The target is moved back to the back buffer before the placeholders are freed, so the device
    // does not keep a setup that points to them.
    gles::FillRenderTargetSetup(setup, device->GetBackBufferColorSurface().object, device->GetBackBufferDepthSurface().object);
    device->SetRenderTargets(setup);
    device->DeallocRenderSurface(placeholder);
    device->DeallocRenderSurface(noDepth);
}

TEST_F(GLESDeviceDrawStateTest, TheSameTargetAgainChangesNothingUnlessForced)
{
    GfxRenderTargetSetup backBuffer;
    gles::FillRenderTargetSetup(backBuffer, device->GetBackBufferColorSurface().object, device->GetBackBufferDepthSurface().object);
    device->SetRenderTargets(backBuffer);
    // The counter after the first set is the baseline. The narrow viewport that follows is a
    // second witness: a change of target resets the viewport, so if the width of 3 survives, no
    // change took place.
    const int switches = device->GetFrameStats().GetDrawStats().renderTargetChanges;
    device->SetViewport(RectInt(1, 2, 3, 4));
    device->SetRenderTargets(backBuffer);
    EXPECT_EQ(switches, device->GetFrameStats().GetDrawStats().renderTargetChanges);
    EXPECT_EQ(3, device->GetViewport().width);
    // This flag makes an equal target count as a new one. The switch is then counted and the
    // viewport goes back to the full area.
    backBuffer.flags |= 0x10;
    device->SetRenderTargets(backBuffer);
    EXPECT_EQ(switches + 1, device->GetFrameStats().GetDrawStats().renderTargetChanges);
    EXPECT_NE(3, device->GetViewport().width);  // a new target starts with its whole area
}

TEST_F(GLESDeviceDrawStateTest, RenderStateObjectsApplyOnlyTheirDifferences)
{
    // Alpha to coverage alone.
    GfxBlendState blend;
    blend.dstBlend = kBlendOne;
    device->SetBlendState(device->CreateBlendState(blend));
    blend.alphaToMask = 1;
    rec.ClearCalls();
    device->SetBlendState(device->CreateBlendState(blend));
    // The whole list of calls is compared and not just a count, so this shows that the blend
    // factors, the equations and the mask were not sent again.
    EXPECT_EQ((std::vector<std::string>{"glEnable"}), rec.GLCallNames());
    // Function 0 with write on: the test off, writes on.
    GfxDepthState writeOnly;
    writeOnly.depthFunc = kFuncDisabled;
    writeOnly.depthWrite = 1;
    rec.ClearCalls();
    device->SetDepthState(device->CreateDepthState(writeOnly));
    EXPECT_EQ(0u, rec.Count("glDepthFunc"));
    ASSERT_EQ(1u, rec.Count("glDepthMask"));
    EXPECT_EQ("1", rec.CallsNamed("glDepthMask")[0].args);
    // The global depth bias is added once, also when a forced cull mode re-applies the object.
    device->SetGlobalDepthBias(1.0f, 2.0f);
    GfxRasterState raster;
    raster.depthBias = 3;
    raster.slopeScaledDepthBias = 0.5f;
    rec.ClearCalls();
    device->SetRasterState(device->CreateRasterState(raster));
    ASSERT_EQ(1u, rec.Count("glPolygonOffset"));
    // The global values are added to the object's own: the slope is 0.5 + 2.0 = 2.5 and the
    // constant 3 + 1 = 4. If they were added again at the next use, the arguments would change and
    // a second call would appear.
    EXPECT_EQ("2.5 4", rec.CallsNamed("glPolygonOffset")[0].args);
    device->SetForceCullMode(kCullFront);
    // The unknown mode ends the forcing and brings back the object's own culling. The object is
    // applied twice in these two lines, with the same bias each time.
    device->SetForceCullMode(kCullUnknown);
    EXPECT_EQ(1u, rec.Count("glPolygonOffset"));
    EXPECT_EQ(2u, rec.Count("glCullFace"));  // front, then back again
    // The global bias is put back to zero, so the steps after it work with the object's values
    // alone.
    device->SetGlobalDepthBias(0.0f, 0.0f);
    // After invalidation the first stencil state always applies (the reference is unknown).
    GfxStencilState stencil;
    device->SetStencilState(device->CreateStencilState(stencil), 0);
    device->InvalidateState();
    rec.ClearCalls();
    // The same object with the same reference was set just before the invalidation. Recognising it
    // as unchanged would be wrong here, because the state of GL is no longer known.
    device->SetStencilState(device->CreateStencilState(stencil), 0);
    EXPECT_NE(0u, rec.GLCallNames().size());
}

TEST_F(GLESDeviceDrawStateTest, ClearingColourOpensTheWriteMaskAndLeavesItOpen)
{
    GfxBlendState noColor;
    noColor.renderTargetWriteMask = 0;
    device->SetBlendState(device->CreateBlendState(noColor));
    rec.ClearCalls();
    device->Clear(kGfxClearColor, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    // GL applies the colour mask to clears too, so with the mask at 0 the clear would do nothing.
    // The device opens it first and does not put it back; the next blend state compares itself
    // with the open mask.
    ASSERT_EQ(1u, rec.Count("glColorMask"));
    EXPECT_EQ("1 1 1 1", rec.CallsNamed("glColorMask")[0].args);
    EXPECT_EQ(1u, rec.Count("glClear"));
    device->SetBlendState(device->CreateBlendState(GfxBlendState()));
    EXPECT_EQ(1u, rec.Count("glColorMask"));  // the full mask is already the current one
}

TEST_F(GLESDeviceDrawStateTest, HDRFormatFallsBackToTheDefaultWhenHalfFloatTargetsAreMissing)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.supportsRenderTextureFormat[kRTFormatARGBHalf] = true;
    EXPECT_EQ(kRTFormatARGBHalf, device->GetDefaultHDRRTFormat());
    caps.supportsRenderTextureFormat[kRTFormatARGBHalf] = false;
    // The test changes the cap and not the device, so the format is decided at each call and must
    // not be remembered from an earlier one.
    EXPECT_EQ(device->GetDefaultRTFormat(), device->GetDefaultHDRRTFormat());
}

TEST_F(GLESDeviceDrawStateTest, ResolvesOfNonColourOrMissingSurfacesOnlyWarn)
{
    RenderSurfaceBase* color = device->AllocRenderSurface(true);
    RenderSurfaceBase* depth = device->AllocRenderSurface(false);
    ScopedLogCapture capture;
    // The source is a depth surface, which gives the first message. In the next call both handles
    // are colour surfaces, but they have just been allocated and have no storage yet, which gives
    // the second. No call gets as far as GL work that could fail.
    device->ResolveColorSurface(RenderSurfaceHandle(depth), RenderSurfaceHandle(color));
    device->ResolveColorSurface(RenderSurfaceHandle(color), RenderSurfaceHandle(color));
    const std::vector<std::string> lines = capture.GetLines();
    ASSERT_EQ(2u, lines.size());
    EXPECT_NE(std::string::npos, lines[0].find("RenderTexture: Resolving non-color surfaces."));
    EXPECT_NE(std::string::npos, lines[1].find("RenderTexture: Resolving NULL buffers."));
    device->DeallocRenderSurface(color);
    device->DeallocRenderSurface(depth);
}

// ---- uniform uploads ----

namespace
{
// Searches the value parameters by their interned name and gives null if there is none. The
// pointer leads into the list of params, so it is valid as long as that list lives and is not
// changed.
const ValueParameter* FindValue(const GpuProgramParameters& params, const char* name)
{
    for (const ValueParameter& p : params.GetValueParamsNoReady())
        if (p.m_Name == InternShaderPropertyName(name))
            return &p;
    return nullptr;
}
}

TEST_F(GLESDeviceRecordingTest, VectorUniformsGoThroughTheEntryPointOfTheirTypeAndSizeOnlyWhenChanged)
{
    rec.SetActiveUniforms({{"_V", 1, GL_FLOAT_VEC4, 1},
                           {"_I", 1, GL_INT_VEC2, 2},
                           {"_U", 1, GL_UNSIGNED_INT_VEC3, 3},
                           {"_B", 1, GL_BOOL_VEC2, 4},
                           {"_UB", 1, GL_BOOL_VEC4, 5}});
    SetGfxDevice(device.get());
    CreateGpuProgramOutput output;
    GpuProgram* program = device->CreateGpuProgram(
        kShaderGpuProgramGLES3, "#ifdef VERTEX\nvoid main() {}\n#endif\n#ifdef FRAGMENT\nvoid main() {}\n#endif\n", output);
    ASSERT_NE(nullptr, program);
    std::unique_ptr<GpuProgramParameters> params(output.TakeParams());
    struct Expected
    {
        const char* name;
        ShaderParamType type;
        int columns;
    };
    for (const Expected& e : {Expected{"_V", kShaderParamFloat, 4}, Expected{"_I", kShaderParamInt, 2},
                              Expected{"_U", kShaderParamUInt, 3}, Expected{"_B", kShaderParamBool, 2},
                              Expected{"_UB", kShaderParamBool, 4}})
    {
        const ValueParameter* p = FindValue(*params, e.name);
        ASSERT_NE(nullptr, p) << e.name;
        EXPECT_EQ(e.type, p->m_Type) << e.name;
        EXPECT_EQ(e.columns, p->m_ColCount) << e.name;
    }
    UniformCacheGLES cache;
    cache.Create(*params);
    // The cache is indexed by location, so its size is the highest location plus one. Location 0
    // has an entry although no uniform uses it.
    ASSERT_EQ(6u, cache.count);  // locations 0 to 5
    const float a[4] = {1, 2, 3, 4}, b[4] = {1, 2, 3, 5};
    rec.ClearCalls();
    CachedUniform4(cache, kShaderParamFloat, 1, a);
    // The same four values again make no call. The array b differs from a in its last component
    // only, so the comparison has to cover all four.
    CachedUniform4(cache, kShaderParamFloat, 1, a);
    EXPECT_EQ(1u, rec.Count("glUniform4fv"));
    CachedUniform4(cache, kShaderParamFloat, 1, b);
    EXPECT_EQ(2u, rec.Count("glUniform4fv"));
    CachedUniform2(cache, kShaderParamInt, 2, a);
    CachedUniform3(cache, kShaderParamUInt, 3, a);
    CachedUniform2(cache, kShaderParamBool, 4, a);
    // Booleans are sent through the integer entry point, as GL has none for them. The two calls
    // are the int pair and the bool pair.
    EXPECT_EQ(2u, rec.Count("glUniform2iv"));
    EXPECT_EQ(1u, rec.Count("glUniform3uiv"));
    EXPECT_EQ(0u, rec.Count("glUniform4iv"));
    // A location of 6 is one past the end and -1 is GL's value for a uniform that does not exist.
    // Both are dropped without touching memory outside the cache.
    CachedUniform4(cache, kShaderParamFloat, 6, a);  // beyond the cache: never reflected as a vector
    CachedUniform4(cache, kShaderParamFloat, -1, a);
    EXPECT_EQ(2u, rec.Count("glUniform4fv"));
    cache.Destroy();
    EXPECT_EQ(0u, cache.count);
    device->DestroyGpuProgram(program);
    SetGfxDevice(nullptr);
}

TEST_F(GLESDeviceTest, IntegerUniformsReceiveTheirValuesTruncatedTowardsZero)
{
    Start(kHostGraphicsAPIGLES3, 8, 8);
    // This source is compiled by a real driver, once per stage with the matching block switched
    // on. Each uniform takes part in the output colour, because a driver may remove unused ones
    // and they would then have no location. The version line has to be the first text of the
    // source.
    const char* const code = R"(#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
void main() { gl_Position = _glesVertex; }
#endif
#ifdef FRAGMENT
precision mediump float;
uniform ivec2 _I;
uniform uvec3 _U;
uniform bvec2 _B;
out vec4 fragColor;
void main() { fragColor = vec4(float(_I.x + _I.y), float(_U.x + _U.y + _U.z), _B.x ? 1.0 : 0.0, _B.y ? 1.0 : 0.0); }
#endif
)";
    CreateGpuProgramOutput output;
    GpuProgram* program = device->CreateGpuProgram(kShaderGpuProgramGLES3, code, output);
    ASSERT_TRUE(program && program->IsSupported());
    std::unique_ptr<GpuProgramParameters> params(output.TakeParams());
    const ValueParameter* i = FindValue(*params, "_I");
    const ValueParameter* u = FindValue(*params, "_U");
    const ValueParameter* b = FindValue(*params, "_B");
    ASSERT_TRUE(i && u && b);
    ApiGLES& api = device->GetApi();
    const GLuint name = static_cast<GlslGpuProgramGLES*>(program)->GetGLProgram();
    // The uniform calls act on the program that is bound, so it has to be bound before the first
    // of them.
    api.BindProgram(name);
    UniformCacheGLES cache;
    cache.Create(*params);
    // The values are floats, as all vector properties are stored here. They are picked to tell
    // truncation from rounding: 2.9 must give 2 and not 3, and -3.7 must give -3, which also rules
    // out rounding down.
    const float iv[4] = {2.9f, -3.7f, 0, 0}, uv[4] = {7.5f, 1.0f, 2.99f, 0}, bv[4] = {1, 0, 0, 0};
    CachedUniform2(cache, i->m_Type, i->m_Index, iv);
    CachedUniform3(cache, u->m_Type, u->m_Index, uv);
    CachedUniform2(cache, b->m_Type, b->m_Index, bv);
    EXPECT_EQ(GLenum(GL_NO_ERROR), Error());
    GLint ints[4] = {};
    // The values are asked of the driver, so the test sees what arrived in the program and not
    // what the cache holds.
    api.glGetUniformiv(name, i->m_Index, ints);
    EXPECT_EQ(2, ints[0]);
    EXPECT_EQ(-3, ints[1]);
    GLuint uints[4] = {};
    api.glGetUniformuiv(name, u->m_Index, uints);
    EXPECT_EQ(7u, uints[0]);
    EXPECT_EQ(1u, uints[1]);
    EXPECT_EQ(2u, uints[2]);
    api.glGetUniformiv(name, b->m_Index, ints);
    EXPECT_EQ(1, ints[0]);
    EXPECT_EQ(0, ints[1]);
    EXPECT_EQ(GLenum(GL_NO_ERROR), Error());
    device->DestroyGpuProgram(program);
}

// ---- sparse textures, depth resolve, context loss ----

TEST_F(GLESDeviceRecordingTest, SparseTilesAreCommittedFilledAndReleasedInsideTheirLevel)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    const TextureID id = device->CreateTextureID();
    // Without sparse textures (or with a format GL has none of) the tile is one texel.
    caps.hasSparseTextures = 0;
    const GfxDevice::SparseTextureInfo none = device->CreateSparseTexture(id, 256, 128, kTexFormatRGBA32, 3, kTexColorSpaceLinear);
    EXPECT_EQ(1, none.tileWidth);
    EXPECT_EQ(1, none.tileHeight);
    caps.hasSparseTextures = 1;
    // As the entry-point set-up fills it when the extension is reported.
    device->GetApi().glTexPageCommitment =
        reinterpret_cast<decltype(device->GetApi().glTexPageCommitment)>(RecordingGL::Lookup("glTexPageCommitmentARB"));
    rec.SetInteger(GL_VIRTUAL_PAGE_SIZE_X_EXT, 128);
    rec.SetInteger(GL_VIRTUAL_PAGE_SIZE_Y_EXT, 64);
    // One sparse level means that only level 0 is divided into tiles. Level 1 and those below it
    // belong to the tail and are handled as one piece.
    rec.SetTexParameter(GL_NUM_SPARSE_LEVELS_EXT, 1);
    const GfxDevice::SparseTextureInfo tiles = device->CreateSparseTexture(id, 256, 128, kTexFormatRGBA32, 3, kTexColorSpaceLinear);
    EXPECT_EQ(128, tiles.tileWidth);
    EXPECT_EQ(64, tiles.tileHeight);
    const std::vector<uint8_t> tile(128 * 64 * 4, 7);
    auto commits = [&] { return rec.CallsNamed("glTexPageCommitmentARB"); };
    rec.ClearCalls();
    device->UploadSparseTextureTile(id, 1, 1, 0, tile.data(), static_cast<int>(tile.size()), 128 * 4);
    ASSERT_EQ(1u, commits().size());
    // The arguments are the target, the level, the offset, the size and the commit flag. Tile (1,
    // 1) starts at 1 * 128 and 1 * 64, which is inside the 256 x 128 level. The final 1 commits
    // and a 0 releases.
    EXPECT_EQ(std::to_string(GL_TEXTURE_2D) + " 0 128 64 0 128 64 1 1", commits()[0].args);
    EXPECT_EQ(1u, rec.Count("glTexSubImage2D"));
    // The pitch equals the width of a tile in bytes, 128 * 4, so the rows are tight and GL's row
    // length can stay as it is.
    EXPECT_EQ(0u, rec.Count("glPixelStorei"));
    // Data short of the tile is refused before GL sees it; a padded pitch sets the row length.
    {
        ScopedLogCapture capture;
        device->UploadSparseTextureTile(id, 0, 0, 0, tile.data(), static_cast<int>(tile.size()) - 1, 128 * 4);
        EXPECT_EQ(1u, capture.Entries().size());
    }
    EXPECT_EQ(1u, rec.Count("glTexSubImage2D"));
    // The smallest buffer that is still valid for a padded pitch: 63 rows of 516 bytes and a last
    // one of 512 without padding, 33020 in all. A check that asked for 64 full rows would refuse
    // it.
    const std::vector<uint8_t> padded(129 * 4 * 63 + 128 * 4, 1);
    device->UploadSparseTextureTile(id, 0, 0, 0, padded.data(), static_cast<int>(padded.size()), 129 * 4);
    EXPECT_EQ(2u, rec.Count("glTexSubImage2D"));
    // One call sets the row length and one puts it back. Left in place it would distort every
    // later upload.
    EXPECT_EQ(2u, rec.Count("glPixelStorei"));
    // Null data releases the tile; the mip tail (level 1 and below) is never committed by tile.
    rec.ClearCalls();
    device->UploadSparseTextureTile(id, 1, 1, 0, nullptr, 0, 0);
    ASSERT_EQ(1u, commits().size());
    EXPECT_EQ(std::to_string(GL_TEXTURE_2D) + " 0 128 64 0 128 64 1 0", commits()[0].args);
    EXPECT_EQ(0u, rec.Count("glTexSubImage2D"));
    device->UploadSparseTextureTile(id, 0, 0, 1, tile.data(), static_cast<int>(tile.size()), 0);
    // Level 1 is in the tail, so its texels are uploaded without a commit; the count stays at the
    // one from the release before.
    EXPECT_EQ(1u, commits().size());
    EXPECT_EQ(1u, rec.Count("glTexSubImage2D"));
    // Outside the level (level 1 is 128 x 64: one tile) and after deletion: nothing.
    rec.ClearCalls();
    device->UploadSparseTextureTile(id, 1, 0, 1, tile.data(), static_cast<int>(tile.size()), 0);
    device->DeleteTexture(id);
    device->UploadSparseTextureTile(id, 0, 0, 0, tile.data(), static_cast<int>(tile.size()), 0);
    EXPECT_EQ(0u, rec.Count("glTexSubImage2D"));
    caps.hasSparseTextures = 0;
}

TEST_F(GLESDeviceRecordingTest, DepthResolveBlitsTheDepthBufferWithoutScaling)
{
    RenderSurfaceBase* depth = device->AllocRenderSurface(false);
    depth->width = depth->height = 4;  // smaller than any back buffer the tests make
    depth->samples = 1;
    depth->dim = kTexDim2D;
    ASSERT_TRUE(device->CreateDepthRenderSurfacePlatform(depth, kDepthFormat24));
    rec.ClearCalls();
    // The empty source handle means the depth of the current target. The arguments that follow
    // show that the rectangle takes the size of the target, 4 x 4, on both sides. GL requires
    // equal formats and GL_NEAREST for a depth blit.
    device->ResolveDepthIntoTexture(RenderSurfaceHandle(), RenderSurfaceHandle(depth));
    const auto blits = rec.CallsNamed("glBlitFramebuffer");
    ASSERT_EQ(1u, blits.size());
    EXPECT_EQ("0 0 4 4 0 0 4 4 " + std::to_string(GL_DEPTH_BUFFER_BIT) + " " + std::to_string(GL_NEAREST), blits[0].args);
    device->DestroyRenderSurfacePlatform(depth);
    device->DeallocRenderSurface(depth);
}

TEST_F(GLESDeviceTest, AfterReloadingResourcesTheDeviceDrawsAgain)
{
    Start(kHostGraphicsAPIGLES3, 8, 8);
    EXPECT_TRUE(device->IsValidState());
    // Reloading throws away the device's GL state as after a lost context. The check that follows
    // must report a usable device before anything is drawn, and the frame after it shows that the
    // resources were really made again.
    device->ReloadResources();
    EXPECT_TRUE(device->HandleInvalidState());
    device->BeginFrame();
    device->Clear(kGfxClearColor, ColorRGBAf(0, 1, 0, 1), 1.0f, 0);
    device->EndFrame();
    const golden::Image image = ReadBack();
    EXPECT_EQ(0, image.rgba[0]);
    EXPECT_EQ(255, image.rgba[1]);
    EXPECT_EQ(GLenum(GL_NO_ERROR), Error());
}

// The built-in sampler objects are the device's: made once, forgotten with a lost context,
// deleted with the device.
TEST_F(GLESDeviceRecordingTest, BuiltinSamplersAreMadeOnceRemadeAfterAReloadAndDeletedWithTheDevice)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.hasComputeShaders = true;
    caps.gles.hasSamplerObjects = true;
    gles::SetTexture(*g_DeviceStateGLES, 7, kTexDim2D, 0, kBuiltinSamplerBilinearClamp);
    // The same built-in sampler on a second unit. The object made for unit 0 is shared, so one
    // glGenSamplers is enough for both.
    gles::SetTexture(*g_DeviceStateGLES, 7, kTexDim2D, 1, kBuiltinSamplerBilinearClamp);
    EXPECT_EQ(1u, rec.Count("glGenSamplers"));
    device->ReloadResources();
    gles::SetTexture(*g_DeviceStateGLES, 7, kTexDim2D, 0, kBuiltinSamplerBilinearClamp);
    EXPECT_EQ(2u, rec.Count("glGenSamplers"));
    // A lost context has taken its objects with it. Their names must be forgotten and not deleted,
    // since the same number may belong to another object in the new context.
    EXPECT_EQ(0u, rec.Count("glDeleteSamplers"));
    // Destroyed here so that the delete can be counted; TearDown then finds an empty pointer. One
    // delete is right, as only the sampler made after the reload still exists.
    device.reset();
    EXPECT_EQ(1u, rec.Count("glDeleteSamplers"));
}

// The hint hands the work to the driver and waits for nothing.
TEST_F(GLESDeviceRecordingTest, SubmittingCommandsFlushesWithoutFinishing)
{
    device->SubmitCommands();
    EXPECT_EQ(1u, rec.Count("glFlush"));
    EXPECT_EQ(0u, rec.Count("glFinish"));
    device->SubmitCommands();
    EXPECT_EQ(2u, rec.Count("glFlush"));
}

// A desktop level without a full swizzle has no way to sample an alpha-only texture: it goes as
// RGBA32, white with the alpha; OpenGL ES levels keep their alpha format.
TEST_F(GLESDeviceRecordingTest, AlphaTexturesGoAsRGBAOnDesktopLevelsWithoutASwizzle)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    const std::vector<uint8_t> alpha = {0x10, 0x20, 0x30, 0x40};
    // The swizzle levels 0 and 1 are not enough on desktop, so alpha is expanded there; level 2
    // can map the channels by itself. The last case shows that an OpenGL ES level keeps its alpha
    // format even with the lower value.
    const struct
    {
        bool desktop;
        int swizzle;
        bool rgba;
    } cases[] = {{true, 1, true}, {true, 0, true}, {true, 2, false}, {false, 1, false}};
    const bool wasNotDesktop = caps.gles.isNotDesktopGL;
    const int32_t wasSwizzle = caps.gles.swizzleSupport;
    for (const auto& c : cases)
    {
        caps.gles.isNotDesktopGL = !c.desktop;
        caps.gles.swizzleSupport = c.swizzle;
        rec.ClearCalls();
        const TextureID id = device->CreateTextureID();
        device->UploadTexture2D(id, kTexDim2D, alpha.data(), 4, 2, 2, kTexFormatAlpha8, 1, 0, 0, kTexColorSpaceLinear);
        bool sentRGBA = false, sentAny = false;
        for (const char* name : {"glTexImage2D", "glTexSubImage2D"})
            for (const RecordingGL::Call& call : rec.CallsNamed(name))
            {
                sentAny = true;
                // Looks for the format and type directly before a data pointer. This finds the
                // upload itself and leaves out calls that only reserve storage.
                sentRGBA |= call.args.find(" " + std::to_string(GL_RGBA) + " " + std::to_string(GL_UNSIGNED_BYTE) + " ptr") !=
                            std::string::npos;
            }
        // In the cases that expect no RGBA, sending nothing at all would also pass the next check,
        // so it is confirmed first that something was sent.
        EXPECT_TRUE(sentAny) << c.desktop << " " << c.swizzle;
        EXPECT_EQ(c.rgba, sentRGBA) << c.desktop << " " << c.swizzle;
        device->DeleteTexture(id);
    }
    caps.gles.isNotDesktopGL = wasNotDesktop;
    caps.gles.swizzleSupport = wasSwizzle;
}

TEST_F(GLESDeviceRecordingTest, TheFinishBeforeUploadWorkaroundFinishesOnceAFrame)
{
    const std::vector<uint8_t> texels(16, 0xFF);
    std::vector<TextureID> ids;
    auto upload = [&] {
        ids.push_back(device->CreateTextureID());
        device->UploadTexture2D(ids.back(), kTexDim2D, texels.data(), 16, 2, 2, kTexFormatRGBA32, 1, 0, 0, kTexColorSpaceLinear);
    };
    upload();
    EXPECT_EQ(0u, rec.Count("glFinish"));  // off unless a GPU needs it
    GetGraphicsCaps().gles.requireFinishBeforeTextureUpload = true;
    upload();
    upload();
    // Two uploads in one frame share a single finish. Waiting for the GPU is costly, and one wait
    // covers the frame; EndFrame arms it again, so the next upload brings the second.
    EXPECT_EQ(1u, rec.Count("glFinish"));
    device->EndFrame();
    upload();
    EXPECT_EQ(2u, rec.Count("glFinish"));
    device->EndFrame();
    // The cap is switched off before the clean-up, and the textures are deleted while the device
    // still exists.
    GetGraphicsCaps().gles.requireFinishBeforeTextureUpload = false;
    for (TextureID id : ids)
        device->DeleteTexture(id);
}
