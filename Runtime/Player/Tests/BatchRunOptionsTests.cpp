// The run options the batch player and the shell share: what each spelling reads, and the values
// refused with the option named.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Player/BatchRunOptions.h"

namespace
{
struct ParseCase
{
    std::vector<const char*> argv;  // argv[0] is the option looked at
    const char* dashes;
    BatchOptionParse result;
    int nextIndex;  // after the call, the index of the option's last value
    int firstScene;
    int captureFrame;  // of the one capture read, 0 for none
    const char* capturePath;
    const char* microphone;
    const char* error;
};

const ParseCase kCases[] = {
    {{"-first-scene", "4"}, "-", BatchOptionParse::kTaken, 1, 4, 0, "", "", ""},
    {{"--first-scene", "0"}, "--", BatchOptionParse::kTaken, 1, 0, 0, "", "", ""},
    {{"-frame-png-at", "25", "out/main.png", "-frames"}, "-", BatchOptionParse::kTaken, 2, -1, 25, "out/main.png", "", ""},
    {{"--microphone-wav", "tone.wav"}, "--", BatchOptionParse::kTaken, 1, -1, 0, "", "tone.wav", ""},
    // Another program's spelling and other options are left to the caller.
    {{"--first-scene", "2"}, "-", BatchOptionParse::kNotBatchOption, 0, -1, 0, "", "", ""},
    {{"-first-scene", "2"}, "--", BatchOptionParse::kNotBatchOption, 0, -1, 0, "", "", ""},
    {{"-frames", "3"}, "-", BatchOptionParse::kNotBatchOption, 0, -1, 0, "", "", ""},
    {{"-screen-width", "1334"}, "-", BatchOptionParse::kNotBatchOption, 0, -1, 0, "", "", ""},
    // Values a plain atoi read as something else.
    {{"-first-scene", "-1"}, "-", BatchOptionParse::kRefused, 0, -1, 0, "", "", "-first-scene needs a scene number of 0 or more"},
    {{"-first-scene", "1x"}, "-", BatchOptionParse::kRefused, 0, -1, 0, "", "", "-first-scene needs a scene number of 0 or more"},
    {{"-first-scene", "99999999999"}, "-", BatchOptionParse::kRefused, 0, -1, 0, "", "", "-first-scene needs a scene number of 0 or more"},
    {{"--first-scene"}, "--", BatchOptionParse::kRefused, 0, -1, 0, "", "", "--first-scene needs a scene number of 0 or more"},
    {{"-frame-png-at", "0", "a.png"}, "-", BatchOptionParse::kRefused, 0, -1, 0, "", "", "-frame-png-at needs a frame number above 0 and a path"},
    {{"-frame-png-at", "5"}, "-", BatchOptionParse::kRefused, 0, -1, 0, "", "", "-frame-png-at needs a frame number above 0 and a path"},
    {{"--frame-png-at", "5", ""}, "--", BatchOptionParse::kRefused, 0, -1, 0, "", "", "--frame-png-at needs a frame number above 0 and a path"},
    {{"-microphone-wav"}, "-", BatchOptionParse::kRefused, 0, -1, 0, "", "", "-microphone-wav needs the path of a WAV file"},
};
}

TEST(BatchRunOptions, EachOptionReadsItsValuesOrIsRefusedByName)
{
    for (const ParseCase& c : kCases)
    {
        SCOPED_TRACE(std::string(c.argv[0]) + " with dashes " + c.dashes);
        BatchRunOptions options;
        std::string error;
        int index = 0;
        EXPECT_EQ(c.result, ParseBatchRunOption((int)c.argv.size(), c.argv.data(), index, c.dashes, options, error));
        EXPECT_EQ(c.nextIndex, index);
        EXPECT_EQ(c.firstScene, options.firstScene);
        ASSERT_EQ(c.captureFrame != 0 ? 1u : 0u, options.frameCaptures.size());
        if (c.captureFrame != 0)
        {
            EXPECT_EQ(c.captureFrame, options.frameCaptures[0].frame);
            EXPECT_EQ(c.capturePath, options.frameCaptures[0].path);
        }
        EXPECT_EQ(c.microphone, options.microphoneWav);
        EXPECT_EQ(c.error, error);
    }
}

// A whole command line the way both programs walk it: every capture is kept in order, the last
// scene number given wins, and what is not a batch option is passed over.
TEST(BatchRunOptions, ACommandLineKeepsEveryCaptureInOrder)
{
    const char* argv[] = {"derud", "-frame-png-at", "25", "a.png", "-headless", "-first-scene", "1",
                          "-frame-png-at", "90", "b.png", "-first-scene", "3", "-microphone-wav", "m.wav"};
    const int argc = (int)(sizeof argv / sizeof argv[0]);
    BatchRunOptions options;
    std::vector<std::string> passedOver;
    for (int i = 1; i < argc; ++i)
    {
        std::string error;
        const BatchOptionParse parsed = ParseBatchRunOption(argc, argv, i, "-", options, error);
        ASSERT_NE(BatchOptionParse::kRefused, parsed) << error;
        if (parsed == BatchOptionParse::kNotBatchOption)
            passedOver.push_back(argv[i]);
    }
    EXPECT_EQ(std::vector<std::string>{"-headless"}, passedOver);
    EXPECT_EQ(3, options.firstScene);
    ASSERT_EQ(2u, options.frameCaptures.size());
    EXPECT_EQ(25, options.frameCaptures[0].frame);
    EXPECT_EQ("a.png", options.frameCaptures[0].path);
    EXPECT_EQ(90, options.frameCaptures[1].frame);
    EXPECT_EQ("b.png", options.frameCaptures[1].path);
    EXPECT_EQ("m.wav", options.microphoneWav);
}
