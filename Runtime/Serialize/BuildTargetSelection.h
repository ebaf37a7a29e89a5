#pragma once

// The platform a write is meant for. The player writes only in-memory copies, which name no
// platform: platform -2, subtarget 0.
struct BuildTargetSelection
{
    static constexpr int kNoTargetPlatform = -2;

    int platform = kNoTargetPlatform;
    int subTarget = 0;

    static BuildTargetSelection NoTarget() { return BuildTargetSelection{kNoTargetPlatform, 0}; }
};
