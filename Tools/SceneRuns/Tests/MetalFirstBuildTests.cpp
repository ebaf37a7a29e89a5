// The content built once more with Metal first in the build settings' graphics API order: the
// shell selects the Metal device by that order alone and runs a scene on it to its end, its
// frames presented from the display's drawables.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>
#include <string>
#include <vector>

#include "Tools/SceneRuns/Tests/SceneRunSupport.h"

namespace
{
namespace fs = std::filesystem;

class MetalFirstBuild : public sceneruns::SceneRun
{
protected:
    // A bundle of the content with the graphics API order `apis`, in the test's folder; empty
    // (with the failure reported) when the build fails.
    std::string BuildBundle(const std::string& name, const std::string& apis)
    {
        const std::string bundle = m_Folder + "/" + name;
        std::error_code error;
        fs::create_directories(bundle + "/Data", error);
        fs::copy(std::string(DERUD_SHELL_BUNDLE) + "/Data/Managed", bundle + "/Data/Managed", fs::copy_options::recursive, error);
        EXPECT_FALSE(error) << error.message();
        std::string command(DERUD_CONTENT_BUILD_COMMAND);
        command.replace(command.find("%s"), 2, "'" + bundle + "/Data'");
        const approad::ProgramRun build = approad::RunShellCommand(command + " --graphics-apis " + apis);
        EXPECT_EQ(0, build.status) << build.output;
        return build.status == 0 ? bundle : std::string();
    }

    // The shell on `scene` of `bundle` with `options`, over documents of its own named `name`;
    // its log.
    std::string RunScene(const std::string& name, const std::string& bundle, int scene, const std::vector<std::string>& options,
                         std::string& home)
    {
        home = MakeDocuments(name + "-documents");
        std::vector<std::string> arguments = {DERUD_SHELL_BINARY, "-headless", "-bundle", bundle, "-first-scene", std::to_string(scene),
                                              "-output-folder", m_Folder + "/" + name};
        arguments.insert(arguments.end(), options.begin(), options.end());
        std::vector<std::string> environment = HomeEnvironment(home);
        environment.push_back("XDG_CACHE_HOME=" + home + "/cache");
        const approad::ProgramRun run = approad::RunToEnd(arguments, environment, m_Folder + "/" + name + ".log");
        EXPECT_EQ(0, run.status) << run.output;
        return run.output;
    }
};

// A PNG, or a JPEG through djpeg (its PPM), as RGBA rows; empty when neither reads.
std::string LoadPicture(const std::string& path, const std::string& scratch, host::Image& image)
{
    std::string error;
    if (approad::EndsWith(path, ".png"))
        return host::LoadImagePNG(path, image, error) ? std::string() : path + ": " + error;
    std::string output;
    if (!approad::RunCommand("djpeg -pnm -outfile '" + scratch + "' '" + path + "'", &output))
        return path + ": " + output;
    std::ifstream in(scratch, std::ios::binary);
    std::string magic;
    int width = 0, height = 0, top = 0;
    in >> magic >> width >> height >> top;
    in.get();
    if (magic != "P6" || width <= 0 || height <= 0 || top != 255)
        return path + ": djpeg gave no 8-bit colour picture";
    std::vector<char> rgb((size_t)width * (size_t)height * 3);
    if (!in.read(rgb.data(), (std::streamsize)rgb.size()))
        return path + ": the picture is short";
    image.width = width;
    image.height = height;
    image.rgba.assign((size_t)width * (size_t)height * 4, 255);
    for (size_t i = 0; i < (size_t)width * (size_t)height; ++i)
        for (int c = 0; c < 3; ++c)
            image.rgba[i * 4 + (size_t)c] = (uint8_t)rgb[i * 3 + (size_t)c];
    return "";
}

// The pictures a run left in its documents (PNG and JPEG files), named from the app's folder.
std::vector<std::string> PicturesUnder(const std::string& folder)
{
    std::vector<std::string> pictures;
    for (const std::string& path : approad::FilesUnder(folder))
        if (approad::EndsWith(path, ".png") || approad::EndsWith(path, ".jpg"))
            pictures.push_back(path.substr(folder.size() + 1));
    return pictures;
}

// The pages of a PDF document drawn at 36 dpi (pdftoppm) as PNG files named from `prefix`, in
// page order; empty, with the failure reported, when it does not draw.
std::vector<std::string> PdfPages(const std::string& pdf, const std::string& prefix)
{
    std::string output;
    EXPECT_TRUE(approad::RunCommand("pdftoppm -r 36 -png '" + pdf + "' '" + prefix + "'", &output)) << output;
    std::vector<std::string> pages;
    for (const std::string& path : approad::FilesUnder(fs::path(prefix).parent_path().string()))
        if (approad::NameOf(path).rfind(approad::NameOf(prefix) + "-", 0) == 0 && approad::EndsWith(path, ".png"))
            pages.push_back(path);
    return pages;
}
}

