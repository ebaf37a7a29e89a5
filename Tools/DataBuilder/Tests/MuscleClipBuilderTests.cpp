/*
 * Builds muscle clips from hand-made animation curves and checks that they play what those curves
 * play. The source clip keeps its records, so they serve as the expected values: a built clip is
 * written to bytes, read into a second clip and woken, and the kernel's output is compared with
 * the records time by time. One test covers a looping walk of muscle curves, another a non-looping
 * clip that mixes transform, light, muscle and object curves. A third feeds clips that must be
 * refused and checks the stated reason and that nothing was left behind. Built curves may lie in
 * another order than the records, so comparisons go through the channel table or the bindings, not
 * through record positions.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/GenericAnimationBindingCache.h"
#include "Runtime/Animation/MuscleClipBindings.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/Math/RotationOrder.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"
#include "Runtime/dizozud/CRC32Table.h"
#include "Runtime/dizozud/DizozudAllocator.h"
#include "Runtime/dizozud/animation/ClipEvaluation.h"
#include "Runtime/dizozud/animation/MuscleClipTables.h"
#include "Tools/DataBuilder/MuscleClipBuilder.h"

using namespace sertest;

namespace
{
// Lets the byte helpers store and load a clip through its own transfer, adding no field around it.
// It only points at the clip, which must outlive it; the same type serves writing and reading, so
// both sides go through the same layout.
struct ClipFields
{
    AnimationClip* clip;
    static const char* GetTypeString() { return "AnimationClip"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        clip->VirtualRedirectTransfer(transfer);
    }
};

class MuscleClipBuilderTest : public ::testing::Test
{
protected:
    // Appends a float curve with an empty path, so a caller that needs another object sets the
    // path on the last record afterwards. The clip is not told of the change here: several calls
    // can be followed by one ClipWasModified.
    static void AddCurve(AnimationClip& clip, const char* attribute, const std::vector<KeyframeTpl<float>>& keys, int classID = CLASS_Animator)
    {
        AnimationClip::FloatCurve record;
        record.attribute = attribute;
        record.classID = classID;
        for (const KeyframeTpl<float>& key : keys)
            record.curve.AddKey(key);
        clip.GetFloatCurves().push_back(record);
    }

    // Slopes left out are zero, which makes the curve flat at the key. An infinite outSlope makes
    // a step: the key's value holds until the next key.
    static KeyframeTpl<float> Key(float time, float value, float inSlope = 0.0f, float outSlope = 0.0f)
    {
        KeyframeTpl<float> key(time, value);
        key.inSlope = inSlope;
        key.outSlope = outSlope;
        return key;
    }

    // A one-second walk of the app's figures' kind: the body standing at height 1 and bobbing,
    // a leg swinging on sloped keys, an arm held (its curve starts late), one key stepped.
    AnimationClip& Walk()
    {
        AnimationClip& clip = *CreateObjectFromCode<AnimationClip>();
        clip.SetName("Walk");
        clip.SetLegacy(false);
        AddCurve(clip, "RootT.y", {Key(0.0f, 1.0f), Key(0.25f, 1.02f), Key(0.5f, 1.0f), Key(0.75f, 1.02f), Key(1.0f, 1.0f)});
        // Both keys are equal and flat, so this is the one curve of the four that never changes;
        // the first test counts on it being the sole constant curve.
        AddCurve(clip, "RootQ.w", {Key(0.0f, 1.0f), Key(1.0f, 1.0f)});
        AddCurve(clip, "Left Upper Leg Front-Back",
                 {Key(0.0f, 0.0f, 3.4f, 3.4f), Key(0.25f, 0.55f), Key(0.5f, 0.0f, -3.4f, -3.4f), Key(0.75f, -0.55f), Key(1.0f, 0.0f, 3.4f, 3.4f)});
        // Before 0.2 a clamped evaluation gives -0.6. The infinite slope at 0.6 holds -0.3 up to
        // 0.9, where the value jumps to 0.4.
        AddCurve(clip, "Left Arm Down-Up", {Key(0.2f, -0.6f), Key(0.6f, -0.3f, 0.0f, INFINITY), Key(0.9f, 0.4f)});
        // The curves were pushed straight into the vector the clip hands out, so the clip has to
        // be told by hand, once all of them are in.
        clip.ClipWasModified();
        return clip;
    }

    // The cache is made anew around each test body. m_Model, being a fixture member, is
    // constructed before SetUp and destroyed after TearDown, so the object model is there whenever
    // the cache is.
    void SetUp() override { InitializeGenericAnimationBindingCache(); }
    void TearDown() override { CleanupGenericAnimationBindingCache(); }

    // Stored and loaded as the player loads it.
    static AnimationClip& StoreAndLoad(AnimationClip& clip)
    {
        // The clip passed in is only written, and the result is a separate object, so a caller can
        // still compare the loaded clip with the source's records. AwakeFromLoad comes last
        // because it works on the fields just read.
        ClipFields fields{&clip};
        const Bytes bytes = WriteToBytes(fields);
        AnimationClip& loaded = *CreateObjectFromCode<AnimationClip>();
        ClipFields loadedFields{&loaded};
        ReadFromBytes(bytes, loadedFields);
        loaded.AwakeFromLoad(kDefaultAwakeFromLoad);
        return loaded;
    }

    ScopedObjectModel m_Model;
};
}

// Stored and loaded as the player loads it, the built clip plays from its muscle clip: the
// kernel's evaluation of it gives, at every time of its second, what each curve gives there
// (before an arm curve's first key, its first value), each curve driving its own muscle channel.
TEST_F(MuscleClipBuilderTest, ALoadedClipOfMuscleCurvesPlaysWhatItsCurvesPlayThroughTheKernel)
{
    AnimationClip& walk = Walk();
    // An empty string means the clip was built; otherwise the text is the reason, which the
    // assertion then prints.
    ASSERT_EQ("", BuildMuscleClip(walk, MuscleClipSettings()));
    ClipFields fields{&walk};
    const Bytes bytes = WriteToBytes(fields);

    // Opened after the writing, so the check for an empty log below speaks of reading and waking
    // alone.
    ScopedLogCapture log;
    AnimationClip& loaded = *CreateObjectFromCode<AnimationClip>();
    ClipFields loadedFields{&loaded};
    ReadFromBytes(bytes, loadedFields);
    loaded.AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_TRUE(log.GetLines().empty());
    ASSERT_TRUE(loaded.PlaysFromMuscleClip());
    EXPECT_TRUE(loaded.IsLooping());
    EXPECT_FLOAT_EQ(1.0f, loaded.GetLength());
    const dizozud::animation::ClipMuscleConstant& muscle = *loaded.GetRuntimeAsset();
    EXPECT_TRUE(muscle.m_LoopBlendPositionY && muscle.m_LoopBlendPositionXZ && muscle.m_LoopBlendOrientation)
        << "the figure walks on the spot: the body's motion stays in the pose";

    const std::vector<AnimationClip::FloatCurve>& records = walk.GetFloatCurves();
    const std::vector<VuzerAroved::Animation::GenericBinding>& bindings = loaded.GetBindingConstant().genericBindings;
    // Each of the four float records must give one binding. The loops below index by record and by
    // binding alike, so a mismatch has to stop the test here.
    ASSERT_EQ(records.size(), bindings.size());
    // The curve that drives each record's channel, by the channel table and by its binding.
    std::vector<int32_t> curveOf(records.size(), -1);
    for (size_t i = 0; i < records.size(); ++i)
    {
        // The channel comes from the hash of the attribute's name, and the table entry for that
        // channel gives the curve's position in the output. Every binding here is one curve wide,
        // so the same number also indexes the bindings. The positions differ from the records'
        // order: RootQ.w is record 1, but as the constant curve it follows the three changing ones
        // and has position 3.
        const int channel = dizozud::animation::FindMuscleIndex(dizozud::CRC32(records[i].attribute.c_str()));
        curveOf[i] = muscle.m_IndexArray[channel];
        ASSERT_TRUE(curveOf[i] >= 0 && curveOf[i] < (int32_t)bindings.size()) << records[i].attribute;
        const VuzerAroved::Animation::GenericBinding& b = bindings[(size_t)curveOf[i]];
        // A muscle binding holds the channel's index as its attribute, not the hash of the name.
        EXPECT_EQ((uint32_t)channel, b.attribute);
        EXPECT_EQ(CLASS_Animator, b.classID);
        EXPECT_EQ(8, b.customType);
    }
    // The memory and the output are made with this allocator and must be given back to the same
    // one. One pair serves all the evaluations of the loop.
    dizozud::memory::DizozudAllocator allocator(kMemTempAlloc);
    const dizozud::animation::Clip& curves = *muscle.m_Clip;
    dizozud::animation::ClipMemory* memory =
        dizozud::animation::CreateClipMemory(curves, (int32_t)dizozud::animation::GetClipCurveCount(curves), allocator);
    dizozud::animation::ClipOutput* output = dizozud::animation::CreateClipOutput(curves, allocator);
    ASSERT_TRUE(memory != nullptr && output != nullptr);
    ASSERT_EQ(records.size(), output->m_Count);
    EXPECT_EQ(1u, curves.m_ConstantClip.dataSize) << "the held rotation's w is one value all along";
    // Takes 41 times from 0 to 1, 0.025 apart. The first eight lie before the arm curve's first
    // key and so test the clamped start; the later ones cross the step near 0.9.
    for (int step = 0; step <= 40; ++step)
    {
        dizozud::animation::ClipInput input;
        input.m_Time = 0.025f * (float)step;
        SCOPED_TRACE(input.m_Time);
        dizozud::animation::EvaluateClip(curves, input, *memory, *output);
        for (size_t i = 0; i < records.size(); ++i)
            EXPECT_NEAR(records[i].curve.EvaluateClamp(input.m_Time), output->m_Values[curveOf[i]], 1e-6f) << records[i].attribute;
    }
    dizozud::animation::DestroyClipOutput(output, allocator);
    dizozud::animation::DestroyClipMemory(memory, allocator);
}

// A clip that cannot be played as the player plays muscle clips gets none, and says why.
TEST_F(MuscleClipBuilderTest, AClipThatCannotBePlayedIsRefusedAndKeepsNoMuscleClip)
{
    // The makers capture nothing, so plain function pointers can hold them. The reason is a
    // fragment of the refusal, which may say more around it.
    struct Case
    {
        const char* name;
        void (*make)(AnimationClip&);
        const char* reason;
    };
    const Case cases[] = {
        {"no curves", [](AnimationClip&) {}, "has no curves"},
        {"a position without keys", [](AnimationClip& c) {
             // The good curve keeps the clip from being refused for having no curves, so the
             // refusal must come from the empty position curve.
             AddCurve(c, "RootT.y", {Key(0.0f, 1.0f)});
             c.GetPositionCurves().emplace_back();
         },
         "a curve without keys"},
        {"one channel twice", [](AnimationClip& c) {
             AddCurve(c, "RootT.y", {Key(0.0f, 1.0f)});
             AddCurve(c, "RootT.y", {Key(0.0f, 2.0f)});
         },
         "two curves of 'RootT.y'"},
        // Keys as a damaged file may hold them: adding refuses such a time.
        {"a key at no time", [](AnimationClip& c) {
             AddCurve(c, "RootT.y", {Key(0.0f, 1.0f), Key(0.5f, 2.0f), Key(1.0f, 1.5f)});
             // The bad time sits on the middle key: the first and last keys still give an ordinary
             // range of 0 to 1, so looking at the ends alone would not find it.
             c.GetFloatCurves().back().curve.GetKeys()[1].time = NAN;
         },
         "a key at a time that is not a number"},
        {"an object key at no time", [](AnimationClip& c) {
             // Again a sound float curve goes first, so that only the object curve's second key
             // can be the cause.
             AddCurve(c, "RootT.y", {Key(0.0f, 1.0f)});
             AnimationClip::PPtrCurve& objects = c.GetPPtrCurves().emplace_back();
             objects.attribute = "m_Sprite";
             objects.classID = CLASS_SpriteRenderer;
             objects.curve.push_back({0.0f, PPtr<Object>()});
             objects.curve.push_back({NAN, PPtr<Object>()});
         },
         "a key at a time that is not a number"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh clip, so the checks for a missing asset and empty bindings cannot
        // be met or spoiled by an earlier case.
        AnimationClip& clip = *CreateObjectFromCode<AnimationClip>();
        clip.SetName("Odd");
        clip.SetLegacy(false);
        c.make(clip);
        const std::string refusal = BuildMuscleClip(clip, MuscleClipSettings());
        EXPECT_NE(std::string::npos, refusal.find("clip 'Odd'")) << refusal;
        EXPECT_NE(std::string::npos, refusal.find(c.reason)) << refusal;
        // A refusal must leave no half-built result: neither the muscle clip nor bindings that
        // would belong to it.
        EXPECT_EQ(nullptr, clip.GetRuntimeAsset());
        EXPECT_TRUE(clip.GetBindingConstant().genericBindings.empty());
    }
}

namespace
{
// The value a clip's own records give for component `k` of the binding at `time`, found by what
// the binding drives; false when no record drives it.
bool RecordValue(AnimationClip& clip, const VuzerAroved::Animation::GenericBinding& b, int k, float time, float& value)
{
    using namespace VuzerAroved::Animation;
    // An empty path, the animated root itself, stands as 0 in a binding; other paths stand as the
    // CRC32 of their text.
    const auto pathHash = [](const std::string& path) { return path.empty() ? 0u : dizozud::CRC32(path.c_str()); };
    if (b.classID == CLASS_Transform)
    {
        if (b.attribute == kBindTransformRotation)
            for (const AnimationClip::QuaternionCurve& c : clip.GetRotationCurves())
                if (pathHash(c.path) == b.path)
                {
                    const Quaternionf q = c.curve.EvaluateClamp(time);
                    value = k == 0 ? q.x : k == 1 ? q.y : k == 2 ? q.z : q.w;
                    return true;
                }
        // Whatever is neither Euler nor position falls through to the scales, a rotation too. The
        // loop therefore rules rotations out again: otherwise a rotation of "Arm" without a record
        // would be answered with the scale of "Arm".
        std::vector<AnimationClip::Vector3Curve>& set = b.attribute == kBindTransformEuler      ? clip.GetEulerCurves()
                                                        : b.attribute == kBindTransformPosition ? clip.GetPositionCurves()
                                                                                                : clip.GetScaleCurves();
        for (const AnimationClip::Vector3Curve& c : set)
            if (b.attribute != kBindTransformRotation && pathHash(c.path) == b.path)
            {
                const Vector3f v = c.curve.EvaluateClamp(time);
                value = k == 0 ? v.x : k == 1 ? v.y : v.z;
                return true;
            }
        return false;
    }
    for (const AnimationClip::FloatCurve& c : clip.GetFloatCurves())
    {
        const uint32_t attribute = dizozud::CRC32(c.attribute.c_str());
        // For a muscle binding the record's name is turned into a channel index before comparing;
        // for other float bindings the name's hash is compared directly, as with the light's
        // m_Intensity.
        const bool muscle = IsMuscleBinding(b) && (int)b.attribute == dizozud::animation::FindMuscleIndex(attribute);
        if (b.isPPtrCurve == 0 && pathHash(c.path) == b.path && c.classID == b.classID && (muscle || attribute == b.attribute))
        {
            value = c.curve.EvaluateClamp(time);
            return true;
        }
    }
    return false;
}
}

// Stored and loaded as the player loads it, a clip of every kind of curve record plays through
// the kernel what its records play: at every time of its range each binding's curves give the
// record's values (a rotation's four components, an Euler rotation's degrees, a position's and
// a scale's three, a light's float, a muscle channel), a curve that is one value all along lies
// in the constant curves after the streamed ones, and an object curve selects the key's object.
TEST_F(MuscleClipBuilderTest, ALoadedClipOfCurveRecordsPlaysWhatItsRecordsPlayThroughTheKernel)
{
    AnimationClip& clip = *CreateObjectFromCode<AnimationClip>();
    clip.SetName("Press");
    clip.SetLegacy(false);
    {
        // Turns about y by 0, 45 and 90 degrees: 0.3826834 is the sine of 22.5, half of 45.
        AnimationClip::QuaternionCurve turn;
        turn.path = "Arm";
        turn.curve.AddKey(KeyframeTpl<Quaternionf>(0.0f, Quaternionf(0.0f, 0.0f, 0.0f, 1.0f)));
        turn.curve.AddKey(KeyframeTpl<Quaternionf>(0.5f, Quaternionf(0.0f, 0.3826834f, 0.0f, 0.9238795f)));
        turn.curve.AddKey(KeyframeTpl<Quaternionf>(1.5f, Quaternionf(0.0f, 0.7071068f, 0.0f, 0.7071068f)));
        clip.GetRotationCurves().push_back(turn);
        AnimationClip::Vector3Curve tilt;
        tilt.path = "Arm/Hand";
        tilt.curve.AddKey(KeyframeTpl<Vector3f>(0.0f, Vector3f(0.0f, 0.0f, 0.0f)));
        // The 270 degrees would come back as -90 if the curve passed through a quaternion, so a
        // match shows that the angles themselves are played.
        tilt.curve.AddKey(KeyframeTpl<Vector3f>(1.5f, Vector3f(30.0f, 0.0f, 270.0f)));
        clip.GetEulerCurves().push_back(tilt);
        // No path, so this moves the root. Only x steps at 0.75, since each component has its own
        // slopes. Its z stays 3 throughout, yet it is not counted among the constant curves below:
        // a binding is constant only when all its components are.
        AnimationClip::Vector3Curve move;
        move.curve.AddKey(KeyframeTpl<Vector3f>(0.25f, Vector3f(1.0f, 2.0f, 3.0f), Vector3f(0.0f, 0.0f, 0.0f), Vector3f(4.0f, -2.0f, 0.0f)));
        move.curve.AddKey(KeyframeTpl<Vector3f>(0.75f, Vector3f(2.0f, 1.5f, 3.0f), Vector3f(-1.0f, 0.0f, 0.0f), Vector3f(INFINITY, 0.0f, 0.0f)));
        move.curve.AddKey(KeyframeTpl<Vector3f>(1.25f, Vector3f(0.5f, 1.0f, 3.0f)));
        clip.GetPositionCurves().push_back(move);
        AnimationClip::Vector3Curve held;
        held.path = "Arm";
        held.curve.AddKey(KeyframeTpl<Vector3f>(0.0f, Vector3f(1.0f, 2.0f, 1.0f)));
        held.curve.AddKey(KeyframeTpl<Vector3f>(1.5f, Vector3f(1.0f, 2.0f, 1.0f)));
        clip.GetScaleCurves().push_back(held);
        AddCurve(clip, "m_Intensity", {Key(0.0f, 0.0f), Key(0.4f, 2.0f, 1.0f, 1.0f), Key(1.5f, 1.0f)}, CLASS_Light);
        clip.GetFloatCurves().back().path = "Lamp";
        AddCurve(clip, "Left Arm Down-Up", {Key(0.2f, -0.6f), Key(0.9f, 0.4f)});
    }
    AnimationClip& first = *CreateObjectFromCode<AnimationClip>();
    AnimationClip& second = *CreateObjectFromCode<AnimationClip>();
    {
        AnimationClip::PPtrCurve swap;
        swap.path = "Face";
        swap.attribute = "m_Sprite";
        swap.classID = CLASS_SpriteRenderer;
        // Three keys name two objects, and the loaded mapping is expected to hold each object
        // once. Any objects would do, as only their instance IDs are compared.
        for (const auto& [time, object] : {std::make_pair(0.0f, &first), std::make_pair(0.6f, &second), std::make_pair(1.0f, &first)})
        {
            AnimationClip::PPtrKeyframe key;
            key.time = time;
            key.value = PPtr<Object>(object->GetInstanceID());
            swap.curve.push_back(key);
        }
        clip.GetPPtrCurves().push_back(swap);
    }
    clip.ClipWasModified();
    const std::pair<float, float> range = clip.GetRange();
    MuscleClipSettings settings;
    settings.loop = false;
    ASSERT_EQ("", BuildMuscleClip(clip, settings));

    ScopedLogCapture log;
    AnimationClip& loaded = StoreAndLoad(clip);
    EXPECT_TRUE(log.GetLines().empty());
    ASSERT_TRUE(loaded.PlaysFromMuscleClip());
    EXPECT_FALSE(loaded.IsLooping());
    EXPECT_FLOAT_EQ(range.first, loaded.GetRange().first);
    EXPECT_FLOAT_EQ(range.second, loaded.GetRange().second);
    const dizozud::animation::ClipMuscleConstant& muscle = *loaded.GetRuntimeAsset();
    const dizozud::animation::Clip& curves = *muscle.m_Clip;
    const uint64_t curveCount = dizozud::animation::GetClipCurveCount(curves);
    // Rotation 4, Euler 3, position 3, scale 3, then one each for the light, the muscle and the
    // object curve: 16 in all.
    ASSERT_EQ(4u + 3u + 3u + 3u + 1u + 1u + 1u, curveCount);
    EXPECT_EQ(3u, curves.m_ConstantClip.dataSize) << "the held scale";
    ASSERT_EQ(curveCount, muscle.m_ValueArrayDeltaCount);

    struct Bound
    {
        VuzerAroved::Animation::GenericBinding binding;
        uint32_t first, count;
    };
    // Bindings differ in width, so a binding's position does not tell where its curves start. The
    // walk supplies the first curve and the count for each, and the comparisons below read the
    // output through them.
    std::vector<Bound> bound;
    ForEachMuscleClipBinding(loaded.GetBindingConstant(), curveCount, [&](const VuzerAroved::Animation::GenericBinding& b, uint32_t first,
                                                                           uint32_t count) { bound.push_back({b, first, count}); });
    ASSERT_EQ(7u, bound.size());
    EXPECT_EQ(CLASS_Transform, bound.back().binding.classID);
    EXPECT_EQ(VuzerAroved::Animation::kBindTransformScale, bound.back().binding.attribute) << "the constant binding comes last";
    EXPECT_EQ((uint32_t)(10 + math::kRotationOrderZXY), bound[1].binding.customType) << "the Euler rotation's order";
    const int channel = dizozud::animation::FindMuscleIndex(dizozud::CRC32("Left Arm Down-Up"));
    const int32_t muscleCurve = muscle.m_IndexArray[channel];

    dizozud::memory::DizozudAllocator allocator(kMemTempAlloc);
    dizozud::animation::ClipMemory* memory = dizozud::animation::CreateClipMemory(curves, (int32_t)curveCount, allocator);
    dizozud::animation::ClipOutput* output = dizozud::animation::CreateClipOutput(curves, allocator);
    ASSERT_TRUE(memory != nullptr && output != nullptr);
    const std::vector<PPtr<Object>>& objects = loaded.GetBindingConstant().pptrCurveMapping;
    ASSERT_EQ(2u, objects.size());
    bool sawMuscle = false;
    for (int step = 0; step <= 60; ++step)
    {
        dizozud::animation::ClipInput input;
        // The range is 0 to 1.5, so the 61 times are 0.025 apart and include both ends.
        input.m_Time = range.first + (range.second - range.first) * (float)step / 60.0f;
        SCOPED_TRACE(input.m_Time);
        dizozud::animation::EvaluateClip(curves, input, *memory, *output);
        for (const Bound& b : bound)
        {
            // An object curve's output is an index into the object mapping, carried as a float.
            // The expected key is the last one not later than the time, or the first key if there
            // is none: at 0.7 that is the key at 0.6, the second object. The index must be exactly
            // 0 or 1, because a blend between keys would name no object.
            if (b.binding.isPPtrCurve != 0)
            {
                const std::vector<AnimationClip::PPtrKeyframe>& keys = clip.GetPPtrCurves()[0].curve;
                const AnimationClip::PPtrKeyframe* expected = &keys.front();
                for (const AnimationClip::PPtrKeyframe& key : keys)
                    if (key.time <= input.m_Time)
                        expected = &key;
                const float index = output->m_Values[b.first];
                ASSERT_TRUE(index == 0.0f || index == 1.0f) << index;
                EXPECT_EQ(expected->value.GetInstanceID(), objects[(size_t)index].GetInstanceID());
                continue;
            }
            for (uint32_t k = 0; k < b.count; ++k)
            {
                float value = 0.0f;
                ASSERT_TRUE(RecordValue(clip, b.binding, (int)k, input.m_Time, value)) << b.binding.classID << " " << b.binding.attribute;
                // The tolerance grows with the value, as float rounding does: 2e-5 up to a size of
                // 1, but 5.4e-3 at 270 degrees.
                EXPECT_NEAR(value, output->m_Values[b.first + k], 2e-5f * std::max(1.0f, std::fabs(value)))
                    << "class " << b.binding.classID << " attribute " << b.binding.attribute << " component " << k;
                // Set only when the table's entry is the position of a one-curve binding whose
                // value was just compared; an entry of -1 or one inside a wider binding leaves it
                // false.
                if (b.count == 1 && (int32_t)b.first == muscleCurve)
                    sawMuscle = true;
            }
        }
    }
    EXPECT_TRUE(sawMuscle) << "the muscle channel's table entry names its curve";
    // Each curve's stored start and stop must be its record's values at the ends of the range. The
    // muscle curve has keys from 0.2 to 0.9 only, so clamping gives -0.6 and 0.4. Object curves
    // are left out, as their output is an index and RecordValue has no answer for them.
    for (const Bound& b : bound)
        for (uint32_t k = 0; b.binding.isPPtrCurve == 0 && k < b.count; ++k)
        {
            float start = 0.0f, stop = 0.0f;
            RecordValue(clip, b.binding, (int)k, range.first, start);
            RecordValue(clip, b.binding, (int)k, range.second, stop);
            EXPECT_NEAR(start, muscle.m_ValueArrayDelta[b.first + k].m_Start, 1e-5f);
            EXPECT_NEAR(stop, muscle.m_ValueArrayDelta[b.first + k].m_Stop, 1e-5f);
        }
    dizozud::animation::DestroyClipOutput(output, allocator);
    dizozud::animation::DestroyClipMemory(memory, allocator);
}
