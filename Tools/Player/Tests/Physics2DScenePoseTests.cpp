// The build's 2D physics scenes run by the batch player, their bodies' poses after a number of
// fixed steps compared with a recorded fixture. The fixture was taken from Debian's binary
// Box2D 2.4.1, whose solver limits are compile-time constants; with the settings set to those
// constants the library built here must move every body the same way.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "Runtime/Physics2D/Box2DAdapter.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Physics2DState.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Tools/Player/PlayerRunner.h"

namespace
{
namespace fs = std::filesystem;

// One body's pose: its position and angle (radians) in the world.
struct Pose
{
    double x = 0.0;
    double y = 0.0;
    double angle = 0.0;
};

// Poses by body; a name several bodies share gets "#2", "#3" ... in the world's body order.
using Poses = std::map<std::string, Pose>;

// What the player's child process does, set before it starts the player.
struct RecordJob
{
    int steps = 0;
    std::string output;
    // The solver limits of stock 2.4.1: set before the first step when true.
    bool libraryConstants = false;
};

RecordJob gJob;
int gStepsDone = 0;
bool gHooked = false;
PlayerLoopCallbacks::Callback gFixedUpdate = nullptr;

void SetLibraryConstants()
{
    Physics2DSettings& settings = GetPhysics2DSettings();
    settings.SetMaxLinearCorrection(0.2f);
    settings.SetMaxAngularCorrection(8.0f);
    settings.SetMaxTranslationSpeed(2.0f);
    settings.SetMaxRotationSpeed(90.0f);
    settings.SetBaumgarteScale(0.2f);
    settings.SetBaumgarteTOIScale(0.75f);
}

void WritePoses()
{
    std::ofstream out(gJob.output);
    std::map<std::string, int> seen;
    b2World* world = GetPhysicsWorld2D();
    for (b2Body* body = world != nullptr ? world->GetBodyList() : nullptr; body != nullptr; body = body->GetNext())
    {
        const auto* rigidbody = static_cast<const Rigidbody2D*>(box2d_adapter::GetBodyUserData(*body));
        if (rigidbody == nullptr)
            continue;
        std::string name = rigidbody->GetGameObject().GetName();
        if (const int count = ++seen[name]; count > 1)
            name += "#" + std::to_string(count);
        char line[256];
        std::snprintf(line, sizeof(line), " %.9g %.9g %.9g\n", body->GetPosition().x, body->GetPosition().y, body->GetAngle());
        out << name << line;
    }
}

// Every fixed step of the 2D world passes here: the settings before the first, the poses after
// the last one asked for.
void CountedFixedUpdate()
{
    if (gStepsDone == 0 && gJob.libraryConstants)
        SetLibraryConstants();
    gFixedUpdate();
    if (++gStepsDone == gJob.steps)
        WritePoses();
}

// Called at the start of each frame, before its fixed steps: the module has filled its slot by
// then (with its world), and the counting step goes in its place.
void HookFixedUpdate()
{
    if (gHooked || gPlayerLoopCallbacks.Physics2DFixedUpdate == nullptr)
        return;
    gHooked = true;
    gFixedUpdate = gPlayerLoopCallbacks.Physics2DFixedUpdate;
    gPlayerLoopCallbacks.Physics2DFixedUpdate = &CountedFixedUpdate;
}

// The child: the player on the build's scene, one fixed step a frame (its fixed step is 0.02 s),
// a few frames beyond the steps asked for.
void RecordPosesAndExit(int scene)
{
    gPlayerLoopCallbacks.slot17 = &HookFixedUpdate;
    PlayerRunOptions options;
    options.dataFolder = DERUD_PLAYER_DATA_DIR;
    options.firstScene = scene;
    options.captureFramerate = 50;
    options.frames = gJob.steps + 10;
    const int result = RunPlayer(options);
    std::fprintf(stderr, "recorded %d fixed steps\n", gStepsDone);
    std::_Exit(result == 0 && gStepsDone >= gJob.steps ? 0 : 1);
}

Poses ReadPoses(const std::string& path)
{
    Poses poses;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
    {
        if (line.empty() || line[0] == '#')
            continue;
        // The name may hold spaces: the last three fields are the numbers.
        std::istringstream fields(line);
        std::string word, name;
        std::vector<std::string> words;
        while (fields >> word)
            words.push_back(word);
        if (words.size() < 4)
            continue;
        for (size_t i = 0; i + 3 < words.size(); ++i)
            name += (i > 0 ? " " : "") + words[i];
        Pose& pose = poses[name];
        pose.x = std::atof(words[words.size() - 3].c_str());
        pose.y = std::atof(words[words.size() - 2].c_str());
        pose.angle = std::atof(words[words.size() - 1].c_str());
    }
    return poses;
}

std::string TestFolder()
{
    const fs::path folder = fs::temp_directory_path() / ("physics2d-scene-poses-" + std::to_string(getpid()));
    fs::create_directories(folder);
    return folder.string();
}

struct SceneCase
{
    const char* name;
    int scene;
    int steps;
    const char* fixture;
};

// The 2D scenes `make run` plays: the engine demo (scene 4, its crate stack on a shelf) and the
// joints and effectors (22: chain, car, lifted box, pool).
const SceneCase kScenes[] = {
    {"EngineDemo", 4, 300, "engine_demo_poses_300.txt"},
    {"Joints2D", 22, 300, "joints2d_poses_300.txt"},
};

void PrintTo(const SceneCase& scene, std::ostream* out)
{
    *out << scene.name << " (scene " << scene.scene << ")";
}

class Physics2DScenePoses : public ::testing::TestWithParam<SceneCase>
{
};

TEST_P(Physics2DScenePoses, WithTheLibrarysOwnLimitsEveryBodyEndsWhereTheFixtureSays)
{
    const SceneCase& scene = GetParam();
    gJob.steps = scene.steps;
    gJob.output = TestFolder() + "/" + scene.fixture;
    gJob.libraryConstants = true;
    EXPECT_EXIT(RecordPosesAndExit(scene.scene), ::testing::ExitedWithCode(0), "recorded");

    const Poses fixture = ReadPoses(std::string(DERUD_POSE_FIXTURE_DIR) + "/" + scene.fixture);
    const Poses run = ReadPoses(gJob.output);
    ASSERT_FALSE(fixture.empty()) << scene.fixture;
    ASSERT_EQ(fixture.size(), run.size()) << "bodies in the scene";
    for (const auto& [name, expected] : fixture)
    {
        const auto found = run.find(name);
        ASSERT_NE(run.end(), found) << name;
        EXPECT_NEAR(expected.x, found->second.x, 1e-5) << name;
        EXPECT_NEAR(expected.y, found->second.y, 1e-5) << name;
        EXPECT_NEAR(expected.angle, found->second.angle, 1e-5) << name;
    }
    fs::remove_all(fs::path(gJob.output).parent_path());
}

INSTANTIATE_TEST_SUITE_P(Scenes, Physics2DScenePoses, ::testing::ValuesIn(kScenes),
                         [](const ::testing::TestParamInfo<SceneCase>& info) { return std::string(info.param.name); });
}