TEST_F(MetalFirstBuild, TheShellRunsLevel0OnTheMetalDeviceToItsEnd)
{
    const std::string bundle = BuildBundle("metal-first", "16,11");
    ASSERT_FALSE(bundle.empty());
    const std::string home = MakeDocuments("documents");
    const std::string frame = m_Folder + "/frame-30.png";
    const std::vector<std::string> arguments = {DERUD_SHELL_BINARY, "-headless", "-bundle", bundle, "-first-scene", "0", "-frames", "30",
                                                "-output-folder", m_Folder, "-frame-png-at", "30", frame};
    std::vector<std::string> environment = HomeEnvironment(home);
    environment.push_back("XDG_CACHE_HOME=" + home + "/cache");
    const approad::ProgramRun run = approad::RunToEnd(arguments, environment, m_Folder + "/level0.log");
    ASSERT_EQ(0, run.status) << run.output;
    const std::string& log = run.output;
    EXPECT_TRUE(sceneruns::HasLine(log, "^Initializing Metal device caps$")) << log;
    EXPECT_FALSE(sceneruns::HasLine(log, "^GLES: ")) << "no OpenGL ES device was made\n" << log;
    EXPECT_TRUE(sceneruns::HasLine(log, "^run: 30 frames presented$")) << log;
    EXPECT_TRUE(sceneruns::HasLine(log, "^run: frame 30 written to ")) << log;

    // What the window would show: the drawable presented with frame 30, which the device drew
    // into (an opaque frame, the camera's clear) and the layer ran before it was read.
    host::Image image;
    ASSERT_EQ("", sceneruns::LoadShellFrame(frame, image));
    for (const size_t at : {(size_t)0, (size_t)image.width - 1, (size_t)image.width * (size_t)(image.height - 1)})
    {
        SCOPED_TRACE(at);
        const uint8_t* p = &image.rgba[at * 4];
        EXPECT_EQ(255, p[3]);
        EXPECT_GT(p[0] + p[1] + p[2], 0) << "a drawable the device never drew into is transparent black";
    }
}

