/*
 * Hands the SDK's memory requests to the engine's allocator and its reports to the engine log.
 */
#include "Runtime/Dynamics/PhysicsSDKServices.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Logging/LogAssert.h"

void* NovodexAllocator::allocate(size_t size, const char*, const char*, int)
{
    return DERUD_MALLOC_ALIGNED(kMemPhysics, size, 16);
}

void NovodexAllocator::deallocate(void* ptr)
{
    // The label must be the one allocate used.
    DERUD_FREE(kMemPhysics, ptr);
}

void ErrorStream::reportError(PhysicsSDK::ErrorCode::Enum code, const char* message, const char* file, int line)
{
    using PhysicsSDK::ErrorCode::eDEBUG_INFO;
    using PhysicsSDK::ErrorCode::eDEBUG_WARNING;
    using PhysicsSDK::ErrorCode::ePERF_WARNING;
    // Repeats the mask on the foundation's error level, which can be set only once the foundation
    // exists.
    if (code == eDEBUG_WARNING || code == ePERF_WARNING)
        return;
    if (code == eDEBUG_INFO)
        DebugStringToFile(message, 0, file, line, kLogModeLog);
    DebugStringToFile(message, 0, file, line, kLogModeError);
}
