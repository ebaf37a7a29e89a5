#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/GenericAnimationBindingCache.h"
#include "Runtime/Animation/Tests/AnimatorControllerBuilding.h"
#include "Runtime/Animation/Tests/ControllerTestSupport.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/dizozud/CRC32Table.h"
#include "Runtime/dizozud/animation/BlendTree.h"
#include "Runtime/dizozud/generic/ValueArraySection.h"
#include "Runtime/dizozud/statemachine/ControllerConstant.h"
#include "Runtime/dizozud/statemachine/StateMachineConstant.h"

namespace animatortest
{
// The object model with the build's classes (the director's bring its manager, the animator's
// its message handlers), the generic binding cache, and helpers for animated hierarchies and
// clips with linear keys. Frames are driven by the tests: the director's stages in order.
class AnimatorTest : public ::testing::Test
{
public:
    static Transform& TransformOf(Derud::GameObject& object) { return *object.QueryComponent<Transform>(); }
    static Animator& AnimatorOf(Derud::GameObject& object) { return *object.QueryComponent<Animator>(); }

protected:
    void SetUp() override
    {
        m_Model = std::make_unique<ScopedObjectModel>(controllertest::ModelOptions());
        // The classes registered their message handlers; the table is built from them now, as
        // the player does after start-up.
        Derud::GameObject::InitializeMessageHandlers();
        InitializeGenericAnimationBindingCache();
    }
    void TearDown() override
    {
        CleanupGenericAnimationBindingCache();
        m_Model.reset();
    }

    Derud::GameObject& NewObject(const char* name, Transform* parent = nullptr, bool withAnimator = true)
    {
        Derud::GameObject& object = withAnimator ? CreateGameObject(name, "Transform", "Animator", nullptr)
                                                 : CreateGameObject(name, "Transform", nullptr);
        if (parent != nullptr)
            object.QueryComponent<Transform>()->SetParent(parent);
        return object;
    }

    // A clip whose position x at `path` runs linearly through the keys.
    AnimationClip& PositionClip(const char* name, const char* path, std::vector<std::pair<float, float>> keys)
    {
        AnimationClip& clip = *CreateObjectFromCode<AnimationClip>();
        clip.SetName(name);
        AnimationClip::Vector3Curve record;
        record.path = path;
        for (const auto& key : keys)
            record.curve.AddKey(KeyframeTpl<Vector3f>(key.first, Vector3f(key.second, 0.0f, 0.0f)));
        LinearTangents(record.curve);
        clip.GetPositionCurves().push_back(record);
        clip.ClipWasModified();
        return clip;
    }

    template<class Curve>
    static void LinearTangents(Curve& curve)
    {
        for (int i = 0; i + 1 < curve.GetKeyCount(); ++i)
        {
            auto& a = curve.GetKey(i);
            auto& b = curve.GetKey(i + 1);
            const float dt = b.time - a.time;
            a.outSlope = (b.value - a.value) * (1.0f / dt);
            b.inSlope = a.outSlope;
        }
        curve.InvalidateCache();
    }

    // The two-state button: Normal (clip 0, looping) and Pressed (clip 1, once) on the trigger
    // "Pressed", back to Normal at Pressed's end.
    AnimatorController* ButtonController(AnimationClip& normal, AnimationClip& pressed, float fade = 0.0f)
    {
        TestLayer layer{"Base Layer", {{"Normal", 0, true}, {"Pressed", 1, false}},
                        {{0, 1, "Pressed", kConditionModeIf, fade}, {1, 0, nullptr, kConditionModeIf, 0.0f, true, 1.0f}}};
        return MakeController("Button", {{"Pressed", kTriggerType}, {"Speed", kFloatType, 1.0f}, {"Count", kInt32Type}},
                              {layer}, {&normal, &pressed});
    }

    std::unique_ptr<ScopedObjectModel> m_Model;
};
}
