/*
 * Keeps friction, bounciness and combine modes in serialized fields and mirrors them into an SDK
 * material. Loading fills the fields directly, so AwakeFromLoad makes the SDK object if there is
 * none and pushes all the values at once. After that each setter stores its value, forwards just
 * that one, and refreshes the SDK's first material when this object is the project default. The
 * default is a plain global pointer that MainThreadCleanup clears. Combine modes are held in SDK
 * numbering and converted only in the script-facing accessors.
 */
#include "Runtime/Dynamics/PhysicMaterial.h"

#include "External/PhysicsSDK/Material.h"
#include "External/PhysicsSDK/Physics.h"
#include "Runtime/Dynamics/PhysicsSDKStartup.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <limits>
#include <string>

namespace
{
// Not owned. A material that is the default clears this in its clean-up, so the pointer does not
// outlive it.
PhysicMaterial* gDefaultPhysicMaterial = nullptr;

// Loaded data reaches m_Bounciness without passing through SetBounciness, so the value is limited
// again on its way to the SDK: 1.5 becomes 1, -0.2 becomes 0.
float Clamp01(float v)
{
    return std::min(std::max(v, 0.0f), 1.0f);
}

// Friction only has a lower end: an infinite coefficient is stored and used as given.
constexpr float kNoUpperEnd = std::numeric_limits<float>::infinity();
}

int ConvertCombineMode(int mode)
{
    // The table just swaps 1 and 2, so applying it twice gives the start value: script 1
    // (multiply) is stored as 2, and a stored 2 reads back as 1.
    static const int kTable[4] = {0, 2, 1, 3};
    return mode >= 0 && mode < 4 ? kTable[mode] : 0;
}

PhysicMaterial* GetDefaultPhysicMaterial()
{
    return gDefaultPhysicMaterial;
}

void SetDefaultPhysicMaterial(PhysicMaterial* material)
{
    gDefaultPhysicMaterial = material;
}

PhysicMaterial::PhysicMaterial(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) {}

PhysicMaterial::~PhysicMaterial() = default;

void PhysicMaterial::InitializeClass()
{
    // Transfer names the field "bounciness"; the conversion lets stored data that spells it
    // "bouncyness" load into it too.
    RegisterAllowNameConversion("PhysicMaterial", "bouncyness", "bounciness");
}

void PhysicMaterial::Reset()
{
    Super::Reset();
    m_FrictionCombine = 0;
    m_BounceCombine = 0;
    m_DynamicFriction = 0.6f;
    m_StaticFriction = 0.6f;
    m_Bounciness = 0.0f;
}

void PhysicMaterial::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    PhysicsSDK::Physics* sdk = GetDynamicsSDK();
    // An SDK material that already exists is kept and only refreshed below, so awakening twice
    // does not create a second one.
    if (!m_PxMaterial && sdk)
    {
        m_PxMaterial = sdk->createMaterial(m_StaticFriction, m_DynamicFriction, Clamp01(m_Bounciness));
        if (!m_PxMaterial)
            ErrorStringObject("Could not create Material. Maybe you have too many materials in your scene. Only 65535 are allowed.",
                              GetInstanceID());
    }
    // Creation takes no combine modes, and a kept material may hold older values, so all five are
    // written here. After a failed creation there is no target and this does nothing.
    InitPxMaterial(nullptr);
    if (GetDefaultPhysicMaterial() == this)
        CopyMaterialToDefault();
}

void PhysicMaterial::MainThreadCleanup()
{
    if (GetDefaultPhysicMaterial() == this)
        SetDefaultPhysicMaterial(nullptr);
    ReleasePxMaterial();
    Super::MainThreadCleanup();
}

void PhysicMaterial::ReleasePxMaterial()
{
    // The SDK goes first at shut-down and takes its materials with it.
    if (m_PxMaterial && GetDynamicsSDK())
        m_PxMaterial->release();
    // Cleared even when nothing was released, so a second call does nothing and a later awakening
    // can make a new material.
    m_PxMaterial = nullptr;
}

