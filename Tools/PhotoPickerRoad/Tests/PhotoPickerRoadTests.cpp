// A photo brought into a movie by the editors' demo (build.json's scene 19, over the movie a
// capture run shot): the movie editor's add, a picture, the strip's import item, the picker's
// answer, then done, which makes a frame of the photo. Headless the picker answers the
// `-pick-image` choice; in a window under a virtual display it is the desktop portal's file
// chooser (a dbusmock portal on a private session bus the test starts and ends) or, when no
// portal is on the bus, the host's sheet of the Pictures folder, tapped by the touch script.
//
// What the child gets is checked: the picture screen's pixels with the photo shown (the
// windowed run's against the headless run's, and the photo's colour in them), the sheet against
// its reference, and the movie read back from its files by a second run, with the new frame's
// picture in the photo's colour.

#include <glib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>

#include "Host/DBus/DBus.h"
#include "Host/DBus/Tests/PrivateBus.h"
#include "Host/Sheet/PictureSheetView.h"
#include "Host/UI/ImageFile.h"
#include "Tools/AppRoad/Tests/AppRoadSupport.h"

namespace
{
namespace fs = std::filesystem;

constexpr int kEditDemoScene = 19;
constexpr const char* kPortal = "org.freedesktop.portal.Desktop";
// The touches (view points of the 667 x 375 point screen, as photo.txt's): add a frame at 240, a
// picture at 320, the import item at 400; the sheet's thumbnail at 500 when a sheet is up; done
// at 640. The frames kept: the sheet at 480, the photo on the picture screen at 600. The answers
// of a portal come in their own time, well within the hundred refreshes before the photo is
// looked at.
constexpr int kSheetShownAt = 480, kSheetTapAt = 500, kPhotoShownAt = 600, kDoneAt = 640, kFrames = 760;

struct Rgb
{
    int r, g, b;
};
constexpr Rgb kOrange{240, 140, 20}, kGreen{30, 180, 60}, kBlue{30, 60, 210}, kPurple{150, 40, 160};

std::string Template() { return approad::SourceFile("Host/PhotoLibrary/Tests/mock_file_chooser_portal.py"); }

// A picture of one colour, 640 x 480: PNG through the host's writer, JPEG through ffmpeg; its
// modification time `age` seconds before a fixed point, so "newest first" is the test's order.
void WritePicture(const std::string& path, Rgb colour, int age = 0)
{
    if (approad::EndsWith(path, ".png"))
    {
        host::Image image;
        image.width = 640;
        image.height = 480;
        image.rgba.resize((size_t)640 * 480 * 4);
        for (size_t i = 0; i < image.rgba.size(); i += 4)
        {
            image.rgba[i] = (uint8_t)colour.r;
            image.rgba[i + 1] = (uint8_t)colour.g;
            image.rgba[i + 2] = (uint8_t)colour.b;
            image.rgba[i + 3] = 255;
        }
        std::string error;
        ASSERT_TRUE(host::SaveImagePNG(path, image, error)) << error;
    }
    else
    {
        char hex[16];
        std::snprintf(hex, sizeof hex, "0x%02X%02X%02X", colour.r, colour.g, colour.b);
        std::string output;
        ASSERT_TRUE(approad::RunCommand(std::string("ffmpeg -v error -y -f lavfi -i color=c=") + hex + ":s=640x480 -frames:v 1 -q:v 2 '" + path + "'",
                                        &output))
            << output;
    }
    const struct timespec times[2] = {{1700000000 - age, 0}, {1700000000 - age, 0}};
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

// How much of `image` is `colour` (within 16 on each channel), 0 to 1.
double ShareOf(const host::Image& image, Rgb colour)
{
    if (image.Empty())
        return 0;
    size_t near = 0;
    for (size_t i = 0; i < image.rgba.size(); i += 4)
        near += std::abs(image.rgba[i] - colour.r) <= 16 && std::abs(image.rgba[i + 1] - colour.g) <= 16 &&
                std::abs(image.rgba[i + 2] - colour.b) <= 16;
    return (double)near / (double)(image.rgba.size() / 4);
}

double ShareOf(const std::string& png, Rgb colour)
{
    host::Image image;
    std::string error;
    EXPECT_TRUE(host::LoadImagePNG(png, image, error)) << error;
    return ShareOf(image, colour);
}

// The frame folders of the movie the demo edits.
std::set<std::string> FrameFolders(const std::string& home)
{
    std::set<std::string> frames;
    std::error_code error;
    for (fs::directory_iterator it(home + "/" + approad::kAppFolder + "/Movie0", error), end; !error && it != end; it.increment(error))
        if (it->is_directory() && it->path().filename().string().rfind("Frame", 0) == 0)
            frames.insert(it->path().string());
    return frames;
}

// A JPEG's pixels through djpeg, as RGBA.
bool DecodeJpeg(const std::string& jpeg, host::Image& image, std::string& why)
{
    const std::string ppm = jpeg + ".ppm";
    if (!approad::RunCommand("djpeg -pnm -outfile '" + ppm + "' '" + jpeg + "'", &why))
        return false;
    std::ifstream in(ppm, std::ios::binary);
    std::string magic;
    int width = 0, height = 0, maximum = 0;
    in >> magic >> width >> height >> maximum;
    in.get();
    if (magic != "P6" || width <= 0 || height <= 0 || maximum != 255)
    {
        why = jpeg + ": not a colour picture";
        return false;
    }
    std::vector<char> rgb((size_t)width * height * 3);
    in.read(rgb.data(), (std::streamsize)rgb.size());
    image.width = width;
    image.height = height;
    image.rgba.assign((size_t)width * height * 4, 255);
    for (size_t i = 0; i < (size_t)width * height; ++i)
        for (int c = 0; c < 3; ++c)
            image.rgba[i * 4 + c] = (uint8_t)rgb[i * 3 + c];
    fs::remove(ppm);
    return true;
}

class PhotoPickerRoad : public approad::RoadFolder
{
public:
    // One capture run shoots the movie the editors' demo edits; each test edits copies of it.
    static void SetUpTestSuite()
    {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/derud-picker-road-XXXXXX";
        if (!::mkdtemp(&pattern[0]))
            return;
        s_Suite = pattern;
        const std::string shot = s_Suite + "/shot";
        fs::create_directories(shot + "/" + approad::kAppFolder + "/Catalog");
        fs::copy_file(approad::SourceFile("Content/Catalog/override.json"), shot + "/" + approad::kAppFolder + "/Catalog/override.json");
        const approad::ProgramRun capture = approad::RunToEnd(
            {DERUD_SHELL_BINARY, "-headless", "-bundle", DERUD_SHELL_BUNDLE, "-first-scene", "14", "-frames", "335", "-touch-script",
             approad::SourceFile("Content/TouchScripts/capture.txt")},
            HomeEnvironment(shot), s_Suite + "/capture.log");
        if (capture.status == 0)
            s_Shot = shot;
        else
            s_CaptureOutput = capture.output;
    }
    static void TearDownTestSuite()
    {
        std::error_code ignored;
        if (!s_Suite.empty())
            fs::remove_all(s_Suite, ignored);
        s_Suite.clear();
        s_Shot.clear();
    }

protected:
    void SetUp() override
    {
        approad::RoadFolder::SetUp();
        ASSERT_FALSE(s_Shot.empty()) << "the capture run failed:\n" << s_CaptureOutput;
    }

    // A copy of the shot documents under `name`, its Pictures folder made.
    std::string Home(const std::string& name)
    {
        const std::string home = m_Folder + "/" + name;
        fs::copy(s_Shot, home, fs::copy_options::recursive);
        fs::create_directories(home + "/Pictures");
        return home;
    }
    // Documents, preferences, caches and the user's folders under `home` (no user-dirs.dirs
    // there: the Pictures folder is "$HOME/Pictures"); the sheet's text in the test fonts.
    std::vector<std::string> Environment(const std::string& home) const
    {
        std::vector<std::string> environment = HomeEnvironment(home);
        environment.push_back("HOME=" + home);
        environment.push_back("XDG_CACHE_HOME=" + home + "/cache");
        environment.push_back(std::string("FONTCONFIG_FILE=") + DERUD_TEST_FONTS_CONF);
        return environment;
    }
    std::string Script(const std::string& name, const host::Point* sheetTap = nullptr)
    {
        const std::string path = m_Folder + "/" + name + ".txt";
        std::ofstream script(path);
        script << "240 0 began 52 72\n241 0 ended 52 72\n320 0 began 438 188\n321 0 ended 438 188\n400 0 began 63 318\n401 0 ended 63 318\n";
        if (sheetTap)
            script << kSheetTapAt << " 0 began " << sheetTap->x << " " << sheetTap->y << "\n"
                   << kSheetTapAt + 1 << " 0 ended " << sheetTap->x << " " << sheetTap->y << "\n";
        script << kDoneAt << " 0 began 625 18\n" << kDoneAt + 1 << " 0 ended 625 18\n";
        return path;
    }
    std::string Kept(const std::string& name, int frame) const { return m_Folder + "/" + name + "-" + std::to_string(frame) + ".png"; }
    std::vector<std::string> Keep(const std::string& name, std::initializer_list<int> frames) const
    {
        std::vector<std::string> options;
        for (int frame : frames)
            options.insert(options.end(), {"-frame-png-at", std::to_string(frame), Kept(name, frame)});
        return options;
    }

    // The headless run answering the picker with `pick` (a path or "cancel").
    approad::ProgramRun Headless(const std::string& name, const std::string& home, const std::string& pick)
    {
        std::vector<std::string> options{"-frames", std::to_string(kFrames), "-touch-script", Script(name), "-pick-image", pick};
        const std::vector<std::string> keep = Keep(name, {kPhotoShownAt});
        options.insert(options.end(), keep.begin(), keep.end());
        return approad::RunToEnd(ShellArguments(kEditDemoScene, options), Environment(home), m_Folder + "/" + name + ".log");
    }

    // The same in an SDL window on `display`, the session bus at `bus`.
    approad::ProgramRun Windowed(const std::string& name, const std::string& home, const std::string& display, const std::string& bus,
                                 const std::string& script)
    {
        std::vector<std::string> arguments{DERUD_SHELL_BINARY, "-windowed", "-bundle", DERUD_SHELL_BUNDLE, "-first-scene",
                                           std::to_string(kEditDemoScene), "-frames", std::to_string(kFrames), "-touch-script", script};
        const std::vector<std::string> keep = Keep(name, {kSheetShownAt, kPhotoShownAt});
        arguments.insert(arguments.end(), keep.begin(), keep.end());
        std::vector<std::string> environment = Environment(home);
        environment.push_back("DISPLAY=" + display);
        environment.push_back("DBUS_SESSION_BUS_ADDRESS=" + bus);
        return approad::RunToEnd(arguments, environment, m_Folder + "/" + name + ".log");
    }

    // The movie as a second run reads it back from its files: the demo's line.
    std::string ReadBack(const std::string& home, const std::string& name)
    {
        const approad::ProgramRun run =
            approad::RunToEnd(ShellArguments(kEditDemoScene, {"-frames", "40"}), Environment(home), m_Folder + "/" + name + "-read-back.log");
        EXPECT_EQ(0, run.status) << run.output;
        const size_t at = run.output.find("EditDemo: read back movie 0 ");
        return at == std::string::npos ? "" : run.output.substr(at, run.output.find('\n', at) - at);
    }

    // After a run that should have made one frame of a photo of `colour`: the movie read back
    // holds one imported frame more than `before`, and its picture is the photo.
    void ExpectFrameOfPhoto(const std::string& home, const std::set<std::string>& before, Rgb colour, const std::string& name)
    {
        const std::string line = ReadBack(home, name);
        static const std::regex imported("\\(([^;]*)imported");
        EXPECT_TRUE(std::regex_search(line, imported)) << "no imported frame: " << line;
        const std::set<std::string> after = FrameFolders(home);
        std::vector<std::string> added;
        std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::back_inserter(added));
        ASSERT_EQ(1u, added.size()) << line;
        host::Image picture;
        std::string why;
        ASSERT_TRUE(DecodeJpeg(added[0] + "/Frame.jpg", picture, why)) << why;
        EXPECT_GT(ShareOf(picture, colour), 0.9) << added[0] << "/Frame.jpg is not the photo";
    }

    static std::string s_Suite, s_Shot, s_CaptureOutput;
};
std::string PhotoPickerRoad::s_Suite, PhotoPickerRoad::s_Shot, PhotoPickerRoad::s_CaptureOutput;

#define SKIP_WITHOUT_DISPLAY(display, name)                                                                                   \
    if (std::system("command -v Xvfb > /dev/null 2>&1") != 0)                                                                 \
        GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps.sh installs it): no virtual display for the window";   \
    const std::string name = approad::StartVirtualDisplay(display, m_Folder + "/xvfb.log");                                  \
    if (name.empty())                                                                                                         \
    GTEST_SKIP() << "Xvfb could not start here:\n" << display.Output()
}

