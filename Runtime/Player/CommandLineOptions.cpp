/*
 * Checks a command line against a table of options and turns the outcome into an exit code and a
 * text for the user. The parser keeps no values itself: each option's `take` stores them wherever
 * its closure points, so options accepted before a refusal have already been stored. Parsing and
 * the usage text walk the same table, and two functions here build ready-made parts of such a
 * table. The path helpers report failure as text, with an empty string for success, which lets a
 * caller put the reason straight into a refusal.
 */
#include "Runtime/Player/CommandLineOptions.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include <dirent.h>
#include <unistd.h>

namespace
{
bool SameName(const std::string& a, const char* b, bool ignoreCase)
{
    if (!ignoreCase)
        return a == b;
    const size_t length = std::strlen(b);
    if (a.size() != length)
        return false;
    // The casts matter: std::tolower is undefined for negative values, which a plain char can hold
    // for bytes above 127.
    for (size_t i = 0; i < length; ++i)
        if (std::tolower((unsigned char)a[i]) != std::tolower((unsigned char)b[i]))
            return false;
    return true;
}

const CommandLineOption* FindOption(const std::vector<CommandLineOption>& options, const char* argument)
{
    // The first match wins, so an earlier entry hides a later one of the same name. The pointer
    // returned points into the table and lasts only while the table is unchanged.
    for (const CommandLineOption& option : options)
        if (SameName(option.name, argument, option.ignoreCase))
            return &option;
    return nullptr;
}

// Another option where a value should be: "-frames -headless" lacks the frame count.
bool LooksLikeOption(const char* argument)
{
    // Each test stops at the terminator, so "-" and even an empty string are read within bounds.
    // "-", "--" and "-1" count as values; a file called "-a.wav" counts as an option and has to be
    // given as "./-a.wav".
    return argument[0] == '-' && (std::isalpha((unsigned char)argument[1]) || (argument[1] == '-' && std::isalpha((unsigned char)argument[2])));
}

bool IsWholeNumber(const std::string& text)
{
    // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would
    // refuse a good number.
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    // `*end` refuses "12x" and "abc"; empty text needs its own test, since there `end` also stands
    // on the terminator. The INT limits matter where long has 64 bits: 3000000000 converts without
    // ERANGE but does not fit an int.
    return !text.empty() && *end == '\0' && errno != ERANGE && value >= INT_MIN && value <= INT_MAX;
}

CommandLineOption EngineSwitch(const char* name, const char* help)
{
    CommandLineOption option = MakeCommandLineOption(name, {}, "", help, nullptr);
    option.ignoreCase = true;
    return option;
}
}

CommandLineOption MakeCommandLineOption(std::string name, std::vector<std::string> values, std::string need, std::string help,
                                        std::function<bool(const std::vector<std::string>& values)> take)
{
    // `unusable` and `ignoreCase` keep their defaults; a caller that needs them sets them on the
    // returned entry.
    CommandLineOption option;
    option.name = std::move(name);
    option.values = std::move(values);
    option.need = std::move(need);
    option.help = std::move(help);
    option.take = std::move(take);
    return option;
}

CommandLineParse ParseCommandLine(int argc, const char* const* argv, const std::vector<CommandLineOption>& options,
                                  std::string& error)
{
    // Help is looked for in a pass of its own, before any `take` runs, so it wins wherever it
    // stands: after an unknown option, or where a value belongs.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-help") == 0 || std::strcmp(argv[i], "--help") == 0)
            return CommandLineParse::kHelp;
    for (int i = 1; i < argc; ++i)
    {
        const CommandLineOption* option = FindOption(options, argv[i]);
        if (option == nullptr)
        {
            error = argv[i][0] == '-' ? std::string("unknown option ") + argv[i] : std::string("unexpected argument \"") + argv[i] + "\"";
            return CommandLineParse::kRefused;
        }
        std::vector<std::string> values;
        for (size_t v = 0; v < option->values.size(); ++v)
        {
            const int at = i + 1 + (int)v;
            // The bounds test comes first, so argv is not read past its end.
            if (at >= argc || LooksLikeOption(argv[at]))
            {
                error = std::string(argv[i]) + " needs " + option->need;
                return CommandLineParse::kRefused;
            }
            values.emplace_back(argv[at]);
        }
        // Runs before `take`, so values that cannot be used are refused before this option stores
        // anything.
        if (option->unusable)
        {
            error = option->unusable(values);
            if (!error.empty())
                return CommandLineParse::kRefused;
        }
        if (option->take && !option->take(values))
        {
            error = std::string(argv[i]) + " needs " + option->need;
            return CommandLineParse::kRefused;
        }
        // Skips the values; the loop's own ++i then steps past the option. With "-frame-png-at 3
        // out.png" at i = 1, i becomes 3 here and 4 for the next option.
        i += (int)values.size();
    }
    return CommandLineParse::kRun;
}

