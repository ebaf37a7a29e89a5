/*
 * Turns a movie request from the engine into a playback. The path becomes a URL, the two mode
 * numbers become table entries, and one of two players is started with them. The running playback
 * lives in that player's global pointer, which also answers whether a movie is playing. The engine
 * reaches all this through the service table that the install function hands over.
 */
#include "Classes/Derud/FullScreenVideo.h"

#include <cstdio>
#include <cstring>

#include "Classes/Derud/AVKitVideoPlayback.h"
#include "Classes/Derud/MPVideoPlayback.h"
#include "Classes/DerudAppController.h"
#include "Classes/UI/Keyboard.h"
#include "Host/MoviePlayer/PlayerViewController.h"
#include "Runtime/Video/FullScreenMovie.h"

namespace
{
// Control style: 2 full screen, 1 embedded, 0 none.
const FullScreenControlMode kControlModes[4] = {
    {2, true, false},
    {1, true, false},
    {0, false, true},
    {0, false, false},
};
const FullScreenScalingMode kScalingModes[4] = {
    {0, host::kVideoGravityResizeAspectFill},
    {1, host::kVideoGravityResizeAspect},
    {2, host::kVideoGravityResizeAspectFill},
    {3, host::kVideoGravityResize},
};

void HideKeyboard() { DerudKeyboard_Hide(); }
}

const FullScreenControlMode& GetFullScreenControlMode(unsigned mode) { return kControlModes[mode < 4 ? mode : 0]; }
const FullScreenScalingMode& GetFullScreenScalingMode(unsigned mode) { return kScalingModes[mode < 4 ? mode : 0]; }

std::string FullScreenVideoURL(const char* path)
{
    const std::string given = path ? path : "";
    if (given.find("://") != std::string::npos)
        return given;
    // Only a URL reaches outside the bundle: a leading "/" names a file from the bundle's top.
    std::string inBundle = given;
    // A null or empty path also takes this branch and gives the bare "Data/Raw/" folder.
    if (given.rfind('/', 0) != 0)
        inBundle = "Data/Raw/" + given;
    std::string bundle = DerudMainBundlePath();
    while (!bundle.empty() && bundle.back() == '/')
        bundle.pop_back();
    // Leading slashes are dropped because one is put back below: "/a.mp4" and "//a.mp4" both end
    // in bundle + "/a.mp4", and "/" alone gives the bundle directory.
    const size_t first = inBundle.find_first_not_of('/');
    return "file://" + bundle + "/" + (first == std::string::npos ? std::string() : inBundle.substr(first));
}

void DerudPlayFullScreenVideo(const char* path, const float* rgba, unsigned controlMode, unsigned scalingMode)
{
    const float black[4] = {0, 0, 0, 1};
    const float* color = rgba ? rgba : black;
    const std::string url = FullScreenVideoURL(path);
    const FullScreenControlMode& control = GetFullScreenControlMode(controlMode);
    const FullScreenScalingMode& scaling = GetFullScreenScalingMode(scalingMode);
    if (AVKitVideoPlayback::IsSupported())
    {
        if (_AVKitVideoPlayback)
            _AVKitVideoPlayback->finish();
        _AVKitVideoPlayback = AVKitVideoPlayback::initAndPlay(url, color, control.showsPlaybackControls, scaling.videoGravity,
                                                              control.cancelOnTouch);
    }
    else
    {
        // The old movie must finish before the new one starts: finish() resumes a paused engine,
        // so run later it would undo the pause made by initAndPlay.
        if (_MPVideoPlayback)
            _MPVideoPlayback->finish();
        _MPVideoPlayback = MPVideoPlayback::initAndPlay(url, color, control.mediaPlayerControlStyle,
                                                        scaling.mediaPlayerScalingMode, control.cancelOnTouch);
    }
}

int DerudIsFullScreenPlaying() { return (_MPVideoPlayback || _AVKitVideoPlayback) ? 1 : 0; }

void InstallFullScreenVideoShell()
{
    // Static because the engine is given the table's address, not a temporary's.
    static const FullScreenMovieServices kShell = {&DerudPlayFullScreenVideo, &DerudIsFullScreenPlaying, &HideKeyboard};
    SetFullScreenMovieServices(&kShell);
}
