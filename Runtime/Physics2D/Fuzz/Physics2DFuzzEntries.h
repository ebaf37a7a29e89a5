#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/Physics2D/Physics2DModule.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/PhysicsMaterial2D.h"
#include "Runtime/Serialize/Fuzz/TransferFuzzReaders.h"

// The entry of the 2D settings fuzz harness (Fuzz/Physics2DSettingsFuzzer.cpp, `make fuzz`), also
// called by the corpus replay test: the input read by each reader into a fresh settings object and
// a fresh material, each then checked for consistency, then their invariants checked. The object
// model must be up. Null when what must hold on any input held.
namespace physics2dfuzz
{
// One object model for a harness's whole run, with the message handlers colliders and joints
// follow their transforms through, and the 2D module.
inline void SetUpObjectModelOnce()
{
    static ScopedObjectModel* const model = [] {
        ScopedObjectModel::Options options;
        options.beforeInitializeClasses = &Derud::GameObject::InitializeMessageIdentifiers;
        ScopedObjectModel* made = new ScopedObjectModel(options);
        Derud::GameObject::InitializeMessageHandlers();
        InitializeModule_Physics2D();
        return made;
    }();
    (void)model;
}

inline bool InRange(float value, float minimum, float maximum)
{
    return value >= minimum && value <= maximum;
}

// What must hold of any loaded settings: every layer pair answerable, counts and tunables in
// their clamps.
inline const char* CheckSettings(const Physics2DSettings& settings)
{
    if (settings.GetLayerCollisionMatrix().size() < (size_t)Physics2DSettings::kLayerCount)
        return "a layer matrix of fewer than 32 rows after loading";
    // Every pair is asked: the sanitizer catches a row read out of range.
    int ignored = 0;
    for (int i = 0; i < Physics2DSettings::kLayerCount; ++i)
    {
        for (int j = 0; j < Physics2DSettings::kLayerCount; ++j)
            ignored += settings.GetIgnoreLayerCollision(i, j) ? 1 : 0;
    }
    if (ignored > Physics2DSettings::kLayerCount * Physics2DSettings::kLayerCount)
        return "more ignored pairs than pairs";
    if (settings.GetVelocityIterations() < 1 || settings.GetPositionIterations() < 1)
        return "an iteration count below 1";
    const float tunables[] = {settings.GetVelocityThreshold(), settings.GetMaxLinearCorrection(), settings.GetMaxAngularCorrection(),
                              settings.GetMaxTranslationSpeed(), settings.GetMaxRotationSpeed(), settings.GetBaumgarteScale(),
                              settings.GetBaumgarteTOIScale(), settings.GetTimeToSleep(), settings.GetLinearSleepTolerance(),
                              settings.GetAngularSleepTolerance()};
    for (float value : tunables)
    {
        if (!InRange(value, Physics2DSettings::kMinimumTunable, Physics2DSettings::kMaximumTunable))
            return "a tunable outside its clamp";
    }
    if (!InRange(settings.GetMinPenetrationForPenalty(), Physics2DSettings::kMinimumTunable, Physics2DSettings::kMaximumPenetration))
        return "a minimum penetration outside its clamp";
    return nullptr;
}

inline const char* CheckMaterial(const PhysicsMaterial2D& material)
{
    if (!InRange(material.GetFriction(), 0.0f, PhysicsMaterial2D::kMaximumValue) ||
        !InRange(material.GetBounciness(), 0.0f, PhysicsMaterial2D::kMaximumValue))
        return "a material value outside its clamp";
    return nullptr;
}

template<class T>
const TypeTree& StoredTree(const char* typeName)
{
    static TypeTree* tree = [typeName] {
        TypeTree* made = new TypeTree(kMemTempAlloc);
        T* sample = CreateObjectFromCode<T>();
        transferfuzz::BuildTypeTree(*sample, typeName, *made);
        DestroySingleObject(sample);
        return made;
    }();
    return *tree;
}

template<class T>
size_t ReadWith(int reader, const uint8_t* data, size_t size, T& object, const char* typeName)
{
    if (reader == 0)
        return transferfuzz::ReadStreamed<false>(data, size, object);
    if (reader == 1)
        return transferfuzz::ReadStreamed<true>(data, size, object);
    return transferfuzz::ReadTolerant(StoredTree<T>(typeName), data, size, object, typeName);
}

// Read into a bare object (as the loader makes one), then made consistent as after loading.
template<class T>
const char* ReadAndCheck(int reader, const uint8_t* data, size_t size, const char* typeName, const char* (*check)(const T&))
{
    T* object = static_cast<T*>(Object::Produce(T::GetClassIDStatic()));
    const size_t end = ReadWith(reader, data, size, *object, typeName);
    object->CheckConsistency();
    const char* failure = end > size ? "a reader ended past the input" : check(*object);
    DestroySingleObject(object);
    return failure;
}

inline const char* FuzzPhysics2DSettings(const uint8_t* data, size_t size)
{
    for (int reader = 0; reader < 3; ++reader)
    {
        if (const char* failure = ReadAndCheck<Physics2DSettings>(reader, data, size, "Physics2DSettings", &CheckSettings))
            return failure;
        if (const char* failure = ReadAndCheck<PhysicsMaterial2D>(reader, data, size, "PhysicsMaterial2D", &CheckMaterial))
            return failure;
    }
    return nullptr;
}
} // namespace physics2dfuzz
