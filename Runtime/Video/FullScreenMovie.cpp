/*
 * Forwards movie requests to the installed table, which is a do-nothing one until a shell sets its
 * own.
 */
#include "Runtime/Video/FullScreenMovie.h"

namespace
{
void PlayNothing(const char*, const float*, unsigned, unsigned) {}
int NothingPlays() { return 0; }
void NoKeyboard() {}

const FullScreenMovieServices kNoShell = {&PlayNothing, &NothingPlays, &NoKeyboard};
const FullScreenMovieServices* s_Services = &kNoShell;
}

// The table isn't copied and must stay alive while installed.
void SetFullScreenMovieServices(const FullScreenMovieServices* services) { s_Services = services ? services : &kNoShell; }

const FullScreenMovieServices& GetFullScreenMovieServices() { return *s_Services; }

bool PlayFullScreenMovie(const std::string& path, ColorRGBA32 color, unsigned controlMode, unsigned scalingMode)
{
    // True comes back even when PlayMovie drops the request, so it doesn't show that a movie
    // started.
    PlayMovie(path, color, controlMode, scalingMode);
    return true;
}

void PlayMovie(const std::string& path, ColorRGBA32 color, unsigned controlMode, unsigned scalingMode)
{
    if (path.empty() || s_Services->isFullScreenPlaying())
        return;
    s_Services->hideKeyboard();
    const float rgba[4] = {color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, color.a / 255.0f};
    s_Services->playFullScreenVideo(path.c_str(), rgba, controlMode, scalingMode);
}
