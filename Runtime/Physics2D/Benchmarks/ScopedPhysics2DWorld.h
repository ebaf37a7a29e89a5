/*
 * Brings up the object model first, then the message handlers, the physics module and the two
 * managers that the context points to. Destruction clears the manager pointers, then cleans up the
 * module, and the model goes last.
 */
#pragma once

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Physics2D/Physics2DModule.h"
#include "Runtime/Physics2D/Physics2DSettings.h"

// The object model, the module, its settings and a time manager as the player has them, for one
// benchmark's life.
struct ScopedPhysics2DWorld
{
    static ScopedObjectModel::Options ModelOptions()
    {
        ScopedObjectModel::Options options;
        options.beforeInitializeClasses = &Derud::GameObject::InitializeMessageIdentifiers;
        return options;
    }

    // A member initializer runs before the constructor body, so the model exists before
    // CreateObjectFromCode is called; as a member it also outlives the destructor body.
    ScopedObjectModel model{ModelOptions()};
    ScopedPhysics2DWorld()
    {
        Derud::GameObject::InitializeMessageHandlers();
        InitializeModule_Physics2D();
        SetManagerPtrInContext(ManagerContext::kPhysics2DSettings, CreateObjectFromCode<Physics2DSettings>(kDefaultAwakeFromLoad));
        SetManagerPtrInContext(ManagerContext::kTimeManager, CreateObjectFromCode<TimeManager>(kDefaultAwakeFromLoad));
    }
    ~ScopedPhysics2DWorld()
    {
        SetManagerPtrInContext(ManagerContext::kTimeManager, nullptr);
        SetManagerPtrInContext(ManagerContext::kPhysics2DSettings, nullptr);
        CleanupModule_Physics2D();
    }
};
