#pragma once

#include <cstdint>

#include "Runtime/GfxDevice/ComputeShaderTypes.h"
#include "Runtime/GfxDevice/opengles/GLFunctions.h"

class DataBufferGLES;

// Compute on the OpenGL ES device: the records behind compute buffer ids and compute program
// handles, the memory-barrier masks, and the uniform setters of compute programs. The device
// operations themselves are GfxDeviceGLES members (ComputeGLES.cpp). Main thread only.

// One compute buffer of the device, keyed by its ComputeBufferID.
struct ComputeBufferGLES
{
    DataBufferGLES* buffer = nullptr;  // usage kCompute
    int32_t counterBinding = -1;       // the hidden counter last bound with it; -1 none
    int32_t counterOffset = 0;
    size_t count = 0;
    size_t stride = 0;
    uint32_t flags = 0;                // kComputeBufferIndirectArgs marks draw or dispatch arguments
    uint64_t writeTime = 0;            // barrier clock of the last shader write, 0 never
};

// What a compute program handle points at.
struct ComputeProgramGLES
{
    GLuint program = 0;
};

// The bits a flush may issue: after every flush that had pending bits, before a dispatch (no
// vertex, index, command or framebuffer reads follow one), before an indirect draw (its
// arguments are read as a command).
constexpr uint32_t kBarrierFlushMaskDefault = 15407;
constexpr uint32_t kBarrierFlushMaskDispatch = 14380;
constexpr uint32_t kBarrierFlushMaskIndirectDraw = 15471;

constexpr int kComputeAtomicCounterBufferCount = 8;
constexpr int kComputeAtomicCounterBufferSize = 1024;

// glProgramUniform* for (program, location, count, data); matrices untransposed.
typedef void (*ComputeUniformSetterGLES)(GLuint program, GLint location, GLsizei count, const void* data);
// By columns - 1 then rows - 1; null where GL has no setter (one row, several columns).
extern const ComputeUniformSetterGLES floatUniformFuncs[4][4];
extern const ComputeUniformSetterGLES intUniformFuncs[4];
extern const ComputeUniformSetterGLES uintUniformFuncs[4];

extern const char* const kRandomWriteIndexOutOfBoundsMessage;
extern const char* const kBadRandomWriteFormatMessage;
extern const char* const kUnableToLinkComputeShaderMessage;
