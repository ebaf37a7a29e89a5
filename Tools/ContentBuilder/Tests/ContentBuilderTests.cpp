// The content builder as a process: the real content built twice, read back by the player, and
// the builds its refusals stop (with the previous folder left as it was).
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "Tools/AppRoad/ShellProcess.h"

namespace
{
namespace fs = std::filesystem;

struct ProcessRun
{
    int status = -1;
    std::string output;
};

// The builder and the player run under the runner's hang guard: far above a build of the
// content, then killed with a failure naming the command.
ProcessRun RunCommand(const std::string& command)
{
    const approad::ProgramRun program = approad::RunShellCommand(command, 15 * 60);
    ProcessRun run;
    run.status = program.status;
    run.output = program.output;
    return run;
}

std::string TestRoot()
{
    static const std::string root = (fs::temp_directory_path() / ("content-builder-tests-" + std::to_string(getpid()))).string();
    return root;
}

// A fresh "<name>/Data" holding the build's assemblies, as the build's own data folder does.
std::string FreshDataFolder(const std::string& name)
{
    const fs::path folder = fs::path(TestRoot()) / name / "Data";
    fs::remove_all(folder.parent_path());
    fs::create_directories(folder / "Managed");
    for (const auto& entry : fs::directory_iterator(DERUD_MANAGED_DIR))
        if (entry.path().extension() == ".dll")
            fs::copy_file(entry.path(), folder / "Managed" / entry.path().filename());
    return folder.string();
}

ProcessRun BuildContent(const std::string& dataFolder, const std::string& faultCase = std::string())
{
    std::string command = faultCase.empty() ? std::string() : "env CONTENT_BUILDER_CASE=" + faultCase + " ";
    command += std::string(DERUD_CONTENT_BUILDER_EXE) + " " + DERUD_CONTENT_DIR + " " + dataFolder + " --tool " + DERUD_TEST_TOOL_ASSEMBLY +
               " " + DERUD_CONTENT_BUILDER_ASSEMBLY_ARGS;
    return RunCommand(command);
}

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every file of the folder (and of the bundle folder around it) but the assemblies, by
// relative path.
std::map<std::string, std::string> FolderContents(const fs::path& bundle)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(bundle))
    {
        const std::string relative = fs::relative(entry.path(), bundle).string();
        if (entry.is_regular_file() && relative.find("Managed/") == std::string::npos)
            files[relative] = ReadFile(entry.path());
    }
    return files;
}

// The player over a built folder's engine demo (build.json's scene 4, where the builder scripts
// put their launcher, probes and logging) for 8 frames.
std::string EngineDemoRunCommand(const fs::path& persistent, const std::string& dataFolder)
{
    return "env XDG_DATA_HOME=" + persistent.string() + " " + DERUD_PLAYER_EXE + " --data " + dataFolder +
           " --graphics headless --first-scene 4 --frames 8";
}

// The engine demo's run with a persistent folder of its own under the tests' root
// ("<root>/<name>-persistent/zoriv3o"), so no run writes into the user's folders.
ProcessRun RunPlayer(const std::string& dataFolder, const std::string& name)
{
    const fs::path persistent = fs::path(TestRoot()) / (name + "-persistent");
    fs::remove_all(persistent);
    fs::create_directories(persistent);
    return RunCommand(EngineDemoRunCommand(persistent, dataFolder));
}

fs::path PersistentFolderOf(const std::string& name)
{
    return fs::path(TestRoot()) / (name + "-persistent") / "zoriv3o";
}

size_t CountOf(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

class ContentBuilderTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_Reference = new std::string(FreshDataFolder("reference"));
        s_ReferenceBuild = new ProcessRun(BuildContent(*s_Reference));
    }
    static void TearDownTestSuite()
    {
        delete s_Reference;
        delete s_ReferenceBuild;
        std::error_code ignored;
        fs::remove_all(TestRoot(), ignored);
    }
    // The engine demo's run over the reference build logs the probe's line whole.
    static void ExpectTheEngineDemoToLog(const std::string& name, const std::string& line)
    {
        ASSERT_EQ(0, s_ReferenceBuild->status) << s_ReferenceBuild->output;
        const ProcessRun run = RunPlayer(*s_Reference, name);
        ASSERT_EQ(0, run.status) << run.output;
        EXPECT_THAT(run.output, ::testing::HasSubstr(line + "\n"));
    }
    static std::string* s_Reference;
    static ProcessRun* s_ReferenceBuild;
};
std::string* ContentBuilderTest::s_Reference = nullptr;
ProcessRun* ContentBuilderTest::s_ReferenceBuild = nullptr;

TEST_F(ContentBuilderTest, TwoBuildsOfTheContentAreByteIdentical)
{
    ASSERT_EQ(0, s_ReferenceBuild->status) << s_ReferenceBuild->output;
    const std::string second = FreshDataFolder("second");
    const ProcessRun build = BuildContent(second);
    ASSERT_EQ(0, build.status) << build.output;
    const auto a = FolderContents(fs::path(*s_Reference).parent_path());
    const auto b = FolderContents(fs::path(second).parent_path());
    EXPECT_GE(a.size(), 8u);
    ASSERT_EQ(a.size(), b.size());
    for (const auto& [name, bytes] : a)
    {
        ASSERT_TRUE(b.count(name)) << name;
        EXPECT_TRUE(bytes == b.at(name)) << name << " differs between two builds";
    }
    EXPECT_TRUE(a.count("Data/resources.assets"));
    EXPECT_FALSE(fs::exists(second + ".building"));
}

