/*
 * Draws text with the shared rasterizer into small white images and checks the pixels and
 * measurements. The font comes from the test configuration, so the bounds are loose enough to
 * describe a typical sans-serif face and not exact glyph shapes.
 */
#include <gtest/gtest.h>

#include "Host/SystemFonts/SystemFonts.h"
#include "Host/TextDrawing/TextRasterizer.h"

namespace
{
class TextRasterizerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(SystemFonts::UseConfigurationFile(DERUD_TEST_FONTS_CONF));
        // The rasterizer keeps its first font lookup, even a failed one, so it must forget it
        // after the configuration changes.
        host::TextRasterizer::Shared().Reset();
    }
    static host::Image White(int w, int h)
    {
        host::Image image;
        image.width = w;
        image.height = h;
        image.rgba.assign((size_t)w * h * 4, 255);
        return image;
    }
    // Counts over the full height in columns x0 up to but excluding x1, which must lie within the
    // image. Red alone is enough because the text is black on white.
    static int DarkPixels(const host::Image& image, int x0, int x1)
    {
        int dark = 0;
        for (int y = 0; y < image.height; ++y)
            for (int x = x0; x < x1; ++x)
                dark += image.rgba[((size_t)y * image.width + x) * 4] < 128 ? 1 : 0;
        return dark;
    }
};

TEST_F(TextRasterizerTest, LinesAreMeasuredAndDrawnInsideTheirClipOnly)
{
    host::TextRasterizer& text = host::TextRasterizer::Shared();
    ASSERT_TRUE(text.IsAvailable());
    const int width = text.MeasureLine("Hello", 36);
    EXPECT_GT(width, 36);
    EXPECT_LT(width, 5 * 36);
    // Holds because advances are whole pixels and no kerning is applied; an advance sum of 10.5
    // would give 22 against 21.
    EXPECT_EQ(2 * text.MeasureLine("ab", 36), text.MeasureLine("abab", 36));
    EXPECT_EQ(0, text.MeasureLine("", 36));
    EXPECT_GT(text.LineHeight(36), 36);

    const uint8_t black[4] = {0, 0, 0, 255};
    host::Image image = White(200, 60);
    text.DrawLine(image, 10, 5, "Hello", 36, black, host::PixelRect{0, 0, 100, 60});
    EXPECT_GT(DarkPixels(image, 10, 100), 100);
    EXPECT_EQ(0, DarkPixels(image, 0, 10));
    EXPECT_EQ(0, DarkPixels(image, 100, 200));   // the clip holds, the rest of "Hello" is cut

    // Malformed bytes are skipped: the same pixels as the well-formed text alone.
    host::Image clean = White(200, 60), dirty = White(200, 60);
    text.DrawLine(clean, 0, 0, "ab", 36, black, host::PixelRect{0, 0, 200, 60});
    // 0xFF can start no sequence, and 0xC3 lacks its continuation byte. The literal is split so
    // that "b" is not read as another hex digit.
    text.DrawLine(dirty, 0, 0, "a\xff\xc3" "b", 36, black, host::PixelRect{0, 0, 200, 60});
    EXPECT_EQ(clean.rgba, dirty.rgba);
    // A line drawn past the image's edges changes nothing outside it (and does not crash).
    text.DrawLine(image, -50, -20, "Wide text past the edges", 48, black, host::PixelRect{-100, -100, 1000, 1000});
}
}
