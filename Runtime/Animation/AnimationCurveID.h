#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Containers/dense_hash_map.h"

class MonoScript;

// The key of one legacy curve: the path of its target below the animated root, the animated
// component's class, its attribute and, for script components, the script. The texts are not
// owned: they point into the clip curves the key was made from, which outlive the lookup that
// holds it (one rebuild of a component's bindings).
//
// The hash is cached (CalculateHash) and never 0 or 1, the lookup's reserved keys.
struct CurveID
{
    const char* path = "";
    int classID = -1;
    const char* attribute = "";
    MonoScript* script = nullptr;
    uint32_t hash = 0;

    CurveID() = default;
    CurveID(const char* path, int classID, const char* attribute, MonoScript* script, uint32_t hash)
        : path(path), classID(classID), attribute(attribute), script(script), hash(hash) {}

    // ELF hash of the path XOR that of the attribute XOR 4; 0 and 1 become 2.
    void CalculateHash();

    // Hash, class, path, attribute and script, in that order.
    friend bool operator==(const CurveID& a, const CurveID& b);
};

struct hash_curve
{
    size_t operator()(const CurveID& curve) const { return curve.hash; }
};

// CurveID -> the index of its bound curve. Made ready by InitCurveIDLookup (AnimationBinder.h).
typedef dense_hash_map<CurveID, unsigned, hash_curve> CurveIDLookup;