// The player reads the prefabs, the launcher's reference list and the config asset back: it
// creates the three managers one per frame, in list order, each waking before the next exists,
// and the probe sees the launch two frames after the last.
TEST_F(ContentBuilderTest, ThePlayerLaunchesTheBuiltManagersOnePerFrame)
{
    ASSERT_EQ(0, s_ReferenceBuild->status) << s_ReferenceBuild->output;
    const ProcessRun run = RunPlayer(*s_Reference, "launch");
    EXPECT_EQ(0, run.status) << run.output;
    EXPECT_THAT(run.output, ::testing::ContainsRegex("ManagerLauncher: creating PoolManager\\.(.|\n)*"
                                                     "ManagerLauncher: PoolManager created\\.(.|\n)*"
                                                     "ManagerLauncher: creating ProbeManagerA\\.(.|\n)*"
                                                     "ProbeManagerA: Init at frame 2(.|\n)*"
                                                     "ManagerLauncher: ProbeManagerA created\\.(.|\n)*"
                                                     "ManagerLauncher: creating ProbeManagerB\\.(.|\n)*"
                                                     "ProbeManagerB: Init at frame 3(.|\n)*"
                                                     "ManagerLauncher: ProbeManagerB created\\.(.|\n)*"
                                                     "LaunchProbe: managers launched at frame 5"));
    EXPECT_THAT(run.output, ::testing::Not(::testing::HasSubstr("no reference dictionary asset")));
    EXPECT_THAT(run.output, ::testing::Not(::testing::HasSubstr("gave no object")));
}

// The build lists the content scripts' methods run on load: the player runs the one marked for
// before the first scene's objects wake ahead of the launcher's first line, and the other after.
TEST_F(ContentBuilderTest, ThePlayerRunsTheBuiltLoadMethodsAroundTheFirstScenesAwake)
{
    ASSERT_EQ(0, s_ReferenceBuild->status) << s_ReferenceBuild->output;
    const ProcessRun run = RunPlayer(*s_Reference, "load-methods");
    ASSERT_EQ(0, run.status) << run.output;
    EXPECT_EQ(1u, CountOf(run.output, "LoadMethodsProbe: before the first scene wakes")) << run.output;
    EXPECT_EQ(1u, CountOf(run.output, "LoadMethodsProbe: after the first scene woke")) << run.output;
    const size_t before = run.output.find("LoadMethodsProbe: before"), after = run.output.find("LoadMethodsProbe: after");
    EXPECT_LT(before, after);
    EXPECT_LT(before, run.output.find("ManagerLauncher: creating PoolManager"));
}

// The engine demo's logging set-up read back by the player: its configuration asset applies when
// the scene wakes, and the file appender writes "Logs/framework.log" under the persistent folder.
// Engine console lines reach the file once each and are not echoed back to the console; the
// framework's own lines reach both once.
TEST_F(ContentBuilderTest, ThePlayerLogsEachLineOnceIntoTheFrameworkLog)
{
    ASSERT_EQ(0, s_ReferenceBuild->status) << s_ReferenceBuild->output;
    const ProcessRun run = RunPlayer(*s_Reference, "logging");
    ASSERT_EQ(0, run.status) << run.output;
    EXPECT_EQ(1u, CountOf(run.output, "Logging: configuration applied.")) << run.output;
    EXPECT_EQ(0u, CountOf(run.output, "Logging: default set-up")) << run.output;

    const fs::path logFile = PersistentFolderOf("logging") / "Logs" / "framework.log";
    ASSERT_TRUE(fs::exists(logFile)) << logFile << "\n" << run.output;
    const std::string log = ReadFile(logFile);
    EXPECT_NE(0, log.compare(0, 3, "\xEF\xBB\xBF")) << "the log starts with a byte-order mark";
    const char* engineLines[] = {"ProbeManagerA: Init at frame 2", "ProbeManagerB: Init at frame 3", "LaunchProbe: managers launched at frame 5"};
    for (const char* line : engineLines)
    {
        EXPECT_EQ(1u, CountOf(log, std::string("DEBUG Engine - ") + line)) << line << "\n" << log;
        EXPECT_EQ(1u, CountOf(log, line)) << line << "\n" << log;
        EXPECT_EQ(1u, CountOf(run.output, line)) << line << " reached the console more than once";
    }
    const char* frameworkLines[] = {"INFO TolvarEngine.DerudEditorConfigurator - Logging: configuration applied.",
                                    "INFO TolvarEngine.ManagerLauncher - ManagerLauncher: creating PoolManager.",
                                    "INFO TolvarEngine.ManagerLauncher - ManagerLauncher: ProbeManagerB created."};
    for (const char* line : frameworkLines)
    {
        EXPECT_EQ(1u, CountOf(log, line)) << line << "\n" << log;
        EXPECT_EQ(1u, CountOf(run.output, line)) << line;
    }
    // Every line of the file is whole: a level and a logger before the message.
    std::istringstream lines(log);
    size_t count = 0;
    for (std::string line; std::getline(lines, line); ++count)
        EXPECT_THAT(line, ::testing::MatchesRegex("[0-9]+ \\[[0-9]+\\] (DEBUG|INFO|WARN|ERROR|FATAL) [A-Za-z.]+ - .*")) << line;
    EXPECT_GE(count, 9u);

    // A second run starts the file afresh.
    const ProcessRun again = RunCommand(EngineDemoRunCommand(PersistentFolderOf("logging").parent_path(), *s_Reference));
    ASSERT_EQ(0, again.status) << again.output;
    EXPECT_EQ(1u, CountOf(ReadFile(logFile), "ProbeManagerA: Init at frame 2"));
}

