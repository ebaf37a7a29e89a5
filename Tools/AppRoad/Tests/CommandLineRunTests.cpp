// The shell's and the batch player's command lines as a person types them: a mistake ends the
// run with status 2, one line naming the argument and the usage text; -help shows the usage; a
// file or folder that cannot serve ends it with status 1 and one line; a missing output folder
// is made; what the engine and the sound system read themselves is taken.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Tools/AppRoad/ShellProcess.h"

namespace
{
// One row of the table below. `status` and `usage` together choose the output checks: with status
// 2 and `usage` true the usage text must appear, with status 1 and `usage` false it must be absent
// and the output may hold one line at most.
struct RunCase
{
    // `Run` compares this with "derud" and starts the player for any other name; it is also the
    // name expected in the usage line.
    const char* program;  // "derud" or "player"
    std::vector<std::string> arguments;  // "{dir}" stands for the test's own folder
    int status;
    // Compared as a prefix, so a row can stop before wording that it leaves open, as "touch script
    // {dir}/missing.txt: " does.
    const char* firstLine;  // the run's first line, "{dir}" replaced; empty: not checked
    // Stays false in the help rows although they print the usage text: status 0 demands that text
    // by itself, and the one-line check skips status 0.
    bool usage;             // the usage text follows
};

// Googletest builds a new fixture for each test, so no test sees another's folder, logs or home.
class CommandLineRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A writable array, because mkdtemp replaces the six X's in place; a pointer to a string
        // literal would not do.
        char pattern[] = "/tmp/derud-command-line-run-XXXXXX";
        // A failure here leaves `SetUp` at once and the test body is not run, but `TearDown` still
        // is; `m_Folder` is set only after success, so it is then still empty.
        ASSERT_NE(nullptr, ::mkdtemp(pattern));
        m_Folder = pattern;
        std::filesystem::create_directories(m_Folder + "/home");
        // Exists but has no Data folder inside, which is what the row expecting the missing
        // "/Data" message relies on.
        std::filesystem::create_directories(m_Folder + "/empty-bundle");
        // The temporary stream closes at the end of this statement, so the file is there before a
        // program starts. It serves twice: as a path that is no folder, and as a parent under
        // which no folder can be made.
        std::ofstream(m_Folder + "/file.txt") << "not a folder";
    }
    void TearDown() override
    {
        // With an error code passed, remove_all reports a failed removal there instead of throwing
        // out of the teardown.
        std::error_code ignored;
        std::filesystem::remove_all(m_Folder, ignored);
    }

    // Replaces every "{dir}", so "{dir}/missing" becomes the temporary folder's path followed by
    // "/missing". Text without the mark comes back unchanged.
    std::string Fill(std::string text) const
    {
        // Each search starts again from the beginning; the loop ends because the folder's own path
        // never contains "{dir}".
        for (size_t at; (at = text.find("{dir}")) != std::string::npos;)
            text.replace(at, 5, m_Folder);
        return text;
    }

    // `name` becomes the log's file name, so two runs in one test need different names to keep
    // both logs.
    approad::ProgramRun Run(const std::string& program, const std::vector<std::string>& arguments, const std::string& name)
    {
        std::vector<std::string> argv{program == "derud" ? DERUD_SHELL_BINARY : DERUD_PLAYER_BINARY};
        for (const std::string& a : arguments)
            argv.push_back(Fill(a));
        const std::string home = m_Folder + "/home";
        // Both variables point into the test's folder, which keeps what a program stores by them
        // out of the user's own home. All runs of one test share this home.
        return approad::RunToEnd(argv, {"XDG_DATA_HOME=" + home, "XDG_CONFIG_HOME=" + home}, m_Folder + "/" + name + ".log");
    }

    std::string m_Folder;
};

std::string FirstLine(const std::string& output)
{
    // Without a newline find gives npos, and substr then returns the whole output.
    return output.substr(0, output.find('\n'));
}

