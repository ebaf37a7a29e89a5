#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Runtime/Player/BatchRunOptions.h"

// A program's command line, checked whole before anything starts. Every argument is one of the
// program's options (its table), followed by the values the option names; what the engine and
// the sound system read from the process's command line themselves belongs in the table too
// (`PassThroughOptions`), so a misspelt option is refused instead of silently doing nothing.
// The usage text is made from the same table, so it lists exactly what the program takes.
struct CommandLineOption
{
    // With its dashes, as typed: "-frames", "--data".
    std::string name;
    // The values' names in the usage text ("N", "PATH"); none for a switch.
    std::vector<std::string> values;
    // What the values must be, for the refusal "<name> needs <need>" ("a positive whole number").
    std::string need;
    // One line of the usage text.
    std::string help;
    // Checks the values (as many as `values` names) and keeps them; false refuses them. Null: they
    // are taken as given (another part of the program reads them from the command line).
    std::function<bool(const std::vector<std::string>& values)> take;
    // Why values of the right form name nothing the program can use (a file to read that is a
    // folder), as the whole refusal; empty when they can serve. Asked before `take`; null: none.
    std::function<std::string(const std::vector<std::string>& values)> unusable;
    // The engine matches its own options whatever their case ("-batchMode" is "-batchmode").
    bool ignoreCase = false;
};

// One entry of a table, with every field but `ignoreCase`.
CommandLineOption MakeCommandLineOption(std::string name, std::vector<std::string> values, std::string need, std::string help,
                                        std::function<bool(const std::vector<std::string>& values)> take);

enum class CommandLineParse
{
    kRun,      // every argument was taken
    kHelp,     // "-help" or "--help" was given: show the usage text and stop
    kRefused,  // `error` names the argument: an unknown option, a missing or refused value
};

// Reads argv[1..argc) against `options`, calling each option's `take` in command-line order. A
// value is missing when the arguments end first or the next argument is itself an option (a
// dash followed by a letter); "-1" is a value, left to the option to refuse.
CommandLineParse ParseCommandLine(int argc, const char* const* argv, const std::vector<CommandLineOption>& options,
                                  std::string& error);

// A program's whole answer to its command line: -1 when the run goes on; 0 after -help, with
// the usage text on standard output; 2 after a refusal, with "<program>: <error>" and the usage
// text on standard error.
int AnswerCommandLine(int argc, const char* const* argv, const std::string& program, const std::string& summary,
                      const std::vector<CommandLineOption>& options);

// "usage: <program> [option]...", the summary, then one line per option with its values.
std::string CommandLineUsage(const std::string& program, const std::string& summary,
                             const std::vector<CommandLineOption>& options);

// The options the engine (Runtime/Utilities/Argv: batch mode, stack traces, the audio engine's
// debug switches, the graphics device's capability switches) and the sound system
// (External/SoundSystem: "-audio-output") read from the process's command line, one dash in
// every program. Their values are checked here and left for their readers.
std::vector<CommandLineOption> PassThroughOptions();

// The batch run options spelt with `dashes` ("-first-scene" or "--first-scene"), read into
// `options`, which must outlive the table. A microphone file that cannot be read is refused
// with its path named: "the microphone file PATH is a folder".
std::vector<CommandLineOption> BatchRunCommandLineOptions(const char* dashes, BatchRunOptions& options);

// True when `value` is an audio output the sound system takes: "device", "silent", "wav",
// "wav:PATH", "nrt" or "nrt:PATH".
bool IsAudioOutputValue(const std::string& value);

// Why the file (`folder` false) or folder at `path` cannot be read: "does not exist", "is not a
// folder", "is a folder", "is not a regular file" (a device or a pipe, which may never end or
// never open), "cannot be read: <reason>"; empty when it can.
std::string UnreadablePathReason(const std::string& path, bool folder);

// Makes the output folder at `path` with its parents when it is missing; empty when it is there
// and can be written, else why not.
std::string MakeOutputFolder(const std::string& path);