// The framework's data read back by the player through the framework's readers (the engine
// demo's probe logs what it found): the layer table, each screen prefab found by its GUID in the
// reference dictionary with its screen class, layer and cameras, the level references, the
// resolution variants and the quality manager prefab's levels and tester.
TEST_F(ContentBuilderTest, ThePlayerReadsTheScreenResolutionAndQualityDataBack)
{
    ExpectTheEngineDemoToLog("framework-data",
        "FrameworkDataProbe: layers Main=0 Popup=1 Notification=2 BuildVersion=3; "
        "screens MainScreen(UIScreen layer 0, 1 cameras) SecondScreen(UIScreen layer 0, 2 cameras) PopupScreen(UIScreen layer 1, 1 cameras) "
        "BuildVersionScreen(BuildVersionScreen layer 3, 1 cameras) Transition(UIScreen layer 2, 1 cameras) Loading(UIScreenLoading layer 2, 1 cameras); "
        "levels Screens Level1 Level2; resolutions HD[641-1200] SD[0-640] UHD[1201-4320]; "
        "quality Fastest Fast Simple Good Beautiful Fantastic, tester QualityTester");
}

// The framework's atlas read back by the player (the engine demo's probe logs it): the atlas
// asset's entries, its data's texture and records with their borders and padded sizes, the
// cache manager prefab, and the atlas button whose transition override (tint and swap) the
// engine's own transition field cannot hold, so that field keeps its default.
TEST_F(ContentBuilderTest, ThePlayerReadsTheFrameworkAtlasBack)
{
    ExpectTheEngineDemoToLog("framework-atlas",
        "FrameworkAtlasProbe: atlas FrameworkAtlas entries 3, texture 64x64, 100 per unit, sprites "
        "plain(x:4.00, y:4.00, width:16.00, height:16.00) border (0.0, 0.0, 0.0, 0.0) padded 16x16 "
        "bordered(x:24.00, y:4.00, width:16.00, height:16.00) border (4.0, 4.0, 4.0, 4.0) padded 16x16 "
        "padded(x:44.00, y:4.00, width:12.00, height:10.00) border (0.0, 0.0, 0.0, 0.0) padded 16x16; "
        "manager AtlasMakerCacheManager; "
        "button AtlasButton pressed bordered, transition ColorTintAndSpriteSwap (engine ColorTint), atlas FrameworkAtlas");
}

// The framework's list screen and entry read back by the player (the engine demo's probe logs
// them): the screen, the list's configuration and parts in their order, the elastic clamp, the
// clipped, dragged and wheeled mask, the auto-hidden, auto-scaled vertical scrollbar, the fill of 200
// entries, the atlas button in the screen's slot on the list's layer, and the entry prefab.
TEST_F(ContentBuilderTest, ThePlayerReadsTheFrameworkListBack)
{
    ExpectTheEngineDemoToLog("framework-list",
        "FrameworkListProbe: screen ListScreen (layer 0, 1 cameras); list TopToBottom, 14 shown, spacing 4, parts "
        "VirtualScrollListConfig DefaultVirtualScrollListController ScrollListViewport VirtualScrollListItemContainer "
        "VirtualScrollerControllerVertical DefaultPositioningBehaviour VerticalScrollBehaviour MomentumDragBehaviour "
        "ElasticBoundsClampBehaviour VirtualScrollList; clamp 0.2 back (0.0, 600.0); mask Mask 300x400 clipped dragged wheeled; "
        "scrollbar Scrollbar TopToBottom vertical auto-hidden auto-scaled; fill 200 of ListEntry; "
        "slot AtlasButton plain/bordered, atlas FrameworkAtlas, layer 5; entry ListEntry 280x36 ListEntryView");
}

// The widget fonts read back by the player (the engine demo's probe logs them): both glyph
// tables with their kerning, each font's printed sample, and the dynamic font's engine font; and
// the movie editors' four text-card fonts.
TEST_F(ContentBuilderTest, ThePlayerReadsTheWidgetFontsBack)
{
    ASSERT_EQ(0, s_ReferenceBuild->status) << s_ReferenceBuild->output;
    const ProcessRun run = RunPlayer(*s_Reference, "widget-fonts");
    ASSERT_EQ(0, run.status) << run.output;
    EXPECT_THAT(run.output, ::testing::HasSubstr(
        "WidgetFontProbe: Widgets/Fonts/HD/Liberation Sans(size 32, 128 glyphs, 95 kerning pairs, symbol Smile, 190 x 32) "
        "Widgets/Fonts/SD/Liberation Sans(size 16, 128 glyphs, 59 kerning pairs, symbol Smile, 95 x 16) "
        "Widgets/Fonts/Dynamic(dynamic Liberation Sans Dynamic)\n"));
    // The movie editors' text-card fonts, in the order of the text-field manager's table.
    // FreeSans keeps its kerning in a table the glyph sheet does not read.
    EXPECT_THAT(run.output, ::testing::HasSubstr(
        "WidgetFontProbe: Fonts/Cards/DejaVu Sans(size 32, 128 glyphs, 581 kerning pairs, symbol Smile, 201 x 32) "
        "Fonts/Cards/DejaVu Serif(size 32, 128 glyphs, 374 kerning pairs, symbol Smile, 205 x 32) "
        "Fonts/Cards/Liberation Sans Bold(size 32, 128 glyphs, 92 kerning pairs, symbol Smile, 196 x 32) "
        "Fonts/Cards/FreeSans(size 32, 128 glyphs, 0 kerning pairs, symbol Smile, 187 x 32)\n"));
}

// The terrain data asset made through the terrain script API comes back from its resource path
// whole: heights, both layers' alphamap weights, the grass counts and the trees.
TEST_F(ContentBuilderTest, ThePlayerReadsTheGeneratedTerrainDataBack)
{
    ASSERT_EQ(0, s_ReferenceBuild->status) << s_ReferenceBuild->output;
    const ProcessRun run = RunPlayer(*s_Reference, "terrain-data");
    ASSERT_EQ(0, run.status) << run.output;
    EXPECT_THAT(run.output, ::testing::HasSubstr(
        "TerrainAssetProbe: GeneratedTerrain 129 x 129 heights over 128 x 24 x 128, centre at 14.54, 2 layers in 1 alphamaps "
        "of 64 (rock 1.00 on the hill, 0.00 in the corner), detail 128 with 45304 blades, 100 trees of Terrain Tree\n"));
}

