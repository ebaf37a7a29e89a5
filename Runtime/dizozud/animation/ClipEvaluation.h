#pragma once

#include <cstdint>

#include "Runtime/dizozud/DizozudAllocator.h"
#include "Runtime/dizozud/animation/Clip.h"

namespace dizozud
{
namespace animation
{
// One streamed curve's current segment: the key time t0, then a, b, c, d.
struct StreamedCacheEntry
{
    float time = 0.0f;
    float coefficients[4] = {};
};

// The forward reader of one streamed clip: the curves' current segments, the last seek time and
// the byte offset of the first frame not yet applied. Belongs to one evaluation at a time.
struct StreamedClipMemory
{
    StreamedCacheEntry* m_Cache = nullptr;
    int32_t m_CurveCount = 0;
    float m_SeekTime = 0.0f;
    uint32_t m_ReadByteOffset = 0;
};

struct ClipMemory
{
    StreamedClipMemory m_StreamedClipCache;
    int32_t m_ConstantClipValueCount = 0;   // constant curves to output
};

struct ClipInput
{
    float m_Time = 0.0f;   // seconds
};

struct ClipOutput
{
    float* m_Values = nullptr;
    uint32_t m_Count = 0;
};

// A memory for evaluating `curveCount` curves of the clip (the constants beyond S + D count).
ClipMemory* CreateClipMemory(const Clip& clip, int32_t curveCount, memory::Allocator& alloc);
void DestroyClipMemory(ClipMemory* memory, memory::Allocator& alloc);
void CreateStreamedClipMemory(const StreamedClip& clip, StreamedClipMemory& memory, memory::Allocator& alloc);
void DestroyStreamedClipMemory(StreamedClipMemory& memory, memory::Allocator& alloc);
ClipOutput* CreateClipOutput(const Clip& clip, memory::Allocator& alloc);
ClipOutput* CreateClipOutput(uint32_t count, memory::Allocator& alloc);
void DestroyClipOutput(ClipOutput* output, memory::Allocator& alloc);

// Every curve's value at the input time, streamed, dense, then constant.
void EvaluateClip(const Clip& clip, const ClipInput& input, ClipMemory& memory, ClipOutput& output);
float EvaluateClipAtIndex(const Clip& clip, const ClipInput& input, ClipMemory& memory, uint32_t index);

// Brings the streamed reader to `time`: a later time applies the frames up to it, an earlier one
// replays from the start, the same time does nothing. The reader never leaves the stream's data:
// it stops at a frame that does not fit and ignores keys naming curves past the cache.
void SeekClip(const StreamedClip& clip, StreamedClipMemory& memory, float time);
void SampleClip(const StreamedClip& clip, StreamedClipMemory& memory, float time, float* output);
float SampleClipAtIndex(const StreamedClip& clip, StreamedClipMemory& memory, int32_t index, float time);

void PrepareBlendValues(const DenseClip& clip, float time, int32_t& left, int32_t& right, float& fraction);
void SampleClip(const DenseClip& clip, float time, float* output);
float SampleClipAtIndex(const DenseClip& clip, int32_t index, float time);

void SampleClip(const ConstantClip& clip, uint32_t count, float* output);
float SampleClipAtIndex(const ConstantClip& clip, int32_t index);
}
}
