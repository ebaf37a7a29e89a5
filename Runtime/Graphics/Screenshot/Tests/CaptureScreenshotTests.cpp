// Screenshot requests: clamping, replacement, the plain capture written as a three-channel PNG
// below the documents folder, the super-size interleave, and the failures' messages.
#include <gtest/gtest.h>

#include <png.h>

#include <memory>
#include <string>
#include <vector>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Camera/Core/Tests/CameraTestSupport.h"
#include "Runtime/File/PlatformFolders.h"
#include "Runtime/Graphics/ScreenManagerHeadless.h"
#include "Runtime/Graphics/Screenshot/CaptureScreenshot.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"
#include "Runtime/VirtualFileSystem/Tests/FileSystemTestSupport.h"

namespace
{
// Fills each read-back with pixels that name the read and the pixel: (read number, x, y, 255).
// Reads fail while `failReads` is set.
class PatternDevice : public NullGfxDevice
{
public:
    bool CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32) override
    {
        NullGfxDevice::CaptureScreenshot(left, bottom, width, height, rgba32);
        // Counted before the failure test, so failed reads count too; the first read after a reset
        // writes 1 into the red channel.
        ++reads;
        if (failReads || rgba32 == nullptr)
            return false;
        lastWidth = width;
        lastHeight = height;
        for (int y = 0; y < height; ++y)
        {
            for (int x = 0; x < width; ++x)
            {
                uint8_t* p = rgba32 + (static_cast<size_t>(y) * width + x) * 4;
                // The values wrap at 256, so a pixel names its origin without ambiguity only while
                // the read count and both coordinates stay below that.
                p[0] = static_cast<uint8_t>(reads);
                p[1] = static_cast<uint8_t>(x);
                p[2] = static_cast<uint8_t>(y);
                p[3] = 255;
            }
        }
        return true;
    }

    int reads = 0;
    int lastWidth = 0, lastHeight = 0;
    bool failReads = false;
};

// The sides differ, so a swapped width and height would show, and both fit the single byte that
// the pattern device has for a coordinate.
ScreenManager* SmallScreen()
{
    ScreenManagerHeadless::Display display;
    display.width = 100;
    display.height = 50;
    // Released by ReleaseScreenManager through the engine's allocator.
    return DERUD_NEW(ScreenManagerHeadless, kMemManager)(display);
}

// The defaults describe a failed read: a file that cannot be opened leaves read false and hasAlpha
// true, which the checks reject.
struct Png
{
    bool read = false;
    int width = 0, height = 0;
    bool hasAlpha = true;
    std::vector<uint8_t> rgb;  // rows top-down as stored

    // The pixel at (x, y) counted from the bottom row, as the back buffer's rows run.
    const uint8_t* At(int x, int y) const { return &rgb[(static_cast<size_t>(height - 1 - y) * width + x) * 3]; }
};

Png ReadPng(const std::string& path)
{
    Png png;
    png_image image = {};
    // libpng refuses the structure unless its version is set beforehand.
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return png;
    png.width = static_cast<int>(image.width);
    png.height = static_cast<int>(image.height);
    // Has to be read before the next assignment, which replaces the file's format with the one
    // wanted for the output.
    png.hasAlpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    image.format = PNG_FORMAT_RGB;
    // The size follows from the format just set: 100 x 50 pixels in RGB need 15000 bytes.
    png.rgb.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means tightly packed rows from the top down, which is the layout At relies
    // on.
    png.read = png_image_finish_read(&image, nullptr, png.rgb.data(), 0, nullptr) != 0;
    return png;
}

// Gives each case a documents folder of its own, the pattern device and the 100 x 50 screen. These
// are installed as process-wide settings, so TearDown has to take them out again.
class CaptureScreenshotTest : public vfstest::FileSystemTest
{
protected:
    void SetUp() override
    {
        FileSystemTest::SetUp();
        m_Documents = Temp("Documents");
        platformfolders::SetDocumentsDirectory(m_Documents);
        // The device is global, so the one found here is kept and put back in TearDown.
        m_Previous = GetUncheckedGfxDevice();
        SetGfxDevice(&m_Device);
        m_Model = std::make_unique<ScopedObjectModel>(camera_test::ModelOptions());
        SetScreenManagerFactory(&SmallScreen);
        InitScreenManager();
    }
    void TearDown() override
    {
        // A request a case left queued is dropped (a failed read writes nothing).
        m_Device.failReads = true;
        {
            // Dropping a plain request logs the capture error, which is expected here and is
            // caught by this scope.
            ScopedLogCapture quiet;
            UpdateCaptureScreenshot();
        }
        FinishAllCaptureScreenshot();
        m_Model.reset();
        ReleaseScreenManager();
        SetScreenManagerFactory(nullptr);
        SetGfxDevice(m_Previous);
        platformfolders::SetDocumentsDirectory("");
        FileSystemTest::TearDown();
    }

    // One present: the capture, then the writer's work waited for.
    void Present()
    {
        UpdateCaptureScreenshot();
        FinishAllCaptureScreenshot();
    }

    std::string m_Documents;
    // Installed by address, so the previous device must be set again before the fixture is
    // destroyed.
    PatternDevice m_Device;
    GfxDevice* m_Previous = nullptr;
    std::unique_ptr<ScopedObjectModel> m_Model;
};