// The built-in pictures and filter overlays, which scripts only draw, come back unreadable, so
// the player keeps no CPU copy of them (a drag's copy of a strip entry shares a built-in picture).
// A texture saved the ordinary way stays readable. An unreadable texture keeps its size (its
// pixels went to the device).
TEST_F(ContentBuilderTest, OnlyTheTexturesScriptsReadComeBackReadable)
{
    ASSERT_EQ(0, s_ReferenceBuild->status) << s_ReferenceBuild->output;
    const ProcessRun run = RunPlayer(*s_Reference, "texture-readability");
    ASSERT_EQ(0, run.status) << run.output;
    const struct
    {
        const char* path;
        const char* state;
    } cases[] = {
        {"BuiltInImages/Poster", "1280 x 720 unreadable"},          {"BuiltInImages/Poster_Thumbnail", "356 x 200 unreadable"},
        {"BuiltInImages/Meadow", "1280 x 720 unreadable"},          {"BuiltInImages/Meadow_Thumbnail", "356 x 200 unreadable"},
        {"BuiltInImages/Night", "1280 x 720 unreadable"},           {"BuiltInImages/Night_Thumbnail", "356 x 200 unreadable"},
        {"BuiltInImages/Credits", "1280 x 720 unreadable"},         {"BuiltInImages/Credits_Thumbnail", "356 x 200 unreadable"},
        {"Filters/Clear", "4 x 4 unreadable"},                      {"Filters/Clear_Thumbnail", "4 x 4 unreadable"},
        {"Filters/Vignette", "1280 x 720 unreadable"},              {"Filters/Vignette_Thumbnail", "356 x 200 unreadable"},
        {"Filters/Grain", "1280 x 720 unreadable"},                 {"Filters/Grain_Thumbnail", "356 x 200 unreadable"},
        {"Filters/LightLeak", "1280 x 720 unreadable"},             {"Filters/LightLeak_Thumbnail", "356 x 200 unreadable"},
        {"Screens/Tutorial/Slide1", "360 x 202 readable"},
    };
    const size_t at = run.output.find("TextureReadabilityProbe:");
    ASSERT_NE(std::string::npos, at) << run.output;
    const std::string line = run.output.substr(at, run.output.find('\n', at) - at);
    for (const auto& c : cases)
        EXPECT_THAT(line, ::testing::HasSubstr(std::string(" ") + c.path + " " + c.state + ";")) << line;
}

// The movie editors' screens come back by the references their screens table values give, as
// the screen manager asks for them, and each inactive copy holds every reference its prefab set
// inside itself; so do the pieces they instantiate (list entries, picture items, the text-field
// manager's text fields). The frame-rate and duration sliders step through 30 video frames; the
// poster screen carries its marker component.
TEST_F(ContentBuilderTest, ThePlayerLoadsTheMovieEditorsScreensWithTheirReferencesWired)
{
    ASSERT_EQ(0, s_ReferenceBuild->status) << s_ReferenceBuild->output;
    const ProcessRun run = RunPlayer(*s_Reference, "editor-screens");
    ASSERT_EQ(0, run.status) << run.output;
    const struct
    {
        const char* screen;
        std::vector<std::string> parts;
    } cases[] = {
        {"MOVIE_POSTER_MENU Screens/Menus/MoviePosterMenu MoviePosterMenu",
         {"thumbnailPrefab Screens/Menus/BuiltInImageItem BuiltInImageItem wired", "; with MoviePosterData"}},
        {"NEW_FRAME_MENU Screens/Menus/NewFrameMenu NewFrameMenu", {}},
        {"SELECT_IMAGE_MENU Screens/Menus/SelectImageMenu SelectImageMenu", {"thumbnailPrefab Screens/Menus/BuiltInImageItem BuiltInImageItem wired"}},
        {"EDIT_MOVIE_MENU Screens/Menus/Edit Movie/EditMovieMenu EditMovieMenu",
         {"filterToggles 6", "speedSlider 30 steps", "frameItemPrefab Screens/Menus/Edit Movie/EditableFrameEntry EditableFrameScrollListContent iconSlots 3 wired"}},
        {"EDIT_FRAME_MENU Screens/Menus/Edit Frame/EditFrameMenu EditFrameMenu",
         {"durationSlider 30 steps", "frameItemPrefab Screens/Menus/Edit Frame/FrameEntry FrameScrollListContent iconSlots 3 wired"}},
        {"EDIT_TEXT_MENU Screens/Menus/EditTextMenu EditTextMenu", {"colorToggles 8 colorSwatches 8 fontToggles 4 fontLabels 4"}},
        {"CREDITS_MENU Screens/Menus/Credits/CreditsMenu CreditsMenu", {"itemPrefab Screens/Menus/Credits/CreditsLine CreditsListItem wired"}},
        {"QUICK_PREVIEW_MENU Screens/Menus/QuickPreviewMenu QuickPreviewMenu", {}},
        {"TextFieldManager Managers/TextFieldManager TextFieldManager",
         {"TextFieldPrefab Screens/TextFields/TextField TextField wired", "TitleFieldPrefab Screens/TextFields/TitleField TextField wired",
          "AuthorFieldPrefab Screens/TextFields/AuthorField TextField wired"}},
    };
    for (const auto& expected : cases)
    {
        const std::string start = std::string("EditorScreensProbe: ") + expected.screen;
        const size_t at = run.output.find(start);
        ASSERT_NE(std::string::npos, at) << start << "\n" << run.output;
        const std::string line = run.output.substr(at, run.output.find('\n', at) - at);
        const std::string screenPart = line.substr(0, line.find(';'));
        EXPECT_THAT(screenPart, ::testing::ContainsRegex(" wired \\([0-9]+ references\\)$")) << line;
        EXPECT_THAT(line, ::testing::Not(::testing::HasSubstr("faults:"))) << line;
        EXPECT_THAT(line, ::testing::Not(::testing::HasSubstr("missing"))) << line;
        for (const std::string& part : expected.parts)
            EXPECT_THAT(line, ::testing::HasSubstr(part)) << line;
    }
}

