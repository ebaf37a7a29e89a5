/*
 * Evaluates an animation clip's curves at a given time, writing streamed curves first, then dense,
 * then constant ones. Streamed curves need state: SeekClip walks the key frames forward and keeps
 * the latest cubic segment of each curve in the cache, which the sampling functions then evaluate.
 * Dense curves are interpolated between two sampled frames and constants are copied, both without
 * state. A ClipMemory has to be created before evaluation and used with the clip it was made for.
 */
#include "Runtime/dizozud/animation/ClipEvaluation.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace dizozud
{
namespace animation
{
namespace
{
constexpr uint32_t kFrameHeaderWords = 2;
constexpr uint32_t kKeyWords = 5;

float AsFloat(uint32_t word)
{
    float value;
    std::memcpy(&value, &word, 4);
    return value;
}

uint32_t StreamWordCount(const StreamedClip& clip)
{
    return clip.data.IsNull() ? 0 : clip.dataSize;
}

// The frame at `word`, when its header and keys lie inside the data: its key count.
bool FrameFits(const StreamedClip& clip, uint32_t word, uint32_t& keyCount)
{
    const uint32_t size = StreamWordCount(clip);
    // The first test keeps the unsigned subtraction from wrapping; at the end of the stream the
    // difference is 0 and no frame fits.
    if (word > size || size - word < kFrameHeaderWords)
        return false;
    keyCount = clip.data[word + 1];
    // Dividing the room left avoids overflow from a huge key count: with 20 words and word 0, (20
    // - 0 - 2) / 5 allows 3 keys.
    return keyCount <= (size - word - kFrameHeaderWords) / kKeyWords;
}

void ApplyFrame(const StreamedClip& clip, StreamedClipMemory& memory, uint32_t word, uint32_t keyCount)
{
    const float frameTime = AsFloat(clip.data[word]);
    const uint32_t* key = clip.data.Get() + word + kFrameHeaderWords;
    for (uint32_t k = 0; k < keyCount; ++k, key += kKeyWords)
    {
        // Curves without a key in this frame keep their earlier segment; if a frame names a curve
        // twice, the last key wins.
        const int32_t curve = (int32_t)key[0];
        if (curve < 0 || curve >= memory.m_CurveCount)
            continue;
        StreamedCacheEntry& entry = memory.m_Cache[curve];
        entry.time = frameTime;
        for (int c = 0; c < 4; ++c)
            entry.coefficients[c] = AsFloat(key[1 + c]);
    }
}

float EvaluateSegment(const StreamedCacheEntry& entry, float time)
{
    // Time counts from the segment's own key: coefficients 1, 2, 3, 4 at u = 2 give ((1 * 2 + 2) *
    // 2 + 3) * 2 + 4 = 26.
    const float u = time - entry.time;
    return ((entry.coefficients[0] * u + entry.coefficients[1]) * u + entry.coefficients[2]) * u + entry.coefficients[3];
}

float DenseValue(const DenseClip& clip, int32_t left, int32_t right, float fraction, uint32_t curve)
{
    const float l = clip.m_SampleArray[(size_t)left * clip.m_CurveCount + curve];
    const float r = clip.m_SampleArray[(size_t)right * clip.m_CurveCount + curve];
    return l + fraction * (r - l);
}

bool HasDenseFrames(const DenseClip& clip)
{
    // The product is taken in 64 bits, since 70000 frames of 70000 curves would wrap in 32 bits
    // and could pass the size test.
    return clip.m_FrameCount > 0 && !clip.m_SampleArray.IsNull() &&
           (uint64_t)clip.m_FrameCount * clip.m_CurveCount <= clip.m_SampleArraySize;
}
}

void CreateStreamedClipMemory(const StreamedClip& clip, StreamedClipMemory& memory, memory::Allocator& alloc)
{
    memory.m_Cache = alloc.ConstructArray<StreamedCacheEntry>(clip.curveCount);
    // Without a cache the count is 0, so sampling writes nothing and ApplyFrame skips each key
    // instead of touching a null array.
    memory.m_CurveCount = memory.m_Cache != nullptr ? (int32_t)clip.curveCount : 0;
    // Lies before any finite time, so the first seek reads forward from the start of the stream.
    memory.m_SeekTime = -std::numeric_limits<float>::infinity();
    memory.m_ReadByteOffset = 0;
}

void DestroyStreamedClipMemory(StreamedClipMemory& memory, memory::Allocator& alloc)
{
    alloc.Deallocate(memory.m_Cache);
    memory.m_Cache = nullptr;
    memory.m_CurveCount = 0;
}

ClipMemory* CreateClipMemory(const Clip& clip, int32_t curveCount, memory::Allocator& alloc)
{
    ClipMemory* memory = alloc.Construct<ClipMemory>();
    if (memory == nullptr)
        return nullptr;
    // Signed 64-bit, so it may go below zero: 10 curves with 4 streamed and 3 dense leave 3
    // constants, while 5 curves give -2, which becomes 0.
    const int64_t constants = (int64_t)curveCount - clip.m_StreamedClip.curveCount - clip.m_DenseClip.m_CurveCount;
    // Never more constants than the clip holds.
    memory->m_ConstantClipValueCount = constants <= 0 ? 0 : (int32_t)std::min<int64_t>(constants, clip.m_ConstantClip.dataSize);
    CreateStreamedClipMemory(clip.m_StreamedClip, memory->m_StreamedClipCache, alloc);
    return memory;
}

void DestroyClipMemory(ClipMemory* memory, memory::Allocator& alloc)
{
    if (memory == nullptr)
        return;
    DestroyStreamedClipMemory(memory->m_StreamedClipCache, alloc);
    alloc.Deallocate(memory);
}

ClipOutput* CreateClipOutput(const Clip& clip, memory::Allocator& alloc)
{
    return CreateClipOutput((uint32_t)GetClipCurveCount(clip), alloc);
}

ClipOutput* CreateClipOutput(uint32_t count, memory::Allocator& alloc)
{
    ClipOutput* output = alloc.Construct<ClipOutput>();
    if (output == nullptr)
        return nullptr;
    output->m_Values = alloc.ConstructArray<float>(count);
    output->m_Count = output->m_Values != nullptr ? count : 0;
    return output;
}

void DestroyClipOutput(ClipOutput* output, memory::Allocator& alloc)
{
    if (output == nullptr)
        return;
    alloc.Deallocate(output->m_Values);
    alloc.Deallocate(output);
}

void SeekClip(const StreamedClip& clip, StreamedClipMemory& memory, float time)
{
    if (time == memory.m_SeekTime)
        return;
    // Applied segments overwrite older ones, so going back in time means replaying from the first
    // frame.
    if (time < memory.m_SeekTime)
    {
        memory.m_SeekTime = -std::numeric_limits<float>::infinity();
        memory.m_ReadByteOffset = 0;
    }
    uint32_t word = memory.m_ReadByteOffset / 4;
    uint32_t keyCount = 0;
    // FrameFits has to come first, as it shows that the frame time can be read. Frames need rising
    // times, because the walk stops at the first one later than `time`; a frame exactly at `time`
    // is applied.
    while (FrameFits(clip, word, keyCount) && AsFloat(clip.data[word]) <= time)
    {
        ApplyFrame(clip, memory, word, keyCount);
        // A frame at word 0 with 3 keys puts the next one at 0 + 2 + 3 * 5 = 17, kept as byte
        // offset 68.
        word += kFrameHeaderWords + keyCount * kKeyWords;
    }
    memory.m_ReadByteOffset = word * 4;
    memory.m_SeekTime = time;
}

void SampleClip(const StreamedClip& clip, StreamedClipMemory& memory, float time, float* output)
{
    SeekClip(clip, memory, time);
    for (int32_t i = 0; i < memory.m_CurveCount; ++i)
        output[i] = EvaluateSegment(memory.m_Cache[i], time);
}

float SampleClipAtIndex(const StreamedClip& clip, StreamedClipMemory& memory, int32_t index, float time)
{
    SeekClip(clip, memory, time);
    return index >= 0 && index < memory.m_CurveCount ? EvaluateSegment(memory.m_Cache[index], time) : 0.0f;
}

void PrepareBlendValues(const DenseClip& clip, float time, int32_t& left, int32_t& right, float& fraction)
{
    float f = (time - clip.m_BeginTime) * clip.m_SampleRate;
    // Far outside the frames (or not a number) both frames are an end frame anyway.
    const float limit = (float)clip.m_FrameCount + 1.0f;
    // Written negated so that a NaN also lands here; converting a NaN or an out-of-range float to
    // int32_t below would be undefined.
    if (!(f > -limit))
        f = -limit;
    else if (f > limit)
        f = limit;
    const float whole = std::trunc(f);
    fraction = f - whole;
    const int32_t k = (int32_t)whole;
    const int32_t last = clip.m_FrameCount > 0 ? clip.m_FrameCount - 1 : 0;
    // With 10 frames, f = 3.25 blends frames 3 and 4 by 0.25, while f = 9.5 clamps both to frame
    // 9, so the fraction has no effect.
    left = std::min(std::max(k, 0), last);
    right = std::min(k + 1 > 0 ? k + 1 : 0, last);
}

void SampleClip(const DenseClip& clip, float time, float* output)
{
    if (!HasDenseFrames(clip))
    {
        // Zeros still fill the dense slots, since EvaluateClip moves past them regardless.
        for (uint32_t j = 0; j < clip.m_CurveCount; ++j)
            output[j] = 0.0f;
        return;
    }
    int32_t left = 0, right = 0;
    float fraction = 0.0f;
    PrepareBlendValues(clip, time, left, right, fraction);
    for (uint32_t j = 0; j < clip.m_CurveCount; ++j)
        output[j] = DenseValue(clip, left, right, fraction, j);
}

float SampleClipAtIndex(const DenseClip& clip, int32_t index, float time)
{
    if (!HasDenseFrames(clip) || index < 0 || (uint32_t)index >= clip.m_CurveCount)
        return 0.0f;
    int32_t left = 0, right = 0;
    float fraction = 0.0f;
    PrepareBlendValues(clip, time, left, right, fraction);
    return DenseValue(clip, left, right, fraction, (uint32_t)index);
}

void SampleClip(const ConstantClip& clip, uint32_t count, float* output)
{
    const uint32_t held = clip.data.IsNull() ? 0 : clip.dataSize;
    for (uint32_t i = 0; i < count; ++i)
        output[i] = i < held ? clip.data[i] : 0.0f;
}

float SampleClipAtIndex(const ConstantClip& clip, int32_t index)
{
    return index >= 0 && !clip.data.IsNull() && (uint32_t)index < clip.dataSize ? clip.data[index] : 0.0f;
}

void EvaluateClip(const Clip& clip, const ClipInput& input, ClipMemory& memory, ClipOutput& output)
{
    // The output needs room for all three groups together, as this pointer just advances by the
    // size of each group written.
    float* out = output.m_Values;
    const uint32_t streamed = (uint32_t)memory.m_StreamedClipCache.m_CurveCount;
    if (streamed > 0)
    {
        SampleClip(clip.m_StreamedClip, memory.m_StreamedClipCache, input.m_Time, out);
        out += streamed;
    }
    if (clip.m_DenseClip.m_CurveCount > 0)
    {
        SampleClip(clip.m_DenseClip, input.m_Time, out);
        out += clip.m_DenseClip.m_CurveCount;
    }
    if (memory.m_ConstantClipValueCount > 0)
        SampleClip(clip.m_ConstantClip, (uint32_t)memory.m_ConstantClipValueCount, out);
}

float EvaluateClipAtIndex(const Clip& clip, const ClipInput& input, ClipMemory& memory, uint32_t index)
{
    const uint32_t streamed = clip.m_StreamedClip.curveCount;
    if (index < streamed)
        return SampleClipAtIndex(clip.m_StreamedClip, memory.m_StreamedClipCache, (int32_t)index, input.m_Time);
    // Neither subtraction can wrap, because smaller indices have already returned. With 4 streamed
    // and 3 dense curves, index 8 becomes 4, then constant 1; past the last constant the result is
    // 0.
    index -= streamed;
    if (index < clip.m_DenseClip.m_CurveCount)
        return SampleClipAtIndex(clip.m_DenseClip, (int32_t)index, input.m_Time);
    index -= clip.m_DenseClip.m_CurveCount;
    return SampleClipAtIndex(clip.m_ConstantClip, (int32_t)index);
}
}
}
