#include "Runtime/Animation/AnimationClip.h"

#include "Runtime/Graphics/Mesh/Meshes/CompressedAnimationCurve.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
// Times at or above this count as 0 (rounding noise of keys placed at the start).
constexpr float kNegativeTimeTolerance = -0.00001f;

template<class Curve>
bool StartsBeforeZero(const Curve& record)
{
    return record.curve.GetKeyCount() > 0 && record.curve.GetKey(0).time < kNegativeTimeTolerance;
}
}

void AnimationClip::CompressCurves(std::vector<CompressedAnimationCurve>& compressed) const
{
    compressed.resize(m_RotationCurves.size());
    bool negativeTimes = false;
    for (size_t i = 0; i < m_RotationCurves.size(); ++i)
    {
        compressed[i].CompressQuatCurve(m_RotationCurves[i]);
        negativeTimes = negativeTimes || StartsBeforeZero(m_RotationCurves[i]);
    }
    if (negativeTimes)
    {
        const std::string message = Format(
            "Animation Clip %s contains negative time keys. This may cause your animation to look wrong, as negative time keys are not "
            "supported in compressed animation clips!",
            GetName());
        DebugStringToFile(message.c_str(), 0, __FILE__, __LINE__, kLogModeLog, GetInstanceID());
    }
}

void AnimationClip::DecompressCurves(const std::vector<CompressedAnimationCurve>& compressed)
{
    m_RotationCurves.resize(compressed.size());
    for (size_t i = 0; i < compressed.size(); ++i)
    {
        compressed[i].DecompressQuatCurve(m_RotationCurves[i]);
        // The record may now drive another path: its cached id hash is made again on binding.
        m_RotationCurves[i].hash = 0;
    }
}
