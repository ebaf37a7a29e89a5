#pragma once

#include <string>

#include "Host/UI/View.h"

// PNG files for the images the host shows (launch images) and the frames the headless runs
// save, over libpng. Rows top-down, RGBA8. Any thread.
namespace host
{
// False with a reason (missing file, not a PNG, truncated) and an empty image.
bool LoadImagePNG(const std::string& path, Image& image, std::string& error);
// Written to a temporary name and renamed, so a failed write leaves no partial file.
bool SaveImagePNG(const std::string& path, const Image& image, std::string& error);
}
