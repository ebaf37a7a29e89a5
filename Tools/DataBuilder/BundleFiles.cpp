/*
 * Reads the content folder's information dictionary, checks that it parses and writes the same
 * bytes beside the data folder, then draws a launch picture and saves it there as a PNG. The
 * dictionary goes first, and the first failure ends the run with a reason in the error string.
 */
#include "Tools/DataBuilder/BundleFiles.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Host/PropertyList/PropertyList.h"
#include "Host/UI/ImageFile.h"

namespace
{
// A quiet launch picture: a vertical gradient with a lighter disc in the middle.
host::Image MakeLaunchImage(int width, int height)
{
    host::Image image;
    image.width = width;
    image.height = height;
    image.rgba.resize((size_t)width * height * 4);
    // For 750 x 1334 the disc is centred at (375, 667) with a radius of 135 pixels.
    const float cx = width * 0.5f, cy = height * 0.5f, radius = width * 0.18f;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            // Runs from 0 in the top row to 1 in the bottom one, so the height must be above 1.
            const float t = (float)y / (float)(height - 1);
            uint8_t* p = &image.rgba[((size_t)y * width + x) * 4];
            const bool disc = std::hypot(x - cx, y - cy) < radius;
            p[0] = (uint8_t)(disc ? 236 : 24 + 20 * t);
            p[1] = (uint8_t)(disc ? 196 : 28 + 30 * t);
            p[2] = (uint8_t)(disc ? 92 : 48 + 60 * t);
            p[3] = 255;
        }
    return image;
}
}

bool WriteBundleFiles(const std::string& contentFolder, const std::string& dataFolder, std::string& error)
{
    namespace fs = std::filesystem;
    // Made absolute first because a bare "Data" has an empty parent path; from "/out/App/Data"
    // this gives "/out/App".
    const fs::path bundle = fs::absolute(fs::path(dataFolder)).lexically_normal().parent_path();
    const fs::path info = fs::path(contentFolder) / "App" / "Info.plist";
    std::ifstream in(info, std::ios::binary);
    if (!in)
    {
        error = info.string() + ": cannot be read";
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    // The shell reads it at launch: a malformed dictionary is refused here, before it ships.
    host::PlistValue parsed;
    if (!host::ParsePropertyList(text.str(), info.string(), parsed, error))
        return false;
    const fs::path target = bundle / "Info.plist";
    const fs::path temp = bundle / "Info.plist.tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << text.str();
        // The stream is tested only here: a failed open or write leaves it failed, so one test
        // covers both. The block then closes the file before the rename.
        if (!out.flush())
        {
            error = temp.string() + ": cannot be written";
            std::remove(temp.c_str());
            return false;
        }
    }
    std::error_code ec;
    fs::rename(temp, target, ec);
    if (ec)
    {
        error = target.string() + ": " + ec.message();
        std::remove(temp.c_str());
        return false;
    }
    const fs::path launch = bundle / "LaunchImage-800-667h@2x.png";
    if (!host::SaveImagePNG(launch.string(), MakeLaunchImage(750, 1334), error))
    {
        error = launch.string() + ": " + error;
        return false;
    }
    return true;
}