int AnswerCommandLine(int argc, const char* const* argv, const std::string& program, const std::string& summary,
                      const std::vector<CommandLineOption>& options)
{
    std::string error;
    switch (ParseCommandLine(argc, argv, options, error))
    {
    case CommandLineParse::kRun:
        return -1;
    case CommandLineParse::kHelp:
        // The text goes through "%s" because a percent sign in a summary or help line would
        // otherwise be read as a format.
        std::printf("%s", CommandLineUsage(program, summary, options).c_str());
        return 0;
    case CommandLineParse::kRefused:
        break;
    }
    std::fprintf(stderr, "%s: %s\n%s", program.c_str(), error.c_str(), CommandLineUsage(program, summary, options).c_str());
    return 2;
}

std::string CommandLineUsage(const std::string& program, const std::string& summary,
                             const std::vector<CommandLineOption>& options)
{
    // Two passes: the width of the longest head must be known before the first line can be padded.
    std::vector<std::string> heads;
    size_t width = 0;
    for (const CommandLineOption& option : options)
    {
        std::string head = option.name;
        for (const std::string& value : option.values)
            head += " " + value;
        width = std::max(width, head.size());
        heads.push_back(head);
    }
    std::string text = "usage: " + program + " [option]...\n" + summary + "\n";
    // `width` is at least the size of each head, so the unsigned subtraction cannot wrap. With a
    // longest head of 20 characters, a head of 10 gets 12 spaces and the help starts in the same
    // column.
    for (size_t i = 0; i < options.size(); ++i)
        text += "  " + heads[i] + std::string(width + 2 - heads[i].size(), ' ') + options[i].help + "\n";
    // "-help" is not in the table, so `width` may be smaller than its 5 characters. An empty table
    // gives width 0, and the test then picks one space instead of letting 0 + 2 - 5 wrap to a huge
    // count.
    text += "  -help" + std::string(width + 2 > 5 ? width + 2 - 5 : 1, ' ') + "shows this text\n";
    return text;
}

bool IsAudioOutputValue(const std::string& value)
{
    if (value == "device" || value == "silent" || value == "wav" || value == "nrt")
        return true;
    // Both prefixes are 4 characters long, so the size test demands a path: "wav:" is refused,
    // "wav:a" is taken.
    return (value.rfind("wav:", 0) == 0 || value.rfind("nrt:", 0) == 0) && value.size() > 4;
}

std::vector<CommandLineOption> PassThroughOptions()
{
    std::vector<CommandLineOption> options;
    // Not built by EngineSwitch, so this name must match in exact case, unlike the rest of this
    // table.
    CommandLineOption audio;
    audio.name = "-audio-output";
    audio.values = {"OUTPUT"};
    audio.need = "device, silent, wav, wav:PATH, nrt or nrt:PATH";
    audio.help = "the sound's output: the machine's device, none, a WAV file written as played (wav) or the mix of each frame's time step (nrt)";
    audio.take = [](const std::vector<std::string>& values) { return IsAudioOutputValue(values[0]); };
    options.push_back(audio);
    options.push_back(EngineSwitch("-batchmode", "the engine runs without a person at it"));
    options.push_back(EngineSwitch("-automated", "no person controls the run"));
    options.push_back(EngineSwitch("-runNativeTests", "the engine runs its native tests"));
    // Starts as a switch and gains a value, so `need` must be filled in too: a refusal quotes it.
    // The name matches in any case, but the value does not: "none" is refused.
    CommandLineOption stackTraces = EngineSwitch("-stackTraceLogType", "the stack traces the log shows");
    stackTraces.values = {"None|ScriptOnly|Full"};
    stackTraces.need = "None, ScriptOnly or Full";
    stackTraces.take = [](const std::vector<std::string>& values) {
        return values[0] == "None" || values[0] == "ScriptOnly" || values[0] == "Full";
    };
    options.push_back(stackTraces);
    CommandLineOption debugLevel = EngineSwitch("-fmoddebuglevel", "the audio engine's debug level");
    debugLevel.values = {"N"};
    debugLevel.need = "a whole number";
    // A negative level passes: "-1" does not look like an option to the parser, and it is a whole
    // number.
    debugLevel.take = [](const std::vector<std::string>& values) { return IsWholeNumber(values[0]); };
    options.push_back(debugLevel);
    options.push_back(EngineSwitch("-fmodprofiler", "the audio engine's profiler option"));
    options.push_back(EngineSwitch("-no-extensions", "the graphics device reports no OpenGL ES extension"));
    options.push_back(EngineSwitch("-force-clamped", "a capability switch of the graphics device"));
    options.push_back(EngineSwitch("-force-desktop-glcontext", "a capability switch of the graphics device"));
    return options;
}