TEST_F(CaptureScreenshotTest, SuperSizeIsLimitedToZeroToSixteen)
{
    const struct
    {
        // One value below the range, both of its ends, two inside it and one above.
        int given, stored;
    } cases[] = {{-3, 0}, {0, 0}, {1, 1}, {2, 2}, {16, 16}, {40, 16}};
    for (const auto& c : cases)
    {
        QueueScreenshot("a.png", c.given);
        EXPECT_EQ(c.stored, QueuedScreenshotSuperSize()) << c.given;
    }
}

TEST_F(CaptureScreenshotTest, NamesLandBelowTheDocumentsFolder)
{
    EXPECT_FALSE(IsScreenshotQueued());
    QueueScreenshot("shot.png", 0);
    EXPECT_TRUE(IsScreenshotQueued());
    EXPECT_EQ(m_Documents + "/shot.png", QueuedScreenshotPath());
    // A leading slash neither makes the path absolute nor doubles the separator.
    QueueScreenshot("/rooted.png", 0);
    EXPECT_EQ(m_Documents + "/rooted.png", QueuedScreenshotPath());
}

TEST_F(CaptureScreenshotTest, APresentWritesTheFrameAsAThreeChannelPngAndClearsTheRequest)
{
    // Both factors are below 2 and so take the plain path, with a single read and no extra
    // rendering.
    for (int superSize : {0, 1})
    {
        // The device lives through both rounds; without the reset the second round would count 2
        // reads and store 2 in the red channel.
        m_Device.reads = 0;
        QueueScreenshot("plain.png", superSize);
        Present();
        EXPECT_FALSE(IsScreenshotQueued());
        EXPECT_EQ(1, m_Device.reads) << superSize;
        const Png png = ReadPng(m_Documents + "/plain.png");
        ASSERT_TRUE(png.read) << superSize;
        EXPECT_EQ(100, png.width);
        EXPECT_EQ(50, png.height);
        // The device delivered an alpha of 255, but the writer reduces the image to RGB before
        // encoding.
        EXPECT_FALSE(png.hasAlpha);
        // The back buffer's bottom row is the file's last row; (x, y) as the device gave it.
        const uint8_t* pixel = png.At(7, 3);
        // Read 1, x = 7, y = 3; with 50 rows, At finds y = 3 in stored row 46.
        EXPECT_EQ(1, pixel[0]);
        EXPECT_EQ(7, pixel[1]);
        EXPECT_EQ(3, pixel[2]);
    }
    // No request: a present captures nothing.
    m_Device.reads = 0;
    Present();
    EXPECT_EQ(0, m_Device.reads);
}

TEST_F(CaptureScreenshotTest, OnlyTheLastRequestBeforeAPresentIsWritten)
{
    QueueScreenshot("first.png", 0);
    QueueScreenshot("second.png", 0);
    Present();
    // The second request replaced the stored path, so a single present has only one file to write.
    EXPECT_FALSE(FileSystemEntry(m_Documents + "/first.png").Exists());
    EXPECT_TRUE(ReadPng(m_Documents + "/second.png").read);
}

TEST_F(CaptureScreenshotTest, SuperSizeTwoInterleavesFourReads)
{
    QueueScreenshot("big.png", 2);
    Present();
    // A factor of 2 takes 2 x 2 renders, and each read has the screen's size rather than the
    // result's.
    EXPECT_EQ(4, m_Device.reads);
    EXPECT_EQ(100, m_Device.lastWidth);
    EXPECT_EQ(50, m_Device.lastHeight);
    const Png png = ReadPng(m_Documents + "/big.png");
    ASSERT_TRUE(png.read);
    EXPECT_EQ(200, png.width);
    EXPECT_EQ(100, png.height);
    auto at = [&png](int x, int y) { return png.At(x, y); };
    // Reads run row by row of tiles: read 1 is (row 0, column 0), 2 (0, 1), 3 (1, 0), 4 (1, 1).
    EXPECT_EQ(1, at(0, 0)[0]);
    EXPECT_EQ(2, at(1, 0)[0]) << "pixel (1, 0) comes from tile row 0, column 1";
    EXPECT_EQ(3, at(0, 1)[0]) << "pixel (0, 1) comes from tile row 1, column 0";
    EXPECT_EQ(4, at(1, 1)[0]);
    // The far corner: 199 = 99 * 2 + 1 and 99 = 49 * 2 + 1, so it is pixel (99, 49) of the tile at
    // row 1, column 1, which is read 4.
    const uint8_t* last = at(199, 99);
    EXPECT_EQ(4, last[0]);
    EXPECT_EQ(99, last[1]);
    EXPECT_EQ(49, last[2]);
}

TEST_F(CaptureScreenshotTest, AFailedReadLogsAndClearsTheRequest)
{
    m_Device.failReads = true;
    ScopedLogCapture log;
    QueueScreenshot("none.png", 0);
    Present();
    // Cleared despite the failure, because the path is taken out of the queue before the read.
    EXPECT_FALSE(IsScreenshotQueued());
    EXPECT_EQ(1, log.Count("Failed to capture screen shot"));
    // A failed capture returns before a write job is made, so no file appears.
    EXPECT_FALSE(FileSystemEntry(m_Documents + "/none.png").Exists());
}

TEST_F(CaptureScreenshotTest, AFileThatCannotBeWrittenLogsOnTheWriter)
{
    ScopedLogCapture log;
    // The capture itself succeeds; the write fails because the folder in the name does not exist.
    QueueScreenshot("missing-folder/shot.png", 0);
    Present();
    // The message comes from the writer thread. Present joins that thread, so the count is final
    // when it is checked.
    EXPECT_EQ(1, log.Count("Failed to store screen shot"));
}
}
