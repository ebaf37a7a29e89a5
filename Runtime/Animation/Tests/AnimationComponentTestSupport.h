#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationBinder.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/Graphics/Transform.h"

// The object model, the animation manager and binder, and helpers that make legacy clips from
// keys and an animated hierarchy. Time is driven by the tests (UpdateAnimation at given times):
// without a time manager the clock reads 0 when states are made and enabled.
class AnimationComponentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ScopedObjectModel::Options options;
        options.beforeInitializeClasses = &Derud::GameObject::InitializeMessageIdentifiers;
        options.registerTestClasses = m_RegisterTestClasses;
        m_Model = std::make_unique<ScopedObjectModel>(options);
        AnimationClip::SetDidModifyClipCallback(&AnimationState::DidModifyAnimationClip);
        AnimationManager::InitializeClass();
        InitializeAnimationBinder();
        NewPuppet();
    }
    // A fresh animated game object (the one before stays in the scene).
    void NewPuppet()
    {
        root = &CreateGameObject("Puppet", "Transform", "Animation", nullptr);
        animation = root->QueryComponent<Animation>();
    }
    void TearDown() override
    {
        CleanupAnimationBinder();
        AnimationManager::CleanupClass();
        AnimationClip::SetDidModifyClipCallback(nullptr);
        m_Model.reset();
    }

    Transform& RootTransform() { return *root->QueryComponent<Transform>(); }

    Transform& AddChild(const char* name, Transform& parent)
    {
        Transform& child = *CreateGameObject(name, "Transform", nullptr).QueryComponent<Transform>();
        child.SetParent(&parent);
        return child;
    }

    // A legacy clip named `name` with a root position curve x(t) through the given (time, x) keys.
    AnimationClip& MakePositionClip(const char* name, const std::vector<std::pair<float, float>>& keys, const char* path = "")
    {
        AnimationClip& clip = MakeClip(name);
        AnimationClip::Vector3Curve record;
        record.path = path;
        for (const auto& key : keys)
            record.curve.AddKey(KeyframeTpl<Vector3f>(key.first, Vector3f(key.second, 0.0f, 0.0f)));
        clip.GetPositionCurves().push_back(record);
        clip.ClipWasModified();
        return clip;
    }

    AnimationClip& MakeClip(const char* name)
    {
        AnimationClip& clip = *CreateObjectFromCode<AnimationClip>();
        clip.SetName(name);
        clip.SetLegacy(true);
        return clip;
    }

    void AddFloatCurve(AnimationClip& clip, const char* path, int classID, const char* attribute, std::vector<std::pair<float, float>> keys)
    {
        AnimationClip::FloatCurve record;
        record.path = path;
        record.classID = classID;
        record.attribute = attribute;
        for (const auto& key : keys)
            record.curve.AddKey(KeyframeTpl<float>(key.first, key.second));
        clip.GetFloatCurves().push_back(record);
        clip.ClipWasModified();
    }

    void Attach(AnimationClip& clip)
    {
        std::vector<PPtr<AnimationClip>> clips = animation->GetClips();
        clips.push_back(PPtr<AnimationClip>(&clip));
        animation->SetClips(clips);
    }

    float RootX() { return RootTransform().GetLocalPosition().x; }

    // Test classes of a derived fixture, registered with the object model (set before SetUp).
    void (*m_RegisterTestClasses)() = nullptr;
    std::unique_ptr<ScopedObjectModel> m_Model;
    Derud::GameObject* root = nullptr;
    Animation* animation = nullptr;
};
