#pragma once
// The services the engine gives the physics SDK: its allocator (16-byte aligned blocks under the
// physics memory label) and its error stream (SDK errors to the engine log).
//
// Threads: the error stream may be called from the thread running a scene step.

#include "External/PhysicsSDK/Foundation.h"

class NovodexAllocator : public PhysicsSDK::AllocatorCallback
{
public:
    void* allocate(size_t size, const char* typeName, const char* file, int line) override;
    void deallocate(void* ptr) override;
};

// Debug warnings (2) and performance warnings (128) are dropped. Debug information (1) is
// logged as a plain entry first. Every code not dropped is logged as an error at the SDK's file
// and line.
class ErrorStream : public PhysicsSDK::ErrorCallback
{
public:
    void reportError(PhysicsSDK::ErrorCode::Enum code, const char* message, const char* file, int line) override;
};