// In a window (a virtual display): what the Metal device drew into each presented drawable is
// what the window shows, scaled to it.
TEST_F(MetalFirstBuild, InAWindowTheDrawablesPresentedAreShown)
{
    if (std::system("command -v Xvfb > /dev/null 2>&1") != 0 || std::system("command -v xwd > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "Xvfb or xwd is not installed (scripts/install-deps.sh installs both): no virtual display to look at";
    const std::string bundle = BuildBundle("metal-first", "16,11");
    ASSERT_FALSE(bundle.empty());
    approad::ShellProcess display;
    const std::string displayName = approad::StartVirtualDisplay(display, m_Folder + "/xvfb.log");
    if (displayName.empty())
        GTEST_SKIP() << "Xvfb could not start here:\n" << display.Output();

    const std::string home = MakeDocuments("windowed");
    std::vector<std::string> environment = HomeEnvironment(home);
    environment.push_back("XDG_CACHE_HOME=" + home + "/cache");
    environment.push_back("DISPLAY=" + displayName);
    const std::string frame = m_Folder + "/frame-20.png";
    approad::ShellProcess app;
    ASSERT_TRUE(app.Watch(m_Folder));
    ASSERT_TRUE(app.Start({DERUD_SHELL_BINARY, "-windowed", "-bundle", bundle, "-first-scene", "0", "-frame-png-at", "20", frame,
                           "-output-folder", m_Folder + "/frames"},
                          environment, m_Folder + "/windowed.log"));
    ASSERT_TRUE(app.WaitForFile([&](const std::string& path) { return path == frame; })) << app.Output();
    const std::string dump = m_Folder + "/window.xwd";
    std::string dumped;
    ASSERT_TRUE(approad::RunCommand("DISPLAY=" + displayName + " xwd -silent -name Zoriv3o -out '" + dump + "'", &dumped)) << dumped;
    app.Terminate();
    EXPECT_EQ(0, app.Finish()) << app.Output();
    display.Kill();
    EXPECT_NE(std::string::npos, app.Output().find("derud: contexts: EGL on an X11 window")) << app.Output();
    EXPECT_NE(std::string::npos, app.Output().find("Initializing Metal device caps")) << app.Output();

    std::ifstream in(dump, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    host::Image window, kept;
    std::string why;
    ASSERT_TRUE(sceneruns::ReadWindowDump(bytes, window, why)) << why;
    ASSERT_EQ("", sceneruns::LoadShellFrame(frame, kept));
    // The scene's frames stay alike from one to the next here (the camera's clear): the window's
    // corners and middle hold the kept frame's, a window of black would not.
    const auto pixel = [](const host::Image& image, int x, int y) { return &image.rgba[((size_t)y * image.width + x) * 4]; };
    for (const auto& [fx, fy] : std::vector<std::pair<float, float>>{{0.02f, 0.02f}, {0.5f, 0.5f}, {0.98f, 0.98f}})
    {
        SCOPED_TRACE(std::to_string(fx) + ", " + std::to_string(fy));
        const uint8_t* shown = pixel(window, (int)(fx * window.width), (int)(fy * window.height));
        const uint8_t* drawn = pixel(kept, (int)(fx * kept.width), (int)(fy * kept.height));
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(drawn[c], shown[c], 2) << "channel " << c;
        EXPECT_GT(shown[0] + shown[1] + shown[2], 0);
    }
}

// Scenes drawn with shaders that have Metal programs made from their GLSL: level0 (build.json's
// scene 0: its skybox, the cube's reflection, shadows, the lens flare, the halo, particles, a
// GUITexture and the touch panel's canvas), the widget toolkit's (scene 7: canvas controls,
// sprites, text), the immediate-mode GUI's gallery (scene 8: textured controls in the built-in
// skin, one button turned) and the box room (scene 25: lit by a point light, its realtime
// lightmap and light probes), each on the Metal device of a Metal-first build and on the OpenGL
// ES device of the app's data. The frames are the same picture within the goldens' tolerance, 2
// a channel on every pixel: the multisampled edges of glyphs and of the turned button included,
// and the room's light, which the realtime GI solves on its own thread over the first frames
// (the CPU runs at most three frames ahead of the Metal layer's executor, as of a display's GPU,
// so the solves have had their time by frame 30).
TEST_F(MetalFirstBuild, ScenesOnMetalDrawTheOpenGLESFrames)
{
    const std::string bundle = BuildBundle("metal-first", "16,11");
    ASSERT_FALSE(bundle.empty());
    struct Case
    {
        int scene;
        int frame;
    };
    for (const Case& c : {Case{0, 30}, Case{7, 30}, Case{8, 10}, Case{25, 30}})
    {
        SCOPED_TRACE("scene " + std::to_string(c.scene));
        const auto runOn = [&](const std::string& device, const std::string& on) {
            const std::string name = device + "-" + std::to_string(c.scene);
            const std::string home = MakeDocuments(name + "-documents");
            const std::string frame = m_Folder + "/" + name + ".png";
            std::vector<std::string> environment = HomeEnvironment(home);
            environment.push_back("XDG_CACHE_HOME=" + home + "/cache");
            const approad::ProgramRun run = approad::RunToEnd(
                {DERUD_SHELL_BINARY, "-headless", "-bundle", on, "-first-scene", std::to_string(c.scene), "-frames",
                 std::to_string(c.frame), "-output-folder", m_Folder + "/" + name, "-frame-png-at", std::to_string(c.frame), frame},
                environment, m_Folder + "/" + name + ".log");
            EXPECT_EQ(0, run.status) << run.output;
            return std::make_pair(frame, run.output);
        };
        const auto [metalFrame, metalLog] = runOn("metal", bundle);
        const auto [glesFrame, glesLog] = runOn("gles", DERUD_SHELL_BUNDLE);
        EXPECT_TRUE(sceneruns::HasLine(metalLog, "^Initializing Metal device caps$")) << metalLog;
        EXPECT_FALSE(sceneruns::HasLine(glesLog, "^Initializing Metal device caps$")) << glesLog;

        host::Image metal, gles;
        ASSERT_EQ("", sceneruns::LoadShellFrame(metalFrame, metal));
        ASSERT_EQ("", sceneruns::LoadShellFrame(glesFrame, gles));
        const approad::FrameDifference difference = approad::CompareFrames(metal, gles, 2);
        ASSERT_TRUE(difference.sameSize);
        EXPECT_EQ(0, difference.differing) << "pixels beyond 2, the first at (" << difference.firstX << ", " << difference.firstY
                                           << "), the largest by " << difference.largest;
    }
}

// The host's own views drawn over a Metal frame as over an OpenGL ES one: the share sheet's scene
// (build.json's scene 27) left untouched keeps its sheet on screen, and the frame kept on the
// Metal device holds the sheet over the scene as the OpenGL ES run's does.
TEST_F(MetalFirstBuild, TheShareSheetIsDrawnOverTheMetalFrame)
{
    const std::string bundle = BuildBundle("metal-first", "16,11");
    ASSERT_FALSE(bundle.empty());
    const auto runOn = [&](const std::string& device, const std::string& on) {
        const std::string home = MakeDocuments(device + "-documents");
        const std::string frame = m_Folder + "/" + device + "-sheet.png";
        std::vector<std::string> environment = HomeEnvironment(home);
        environment.push_back("XDG_CACHE_HOME=" + home + "/cache");
        environment.push_back(std::string("FONTCONFIG_FILE=") + DERUD_TEST_FONTS_CONF);
        const approad::ProgramRun run =
            approad::RunToEnd({DERUD_SHELL_BINARY, "-headless", "-bundle", on, "-first-scene", "27", "-frames", "60", "-output-folder",
                               m_Folder + "/" + device, "-frame-png-at", "60", frame},
                              environment, m_Folder + "/" + device + "-sheet.log");
        EXPECT_EQ(0, run.status) << run.output;
        EXPECT_TRUE(sceneruns::HasLine(run.output, "^ShareSheetProbe: frame 10: sheet 1 for Shared Notes.txt shown")) << run.output;
        return frame;
    };
    const std::string metalFrame = runOn("metal", bundle);
    const std::string glesFrame = runOn("gles", DERUD_SHELL_BUNDLE);
    host::Image metal, gles;
    ASSERT_EQ("", sceneruns::LoadShellFrame(metalFrame, metal));
    ASSERT_EQ("", sceneruns::LoadShellFrame(glesFrame, gles));
    const approad::FrameDifference difference = approad::CompareFrames(metal, gles, 2, 3);
    ASSERT_TRUE(difference.sameSize);
    // A frame without the sheet differs over the whole dimmed screen.
    EXPECT_LE(difference.differing, (long long)metal.width * metal.height / 1000)
        << "first at (" << difference.firstX << ", " << difference.firstY << "), the largest by " << difference.largest;
}

// The scenes whose pictures the device reads back, each on the Metal device of a Metal-first
// build and on the OpenGL ES device of the app's data, leaving the same pictures within the
// goldens' tolerance: the engine demo (build.json's scene 4) saves frame 60 through
// Application.CaptureScreenshot (the back buffer read) and draws the file camera's tenth frame on
// a quad into a render texture, read back with ReadPixels (the camera frame a Metal texture, the
// target read as drawn inverted) and saved as a JPEG and decoded again; the export (13) reads
// back the PDF screen its camera draws into a render texture and keeps each frame's picture;
// capture (14) on its touch script takes three shots, each the camera's view drawn into a
// render texture, read back and saved as a picture and a thumbnail; the PDF export (11) reads
// back each frame its camera draws for the document's pages, drawn here at 36 dpi.
TEST_F(MetalFirstBuild, PicturesReadBackOnMetalAreTheOpenGLESOnes)
{
    const std::string bundle = BuildBundle("metal-first", "16,11");
    ASSERT_FALSE(bundle.empty());
    struct Case
    {
        int scene;
        std::vector<std::string> options;
        std::vector<std::string> mustHave;
        std::vector<std::string> documents;  // PDF documents whose pages are drawn and compared
    };
    const Case cases[] = {
        {4, {"-frames", "120", "-touch-script", TouchScript("demo.txt")}, {"frame.png", "webcam-decoded.png", "webcam.jpg"}, {}},
        {13, {"-frames", "20000"}, {"PdfScreen_ONE_BY_ONE.png", "PdfScreen_TWO_BY_THREE.png", "References/frame-0.png"}, {}},
        {14, {"-frames", "335", "-touch-script", TouchScript("capture.txt")},
         {"Movie0/Frame0/Frame.jpg", "Movie0/Frame0/Thumbnail.jpg", "Movie0/Frame2/Frame.jpg"}, {}},
        {11, {"-frames", "150"}, {}, {"MovieExport.pdf"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("scene " + std::to_string(c.scene));
        std::string metalHome, glesHome;
        const std::string metalLog = RunScene("metal-" + std::to_string(c.scene), bundle, c.scene, c.options, metalHome);
        const std::string glesLog = RunScene("gles-" + std::to_string(c.scene), DERUD_SHELL_BUNDLE, c.scene, c.options, glesHome);
        EXPECT_TRUE(sceneruns::HasLine(metalLog, "^Initializing Metal device caps$")) << metalLog;
        EXPECT_FALSE(sceneruns::HasLine(glesLog, "^Initializing Metal device caps$")) << glesLog;
        const std::string metalFolder = metalHome + "/" + approad::kAppFolder, glesFolder = glesHome + "/" + approad::kAppFolder;
        const std::vector<std::string> pictures = PicturesUnder(glesFolder);
        EXPECT_EQ(pictures, PicturesUnder(metalFolder));
        for (const std::string& picture : c.mustHave)
            EXPECT_NE(pictures.end(), std::find(pictures.begin(), pictures.end(), picture)) << picture;
        for (const std::string& document : c.documents)
        {
            SCOPED_TRACE(document);
            const std::string name = std::to_string(c.scene) + "-" + approad::NameOf(document);
            const std::vector<std::string> metalPages = PdfPages(metalFolder + "/" + document, m_Folder + "/metal-" + name);
            const std::vector<std::string> glesPages = PdfPages(glesFolder + "/" + document, m_Folder + "/gles-" + name);
            ASSERT_EQ(glesPages.size(), metalPages.size());
            EXPECT_FALSE(glesPages.empty());
            for (size_t page = 0; page < glesPages.size(); ++page)
            {
                host::Image metal, gles;
                ASSERT_EQ("", LoadPicture(metalPages[page], "", metal));
                ASSERT_EQ("", LoadPicture(glesPages[page], "", gles));
                const approad::FrameDifference difference = approad::CompareFrames(metal, gles, 2);
                ASSERT_TRUE(difference.sameSize);
                EXPECT_EQ(0, difference.differing) << "page " << page + 1 << ": pixels beyond 2, the first at (" << difference.firstX << ", "
                                                   << difference.firstY << "), the largest by " << difference.largest;
            }
        }
        for (const std::string& picture : pictures)
        {
            SCOPED_TRACE(picture);
            host::Image metal, gles;
            ASSERT_EQ("", LoadPicture(metalFolder + "/" + picture, m_Folder + "/scratch.ppm", metal));
            ASSERT_EQ("", LoadPicture(glesFolder + "/" + picture, m_Folder + "/scratch.ppm", gles));
            const approad::FrameDifference difference = approad::CompareFrames(metal, gles, 2);
            ASSERT_TRUE(difference.sameSize);
            EXPECT_EQ(0, difference.differing) << "pixels beyond 2, the first at (" << difference.firstX << ", " << difference.firstY
                                               << "), the largest by " << difference.largest;
        }
    }
}
