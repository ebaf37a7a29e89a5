// The programs' command-line tables: what a table takes, what it refuses with the argument
// named, the usage text made from it, and the options the engine and the sound system read.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Runtime/Player/CommandLineOptions.h"

namespace
{
// A small program's table: a switch, a one-value option, a two-value option, the batch options
// with one dash and the pass-through options.
struct Program
{
    bool quiet = false;
    std::string name;
    std::vector<std::string> pair;
    BatchRunOptions batch;
    std::vector<CommandLineOption> table;

    Program()
    {
        CommandLineOption quietSwitch;
        quietSwitch.name = "-quiet";
        quietSwitch.help = "says less";
        quietSwitch.take = [this](const std::vector<std::string>&) { return quiet = true; };
        CommandLineOption nameOption;
        nameOption.name = "-name";
        nameOption.values = {"TEXT"};
        nameOption.need = "a name";
        nameOption.help = "the name";
        nameOption.take = [this](const std::vector<std::string>& v) {
            name = v[0];
            return !name.empty();
        };
        CommandLineOption pairOption;
        pairOption.name = "-pair";
        pairOption.values = {"A", "B"};
        pairOption.need = "two values";
        pairOption.help = "two things";
        pairOption.take = [this](const std::vector<std::string>& v) {
            pair = v;
            return true;
        };
        table = {quietSwitch, nameOption, pairOption};
        for (const std::vector<CommandLineOption>& more : {BatchRunCommandLineOptions("-", batch), PassThroughOptions()})
            table.insert(table.end(), more.begin(), more.end());
    }
};

struct ParseCase
{
    std::vector<const char*> arguments;  // after the program name
    CommandLineParse result;
    const char* error;
};

const ParseCase kCases[] = {
    {{}, CommandLineParse::kRun, ""},
    {{"-quiet", "-name", "x", "-pair", "1", "2"}, CommandLineParse::kRun, ""},
    // The batch options and everything the engine and the sound system read (the microphone
    // file must be one that can be read: the test's own program stands in for a WAV file).
    {{"-first-scene", "3", "-frame-png-at", "5", "a.png", "-microphone-wav", "/proc/self/exe"}, CommandLineParse::kRun, ""},
    {{"-audio-output", "nrt:mix.wav", "-audio-output", "device", "-audio-output", "wav", "-audio-output", "silent"},
     CommandLineParse::kRun, ""},
    {{"-batchmode", "-automated", "-runNativeTests", "-fmodprofiler", "-no-extensions", "-force-clamped", "-force-desktop-glcontext"},
     CommandLineParse::kRun, ""},
    {{"-stackTraceLogType", "Full", "-fmoddebuglevel", "-3"}, CommandLineParse::kRun, ""},
    // The engine matches its options whatever their case; the program's own are exact.
    {{"-BatchMode", "-STACKTRACELOGTYPE", "None"}, CommandLineParse::kRun, ""},
    {{"-Quiet"}, CommandLineParse::kRefused, "unknown option -Quiet"},
    // Unknown options and stray words.
    {{"-name", "x", "-nmae", "y"}, CommandLineParse::kRefused, "unknown option -nmae"},
    {{"--quiet"}, CommandLineParse::kRefused, "unknown option --quiet"},
    {{"stray"}, CommandLineParse::kRefused, "unexpected argument \"stray\""},
    {{"-pair", "1", "2", "3"}, CommandLineParse::kRefused, "unexpected argument \"3\""},
    // Missing values: the end of the line, or another option where the value should be.
    {{"-name"}, CommandLineParse::kRefused, "-name needs a name"},
    {{"-name", "-quiet"}, CommandLineParse::kRefused, "-name needs a name"},
    {{"-pair", "1"}, CommandLineParse::kRefused, "-pair needs two values"},
    {{"-frame-png-at", "5"}, CommandLineParse::kRefused, "-frame-png-at needs a frame number above 0 and a path"},
    {{"-audio-output"}, CommandLineParse::kRefused, "-audio-output needs device, silent, wav, wav:PATH, nrt or nrt:PATH"},
    {{"-stackTraceLogType", "-batchmode"}, CommandLineParse::kRefused, "-stackTraceLogType needs None, ScriptOnly or Full"},
    // Values refused by the option.
    {{"-name", ""}, CommandLineParse::kRefused, "-name needs a name"},
    {{"-first-scene", "-1"}, CommandLineParse::kRefused, "-first-scene needs a scene number of 0 or more"},
    {{"-first-scene", "two"}, CommandLineParse::kRefused, "-first-scene needs a scene number of 0 or more"},
    {{"-audio-output", "speaker"}, CommandLineParse::kRefused, "-audio-output needs device, silent, wav, wav:PATH, nrt or nrt:PATH"},
    {{"-audio-output", "nrt:"}, CommandLineParse::kRefused, "-audio-output needs device, silent, wav, wav:PATH, nrt or nrt:PATH"},
    {{"-stackTraceLogType", "full"}, CommandLineParse::kRefused, "-stackTraceLogType needs None, ScriptOnly or Full"},
    {{"-fmoddebuglevel", "loud"}, CommandLineParse::kRefused, "-fmoddebuglevel needs a whole number"},
    // Help wins wherever it stands, even after a mistake.
    {{"-nmae", "-help"}, CommandLineParse::kHelp, ""},
    {{"--help"}, CommandLineParse::kHelp, ""},
};
}