void PhysicMaterial::InitPxMaterial(PhysicsSDK::Material* material) const
{
    PhysicsSDK::Material* target = material ? material : m_PxMaterial;
    if (!target)
        return;
    target->setDynamicFriction(m_DynamicFriction);
    target->setStaticFriction(m_StaticFriction);
    target->setRestitution(Clamp01(m_Bounciness));
    target->setFrictionCombineMode(PhysicsSDK::CombineMode::Enum(m_FrictionCombine));
    target->setRestitutionCombineMode(PhysicsSDK::CombineMode::Enum(m_BounceCombine));
}

void PhysicMaterial::CopyMaterialToDefault() const
{
    if (PhysicsSDK::Material* first = GetDefaultPxMaterial())
        InitPxMaterial(first);
}

void PhysicMaterial::ChangedMaterial()
{
    // The setters have updated only this object's own SDK material; the SDK's first one is
    // separate and needs its own copy.
    if (GetDefaultPhysicMaterial() == this)
        CopyMaterialToDefault();
}

void PhysicMaterial::SetValue(float& field, float value, const char* name, float high,
                              void (PhysicsSDK::Material::*apply)(float))
{
    // Written as a negated range test so that NaN, which fails both comparisons, lands here too.
    // With high = 1, 1.5 becomes 1 and -0.5 becomes 0; with an infinite high, only negative values
    // and NaN are caught.
    if (!(value >= 0.0f && value <= high))
    {
        ErrorStringObject(Format("Physics material %s cannot have %s = %f", GetName(), name, value), GetInstanceID());
        value = value > high ? high : 0.0f;   // NaN counts as too low
    }
    field = value;
    if (m_PxMaterial)
        (m_PxMaterial->*apply)(value);
    ChangedMaterial();
}

void PhysicMaterial::SetDynamicFriction(float friction)
{
    SetValue(m_DynamicFriction, friction, "dynamicFriction", kNoUpperEnd, &PhysicsSDK::Material::setDynamicFriction);
}

void PhysicMaterial::SetStaticFriction(float friction)
{
    SetValue(m_StaticFriction, friction, "staticFriction", kNoUpperEnd, &PhysicsSDK::Material::setStaticFriction);
}

void PhysicMaterial::SetBounciness(float bounciness)
{
    SetValue(m_Bounciness, bounciness, "bounciness", 1.0f, &PhysicsSDK::Material::setRestitution);
}

void PhysicMaterial::SetFrictionCombine(int mode)
{
    m_FrictionCombine = ConvertCombineMode(mode);
    if (m_PxMaterial)
        m_PxMaterial->setFrictionCombineMode(PhysicsSDK::CombineMode::Enum(m_FrictionCombine));
    ChangedMaterial();
}

int PhysicMaterial::GetFrictionCombine() const
{
    return ConvertCombineMode(m_FrictionCombine);
}

void PhysicMaterial::SetBounceCombine(int mode)
{
    m_BounceCombine = ConvertCombineMode(mode);
    if (m_PxMaterial)
        m_PxMaterial->setRestitutionCombineMode(PhysicsSDK::CombineMode::Enum(m_BounceCombine));
    ChangedMaterial();
}

int PhysicMaterial::GetBounceCombine() const
{
    return ConvertCombineMode(m_BounceCombine);
}

PhysicMaterial* PhysicMaterial::GetInstantiatedMaterial(PhysicMaterial* material, const Object& owner)
{
    // A copy private to another owner does not match: it is copied again and its name gains a
    // second " (Instance)".
    if (material && material->m_Owner == owner.GetInstanceID())
        return material;
    PhysicMaterial* copy = CreateObjectFromCode<PhysicMaterial>(kDefaultAwakeFromLoad);
    if (material)
    {
        copy->SetName((std::string(material->GetName()) + " (Instance)").c_str());
        copy->m_FrictionCombine = material->m_FrictionCombine;
        copy->m_BounceCombine = material->m_BounceCombine;
        copy->m_DynamicFriction = material->m_DynamicFriction;
        copy->m_StaticFriction = material->m_StaticFriction;
        copy->m_Bounciness = material->m_Bounciness;
    }
    else
        copy->SetName("Default (Instance)");
    copy->m_Owner = owner.GetInstanceID();
    // The fields above were assigned directly, not through the setters, so this call is what
    // brings them to the SDK material.
    copy->AwakeFromLoad(kDefaultAwakeFromLoad);
    return copy;
}

IMPLEMENT_CLASS_HAS_INIT(PhysicMaterial)
IMPLEMENT_OBJECT_SERIALIZE(PhysicMaterial)
