// The script AnimationCurve and Keyframe through the started runtime: evaluation, key edits,
// wrap modes, the factories, the null and index checks, and the layout the serializer and the
// native bodies rely on. Expected values come from the Hermite formula by hand where it is
// simple, else from the engine's own curve operations on the same keys.

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/CurveUtility.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "bindings/Tests/BindingsTestEnvironment.h"
#include "bindings/Tests/ValueProbe.h"

using bindings_test::ExpectFloats;
using bindings_test::ProbeCase;

namespace
{
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

std::vector<float> Probe(const char* op, const std::vector<float>& inputs)
{
    return value_probe::Run("CurveProbe", op, inputs);
}

std::string Text(const char* op, const std::vector<float>& inputs = {})
{
    return value_probe::Text("CurveProbe", op, inputs);
}

// A curve description: count, then (time, value, in, out) per key.
std::vector<float> Describe(const AnimationCurve& curve)
{
    std::vector<float> out = {(float)curve.GetKeyCount()};
    for (int i = 0; i < curve.GetKeyCount(); ++i)
    {
        const AnimationCurve::Keyframe& k = curve.GetKey(i);
        out.insert(out.end(), {k.time, k.value, k.inSlope, k.outSlope});
    }
    return out;
}

AnimationCurve Native(const std::vector<AnimationCurve::Keyframe>& keys)
{
    AnimationCurve curve;
    for (const AnimationCurve::Keyframe& key : keys)
        curve.AddKey(key);
    return curve;
}

std::vector<float> Concat(std::vector<float> a, const std::vector<float>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class ScriptCurve : public testing::TestWithParam<ProbeCase>
{
};

TEST_P(ScriptCurve, GivesTheDocumentedResult)
{
    const ProbeCase& c = GetParam();
    ExpectFloats(c.expected, Probe(c.op, c.inputs), c.tolerance, c.op);
}

// A straight line from (0, 0) to (1, 1) as two keys with slope 1.
#define LINE 2, 0, 0, 1, 1, 1, 1, 1, 1

INSTANTIATE_TEST_SUITE_P(
    Evaluation, ScriptCurve,
    testing::Values(
        ProbeCase{"Evaluate", {LINE, 0.25f, 0.5f, 1}, {0.25f, 0.5f, 1}, 1e-6f},
        // No keys: 0 everywhere; one key: its value everywhere.
        ProbeCase{"Evaluate", {0, -5, 0, 5}, {0, 0, 0}, 0},
        ProbeCase{"Evaluate", {1, 2, 5, 3, 3, -10, 2, 10}, {5, 5, 5}, 0},
        // Flat tangents: the smooth step, 3u^2 - 2u^3 of the span.
        ProbeCase{"Evaluate", {2, 0, 0, 0, 0, 2, 4, 0, 0, 0.5f, 1}, {0.625f, 2}, 1e-6f},
        // An infinite out slope steps: the left key's value holds up to the right key.
        ProbeCase{"Evaluate", {2, 0, 1, 0, kInf, 1, 3, 0, 0, 0.5f, 0.99f}, {1, 1}, 0},
        // The factories: Linear(0, 0, 1, 2) has keys (0, 0, 0, 2) and (1, 2, 2, 0) and passes
        // through 1 at 0.5; EaseInOut(0, 0, 1, 1) has flat keys.
        ProbeCase{"Linear", {0, 0, 1, 2, 0.5f}, {2, 0, 0, 0, 2, 1, 2, 2, 0, 1}, 1e-6f},
        ProbeCase{"Linear", {2, 10, 4, 0, 3}, {2, 2, 10, 0, -5, 4, 0, -5, 0, 5}, 1e-5f},
        ProbeCase{"EaseInOut", {0, 0, 1, 1, 0.25f, 0.5f}, {2, 0, 0, 0, 0, 1, 1, 0, 0, 0.15625f, 0.5f}, 1e-6f},
        // Equal start and end times: an infinite tangent, and both keys are kept (their times
        // and values are finite).
        ProbeCase{"Linear", {1, 0, 1, 2}, {2, 1, 0, 0, kInf, 1, 2, kInf, 0}, 0},
        // A constant curve: two keys of one value with flat tangents.
        ProbeCase{"Evaluate", {2, 0, 4, 0, 0, 3, 4, 0, 0, -1, 1.5f, 7}, {4, 4, 4}, 0}));

INSTANTIATE_TEST_SUITE_P(
    Keys, ScriptCurve,
    testing::Values(
        // Keys come back sorted by time.
        ProbeCase{"Keys", {3, 2, 4, 0, 0, 0, 1, 0, 0, 1, 2, 0, 0}, {3, 0, 1, 0, 0, 1, 2, 0, 0, 2, 4, 0, 0}, 0},
        // Keys whose time or value is NaN or infinite are dropped; slopes are not checked.
        ProbeCase{"Keys", {4, 0, 0, kNaN, 0, 0.5f, kNaN, 0, 0, kInf, 1, 0, 0, 1, 1, 0, kInf}, {2, 0, 0, kNaN, 0, 1, 1, 0, kInf}, 0},
        ProbeCase{"SetKeys", {1, 5, 5, 0, 0, 2, 1, 1, 0, 0, 0, 0, 0, 0}, {2, 0, 0, 0, 0, 1, 1, 0, 0}, 0},
        // A null key array (count -1) clears the curve, as the constructor treats null.
        ProbeCase{"SetKeys", {1, 5, 5, 0, 0, -1}, {0}, 0},
        ProbeCase{"Index", {2, 0, 1, 2, 3, 1, 4, 5, 6, 1}, {1, 4, 5, 6, 2}, 0},
        ProbeCase{"KeysAreCopies", {}, {2, 0, 1, 0, 0, 1, 2, 0, 0}, 0},
        ProbeCase{"TangentMode", {}, {0, 0, 0}, 0},
        // AddKey(Keyframe): stored unchanged in time order; -1 and no change at an existing time
        // or a time that is not finite.
        ProbeCase{"AddKeyframe", {LINE, 0.5f, 7, 3, 4}, {1, 3, 0, 0, 1, 1, 0.5f, 7, 3, 4, 1, 1, 1, 1}, 0},
        ProbeCase{"AddKeyframe", {LINE, 1, 7, 3, 4}, {-1, 2, 0, 0, 1, 1, 1, 1, 1, 1}, 0},
        ProbeCase{"AddKeyframe", {LINE, kNaN, 7, 3, 4}, {-1, 2, 0, 0, 1, 1, 1, 1, 1, 1}, 0},
        ProbeCase{"AddKey", {LINE, 1, 9}, {-1, 2, 0, 0, 1, 1, 1, 1, 1, 1}, 0},
        // RemoveKey keeps the order of the others.
        ProbeCase{"RemoveKey", {3, 0, 0, 0, 0, 1, 1, 0, 0, 2, 2, 0, 0, 1}, {2, 0, 0, 0, 0, 2, 2, 0, 0}, 0},
        // MoveKey lands the key at its new place in time order and returns that index.
        ProbeCase{"MoveKey", {3, 0, 0, 0, 0, 1, 1, 0, 0, 2, 2, 0, 0, 0, 1.5f, 5, 0, 0}, {1, 3, 1, 1, 0, 0, 1.5f, 5, 0, 0, 2, 2, 0, 0}, 0},
        // Within 0.00001 of another key the moved key keeps its old time.
        ProbeCase{"MoveKey", {3, 0, 0, 0, 0, 1, 1, 0, 0, 2, 2, 0, 0, 0, 1.000005f, 5, 0, 0}, {0, 3, 0, 5, 0, 0, 1, 1, 0, 0, 2, 2, 0, 0}, 0},
        // A time that is not finite would drop the key: it keeps its old time instead.
        ProbeCase{"MoveKey", {3, 0, 0, 0, 0, 1, 1, 0, 0, 2, 2, 0, 0, 1, kNaN, 5, 0, 0}, {1, 3, 0, 0, 0, 0, 1, 5, 0, 0, 2, 2, 0, 0}, 0},
        ProbeCase{"MoveKey", {3, 0, 0, 0, 0, 1, 1, 0, 0, 2, 2, 0, 0, 2, -kInf, 5, 0, 0}, {2, 3, 0, 0, 0, 0, 1, 1, 0, 0, 2, 5, 0, 0}, 0}));

// Wrap modes on the straight line over [0, 1].
INSTANTIATE_TEST_SUITE_P(
    WrapModes, ScriptCurve,
    testing::Values(
        // pre, post, times
        ProbeCase{"Wrapped", {LINE, 8, 2, 1.25f, 2.5f, -0.5f}, {0.25f, 0.5f, 0}, 1e-6f},   // loop after, clamp before
        ProbeCase{"Wrapped", {LINE, 8, 4, 1.25f, 2.25f}, {0.75f, 0.25f}, 1e-6f},           // ping-pong after
        ProbeCase{"Wrapped", {LINE, 8, 1, 1.25f, 100}, {1, 1}, 0},                          // once clamps
        ProbeCase{"Wrapped", {LINE, 8, 8, 1.25f}, {1}, 0},                                  // clamp forever
        ProbeCase{"Wrapped", {LINE, 8, 0, 1.25f}, {0.25f}, 1e-6f},                          // default repeats
        ProbeCase{"Wrapped", {LINE, 2, 8, -0.25f, -1.5f}, {0.75f, 0.5f}, 1e-6f},          // loop before
        ProbeCase{"Wrapped", {LINE, 4, 8, -0.25f}, {0.25f}, 1e-6f},                         // ping-pong before
        ProbeCase{"Wrapped", {LINE, 1, 8, -0.25f, -100}, {0, 0}, 0},                        // clamp before
        // Set, then read: 1, 3 and 8 read back 8; unknown values clamp; a new curve reads 8.
        ProbeCase{"WrapModes", {1, 2}, {8, 8, 8, 2}, 0},
        ProbeCase{"WrapModes", {0, 4}, {8, 8, 0, 4}, 0},
        ProbeCase{"WrapModes", {3, 8}, {8, 8, 8, 8}, 0},
        ProbeCase{"WrapModes", {5, -1}, {8, 8, 8, 8}, 0},
        ProbeCase{"WrapModes", {100, 2}, {8, 8, 8, 2}, 0}));

#undef LINE

TEST(ScriptCurveEdits, AddKeySmoothsTheNewKeyAndItsNeighboursLikeTheEngine)
{
    const std::vector<AnimationCurve::Keyframe> keys = {{0, 0, 0, 0}, {2, 4, 0, 0}, {3, 1, 0, 0}};
    AnimationCurve expected = Native(keys);
    const int index = AddKeySmoothTangents(expected, 1, 3);
    ASSERT_EQ(1, index);
    const std::vector<float> result = Probe("AddKey", Concat(Describe(Native(keys)), {1, 3}));
    ExpectFloats(Concat({1}, Describe(expected)), result, 0, "AddKey");
    // The middle of three keys on one line gets that line's slope.
    const std::vector<float> line = Probe("AddKey", {2, 0, 0, 0, 0, 2, 2, 0, 0, 1, 1});
    ASSERT_EQ(14u, line.size());
    EXPECT_FLOAT_EQ(1, line[8]);
    EXPECT_FLOAT_EQ(1, line[9]);
}

TEST(ScriptCurveEdits, SmoothTangentsUsesTheWeightAsBias)
{
    const std::vector<AnimationCurve::Keyframe> keys = {{0, 0, 0, 0}, {1, 1, 0, 0}, {2, 4, 0, 0}};
    for (float weight : {0.0f, -1.0f, 1.0f, 0.5f})
    {
        AnimationCurve expected = Native(keys);
        RecalculateSplineSlope(expected, 1, weight);
        ExpectFloats(Describe(expected), Probe("SmoothTangents", Concat(Describe(Native(keys)), {1, weight})), 0, "SmoothTangents");
    }
    // Bias 0 takes the mean of the two neighbouring slopes (1 and 3).
    const std::vector<float> smooth = Probe("SmoothTangents", Concat(Describe(Native(keys)), {1, 0}));
    EXPECT_FLOAT_EQ(2, smooth[7]);
    EXPECT_FLOAT_EQ(2, smooth[8]);
}

TEST(ScriptCurveEdits, AddingTheSameTimeTwiceFailsTheSecondTime)
{
    const std::vector<float> first = Probe("AddKey", {0, 1, 5});
    ExpectFloats({0, 1, 1, 5, 0, 0}, first, 0, "first");
    const std::vector<float> twice = Probe("AddKey", {1, 1, 5, 0, 0, 1, 6});
    ExpectFloats({-1, 1, 1, 5, 0, 0}, twice, 0, "second");
}

TEST(ScriptCurveEdits, EveryEditResetsTheEvaluationCache)
{
    // The script sequence: loop, clamp, add a key at 0.5, move it to 0.75, replace the keys,
    // remove one; each evaluation must see the change just made.
    AnimationCurve curve = Native({{0, 0, 1, 1}, {1, 1, 1, 1}});
    std::vector<float> expected;
    curve.SetPostInfinity(kExternalWrapLoop);
    expected.push_back(curve.Evaluate(1.25f));
    curve.SetPostInfinity(kExternalWrapClampForever);
    expected.push_back(curve.Evaluate(1.25f));
    expected.push_back(curve.Evaluate(0.5f));
    curve.AddKey(AnimationCurve::Keyframe(0.5f, 3));
    expected.push_back(curve.Evaluate(0.5f));
    MoveCurveKey(curve, 1, AnimationCurve::Keyframe(0.75f, 3));
    expected.push_back(curve.Evaluate(0.5f));
    expected.push_back(7);
    expected.push_back(7);
    ExpectFloats(expected, Probe("CacheAfterEdit", {}), 0, "cache");
    EXPECT_FLOAT_EQ(0.25f, expected[0]);
    EXPECT_EQ(1, expected[1]);
    EXPECT_EQ(3, expected[3]);
    EXPECT_NE(3, expected[4]);
}

struct TextCase
{
    const char* op;
    std::vector<float> inputs;
    const char* expected;
};

void PrintTo(const TextCase& c, std::ostream* os)
{
    *os << c.op << " " << c.expected;
}

class ScriptCurveText : public testing::TestWithParam<TextCase>
{
};

TEST_P(ScriptCurveText, ReadsAsDocumented)
{
    const TextCase& c = GetParam();
    EXPECT_EQ(c.expected, Text(c.op, c.inputs));
}

#define OUT_OF_RANGE                                                                                                  \
    "IndexOutOfRangeException: GetKey|IndexOutOfRangeException: MoveKey|IndexOutOfRangeException: RemoveKey|" \
    "IndexOutOfRangeException: SmoothTangents|"
#define GET_REF "NullReferenceException: GetRef|"

INSTANTIATE_TEST_SUITE_P(
    Failures, ScriptCurveText,
    testing::Values(
        // Each indexed member names itself, and the curve is left as it was.
        TextCase{"BadIndex", {2, 0, 0, 0, 0, 1, 1, 0, 0, 2}, OUT_OF_RANGE "2"},
        TextCase{"BadIndex", {2, 0, 0, 0, 0, 1, 1, 0, 0, -1}, OUT_OF_RANGE "2"},
        TextCase{"BadIndex", {0, 0}, OUT_OF_RANGE "0"},
        // Once the native curve is gone every member raises "GetRef" (a second Cleanup is
        // harmless), and the pointer field is cleared.
        TextCase{"AfterCleanup", {}, GET_REF GET_REF GET_REF GET_REF GET_REF GET_REF GET_REF GET_REF GET_REF GET_REF GET_REF
                                         GET_REF GET_REF GET_REF "zero"},
        TextCase{"NullSelf", {}, "NullReferenceException: GetRef|NullReferenceException: GetRef"},
        // keys = null clears; null keys and no keys give an empty curve whose keys are an
        // empty array.
        TextCase{"NullKeys", {}, "none|0|0|0|0"},
        TextCase{"Finalised", {}, "collected"}));

#undef OUT_OF_RANGE
#undef GET_REF

TEST(ScriptCurveLayout, ThePointerIsTheFirstFieldAndKeysAreSixteenBytes)
{
    ScriptingClass* curve = value_probe::EngineClass("VuzerAroved", "AnimationCurve");
    ASSERT_NE(nullptr, curve);
    ScriptingField* first = value_probe::FirstInstanceField(curve);
    ASSERT_NE(nullptr, first);
    EXPECT_STREQ("m_Ptr", scripting_field_get_name(first));
    // The only field: a pointer right after the object header.
    EXPECT_EQ(scripting_class_instance_size(curve), scripting_field_get_offset(first) + (int)sizeof(void*));

    ScriptingClass* keyframe = value_probe::EngineClass("VuzerAroved", "Keyframe");
    ASSERT_NE(nullptr, keyframe);
    EXPECT_EQ((int)sizeof(AnimationCurve::Keyframe), scripting_class_array_element_size(keyframe));
}

TEST(ScriptCurveRegistration, EveryCurveMemberHasABody)
{
    for (const char* member : {"Init", "Cleanup", "Evaluate", "AddKey", "INTERNAL_CALL_AddKey_Internal", "INTERNAL_CALL_MoveKey",
             "RemoveKey", "get_length", "SetKeys", "INTERNAL_CALL_GetKey_Internal", "GetKeys", "SmoothTangents",
             "get_preWrapMode", "set_preWrapMode", "get_postWrapMode", "set_postWrapMode"})
        EXPECT_TRUE(IsInternalCallRegistered((std::string("VuzerAroved.AnimationCurve::") + member).c_str())) << member;
}
}