// A list's camera fits its viewport between two markers seen by its screen's camera, and the
// list's first layout takes that viewport as its view. The credits screen, made in a coroutine
// step as the screen manager makes it, must have its window (940 x 560 units centred 40 below
// the middle of a 720-unit-high screen) in fractions of the screen once its first frame is over,
// before its root's own start has run: a root saved unscaled fits it in units there, and the
// list then takes the whole screen as its view.
TEST_F(ContentBuilderTest, TheCreditsListsCameraFitsItsWindowInItsFirstFrame)
{
    ASSERT_EQ(0, s_ReferenceBuild->status) << s_ReferenceBuild->output;
    const ProcessRun run = RunPlayer(*s_Reference, "credits-window");
    ASSERT_EQ(0, run.status) << run.output;
    const std::string start = "EditorScreensProbe: credits window ";
    const size_t at = run.output.find(start);
    ASSERT_NE(std::string::npos, at) << run.output;
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
    ASSERT_EQ(4, std::sscanf(run.output.c_str() + at + start.size(), "%f %f %f %f", &x, &y, &width, &height)) << run.output;
    EXPECT_NEAR(40.0f / 720.0f, y, 1e-3f);
    EXPECT_NEAR(560.0f / 720.0f, height, 1e-3f);
    EXPECT_NEAR(0.5f, x + width / 2.0f, 1e-3f);
    EXPECT_GT(x, 0.0f);
    EXPECT_GT(width, 0.0f);
    EXPECT_LT(x + width, 1.0f);
}

// The banks' synthesised clips come back from the data folder's sound resource as the player
// decodes them: the first of each bank at its length and rate, not silent.
TEST_F(ContentBuilderTest, ThePlayerReadsTheSoundBanksClipsBack)
{
    ASSERT_EQ(0, s_ReferenceBuild->status) << s_ReferenceBuild->output;
    const ProcessRun run = RunPlayer(*s_Reference, "sound-banks");
    ASSERT_EQ(0, run.status) << run.output;
    EXPECT_THAT(run.output, ::testing::HasSubstr(
        "SoundBankProbe: banks 1=MusicBank(additional, Music, 1 items, Studio Theme 88200 samples at 22050 Hz, sounding) "
        "2=InterfaceBank(additional, Interface, 9 items, UI_Click 882 samples at 22050 Hz, sounding) "
        "4=FranchiseSoundsBank(additional, FranchiseSounds, 9 items, Bird Tweet 3528 samples at 22050 Hz, sounding) "));
}

// The animation scene's walker (build.json's scene 12) and button play clips the builder compiled
// into muscle clips: the player loads each with its muscle clip, so each runs over its second.
TEST_F(ContentBuilderTest, TheWalkersClipsComeWithTheMuscleClipsTheyLoopBy)
{
    ASSERT_EQ(0, s_ReferenceBuild->status) << s_ReferenceBuild->output;
    const fs::path persistent = fs::path(TestRoot()) / "walker-persistent";
    fs::remove_all(persistent);
    fs::create_directories(persistent);
    const ProcessRun run = RunCommand("env XDG_DATA_HOME=" + persistent.string() + " " + DERUD_PLAYER_EXE + " --data " + *s_Reference +
                                      " --graphics headless --first-scene 12 --frames 2");
    ASSERT_EQ(0, run.status) << run.output;
    EXPECT_THAT(run.output, ::testing::HasSubstr(
        "HumanoidClipsProbe: Idle loops over 1.00 s Walk loops over 1.00 s Wave loops over 1.00 s\n"));
    // The button beside it plays clips its builder made of curve records: the build gave each
    // its muscle clip, the resting one looping as its state does.
    EXPECT_THAT(run.output, ::testing::HasSubstr("AnimatorButtonPress: clips Normal loops over 1.00 s Pressed plays once over 1.00 s\n"));
}

// Every sound name the app's texts classes hold is an item of the built interface bank, with a
// clip of its own that is not silent: a name the bank lacks would play nothing.
TEST_F(ContentBuilderTest, EveryInterfaceCueTheAppNamesIsInTheBuiltBank)
{
    ASSERT_EQ(0, s_ReferenceBuild->status) << s_ReferenceBuild->output;
    const ProcessRun run = RunPlayer(*s_Reference, "interface-cues");
    ASSERT_EQ(0, run.status) << run.output;
    const size_t at = run.output.find("SoundBankProbe: interface cues ");
    ASSERT_NE(std::string::npos, at) << run.output;
    const std::string line = run.output.substr(at, run.output.find('\n', at) - at);
    const std::string prefix = "SoundBankProbe: interface cues ";
    const std::string names = " " + line.substr(prefix.size(), line.find(';') - prefix.size()) + " ";
    for (const char* cue : {"UI_Back", "UI_Click", "UI_Done", "UI_Delete", "UI_Select", "UI_MainMenu", "UI_Shutter", "UI_Countdown", "RenderComplete"})
        EXPECT_NE(std::string::npos, names.find(std::string(" ") + cue + " ")) << cue << " is not named by the app: " << line;
    EXPECT_NE(std::string::npos, line.find("; missing none; shared none; silent none")) << line;
}

