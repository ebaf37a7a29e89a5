#pragma once

// The video encoding plug-in's C interface (see VideoEncoding.h for what each call does).
// bool crosses as one byte.
extern "C" {
void AVFSetFrameRate(int fps);
void AVFSetVideoSize(int width, int height);
void AVFInitializeMuxing(const char* path);
void AVFFinalizeMuxing();
void AVFInitializeVideoSession(const char* videoPath, const char* mergedPath);
void AVFFinalizeVideoSession();
void AVFWriteVideoFrame(int duration, const unsigned char* rgb);
void AVFInitEncodeAudio(const char* destPath);
void AVFCreateFrameAudio(int sampleRate, int sampleFrames, const unsigned char* pcm, const char* path);
void AVFEncodeFrameAudio(const char* path, int frameIndex);
void AVFExportVideoAndAudio();
bool AVFIsFrameAudioExported();
bool AVFAudioExportFailed();
int AVFGetExportFrequence();
}
