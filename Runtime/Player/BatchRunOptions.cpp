/*
 * Matches one command-line argument against three batch options and stores the values that follow
 * it in the caller's options. On success `index` ends on the last value used, so a caller's loop
 * steps on from there. A refusal fills `error` and leaves `index` alone, and an argument that is
 * no batch option changes nothing, so the caller can try it elsewhere.
 */
#include "Runtime/Player/BatchRunOptions.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace
{
// A whole decimal number in int's range and at least `least`; "3x", "" and "1e3" are refused,
// where atoi read them as 3, 0 and 1.
bool ParseWholeNumber(const char* text, int least, int& out)
{
    // strtol sets errno on overflow but never clears it, so an old ERANGE would refuse a good
    // number.
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    // The INT_MAX test matters where long is wider than int; ERANGE covers what long cannot hold.
    if (end == text || *end != '\0' || errno == ERANGE || value < least || value > INT_MAX)
        return false;
    out = (int)value;
    return true;
}

// The option's name after its dashes, or null when `arg` does not start with them.
const char* OptionName(const char* arg, const char* dashes)
{
    const size_t length = std::strlen(dashes);
    // With dashes "-", "--first-scene" yields "-first-scene", which matches no option.
    return std::strncmp(arg, dashes, length) == 0 ? arg + length : nullptr;
}
}

BatchOptionParse ParseBatchRunOption(int argc, const char* const* argv, int& index, const char* dashes, BatchRunOptions& options,
                                     std::string& error)
{
    const char* name = OptionName(argv[index], dashes);
    if (name == nullptr)
        return BatchOptionParse::kNotBatchOption;
    // Tested before any value is read, which keeps the reads below inside argv.
    const int values = argc - index - 1;
    const std::string option = argv[index];
    if (std::strcmp(name, "first-scene") == 0)
    {
        if (values < 1 || !ParseWholeNumber(argv[index + 1], 0, options.firstScene))
        {
            error = option + " needs a scene number of 0 or more";
            return BatchOptionParse::kRefused;
        }
        index += 1;
        return BatchOptionParse::kTaken;
    }
    if (std::strcmp(name, "frame-png-at") == 0)
    {
        BatchRunOptions::FrameCapture capture;
        if (values < 2 || !ParseWholeNumber(argv[index + 1], 1, capture.frame) || argv[index + 2][0] == '\0')
        {
            error = option + " needs a frame number above 0 and a path";
            return BatchOptionParse::kRefused;
        }
        capture.path = argv[index + 2];
        // Repeating this option adds another capture, while the other two overwrite their value.
        options.frameCaptures.push_back(capture);
        index += 2;
        return BatchOptionParse::kTaken;
    }
    if (std::strcmp(name, "microphone-wav") == 0)
    {
        if (values < 1 || argv[index + 1][0] == '\0')
        {
            error = option + " needs the path of a WAV file";
            return BatchOptionParse::kRefused;
        }
        options.microphoneWav = argv[index + 1];
        index += 1;
        return BatchOptionParse::kTaken;
    }
    return BatchOptionParse::kNotBatchOption;
}
