#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/BaseClasses/ClassIDs.h"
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
    static void AddCurve(AnimationClip& clip, const char* attribute, const std::vector<KeyframeTpl<float>>& keys, int classID = CLASS_Animator)
    {
        AnimationClip::FloatCurve record;
        record.attribute = attribute;
        record.classID = classID;
        for (const KeyframeTpl<float>& key : keys)
            record.curve.AddKey(key);
        clip.GetFloatCurves().push_back(record);
    }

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
        AddCurve(clip, "RootQ.w", {Key(0.0f, 1.0f), Key(1.0f, 1.0f)});
        AddCurve(clip, "Left Upper Leg Front-Back",
                 {Key(0.0f, 0.0f, 3.4f, 3.4f), Key(0.25f, 0.55f), Key(0.5f, 0.0f, -3.4f, -3.4f), Key(0.75f, -0.55f), Key(1.0f, 0.0f, 3.4f, 3.4f)});
        AddCurve(clip, "Left Arm Down-Up", {Key(0.2f, -0.6f), Key(0.6f, -0.3f, 0.0f, INFINITY), Key(0.9f, 0.4f)});
        clip.ClipWasModified();
        return clip;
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
    ASSERT_EQ("", BuildMuscleClip(walk, MuscleClipSettings()));
    ClipFields fields{&walk};
    const Bytes bytes = WriteToBytes(fields);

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
    ASSERT_EQ(records.size(), bindings.size());
    for (size_t i = 0; i < records.size(); ++i)
    {
        const int channel = dizozud::animation::FindMuscleIndex(dizozud::CRC32(records[i].attribute.c_str()));
        EXPECT_EQ((int32_t)i, muscle.m_IndexArray[channel]) << records[i].attribute;
        EXPECT_EQ((uint32_t)channel, bindings[i].attribute);
        EXPECT_EQ(CLASS_Animator, bindings[i].classID);
        EXPECT_EQ(8, bindings[i].customType);
    }
    dizozud::memory::DizozudAllocator allocator(kMemTempAlloc);
    const dizozud::animation::Clip& curves = *muscle.m_Clip;
    dizozud::animation::ClipMemory* memory =
        dizozud::animation::CreateClipMemory(curves, (int32_t)dizozud::animation::GetClipCurveCount(curves), allocator);
    dizozud::animation::ClipOutput* output = dizozud::animation::CreateClipOutput(curves, allocator);
    ASSERT_TRUE(memory != nullptr && output != nullptr);
    ASSERT_EQ(records.size(), output->m_Count);
    for (int step = 0; step <= 40; ++step)
    {
        dizozud::animation::ClipInput input;
        input.m_Time = 0.025f * (float)step;
        SCOPED_TRACE(input.m_Time);
        dizozud::animation::EvaluateClip(curves, input, *memory, *output);
        for (size_t i = 0; i < records.size(); ++i)
            EXPECT_NEAR(records[i].curve.EvaluateClamp(input.m_Time), output->m_Values[i], 1e-6f) << records[i].attribute;
    }
    dizozud::animation::DestroyClipOutput(output, allocator);
    dizozud::animation::DestroyClipMemory(memory, allocator);
}

// A clip that is not all muscle curves of the Animator gets no muscle clip, and says why.
TEST_F(MuscleClipBuilderTest, AClipOfOtherCurvesIsRefusedAndKeepsNoMuscleClip)
{
    struct Case
    {
        const char* name;
        void (*make)(AnimationClip&);
        const char* reason;
    };
    const Case cases[] = {
        {"no curves", [](AnimationClip&) {}, "has no curves"},
        {"a light's float", [](AnimationClip& c) { AddCurve(c, "m_Intensity", {Key(0.0f, 1.0f), Key(1.0f, 2.0f)}, CLASS_Light); },
         "is no muscle channel"},
        {"an unknown name", [](AnimationClip& c) { AddCurve(c, "Tail Wag", {Key(0.0f, 1.0f)}); }, "is no muscle channel"},
        {"a position", [](AnimationClip& c) {
             AddCurve(c, "RootT.y", {Key(0.0f, 1.0f)});
             c.GetPositionCurves().emplace_back();
         },
         "curves of transforms"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        AnimationClip& clip = *CreateObjectFromCode<AnimationClip>();
        clip.SetName("Odd");
        clip.SetLegacy(false);
        c.make(clip);
        const std::string refusal = BuildMuscleClip(clip, MuscleClipSettings());
        EXPECT_NE(std::string::npos, refusal.find("clip 'Odd'")) << refusal;
        EXPECT_NE(std::string::npos, refusal.find(c.reason)) << refusal;
        EXPECT_EQ(nullptr, clip.GetRuntimeAsset());
        EXPECT_TRUE(clip.GetBindingConstant().genericBindings.empty());
    }
}
