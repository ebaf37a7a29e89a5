/*
 * Gives each test its own running 2D physics world and takes it down afterwards. The fixture's
 * constructor starts the object model first, then the message handlers, the module and a settings
 * object, which it publishes in the manager context. Tests build their objects with Make and
 * change behaviour through Settings(). The destructor body withdraws the settings and cleans up
 * the module while the object model still exists, since members are destroyed only after it.
 */
#pragma once

#include <gtest/gtest.h>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Physics2D/Box2DAdapter.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DModule.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Physics2DState.h"

// The object model with message handlers (colliders follow their transforms through them), the
// settings manager (whose class made the world) and the module's manager, as the player has them.
namespace physics2dtest
{
inline ScopedObjectModel::Options ModelOptions(void (*registerTestClasses)() = nullptr)
{
    ScopedObjectModel::Options options;
    options.registerTestClasses = registerTestClasses;
    options.beforeInitializeClasses = &Derud::GameObject::InitializeMessageIdentifiers;
    return options;
}

class Physics2DWorldTest : public ::testing::Test
{
protected:
    // m_Model is built before the constructor body runs, so the object model is already there when
    // CreateObjectFromCode is called below.
    explicit Physics2DWorldTest(void (*registerTestClasses)() = nullptr) : m_Model(ModelOptions(registerTestClasses))
    {
        Derud::GameObject::InitializeMessageHandlers();
        InitializeModule_Physics2D();
        m_Settings = CreateObjectFromCode<Physics2DSettings>(kDefaultAwakeFromLoad);
        SetManagerPtrInContext(ManagerContext::kPhysics2DSettings, m_Settings);
    }
    ~Physics2DWorldTest() override
    {
        SetManagerPtrInContext(ManagerContext::kPhysics2DSettings, nullptr);
        CleanupModule_Physics2D();
        // The radius and the tunables live outside the fixture, so a test that changed them would
        // otherwise pass its values on to the next one.
        box2d_adapter::SetPolygonRadius(box2d_adapter::kDefaultPolygonRadius);
        box2d_adapter::SetSolverTunables(b2SolverTunables());
    }

    // A game object with a transform at `position` and a component of `className`.
    template<class T>
    T& Make(const char* className, const Vector3f& position = Vector3f(0.0f, 0.0f, 0.0f), const char* name = "Object")
    {
        // The nullptr ends the list of class names. T has to be the type that className names,
        // because the query result is dereferenced straight away.
        Derud::GameObject& go = CreateGameObject(name, "Transform", className, nullptr);
        go.QueryComponent<::Transform>()->SetPosition(position);
        return *go.QueryComponent<T>();
    }
    static ::Transform& TransformOf(const Derud::Component& c) { return *c.GetGameObject().QueryComponent<::Transform>(); }

    Physics2DSettings& Settings() { return *m_Settings; }
    static b2Body* Ground() { return GetPhysicsGroundBody2D(); }

private:
    ScopedObjectModel m_Model;
    Physics2DSettings* m_Settings = nullptr;
};
}
