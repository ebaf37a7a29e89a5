/*
 * Compresses rotation curves with AnimationClip::CompressCurves and checks what DecompressCurves
 * gives back, then the warning about negative key times. The fixture builds clips and curves whose
 * keys turn step by step about one axis. Compression loses precision, so the values are compared
 * within tolerances, while curve order, paths and key counts must match exactly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/BaseClasses/Tests/ObjectTestSupport.h"
#include "Runtime/Graphics/Mesh/Meshes/CompressedAnimationCurve.h"
#include "Runtime/Logging/ScopedLogCapture.h"

namespace
{
class AnimationClipCompressionTest : public ObjectModelTest
{
protected:
    AnimationClip& NewClip(const char* name)
    {
        AnimationClip& clip = *CreateObjectFromCode<AnimationClip>();
        clip.SetName(name);
        return clip;
    }
    // Builds a curve with a unit quaternion about Y at each time. The angle starts at 0 and grows
    // by 0.3 per key, so the first key is the identity, the second has y = sin(0.3), about 0.296,
    // and neighbouring keys differ by far more than the 0.01 tolerance.
    static AnimationClip::QuaternionCurve Rotation(const char* path, std::vector<float> times)
    {
        AnimationClip::QuaternionCurve record;
        record.path = path;
        float angle = 0.0f;
        for (float t : times)
        {
            record.curve.AddKey(KeyframeTpl<Quaternionf>(t, Quaternionf(0.0f, std::sin(angle), 0.0f, std::cos(angle))));
            angle += 0.3f;
        }
        return record;
    }
};

TEST_F(AnimationClipCompressionTest, RotationCurvesComeBackInOrderWithTimesInHundredths)
{
    AnimationClip& source = NewClip("turn");
    // Three keys, one key and no keys: an empty curve must survive the trip too, or the curves
    // after it would shift.
    source.GetRotationCurves() = {Rotation("Head", {0.0f, 0.504f, 1.0f}), Rotation("", {0.25f}), Rotation("Tail", {})};
    std::vector<CompressedAnimationCurve> compressed;
    source.CompressCurves(compressed);
    ASSERT_EQ(3u, compressed.size());

    AnimationClip& target = NewClip("copy");
    // The target starts with four curves, one more than is read, and a stale hash on the first.
    // This shows that decompressing replaces the old set, neither appending to it nor leaving the
    // fourth, and resets the hash.
    target.GetRotationCurves() = {Rotation("Old", {0.0f}), Rotation("Old", {0.0f}), Rotation("Old", {0.0f}), Rotation("Old", {0.0f})};
    target.GetRotationCurves()[0].hash = 1234;
    target.DecompressCurves(compressed);
    ASSERT_EQ(3u, target.GetRotationCurves().size());
    // Times are kept in steps of a hundredth, so 0.504 comes back as 0.5, while 0.25 and 1.0 fall
    // on a step.
    const std::vector<std::vector<float>> times = {{0.0f, 0.5f, 1.0f}, {0.25f}, {}};
    for (size_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        const AnimationClip::QuaternionCurve& read = target.GetRotationCurves()[i];
        EXPECT_EQ(source.GetRotationCurves()[i].path, read.path);
        EXPECT_EQ(0, read.hash);
        // Asserted, not just expected, because the loop below fetches keys by index.
        ASSERT_EQ((int)times[i].size(), read.curve.GetKeyCount());
        for (size_t k = 0; k < times[i].size(); ++k)
        {
            EXPECT_NEAR(times[i][k], read.curve.GetKey((int)k).time, 1e-4f) << k;
            const Quaternionf& a = source.GetRotationCurves()[i].curve.GetKey((int)k).value;
            const Quaternionf& b = read.curve.GetKey((int)k).value;
            EXPECT_NEAR(a.y, b.y, 0.01f) << k;
            EXPECT_NEAR(a.w, b.w, 0.01f) << k;
        }
    }
}

TEST_F(AnimationClipCompressionTest, NegativeKeyTimesAreReportedOncePerCompression)
{
    struct Case
    {
        const char* name;
        std::vector<std::vector<float>> curves;
        size_t messages;
    };
    // The message count is per CompressCurves call, not per curve: the fifth row has two curves
    // with negative keys and still expects 1.
    const Case cases[] = {
        {"no curves", {}, 0},
        {"first key at 0", {{0.0f, 1.0f}}, 0},
        {"first key just below 0, within the tolerance", {{-0.000001f, 1.0f}}, 0},
        {"first key at -0.5", {{-0.5f, 1.0f}}, 1},
        {"two curves with negative keys", {{-0.5f, 1.0f}, {0.0f}, {-2.0f}}, 1},
        {"an empty curve", {{}}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        AnimationClip& clip = NewClip("walk");
        for (const std::vector<float>& times : c.curves)
            clip.GetRotationCurves().push_back(Rotation("Leg", times));
        std::vector<CompressedAnimationCurve> compressed;
        // Capturing starts after the curves are filled in, so only lines logged by CompressCurves
        // are counted.
        ScopedLogCapture log;
        clip.CompressCurves(compressed);
        EXPECT_EQ(c.curves.size(), compressed.size());
        ASSERT_EQ(c.messages, log.Lines().size());
        if (c.messages > 0)
        {
            EXPECT_NE(std::string::npos, log.Lines()[0].find("Animation Clip walk contains negative time keys. This may cause your animation "
                                                             "to look wrong, as negative time keys are not supported in compressed "
                                                             "animation clips!"));
        }
    }
}
}  // namespace
