// The AVF C functions the script encoder reaches through DllImport("__Internal"): each fetches
// the shared VideoEncoding and forwards. Main thread only. Text is NUL-terminated UTF-8; a null
// text counts as empty. The programs export these names (--export-dynamic-symbol=AVF*).
#include "Libraries/Plugins/iOS/VideoEncoding/VideoEncodingPlugin.h"

#include "Libraries/Plugins/iOS/VideoEncoding/VideoEncoding.h"

namespace
{
std::string Text(const char* text) { return text ? text : std::string(); }
}

extern "C" {
void AVFSetFrameRate(int fps) { VideoEncoding::GetInstance().SetFrameRate(fps); }
void AVFSetVideoSize(int width, int height) { VideoEncoding::GetInstance().SetVideoSize(width, height); }
void AVFInitializeMuxing(const char*) { VideoEncoding::GetInstance().InitializeMuxing(); }
void AVFFinalizeMuxing() { VideoEncoding::GetInstance().FinalizeMuxing(); }
void AVFInitializeVideoSession(const char* videoPath, const char*) { VideoEncoding::GetInstance().InitializeVideoSession(Text(videoPath)); }
void AVFFinalizeVideoSession() { VideoEncoding::GetInstance().FinalizeVideoSession(); }
void AVFWriteVideoFrame(int duration, const unsigned char* rgb) { VideoEncoding::GetInstance().WriteVideoFrameWith(duration, rgb); }
void AVFInitEncodeAudio(const char* destPath) { VideoEncoding::GetInstance().InitEncodeAudio(Text(destPath)); }
void AVFCreateFrameAudio(int sampleRate, int sampleFrames, const unsigned char* pcm, const char* path)
{
    VideoEncoding::GetInstance().CreateFrameAudio(sampleRate, sampleFrames, pcm, Text(path));
}
void AVFEncodeFrameAudio(const char* path, int frameIndex) { VideoEncoding::GetInstance().EncodeAudio(Text(path), frameIndex); }
void AVFExportVideoAndAudio() { VideoEncoding::GetInstance().ExportVideoAndAudio(); }
bool AVFIsFrameAudioExported() { return VideoEncoding::GetInstance().IsAudioExported(); }
bool AVFAudioExportFailed() { return VideoEncoding::GetInstance().AudioExportFailed(); }
int AVFGetExportFrequence() { return VideoEncoding::kExportFrequence; }
}
