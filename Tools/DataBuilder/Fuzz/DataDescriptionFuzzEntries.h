#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "Tools/DataBuilder/DataDescription.h"

// Entry point of the description fuzz harness (Fuzz/DataDescriptionFuzzer.cpp, `make fuzz`),
// also called by the corpus replay test: one scene description. Null when what must hold on any
// input held: a refusal names the source, an accepted scene nests within the builder's bound.
namespace descriptionfuzz
{
inline int Depth(const GameObjectDescription& gameObject)
{
    int deepest = 0;
    for (const GameObjectDescription& child : gameObject.children)
    {
        const int depth = Depth(child);
        deepest = depth > deepest ? depth : deepest;
    }
    return deepest + 1;
}

inline const char* FuzzSceneDescription(const uint8_t* data, size_t size)
{
    const std::string json(reinterpret_cast<const char*>(data), size);
    SceneDescription scene;
    std::string error;
    if (!ParseSceneDescription(json, "fuzz.json", scene, error))
        return error.rfind("fuzz.json: ", 0) == 0 ? nullptr : "a refusal does not name the file";
    for (const GameObjectDescription& root : scene.roots)
    {
        // The builder's bound is 64 levels below a root (the recursion above is bounded by it).
        if (Depth(root) > 65)
            return "an accepted scene nests deeper than the bound";
    }
    return nullptr;
}
}
