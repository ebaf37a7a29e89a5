#pragma once

#include <cstdint>

// What a clip's muscle clip holds: its size in bytes, how many bound curves of each kind it
// drives (a position, scale or euler binding is three curves, a rotation four), and how its
// curves are stored. All zero for a clip without a muscle clip.
struct AnimationClipStats
{
    int32_t muscleClipSize = 0;
    int32_t positionCurveCount = 0;
    int32_t rotationCurveCount = 0;
    int32_t eulerCurveCount = 0;
    int32_t scaleCurveCount = 0;
    int32_t muscleCurveCount = 0;
    int32_t genericCurveCount = 0;
    int32_t pptrCurveCount = 0;
    int32_t totalCurveCount = 0;
    int32_t constantCurveCount = 0;
    int32_t denseCurveCount = 0;
    int32_t streamCurveCount = 0;

    // Adds another record field by field.
    void Combine(const AnimationClipStats& other);
};
