#pragma once
// What every SDK benchmark's world stands on: the foundation and physics object, made before the
// world's own objects and released after them.
#include "External/PhysicsSDK/PhysicsSDK.h"

#include <cstdlib>

namespace PhysicsSDKBench {

struct NullErrors : PhysicsSDK::ErrorCallback
{
    void reportError(PhysicsSDK::ErrorCode::Enum, const char*, const char*, int) override {}
};

struct PlainAllocator : PhysicsSDK::AllocatorCallback
{
    void* allocate(size_t size, const char*, const char*, int) override { return std::aligned_alloc(16, (size + 15) & ~size_t(15)); }
    void deallocate(void* p) override { std::free(p); }
};

// A process holds one foundation, so the worlds of every benchmark in the binary share it and its
// physics object, made with the first world and released after the last.
struct SdkRoot
{
    SdkRoot() : foundation(Shared().foundation), physics(Shared().physics) {}
    SdkRoot(const SdkRoot&) = delete;
    SdkRoot& operator=(const SdkRoot&) = delete;

    PhysicsSDK::Foundation* foundation;
    PhysicsSDK::Physics* physics;

private:
    struct Objects
    {
        Objects()
        {
            foundation = PhysicsSDK::CreateFoundation(PhysicsSDK::kVersion, allocator, errors);
            physics = PhysicsSDK::CreatePhysics(PhysicsSDK::kVersion, *foundation, PhysicsSDK::ToleranceScale());
        }
        ~Objects()
        {
            physics->release();
            foundation->release();
        }
        PlainAllocator allocator;
        NullErrors errors;
        PhysicsSDK::Foundation* foundation;
        PhysicsSDK::Physics* physics;
    };
    static Objects& Shared()
    {
        static Objects objects;
        return objects;
    }
};

} // namespace PhysicsSDKBench
