// The capture screen's microphone peak detector over the file microphone: the screen listens to
// its event, and a loud push in the microphone's signal is heard as one peak, after which the
// detector rests for its cooldown.

#include <fstream>

#include "Tools/SceneRuns/Tests/SceneRunSupport.h"

namespace
{
class CapturePeak : public sceneruns::SceneRun
{
};

// Mono 16-bit at 44100 Hz, read from the run's start: a second and a half of silence, 0.4 s
// held at half of full scale (a mean far beyond the detector's threshold), then silence.
void WritePushWav(const std::string& path)
{
    const uint32_t rate = 44100, frames = rate * 4, pushFrom = rate * 3 / 2, pushTo = pushFrom + rate * 4 / 10, dataBytes = frames * 2;
    std::ofstream out(path, std::ios::binary);
    out.write("RIFF", 4);
    approad::PutLittleEndian(out, 36 + dataBytes, 4);
    out.write("WAVEfmt ", 8);
    approad::PutLittleEndian(out, 16, 4);
    approad::PutLittleEndian(out, 1, 2);
    approad::PutLittleEndian(out, 1, 2);
    approad::PutLittleEndian(out, rate, 4);
    approad::PutLittleEndian(out, rate * 2, 4);
    approad::PutLittleEndian(out, 2, 2);
    approad::PutLittleEndian(out, 16, 2);
    out.write("data", 4);
    approad::PutLittleEndian(out, dataBytes, 4);
    for (uint32_t i = 0; i < frames; ++i)
        approad::PutLittleEndian(out, i >= pushFrom && i < pushTo ? 16384u : 0u, 2);
}
}

TEST_F(CapturePeak, TheScreensDetectorHearsOnePeakOfALoudPush)
{
    const std::string wav = m_Folder + "/push.wav";
    WritePushWav(wav);
    const approad::ProgramRun run = Run("peak", 14, MakeDocuments("peak"), {"-frames", "240", "-microphone-wav", wav});
    EXPECT_TRUE(sceneruns::HasLine(run.output, "CaptureDemo: peak detector listening at 44100 Hz over 4410 samples, heard by TakePictureMenu\\.OnAudioPeakDetected$"))
        << run.output;
    const std::string peak = sceneruns::FirstMatch(run.output, "CaptureDemo: peak at frame [0-9]+, mean [0-9.]+");
    ASSERT_NE("", peak) << run.output;
    EXPECT_GE(sceneruns::NumberAfter(peak, ", mean "), 0.2) << peak;
    // The silence before the push raised nothing: the peak comes well after the detector started.
    const double shown = sceneruns::NumberAfter(run.output, "CaptureDemo: capture screen shown at frame ");
    EXPECT_GT(sceneruns::NumberAfter(peak, "peak at frame "), shown + 10) << run.output;
    // The push lasts less than the cooldown: one peak only.
    EXPECT_EQ(run.output.find("CaptureDemo: peak at frame"), run.output.rfind("CaptureDemo: peak at frame")) << run.output;
}
