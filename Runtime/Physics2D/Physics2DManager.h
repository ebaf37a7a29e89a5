#pragma once

#include "Runtime/Interfaces/IPhysics2D.h"

// The 2D module's implementation of the engine's IPhysics2D and the owner of the step: once per
// fixed step it steps the process's 2D world with the settings' iteration counts; once per frame
// it smooths the poses of interpolating bodies (there are none until rigid bodies exist, so the
// dynamic update does nothing).
//
// Made by the module's initialisation and destroyed by its clean-up (Physics2DModule); main
// thread only, inside the player loop or script calls.
class Physics2DManager : public IPhysics2D
{
public:
    // Steps the world by the engine's fixed step; nothing without a world or a time manager.
    void FixedUpdate();
    void DynamicUpdate();
};

// Null while the module is not initialised.
Physics2DManager* GetPhysicsManager2D();
void SetPhysicsManager2D(Physics2DManager* manager);
