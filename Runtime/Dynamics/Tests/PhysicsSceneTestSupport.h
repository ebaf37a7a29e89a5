#pragma once
// The object model with the message ids made before the classes register their handlers (the
// handler tables are built after), and a physics manager with its scene in the manager slot for
// each test.

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PhysicsSDKStartup.h"

#include <gtest/gtest.h>

class PhysicsSceneTest : public ::testing::Test
{
protected:
    static ScopedObjectModel::Options ModelOptions()
    {
        ScopedObjectModel::Options options;
        options.beforeInitializeClasses = &Derud::GameObject::InitializeMessageIdentifiers;
        return options;
    }

    PhysicsSceneTest() : m_Model(ModelOptions()) { Derud::GameObject::InitializeMessageHandlers(); }

    void SetUp() override
    {
        m_Manager = CreateObjectFromCode<PhysicsManager>();
        SetManagerPtrInContext(ManagerContext::kPhysicsManager, m_Manager);
        ASSERT_NE(GetDynamicsScene(), nullptr);
    }
    void TearDown() override
    {
        SetManagerPtrInContext(ManagerContext::kPhysicsManager, nullptr);
        DestroySingleObject(m_Manager);
    }

    ScopedObjectModel m_Model;
    PhysicsManager* m_Manager = nullptr;
};
