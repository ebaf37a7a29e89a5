/*
 * Checks a muscle clip's arrays by walking its key stream frame by frame, comparing the dense
 * sample count with frames times curves, and testing the channel indices against the clip's total
 * curve count. The checks stop at the first failure, whose message is left in `error`; on success
 * `error` is null. The clip itself is only read.
 */
#include "Runtime/dizozud/animation/ClipMuscleConstant.h"

namespace dizozud
{
namespace animation
{
namespace
{
constexpr uint32_t kFrameHeaderWords = 2;   // time, key count
constexpr uint32_t kKeyWords = 5;           // curve index, a, b, c, d

bool IsValidKeyStream(const StreamedClip& streamed, const char*& error)
{
    const uint32_t* words = streamed.data.Get();
    const uint32_t size = words != nullptr ? streamed.dataSize : 0;
    uint32_t position = 0;
    while (position < size)
    {
        if (size - position < kFrameHeaderWords)
        {
            error = "its key stream ends inside a frame";
            return false;
        }
        const uint32_t keyCount = words[position + 1];
        const uint32_t room = size - position - kFrameHeaderWords;
        // Compares with the number of whole keys that fit, so no product can overflow: 12 words
        // leave a room of 10, which allows 2 keys, and a count of 3 is refused.
        if (keyCount > room / kKeyWords)
        {
            error = "a frame of its key stream holds more keys than the stream's data";
            return false;
        }
        const uint32_t firstKey = position + kFrameHeaderWords;
        for (uint32_t key = 0; key < keyCount; ++key)
        {
            const int32_t curve = (int32_t)words[firstKey + key * kKeyWords];
            if (curve < 0 || (uint32_t)curve >= streamed.curveCount)
            {
                error = "a key of its key stream names a curve the clip does not have";
                return false;
            }
        }
        // Cannot pass `size` after the check above, so the walk either ends exactly on it or meets
        // another frame to check.
        position = firstKey + keyCount * kKeyWords;
    }
    return true;
}

bool IsValidDenseClip(const DenseClip& dense, const char*& error)
{
    // Comes before the product below, where a negative count cast to uint64_t would turn huge.
    if (dense.m_FrameCount < 0)
    {
        error = "its sampled curves have a negative frame count";
        return false;
    }
    if (dense.m_CurveCount > 0 && dense.m_FrameCount == 0)
    {
        error = "its sampled curves have no frames";
        return false;
    }
    const uint64_t needed = (uint64_t)dense.m_FrameCount * dense.m_CurveCount;
    const uint64_t held = dense.m_SampleArray.IsNull() ? 0 : dense.m_SampleArraySize;
    if (needed > held)
    {
        error = "its sampled curves hold fewer samples than frames times curves";
        return false;
    }
    return true;
}

bool IsValidChannelIndices(const ClipMuscleConstant& constant, uint64_t curveCount, const char*& error)
{
    for (int32_t index : constant.m_IndexArray)
    {
        // -1 marks an unbound channel and passes; the cast is reached only for indices of 0 or
        // more.
        if (index < -1 || (index >= 0 && (uint64_t)index >= curveCount))
        {
            error = "a muscle channel names a curve the clip does not have";
            return false;
        }
    }
    return true;
}
}

bool IsValidClipMuscleConstant(const ClipMuscleConstant& constant, const char*& error)
{
    error = nullptr;
    const Clip* clip = constant.m_Clip.Get();
    // Without a clip there are 0 curves, so the constant passes only if every channel is unbound.
    if (clip == nullptr)
        return IsValidChannelIndices(constant, 0, error);
    if (clip->m_ConstantClip.dataSize > 0 && clip->m_ConstantClip.data.IsNull())
    {
        error = "its constant curves have no values";
        return false;
    }
    return IsValidKeyStream(clip->m_StreamedClip, error) && IsValidDenseClip(clip->m_DenseClip, error) &&
           IsValidChannelIndices(constant, GetClipCurveCount(*clip), error);
}
}
}
