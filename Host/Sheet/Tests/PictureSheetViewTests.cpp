/*
 * Checks the picture sheet from files on disk to the answer its callback gets: which files are
 * offered, where the panel and cells lie, which pixels are drawn, and how taps and Escape are
 * answered. The fixture writes a fresh folder of readable and unreadable pictures for each test
 * and removes it afterwards. Most tests give the sheet a 667 x 375 point frame by hand, since
 * layout depends on it, and then ask for places, draw the content or send touches through a
 * FingerTracker.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <jpeglib.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Host/Sheet/PictureSheetView.h"
#include "Host/Touch/FingerTracker.h"
#include "Host/UI/ImageFile.h"

namespace
{
namespace fs = std::filesystem;
using host::Image;
using host::MakeRect;
using host::PictureSheetView;
using host::Point;

// An opaque picture of one colour, so that a sampled pixel tells which picture it came from
// wherever a crop or a scaling took it.
Image Solid(int width, int height, uint8_t r, uint8_t g, uint8_t b)
{
    Image image;
    image.width = width;
    image.height = height;
    image.rgba.resize((size_t)width * height * 4);
    for (size_t i = 0; i < image.rgba.size(); i += 4)
    {
        image.rgba[i] = r;
        image.rgba[i + 1] = g;
        image.rgba[i + 2] = b;
        image.rgba[i + 3] = 255;
    }
    return image;
}

// A baseline JPEG of one colour, written with libjpeg.
void WriteJpeg(const std::string& path, int width, int height, uint8_t r, uint8_t g, uint8_t b)
{
    FILE* out = std::fopen(path.c_str(), "wb");
    ASSERT_NE(nullptr, out);
    jpeg_compress_struct info = {};
    jpeg_error_mgr error;
    // The error handler has to be in place before jpeg_create_compress, which may already report
    // through it.
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, out);
    info.image_width = (JDIMENSION)width;
    info.image_height = (JDIMENSION)height;
    // The size, component count and colour space must be set before jpeg_set_defaults, which reads
    // the colour space to choose its settings.
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    // Comes after the defaults, which would otherwise overwrite the quality. TRUE keeps the
    // quantization values within the baseline range.
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    // One row serves the whole picture, as its lines are all the same.
    std::vector<uint8_t> row((size_t)width * 3);
    for (int x = 0; x < width; ++x)
    {
        row[(size_t)x * 3] = r;
        row[(size_t)x * 3 + 1] = g;
        row[(size_t)x * 3 + 2] = b;
    }
    // jpeg_write_scanlines advances next_scanline itself, which is what ends the loop.
    while (info.next_scanline < info.image_height)
    {
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    // Writes out what is still buffered, so it must come before the file is closed; libjpeg does
    // not close the stream it was given.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(out);
}

class PictureSheetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* tmp = std::getenv("TMPDIR");
        // An unset or empty TMPDIR falls back to /tmp. mkdtemp replaces the X's in place, hence
        // the writable string, whose final value is the folder's name.
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/derud-sheet-XXXXXX";
        ASSERT_NE(nullptr, ::mkdtemp(&pattern[0]));
        m_Folder = pattern;
        std::string error;
        ASSERT_TRUE(host::SaveImagePNG(m_Folder + "/red.png", Solid(400, 300, 230, 20, 20), error)) << error;
        // Far larger than a thumbnail, so that the reduced-scale decoding is exercised.
        WriteJpeg(m_Folder + "/blue.jpg", 3000, 2000, 20, 40, 220);
        ASSERT_TRUE(host::SaveImagePNG(m_Folder + "/green.png", Solid(50, 120, 20, 200, 40), error)) << error;
        // A PNG cut short and a file of no picture kind are left out of the sheet.
        std::ifstream whole(m_Folder + "/red.png", std::ios::binary);
        // The extra parentheses round the first iterator keep this from being parsed as a function
        // declaration.
        const std::string bytes((std::istreambuf_iterator<char>(whole)), std::istreambuf_iterator<char>());
        // The first half keeps the start of a real PNG, so the file fails for its missing data and
        // not for its kind. The temporary stream closes at the end of the statement, so the file
        // is complete before a test reads it.
        std::ofstream(m_Folder + "/cut.png", std::ios::binary) << bytes.substr(0, bytes.size() / 2);
        std::ofstream(m_Folder + "/noise.jpg", std::ios::binary) << "\xFF\xD8\xFF not really";
    }
    void TearDown() override
    {
        // The overload with an error code does not throw on a failed removal, so cleaning up
        // cannot fail a test that way.
        std::error_code ignored;
        fs::remove_all(m_Folder, ignored);
    }
    // Joins names to the folder in the order given, without looking whether the files exist.
    std::vector<std::string> Files(const std::vector<std::string>& names) const
    {
        std::vector<std::string> paths;
        for (const std::string& name : names)
            paths.push_back(m_Folder + "/" + name);
        return paths;
    }

    std::string m_Folder;
};

// Two of the five files are unreadable; the other three must close up, keeping their order, so
// that indices 0 to 2 have no holes.
TEST_F(PictureSheetTest, UnreadablePicturesAreLeftOutAndThePanelCentresItsThumbnails)
{
    std::vector<std::string> picked;
    PictureSheetView sheet(Files({"red.png", "cut.png", "blue.jpg", "noise.jpg", "green.png"}), "Choose a Photo", "None",
                           [&](const std::string& path) { picked.push_back(path); });
    sheet.SetFrame(MakeRect(0, 0, 667, 375));
    EXPECT_EQ(Files({"red.png", "blue.jpg", "green.png"}), sheet.GetPictures());
    EXPECT_EQ(3, sheet.ShownCount());
    // Three cells of 96 with gaps of 8: 320 x 144 points, centred.
    EXPECT_EQ(MakeRect(174, 116, 320, 144), sheet.PanelFrame());
    // The centred origin, (667 - 320) / 2 = 173.5 and (375 - 144) / 2 = 115.5, is expected on
    // whole points: 174, 116. The cells begin 8 points in and 40 down, at 182, 156, and follow
    // each other every 96 + 8 = 104 points: 182, 286, 390.
    EXPECT_EQ(MakeRect(182, 156, 96, 96), sheet.CellFrame(0));
    EXPECT_EQ(MakeRect(390, 156, 96, 96), sheet.CellFrame(2));
    EXPECT_EQ(host::Rect(), sheet.CellFrame(3));
    struct Case
    {
        Point point;
        int place;
    };
    // The cells cover x 182-278, 286-382 and 390-486, y 156-252, and the panel ends at 494, 260. A
    // left or top edge belongs to its rectangle and a right or bottom edge does not, so 182 is in
    // the first cell while 494 is already outside the panel.
    const Case cases[] = {
        {{230, 200}, 0}, {{182, 156}, 0}, {{335, 250}, 1}, {{485.9f, 251.9f}, 2}, {{280, 200}, PictureSheetView::kInsidePanel},
        {{300, 130}, PictureSheetView::kInsidePanel}, {{100, 100}, PictureSheetView::kOutside}, {{493.9f, 259.9f}, PictureSheetView::kInsidePanel},
        {{494, 200}, PictureSheetView::kOutside},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.place, sheet.PictureAt(c.point)) << c.point.x << ", " << c.point.y;
}

TEST_F(PictureSheetTest, TheThumbnailsShowThePicturesAndTheViewUnderIsDimmed)
{
    PictureSheetView sheet(Files({"red.png", "blue.jpg", "green.png"}), "Choose a Photo", "None", [](const std::string&) {});
    sheet.SetFrame(MakeRect(0, 0, 667, 375));
    // The frame at two pixels a point: 667 * 2 = 1334 by 375 * 2 = 750.
    const Image image = sheet.DrawContent(1334, 750, 2.0f);
    ASSERT_EQ(1334, image.width);
    // Takes a point in the view to its four bytes: {40, 40} is pixel 80, 80, at byte (80 * 1334 +
    // 80) * 4 = 427200.
    const auto pixel = [&](Point p) {
        const size_t at = ((size_t)(p.y * 2) * 1334 + (size_t)(p.x * 2)) * 4;
        return std::vector<int>{image.rgba[at], image.rgba[at + 1], image.rgba[at + 2], image.rgba[at + 3]};
    };
    // Allows each channel to be off by 6, because JPEG does not give back the exact colour.
    const auto near = [](const std::vector<int>& got, std::vector<int> want) {
        for (size_t c = 0; c < want.size(); ++c)
            if (std::abs(got[c] - want[c]) > 6)
                return false;
        return true;
    };
    // The middles of the cells: 156 + 48 = 204 down, and 182 + 48 = 230 across, then 104 further
    // for each next cell.
    const Point centres[] = {{230, 204}, {334, 204}, {438, 204}};
    EXPECT_TRUE(near(pixel(centres[0]), {230, 20, 20, 255})) << "the PNG";
    EXPECT_TRUE(near(pixel(centres[1]), {20, 40, 220, 255})) << "the JPEG, decoded at a reduced scale";
    EXPECT_TRUE(near(pixel(centres[2]), {20, 200, 40, 255})) << "a tall PNG fills its square cell";
    // Every pixel of a cell is its picture's (the crop fills it, nothing of the cell's grey shows).
    const host::Rect cell = sheet.CellFrame(2);
    // Half a point is one pixel at this scale, so the loops visit all 192 x 192 pixels of the
    // cell. The 50 x 120 picture is the one that would leave bars at the sides if it were fitted
    // instead of cropped.
    for (float y = cell.origin.y; y < cell.origin.y + cell.size.height; y += 0.5f)
        for (float x = cell.origin.x; x < cell.origin.x + cell.size.width; x += 0.5f)
            ASSERT_TRUE(near(pixel({x, y}), {20, 200, 40, 255})) << x << ", " << y;
    EXPECT_TRUE(near(pixel({40, 40}), {0, 0, 0, 120})) << "the dimmed window around the panel";
    // Four points in from the panel's corner at 174, 116: left of the first cell and above it, so
    // bare panel is what shows.
    EXPECT_TRUE(near(pixel({178, 120}), {248, 248, 248, 255})) << "the panel";
}

TEST_F(PictureSheetTest, ATapPicksOnceOutsideCancelsAndTheGapsDoNothing)
{
    std::vector<std::string> picked;
    PictureSheetView sheet(Files({"red.png", "blue.jpg", "green.png"}), "Choose a Photo", "None",
                           [&](const std::string& path) { picked.push_back(path); });
    sheet.SetFrame(MakeRect(0, 0, 667, 375));
    host::FingerTracker tracker;
    tracker.SetTarget(&sheet, &sheet);
    // Both ends of the touch use the same finger number, by which the tracker can pair them.
    const auto tap = [&](Point down, Point up, int64_t finger = 1) {
        tracker.Began(finger, down, 0.0);
        tracker.Ended(finger, up, 0.1);
    };
    // x 280 lies in the gap between the first two cells, 278 to 286.
    tap({280, 200}, {280, 200});
    tap({230, 200}, {334, 200});
    EXPECT_TRUE(picked.empty()) << "a gap, and a touch that ended on another thumbnail";
    // The finger moves a little but stays within the second cell, 286 to 382, so it still counts
    // as a tap.
    tap({334, 200}, {336, 210});
    EXPECT_EQ(Files({"blue.jpg"}), picked);
    tap({100, 100}, {100, 100});
    EXPECT_EQ(Files({"blue.jpg"}), picked) << "one answer only";

    // The first sheet has given its one answer, so the cancel needs a new one. Both append to the
    // same list, which is why the last check expects two entries.
    PictureSheetView other(Files({"red.png"}), "Choose a Photo", "None", [&](const std::string& path) { picked.push_back(path); });
    other.SetFrame(MakeRect(0, 0, 667, 375));
    tracker.SetTarget(&other, &other);
    tap({20, 300}, {20, 300});
    EXPECT_EQ((std::vector<std::string>{m_Folder + "/blue.jpg", ""}), picked) << "outside the panel cancels";
}

TEST_F(PictureSheetTest, AsManyAsTheScreenHoldsAreShownAndAnEmptySheetSaysSo)
{
    // The same file twenty times: duplicates are kept as separate pictures, not merged.
    std::vector<std::string> many;
    for (int i = 0; i < 20; ++i)
        many.push_back(m_Folder + "/green.png");
    PictureSheetView sheet(many, "Choose a Photo", "None", [](const std::string&) {});
    sheet.SetFrame(MakeRect(0, 0, 667, 375));
    EXPECT_EQ(20u, sheet.GetPictures().size());
    // Six columns take 6 * 96 + 5 * 8 + 2 * 8 = 632 of the 667 points. The eight pictures not
    // shown still count in GetPictures.
    EXPECT_EQ(12, sheet.ShownCount()) << "six columns, two rows on a 375 point high screen";
    EXPECT_EQ(PictureSheetView::kOutside, sheet.PictureAt({333, 10}));

    PictureSheetView empty(Files({"cut.png"}), "Choose a Photo", "No photos", [](const std::string&) {});
    empty.SetFrame(MakeRect(0, 0, 667, 375));
    EXPECT_EQ(0, empty.ShownCount());
    // Without thumbnails the panel keeps its width of 320 and is as high as the title, centred at
    // (375 - 40) / 2 = 167.5, expected as 168.
    EXPECT_EQ(MakeRect(174, 168, 320, 40), empty.PanelFrame()) << "a title line alone";

    PictureSheetView one(Files({"red.png"}), "Choose a Photo", "No photos", [](const std::string&) {});
    one.SetFrame(MakeRect(0, 0, 667, 375));
    // One cell with its margins would need just 112 points, but the panel stays 320 wide; the cell
    // then sits at 174 + (320 - 96) / 2 = 286.
    EXPECT_EQ(MakeRect(174, 116, 320, 144), one.PanelFrame()) << "room for the title";
    EXPECT_EQ(MakeRect(286, 156, 96, 96), one.CellFrame(0)) << "in the middle";
}

TEST_F(PictureSheetTest, EscapeCancelsThePresentedSheetWhichMayGoInItsAnswer)
{
    // Declared before the controllers so that it outlives them: a controller's destructor still
    // takes its sheet off this view.
    host::View root(MakeRect(0, 0, 667, 375));
    host::ViewController rootController;
    rootController.SetView(&root);
    std::vector<std::string> picked;
    std::unique_ptr<host::PictureSheetViewController> controller;
    // The callback holds a reference to the pointer, which is still null while the controller is
    // being built; it is read when the answer comes, by which time it is set.
    controller = std::make_unique<host::PictureSheetViewController>(Files({"red.png"}), "Choose a Photo", "None",
                                                                    [&](const std::string& path) {
                                                                        picked.push_back(path);
                                                                        // Destroys the sheet from inside its own callback,
                                                                        // so neither Choose nor HandleEscapeKey may touch a
                                                                        // member on the way back. The path is stored first.
                                                                        controller.reset();
                                                                    });
    ASSERT_TRUE(controller->PresentFrom(rootController));
    EXPECT_TRUE(controller->IsShown());
    EXPECT_EQ(controller.get(), rootController.GetPresentedViewController());
    EXPECT_EQ(MakeRect(0, 0, 667, 375), controller->GetSheet().GetFrame());
    EXPECT_TRUE(controller->HandleEscapeKey());
    EXPECT_EQ(std::vector<std::string>{""}, picked);
    EXPECT_EQ(nullptr, controller);
    // The controller's destructor dismisses it, so both the presenter and the root view must have
    // let go.
    EXPECT_EQ(nullptr, rootController.GetPresentedViewController());
    EXPECT_TRUE(root.GetSubviews().empty());
}

TEST_F(PictureSheetTest, ThumbnailsKeepTheirProportionsAndRefuseWhatIsNoPicture)
{
    Image image;
    std::string error;
    ASSERT_TRUE(host::LoadPictureThumbnail(m_Folder + "/blue.jpg", 256, image, error)) << error;
    EXPECT_EQ(256, image.width);
    // 256 * 2000 / 3000 is 170.67, and the fraction is dropped.
    EXPECT_EQ(170, image.height);
    ASSERT_TRUE(host::LoadPictureThumbnail(m_Folder + "/green.png", 256, image, error)) << error;
    EXPECT_EQ(50, image.width) << "a small picture stays as it is";
    EXPECT_FALSE(host::LoadPictureThumbnail(m_Folder + "/cut.png", 256, image, error));
    EXPECT_FALSE(host::LoadPictureThumbnail(m_Folder + "/noise.jpg", 256, image, error));
    EXPECT_FALSE(host::LoadPictureThumbnail(m_Folder + "/missing.png", 256, image, error));
    // `image` still held the green picture before the failing calls, so this also shows that a
    // failure empties it instead of leaving old pixels.
    EXPECT_TRUE(image.Empty());
}
}
