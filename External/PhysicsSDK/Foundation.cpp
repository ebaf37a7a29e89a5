/*
 * Keeps the process's one foundation in a global pointer that creation sets and release clears,
 * and filters and formats error reports for the caller's callback. The test hooks are atomic
 * flags: one holds until it is set back, the other is used up when consumed.
 */
#include "External/PhysicsSDK/Foundation.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace PhysicsSDK {

namespace {
Foundation* gFoundation = nullptr;
std::atomic<bool> gFailPhysicsCreation{false};
std::atomic<bool> gFailNextActor{false};
}

void Foundation::error(ErrorCode::Enum code, const char* file, int line, const char* format, ...) const
{
    // Tested before formatting, so a masked code costs little. A code of 0 shares no bit with any
    // mask and is dropped.
    if ((mErrorMask & code) == 0)
        return;
    char message[1024];
    va_list args;
    va_start(args, format);
    // Longer messages are cut to 1023 characters and the terminator.
    std::vsnprintf(message, sizeof(message), format, args);
    va_end(args);
    mErrors.reportError(code, message, file, line);
}

void Foundation::release()
{
    if (gFoundation == this)
        gFoundation = nullptr;
    delete this;
}

Foundation* CreateFoundation(uint32_t version, AllocatorCallback& allocator, ErrorCallback& errors)
{
    if (version != kVersion)
    {
        errors.reportError(ErrorCode::eINVALID_PARAMETER,
                           "Wrong version: the physics SDK version does not match the foundation's.", __FILE__,
                           __LINE__);
        return nullptr;
    }
    if (gFoundation)
    {
        errors.reportError(ErrorCode::eINVALID_OPERATION,
                           "Foundation object exists already. Only one instance per process can be created.",
                           __FILE__, __LINE__);
        return nullptr;
    }
    gFoundation = new Foundation(allocator, errors);
    return gFoundation;
}

Foundation* GetFoundation()
{
    return gFoundation;
}

namespace TestHooks {
void SetFailPhysicsCreation(bool fail) { gFailPhysicsCreation = fail; }
void FailNextActorCreation() { gFailNextActor = true; }
// Reads and clears in one step, so one request fails one creation.
bool ConsumeActorFailure() { return gFailNextActor.exchange(false); }
bool PhysicsCreationFails() { return gFailPhysicsCreation; }
}

} // namespace PhysicsSDK