// The app's music bank stays loaded beside the preview's and the music screen's banks: an audio
// ID it shared with them would be looked up in the first bank loaded, the franchise bank's item
// never played, and the kit would warn of the ID as taken each time they load.
TEST_F(ContentBuilderTest, NoTwoBanksLoadedTogetherShareAnAudioId)
{
    ASSERT_EQ(0, s_ReferenceBuild->status) << s_ReferenceBuild->output;
    const ProcessRun run = RunPlayer(*s_Reference, "shared-audio-ids");
    ASSERT_EQ(0, run.status) << run.output;
    EXPECT_THAT(run.output, ::testing::HasSubstr("SoundBankProbe: audio IDs in two banks loaded together: none\n"));
    // The franchise banks keep the loops the movie's music is picked from and played by.
    EXPECT_THAT(run.output, ::testing::HasSubstr("5=FranchisePreviewMusicBank(additional, FranchisePreviewMusic, 2 items, Sunny Parade "));
    EXPECT_THAT(run.output, ::testing::HasSubstr("6=FranchiseMusicBank(additional, FranchiseMusic, 2 items, Sunny Parade "));
}

struct RgbaImage
{
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels;
};

bool ReadRgbaPNG(const fs::path& path, RgbaImage& image)
{
    png_image png = {};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str()))
        return false;
    png.format = PNG_FORMAT_RGBA;
    image.width = (int)png.width;
    image.height = (int)png.height;
    image.pixels.resize(PNG_IMAGE_SIZE(png));
    return png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr) != 0;
}

// Empty when the frame matches its reference within 2 per channel; else what differs. A missing
// reference is written from the frame when DERUD_WRITE_GOLDENS is set (checked by eye before it
// is committed).
std::string CompareWithReference(const fs::path& frame, const fs::path& reference)
{
    RgbaImage actual, expected;
    if (!ReadRgbaPNG(frame, actual))
        return "cannot read " + frame.string();
    if (!fs::exists(reference) && std::getenv("DERUD_WRITE_GOLDENS") != nullptr)
        return fs::copy_file(frame, reference) ? "" : "cannot write " + reference.string();
    if (!ReadRgbaPNG(reference, expected))
        return "missing reference " + reference.string() + " (set DERUD_WRITE_GOLDENS to write it)";
    if (actual.width != expected.width || actual.height != expected.height)
        return frame.string() + ": size differs from " + reference.string();
    for (size_t i = 0; i < actual.pixels.size(); ++i)
    {
        if (std::abs(int(actual.pixels[i]) - int(expected.pixels[i])) > 2)
        {
            const size_t pixel = i / 4;
            return frame.string() + ": pixel (" + std::to_string(pixel % actual.width) + ", " + std::to_string(pixel / actual.width) +
                   ") differs from " + reference.string();
        }
    }
    return "";
}

// The player reads the app's screens back by their screens table values (the collection screen
// and the rows by the references the screens hold): every prefab is there, and each of the app's
// components in it has its fields wired but those filled at run time (a row's pool link, a
// cell's loaded thumbnail, a capture, a catalogue image) or left optional (scroll bars, the touch
// receiver).
TEST_F(ContentBuilderTest, ThePlayerReadsTheAppsScreensBackWired)
{
    ASSERT_EQ(0, s_ReferenceBuild->status) << s_ReferenceBuild->output;
    const ProcessRun run = RunPlayer(*s_Reference, "screen-prefabs");
    ASSERT_EQ(0, run.status) << run.output;
    const std::string draggedList = "UIDraggableScrollCamera; UIDragScrollCamera; UIScrollList without m_ScrollBar m_TouchReceiver;";
    // A window's drag area is wired to its list's camera; a row's are handed it by the list.
    const std::string rowDrag = "UIDragScrollCamera without draggableCamera;";
    const std::string expected[] = {
        "Screens/Menus/MainMenu: MainMenu;",
        "Screens/Menus/Movie Gallery/MovieGalleryMenu: MovieGalleryMenu; " + draggedList,
        "Screens/Menus/Movie Gallery/MovieListItem: MovieListItem; " + rowDrag + " " + rowDrag + " MovieToggle without thumbnailTexture; " +
            rowDrag + " MovieToggle without thumbnailTexture;",
        // The options and the tutorial slide in and out, each by its screen animations.
        "Screens/Menus/OptionsMenu: OptionsMenu; WidgetScreenTween;",
        "Screens/Menus/About Menu/AboutMenu: AboutMenu;",
        "Screens/Menus/TutorialMenu: TutorialMenu; TolvarTween; UIScreenTolvarTween;",
        "Screens/Menus/RenderMovieMenu: RenderMovieMenu;",
        "Screens/Menus/CompleteRenderMenu: CompleteRenderMenu;",
        "Screens/Menus/RenderPDFMenu: RenderPDFMenu; PDFCreator without captureTexture;",
        "Screens/BuildVersionScreen: BuildVersionScreen;",
        "Screens/CollectionMenu: CollectionMenu; " + draggedList + " " + draggedList,
        "Screens/Collection/FilterRow: " + rowDrag + " FilterScrollListContent;",
        "Screens/Collection/FigureRow: MiniFigScrollListContent; " + rowDrag + " " + rowDrag + " " + rowDrag,
        "Screens/Collection/PromoRow: ScrollableRenderer without m_RDataRef listParent; CatalogDisplay without texture;",
    };
    for (const std::string& line : expected)
        EXPECT_EQ(1u, CountOf(run.output, "ScreenPrefabProbe: " + line + "\n")) << line << "\n" << run.output;
    EXPECT_EQ(std::size(expected), CountOf(run.output, "ScreenPrefabProbe: "));
    EXPECT_THAT(run.output, ::testing::Not(::testing::HasSubstr(": missing")));
}

