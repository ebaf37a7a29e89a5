#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/BaseClasses/Tests/ObjectTestSupport.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Serialize/SafeBinaryRead.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"

using namespace sertest;

namespace
{
// A stored clip of the two fields: the size and the muscle clip.
struct ClipFields
{
    AnimationClip* clip;
    static const char* GetTypeString() { return "AnimationClip"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        clip->TransferMuscleClip(transfer);
    }
};

class AnimationClipMuscleClipTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Model = std::make_unique<ScopedObjectModel>(ScopedObjectModel::Options());
        clip = CreateObjectFromCode<AnimationClip>();
        clip->SetName("Wave");
    }
    void TearDown() override { m_Model.reset(); }

    // The bytes of a clip whose muscle clip has one streamed curve of `keyCurve` and channel 0
    // bound to curve 0, with the stored size `size`.
    Bytes StoredMuscleClip(uint32_t size, uint32_t keyCurve)
    {
        AnimationClip* source = CreateObjectFromCode<AnimationClip>();
        ClipFields fields{source};
        WriteToBytes(fields);   // leaves a default muscle clip in the source
        dizozud::animation::ClipMuscleConstant* constant = source->GetRuntimeAsset();
        EXPECT_EQ(nullptr, constant);   // size 0: none reported
        Bytes bytes = WriteToBytes(fields);
        // Patch in one streamed curve: the key-stream count and its words follow the 1172 bytes
        // of pose, transforms and speed after the size.
        Bytes patched(bytes.begin(), bytes.begin() + 4 + 1172);
        ByteBuilder stream;
        stream.LE(7, 4).LE(0, 4).LE(1, 4).LE(keyCurve, 4).LE(0, 4).LE(0, 4).LE(0, 4).LE(0x3F800000, 4).LE(1, 4);
        patched.insert(patched.end(), stream.Get().begin(), stream.Get().end());
        patched.insert(patched.end(), bytes.begin() + 4 + 1172 + 8, bytes.end());
        for (int i = 0; i < 4; ++i)
            patched[i] = (uint8_t)(size >> (8 * i));
        // Channel 0 (the first index entry, after the clip's 64 bytes and six floats) names curve 0.
        const size_t indexArray = 4 + 1172 + (4 + 7 * 4 + 4) + 20 + 4 + 4 + 6 * 4 + 4;
        for (int i = 0; i < 4; ++i)
            patched[indexArray + i] = 0;
        DestroySingleObject(source);
        return patched;
    }

    std::unique_ptr<ScopedObjectModel> m_Model;
    AnimationClip* clip = nullptr;
};
}

TEST_F(AnimationClipMuscleClipTest, AClipWithoutAMuscleClipWritesADefaultOneAndStillReportsNone)
{
    ClipFields fields{clip};
    EXPECT_EQ(nullptr, clip->GetRuntimeAsset());
    const Bytes bytes = WriteToBytes(fields);
    EXPECT_EQ(4u + 1876u, bytes.size());
    EXPECT_EQ(nullptr, clip->GetRuntimeAsset());
    EXPECT_EQ(0u, clip->GetMuscleClipSize());
}

TEST_F(AnimationClipMuscleClipTest, AReadMuscleClipIsKeptWhenItsCurvesHoldTogether)
{
    const Bytes bytes = StoredMuscleClip(2048, 0);
    ClipFields fields{clip};
    ReadFromBytes(bytes, fields);
    dizozud::animation::ClipMuscleConstant* constant = clip->GetRuntimeAsset();
    ASSERT_NE(nullptr, constant);
    EXPECT_EQ(2048u, clip->GetMuscleClipSize());
    ASSERT_FALSE(constant->m_Clip.IsNull());
    EXPECT_EQ(1u, constant->m_Clip->m_StreamedClip.curveCount);
    EXPECT_EQ(0, constant->m_IndexArray[0]);
}

TEST_F(AnimationClipMuscleClipTest, ADamagedMuscleClipIsDroppedWithAnErrorNamingTheClip)
{
    struct Case
    {
        const char* what;
        Bytes bytes;
        const char* reason;
    };
    const Bytes good = StoredMuscleClip(2048, 0);
    const Case cases[] = {
        {"a key of curve 5 of 1", StoredMuscleClip(2048, 5), "names a curve the clip does not have"},
        {"a size of 4 GiB", StoredMuscleClip(0xFFFFFFF0u, 0), "damaged or cut short"},
        {"data cut short", Bytes(good.begin(), good.begin() + 900), "damaged or cut short"},
    };
    for (const Case& c : cases)
    {
        ClipFields fields{clip};
        ScopedLogCapture capture;
        ReadFromBytes(c.bytes, fields);
        EXPECT_EQ(nullptr, clip->GetRuntimeAsset()) << c.what;
        EXPECT_EQ(0u, clip->GetMuscleClipSize()) << c.what;
        std::string log;
        for (const std::string& line : capture.GetLines())
            log += line + "\n";
        EXPECT_NE(std::string::npos, log.find("The animation clip 'Wave' has a muscle clip that cannot be used")) << c.what << log;
        EXPECT_NE(std::string::npos, log.find(c.reason)) << c.what << log;
    }
    // A good read afterwards is kept again.
    ClipFields fields{clip};
    ReadFromBytes(good, fields);
    EXPECT_NE(nullptr, clip->GetRuntimeAsset());
}

