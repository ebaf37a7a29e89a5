// Every scene of the build in the batch player, 30 frames, then the quit: the player ends with
// status 0 and its clean-up done, on the OpenGL ES device and in batch mode without one. At quit
// the player destroys the objects script code sees before it stops the device, components check
// the objects they hold through their instance ids, and a camera read after the device stopped
// answers its last size: before that, scenes ended with SIGSEGV or SIGABRT on quitting.

#include <fstream>
#include <iterator>
#include <memory>
#include <regex>

#include "Tools/SceneRuns/Tests/SceneRunSupport.h"

namespace
{
using approad::ShellProcess;

// How many scenes build.json lists (the data builder makes one level file of each).
int BuildSceneCount()
{
    std::ifstream in(approad::SourceFile("Content/build.json"));
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::smatch list;
    if (!std::regex_search(text, list, std::regex("\"scenes\"\\s*:\\s*\\[([^\\]]*)\\]")))
        return 0;
    const std::string scenes = list[1].str();
    const std::regex entry("\"[^\"]+\"");
    return (int)std::distance(std::sregex_iterator(scenes.begin(), scenes.end(), entry), std::sregex_iterator());
}

class EverySceneQuits : public approad::RoadFolder
{
protected:
    // Each scene of the build in its own player, a few at a time; every run must quit cleanly.
    void RunAll(const std::string& mode, const std::vector<std::string>& graphics)
    {
        const int scenes = BuildSceneCount();
        ASSERT_GE(scenes, 27) << "build.json's scene list was not read";
        constexpr int kAtOnce = 4;
        for (int first = 0; first < scenes; first += kAtOnce)
        {
            std::vector<std::unique_ptr<ShellProcess>> runs;
            for (int scene = first; scene < std::min(scenes, first + kAtOnce); ++scene)
            {
                const std::string name = mode + "-" + std::to_string(scene);
                const std::string home = MakeDocuments(name);
                std::vector<std::string> arguments{DERUD_PLAYER_BINARY, "--data", std::string(DERUD_SHELL_BUNDLE) + "/Data",
                                                   "--first-scene", std::to_string(scene), "--frames", "30"};
                arguments.insert(arguments.end(), graphics.begin(), graphics.end());
                std::vector<std::string> environment = HomeEnvironment(home);
                environment.push_back("XDG_CACHE_HOME=" + home + "/cache");
                runs.push_back(std::make_unique<ShellProcess>());
                ASSERT_TRUE(runs.back()->Start(arguments, environment, m_Folder + "/" + name + ".log")) << name;
            }
            for (size_t i = 0; i < runs.size(); ++i)
            {
                const int scene = first + (int)i;
                const int status = runs[i]->Finish();
                const std::string& output = runs[i]->Output();
                EXPECT_EQ(0, status) << "scene " << scene << " (" << mode << ") did not quit cleanly:\n" << output;
                // 30 frames, or fewer where the scene's script quits by itself.
                EXPECT_TRUE(sceneruns::HasLine(output, "^player: ([1-9]|[12][0-9]|30) frames, ")) << "scene " << scene << " (" << mode << "):\n" << output;
                EXPECT_NE(std::string::npos, output.find("player: cleaned up")) << "scene " << scene << " (" << mode << "):\n" << output;
            }
        }
    }
};
}

TEST_F(EverySceneQuits, OnTheDevice) { RunAll("device", {"--graphics", "headless"}); }

TEST_F(EverySceneQuits, InBatchModeWithoutADevice) { RunAll("batch", {}); }