// The rows also pin finer rules. The seed 4294967296 is 2^32, one more than an unsigned 32-bit
// number can hold. A later --help wins over an earlier mistake, as in "-frames x --help" with
// status 0. Dashes count: -first-scene belongs to derud and --first-scene to the player, while
// both programs take -help and --help.
const RunCase kCases[] = {
    // Mistakes: status 2, the line, the usage text.
    {"derud", {"-nmae", "x"}, 2, "derud: unknown option -nmae", true},
    {"derud", {"-headless", "level0"}, 2, "derud: unexpected argument \"level0\"", true},
    {"derud", {"-frames"}, 2, "derud: -frames needs a positive whole number", true},
    {"derud", {"-frames", "-headless"}, 2, "derud: -frames needs a positive whole number", true},
    {"derud", {"-frames", "0"}, 2, "derud: -frames needs a positive whole number", true},
    {"derud", {"-touch-script"}, 2, "derud: -touch-script needs a path", true},
    {"derud", {"-screen-width", "wide"}, 2, "derud: -screen-width needs a positive whole number", true},
    {"derud", {"-pick-image"}, 2, "derud: -pick-image needs a path or cancel", true},
    {"derud", {"-random-seed", "0"}, 2, "derud: -random-seed needs a positive whole number", true},
    {"derud", {"-random-seed", "4294967296"}, 2, "derud: -random-seed needs a positive whole number", true},
    {"derud", {"-orientation"}, 2, "derud: -orientation needs LandscapeLeft or LandscapeRight", true},
    {"derud", {"-orientation", "Portrait"}, 2, "derud: -orientation needs LandscapeLeft or LandscapeRight", true},
    {"derud", {"-orientation", "landscaperight"}, 2, "derud: -orientation needs LandscapeLeft or LandscapeRight", true},
    {"derud", {"-audio-output", "loud"}, 2, "derud: -audio-output needs device, silent, wav, wav:PATH, nrt or nrt:PATH", true},
    {"derud", {"-stackTraceLogType", "Some"}, 2, "derud: -stackTraceLogType needs None, ScriptOnly or Full", true},
    {"derud", {"--first-scene", "1"}, 2, "derud: unknown option --first-scene", true},
    {"player", {"--frmaes", "3"}, 2, "player: unknown option --frmaes", true},
    {"player", {"--frames", "three"}, 2, "player: --frames needs a whole number of 0 or more", true},
    {"player", {"--graphics", "window"}, 2, "player: --graphics needs headless", true},
    {"player", {"--audio-output"}, 2, "player: --audio-output needs device, silent, wav, wav:PATH, nrt or nrt:PATH", true},
    {"player", {"-first-scene", "1"}, 2, "player: unknown option -first-scene", true},
    // A microphone file that is no readable regular file: refused with the option's mistakes,
    // before the run reads it (a folder read as a WAV file asked for 2^63 bytes).
    {"derud", {"-microphone-wav", "{dir}"}, 2, "derud: the microphone file {dir} is a folder", true},
    {"player", {"--microphone-wav", "{dir}"}, 2, "player: the microphone file {dir} is a folder", true},
    {"player", {"--microphone-wav", "{dir}/missing.wav"}, 2, "player: the microphone file {dir}/missing.wav does not exist", true},
    // Help.
    {"derud", {"-help"}, 0, "usage: derud [option]...", false},
    {"derud", {"-frames", "x", "--help"}, 0, "usage: derud [option]...", false},
    {"player", {"--help"}, 0, "usage: player [option]...", false},
    {"player", {"-help"}, 0, "usage: player [option]...", false},
    // Files and folders that cannot serve: status 1 and one line.
    {"derud", {"-bundle", "{dir}/missing"}, 1, "derud: the bundle folder {dir}/missing does not exist", false},
    {"derud", {"-bundle", "{dir}/file.txt"}, 1, "derud: the bundle folder {dir}/file.txt is not a folder", false},
    {"derud", {"-bundle", "{dir}/empty-bundle"}, 1, "derud: the bundle's data folder {dir}/empty-bundle/Data does not exist", false},
    {"derud", {"-camera-folder", "{dir}/no-pictures"}, 1, "derud: the camera folder {dir}/no-pictures does not exist", false},
    {"derud", {"-pick-image", "{dir}/missing.jpg"}, 1, "derud: the picture to pick {dir}/missing.jpg does not exist", false},
    {"derud", {"-touch-script", "{dir}/missing.txt"}, 1, "touch script {dir}/missing.txt: ", false},
    {"derud", {"-output-folder", "{dir}/file.txt"}, 1, "derud: the output folder {dir}/file.txt is not a folder", false},
    {"derud", {"-output-folder", "{dir}/file.txt/frames"}, 1, "derud: the output folder {dir}/file.txt/frames cannot be made: ", false},
    {"player", {"--data", "{dir}/missing"}, 1, "player: the data folder {dir}/missing does not exist", false},
};
}

