#pragma once
// The SDK's foundation: the error and allocation callbacks every other object reports through.
// One foundation exists at a time; it must outlive the physics object made on it.
//
// Threads: created and released on one thread; reportError may be called from the thread that
// runs a scene's step job as well as from the caller's thread.

#include <cstddef>
#include <cstdint>

namespace PhysicsSDK {

// The version this layer answers to; creation functions refuse any other.
constexpr uint32_t kVersion = 0x03030100;

namespace ErrorCode {
enum Enum : uint32_t
{
    eNO_ERROR = 0,
    eDEBUG_INFO = 1,
    eDEBUG_WARNING = 2,
    eINVALID_PARAMETER = 4,
    eINVALID_OPERATION = 8,
    eOUT_OF_MEMORY = 16,
    eINTERNAL_ERROR = 32,
    eABORT = 64,
    ePERF_WARNING = 128,
    eMASK_ALL = 0xFFFFFFFFu,
};
}

class ErrorCallback
{
public:
    virtual ~ErrorCallback() = default;
    virtual void reportError(ErrorCode::Enum code, const char* message, const char* file, int line) = 0;
};

// Allocations must be 16-byte aligned. Kept and answered back: Bullet allocates through its own
// aligned allocator, which this layer does not redirect.
class AllocatorCallback
{
public:
    virtual ~AllocatorCallback() = default;
    virtual void* allocate(size_t size, const char* typeName, const char* file, int line) = 0;
    virtual void deallocate(void* ptr) = 0;
};

class Foundation
{
public:
    // Codes outside the mask are not passed to the error callback.
    void setErrorLevel(uint32_t mask) { mErrorMask = mask; }
    uint32_t getErrorLevel() const { return mErrorMask; }
    ErrorCallback& getErrorCallback() const { return mErrors; }
    AllocatorCallback& getAllocatorCallback() const { return mAllocator; }

    // Formats and reports through the callback when the code is in the mask.
    void error(ErrorCode::Enum code, const char* file, int line, const char* format, ...) const
        __attribute__((format(printf, 5, 6)));

    void release();

private:
    friend Foundation* CreateFoundation(uint32_t, AllocatorCallback&, ErrorCallback&);
    Foundation(AllocatorCallback& allocator, ErrorCallback& errors) : mAllocator(allocator), mErrors(errors) {}

    AllocatorCallback& mAllocator;
    ErrorCallback& mErrors;
    uint32_t mErrorMask = ErrorCode::eMASK_ALL;
};

// Null when the version differs or a foundation already exists (reported to `errors`).
Foundation* CreateFoundation(uint32_t version, AllocatorCallback& allocator, ErrorCallback& errors);
// The live foundation or null.
Foundation* GetFoundation();

// Test hooks: make the next creations fail as when the platform runs out of resources.
namespace TestHooks {
// While set, CreatePhysics answers null.
void SetFailPhysicsCreation(bool fail);
// The next createRigidStatic or createRigidDynamic answers null.
void FailNextActorCreation();
bool ConsumeActorFailure();
bool PhysicsCreationFails();
}

} // namespace PhysicsSDK

// Reports through the live foundation, if any.
#define PHYSICS_SDK_ERROR(code, ...)                                                              \
    do                                                                                            \
    {                                                                                             \
        if (const ::PhysicsSDK::Foundation* f_ = ::PhysicsSDK::GetFoundation())                   \
            f_->error(code, __FILE__, __LINE__, __VA_ARGS__);                                     \
    } while (0)
