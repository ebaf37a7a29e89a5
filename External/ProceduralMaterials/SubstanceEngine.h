#pragma once

#include <cstddef>
#include <cstdint>

#include "External/ProceduralMaterials/SubstanceTypes.h"

// The generator: a context with its callbacks, and handles made from linked data
// (SubstanceLinker.h). A handle takes input values and a list of wanted outputs, then computes
// them on the CPU in substanceHandleStart, as RGBA8 with their mip chains, on as many threads as
// the hardware record allows; the pixels of one output do not depend on the thread count.
// "$outputsize" (log2 of width and height) sizes the outputs, "$randomseed" seeds the noise.
//
// Threads: a handle is used by one thread at a time; callbacks run on the thread that called
// substanceHandleStart (allocation and free from the worker threads too, so they must be
// thread-safe).

struct SubstanceContext_;
struct SubstanceHandle_;

enum : unsigned
{
    kSubstanceCallbackOutputCompleted = 2,
    kSubstanceCallbackOutOfMemory = 3,
    kSubstanceCallbackMalloc = 5,
    kSubstanceCallbackFree = 6,
    kSubstanceCallbackInputImageLock = 9,
    kSubstanceCallbackInputImageUnlock = 10,
};

typedef void* (*SubstanceMallocCallback)(size_t bytes, size_t alignment);
typedef void (*SubstanceFreeCallback)(void* block);
typedef void (*SubstanceOutputCompletedCallback)(SubstanceHandle_* handle, unsigned outputIndex, size_t userData);
typedef void (*SubstanceOutOfMemoryCallback)(SubstanceHandle_* handle, int reason);
typedef void (*SubstanceInputImageLockCallback)(SubstanceHandle_* handle, size_t userData, unsigned inputIndex,
                                                SubstanceTextureInput_** out, const SubstanceTextureInput_* current);
typedef void (*SubstanceInputImageUnlockCallback)(SubstanceHandle_* handle, size_t userData, unsigned inputIndex,
                                                  SubstanceTextureInput_* current);

unsigned substanceContextInitImpl(SubstanceContext_** context, SubstanceDevice_* device, unsigned apiVersion, unsigned platform);
unsigned substanceContextSetCallback(SubstanceContext_* context, unsigned kind, void* function);
unsigned substanceContextRelease(SubstanceContext_* context);

// size 0: the linked data's own header gives its size.
unsigned substanceHandleInit(SubstanceHandle_** handle, SubstanceContext_* context, const unsigned char* data, size_t size,
                             void* memory);
unsigned substanceHandleRelease(SubstanceHandle_* handle);
unsigned substanceHandleGetInputDesc(SubstanceHandle_* handle, unsigned index, SubstanceInputDesc_* out);
unsigned substanceHandleGetOutputDesc(SubstanceHandle_* handle, unsigned index, SubstanceOutputDesc_* out);
// Hands a computed output over (the caller frees its buffer through the free callback).
unsigned substanceHandleGetOutputs(SubstanceHandle_* handle, unsigned flags, unsigned outputUid, unsigned count,
                                   SubstanceTexture_* out);
// options 0: set the value of input `index` (of type `type`) for the next computation; for an
// image input the value is a SubstanceTextureInput_* read at the next computation. Options
// kSubstancePushHint: a hint, the value is not read.
unsigned substanceHandlePushSetInput(SubstanceHandle_* handle, unsigned options, unsigned index, unsigned type,
                                     const void* value, size_t userData);
unsigned substanceHandlePushOutputs(SubstanceHandle_* handle, unsigned options, const unsigned* uids, unsigned count,
                                    size_t userData);
unsigned substanceHandleStart(SubstanceHandle_* handle, unsigned flags);
unsigned substanceHandleFlush(SubstanceHandle_* handle);
unsigned substanceHandleSwitchHard(SubstanceHandle_* handle, unsigned flags, const SubstanceHardResources_* resources,
                                   void* unused, unsigned unusedCount);

// For tests: the thread count and memory budget the handle runs with now.
int substanceHandleThreadCount(const SubstanceHandle_* handle);
uint32_t substanceHandleMemoryBudget(const SubstanceHandle_* handle);
// For tests: the handles made and not yet released, over every context.
int substanceLiveHandleCount();
// Fills `bytes` RGBA8 pixels of one graph output without a handle (the benchmark's unit).
void substanceFillPattern(uint8_t* pixels, int width, int height, unsigned kind, unsigned param, const uint8_t colorA[4],
                          const uint8_t colorB[4], uint32_t seed);
// For tests and benchmarks: the widest vector unit fills may use where the processor has it
// (AVX-512 by default); every level gives the same bytes.
enum : unsigned
{
    kSubstanceFillSse2 = 0,
    kSubstanceFillAvx2 = 1,
    kSubstanceFillAvx512 = 2,
};
void substanceFillLimitVectors(unsigned widest);