TEST(CommandLineOptions, ATableTakesItsOptionsAndRefusesTheRestByName)
{
    for (const ParseCase& c : kCases)
    {
        std::string line;
        for (const char* a : c.arguments)
            line += std::string(" ") + a;
        SCOPED_TRACE("arguments:" + line);
        Program program;
        std::vector<const char*> argv{"program"};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        std::string error;
        EXPECT_EQ(c.result, ParseCommandLine((int)argv.size(), argv.data(), program.table, error));
        EXPECT_EQ(c.error, error);
    }
}

TEST(CommandLineOptions, TakenValuesReachTheirOptionsInOrder)
{
    Program program;
    const char* argv[] = {"program", "-pair", "a", "b", "-name", "first", "-frame-png-at", "2", "x.png", "-name", "last",
                          "-frame-png-at", "9", "y.png", "-quiet"};
    std::string error;
    ASSERT_EQ(CommandLineParse::kRun, ParseCommandLine((int)(sizeof argv / sizeof argv[0]), argv, program.table, error)) << error;
    EXPECT_TRUE(program.quiet);
    EXPECT_EQ("last", program.name);
    EXPECT_EQ((std::vector<std::string>{"a", "b"}), program.pair);
    ASSERT_EQ(2u, program.batch.frameCaptures.size());
    EXPECT_EQ(2, program.batch.frameCaptures[0].frame);
    EXPECT_EQ("y.png", program.batch.frameCaptures[1].path);
}

// The usage text has a line for every option of the table, with its values, and one for -help.
TEST(CommandLineOptions, TheUsageTextListsEveryOptionWithItsValues)
{
    Program program;
    const std::string usage = CommandLineUsage("program", "What it does.", program.table);
    EXPECT_EQ(0u, usage.find("usage: program [option]...\nWhat it does.\n"));
    for (const CommandLineOption& option : program.table)
    {
        std::string head = "  " + option.name;
        for (const std::string& value : option.values)
            head += " " + value;
        EXPECT_NE(std::string::npos, usage.find(head + " ")) << head << "\n" << usage;
        EXPECT_NE(std::string::npos, usage.find(option.help)) << option.help;
    }
    EXPECT_NE(std::string::npos, usage.find("  -help "));
    for (const char* engine : {"-batchmode", "-stackTraceLogType None|ScriptOnly|Full", "-fmoddebuglevel N", "-no-extensions",
                               "-force-clamped", "-force-desktop-glcontext", "-audio-output OUTPUT"})
        EXPECT_NE(std::string::npos, usage.find(engine)) << engine;
}

// A microphone file that is no readable regular file is refused by the command line, with its
// path named, before the run reads a byte of it (a folder read as a WAV file asked for 2^63).
TEST(CommandLineOptions, AMicrophoneFileThatCannotBeReadIsRefusedByName)
{
    char pattern[] = "/tmp/derud-microphone-XXXXXX";
    ASSERT_NE(nullptr, ::mkdtemp(pattern));
    const std::string folder = pattern;
    const struct
    {
        std::string path;
        std::string error;
    } cases[] = {
        {folder, "the microphone file " + folder + " is a folder"},
        {folder + "/missing.wav", "the microphone file " + folder + "/missing.wav does not exist"},
        {"/dev/null", "the microphone file /dev/null is not a regular file"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        for (const char* dashes : {"-", "--"})
        {
            BatchRunOptions batch;
            const std::vector<CommandLineOption> table = BatchRunCommandLineOptions(dashes, batch);
            const std::string option = std::string(dashes) + "microphone-wav";
            const char* argv[] = {"program", option.c_str(), c.path.c_str()};
            std::string error;
            EXPECT_EQ(CommandLineParse::kRefused, ParseCommandLine(3, argv, table, error));
            EXPECT_EQ(c.error, error);
            EXPECT_EQ("", batch.microphoneWav);
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

TEST(CommandLineOptions, PathsThatCannotServeSayWhy)
{
    char pattern[] = "/tmp/derud-command-line-XXXXXX";
    ASSERT_NE(nullptr, ::mkdtemp(pattern));
    const std::string folder = pattern;
    std::ofstream(folder + "/file.txt") << "x";
    EXPECT_EQ("", UnreadablePathReason(folder, true));
    EXPECT_EQ("", UnreadablePathReason(folder + "/file.txt", false));
    EXPECT_EQ("does not exist", UnreadablePathReason(folder + "/missing", true));
    EXPECT_EQ("does not exist", UnreadablePathReason(folder + "/missing.png", false));
    EXPECT_EQ("is not a folder", UnreadablePathReason(folder + "/file.txt", true));
    EXPECT_EQ("is a folder", UnreadablePathReason(folder, false));
    EXPECT_EQ("is not a regular file", UnreadablePathReason("/dev/null", false));
    // An output folder is made with its parents; a file in the way is refused.
    EXPECT_EQ("", MakeOutputFolder(folder + "/out/deeper"));
    EXPECT_TRUE(std::filesystem::is_directory(folder + "/out/deeper"));
    EXPECT_EQ("", MakeOutputFolder(folder + "/out/deeper"));
    EXPECT_EQ(0u, MakeOutputFolder(folder + "/file.txt/out").find("cannot be made: "));
    EXPECT_EQ("is not a folder", MakeOutputFolder(folder + "/file.txt"));
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}
