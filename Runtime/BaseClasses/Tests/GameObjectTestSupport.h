/*
 * Helpers for game object tests that attach a component and record a refusal as a test failure,
 * fetch the transform as the test type, list component names, and give each test its own scope and
 * log capture.
 */
#pragma once

#include <gtest/gtest.h>

#include "Runtime/BaseClasses/Tests/GameObjectTestClasses.h"

namespace gotest
{
inline RecorderComponent& AddRecorder(Derud::GameObject& go, int classID)
{
    std::string error;
    Derud::Component* component = AddComponent(go, classID, nullptr, &error);
    EXPECT_NE(component, nullptr) << error;
    return *static_cast<RecorderComponent*>(component);
}

inline TestTransformBase& TransformOf(Derud::GameObject& go)
{
    return *AsTestTransform(*go.QueryComponentTransform());
}

// Class names of a game object's components, in list order.
inline std::vector<std::string> ComponentNames(const Derud::GameObject& go)
{
    std::vector<std::string> names;
    // An empty slot becomes "null", so it shows up in a comparison.
    for (int i = 0; i < go.GetComponentCount(); ++i)
        names.push_back(go.GetComponentPtrAtIndex(i) != nullptr ? go.GetComponentPtrAtIndex(i)->GetClassName() : "null");
    return names;
}

class GameObjectTest : public ::testing::Test
{
protected:
    GameObjectScope m_Scope;
    LogCapture m_Log;
};
}