std::vector<CommandLineOption> BatchRunCommandLineOptions(const char* dashes, BatchRunOptions& options)
{
    struct Batch
    {
        const char* name;
        std::vector<std::string> values;
        const char* need;
        const char* help;
        // What the run calls the file its value names and reads (null: it reads none).
        const char* readFile;
    };
    // The needs are the refusals of ParseBatchRunOption, which checks the values.
    const Batch batch[] = {
        {"first-scene", {"N"}, "a scene number of 0 or more", "starts on the build's scene N in level0's place", nullptr},
        {"frame-png-at", {"N", "PATH"}, "a frame number above 0 and a path", "writes the N-th presented frame to PATH (as often as given)",
         nullptr},
        {"microphone-wav", {"PATH"}, "the path of a WAV file", "the WAV file at PATH is the one microphone", "the microphone file"},
    };
    std::vector<CommandLineOption> table;
    for (const Batch& b : batch)
    {
        CommandLineOption option;
        option.name = std::string(dashes) + b.name;
        option.values = b.values;
        option.need = b.need;
        option.help = b.help;
        // Copied into strings because the closure outlives this loop, and the caller's `dashes`
        // buffer may not last as long as the table.
        const std::string name = option.name, prefix = dashes;
        option.take = [name, prefix, &options](const std::vector<std::string>& values) {
            // Rebuilds a small command line so that ParseBatchRunOption does both the checking and
            // the storing: {"--frame-png-at", "3", "out.png"}, read from index 0. The pointers
            // borrow from `name` and `values`, which both last through the call. Its error text is
            // dropped, since ParseCommandLine words the refusal from `need`.
            std::vector<const char*> argv{name.c_str()};
            for (const std::string& value : values)
                argv.push_back(value.c_str());
            int index = 0;
            std::string ignored;
            return ParseBatchRunOption((int)argv.size(), argv.data(), index, prefix.c_str(), options, ignored) == BatchOptionParse::kTaken;
        };
        if (b.readFile != nullptr)
        {
            const std::string what = b.readFile;
            option.unusable = [what](const std::vector<std::string>& values) {
                const std::string why = UnreadablePathReason(values[0], false);
                return why.empty() ? why : what + " " + values[0] + " " + why;
            };
        }
        table.push_back(option);
    }
    return table;
}

std::string UnreadablePathReason(const std::string& path, bool folder)
{
    std::error_code error;
    // The overload with an error code reports failure without throwing. Links are followed, so a
    // link whose target is gone "does not exist".
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (!std::filesystem::exists(status))
        return "does not exist";
    // One comparison covers both mismatches, and it precedes the regular-file test so that a
    // folder gets its own wording.
    if (folder != std::filesystem::is_directory(status))
        return folder ? "is not a folder" : "is a folder";
    // Checked before the open: opening a pipe waits for its writer.
    if (!folder && !std::filesystem::is_regular_file(status))
        return "is not a regular file";
    // Opening is the test that counts (permissions, ACLs, a folder that cannot be listed).
    if (folder)
    {
        DIR* dir = ::opendir(path.c_str());
        if (!dir)
            return std::string("cannot be read: ") + std::strerror(errno);
        ::closedir(dir);
        return "";
    }
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return std::string("cannot be read: ") + std::strerror(errno);
    std::fclose(file);
    return "";
}

std::string MakeOutputFolder(const std::string& path)
{
    std::error_code error;
    // A missing path is no failure here; it goes on to be created.
    if (std::filesystem::exists(path, error) && !std::filesystem::is_directory(path, error))
        return "is not a folder";
    // Reports no error for a folder that is already there, so a repeated run passes.
    std::filesystem::create_directories(path, error);
    if (error)
        return "cannot be made: " + error.message();
    // A folder that existed before may still be closed to this process. Creating files in it takes
    // both write and search permission, hence the two flags.
    if (::access(path.c_str(), W_OK | X_OK) != 0)
        return std::string("cannot be written: ") + std::strerror(errno);
    return "";
}
