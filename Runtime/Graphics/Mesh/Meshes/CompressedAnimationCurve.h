#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Graphics/Mesh/Meshes/PackedBitVector.h"
#include "Runtime/Math/AnimationCurve.h"

// A rotation curve of an animation clip in bit-packed form: key times in hundredths of a
// second as differences, values as 32-bit quaternions, slopes at 6 bits over their range (only
// the in-slopes when every key's slopes agree). The clip stores these instead of its rotation
// curves when it was saved compressed. Value type; any thread.
//
// The clip's rotation curve is any record with `curve` (an AnimationCurveQuat) and `path` (the
// bound transform's path); the two forms below take one.
class CompressedAnimationCurve
{
public:
    static const char* GetTypeString() { return "CompressedAnimationCurve"; }
    static constexpr bool kMightContainPPtr = false;

    template<class QuaternionCurve>
    void CompressQuatCurve(const QuaternionCurve& rotation)
    {
        m_Path = rotation.path;
        CompressQuatKeys(rotation.curve);
    }
    // False (the curve left empty) when the packs disagree with each other or with their bytes.
    template<class QuaternionCurve>
    bool DecompressQuatCurve(QuaternionCurve& rotation) const
    {
        rotation.path = m_Path;
        return DecompressQuatKeys(rotation.curve);
    }

    void CompressQuatKeys(const AnimationCurveQuat& curve);
    bool DecompressQuatKeys(AnimationCurveQuat& curve) const;

    // Times relative to min(0, first key time), truncated to 0.01 s, as differences.
    template<class T>
    void CompressTimeKeys(const AnimationCurveTpl<T>& curve);
    // Resizes the keys to the packed count and sets their times; false for a pack whose bytes
    // do not hold its items (the keys are then left as they were).
    template<class T>
    bool DecompressTimeKeys(AnimationCurveTpl<T>& curve) const;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Path, "m_Path");
        transfer.Transfer(m_Times, "m_Times");
        transfer.Transfer(m_Values, "m_Values");
        transfer.Transfer(m_Slopes, "m_Slopes");
        transfer.Transfer(m_PreInfinity, "m_PreInfinity");
        transfer.Transfer(m_PostInfinity, "m_PostInfinity");
    }

    std::string m_Path;
    PackedIntVector m_Times;
    PackedQuatVector m_Values;
    PackedFloatVector m_Slopes;
    int32_t m_PreInfinity = 0;   // the curve's internal wrap modes
    int32_t m_PostInfinity = 0;
};

template<class T>
void CompressedAnimationCurve::CompressTimeKeys(const AnimationCurveTpl<T>& curve)
{
    const int count = curve.GetKeyCount();
    float minimum = 0.0f;
    for (int i = 0; i < count; ++i)
        minimum = std::min(minimum, curve.GetKey(i).time);
    std::vector<uint32_t> deltas(static_cast<size_t>(count));
    uint32_t previous = 0;
    for (int i = 0; i < count; ++i)
    {
        const uint32_t u = static_cast<uint32_t>((curve.GetKey(i).time - minimum) * 100.0f);
        deltas[size_t(i)] = u - previous;
        previous = u;
    }
    m_Times.PackInts(deltas.data(), count);
}

template<class T>
bool CompressedAnimationCurve::DecompressTimeKeys(AnimationCurveTpl<T>& curve) const
{
    if (!m_Times.IsConsistent())
        return false;
    std::vector<uint32_t> deltas(m_Times.GetNumItems());
    m_Times.UnpackInts(deltas.data());
    typename AnimationCurveTpl<T>::KeyframeContainer& keys = curve.GetKeys();
    keys.resize_initialized(deltas.size());
    uint32_t sum = 0;
    for (size_t i = 0; i < deltas.size(); ++i)
    {
        sum += deltas[i];
        keys[i].time = static_cast<float>(sum) * 0.01f;
    }
    curve.InvalidateCache();
    return true;
}