// The checks are EXPECTs, so a failing row is reported and the rows after it still run.
TEST_F(CommandLineRun, MistakesHelpAndUnusablePathsAreAnsweredBeforeAnythingStarts)
{
    int index = 0;
    for (const RunCase& c : kCases)
    {
        std::string line = c.program;
        for (const std::string& a : c.arguments)
            line += " " + a;
        // Adds the row's command line, "{dir}" left as written, to any failure in this pass of the
        // loop.
        SCOPED_TRACE(line);
        // The counter keeps the logs apart: case-0, case-1 and so on in table order.
        const approad::ProgramRun run = Run(c.program, c.arguments, "case-" + std::to_string(index++));
        EXPECT_EQ(c.status, run.status) << run.output;
        // Position 0 means the line begins with the expected text; an empty expectation is found
        // at 0 in any line and so always passes.
        EXPECT_EQ(0u, FirstLine(run.output).find(Fill(c.firstLine))) << run.output;
        const std::string usage = std::string("usage: ") + c.program + " [option]...";
        // An equality, so it fails both when the usage text is missing and when it appears
        // uninvited.
        EXPECT_EQ(c.usage || c.status == 0, run.output.find(usage) != std::string::npos) << run.output;
        if (!c.usage && c.status != 0)
        {
            // Looks for a second newline after the first. "a\n" has none from position 2 on and
            // passes; "a\nb\n" has one at 3 and fails. With no newline at all, npos + 1 wraps to 0
            // and the search again finds nothing.
            EXPECT_EQ(std::string::npos, run.output.find('\n', run.output.find('\n') + 1)) << "more than one line:\n" << run.output;
        }
    }
}

// The usage text names every option either program reads, the engine's and the sound system's
// included.
TEST_F(CommandLineRun, TheUsageTextListsEveryOption)
{
    const approad::ProgramRun shell = Run("derud", {"-help"}, "shell-help");
    // The two spaces in front and the one behind tie the match to a whole entry: "-audio-output
    // OUTPUT" cannot be satisfied by the entry "--audio-output OUTPUT".
    for (const char* option : {"-bundle PATH", "-frames N", "-screen-width W", "-screen-height H", "-screen-scale S", "-output-folder DIR",
                               "-touch-script PATH", "-camera-folder DIR", "-pick-image PATH|cancel", "-share-activity TYPE|cancel",
                               "-random-seed N", "-orientation LandscapeLeft|LandscapeRight", "-headless", "-windowed",
                               "-first-scene N", "-frame-png-at N PATH", "-microphone-wav PATH", "-audio-output OUTPUT", "-batchmode",
                               "-automated", "-runNativeTests", "-stackTraceLogType None|ScriptOnly|Full", "-fmoddebuglevel N", "-fmodprofiler",
                               "-no-extensions", "-force-clamped", "-force-desktop-glcontext", "-help"})
        EXPECT_NE(std::string::npos, shell.output.find("  " + std::string(option) + " ")) << option << "\n" << shell.output;
    const approad::ProgramRun player = Run("player", {"--help"}, "player-help");
    // Both spellings of the audio option are listed, so the player's usage text must carry an
    // entry for each.
    for (const char* option : {"--data FOLDER", "--frames N", "--capture-framerate N", "--graphics headless", "--frame-png PATH",
                               "--audio-output OUTPUT", "--first-scene N", "--frame-png-at N PATH", "--microphone-wav PATH", "-audio-output OUTPUT",
                               "-batchmode", "-stackTraceLogType None|ScriptOnly|Full", "-no-extensions"})
        EXPECT_NE(std::string::npos, player.output.find("  " + std::string(option) + " ")) << option << "\n" << player.output;
}

// The engine's and the sound system's own options run; the missing output folder is made with its
// parents and holds the last frame.
TEST_F(CommandLineRun, TheEnginesOwnOptionsRunAndAMissingOutputFolderIsMade)
{
    // Neither "out" nor "out/run" exists yet, since `SetUp` makes neither, so the run has to
    // create two levels.
    const std::string output = m_Folder + "/out/run";
    // Unlike the table's rows this run needs a real bundle, as it must get as far as presenting
    // frames; "-frames 2" makes it end by itself.
    const approad::ProgramRun shell = Run("derud", {"-headless", "-bundle", DERUD_SHELL_BUNDLE, "-first-scene", "1", "-frames", "2", "-output-folder",
                                                    output, "-audio-output", "silent", "-stackTraceLogType", "Full", "-automated", "-fmoddebuglevel", "0"},
                                          "shell-engine-options");
    EXPECT_EQ(0, shell.status) << shell.output;
    EXPECT_NE(std::string::npos, shell.output.find("run: 2 frames presented")) << shell.output;
    EXPECT_TRUE(std::filesystem::exists(output + "/last-frame.png")) << shell.output;
    // Mixes the player's own double-dash options with single-dash ones in one command line, so
    // both kinds must be accepted together.
    const approad::ProgramRun player = Run("player", {"--graphics", "headless", "--first-scene", "1", "--frames", "2", "-audio-output", "silent",
                                                      "-stackTraceLogType", "ScriptOnly", "-batchmode"},
                                           "player-engine-options");
    EXPECT_EQ(0, player.status) << player.output;
    EXPECT_NE(std::string::npos, player.output.find("player: first frame")) << player.output;
}
