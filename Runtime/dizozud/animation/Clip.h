#pragma once

#include <cstdint>

#include "Runtime/dizozud/BlobTransfer.h"
#include "Runtime/dizozud/generic/ValueArrayConstant.h"

namespace dizozud
{
namespace animation
{
// The streamed curves: a key stream of frames in increasing time (time, key count, then five
// words per key: curve index, a, b, c, d) and the number of curves it drives.
struct StreamedClip
{
    uint32_t dataSize = 0;
    OffsetPtr<uint32_t> data;
    uint32_t curveCount = 0;

    static const char* GetTypeString() { return "StreamedClip"; }
    static constexpr bool kMightContainPPtr = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferOffsetPtrArray(dataSize, data, "data", transfer);
        transfer.Transfer(curveCount, "curveCount");
    }
};

// The dense curves: m_FrameCount frames of m_CurveCount values, frame-major, sampled at
// m_SampleRate from m_BeginTime.
struct DenseClip
{
    int32_t m_FrameCount = 0;
    uint32_t m_CurveCount = 0;
    float m_SampleRate = 0.0f;
    float m_BeginTime = 0.0f;
    uint32_t m_SampleArraySize = 0;
    OffsetPtr<float> m_SampleArray;

    static const char* GetTypeString() { return "DenseClip"; }
    static constexpr bool kMightContainPPtr = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_FrameCount, "m_FrameCount");
        transfer.Transfer(m_CurveCount, "m_CurveCount");
        transfer.Transfer(m_SampleRate, "m_SampleRate");
        transfer.Transfer(m_BeginTime, "m_BeginTime");
        TransferOffsetPtrArray(m_SampleArraySize, m_SampleArray, "m_SampleArray", transfer);
    }
};

// The constant curves: one value each.
struct ConstantClip
{
    uint32_t dataSize = 0;
    OffsetPtr<float> data;

    static const char* GetTypeString() { return "ConstantClip"; }
    static constexpr bool kMightContainPPtr = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferOffsetPtrArray(dataSize, data, "data", transfer);
    }
};

// A clip's curves: streamed (indices 0 to S - 1), dense (S to S + D - 1), then constant, and
// what each curve drives (read by the binding code, not by evaluation).
struct Clip
{
    StreamedClip m_StreamedClip;
    DenseClip m_DenseClip;
    ConstantClip m_ConstantClip;
    OffsetPtr<ValueArrayConstant> m_Binding;

    static const char* GetTypeString() { return "Clip"; }
    static constexpr bool kMightContainPPtr = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_StreamedClip, "m_StreamedClip");
        transfer.Transfer(m_DenseClip, "m_DenseClip");
        transfer.Transfer(m_ConstantClip, "m_ConstantClip");
        TransferOffsetPtr(m_Binding, "m_Binding", transfer);
    }
};

// S + D + C.
// 64-bit layouts (8-byte offsets): the stored forms are field lists and do not change.
static_assert(sizeof(StreamedClip) == 24 && sizeof(DenseClip) == 32 && sizeof(ConstantClip) == 16 && sizeof(Clip) == 80,
              "clip records at their 64-bit sizes");

inline uint64_t GetClipCurveCount(const Clip& clip)
{
    return (uint64_t)clip.m_StreamedClip.curveCount + clip.m_DenseClip.m_CurveCount + clip.m_ConstantClip.dataSize;
}
}
}