// The sound screens' buttons read back from the built prefabs, each with what a click on it
// calls: every screen can be left by its Back, and the franchise sounds' arrows step one tab
// back and one on.
TEST_F(ContentBuilderTest, TheSoundScreensButtonsCallTheirScreensHandlers)
{
    ASSERT_EQ(0, s_ReferenceBuild->status) << s_ReferenceBuild->output;
    const ProcessRun run = RunPlayer(*s_Reference, "screen-buttons");
    ASSERT_EQ(0, run.status) << run.output;
    const std::string expected[] = {
        "ADD_SOUND_MENU: My Sounds Button -> AddSoundMenu.OnMySoundsClicked(); Franchise Sounds Button -> AddSoundMenu.OnQuarrowSoundsClicked(); "
        "Record Button -> AddSoundMenu.OnRecordClicked(); Remove Button -> AddSoundMenu.OnRemoveSoundClicked(); Back -> AddSoundMenu.OnBackClicked();",
        "MY_SOUNDS_MENU: Back -> MySoundsMenu.OnBackClicked(); Done -> MySoundsMenu.OnDoneClicked();",
        "QUARROW_SOUNDS_MENU: Back -> QuarrowSoundsMenu.OnBackClicked(); Done -> QuarrowSoundsMenu.OnDoneClicked(); "
        "Previous Tab -> QuarrowSoundsMenu.ChangeCategory(-1); Next Tab -> QuarrowSoundsMenu.ChangeCategory(1);",
        "SELECT_MUSIC_MENU: Back -> SelectMusicMenu.OnBackClicked(); Done -> SelectMusicMenu.OnDoneClicked();",
    };
    for (const std::string& line : expected)
        EXPECT_EQ(1u, CountOf(run.output, "ScreenButtonsProbe: " + line + "\n")) << line << "\n" << run.output;
    EXPECT_EQ(std::size(expected), CountOf(run.output, "ScreenButtonsProbe: "));
}

// The probe's lines of one pass ("ScreenTextsProbe: <pass> ..."), each without the prefix.
std::vector<std::string> ScreenTextsLines(const std::string& output, const std::string& pass)
{
    const std::string start = "ScreenTextsProbe: " + pass + " ";
    std::vector<std::string> lines;
    for (size_t at = output.find(start); at != std::string::npos; at = output.find(start, at + 1))
        lines.push_back(output.substr(at + start.size(), output.find('\n', at) - at - start.size()));
    return lines;
}

// The number before `what` in the pass's count line ("<prefabs> prefabs, <labels> <what>"), or
// -1 when the line is missing; every other line of the pass is a fault, listed in `faults`.
int LabelCount(const std::vector<std::string>& lines, const std::string& what, std::string& faults)
{
    int labels = -1;
    for (const std::string& line : lines)
    {
        int prefabs = 0, count = 0;
        char rest[64] = {};
        if (std::sscanf(line.c_str(), "%d prefabs, %d %63[a-z ]", &prefabs, &count, rest) == 3 && what == rest && prefabs >= 20)
            labels = count;
        else
            faults += line + "\n";
    }
    return labels;
}

// Every label the screen builders give a text stores it from the translation table: it carries
// the table's key, whose row has a text in each language, and holds the first language's text.
// A word written into a screen by hand, or a key the table lacks, would show the same in every
// language. Labels left empty are those the screens fill as they run.
TEST_F(ContentBuilderTest, TheScreenBuildersWriteNoTextOutsideTheTranslationTable)
{
    ASSERT_EQ(0, s_ReferenceBuild->status) << s_ReferenceBuild->output;
    const ProcessRun run = RunPlayer(*s_Reference, "screen-texts-built");
    ASSERT_EQ(0, run.status) << run.output;
    std::string faults;
    const int labels = LabelCount(ScreenTextsLines(run.output, "built"), "labels with text", faults);
    EXPECT_GE(labels, 100) << run.output;
    EXPECT_EQ("", faults);
}

// Every screen and popup of the app in each of the table's three languages, chosen in turn: once
// the language change has reached a screen, each of its labels shows its key's text in that
// language, never the English of a label without a key.
TEST_F(ContentBuilderTest, EveryScreenShowsItsLabelsInEachLanguage)
{
    ASSERT_EQ(0, s_ReferenceBuild->status) << s_ReferenceBuild->output;
    const ProcessRun run = RunPlayer(*s_Reference, "screen-texts-shown");
    ASSERT_EQ(0, run.status) << run.output;
    int english = -1;
    for (const char* language : {"English", "French", "German"})
    {
        std::string faults;
        const int labels = LabelCount(ScreenTextsLines(run.output, language), "labels shown", faults);
        EXPECT_GE(labels, 100) << language << "\n" << run.output;
        EXPECT_EQ("", faults) << language;
        if (english < 0)
            english = labels;
        EXPECT_EQ(english, labels) << language << " shows another set of labels";
    }
}

