#pragma once

#include <string>

// The bundle's own files beside the data folder (the bundle is the folder holding "Data"): the
// information dictionary copied from "<content>/App/Info.plist", and the generated launch image
// of the default screen ("LaunchImage-800-667h@2x.png", 750 x 1334: a phone with a 667-point
// screen at scale 2, the splash not rotating). Each file is written under a temporary name and
// renamed. False with a reason when a file cannot be read or written.
bool WriteBundleFiles(const std::string& contentFolder, const std::string& dataFolder, std::string& error);