// Headless: a PNG photo and a JPEG photo picked each become the picture screen's photo and, at
// done, a frame of the movie.
TEST_F(PhotoPickerRoad, PngAndJpegPhotosPickedHeadlessBecomeFrames)
{
    struct Case
    {
        const char* file;
        Rgb colour;
    };
    for (const Case& c : {Case{"screenshot.png", kOrange}, Case{"camera.jpg", kGreen}})
    {
        SCOPED_TRACE(c.file);
        const std::string name = fs::path(c.file).stem().string();
        const std::string home = Home(name);
        const std::string photo = home + "/Pictures/" + c.file;
        WritePicture(photo, c.colour);
        const std::set<std::string> before = FrameFolders(home);
        const approad::ProgramRun run = Headless(name, home, photo);
        ASSERT_EQ(0, run.status) << run.output;
        EXPECT_EQ(0, approad::CountOf(run.output, " could not be loaded: ")) << run.output;
        EXPECT_GT(ShareOf(Kept(name, kPhotoShownAt), c.colour), 0.05) << "the picture screen shows the photo";
        ExpectFrameOfPhoto(home, before, c.colour, name);
    }
}

// A PNG cut short is refused as a damaged JPEG is: the child is told (the popup's reference)
// and the movie keeps the frames it had.
TEST_F(PhotoPickerRoad, ATruncatedPngIsRefusedWithThePopup)
{
    const std::string home = Home("truncated");
    const std::string whole = m_Folder + "/whole.png", photo = home + "/Pictures/cut.png";
    WritePicture(whole, kOrange);
    std::ifstream in(whole, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ofstream(photo, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    const std::set<std::string> before = FrameFolders(home);
    std::vector<std::string> options{"-frames", "700", "-touch-script", approad::SourceFile("Content/TouchScripts/photo.txt"), "-pick-image",
                                     photo, "-frame-png-at", "480", m_Folder + "/message.png"};
    const approad::ProgramRun run = approad::RunToEnd(ShellArguments(kEditDemoScene, options), Environment(home), m_Folder + "/truncated.log");
    ASSERT_EQ(0, run.status) << run.output;
    EXPECT_EQ("", approad::MatchGolden(m_Folder + "/message.png", "road_photo_unreadable.png"));
    EXPECT_EQ(1, approad::CountOf(run.output, " could not be loaded: ")) << run.output;
    EXPECT_EQ(before, FrameFolders(home)) << "no frame is added";
    const std::string line = ReadBack(home, "truncated-after");
    EXPECT_NE("", line);
    EXPECT_EQ(std::string::npos, line.find("imported")) << line;
}

// In a window: the portal's file chooser answers with the photo's URI. The picture screen shows
// the photo as the headless pick of the same file does, and done makes a frame of it.
TEST_F(PhotoPickerRoad, InAWindowThePortalsPickBecomesAFrame)
{
    approad::ShellProcess display;
    SKIP_WITHOUT_DISPLAY(display, displayName);
    const std::string reference = Home("reference");
    WritePicture(reference + "/Pictures/from portal.png", kPurple);
    ASSERT_EQ(0, Headless("reference", reference, reference + "/Pictures/from portal.png").status);

    dbustest::PrivateBus bus;
    std::string error;
    ASSERT_TRUE(bus.Start(error)) << error;
    const std::string home = Home("windowed");
    const std::string photo = home + "/Pictures/from portal.png";
    WritePicture(photo, kPurple);
    gchar* uri = g_filename_to_uri(photo.c_str(), nullptr, nullptr);
    ASSERT_NE(nullptr, uri);
    const std::string parameters = std::string("{\"response\": 0, \"uris\": [\"") + uri + "\"]}";
    g_free(uri);
    ASSERT_TRUE(bus.StartMock({"--template", Template(), "-p", parameters}, kPortal, error)) << error;
    const std::set<std::string> before = FrameFolders(home);

    const approad::ProgramRun run = Windowed("windowed", home, displayName, bus.Address(), Script("windowed"));
    ASSERT_EQ(0, run.status) << run.output;
    EXPECT_NE(std::string::npos, run.output.find("derud: contexts: EGL on an X11 window")) << run.output;
    EXPECT_EQ(std::string::npos, run.output.find("no file chooser portal")) << run.output;
    // The portal was asked, for the app's window.
    std::unique_ptr<host::DBusConnection> connection = host::DBusConnection::OpenAddress(bus.Address(), 10000, error);
    ASSERT_TRUE(connection) << error;
    const host::DBusReply calls = connection->CallAndWait(kPortal, "/org/freedesktop/portal/desktop", "org.freedesktop.DBus.Mock",
                                                          "GetMethodCalls", host::DBusValue(g_variant_new("(s)", "OpenFile")), 10000);
    ASSERT_TRUE(calls.ok) << calls.errorMessage;
    EXPECT_NE(std::string::npos, calls.body.Print().find("'x11:")) << calls.body.Print();
    connection.reset();
    bus.Stop();
    display.Kill();

    EXPECT_GT(ShareOf(Kept("reference", kPhotoShownAt), kPurple), 0.05) << "the headless pick shows the photo";
    host::Image windowed, headless;
    ASSERT_TRUE(host::LoadImagePNG(Kept("windowed", kPhotoShownAt), windowed, error)) << error;
    ASSERT_TRUE(host::LoadImagePNG(Kept("reference", kPhotoShownAt), headless, error)) << error;
    const approad::FrameDifference difference = approad::CompareFrames(windowed, headless, 2, 3);
    ASSERT_TRUE(difference.sameSize);
    EXPECT_EQ(0, difference.differing) << "the picture screen with the portal's photo, against the headless pick; largest difference "
                                       << difference.largest;
    ExpectFrameOfPhoto(home, before, kPurple, "windowed");
}

// The portal's dialog cancelled: the screen is as after a headless cancel (the strip's first
// picture chosen), no sheet shows, and done makes the built-in picture's frame, not a photo's.
TEST_F(PhotoPickerRoad, InAWindowThePortalsCancelPicksNothing)
{
    approad::ShellProcess display;
    SKIP_WITHOUT_DISPLAY(display, displayName);
    const std::string reference = Home("reference");
    ASSERT_EQ(0, Headless("reference", reference, "cancel").status);

    dbustest::PrivateBus bus;
    std::string error;
    ASSERT_TRUE(bus.Start(error)) << error;
    ASSERT_TRUE(bus.StartMock({"--template", Template(), "-p", "{\"response\": 1}"}, kPortal, error)) << error;
    const std::string home = Home("windowed");
    const approad::ProgramRun run = Windowed("windowed", home, displayName, bus.Address(), Script("windowed"));
    bus.Stop();
    display.Kill();
    ASSERT_EQ(0, run.status) << run.output;
    EXPECT_NE(std::string::npos, run.output.find("Image Picker cancel delegate")) << run.output;
    EXPECT_EQ(std::string::npos, run.output.find("picture sheet")) << run.output;
    host::Image windowed, headless;
    ASSERT_TRUE(host::LoadImagePNG(Kept("windowed", kPhotoShownAt), windowed, error)) << error;
    ASSERT_TRUE(host::LoadImagePNG(Kept("reference", kPhotoShownAt), headless, error)) << error;
    const approad::FrameDifference difference = approad::CompareFrames(windowed, headless, 2, 3);
    ASSERT_TRUE(difference.sameSize);
    EXPECT_EQ(0, difference.differing) << "largest difference " << difference.largest;
    EXPECT_EQ(ReadBack(reference, "reference"), ReadBack(home, "windowed")) << "the same movie as after a headless cancel";
}

// No portal on the bus: the host's sheet shows the Pictures folder's pictures, newest first
// (its reference), a tap on one picks it, and done makes a frame of it.
TEST_F(PhotoPickerRoad, InAWindowWithoutAPortalTheSheetOffersThePictures)
{
    approad::ShellProcess display;
    SKIP_WITHOUT_DISPLAY(display, displayName);
    dbustest::PrivateBus bus;
    std::string error;
    ASSERT_TRUE(bus.Start(error)) << error;
    const std::string home = Home("sheet");
    const std::string pictures = home + "/Pictures";
    WritePicture(pictures + "/newest.png", kOrange, 10);
    WritePicture(pictures + "/middle.jpg", kGreen, 20);
    WritePicture(pictures + "/oldest.png", kBlue, 30);
    std::ofstream(pictures + "/notes.txt") << "not a picture";
    // The second thumbnail, where the sheet lays it out on the 667 x 375 point screen.
    host::PictureSheetView layout({pictures + "/newest.png", pictures + "/middle.jpg", pictures + "/oldest.png"}, "", "",
                                  [](const std::string&) {});
    layout.SetFrame(host::MakeRect(0, 0, 667, 375));
    ASSERT_EQ(3, layout.ShownCount());
    const host::Rect cell = layout.CellFrame(1);
    const host::Point tap{cell.origin.x + cell.size.width / 2, cell.origin.y + cell.size.height / 2};
    const std::set<std::string> before = FrameFolders(home);

    const approad::ProgramRun run = Windowed("sheet", home, displayName, bus.Address(), Script("sheet", &tap));
    bus.Stop();
    display.Kill();
    ASSERT_EQ(0, run.status) << run.output;
    EXPECT_NE(std::string::npos, run.output.find("no file chooser portal")) << run.output;
    EXPECT_NE(std::string::npos, run.output.find("Photos: the picture sheet offers 3 pictures")) << run.output;
    EXPECT_EQ("", approad::MatchGolden(Kept("sheet", kSheetShownAt), "photo_picker_sheet.png")) << "the sheet over the picture screen";
    EXPECT_GT(ShareOf(Kept("sheet", kPhotoShownAt), kGreen), 0.05) << "the tapped picture on the picture screen";
    ExpectFrameOfPhoto(home, before, kGreen, "sheet");
}
