#pragma once
// The filter shader of the physics scene: which shape pairs collide, which solve, which report.
// It asks the physics manager (through the source registered here) whether two layers or two
// colliders ignore each other.
//
// Threads: runs on the thread that runs the scene's step, while the main thread waits for it;
// the source is read then and changed only between steps.

#include "External/PhysicsSDK/SimulationEvents.h"

class PhysicsFilterSource
{
public:
    virtual ~PhysicsFilterSource() = default;
    virtual bool GetIgnoreCollision(int layer1, int layer2) const = 0;
    // Both filter records name colliders (words 1 and 3) and the first ignores the second.
    virtual bool GetIgnoreCollision(const PhysicsSDK::FilterData& a, const PhysicsSDK::FilterData& b) const = 0;
};

// Null: nothing is ignored but collision-disabled shapes.
void SetPhysicsFilterSource(const PhysicsFilterSource* source);
const PhysicsFilterSource* GetPhysicsFilterSource();

PhysicsSDK::FilterFlags SimulationFilterShader(PhysicsSDK::FilterObjectAttributes attributes0,
                                               PhysicsSDK::FilterData filterData0,
                                               PhysicsSDK::FilterObjectAttributes attributes1,
                                               PhysicsSDK::FilterData filterData1, PhysicsSDK::PairFlags& pairFlags,
                                               const void* constantBlock, uint32_t constantBlockSize);
