#pragma once

#include <string>

#include "Runtime/Player/BatchRunOptions.h"

// The player's main job in batch mode: start on a data folder, load the global managers and the
// first scene, run frames at a fixed capture rate (so runs are repeatable), clean up. Everything
// it does is logged on the console. Once per process (the run time is process-wide); main
// thread.
// The scene to start on, the frames to keep and the microphone file are the options the shell
// takes too (BatchRunOptions).
struct PlayerRunOptions : BatchRunOptions
{
    std::string dataFolder;
    int frames = 120;
    // Frames advance time by 1 / rate seconds whatever the wall clock does.
    int captureFramerate = 60;
    // The OpenGL ES device on a headless context, made once the engine started; its frames are
    // presented and the last one is written to `framePath` when that is set.
    bool headlessGraphics = false;
    int width = 640;
    int height = 480;
    std::string framePath;
};

struct PlayerRunReport
{
    int managersLoaded = 0;
    int sceneGameObjects = 0;
    int sceneTransforms = 0;
    int framesRun = 0;
    int fixedSteps = 0;
    // From the runner's start to the end of the first frame.
    double startupMilliseconds = 0.0;
    int framesPresented = 0;
};

// 0 when the player started, ran its frames and cleaned up; 1 when start-up failed (the reason
// is on the console).
int RunPlayer(const PlayerRunOptions& options, PlayerRunReport* report = nullptr);
