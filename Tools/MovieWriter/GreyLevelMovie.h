#pragma once

#include <string>

// The handheld demo's movie: `frames` frames of `width` x `height` at `fps` in a QuickTime file,
// frame i one grey level, GreyLevel(i) (full range), in Motion JPEG at the finest quantiser, so
// every frame stands alone and a decoded frame tells its number. The movie players' tests write
// movies of the same form. True when the whole file was written.
int GreyLevel(int frame);
bool WriteGreyLevelMovie(const std::string& path, int frames, int fps, int width, int height);
