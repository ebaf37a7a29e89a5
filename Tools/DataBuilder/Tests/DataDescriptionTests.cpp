/*
 * Checks how JSON scene texts and a content folder's build.json are read into description structs,
 * and how faulty input is refused. Scene tests pass a text and a file name to
 * ParseSceneDescription and inspect the struct it fills; the name serves for the messages. Folder
 * tests write small files into a temporary folder, call LoadDataDescription on it and remove the
 * folder at the end. Many tests read a good description first and then run a table of faults,
 * comparing the message with its expected start or with a part of it.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Tools/DataBuilder/DataDescription.h"

// Children belong to their parent and do not join the roots: Root, its Child and Other make two
// roots, the first with one child.
TEST(DataDescriptionTest, SceneHierarchyAndPositionsAreRead)
{
    SceneDescription scene;
    std::string error;
    ASSERT_TRUE(ParseSceneDescription(R"({"path": "Assets/A.derud", "gameObjects": [
        {"name": "Root", "position": [1, 2, 3], "children": [{"name": "Child"}]}, {"name": "Other"}]})",
                                      "a.json", scene, error))
        << error;
    EXPECT_EQ(scene.path, "Assets/A.derud");
    ASSERT_EQ(scene.roots.size(), 2u);
    EXPECT_EQ(scene.roots[0].position[2], 3.0f);
    ASSERT_EQ(scene.roots[0].children.size(), 1u);
    EXPECT_EQ(scene.roots[0].children[0].name, "Child");
    // A position that is left out reads as the origin.
    EXPECT_EQ(scene.roots[0].children[0].position[0], 0.0f);
}

// A box of its own proportions that stays in place, in a scene asking for realtime GI.
TEST(DataDescriptionTest, StaticBoxesAndRealtimeGIAreRead)
{
    SceneDescription scene;
    std::string error;
    ASSERT_TRUE(ParseSceneDescription(R"({"path": "Assets/A.derud", "realtimeGI": true, "gameObjects": [
        {"name": "Wall", "cube": {"size": [0.1, 3, 4], "static": true}}, {"name": "Box", "cube": {}}]})",
                                      "a.json", scene, error))
        << error;
    EXPECT_TRUE(scene.realtimeGI);
    ASSERT_EQ(scene.roots.size(), 2u);
    EXPECT_TRUE(scene.roots[0].cube.isStatic);
    // The comparison is exact, so the 0.1 of the text has to become the same float as the literal.
    EXPECT_EQ(scene.roots[0].cube.size[0], 0.1f);
    EXPECT_EQ(scene.roots[0].cube.size[2], 4.0f);
    EXPECT_FALSE(scene.roots[1].cube.isStatic);
    // An empty "cube" object is a box with sides of 1 that may move.
    EXPECT_EQ(scene.roots[1].cube.size[1], 1.0f);
    // The struct of the first scene is used again on purpose: this text says nothing of realtime
    // GI, so the true read before must give way to the default instead of lingering.
    ASSERT_TRUE(ParseSceneDescription(R"({"path": "Assets/B.derud"})", "b.json", scene, error)) << error;
    EXPECT_FALSE(scene.realtimeGI);
}

// A message starts with the file's name and, where the object is known, goes on with the object
// and the field, so the author of a scene can find the place.
TEST(DataDescriptionTest, BadScenesAreRefusedWithTheFileAndTheFault)
{
    // Some values have the right type and are still refused: 1e9 in a light probe is a number but
    // too far out, and a cube size of 0 lies below 0.001. A switch takes true or false only, so 1
    // does not stand for true. A text cut off in the middle of a name is malformed JSON, whatever
    // was read before the cut.
    const struct
    {
        const char* json;
        const char* message;
    } cases[] = {
        {"", "s.json: malformed JSON at offset 0"},
        {"[1]", "s.json: the top level must be an object"},
        {R"({"gameObjects": []})", "s.json: a scene needs a string \"path\""},
        {R"({"path": "p", "gameObjects": {}})", "s.json: \"gameObjects\" must be an array"},
        {R"({"path": "p", "gameObjects": [{"position": [0, 0, 0]}]})", "s.json: every game object needs a string \"name\""},
        {R"({"path": "p", "gameObjects": [{"name": "A", "position": [0, 0]}]})", "s.json: \"position\" of 'A' must be three numbers"},
        {R"({"path": "p", "gameObjects": [{"name": "A", "children": 3}]})", "s.json: \"children\" of 'A' must be an array"},
        {R"({"path": "p", "gameObjects": [{"name": "A", "children": [{"name)", "s.json: malformed JSON"},
        {R"({"path": "p", "lightProbes": {}})", "s.json: \"lightProbes\" must be an array of at most 4096 positions"},
        {R"({"path": "p", "lightProbes": [[0, 0, 0], [1, 0]]})", "s.json: light probe 1 must be a position of 3 numbers"},
        {R"({"path": "p", "lightProbes": [[0, 0, 1e9]]})", "s.json: light probe 0 must be a position of 3 numbers"},
        {R"({"path": "p", "gameObjects": [{"name": "A", "cube": {"useLightProbes": 1}}]})", "s.json: 'A': \"useLightProbes\" must be true or false"},
        {R"({"path": "p", "realtimeGI": "yes"})", "s.json: \"realtimeGI\" must be true or false"},
        {R"({"path": "p", "gameObjects": [{"name": "A", "cube": {"static": 1}}]})", "s.json: 'A': \"static\" must be true or false"},
        {R"({"path": "p", "gameObjects": [{"name": "A", "cube": {"size": [1, 2]}}]})", "s.json: 'A': \"size\" must be 3 numbers"},
        {R"({"path": "p", "gameObjects": [{"name": "A", "cube": {"size": [1, 0, 2]}}]})",
         "s.json: 'A': the cube's \"size\" must hold 3 numbers from 0.001 to 1000"},
    };
    for (const auto& c : cases)
    {
        SceneDescription scene;
        std::string error;
        EXPECT_FALSE(ParseSceneDescription(c.json, "s.json", scene, error)) << c.json;
        // Searching backwards from position 0 can only match at the very start, so this asks
        // whether the error begins with the message. What follows, such as an offset, is left
        // open.
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << c.json << " gave: " << error;
    }
}

TEST(DataDescriptionTest, DeepNestingIsRefusedInsteadOfExhaustingTheStack)
{
    // A hundred nested game objects exceed the bound of 64. Each takes two JSON levels, an object
    // and its "children" array, which with the outer object, the "gameObjects" array and the leaf
    // makes 203. That stays under the JSON bound of 256, so the message must come from the bound
    // on game objects.
    std::string json = R"({"path": "p", "gameObjects": [)";
    for (int i = 0; i < 100; ++i)
        json += R"({"name": "n", "children": [)";
    json += R"({"name": "leaf"})";
    // Closes the hundred arrays and objects again, so the text is well formed and depth is its
    // only fault.
    for (int i = 0; i < 100; ++i)
        json += "]}";
    json += "]}";
    SceneDescription scene;
    std::string error;
    EXPECT_FALSE(ParseSceneDescription(json, "deep.json", scene, error));
    EXPECT_EQ(error, "deep.json: game objects nested deeper than 64");
}

// The JSON itself is parsed with a bound: half a million "[" (or "{" members) used to overflow
// the parser's recursion before the game-object bound was ever checked.
TEST(DataDescriptionTest, DeeplyNestedJsonIsRefusedWhileParsing)
{
    // Neither text is ever closed. The error expected is the depth all the same, because the
    // parser must stop at the bound and not go on to the missing end.
    const std::string arrays = R"({"path": "p", "gameObjects": )" + std::string(500000, '[');
    // The first brace stands outside the loop because a key needs an object around it; each pass
    // then opens one more.
    std::string objects = "{";
    for (int i = 0; i < 100000; ++i)
        objects += R"("a": {)";
    for (const std::string& json : {arrays, objects})
    {
        SceneDescription scene;
        std::string error;
        EXPECT_FALSE(ParseSceneDescription(json, "nested.json", scene, error));
        EXPECT_EQ(error.rfind("nested.json: JSON nested deeper than 256 levels at offset ", 0), 0u) << error;
    }
    // 256 levels are still JSON the parser accepts (the scene checks then refuse the shape).
    const std::string fits = "{\"path\": \"p\", \"gameObjects\": " + std::string(255, '[') + std::string(255, ']') + "}";
    SceneDescription scene;
    std::string error;
    // One object and 255 arrays make exactly 256 levels, the deepest still accepted. The text is
    // refused even so, as the array holds another array where a game object belongs, hence only
    // the absence of the depth message is checked.
    EXPECT_FALSE(ParseSceneDescription(fits, "fits.json", scene, error));
    EXPECT_EQ(error.find("JSON nested deeper"), std::string::npos) << error;
}

// Reads the project's real content folder, whose place comes in through a macro. The content must
// therefore load without a fault, and its first scene must keep the path below, or this test has
// to change along with it.
TEST(DataDescriptionTest, TheProjectsContentFolderDescribesTheFirstScene)
{
    DataDescription description;
    std::string error;
    ASSERT_TRUE(LoadDataDescription(DERUD_CONTENT_DIR, description, error)) << error;
    // Stops the test on an empty list, since the next line takes its first element.
    ASSERT_FALSE(description.scenes.empty());
    EXPECT_EQ(description.scenes[0].path, "Assets/Scenes/Start.derud");
}

// The folder's name is joined with build.json in the message, so a wrong folder shows at once. The
// whole text is compared, not just its start.
TEST(DataDescriptionTest, AMissingContentFolderIsNamed)
{
    DataDescription description;
    std::string error;
    EXPECT_FALSE(LoadDataDescription("/nonexistent-content", description, error));
    EXPECT_EQ(error, "/nonexistent-content/build.json: cannot be read");
}

// build.json's "ads" and "analytics": the online services' settings, defaults for what is left
// out, unknown keys and wrong types named.
TEST(DataDescriptionTest, AdsAndAnalyticsSettingsAreReadAndBadOnesNamed)
{
    // The process ID in the name keeps test processes that run at the same time out of each
    // other's folder.
    const std::string folder = (std::filesystem::temp_directory_path() / ("data-online-settings-" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(folder);
    // The stream is a temporary: it is closed at the end of the statement, so the file is complete
    // on disk before the load below reads it. Keeping the stream in a variable would need a close
    // first.
    std::ofstream(folder + "/Scenes.json") << R"({"path": "Assets/S.derud"})";
    std::ofstream(folder + "/build.json", std::ios::trunc)
        << R"({"scenes": ["Scenes.json"], "ads": {"enabled": true, "iosGameId": "123", "testMode": true},
              "analytics": {"initializeOnStartup": false, "testEventUrl": "http://events"}})";
    DataDescription description;
    std::string error;
    ASSERT_TRUE(LoadDataDescription(folder, description, error)) << error;
    EXPECT_TRUE(description.ads.enabled);
    // Left out of "ads" in the text, so this is the default, true; "analytics" turns the same
    // setting off explicitly. The two blocks have separate values.
    EXPECT_TRUE(description.ads.initializeOnStartup);
    EXPECT_TRUE(description.ads.testMode);
    EXPECT_EQ("123", description.ads.iosGameId);
    EXPECT_EQ("", description.ads.androidGameId);
    // Giving an "analytics" object does not enable the service; "enabled" has to be said.
    EXPECT_FALSE(description.analytics.enabled);
    EXPECT_FALSE(description.analytics.initializeOnStartup);
    EXPECT_EQ("http://events", description.analytics.testEventUrl);
    EXPECT_EQ("", description.analytics.testConfigUrl);
    std::ofstream(folder + "/build.json", std::ios::trunc) << R"({"scenes": ["Scenes.json"]})";
    // A new struct, filled from a build.json with neither block, shows the defaults on their own.
    DataDescription defaults;
    ASSERT_TRUE(LoadDataDescription(folder, defaults, error)) << error;
    EXPECT_FALSE(defaults.ads.enabled);
    EXPECT_TRUE(defaults.ads.initializeOnStartup);
    EXPECT_TRUE(defaults.analytics.initializeOnStartup);
    // A key that is not known is refused by name and not skipped, so a misspelt setting cannot
    // pass unnoticed. The other cases give a value of the wrong kind: 1 for a switch, 3 for a
    // text, and an array or a string for a whole block.
    const struct
    {
        const char* settings;
        const char* message;
    } cases[] = {
        {R"("ads": [])", "build.json: \"ads\" must be an object of settings"},
        {R"("ads": {"gameId": "1"})", "build.json: \"ads\" has no setting \"gameId\""},
        {R"("ads": {"enabled": 1})", "build.json: \"ads\": \"enabled\" must be true or false"},
        {R"("analytics": {"testConfigUrl": 3})", "build.json: \"analytics\": \"testConfigUrl\""},
        {R"("analytics": "on")", "build.json: \"analytics\" must be an object of settings"},
    };
    for (const auto& c : cases)
    {
        // The text before the setting ends in a comma, so a case holds one complete member and the
        // closing brace follows it.
        std::ofstream(folder + "/build.json", std::ios::trunc) << R"({"scenes": ["Scenes.json"], )" << c.settings << "}";
        EXPECT_FALSE(LoadDataDescription(folder, description, error)) << c.settings;
        // Searches the whole message, because it begins with the path of the temporary folder,
        // which differs from run to run.
        EXPECT_NE(error.find(c.message), std::string::npos) << c.settings << " gave: " << error;
    }
    std::filesystem::remove_all(folder);
}

// build.json's "audio": the AudioManager's settings, defaults for what is left out, and each
// setting checked for its type and range.
TEST(DataDescriptionTest, AudioSettingsAreReadAndBadOnesNamed)
{
    const std::string folder = (std::filesystem::temp_directory_path() / ("data-audio-settings-" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/Scenes.json") << R"({"path": "Assets/S.derud"})";
    std::ofstream(folder + "/build.json", std::ios::trunc)
        << R"({"scenes": ["Scenes.json"], "audio": {"volume": 0.5, "dopplerFactor": 2, "speakerMode": 1, "sampleRate": 48000,
              "dspBufferSize": 512, "virtualVoices": 100, "realVoices": 16, "disableAudio": true}})";
    DataDescription description;
    std::string error;
    ASSERT_TRUE(LoadDataDescription(folder, description, error)) << error;
    EXPECT_EQ(0.5f, description.audio.volume);
    // Not in the text, so this is the default among values that were given.
    EXPECT_EQ(1.0f, description.audio.rolloffScale);
    EXPECT_EQ(2.0f, description.audio.dopplerFactor);
    EXPECT_EQ(1, description.audio.speakerMode);
    EXPECT_EQ(48000, description.audio.sampleRate);
    EXPECT_EQ(512, description.audio.dspBufferSize);
    EXPECT_EQ(100, description.audio.virtualVoices);
    EXPECT_EQ(16, description.audio.realVoices);
    EXPECT_TRUE(description.audio.disableAudio);
    std::ofstream(folder + "/build.json", std::ios::trunc) << R"({"scenes": ["Scenes.json"]})";
    // Loads into the same struct once more. Speaker mode 1, 16 real voices and the disabled audio
    // of the first load must give way to 2, 32 and false, so nothing of an earlier load is kept.
    ASSERT_TRUE(LoadDataDescription(folder, description, error)) << error;
    EXPECT_EQ(2, description.audio.speakerMode);
    EXPECT_EQ(32, description.audio.realVoices);
    EXPECT_FALSE(description.audio.disableAudio);
    // Volume 2, speaker mode 8 and 300 real voices are numbers outside their ranges. A sample rate
    // of 44100.5 is refused for its fraction, with a message of its own. The range messages are
    // quoted up to the lower limit only, so a change of an upper limit alone leaves the texts here
    // valid.
    const struct
    {
        // The value placed after "audio", not a list of members, so a case can put a bare 3 where
        // the object belongs.
        const char* audio;
        const char* message;
    } cases[] = {
        {"3", "build.json: \"audio\" must be an object of audio settings"},
        {R"({"loudness": 1})", "build.json: \"audio\" has no setting \"loudness\""},
        {R"({"volume": 2})", "build.json: \"audio\": \"volume\" must be a number from 0"},
        {R"({"speakerMode": 8})", "build.json: \"audio\": \"speakerMode\" must be a number from 0"},
        {R"({"realVoices": 300})", "build.json: \"audio\": \"realVoices\" must be a number from 1"},
        {R"({"sampleRate": 44100.5})", "build.json: \"audio\": speaker mode, sample rate, buffer size and voice counts must be whole numbers"},
        {R"({"disableAudio": 1})", "build.json: \"audio\": \"disableAudio\" must be true or false"},
    };
    for (const auto& c : cases)
    {
        std::ofstream(folder + "/build.json", std::ios::trunc) << R"({"scenes": ["Scenes.json"], "audio": )" << c.audio << "}";
        EXPECT_FALSE(LoadDataDescription(folder, description, error)) << c.audio;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.audio << " gave: " << error;
    }
    std::filesystem::remove_all(folder);
}

// build.json's switches: the data archive and the player settings' splash screen, both off
// unless the description turns them on, and anything but true or false named.
TEST(DataDescriptionTest, SwitchesAreOffUnlessTurnedOnAndMustBeTrueOrFalse)
{
    const std::string folder = (std::filesystem::temp_directory_path() / ("data-switches-" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/Scenes.json") << R"({"path": "Assets/S.derud"})";
    // A switch that is absent and one set to false read alike. Turning one on must leave the other
    // two off, which is why all three are listed for each row.
    const struct
    {
        // Zero or more members, each ending in a comma, because "scenes" follows directly; an
        // empty text adds nothing.
        const char* switches;
        // The three switches are compared only where the read succeeds; in refused rows their
        // values are not looked at.
        bool read, dataArchive, showSplashScreen, bakeCollisionMeshes;
        const char* message;
    } cases[] = {
        {"", true, false, false, false, ""},
        {R"("showSplashScreen": true, )", true, false, true, false, ""},
        {R"("bakeCollisionMeshes": true, )", true, false, false, true, ""},
        {R"("dataArchive": true, "showSplashScreen": false, )", true, true, false, false, ""},
        {R"("showSplashScreen": 1, )", false, false, false, false, "build.json: \"showSplashScreen\" must be true or false"},
        {R"("bakeCollisionMeshes": "no", )", false, false, false, false, "build.json: \"bakeCollisionMeshes\" must be true or false"},
        {R"("dataArchive": "yes", )", false, false, false, false, "build.json: \"dataArchive\" must be true or false"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.switches);
        std::ofstream(folder + "/build.json", std::ios::trunc) << "{" << c.switches << R"("scenes": ["Scenes.json"]})";
        DataDescription description;
        std::string error;
        // Compares the outcome with what the row expects, whether success or refusal, and stops
        // the test on a mismatch, as the checks below would then look at the wrong thing.
        ASSERT_EQ(c.read, LoadDataDescription(folder, description, error)) << error;
        if (!c.read)
        {
            EXPECT_NE(error.find(c.message), std::string::npos) << error;
            continue;
        }
        EXPECT_EQ(c.dataArchive, description.dataArchive);
        EXPECT_EQ(c.showSplashScreen, description.showSplashScreen);
        EXPECT_EQ(c.bakeCollisionMeshes, description.bakeCollisionMeshes);
    }
    std::filesystem::remove_all(folder);
}

// build.json's anisotropic mode: absent keeps the quality levels' own (-1); 0, 1 or 2 else.
TEST(DataDescriptionTest, TheAnisotropicModeIsOffPerTextureOrForced)
{
    const std::string folder = (std::filesystem::temp_directory_path() / ("data-anisotropic-" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/Scenes.json") << R"({"path": "Assets/S.derud"})";
    // An absent setting reads as -1, yet a written -1 is refused: the mark for "not set" cannot be
    // asked for by number. 3 is one too many, 1.5 is no whole number and a name is not taken.
    const struct
    {
        const char* setting;
        bool read;
        // Only meaningful where the row is read; the refused rows carry a 0 that is not compared.
        int mode;
    } cases[] = {
        {"", true, -1}, {R"("anisotropicTextures": 0, )", true, 0}, {R"("anisotropicTextures": 2, )", true, 2},
        {R"("anisotropicTextures": 3, )", false, 0}, {R"("anisotropicTextures": -1, )", false, 0},
        {R"("anisotropicTextures": 1.5, )", false, 0}, {R"("anisotropicTextures": "forced", )", false, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.setting);
        std::ofstream(folder + "/build.json", std::ios::trunc) << "{" << c.setting << R"("scenes": ["Scenes.json"]})";
        DataDescription description;
        std::string error;
        ASSERT_EQ(c.read, LoadDataDescription(folder, description, error)) << error;
        if (c.read)
            EXPECT_EQ(c.mode, description.anisotropicTextures);
        else
            EXPECT_NE(error.find("build.json: \"anisotropicTextures\" must be 0, 1 or 2"), std::string::npos) << error;
    }
    std::filesystem::remove_all(folder);
}

// build.json's user tags: in list order, none unless listed; anything but distinct, non-empty
// names refused with the field named.
TEST(DataDescriptionTest, TagsAreDistinctNamesInTheirOrder)
{
    const std::string folder = (std::filesystem::temp_directory_path() / ("data-tags-" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/Scenes.json") << R"({"path": "Assets/S.derud"})";
    // The repeated name stands apart from its first use, with another tag between them, so a check
    // of neighbours alone would miss it. One wrong entry after a good one refuses the list as a
    // whole, and an empty list is the same as none.
    const struct
    {
        const char* tags;
        std::vector<std::string> expected;
        bool read;
    } cases[] = {
        {"", {}, true},
        {R"("tags": [], )", {}, true},
        {R"("tags": ["Snapshot", "Prop"], )", {"Snapshot", "Prop"}, true},
        {R"("tags": "Snapshot", )", {}, false},
        {R"("tags": ["Snapshot", 3], )", {}, false},
        {R"("tags": [""], )", {}, false},
        {R"("tags": ["Prop", "Snapshot", "Prop"], )", {}, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.tags);
        std::ofstream(folder + "/build.json", std::ios::trunc) << "{" << c.tags << R"("scenes": ["Scenes.json"]})";
        DataDescription description;
        std::string error;
        ASSERT_EQ(c.read, LoadDataDescription(folder, description, error)) << error;
        // The vectors are compared as they are, so the order of the tags has to match too.
        if (c.read)
            EXPECT_EQ(c.expected, description.tags);
        else
            EXPECT_NE(error.find("build.json: \"tags\" must be an array of distinct, non-empty tag names"), std::string::npos) << error;
    }
    std::filesystem::remove_all(folder);
}

// build.json's lists of scene and mixer files: each entry a file name below the content folder
// that can be read; the scene list required, the mixer list not.
TEST(DataDescriptionTest, ListedSceneAndMixerFilesAreReadAndBadListsNamed)
{
    const std::string folder = (std::filesystem::temp_directory_path() / ("data-description-" + std::to_string(getpid()))).string();
    // Creates the folder and the one inside it in a single call; the mixer file below needs both.
    std::filesystem::create_directories(folder + "/Mixers");
    std::ofstream(folder + "/Scenes.json") << R"({"path": "Assets/S.derud"})";
    // A small mixer that reads without a fault: a name, a master group and one snapshot.
    std::ofstream(folder + "/Mixers/M.json") << R"({"name": "M", "master": {"name": "Master"}, "snapshots": [{"name": "Only"}]})";
    // A missing "scenes" and one of the wrong type get the same message. A listed mixer file has
    // to exist as well: the last row names a file that is not there and is refused with that
    // file's name, not with build.json's.
    const struct
    {
        const char* build;
        const char* message;   // empty: read
    } cases[] = {
        {R"({"scenes": ["Scenes.json"], "mixers": ["Mixers/M.json"]})", ""},
        {R"({"scenes": ["Scenes.json"]})", ""},
        {R"({"mixers": []})", "build.json: \"scenes\" must be an array of scene description files"},
        {R"({"scenes": 3})", "build.json: \"scenes\" must be an array of scene description files"},
        {R"({"scenes": ["Scenes.json"], "mixers": {}})", "build.json: \"mixers\" must be an array of mixer description files"},
        {R"({"scenes": ["Scenes.json"], "mixers": [1]})", "build.json: \"mixers\" must hold file names"},
        {R"({"scenes": ["Scenes.json"], "mixers": ["Mixers/None.json"]})", "Mixers/None.json: cannot be read"},
    };
    for (const auto& c : cases)
    {
        std::ofstream(folder + "/build.json", std::ios::trunc) << c.build;
        DataDescription description;
        std::string error;
        const bool read = LoadDataDescription(folder, description, error);
        // An empty message marks a row that must be read, so the loop ends early for it.
        if (*c.message == 0)
        {
            EXPECT_TRUE(read) << c.build << ": " << error;
            EXPECT_EQ(description.scenes.size(), 1u) << c.build;
            continue;
        }
        EXPECT_FALSE(read) << c.build;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.build << " gave: " << error;
    }
    // The loop only counts scenes, so the good description is written and loaded once more here to
    // look at the mixer that came out of its own file.
    DataDescription description;
    std::string error;
    std::ofstream(folder + "/build.json", std::ios::trunc) << R"({"scenes": ["Scenes.json"], "mixers": ["Mixers/M.json"]})";
    ASSERT_TRUE(LoadDataDescription(folder, description, error)) << error;
    // Guards the element access below.
    ASSERT_EQ(description.mixers.size(), 1u);
    EXPECT_EQ(description.mixers[0].name, "M");
    EXPECT_EQ(description.mixers[0].snapshots.size(), 1u);
    std::filesystem::remove_all(folder);
}

// One object carries the listener and another the source, so the test also shows that neither
// component appears on an object that did not ask for it.
TEST(DataDescriptionTest, AudioComponentsAndGeneratedClipsAreRead)
{
    SceneDescription scene;
    std::string error;
    ASSERT_TRUE(ParseSceneDescription(R"({"path": "p", "gameObjects": [{"name": "Ears", "audioListener": true},
        {"name": "Band", "audioSource": {"clip": {"name": "Noise", "tone": 0, "seconds": 0.5, "rate": 22050, "channels": 2},
                                          "loop": true, "playOnAwake": false, "volume": 0.25, "outputAudioMixerGroup": "Main/SFX"}}]})",
                                      "a.json", scene, error))
        << error;
    ASSERT_EQ(scene.roots.size(), 2u);
    EXPECT_TRUE(scene.roots[0].audioListener);
    // A description exists for each component whether asked for or not; "present" tells whether
    // the scene gave it. Check it before using the other fields, which otherwise hold defaults.
    EXPECT_FALSE(scene.roots[0].audioSource.present);
    const AudioSourceDescription& source = scene.roots[1].audioSource;
    ASSERT_TRUE(source.present);
    EXPECT_EQ(source.clip.name, "Noise");
    // A tone of 0 is accepted as a value and not taken for a missing one.
    EXPECT_EQ(source.clip.toneHz, 0.0f);
    EXPECT_EQ(source.clip.seconds, 0.5f);
    EXPECT_EQ(source.clip.rate, 22050);
    EXPECT_EQ(source.clip.channels, 2);
    // Amplitude, format, file and load type are not in the text. Left out, they read as 0.5,
    // "wav", no file and 0.
    EXPECT_EQ(source.clip.amplitude, 0.5f);
    EXPECT_EQ(source.clip.format, "wav");
    EXPECT_EQ(source.clip.file, "");
    EXPECT_EQ(source.clip.loadType, 0);
    EXPECT_TRUE(source.loop);
    EXPECT_FALSE(source.playOnAwake);
    EXPECT_EQ(source.volume, 0.25f);
    EXPECT_EQ(source.outputAudioMixerGroup, "Main/SFX");
    // Without a source the group is an empty string, the same as for a source that names none.
    EXPECT_EQ(scene.roots[0].audioSource.outputAudioMixerGroup, "");
}

// The order of the filters is kept as written, and so is the order of values inside a filter.
TEST(DataDescriptionTest, AudioFiltersAndReverbZonesAreReadInOrder)
{
    SceneDescription scene;
    std::string error;
    ASSERT_TRUE(ParseSceneDescription(R"({"path": "p", "gameObjects": [{"name": "Hall", "audioListener": true,
        "audioReverbZone": {"minDistance": 2, "maxDistance": 30, "preset": 8},
        "audioFilters": [{"type": "echo", "delay": 250, "wetMix": 0.4}, {"type": "lowPass", "cutoffFrequency": 3000},
                         {"type": "reverb", "preset": 4}]}, {"name": "Plain"}]})",
                                      "f.json", scene, error))
        << error;
    const GameObjectDescription& hall = scene.roots[0];
    ASSERT_TRUE(hall.audioReverbZone.present);
    EXPECT_EQ(2.0f, hall.audioReverbZone.minDistance);
    EXPECT_EQ(30.0f, hall.audioReverbZone.maxDistance);
    EXPECT_EQ(8, hall.audioReverbZone.preset);
    ASSERT_EQ(3u, hall.audioFilters.size());
    EXPECT_EQ("echo", hall.audioFilters[0].type);
    // Holds only the values the text gives, as pairs of name and number, so the echo has two
    // entries and no defaults among them.
    ASSERT_EQ(2u, hall.audioFilters[0].values.size());
    EXPECT_EQ("delay", hall.audioFilters[0].values[0].first);
    EXPECT_EQ(250.0f, hall.audioFilters[0].values[0].second);
    EXPECT_EQ("wetMix", hall.audioFilters[0].values[1].first);
    EXPECT_EQ("lowPass", hall.audioFilters[1].type);
    EXPECT_EQ("reverb", hall.audioFilters[2].type);
    EXPECT_FALSE(scene.roots[1].audioReverbZone.present);
    EXPECT_TRUE(scene.roots[1].audioFilters.empty());

    // Limits and known values depend on the filter's type. The echo takes "delay" from 10 and so
    // refuses 3, while the chorus takes it from 0.1 and refuses 0.05; "cutoffFrequency" suits the
    // low pass but not the echo. The lone echo is in order by itself and is refused because its
    // object has neither a source nor a listener.
    const struct
    {
        const char* json;
        const char* message;
    } cases[] = {
        {R"({"path": "p", "gameObjects": [{"name": "A", "audioFilters": {"type": "echo"}}]})", "f.json: 'A': \"audioFilters\" must be an array of filters"},
        {R"({"path": "p", "gameObjects": [{"name": "A", "audioFilters": [{"delay": 5}]}]})", "f.json: 'A': every audio filter needs a string \"type\""},
        {R"({"path": "p", "gameObjects": [{"name": "A", "audioFilters": [{"type": "flanger"}]}]})", "f.json: 'A': unknown audio filter type \"flanger\""},
        {R"({"path": "p", "gameObjects": [{"name": "A", "audioFilters": [{"type": "echo", "cutoffFrequency": 5}]}]})", "f.json: 'A': the echo filter has no value \"cutoffFrequency\""},
        {R"({"path": "p", "gameObjects": [{"name": "A", "audioFilters": [{"type": "echo", "delay": 3}]}]})", "f.json: 'A': \"delay\" must be a number from 10"},
        {R"({"path": "p", "gameObjects": [{"name": "A", "audioFilters": [{"type": "chorus", "delay": 0.05}]}]})", "f.json: 'A': \"delay\" must be a number from 0.1"},
        {R"({"path": "p", "gameObjects": [{"name": "A", "audioFilters": [{"type": "echo"}]}]})",
         "f.json: 'A': \"audioFilters\" need an \"audioSource\" or an \"audioListener\" on the same game object"},
        {R"({"path": "p", "gameObjects": [{"name": "A", "audioReverbZone": 1}]})", "f.json: 'A': \"audioReverbZone\" must be an object"},
        {R"({"path": "p", "gameObjects": [{"name": "A", "audioReverbZone": {"preset": -1}}]})", "f.json: 'A': \"preset\" must be a number from 0"},
    };
    for (const auto& c : cases)
    {
        SceneDescription bad;
        EXPECT_FALSE(ParseSceneDescription(c.json, "f.json", bad, error)) << c.json;
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << c.json << " gave: " << error;
    }
}

// Faults inside the clip are reported with the game object's name as well, since a clip is
// described in place on its object.
TEST(DataDescriptionTest, BadAudioDescriptionsAreRefusedWithTheObjectAndTheField)
{
    // The last three cases are about where a clip's file lies. One path climbs out at once, one
    // goes down into a folder and then climbs further up than it went, and one is absolute. The
    // second shows that looking at the start of the path would not be enough.
    const struct
    {
        const char* json;
        const char* message;
    } cases[] = {
        {R"({"path": "p", "gameObjects": [{"name": "A", "audioListener": 1}]})", "s.json: 'A': \"audioListener\" must be true or false"},
        {R"({"path": "p", "gameObjects": [{"name": "A", "audioSource": {}}]})", "s.json: 'A': \"audioSource\" needs a \"clip\" object"},
        {R"({"path": "p", "gameObjects": [{"name": "A", "audioSource": {"clip": {}}}]})", "s.json: 'A': the clip needs a string \"name\""},
        {R"({"path": "p", "gameObjects": [{"name": "A", "audioSource": {"clip": {"name": "c", "channels": 9}}}]})", "s.json: 'A': \"channels\" must be a number from 1"},
        {R"({"path": "p", "gameObjects": [{"name": "A", "audioSource": {"clip": {"name": "c", "seconds": 1e9}}}]})", "s.json: 'A': \"seconds\" must be a number from"},
        {R"({"path": "p", "gameObjects": [{"name": "A", "audioSource": {"clip": {"name": "c"}, "volume": "loud"}}]})", "s.json: 'A': \"volume\" must be a number from 0"},
        {R"({"path": "p", "gameObjects": [{"name": "A", "audioSource": {"clip": {"name": "c"}, "outputAudioMixerGroup": 2}}]})", "s.json: 'A': \"outputAudioMixerGroup\" must be a string"},
        {R"({"path": "p", "gameObjects": [{"name": "A", "audioSource": {"clip": {"name": "c", "format": "mp3"}}}]})", "s.json: 'A': the clip's \"format\" is \"wav\" or \"ogg\", not \"mp3\""},
        {R"({"path": "p", "gameObjects": [{"name": "A", "audioSource": {"clip": {"name": "c", "loadType": 3}}}]})", "s.json: 'A': \"loadType\" must be a number from 0"},
        {R"({"path": "p", "gameObjects": [{"name": "A", "audioSource": {"clip": {"name": "c", "file": "../../etc/x.wav"}}}]})", "s.json: 'A': the clip's \"file\" must lie inside the content folder"},
        {R"({"path": "p", "gameObjects": [{"name": "A", "audioSource": {"clip": {"name": "c", "file": "Sounds/../../x.wav"}}}]})", "s.json: 'A': the clip's \"file\" must lie inside the content folder"},
        {R"({"path": "p", "gameObjects": [{"name": "A", "audioSource": {"clip": {"name": "c", "file": "/tmp/x.wav"}}}]})", "s.json: 'A': the clip's \"file\" must lie inside the content folder"},
    };
    for (const auto& c : cases)
    {
        SceneDescription scene;
        std::string error;
        EXPECT_FALSE(ParseSceneDescription(c.json, "s.json", scene, error)) << c.json;
        // The tail of a message, such as the upper limit of a range, is not compared, so the texts
        // above stop before it.
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << c.json << " gave: " << error;
    }
}

namespace
{
TEST(DataDescriptionTest, TextsAreReadAndBadOnesRefusedWithTheObjectAndTheField)
{
    SceneDescription scene;
    std::string error;
    ASSERT_TRUE(ParseSceneDescription(R"({"path": "p", "gameObjects": [{"name": "Title",
        "text": {"text": "My Movie", "characterSize": 0.1, "fontSize": 48, "anchor": 4, "color": [1, 0.5, 0, 1]}}, {"name": "Plain"}]})",
                                      "t.json", scene, error))
        << error;
    // Only taken by reference, so the scene must stay alive and unchanged while the checks run.
    const TextDescription& text = scene.roots[0].text;
    ASSERT_TRUE(text.present);
    EXPECT_EQ(text.text, "My Movie");
    EXPECT_FLOAT_EQ(text.characterSize, 0.1f);
    EXPECT_EQ(text.fontSize, 48);
    EXPECT_EQ(text.anchor, 4);
    EXPECT_FLOAT_EQ(text.color[1], 0.5f);
    EXPECT_FALSE(scene.roots[1].text.present);

    // One byte over the limit, the shortest text that must be refused. The message in the table
    // spells the limit out as 4096, so a new value of the constant needs a new message here.
    const std::string tooLong(TextDescription::kMaxLength + 1, 'a');
    const std::string longJson = R"({"path": "p", "gameObjects": [{"name": "A", "text": {"text": ")" + tooLong + R"("}}]})";
    const struct
    {
        // A string and not a plain pointer, because one of the texts is put together at run time.
        std::string json;
        const char* message;
    } cases[] = {
        {R"({"path": "p", "gameObjects": [{"name": "A", "text": "hello"}]})", "t.json: 'A': \"text\" must be an object"},
        {R"({"path": "p", "gameObjects": [{"name": "A", "text": {"text": 5}}]})", "t.json: 'A': the text's \"text\" must be a string"},
        {longJson, "t.json: 'A': the text's \"text\" must be a string of at most 4096 bytes"},
        {R"({"path": "p", "gameObjects": [{"name": "A", "text": {"anchor": 9}}]})", "t.json: 'A': \"anchor\" must be a number from 0"},
        {R"({"path": "p", "gameObjects": [{"name": "A", "text": {"fontSize": -1}}]})", "t.json: 'A': \"fontSize\" must be a number from 0"},
        {R"({"path": "p", "gameObjects": [{"name": "A", "text": {"characterSize": 0}}]})", "t.json: 'A': \"characterSize\" must be a number from"},
        {R"({"path": "p", "gameObjects": [{"name": "A", "text": {"color": [1, 1]}}]})", "t.json: 'A': \"color\""},
    };
    for (const auto& c : cases)
    {
        SceneDescription bad;
        // Prints just the first 80 characters, or a failure of the long case would fill the log
        // with thousands of letters.
        EXPECT_FALSE(ParseSceneDescription(c.json, "t.json", bad, error)) << c.json.substr(0, 80);
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << c.json.substr(0, 80) << " gave: " << error;
    }
}
}

namespace
{
// The "guiLayer" and "mainCamera" switches belong to the camera block, while texts and textures
// are blocks of their own on their objects.
TEST(DataDescriptionTest, GUITextsTexturesAndLayersAreReadAndBadOnesRefused)
{
    SceneDescription scene;
    std::string error;
    ASSERT_TRUE(ParseSceneDescription(R"({"path": "p", "gameObjects": [
        {"name": "Camera", "camera": {"guiLayer": true, "mainCamera": true}},
        {"name": "Caption", "position": [0.5, 0.1, 0],
         "guiText": {"text": "Frame 1", "fontSize": 20, "anchor": 7, "alignment": 1, "pixelCorrect": false, "color": [1, 1, 0, 1]}},
        {"name": "Button", "guiTexture": {"size": 32, "pixelInset": [-8, -8, 16, 16], "border": 4, "color": [1, 0, 0, 1]}},
        {"name": "Plain"}]})",
                                      "g.json", scene, error))
        << error;
    EXPECT_TRUE(scene.roots[0].camera.guiLayer);
    EXPECT_TRUE(scene.roots[0].camera.mainCamera);
    const GUITextDescription& text = scene.roots[1].guiText;
    ASSERT_TRUE(text.present);
    EXPECT_EQ("Frame 1", text.text);
    EXPECT_EQ(20, text.fontSize);
    EXPECT_EQ(7, text.anchor);
    EXPECT_EQ(1, text.alignment);
    EXPECT_FALSE(text.pixelCorrect);
    const GUITextureDescription& image = scene.roots[2].guiTexture;
    ASSERT_TRUE(image.present);
    EXPECT_EQ(32, image.size);
    EXPECT_EQ(4, image.border);
    // The inset keeps the order of the text, so the third of the four numbers is 16.
    EXPECT_FLOAT_EQ(16.0f, image.pixelInset[2]);
    EXPECT_FALSE(scene.roots[3].guiText.present);
    EXPECT_FALSE(scene.roots[3].guiTexture.present);
    // An object without a camera still has a camera description, with both switches off.
    EXPECT_FALSE(scene.roots[3].camera.guiLayer);
    EXPECT_FALSE(scene.roots[3].camera.mainCamera);

    // The texture's "size" starts at 4, so 2 is refused, and "pixelInset" takes exactly 4 numbers.
    // An array or a number in place of a block is refused even if it is empty.
    const struct
    {
        const char* json;
        const char* message;
    } cases[] = {
        {R"({"path": "p", "gameObjects": [{"name": "A", "guiText": 3}]})", "g.json: 'A': \"guiText\" must be an object"},
        {R"({"path": "p", "gameObjects": [{"name": "A", "guiText": {"text": []}}]})", "g.json: 'A': the text's \"text\" must be a string"},
        {R"({"path": "p", "gameObjects": [{"name": "A", "guiText": {"alignment": 3}}]})", "g.json: 'A': \"alignment\" must be a number from 0"},
        {R"({"path": "p", "gameObjects": [{"name": "A", "guiText": {"pixelCorrect": 1}}]})", "g.json: 'A': \"pixelCorrect\""},
        {R"({"path": "p", "gameObjects": [{"name": "A", "guiTexture": []}]})", "g.json: 'A': \"guiTexture\" must be an object"},
        {R"({"path": "p", "gameObjects": [{"name": "A", "guiTexture": {"size": 2}}]})", "g.json: 'A': \"size\" must be a number from 4"},
        {R"({"path": "p", "gameObjects": [{"name": "A", "guiTexture": {"pixelInset": [1, 2, 3]}}]})", "g.json: 'A': \"pixelInset\" must be 4 numbers"},
        {R"({"path": "p", "gameObjects": [{"name": "A", "camera": {"guiLayer": "yes"}}]})", "g.json: 'A': \"guiLayer\""},
        {R"({"path": "p", "gameObjects": [{"name": "A", "camera": {"mainCamera": 1}}]})", "g.json: 'A': \"mainCamera\""},
    };
    for (const auto& c : cases)
    {
        SceneDescription bad;
        EXPECT_FALSE(ParseSceneDescription(c.json, "g.json", bad, error)) << c.json;
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << c.json << " gave: " << error;
    }
}

// The sample sets nearly all blocks at once, so a value that ended up in a neighbouring field
// would show.
TEST(DataDescriptionTest, ParticleSystemsAreReadAndBadOnesRefused)
{
    SceneDescription scene;
    std::string error;
    ASSERT_TRUE(ParseSceneDescription(R"({"path": "p", "gameObjects": [
        {"name": "Fountain", "particleSystem": {"seed": 7, "duration": 2, "rate": 12, "bursts": [[0, 20], [1, 5]],
                                                "lifetime": 2.5, "speed": [1.5, 3], "size": [0.25, 0.6], "gravity": 0.3,
                                                "rotationSpeed": 90, "colors": [[1, 0.8, 0.3, 1], [1, 0.3, 0.6, 0]],
                                                "renderMode": 1, "sortMode": 2, "maxParticles": 300, "rotation": [-70, 0, 0],
                                                "shape": {"type": 8, "radius": 0.5, "angle": 30},
                                                "sheet": {"tilesX": 4, "tilesY": 2, "cycles": 2},
                                                "collision": {"plane": "Floor", "bounce": 0.5, "dampen": 0.25,
                                                              "lifetimeLoss": 0.1, "subEmitter": "Sparks"}}},
        {"name": "Plain"}]})",
                                      "s.json", scene, error))
        << error;
    const ParticleSystemDescription& d = scene.roots[0].particleSystem;
    ASSERT_TRUE(d.present);
    EXPECT_EQ(7u, d.seed);
    EXPECT_FLOAT_EQ(2.0f, d.duration);
    EXPECT_FLOAT_EQ(12.0f, d.rate);
    ASSERT_EQ(2u, d.bursts.size());
    // Bursts are pairs of numbers: the second one, [1, 5], is read as 1 and 5 at index 1.
    EXPECT_FLOAT_EQ(1.0f, d.bursts[1][0]);
    EXPECT_FLOAT_EQ(5.0f, d.bursts[1][1]);
    EXPECT_FLOAT_EQ(3.0f, d.speed[1]);
    EXPECT_FLOAT_EQ(0.25f, d.size[0]);
    // The text has no such key. Giving "colors" is what turns this on.
    EXPECT_TRUE(d.colorOverLifetime);
    EXPECT_FLOAT_EQ(0.6f, d.colors[1][2]);
    EXPECT_EQ(1, d.renderMode);
    EXPECT_EQ(2, d.sortMode);
    EXPECT_EQ(300, d.maxParticles);
    EXPECT_FLOAT_EQ(-70.0f, d.rotation[0]);
    EXPECT_FALSE(scene.roots[1].particleSystem.present);
    // As with the colors, the presence of a block sets a flag: "shape", "sheet" and "collision"
    // each turn theirs on. Their inner keys then land in fields of the system itself, "angle" in
    // shapeAngle and "plane" in collisionPlane.
    EXPECT_TRUE(d.shape);
    EXPECT_EQ(8, d.shapeType);
    EXPECT_FLOAT_EQ(30.0f, d.shapeAngle);
    EXPECT_TRUE(d.sheet);
    EXPECT_EQ(2, d.tilesY);
    EXPECT_FLOAT_EQ(2.0f, d.cycles);
    EXPECT_TRUE(d.collision);
    EXPECT_EQ("Floor", d.collisionPlane);
    EXPECT_EQ("Sparks", d.collisionSubEmitter);
    EXPECT_FLOAT_EQ(0.25f, d.dampen);
    EXPECT_FLOAT_EQ(0.1f, d.lifetimeLoss);
    // Without a particle system the flags of its blocks are off as well.
    EXPECT_FALSE(scene.roots[1].particleSystem.shape);

    // Five bursts are refused though each pair is in order, so there the count is the fault; [0,
    // 70000] is refused for its value. The shape's "type" is not a plain range: 8 is accepted
    // above while 6 is refused here, and 2.5 fails as well. A color component of 2 is too large,
    // and a "size" must not be negative.
    const struct
    {
        const char* json;
        const char* message;
    } cases[] = {
        {R"({"path": "p", "gameObjects": [{"name": "A", "particleSystem": 3}]})", "s.json: 'A': \"particleSystem\" must be an object"},
        {R"({"path": "p", "gameObjects": [{"name": "A", "particleSystem": {"rate": -1}}]})", "s.json: 'A': \"rate\" must be a number"},
        {R"({"path": "p", "gameObjects": [{"name": "A", "particleSystem": {"renderMode": 4}}]})", "s.json: 'A': \"renderMode\" must be a number"},
        {R"({"path": "p", "gameObjects": [{"name": "A", "particleSystem": {"size": [-1, 1]}}]})", "s.json: 'A': the particle system's \"speed\" and \"size\""},
        {R"({"path": "p", "gameObjects": [{"name": "A", "particleSystem": {"colors": [[1, 1, 1, 2], [0, 0, 0, 0]]}}]})",
         "s.json: 'A': the particle system's \"colors\""},
        {R"({"path": "p", "gameObjects": [{"name": "A", "particleSystem": {"bursts": [[0, 1], [0, 1], [0, 1], [0, 1], [0, 1]]}}]})",
         "s.json: 'A': the particle system's \"bursts\""},
        {R"({"path": "p", "gameObjects": [{"name": "A", "particleSystem": {"bursts": [[0, 70000]]}}]})", "s.json: 'A': the particle system's \"bursts\""},
        {R"({"path": "p", "gameObjects": [{"name": "A", "particleSystem": {"rotation": [1e9, 0, 0]}}]})", "s.json: 'A': the particle system's \"rotation\""},
        {R"({"path": "p", "gameObjects": [{"name": "A", "particleSystem": {"shape": 1}}]})", "s.json: 'A': the particle system's \"shape\" must be an object"},
        {R"({"path": "p", "gameObjects": [{"name": "A", "particleSystem": {"shape": {"type": 6}}}]})", "s.json: 'A': the particle shape's \"type\""},
        {R"({"path": "p", "gameObjects": [{"name": "A", "particleSystem": {"shape": {"type": 2.5}}}]})", "s.json: 'A': the particle shape's \"type\""},
        {R"({"path": "p", "gameObjects": [{"name": "A", "particleSystem": {"sheet": {"tilesX": 0}}}]})", "s.json: 'A': \"tilesX\" must be a number"},
        {R"({"path": "p", "gameObjects": [{"name": "A", "particleSystem": {"collision": {"bounce": 3}}}]})", "s.json: 'A': \"bounce\" must be a number"},
        {R"({"path": "p", "gameObjects": [{"name": "A", "particleSystem": {"collision": {"plane": 4}}}]})", "s.json: 'A': \"plane\" must be a string"},
    };
    for (const auto& c : cases)
    {
        SceneDescription bad;
        EXPECT_FALSE(ParseSceneDescription(c.json, "s.json", bad, error)) << c.json;
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << c.json << " gave: " << error;
    }
}

// Covers the older particle components, which have a block and field names of their own. Some
// names, such as "size", "renderMode" and "sheet", occur in both kinds of system but are checked
// separately.
TEST(DataDescriptionTest, LegacyParticlesAreReadAndBadOnesRefused)
{
    SceneDescription scene;
    std::string error;
    ASSERT_TRUE(ParseSceneDescription(R"({"path": "p", "gameObjects": [
        {"name": "Bubbles", "legacyParticles": {"ellipsoid": [1, 0.2, 0.5], "emission": [12, 16], "energy": [2, 3],
                                                "size": [0.25, 0.45], "worldVelocity": [0, 1, 0], "localVelocity": [0, 0, 2],
                                                "rndVelocity": [0.5, 0.3, 0.3], "angularVelocity": -30, "rndRotation": true,
                                                "force": [0, -0.25, 0], "damping": 0.9, "sizeGrow": -0.1, "renderMode": 5,
                                                "colors": [[1, 1, 1, 0], [1, 1, 1, 1], [0.5, 0.5, 1, 1], [0, 0, 1, 0.5], [0, 0, 0, 0]],
                                                "sheet": {"tilesX": 4, "tilesY": 2, "cycles": 2}}},
        {"name": "Plain"}]})",
                                      "s.json", scene, error))
        << error;
    const LegacyParticlesDescription& d = scene.roots[0].legacyParticles;
    ASSERT_TRUE(d.present);
    EXPECT_FLOAT_EQ(0.2f, d.ellipsoid[1]);
    EXPECT_FLOAT_EQ(16.0f, d.emission[1]);
    EXPECT_FLOAT_EQ(2.0f, d.energy[0]);
    EXPECT_FLOAT_EQ(0.45f, d.size[1]);
    EXPECT_FLOAT_EQ(2.0f, d.localVelocity[2]);
    // Negative values are in order here, as they are for the force and for "sizeGrow" below; other
    // fields, such as "energy", refuse them.
    EXPECT_FLOAT_EQ(-30.0f, d.angularVelocity);
    EXPECT_TRUE(d.rndRotation);
    EXPECT_FLOAT_EQ(-0.25f, d.force[1]);
    EXPECT_FLOAT_EQ(0.9f, d.damping);
    EXPECT_FLOAT_EQ(-0.1f, d.sizeGrow);
    EXPECT_EQ(5, d.renderMode);
    // Turned on by giving "colors", which in this block is a list of five; a list with a single
    // color is refused below.
    EXPECT_TRUE(d.colorAnimation);
    // The last component of the fourth color, 0.5, which tells it apart from its neighbours with 1
    // and 0.
    EXPECT_FLOAT_EQ(0.5f, d.colors[3][3]);
    EXPECT_TRUE(d.sheet);
    EXPECT_EQ(4, d.tilesX);
    EXPECT_FLOAT_EQ(2.0f, d.cycles);
    EXPECT_FALSE(scene.roots[1].legacyParticles.present);

    // The limits meet the good sample closely in places: render mode 5 is read above and 6 is
    // refused here. 17 tiles are one kind of excess, an emission of 20000 another. Faults in pairs
    // such as "emission" and "energy" share one message, so the table quotes only its common
    // start.
    const struct
    {
        const char* json;
        const char* message;
    } cases[] = {
        {R"({"path": "p", "gameObjects": [{"name": "A", "legacyParticles": []}]})", "s.json: 'A': \"legacyParticles\" must be an object"},
        {R"({"path": "p", "gameObjects": [{"name": "A", "legacyParticles": {"renderMode": 6}}]})", "s.json: 'A': \"renderMode\" must be a number"},
        {R"({"path": "p", "gameObjects": [{"name": "A", "legacyParticles": {"damping": 2}}]})", "s.json: 'A': \"damping\" must be a number"},
        {R"({"path": "p", "gameObjects": [{"name": "A", "legacyParticles": {"emission": [0, 20000]}}]})", "s.json: 'A': the legacy particles'"},
        {R"({"path": "p", "gameObjects": [{"name": "A", "legacyParticles": {"energy": [-1, 2]}}]})", "s.json: 'A': the legacy particles'"},
        {R"({"path": "p", "gameObjects": [{"name": "A", "legacyParticles": {"size": [1]}}]})", "s.json: 'A': \"size\" must be 2 numbers"},
        {R"({"path": "p", "gameObjects": [{"name": "A", "legacyParticles": {"colors": [[1, 1, 1, 1]]}}]})",
         "s.json: 'A': the legacy particles' \"colors\""},
        {R"({"path": "p", "gameObjects": [{"name": "A", "legacyParticles": {"sheet": 2}}]})", "s.json: 'A': the legacy particles' \"sheet\""},
        {R"({"path": "p", "gameObjects": [{"name": "A", "legacyParticles": {"sheet": {"tilesY": 17}}}]})", "s.json: 'A': \"tilesY\" must be a number"},
    };
    for (const auto& c : cases)
    {
        SceneDescription bad;
        EXPECT_FALSE(ParseSceneDescription(c.json, "s.json", bad, error)) << c.json;
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << c.json << " gave: " << error;
    }
}

// Both blocks are read from one scene together with an object that has neither, so the defaults of
// "present" are checked on the same pass.
TEST(DataDescriptionTest, LODGroupsAndProjectorsAreReadAndBadOnesRefused)
{
    SceneDescription scene;
    std::string error;
    ASSERT_TRUE(ParseSceneDescription(R"({"path": "p", "gameObjects": [
        {"name": "Tower", "lodGroup": {"size": 2, "heights": [0.5, 0.2, 0.01], "fadeMode": 1, "animateCrossFading": true},
         "children": [{"name": "High"}, {"name": "Low"}]},
        {"name": "Spot", "projector": {"color": [0, 0, 1, 0.5], "fieldOfView": 20, "near": 0.5, "far": 12,
                                       "orthographic": true, "orthographicSize": 3, "aspectRatio": 2,
                                       "ignoreLayers": 4, "rotation": [90, 0, 0]}},
        {"name": "Plain"}]})",
                                      "l.json", scene, error))
        << error;
    const LODGroupDescription& group = scene.roots[0].lodGroup;
    ASSERT_TRUE(group.present);
    EXPECT_FLOAT_EQ(2.0f, group.size);
    // The heights are kept in the order given, from the largest to the smallest.
    ASSERT_EQ(3u, group.heights.size());
    EXPECT_FLOAT_EQ(0.2f, group.heights[1]);
    EXPECT_EQ(1, group.fadeMode);
    EXPECT_TRUE(group.animateCrossFading);
    const ProjectorDescription& projector = scene.roots[1].projector;
    ASSERT_TRUE(projector.present);
    EXPECT_FLOAT_EQ(1.0f, projector.color[2]);
    EXPECT_FLOAT_EQ(20.0f, projector.fieldOfView);
    // The text says "near" and "far"; the fields are named nearPlane and farPlane.
    EXPECT_FLOAT_EQ(0.5f, projector.nearPlane);
    EXPECT_FLOAT_EQ(12.0f, projector.farPlane);
    EXPECT_TRUE(projector.orthographic);
    EXPECT_FLOAT_EQ(3.0f, projector.orthographicSize);
    EXPECT_FLOAT_EQ(2.0f, projector.aspectRatio);
    EXPECT_EQ(4, projector.ignoreLayers);
    EXPECT_FLOAT_EQ(90.0f, projector.rotation[0]);
    EXPECT_FALSE(scene.roots[2].lodGroup.present);
    EXPECT_FALSE(scene.roots[2].projector.present);

    // Heights must fall, must not exceed 1 and must number 1 to 8: the list of nine falls
    // correctly and fails by its length alone. A fade mode of 3 misses the range while 1.5 passes
    // it and is stopped as no whole number, hence two messages. A near plane of 5 and a far plane
    // of 2 are refused as a pair.
    const struct
    {
        const char* json;
        const char* message;
    } cases[] = {
        {R"({"path": "p", "gameObjects": [{"name": "A", "lodGroup": 1}]})", "l.json: 'A': \"lodGroup\" must be an object"},
        {R"({"path": "p", "gameObjects": [{"name": "A", "lodGroup": {"size": 0}}]})", "l.json: 'A': \"size\" must be a number from"},
        {R"({"path": "p", "gameObjects": [{"name": "A", "lodGroup": {"fadeMode": 3}}]})", "l.json: 'A': \"fadeMode\" must be a number from 0"},
        {R"({"path": "p", "gameObjects": [{"name": "A", "lodGroup": {"fadeMode": 1.5}}]})", "l.json: 'A': \"fadeMode\" must be 0, 1 or 2"},
        {R"({"path": "p", "gameObjects": [{"name": "A", "lodGroup": {"heights": [0.2, 0.5]}}]})", "l.json: 'A': the LOD group's \"heights\""},
        {R"({"path": "p", "gameObjects": [{"name": "A", "lodGroup": {"heights": [1.5]}}]})", "l.json: 'A': the LOD group's \"heights\""},
        {R"({"path": "p", "gameObjects": [{"name": "A", "lodGroup": {"heights": []}}]})", "l.json: 'A': the LOD group's \"heights\""},
        {R"({"path": "p", "gameObjects": [{"name": "A", "lodGroup": {"heights": [0.9, 0.8, 0.7, 0.6, 0.5, 0.4, 0.3, 0.2, 0.1]}}]})",
         "l.json: 'A': the LOD group's \"heights\" must be 1 to 8"},
        {R"({"path": "p", "gameObjects": [{"name": "A", "projector": []}]})", "l.json: 'A': \"projector\" must be an object"},
        {R"({"path": "p", "gameObjects": [{"name": "A", "projector": {"fieldOfView": 180}}]})", "l.json: 'A': \"fieldOfView\" must be a number"},
        {R"({"path": "p", "gameObjects": [{"name": "A", "projector": {"near": 5, "far": 2}}]})", "l.json: 'A': the projector's \"far\""},
        {R"({"path": "p", "gameObjects": [{"name": "A", "projector": {"rotation": [1, 2]}}]})", "l.json: 'A': \"rotation\" must be 3 numbers"},
        {R"({"path": "p", "gameObjects": [{"name": "A", "projector": {"rotation": [1e9, 0, 0]}}]})", "l.json: 'A': the projector's \"rotation\""},
        {R"({"path": "p", "gameObjects": [{"name": "A", "projector": {"ignoreLayers": -1}}]})", "l.json: 'A': \"ignoreLayers\" must be a number"},
    };
    for (const auto& c : cases)
    {
        SceneDescription bad;
        EXPECT_FALSE(ParseSceneDescription(c.json, "l.json", bad, error)) << c.json;
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << c.json << " gave: " << error;
    }
}

// An animation holds clips, a clip holds curves and a curve holds keys. The sample leaves out a
// value at several of these levels to show its default.
TEST(DataDescriptionTest, AnimationsAreReadWithTheirClipsCurvesAndKeysAndBadOnesRefused)
{
    SceneDescription scene;
    std::string error;
    ASSERT_TRUE(ParseSceneDescription(R"({"path": "p", "gameObjects": [
        {"name": "Puppet", "animation": {"playAutomatically": false, "clips": [
            {"name": "bob", "wrapMode": "pingPong", "curves": [
                {"property": "localPosition.y", "keys": [[0, 0], [0.5, 0.6, 1, -1], [1, 0]]},
                {"path": "Head", "type": "Transform", "property": "localEulerAngles.y", "keys": [[0, 0], [2, 360]]}]},
            {"name": "still", "curves": [{"path": "Head", "type": "MeshRenderer", "property": "material._Color.r", "keys": [[0, 1]]}]}]}},
        {"name": "Plain"}]})",
                                      "a.json", scene, error))
        << error;
    const AnimationDescription& animation = scene.roots[0].animation;
    ASSERT_TRUE(animation.present);
    EXPECT_FALSE(animation.playAutomatically);
    ASSERT_EQ(2u, animation.clips.size());
    const AnimationClipDescription& bob = animation.clips[0];
    EXPECT_EQ("bob", bob.name);
    // The wrap mode is written as a name and kept as a number: "pingPong" becomes 4, and a clip
    // that names none, as the second one, has 0.
    EXPECT_EQ(4, bob.wrapMode);
    ASSERT_EQ(2u, bob.curves.size());
    // Without a "path" the curve acts on the animated object itself, and without a "type" it is
    // taken for a Transform curve.
    EXPECT_EQ("", bob.curves[0].path);
    EXPECT_EQ("Transform", bob.curves[0].type);
    EXPECT_EQ("localPosition.y", bob.curves[0].property);
    ASSERT_EQ(3u, bob.curves[0].keys.size());
    // A key is either [time, value] or [time, value, in slope, out slope], so [0.5, 0.6, 1, -1] is
    // read with different slopes on its two sides.
    EXPECT_FLOAT_EQ(0.5f, bob.curves[0].keys[1].time);
    EXPECT_FLOAT_EQ(0.6f, bob.curves[0].keys[1].value);
    EXPECT_FLOAT_EQ(1.0f, bob.curves[0].keys[1].inSlope);
    EXPECT_FLOAT_EQ(-1.0f, bob.curves[0].keys[1].outSlope);
    // A key of two numbers has slopes of 0. They are not worked out from its neighbours: the line
    // from (0.5, 0.6) to (1, 0) would give -1.2.
    EXPECT_FLOAT_EQ(0.0f, bob.curves[0].keys[2].inSlope);
    EXPECT_EQ("Head", bob.curves[1].path);
    EXPECT_EQ(0, animation.clips[1].wrapMode);
    EXPECT_EQ("MeshRenderer", animation.clips[1].curves[0].type);
    EXPECT_FALSE(scene.roots[1].animation.present);

    // The further in a fault lies, the more the message names: the object, then the clip, then the
    // curve. Two keys at one time are refused, as is a key of three numbers, which is neither of
    // the two forms. 1e300 is valid JSON but does not fit a float. The last case repeats a clip's
    // name, which would leave no way to tell the two clips apart by it.
    const struct
    {
        const char* json;
        const char* message;
    } cases[] = {
        {R"({"path": "p", "gameObjects": [{"name": "A", "animation": 1}]})", "n.json: 'A': \"animation\" must be an object"},
        {R"({"path": "p", "gameObjects": [{"name": "A", "animation": {}}]})", "n.json: 'A': the animation's \"clips\" must be an array of 1 to 64"},
        {R"({"path": "p", "gameObjects": [{"name": "A", "animation": {"playAutomatically": 1, "clips": []}}]})",
         "n.json: 'A': \"playAutomatically\" must be true or false"},
        {R"({"path": "p", "gameObjects": [{"name": "A", "animation": {"clips": [{"curves": []}]}}]})",
         "n.json: 'A': each animation clip must be an object with a non-empty \"name\""},
        {R"({"path": "p", "gameObjects": [{"name": "A", "animation": {"clips": [{"name": "c", "wrapMode": "spin", "curves": []}]}}]})",
         "n.json: 'A', clip 'c': \"wrapMode\" must be \"default\""},
        {R"({"path": "p", "gameObjects": [{"name": "A", "animation": {"clips": [{"name": "c", "curves": []}]}}]})",
         "n.json: 'A', clip 'c': \"curves\" must be an array of 1 to 256"},
        {R"({"path": "p", "gameObjects": [{"name": "A", "animation": {"clips": [{"name": "c", "curves": [3]}]}}]})",
         "n.json: 'A', clip 'c': each curve must be an object"},
        {R"({"path": "p", "gameObjects": [{"name": "A", "animation": {"clips": [{"name": "c", "curves": [{"keys": [[0, 1]]}]}]}}]})",
         "n.json: 'A', clip 'c': each curve needs a \"type\" and a \"property\""},
        {R"({"path": "p", "gameObjects": [{"name": "A", "animation": {"clips": [{"name": "c", "curves": [{"path": 2, "property": "x"}]}]}}]})",
         "n.json: 'A', clip 'c': \"path\" must be a string"},
        {R"({"path": "p", "gameObjects": [{"name": "A", "animation": {"clips": [{"name": "c", "curves": [{"property": "x"}]}]}}]})",
         "n.json: 'A', clip 'c', curve 'x': \"keys\" must be 1 to 4096 keys"},
        {R"({"path": "p", "gameObjects": [{"name": "A", "animation": {"clips": [{"name": "c", "curves": [{"property": "x", "keys": [[0, 1], [0, 2]]}]}]}}]})",
         "n.json: 'A', clip 'c', curve 'x': \"keys\" must be"},
        {R"({"path": "p", "gameObjects": [{"name": "A", "animation": {"clips": [{"name": "c", "curves": [{"property": "x", "keys": [[0, 1, 2]]}]}]}}]})",
         "n.json: 'A', clip 'c', curve 'x': \"keys\" must be"},
        {R"({"path": "p", "gameObjects": [{"name": "A", "animation": {"clips": [{"name": "c", "curves": [{"property": "x", "keys": [[0, 1e300]]}]}]}}]})",
         "n.json: 'A', clip 'c', curve 'x': \"keys\" must be"},
        {R"({"path": "p", "gameObjects": [{"name": "A", "animation": {"clips": [{"name": "c", "curves": [{"property": "x", "keys": [[0, "1"]]}]}]}}]})",
         "n.json: 'A', clip 'c', curve 'x': \"keys\" must be"},
        {R"({"path": "p", "gameObjects": [{"name": "A", "animation": {"clips": [
            {"name": "c", "curves": [{"property": "x", "keys": [[0, 1]]}]}, {"name": "c", "curves": [{"property": "x", "keys": [[0, 1]]}]}]}}]})",
         "n.json: 'A': two animation clips are named 'c'"},
    };
    for (const auto& c : cases)
    {
        SceneDescription bad;
        EXPECT_FALSE(ParseSceneDescription(c.json, "n.json", bad, error)) << c.json;
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << c.json << " gave: " << error;
    }
}

// Reads two scripts on one object, the first with all the kinds of fields, the second with as
// little as a script may have.
TEST(DataDescriptionTest, ScriptsAreReadWithTheirClassAssemblyAndFields)
{
    SceneDescription scene;
    std::string error;
    ASSERT_TRUE(ParseSceneDescription(R"({"path": "p", "gameObjects": [{"name": "Probe", "scripts": [
        {"class": "Game.Probes.FieldProbe", "assembly": "Game.dll",
         "fields": {"count": 7, "speed": 1.5, "loud": true, "title": "Hi", "big": 3000000000, "whole": 2.0}},
        {"class": "Plain", "assembly": "Other.dll", "enabled": false}]}]})",
                                      "s.json", scene, error))
        << error;
    const std::vector<ScriptDescription>& scripts = scene.roots[0].scripts;
    ASSERT_EQ(scripts.size(), 2u);
    // The class is split at its last dot: "Game.Probes.FieldProbe" gives the namespace
    // "Game.Probes" and the class "FieldProbe", and FullClassName joins them again. A class
    // without a dot has an empty namespace and gets no dot in front.
    EXPECT_EQ(scripts[0].nameSpace, "Game.Probes");
    EXPECT_EQ(scripts[0].className, "FieldProbe");
    EXPECT_EQ(scripts[0].FullClassName(), "Game.Probes.FieldProbe");
    EXPECT_EQ(scripts[0].assembly, "Game.dll");
    EXPECT_TRUE(scripts[0].enabled);
    using Kind = ScriptFieldDescription::Kind;
    // The kind follows from how a value is written, not from its size: 2.0 is a number because of
    // its decimal point, while 7 and 3000000000 are integers.
    const struct
    {
        const char* name;
        Kind kind;
    } expected[] = {{"count", Kind::kInteger}, {"speed", Kind::kNumber}, {"loud", Kind::kBool},
                    {"title", Kind::kString},  {"big", Kind::kInteger},  {"whole", Kind::kNumber}};
    // Has to hold before the loop, which indexes both lists side by side. Fields keep the order of
    // the text, so no lookup by name is needed.
    ASSERT_EQ(scripts[0].fields.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i)
    {
        EXPECT_EQ(scripts[0].fields[i].name, expected[i].name);
        EXPECT_EQ(scripts[0].fields[i].kind, expected[i].kind) << expected[i].name;
    }
    EXPECT_EQ(scripts[0].fields[0].integer, 7);
    EXPECT_DOUBLE_EQ(scripts[0].fields[1].number, 1.5);
    EXPECT_TRUE(scripts[0].fields[2].boolean);
    EXPECT_EQ(scripts[0].fields[3].text, "Hi");
    // More than 32 bits can hold with a sign, so the value has to be kept in a wider integer all
    // the way.
    EXPECT_EQ(scripts[0].fields[4].integer, 3000000000LL);
    EXPECT_EQ(scripts[1].nameSpace, "");
    EXPECT_EQ(scripts[1].FullClassName(), "Plain");
    // A script is enabled unless its description says no, as the first one shows.
    EXPECT_FALSE(scripts[1].enabled);
    EXPECT_TRUE(scripts[1].fields.empty());
}

TEST(DataDescriptionTest, BadScriptsAreRefusedWithTheObjectAndTheFault)
{
    // Puts the given JSON in place of the "scripts" value, so a case can also hand over something
    // that is no array.
    auto scene = [](const std::string& scripts) {
        return R"({"path": "p", "gameObjects": [{"name": "A", "scripts": )" + scripts + "}]}";
    };
    // Wraps a single script in an array, for the cases whose fault lies in the script itself.
    auto one = [&](const std::string& script) { return scene("[" + script + "]"); };
    std::string manyScripts = "[";
    // The loop includes the limit, so it writes one script more than allowed. Each is in order,
    // which leaves their number as the only fault.
    for (size_t i = 0; i <= ScriptDescription::kMaxScriptsPerObject; ++i)
        manyScripts += std::string(i ? "," : "") + R"({"class": "C", "assembly": "A.dll"})";
    manyScripts += "]";
    std::string manyFields = "{";
    // The fields have different names, f0, f1 and so on, or the list would be refused for a
    // repeated name before its length mattered.
    for (size_t i = 0; i <= ScriptDescription::kMaxFields; ++i)
        manyFields += std::string(i ? "," : "") + "\"f" + std::to_string(i) + "\": 1";
    manyFields += "}";
    const std::string longText(ScriptDescription::kMaxStringLength + 1, 'x');
    // Made of letters alone, a proper identifier but for its length.
    const std::string longClass(ScriptDescription::kMaxNameLength + 1, 'C');
    // A class must be identifiers joined by single dots, so an empty part, a leading digit or a
    // hyphen spoils it. An assembly must be a bare file name ending in ".dll" with something
    // before it; the name with an escaped zero character has that ending and is refused all the
    // same. A field given twice is an error, not a choice of the last value, and null or an array
    // is no field value.
    const struct
    {
        std::string json;
        const char* message;
    } cases[] = {
        {scene(R"({"class": "C"})"), "s.json: 'A': \"scripts\" must be an array of at most 64 scripts"},
        {scene(manyScripts), "s.json: 'A': \"scripts\" must be an array of at most 64 scripts"},
        {one("3"), "s.json: 'A': every script needs a \"class\""},
        {one(R"({"assembly": "A.dll"})"), "s.json: 'A': every script needs a \"class\""},
        {one(R"({"class": 5, "assembly": "A.dll"})"), "s.json: 'A': every script needs a \"class\""},
        {one(R"({"class": "", "assembly": "A.dll"})"), "s.json: 'A': every script needs a \"class\""},
        {one(R"({"class": "Game.", "assembly": "A.dll"})"), "s.json: 'A': every script needs a \"class\""},
        {one(R"({"class": ".C", "assembly": "A.dll"})"), "s.json: 'A': every script needs a \"class\""},
        {one(R"({"class": "Game..C", "assembly": "A.dll"})"), "s.json: 'A': every script needs a \"class\""},
        {one(R"({"class": "Game.9C", "assembly": "A.dll"})"), "s.json: 'A': every script needs a \"class\""},
        {one(R"({"class": "Game.C-D", "assembly": "A.dll"})"), "s.json: 'A': every script needs a \"class\""},
        {one(R"({"class": ")" + longClass + R"(", "assembly": "A.dll"})"), "s.json: 'A': every script needs a \"class\""},
        {one(R"({"class": "N.C"})"), "s.json: 'A' script 'N.C': \"assembly\" must be a file name \"Name.dll\""},
        {one(R"({"class": "N.C", "assembly": 1})"), "s.json: 'A' script 'N.C': \"assembly\" must be a file name"},
        {one(R"({"class": "N.C", "assembly": "A.exe"})"), "s.json: 'A' script 'N.C': \"assembly\" must be a file name"},
        {one(R"({"class": "N.C", "assembly": ".dll"})"), "s.json: 'A' script 'N.C': \"assembly\" must be a file name"},
        {one(R"({"class": "N.C", "assembly": "../A.dll"})"), "s.json: 'A' script 'N.C': \"assembly\" must be a file name"},
        {one(R"({"class": "N.C", "assembly": "/tmp/A.dll"})"), "s.json: 'A' script 'N.C': \"assembly\" must be a file name"},
        {one(R"({"class": "N.C", "assembly": "A\u0000.dll"})"), "s.json: 'A' script 'N.C': \"assembly\" must be a file name"},
        {one(R"({"class": "N.C", "assembly": "A.dll", "enabled": 1})"), "s.json: 'A' script 'N.C': \"enabled\" must be true or false"},
        {one(R"({"class": "N.C", "assembly": "A.dll", "fields": []})"), "s.json: 'A' script 'N.C': \"fields\" must be an object of at most 256"},
        {one(R"({"class": "N.C", "assembly": "A.dll", "fields": )" + manyFields + "}"),
         "s.json: 'A' script 'N.C': \"fields\" must be an object of at most 256"},
        {one(R"({"class": "N.C", "assembly": "A.dll", "fields": {"a b": 1}})"), "s.json: 'A' script 'N.C': field name \"a b\" is not an identifier"},
        {one(R"({"class": "N.C", "assembly": "A.dll", "fields": {"n": 1, "n": 2}})"), "s.json: 'A' script 'N.C': field \"n\" is given twice"},
        {one(R"({"class": "N.C", "assembly": "A.dll", "fields": {"n": null}})"), "s.json: 'A' script 'N.C': field \"n\" must be a number"},
        {one(R"({"class": "N.C", "assembly": "A.dll", "fields": {"n": [1]}})"), "s.json: 'A' script 'N.C': field \"n\" must be a number"},
        {one(R"({"class": "N.C", "assembly": "A.dll", "fields": {"n": ")" + longText + R"("}})"),
         "s.json: 'A' script 'N.C': field \"n\" must be a number, true or false, or a string of at most 4096 bytes"},
    };
    for (const auto& c : cases)
    {
        SceneDescription bad;
        std::string error;
        // Cuts the text to 120 characters, as some of these are built to exceed limits and run to
        // thousands.
        EXPECT_FALSE(ParseSceneDescription(c.json, "s.json", bad, error)) << c.json.substr(0, 120);
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << c.json.substr(0, 120) << " gave: " << error;
    }
}
}

// build.json's raw files: a plain name with a content file or a generated clip, never both or
// neither, and nothing outside the content folder.
TEST(DataDescriptionTest, RawFilesAreReadAndBadOnesNamed)
{
    const std::string folder = (std::filesystem::temp_directory_path() / ("data-raw-" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/Scenes.json") << R"({"path": "Assets/S.derud"})";
    // The "name" must be plain, without a folder and not "..", and a missing one is reported as an
    // empty name. Each entry takes exactly one source: neither "file" nor "clip" is refused, and
    // so are both. The first row is read although no Textures/A.png was written to the folder, so
    // reading the description does not open the file.
    const struct
    {
        const char* raw;
        const char* message;   // empty: read
    } cases[] = {
        {R"([{"name": "a.png", "file": "Textures/A.png"}, {"name": "t.wav", "clip": {"name": "T", "tone": 300, "rate": 8000}}])", ""},
        {R"([])", ""},
        {R"({})", "build.json: \"rawFiles\" must be an array of objects"},
        {R"([3])", "build.json: every raw file is an object"},
        {R"([{"file": "A.png"}])", "build.json: a raw file needs a plain \"name\": \"\""},
        {R"([{"name": "x/a.png", "file": "A.png"}])", "a raw file needs a plain \"name\": \"x/a.png\""},
        {R"([{"name": "..", "file": "A.png"}])", "a raw file needs a plain \"name\": \"..\""},
        {R"([{"name": "a"}])", "the raw file \"a\" needs either a \"file\" or a \"clip\""},
        {R"([{"name": "a", "file": "A.png", "clip": {"name": "T"}}])", "the raw file \"a\" needs either a \"file\" or a \"clip\""},
        {R"([{"name": "a", "file": "../secret"}])", "the raw file's \"file\" must lie inside the content folder: \"../secret\""},
        {R"([{"name": "a", "file": "/etc/passwd"}])", "must lie inside the content folder"},
        {R"([{"name": "t", "clip": {"name": "T", "rate": 5}}])", "rate"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.raw);
        std::ofstream(folder + "/build.json", std::ios::trunc) << R"({"scenes": ["Scenes.json"], "rawFiles": )" << c.raw << "}";
        DataDescription description;
        std::string error;
        const bool read = LoadDataDescription(folder, description, error);
        // As in the table, an empty message means that the row must be read; what it holds is
        // checked after the loop.
        if (*c.message == 0)
        {
            EXPECT_TRUE(read) << error;
            continue;
        }
        EXPECT_FALSE(read);
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    // The last row left a faulty build.json behind, so a good one is written again before its
    // entries are looked at.
    std::ofstream(folder + "/build.json", std::ios::trunc)
        << R"({"scenes": ["Scenes.json"], "rawFiles": [{"name": "a.png", "file": "Textures/A.png"},
                 {"name": "t.wav", "clip": {"name": "T", "tone": 300, "rate": 8000}}]})";
    DataDescription description;
    std::string error;
    ASSERT_TRUE(LoadDataDescription(folder, description, error)) << error;
    ASSERT_EQ(description.rawFiles.size(), 2u);
    EXPECT_EQ(description.rawFiles[0].name, "a.png");
    EXPECT_EQ(description.rawFiles[0].file, "Textures/A.png");
    EXPECT_EQ(description.rawFiles[1].name, "t.wav");
    // An empty file tells an entry with a generated clip from one with a content file.
    EXPECT_TRUE(description.rawFiles[1].file.empty());
    // The clip is read with the same fields as an audio source's clip, so "tone" becomes toneHz
    // here too.
    EXPECT_EQ(description.rawFiles[1].sound.clip.toneHz, 300.0f);
    EXPECT_EQ(description.rawFiles[1].sound.clip.rate, 8000);
    std::filesystem::remove_all(folder);
}

// The four objects go from a light with most fields set down to none at all; the empty block
// between them shows that a light needs no field.
TEST(DataDescriptionTest, LightsAreReadAndBadOnesRefused)
{
    SceneDescription scene;
    std::string error;
    ASSERT_TRUE(ParseSceneDescription(R"({"path": "p", "gameObjects": [
        {"name": "Sun", "light": {"type": "directional", "color": [1, 0.9, 0.8, 1], "intensity": 0.8, "rotation": [50, -30, 0],
                                   "shadows": "soft"}},
        {"name": "Lamp", "light": {"type": "spot", "range": 6, "spotAngle": 45, "renderMode": "important", "shadows": "hard"}},
        {"name": "Bulb", "light": {}},
        {"name": "Plain"}]})",
                                      "l.json", scene, error))
        << error;
    const LightDescription& sun = scene.roots[0].light;
    ASSERT_TRUE(sun.present);
    // The type is written as a name and kept as a number: "directional" is 1, "spot" 0 and "point"
    // 2, which is not the order in which the message below lists them.
    EXPECT_EQ(1, sun.type);
    EXPECT_FLOAT_EQ(0.9f, sun.color[1]);
    EXPECT_FLOAT_EQ(0.8f, sun.intensity);
    EXPECT_FLOAT_EQ(-30.0f, sun.rotation[1]);
    // Shadows count up from "none" as 0 over "hard" as 1 to "soft" as 2.
    EXPECT_EQ(2, sun.shadows);
    const LightDescription& lamp = scene.roots[1].light;
    EXPECT_EQ(0, lamp.type);
    EXPECT_FLOAT_EQ(6.0f, lamp.range);
    EXPECT_FLOAT_EQ(45.0f, lamp.spotAngle);
    EXPECT_EQ(1, lamp.renderMode);
    EXPECT_EQ(1, lamp.shadows);
    // An empty object still makes a light. It is the object that counts, not what is in it.
    const LightDescription& bulb = scene.roots[2].light;
    EXPECT_TRUE(bulb.present);
    EXPECT_EQ(2, bulb.type) << "a point light by default";
    EXPECT_EQ(0, bulb.renderMode);
    EXPECT_EQ(0, bulb.shadows) << "no shadows by default";
    EXPECT_FALSE(scene.roots[3].light.present);

    // The cases hold just the light's JSON and the object around it is added below. Ranges are
    // tried just outside or well outside: a spot angle of 180, a range of 0, an intensity of 9.
    // Where only a field's name is given as the message, the wording is left open.
    const struct
    {
        const char* light;
        const char* message;
    } bad[] = {
        {R"("on")", "\"light\" must be an object"},
        {R"({"type": "area"})", "\"type\" must be \"directional\", \"point\" or \"spot\""},
        {R"({"renderMode": "loud"})", "\"renderMode\" must be"},
        {R"({"shadows": "dark"})", "\"shadows\" must be \"none\", \"hard\" or \"soft\""},
        {R"({"intensity": 9})", "intensity"},
        {R"({"range": 0})", "range"},
        {R"({"spotAngle": 180})", "spotAngle"},
        {R"({"color": [1, 1]})", "\"color\" must be 4 numbers"},
        {R"({"rotation": [0, 4000, 0]})", "\"rotation\" must be 3 angles"},
    };
    for (const auto& c : bad)
    {
        SceneDescription refused;
        std::string message;
        // The first literal is turned into a string explicitly, since adding a plain pointer to a
        // literal would not compile.
        const std::string text = std::string(R"({"path": "p", "gameObjects": [{"name": "L", "light": )") + c.light + "}]}";
        EXPECT_FALSE(ParseSceneDescription(text, "l.json", refused, message)) << c.light;
        // Searches anywhere in the message, because the cases leave out the file and object names
        // in front.
        EXPECT_NE(std::string::npos, message.find(c.message)) << c.light << ": " << message;
    }
}

// The first probe sets its fields, the second is an empty block and shows the defaults, so "Plain"
// has a probe here, unlike the plain objects of other tests.
TEST(DataDescriptionTest, ReflectionProbesAreReadAndBadOnesRefused)
{
    SceneDescription scene;
    std::string error;
    ASSERT_TRUE(ParseSceneDescription(R"({"path": "p", "gameObjects": [
        {"name": "Probe", "reflectionProbe": {"size": [4, 2, 6], "importance": 3, "boxProjection": true, "color": [0.1, 0.2, 0.3, 1]}},
        {"name": "Plain", "reflectionProbe": {}}]})",
                                      "r.json", scene, error))
        << error;
    const ReflectionProbeDescription& probe = scene.roots[0].reflectionProbe;
    ASSERT_TRUE(probe.present);
    EXPECT_EQ(6.0f, probe.size[2]);
    EXPECT_EQ(3, probe.importance);
    EXPECT_TRUE(probe.boxProjection);
    EXPECT_FLOAT_EQ(0.2f, probe.color[1]);
    EXPECT_EQ(10.0f, scene.roots[1].reflectionProbe.size[0]) << "the component's default box";
    EXPECT_FALSE(scene.roots[1].reflectionProbe.boxProjection);

    // A side of 0 is refused, as is a size of two numbers. Colors stay between 0 and 1, so a 2
    // fails, and 5000 is beyond the range of "importance".
    const struct
    {
        const char* probe;
        const char* message;
    } bad[] = {
        {R"([1])", "\"reflectionProbe\" must be an object"},
        {R"({"size": [1, 0, 1]})", "\"size\" must be 3 numbers above 0"},
        {R"({"size": [1, 1]})", "size"},
        {R"({"color": [2, 0, 0, 1]})", "\"color\" must be 4 numbers from 0 to 1"},
        {R"({"boxProjection": 1})", "\"boxProjection\" must be true or false"},
        {R"({"importance": 5000})", "importance"},
    };
    for (const auto& c : bad)
    {
        SceneDescription refused;
        std::string message;
        const std::string text = std::string(R"({"path": "p", "gameObjects": [{"name": "R", "reflectionProbe": )") + c.probe + "}]}";
        EXPECT_FALSE(ParseSceneDescription(text, "r.json", refused, message)) << c.probe;
        EXPECT_NE(std::string::npos, message.find(c.message)) << c.probe << ": " << message;
    }
}

// Settings left out stay empty optionals and are not filled with a guess, so whoever uses them can
// tell "not given" from a given value. Fog is a plain switch instead, turned on by its block.
TEST(DataDescriptionTest, RenderSettingsAreReadAndBadOnesRefused)
{
    SceneDescription scene;
    std::string error;
    ASSERT_TRUE(ParseSceneDescription(R"({"path": "p", "renderSettings": {
        "fog": {"mode": "linear", "color": [0.1, 0.2, 0.3, 1], "start": 5, "end": 5},
        "ambient": {"mode": "gradient", "sky": [0.5, 0.6, 0.7, 1], "intensity": 1.5}}})",
                                      "r.json", scene, error))
        << error;
    const RenderSettingsDescription& r = scene.renderSettings;
    EXPECT_TRUE(r.fog);
    // "linear" is kept as 1; the fog left without a mode further down gets 3.
    EXPECT_EQ(1, r.fogMode);
    // Has to stop the test on an empty optional, because the next line dereferences it.
    ASSERT_TRUE(r.fogColor.has_value());
    EXPECT_FLOAT_EQ(0.2f, (*r.fogColor)[1]);
    // The fallback of -1 makes a missing value fail the comparison without reading an empty
    // optional.
    EXPECT_EQ(5.0f, r.fogStart.value_or(-1));
    EXPECT_EQ(5.0f, r.fogEnd.value_or(-1)) << "start = end is a fog, the settings' consistency check widens it";
    EXPECT_FALSE(r.fogDensity.has_value()) << "what is left out keeps the class default";
    // The ambient modes have numbers of their own: "gradient" is 1 here and "flat" is 3 below.
    EXPECT_EQ(1, r.ambientMode.value_or(-1));
    EXPECT_FLOAT_EQ(0.6f, (*r.ambientSky)[1]);
    EXPECT_FALSE(r.ambientEquator.has_value());
    EXPECT_EQ(1.5f, r.ambientIntensity.value_or(-1));
    EXPECT_FALSE(r.sky.present);

    // The sky is read from a scene of its own, so that no fog or ambient block can hide what it
    // does alone.
    SceneDescription sky;
    ASSERT_TRUE(ParseSceneDescription(R"({"path": "p", "renderSettings": {"skybox": {"kind": "cubemap", "top": [0, 0, 1, 1], "size": 16}}})",
                                      "r.json", sky, error))
        << error;
    EXPECT_TRUE(sky.renderSettings.sky.present);
    EXPECT_TRUE(sky.renderSettings.sky.cubemap);
    EXPECT_EQ(16, sky.renderSettings.sky.size);
    EXPECT_EQ(1.0f, sky.renderSettings.sky.top[2]);
    EXPECT_FALSE(sky.renderSettings.fog) << "a sky alone turns no fog on";

    SceneDescription plain;
    // An empty "fog" object is enough to turn the fog on.
    ASSERT_TRUE(ParseSceneDescription(R"({"path": "p", "renderSettings": {"fog": {}, "ambient": {"mode": "flat"}}})", "r.json", plain, error));
    EXPECT_TRUE(plain.renderSettings.fog);
    EXPECT_EQ(3, plain.renderSettings.fogMode) << "exponential squared by default";
    EXPECT_EQ(3, plain.renderSettings.ambientMode.value_or(-1)) << "flat is the settings' mode 3";
    ASSERT_TRUE(ParseSceneDescription(R"({"path": "p"})", "r.json", plain, error));
    EXPECT_FALSE(plain.renderSettings.fog) << "a scene parsed again forgets its earlier settings";
    EXPECT_FALSE(plain.renderSettings.ambientMode.has_value());

    // An end of 2 before a start of 10 is refused, while equal distances were read above, so the
    // limit includes equality. Of the sky sizes, 48 is no power of two, and 2048 is one but too
    // large. Names outside the known modes are refused, among them "off": fog is turned off by
    // leaving its block out.
    const struct
    {
        const char* settings;
        const char* message;
    } bad[] = {
        {R"([])", "\"renderSettings\" must be an object"},
        {R"({"fog": true})", "\"fog\" must be an object"},
        {R"({"fog": {"mode": "off"}})", "the fog's \"mode\" must be"},
        {R"({"fog": {"mode": "thick"}})", "the fog's \"mode\" must be"},
        {R"({"fog": {"density": 2}})", "density"},
        {R"({"fog": {"start": 10, "end": 2}})", "\"end\" must not be nearer than its \"start\""},
        {R"({"fog": {"color": [1]}})", "\"color\" must be 4 numbers"},
        {R"({"ambient": 3})", "\"ambient\" must be an object"},
        {R"({"ambient": {"mode": "custom"}})", "the ambient \"mode\" must be"},
        {R"({"ambient": {"intensity": -1}})", "intensity"},
        {R"({"ambient": {"ground": "grey"}})", "\"ground\" must be 4 numbers"},
        {R"({"skybox": "blue"})", "\"skybox\" must be an object"},
        {R"({"skybox": {"kind": "procedural"}})", "the skybox's \"kind\" must be"},
        {R"({"skybox": {"size": 48}})", "\"size\" must be a power of two"},
        {R"({"skybox": {"size": 2048}})", "size"},
        {R"({"skybox": {"top": [1, 1, 1]}})", "\"top\" must be 4 numbers"},
    };
    for (const auto& c : bad)
    {
        SceneDescription refused;
        std::string message;
        // A case fills in the whole "renderSettings" value, so the first one can give an array in
        // its place.
        const std::string text = std::string(R"({"path": "p", "renderSettings": )") + c.settings + "}";
        EXPECT_FALSE(ParseSceneDescription(text, "r.json", refused, message)) << c.settings;
        EXPECT_NE(std::string::npos, message.find(c.message)) << c.settings << ": " << message;
    }
}

// The builders' --graphics-apis list: codes separated by commas, anything else refused whole.
TEST(DataDescriptionTest, ACommandLinesGraphicsAPIListIsReadOrRefusedWhole)
{
    struct Case
    {
        const char* text;
        bool read;
        std::vector<int> codes;
    };
    // Order is kept, so "16,11" gives 16 and then 11. An empty place before, between or after
    // commas spoils the list, and so do a sign, a space or another separator. The last text
    // consists of digits only but is too large for an int, and it must be refused rather than
    // wrapped.
    const Case cases[] = {
        {"16,11", true, {16, 11}}, {"8", true, {8}},     {"16,11,8", true, {16, 11, 8}}, {"", false, {}},     {"16,", false, {}},
        {",16", false, {}},         {"16,,11", false, {}}, {"16;11", false, {}},          {"-16", false, {}}, {"Metal", false, {}},
        {"16 ,11", false, {}},      {"99999999999999999999", false, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        // Starts with a 1 that no row expects. A list that is read must replace it and not append
        // to it, and a refused one must leave the vector empty, without the codes before the
        // fault.
        std::vector<int> codes = {1};
        EXPECT_EQ(c.read, ParseGraphicsAPICodes(c.text, codes));
        EXPECT_EQ(c.codes, codes);
    }
}