TEST_F(AnimationClipMuscleClipTest, TheTolerantReadKeepsAMuscleClipThatPassesAndDropsOneThatDoesNot)
{
    for (uint32_t keyCurve : {0u, 1u})
    {
        AnimationClip* source = CreateObjectFromCode<AnimationClip>();
        ClipFields sourceFields{source};
        ReadFromBytes(StoredMuscleClip(2048, 0), sourceFields);
        ASSERT_NE(nullptr, source->GetRuntimeAsset());
        source->GetRuntimeAsset()->m_Clip->m_StreamedClip.data[2] = keyCurve;
        Stored stored = StoreNative(sourceFields, "AnimationClip");
        DestroySingleObject(source);

        ClipFields fields{clip};
        ScopedLogCapture capture;
        ReadSafe(stored.tree, stored.bytes, fields, "AnimationClip");
        EXPECT_EQ(keyCurve == 0, clip->GetRuntimeAsset() != nullptr) << keyCurve;
    }
}

// Data of another layout may lack fields of the muscle clip: read into the clip's own muscle
// clip, the fields it lacks keep what the clip held, and those it has are read.
TEST_F(AnimationClipMuscleClipTest, TheTolerantReadKeepsTheMuscleClipFieldsTheDataLacks)
{
    ClipFields fields{clip};
    ReadFromBytes(StoredMuscleClip(2048, 0), fields);
    ASSERT_NE(nullptr, clip->GetRuntimeAsset());
    clip->GetRuntimeAsset()->m_CycleOffset = 0.25f;
    clip->GetRuntimeAsset()->m_Level = 0.5f;

    AnimationClip* source = CreateObjectFromCode<AnimationClip>();
    ClipFields sourceFields{source};
    ReadFromBytes(StoredMuscleClip(2048, 0), sourceFields);
    ASSERT_NE(nullptr, source->GetRuntimeAsset());
    source->GetRuntimeAsset()->m_Level = 2.0f;
    Stored stored = StoreNative(sourceFields, "AnimationClip");
    DestroySingleObject(source);
    const TypeTreeIterator offset = FindAttributeInTypeTreeNoArrays(stored.tree.Root(), "m_MuscleClip.m_CycleOffset");
    ASSERT_FALSE(offset.IsNull());
    stored.tree.AssignNameString(offset, "m_OffsetOfAnotherLayout");

    ReadSafe(stored.tree, stored.bytes, fields, "AnimationClip");
    const dizozud::animation::ClipMuscleConstant* constant = clip->GetRuntimeAsset();
    ASSERT_NE(nullptr, constant);
    EXPECT_EQ(0.25f, constant->m_CycleOffset) << "not in the data: kept";
    EXPECT_EQ(2.0f, constant->m_Level) << "in the data: read";
    ASSERT_FALSE(constant->m_Clip.IsNull());
    EXPECT_EQ(1u, constant->m_Clip->m_StreamedClip.curveCount);
}

// A clip read again and again (a reload, an undo) holds the muscle clip of its last reading in
// the memory one reading takes: storage of the readings before is given back.
TEST_F(AnimationClipMuscleClipTest, ReadingTheMuscleClipAgainTakesNoMoreMemoryEachTime)
{
    ClipFields fields{clip};
    ReadFromBytes(StoredMuscleClip(2048, 0), fields);
    ASSERT_NE(nullptr, clip->GetRuntimeAsset());
    ReadFromBytes(StoredMuscleClip(2048, 0), fields);
    const size_t once = clip->GetMuscleClipMemorySize();
    ASSERT_GT(once, 0u);
    for (int i = 0; i < 100; ++i)
    {
        clip->GetRuntimeAsset()->m_Level = (float)i;
        ReadFromBytes(StoredMuscleClip(2048, 0), fields);
    }
    EXPECT_EQ(once, clip->GetMuscleClipMemorySize());
    const dizozud::animation::ClipMuscleConstant* constant = clip->GetRuntimeAsset();
    ASSERT_NE(nullptr, constant);
    EXPECT_EQ(0.0f, constant->m_Level) << "the data's, not what the clip held before";
    ASSERT_FALSE(constant->m_Clip.IsNull());
    EXPECT_EQ(1u, constant->m_Clip->m_StreamedClip.curveCount);
    EXPECT_EQ(0, constant->m_IndexArray[0]);
    EXPECT_EQ(0u, constant->m_Clip->m_StreamedClip.data[2]) << "the key stream read whole";
}
