// data-builder <content folder> <output data folder> [--scene-objects N] [--show-splash-screen]
//              [--graphics-apis CODE,CODE...]
//
// --show-splash-screen turns the player settings' splash screen on whatever build.json says;
// --graphics-apis replaces build.json's "graphicsAPIs" (16 Metal, 11 OpenGL ES 3, 8 OpenGL ES 2),
// so that one content builds for the player on another device.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Tools/DataBuilder/BundleFiles.h"
#include "Tools/DataBuilder/DataBuilder.h"
#include "Tools/DataBuilder/DataDescription.h"

// Returns 2 for a bad command line, 1 when loading, building or writing fails, and 0 when all is
// written. Failures go to stderr, and each step runs only if the one before it succeeded.
int main(int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf(stderr, "usage: data-builder <content folder> <output data folder> [--scene-objects N] [--show-splash-screen] "
                     "[--graphics-apis CODE,CODE...]\n");
        return 2;
    }
    DataBuildOptions options;
    bool showSplashScreen = false;
    std::vector<int> graphicsAPIs;
    for (int i = 3; i < argc; ++i)
    {
        // An option that takes a value matches only if another argument follows. Given last,
        // "--scene-objects" falls through to the unknown-option error.
        if (std::strcmp(argv[i], "--scene-objects") == 0 && i + 1 < argc)
            options.extraSceneObjects = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--show-splash-screen") == 0)
            showSplashScreen = true;
        else if (std::strcmp(argv[i], "--graphics-apis") == 0 && i + 1 < argc)
        {
            // The increment moves i to the value, so the message below quotes the codes and not
            // the option.
            if (!ParseGraphicsAPICodes(argv[++i], graphicsAPIs))
            {
                std::fprintf(stderr, "data-builder: --graphics-apis takes graphics API codes separated by commas, not '%s'\n", argv[i]);
                return 2;
            }
        }
        else
        {
            std::fprintf(stderr, "data-builder: unknown option '%s'\n", argv[i]);
            return 2;
        }
    }

    DataDescription description;
    std::string error;
    if (!LoadDataDescription(argv[1], description, error))
    {
        std::fprintf(stderr, "data-builder: %s\n", error.c_str());
        return 1;
    }
    // The option can only turn the splash screen on; without it the description's own setting
    // stands.
    description.showSplashScreen = description.showSplashScreen || showSplashScreen;
    // An empty list means the option was not given, so the description keeps its own codes.
    if (!graphicsAPIs.empty())
        description.graphicsAPIs = graphicsAPIs;
    // Declared outside the block because the engine scope ends with it: the engine is gone before
    // the result is looked at and before the bundle files are written.
    bool built = false;
    {
        BuilderEngineScope engine;
        built = BuildDataFolder(description, argv[2], options, error);
    }
    if (!built)
    {
        std::fprintf(stderr, "data-builder: %s\n", error.c_str());
        return 1;
    }
    if (!WriteBundleFiles(argv[1], argv[2], error))
    {
        std::fprintf(stderr, "data-builder: %s\n", error.c_str());
        return 1;
    }
    std::printf("data-builder: wrote %s (%d scene%s) and the bundle's Info.plist and launch image\n", argv[2], (int)description.scenes.size(),
                description.scenes.size() == 1 ? "" : "s");
    return 0;
}
