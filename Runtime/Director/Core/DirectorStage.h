#pragma once

#include <cstdint>

// The points of the frame at which the director runs prepare jobs and process callbacks.
enum DirectorStage : int32_t
{
    kDirectorFixedUpdate = 0,            // every fixed step, after the script fixed updates
    kDirectorFixedUpdatePostPhysics = 1, // every fixed step, after the physics steps
    kDirectorUpdate = 2,                 // after the script updates
    kDirectorUpdateAnimationBegin = 3,   // before the legacy animation update
    kDirectorUpdateAnimationEnd = 4,     // after the legacy animation update
    kDirectorLateUpdate = 5,             // after the script late updates
    kDirectorRenderImage = 6,            // just before rendering
    kDirectorStageCount = 7
};
