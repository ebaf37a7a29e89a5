// The content built once more with Metal first in the build settings' graphics API order: the
// shell selects the Metal device by that order alone and runs a scene on it to its end, its
// frames presented from the display's drawables.

#include <filesystem>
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
};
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
