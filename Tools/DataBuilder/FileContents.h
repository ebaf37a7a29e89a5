#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class Object;

// One serialized file being put together: its objects under their path ids (the objects belong
// to the build's MadeObjects or to whoever made them, never to the file).
struct FileContents
{
    std::string name;
    std::vector<std::pair<Object*, int64_t>> objects;
    // The file's name in the data folder when it differs from the name others refer to it by.
    std::string diskName;
};
