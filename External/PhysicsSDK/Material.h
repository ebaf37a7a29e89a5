#pragma once
// Surface material. Shapes hold a reference; release() drops the creator's, and the material
// lives on until the last shape using it is gone. The physics object lists the materials that
// were not released, in creation order.

#include <cstdint>

namespace PhysicsSDK {

class Physics;

namespace CombineMode {
enum Enum : int
{
    eAVERAGE = 0,
    eMIN = 1,
    eMULTIPLY = 2,
    eMAX = 3,
};
// The value of a pair: the higher of the two modes rules (eMAX over eMULTIPLY over ...).
float Combine(Enum a, Enum b, float va, float vb);
}

namespace MaterialFlag {
enum Enum : uint16_t
{
    eDISABLE_FRICTION = 1 << 0,
    eDISABLE_STRONG_FRICTION = 1 << 1,
};
}
typedef uint16_t MaterialFlags;

class Material
{
public:
    void release();

    void setStaticFriction(float v) { mStaticFriction = v; }
    float getStaticFriction() const { return mStaticFriction; }
    void setDynamicFriction(float v) { mDynamicFriction = v; }
    float getDynamicFriction() const { return mDynamicFriction; }
    void setRestitution(float v) { mRestitution = v; }
    float getRestitution() const { return mRestitution; }
    void setFlags(MaterialFlags flags) { mFlags = flags; }
    MaterialFlags getFlags() const { return mFlags; }
    void setFrictionCombineMode(CombineMode::Enum mode) { mFrictionCombine = mode; }
    CombineMode::Enum getFrictionCombineMode() const { return mFrictionCombine; }
    void setRestitutionCombineMode(CombineMode::Enum mode) { mRestitutionCombine = mode; }
    CombineMode::Enum getRestitutionCombineMode() const { return mRestitutionCombine; }

    uint32_t getReferenceCount() const { return mReferences; }
    void acquireReference() { ++mReferences; }
    void releaseReference();

    void* userData = nullptr;

private:
    friend class Physics;
    Material(Physics& physics, float staticFriction, float dynamicFriction, float restitution)
        : mPhysics(&physics), mStaticFriction(staticFriction), mDynamicFriction(dynamicFriction),
          mRestitution(restitution) {}

    Physics* mPhysics;
    float mStaticFriction;
    float mDynamicFriction;
    float mRestitution;
    MaterialFlags mFlags = 0;
    CombineMode::Enum mFrictionCombine = CombineMode::eAVERAGE;
    CombineMode::Enum mRestitutionCombine = CombineMode::eAVERAGE;
    uint32_t mReferences = 1;
    bool mReleasedByUser = false;
};

} // namespace PhysicsSDK