// The screens' scene on its own, drawn on llvmpipe: the demo shows the main screen, the popup
// over it (its camera one depth above clears the middle of the frame after the main camera
// cleared all of it), then closes the popup and changes to the second screen (its two cameras:
// a full clear, then a corner above it), then to the list screen scrolled half way down its 200
// entries, its atlas button beside the list drawn from the framework atlas through the scene's
// cache manager. Under the popup the canvas screen manager has turned the main screen's raycasters off.
// The frames kept after each step match their references, as does frame 11, halfway through the
// main screen's intro, its animator sliding the badge in.
TEST_F(ContentBuilderTest, TheScreensSceneShowsTheMainScreenThePopupOverItTheSecondScreenAndTheList)
{
    ASSERT_EQ(0, s_ReferenceBuild->status) << s_ReferenceBuild->output;
    const fs::path frames = fs::path(TestRoot()) / "screen-frames";
    fs::create_directories(frames);
    const fs::path persistent = fs::path(TestRoot()) / "screens-persistent";
    fs::create_directories(persistent);
    const char* names[] = {"screens_main.png", "screens_popup.png", "screens_second.png", "screens_list.png", "screens_main_intro.png"};
    const int at[] = {25, 50, 90, 130, 11};
    std::string command = "env XDG_DATA_HOME=" + persistent.string() + " " + DERUD_PLAYER_EXE + " --data " + *s_Reference +
                          " --graphics headless --first-scene 1 --frames 130";
    for (int i = 0; i < 5; ++i)
        command += " --frame-png-at " + std::to_string(at[i]) + " " + (frames / names[i]).string();
    const ProcessRun run = RunCommand(command);
    ASSERT_EQ(0, run.status) << run.output;
    EXPECT_THAT(run.output, ::testing::HasSubstr("player: scene 'Assets/Scenes/Screens.derud' from level1"));
    // Each step ended before the frame kept for it.
    const char* steps[] = {"ScreensDemo: main screen shown by frame ", "ScreensDemo: popup shown over it by frame ",
                           "ScreensDemo: popup closed, second screen shown by frame ", "ScreensDemo: list screen shown at 50 % by frame "};
    for (int i = 0; i < 4; ++i)
    {
        const size_t found = run.output.find(steps[i]);
        ASSERT_NE(std::string::npos, found) << steps[i] << "\n" << run.output;
        EXPECT_LT(std::atoi(run.output.c_str() + found + std::string(steps[i]).size()), at[i]) << steps[i];
        EXPECT_EQ("", CompareWithReference(frames / names[i], fs::path(DERUD_CONTENT_GOLDEN_DIR) / names[i]));
    }
    EXPECT_EQ("", CompareWithReference(frames / names[4], fs::path(DERUD_CONTENT_GOLDEN_DIR) / names[4]));
    EXPECT_THAT(run.output, ::testing::HasSubstr("ScreensDemo: the main screen's raycasters are off under the popup"));
}

// Each refusal stops the build naming its cause; the folder of the previous build is left
// byte for byte and no temporary folder stays behind.
TEST_F(ContentBuilderTest, RefusedBuildsNameTheirCauseAndLeaveThePreviousFolder)
{
    ASSERT_EQ(0, s_ReferenceBuild->status) << s_ReferenceBuild->output;
    const std::string folder = FreshDataFolder("refusals");
    ASSERT_EQ(0, BuildContent(folder).status);
    const auto before = FolderContents(fs::path(folder).parent_path());
    const struct
    {
        const char* name;
        const char* message;
    } cases[] = {
        {"path-twice", "resource \"managers/poolmanager\": the path is registered twice"},
        {"unwritten-reference", "reference \"Managers/Missing\": no resource is registered at that path"},
        {"unwritten-object", "scene 0: 'Speaker' (AudioSource) refers to "},
        {"unwritten-object", "(AudioClip), which the build does not write"},
        {"unlisted-assembly",
         "class 'DerudContent.Builders.Tests.UnlistedProbe' is in ContentBuilderTestBuilders.dll, which is not in the build's assembly list"},
        {"not-a-builder-root", "'Awake' was not made by ContentBuild.CreateRoot"},
        // The scene count is the content's own and grows with it.
        {"unknown-scene", "'Nowhere' is registered as a root of scene 99, and build.json names "},
        {"scene-asset-unknown-scene", "'Stray' is registered as an asset of scene 99, and build.json names "},
        {"scene-asset-game-object", "scene 0: 'NotAnAsset' is a game object or a component"},
        {"unknown-level", "level reference \"Nowhere\": build.json names no scene of that name"},
        {"scene-asset-twice", "resource \"Probes/Twice\": 'Twice' is registered twice"},
        {"order-of-no-script", "execution order: 'System.String' is not a script component class"},
        {"glyph-sheet-no-font", "glyph sheet: /nonexistent/font.ttf: not a font file FreeType can read"},
        {"builtin-no-row", "built-in resource \"GameSkin/missing.png\": the engine's built-in table has no Texture2D of that name"},
        {"builtin-wrong-class", "built-in resource \"GameSkin/GameSkin.guiskin\": the engine's built-in table has no Texture2D of that name"},
        {"builtin-twice", "built-in resource \"GameSkin/box.png\": registered twice"},
        {"unreadable-without-pixels", "unreadable texture 'Emptied': it holds no pixels to save"},
        {"clip-channels", "clip 'Trio': 3 channels at 22050 Hz (1 or 2 channels, 8000 to 96000 Hz)"},
        {"clip-partial-frame", "clip 'Odd': 5 samples are not whole frames of 2 channels"},
        {"clip-empty", "clip 'Empty': 0 samples are not whole frames of 1 channels"},
        {"clip-rate", "clip 'Slow': 1 channels at 4000 Hz (1 or 2 channels, 8000 to 96000 Hz)"},
    };
    for (const auto& c : cases)
    {
        const ProcessRun build = BuildContent(folder, c.name);
        EXPECT_EQ(1, build.status) << c.name << ": " << build.output;
        EXPECT_THAT(build.output, ::testing::HasSubstr(c.message)) << c.name;
        EXPECT_FALSE(fs::exists(folder + ".building")) << c.name;
        EXPECT_TRUE(before == FolderContents(fs::path(folder).parent_path())) << c.name << " changed the data folder";
    }
}
} // namespace
