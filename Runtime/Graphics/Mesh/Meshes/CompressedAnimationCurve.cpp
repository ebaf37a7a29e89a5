/*
 * Turns a quaternion curve into packs of times, values and slopes and rebuilds it from them.
 * Slopes travel as one flat float array, and its length alone tells whether out-slopes follow the
 * in-slopes.
 */
#include "Runtime/Graphics/Mesh/Meshes/CompressedAnimationCurve.h"

namespace
{
// Slopes are coarse: 6 bits over the range of all of them.
constexpr int kSlopeBits = 6;

void CopyQuaternion(const Quaternionf& q, float* out)
{
    out[0] = q.x;
    out[1] = q.y;
    out[2] = q.z;
    out[3] = q.w;
}
}

void CompressedAnimationCurve::CompressQuatKeys(const AnimationCurveQuat& curve)
{
    const int count = curve.GetKeyCount();
    CompressTimeKeys(curve);
    std::vector<Quaternionf> values(static_cast<size_t>(count));
    // In-slopes of every key, then out-slopes; the second half is left out when it repeats.
    std::vector<float> slopes(static_cast<size_t>(count) * 8);
    bool sameSlopes = true;
    for (int i = 0; i < count; ++i)
    {
        const KeyframeTpl<Quaternionf>& key = curve.GetKey(i);
        values[size_t(i)] = key.value;
        CopyQuaternion(key.inSlope, &slopes[size_t(i) * 4]);
        // With 3 keys the in-slopes fill floats 0 to 11 and the out-slopes 12 to 23, so key 1's
        // out-slope starts at (3 + 1) * 4 = 16.
        CopyQuaternion(key.outSlope, &slopes[size_t(count + i) * 4]);
        sameSlopes = sameSlopes && key.inSlope.x == key.outSlope.x && key.inSlope.y == key.outSlope.y &&
                     key.inSlope.z == key.outSlope.z && key.inSlope.w == key.outSlope.w;
    }
    m_Values.PackQuats(values.data(), count);
    // One differing component in one key is enough to store both halves.
    const int slopeCount = sameSlopes ? count * 4 : count * 8;
    m_Slopes.PackFloats(slopes.data(), 1, sizeof(float), slopeCount, kSlopeBits, false);
    m_PreInfinity = curve.GetPreInfinityInternal();
    m_PostInfinity = curve.GetPostInfinityInternal();
}

bool CompressedAnimationCurve::DecompressQuatKeys(AnimationCurveQuat& curve) const
{
    // In 64 bits the products below cannot wrap; in 32 bits, 2^29 keys times 8 would come to 0. An
    // empty curve passes with all counts 0.
    const uint64_t count = m_Times.GetNumItems();
    const bool consistent = m_Times.IsConsistent() && m_Values.IsConsistent() && m_Slopes.IsConsistent() &&
                            m_Values.GetNumItems() == count &&
                            (m_Slopes.GetNumItems() == count * 4 || m_Slopes.GetNumItems() == count * 8);
    if (!consistent)
    {
        curve.GetKeys().clear();
        curve.InvalidateCache();
        return false;
    }
    // Has to come before the loop, as it sizes the key array that GetKey indexes. Its result needs
    // no test because m_Times was checked above.
    DecompressTimeKeys(curve);
    std::vector<Quaternionf> values(count);
    m_Values.UnpackQuats(values.data());
    std::vector<float> slopes(m_Slopes.GetNumItems());
    m_Slopes.UnpackFloats(slopes.data(), 1, sizeof(float));
    const bool separateOut = m_Slopes.GetNumItems() == count * 8;
    for (size_t i = 0; i < count; ++i)
    {
        KeyframeTpl<Quaternionf>& key = curve.GetKey(int(i));
        key.value = values[i];
        key.inSlope = Quaternionf(&slopes[i * 4]);
        // Without a second half the out-slope is read from the in-slope's place.
        key.outSlope = Quaternionf(&slopes[(separateOut ? count + i : i) * 4]);
    }
    curve.SetPreInfinityInternal(m_PreInfinity);
    curve.SetPostInfinityInternal(m_PostInfinity);
    return true;
}
