// movie-writer PATH FRAMES FPS WIDTH HEIGHT
//
// Writes the movie the data folder ships for the handheld demo (Content/Scenes/HandheldDemo.json
// plays it full screen): Motion JPEG in a QuickTime file, one grey level a frame, the form of the
// movies the player tests decode. The file is written beside PATH first and renamed over it, so a
// failed write leaves no movie that looks whole.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Tools/MovieWriter/GreyLevelMovie.h"

namespace
{
bool ParseCount(const char* text, int& out)
{
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value <= 0 || value > 100000)
        return false;
    out = (int)value;
    return true;
}
}

int main(int argc, char** argv)
{
    int frames = 0, fps = 0, width = 0, height = 0;
    if (argc != 6 || !ParseCount(argv[2], frames) || !ParseCount(argv[3], fps) || !ParseCount(argv[4], width) ||
        !ParseCount(argv[5], height) || width % 2 != 0 || height % 2 != 0)
    {
        std::fprintf(stderr, "usage: movie-writer PATH FRAMES FPS WIDTH HEIGHT (positive whole numbers, even sizes)\n");
        return 1;
    }
    const std::string path = argv[1];
    const std::string partial = path + ".partial";
    if (!WriteGreyLevelMovie(partial, frames, fps, width, height) || std::rename(partial.c_str(), path.c_str()) != 0)
    {
        std::remove(partial.c_str());
        std::fprintf(stderr, "movie-writer: could not write %s\n", path.c_str());
        return 1;
    }
    return 0;
}
