#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace host
{
// One mixing stage's movie: the base movie's video (and its sound, when it has one) with frame
// sounds laid in at given sample positions of 44,100 Hz.
struct Composition
{
    struct Sound
    {
        std::string path;
        int64_t atSample = 0;
    };
    std::string basePath;
    std::vector<Sound> sounds;
};
}
