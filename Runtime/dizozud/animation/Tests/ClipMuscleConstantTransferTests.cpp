/*
 * Writes muscle clips to bytes and reads them back through two readers: a fast one that expects
 * the current layout, and a tolerant one that follows the stored type tree. The tests check that
 * values survive in both byte orders, that the stored layout keeps its field order and sizes, that
 * older data is converted, and that damaged or cut data is refused. MuscleClipOwner carries the
 * clip, its size and its allocator through a transfer, and its accepted flag tells whether the
 * read succeeded.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Serialize/Tests/SerializeTestSupport.h"
#include "Runtime/dizozud/animation/Tests/MuscleClipTestSupport.h"

using namespace sertest;
using namespace muscletest;

namespace
{
// Turns a count and pointer into a vector, so that one comparison covers both length and contents.
// A null pointer gives an empty vector whatever the count says, so null and an empty array compare
// equal.
template<class T>
std::vector<T> Elements(uint32_t count, const OffsetPtr<T>& pointer)
{
    return pointer.IsNull() ? std::vector<T>() : std::vector<T>(pointer.Get(), pointer.Get() + count);
}

// ASSERT is used where the lines after it would follow a null pointer or index by a count that
// differs; the rest use EXPECT, so one run shows all the differing fields. An ASSERT leaves only
// this helper, not the test.
void ExpectSameMuscleClip(const ClipMuscleConstant& expected, const ClipMuscleConstant& read)
{
    const Clip& a = *expected.m_Clip;
    ASSERT_FALSE(read.m_Clip.IsNull());
    const Clip& b = *read.m_Clip;
    EXPECT_EQ(Elements(a.m_StreamedClip.dataSize, a.m_StreamedClip.data), Elements(b.m_StreamedClip.dataSize, b.m_StreamedClip.data));
    EXPECT_EQ(a.m_StreamedClip.curveCount, b.m_StreamedClip.curveCount);
    EXPECT_EQ(a.m_DenseClip.m_FrameCount, b.m_DenseClip.m_FrameCount);
    EXPECT_EQ(a.m_DenseClip.m_CurveCount, b.m_DenseClip.m_CurveCount);
    EXPECT_EQ(a.m_DenseClip.m_SampleRate, b.m_DenseClip.m_SampleRate);
    EXPECT_EQ(a.m_DenseClip.m_BeginTime, b.m_DenseClip.m_BeginTime);
    EXPECT_EQ(Elements(a.m_DenseClip.m_SampleArraySize, a.m_DenseClip.m_SampleArray),
              Elements(b.m_DenseClip.m_SampleArraySize, b.m_DenseClip.m_SampleArray));
    EXPECT_EQ(Elements(a.m_ConstantClip.dataSize, a.m_ConstantClip.data), Elements(b.m_ConstantClip.dataSize, b.m_ConstantClip.data));
    ASSERT_FALSE(b.m_Binding.IsNull());
    ASSERT_EQ(a.m_Binding->m_Count, b.m_Binding->m_Count);
    for (uint32_t i = 0; i < a.m_Binding->m_Count; ++i)
    {
        EXPECT_EQ(a.m_Binding->m_ValueArray[i].m_ID, b.m_Binding->m_ValueArray[i].m_ID);
        EXPECT_EQ(a.m_Binding->m_ValueArray[i].m_TypeID, b.m_Binding->m_ValueArray[i].m_TypeID);
        EXPECT_EQ(a.m_Binding->m_ValueArray[i].m_Type, b.m_Binding->m_ValueArray[i].m_Type);
        EXPECT_EQ(a.m_Binding->m_ValueArray[i].m_Index, b.m_Binding->m_ValueArray[i].m_Index);
    }
    for (int i = 0; i < s_ClipMuscleCurveCount; ++i)
        EXPECT_EQ(expected.m_IndexArray[i], read.m_IndexArray[i]) << i;
    ASSERT_EQ(expected.m_ValueArrayDeltaCount, read.m_ValueArrayDeltaCount);
    for (uint32_t i = 0; i < expected.m_ValueArrayDeltaCount; ++i)
    {
        EXPECT_EQ(expected.m_ValueArrayDelta[i].m_Start, read.m_ValueArrayDelta[i].m_Start);
        EXPECT_EQ(expected.m_ValueArrayDelta[i].m_Stop, read.m_ValueArrayDelta[i].m_Stop);
    }
    EXPECT_EQ(Elements(expected.m_ValueArrayReferencePoseCount, expected.m_ValueArrayReferencePose),
              Elements(read.m_ValueArrayReferencePoseCount, read.m_ValueArrayReferencePose));
    EXPECT_EQ(expected.m_StartTime, read.m_StartTime);
    EXPECT_EQ(expected.m_StopTime, read.m_StopTime);
    EXPECT_EQ(expected.m_CycleOffset, read.m_CycleOffset);
    EXPECT_EQ(expected.m_StartX.t.y, read.m_StartX.t.y);
    EXPECT_EQ(expected.m_StartX.q.w, read.m_StartX.q.w);
    // The pose is checked at a few places, mostly at high array indices, where a wrong element
    // count or a missing field earlier in the pose can show up as a shifted value.
    EXPECT_EQ(expected.m_DeltaPose.m_DoFArray[51], read.m_DeltaPose.m_DoFArray[51]);
    EXPECT_EQ(expected.m_DeltaPose.m_GoalArray[3].m_WeightR, read.m_DeltaPose.m_GoalArray[3].m_WeightR);
    EXPECT_EQ(expected.m_DeltaPose.m_RightHandPose.m_Grab, read.m_DeltaPose.m_RightHandPose.m_Grab);
    EXPECT_EQ(expected.m_DeltaPose.m_TDoFArray[6].z, read.m_DeltaPose.m_TDoFArray[6].z);
    EXPECT_EQ(expected.m_LoopTime, read.m_LoopTime);
    EXPECT_EQ(expected.m_Mirror, read.m_Mirror);
    EXPECT_EQ(expected.m_KeepOriginalPositionY, read.m_KeepOriginalPositionY);
    EXPECT_EQ(expected.m_HeightFromFeet, read.m_HeightFromFeet);
}

// Lists direct children only, in stored order, so comparing the result checks the order as well as
// the names.
std::vector<std::string> ChildNames(TypeTreeIterator node)
{
    std::vector<std::string> names;
    for (TypeTreeIterator child = node.Children(); !child.IsNull(); child = child.Next())
        names.push_back(child.Name());
    return names;
}

// Looks at direct children only, so a nested field takes one call per level. Without a match the
// iterator returned is null.
TypeTreeIterator Child(TypeTreeIterator node, const char* name)
{
    for (TypeTreeIterator child = node.Children(); !child.IsNull(); child = child.Next())
        if (std::string(child.Name()) == name)
            return child;
    return TypeTreeIterator();
}

void ExpectSameMuscleClipThroughEveryReader(bool bigEndian)
{
    MuscleClipOwner source;
    source.clip = MakeSampleMuscleClip(source.allocator);
    // This size is stored ahead of the clip and read first. It has to be large enough for the
    // whole rebuilt clip, or the check for a single block below would fail.
    source.size = 4096;
    Stored stored = Store(source, "MuscleClipOwner", bigEndian);

    // The byte swap is a template argument of the fast reader, so the run-time flag has to choose
    // between two instantiations.
    MuscleClipOwner fast;
    if (bigEndian)
        ReadFromBytes<true>(stored.bytes, fast);
    else
        ReadFromBytes<false>(stored.bytes, fast);
    EXPECT_TRUE(fast.accepted);
    EXPECT_EQ(4096u, fast.size);
    // Stops here when nothing was read, since the comparison dereferences the clip.
    ASSERT_NE(nullptr, fast.clip);
    ExpectSameMuscleClip(*source.clip, *fast.clip);
    // The stored size was reserved first, so the whole rebuilt tree lies in that one block.
    EXPECT_EQ(1u, fast.allocator.GetBlockCount());

    // The tolerant reader is told the byte order by a flag and finds the fields through the stored
    // tree. Its number of blocks is not checked.
    MuscleClipOwner tolerant;
    ReadSafe(stored.tree, stored.bytes, tolerant, "MuscleClipOwner", bigEndian ? kSwapEndianess : kNoTransferInstructionFlags);
    EXPECT_TRUE(tolerant.accepted);
    ASSERT_NE(nullptr, tolerant.clip);
    ExpectSameMuscleClip(*source.clip, *tolerant.clip);
}
}

TEST(ClipMuscleConstantTransferTest, ADefaultMuscleClipIsWrittenWhereThereIsNoneAndKeptByItsOwner)
{
    MuscleClipOwner owner;
    // The owner starts without a clip, so writing has to make one. The 1840 bytes are 1012 for the
    // pose, 3 * 48 for the transforms, 16 for the average speed, 24 for six floats, 4 + 155 * 4
    // for the index array, 8 for two empty array counts and 12 for the padded bools.
    const Bytes bytes = WriteToBytes(owner);
    // The size, the constant's 1840 stored bytes and an empty clip of 36.
    EXPECT_EQ(4u + 1876u, bytes.size());
    ASSERT_NE(nullptr, owner.clip);
    EXPECT_EQ(0u, owner.size);
    const ClipMuscleConstant& clip = *owner.clip;
    ASSERT_FALSE(clip.m_Clip.IsNull());
    EXPECT_EQ(0u, clip.m_Clip->m_StreamedClip.dataSize);
    EXPECT_FALSE(clip.m_Clip->m_Binding.IsNull());
    EXPECT_EQ(1.0f, clip.m_StopTime);
    // Index 154 is the last of the 155 entries, so the default of -1 has to reach the end of the
    // array.
    EXPECT_EQ(-1, clip.m_IndexArray[154]);
    EXPECT_TRUE(clip.m_KeepOriginalPositionY);
    EXPECT_FALSE(clip.m_LoopTime);
    EXPECT_EQ(1.0f, clip.m_StartX.q.w);
    EXPECT_EQ(1.0f, clip.m_DeltaPose.m_GoalArray[2].m_X.s.y);
    // The ten bools end on two zero bytes of alignment.
    EXPECT_EQ(0u, bytes[bytes.size() - 1]);
    EXPECT_EQ(0u, bytes[bytes.size() - 2]);
    // Counting back from the end come two bytes of padding, m_HeightFromFeet,
    // m_KeepOriginalPositionXZ and then this flag.
    EXPECT_EQ(1u, bytes[bytes.size() - 5]);   // m_KeepOriginalPositionY

    human::HumanPose pose;
    // The pose size is pinned separately because the offsets worked out in the damage test below
    // build on it.
    EXPECT_EQ(1012u, WriteToBytes(pose).size());
}

TEST(ClipMuscleConstantTransferTest, TheStoredFormListsTheFieldsInOrderAtVersionTwo)
{
    MuscleClipOwner owner;
    Stored stored;
    StoreTree(owner, "MuscleClipOwner", stored);
    EXPECT_EQ(nullptr, owner.clip);   // the type-tree pass leaves the owner alone
    const std::vector<std::string> ownerFields = {"m_MuscleClipSize", "m_MuscleClip"};
    EXPECT_EQ(ownerFields, ChildNames(stored.tree.Root()));
    const TypeTreeIterator constant = Child(stored.tree.Root(), "m_MuscleClip");
    EXPECT_STREQ("ClipMuscleConstant", constant.Type());
    // The version decides whether a read converts the loop flags, as the test on older clips
    // shows.
    EXPECT_EQ(2, constant->m_Version);
    // This order is the byte layout. The padding check above and the damage offsets below both
    // rely on it, so a moved field means changing them as well.
    const std::vector<std::string> fields = {
        "m_DeltaPose", "m_StartX", "m_LeftFootStartX", "m_RightFootStartX", "m_AverageSpeed", "m_Clip",
        "m_StartTime", "m_StopTime", "m_OrientationOffsetY", "m_Level", "m_CycleOffset", "m_AverageAngularSpeed",
        "m_IndexArray", "m_ValueArrayDelta", "m_ValueArrayReferencePose", "m_Mirror", "m_LoopTime", "m_LoopBlend",
        "m_LoopBlendOrientation", "m_LoopBlendPositionY", "m_LoopBlendPositionXZ", "m_KeepOriginalOrientation",
        "m_KeepOriginalPositionY", "m_KeepOriginalPositionXZ", "m_HeightFromFeet"};
    EXPECT_EQ(fields, ChildNames(constant));
    struct Case
    {
        const char* field;
        const char* type;
    };
    const Case cases[] = {{"m_DeltaPose", "HumanPose"}, {"m_StartX", "xform"},           {"m_AverageSpeed", "float4"},
                          {"m_Clip", "OffsetPtr"},      {"m_IndexArray", "staticvector"}, {"m_ValueArrayDelta", "vector"}};
    for (const Case& c : cases)
        EXPECT_STREQ(c.type, Child(constant, c.field).Type()) << c.field;
    // The pointer is a node of its own in the tree, and the clip's fields hang below its child
    // named data.
    const TypeTreeIterator clip = Child(Child(constant, "m_Clip"), "data");
    EXPECT_STREQ("Clip", clip.Type());
    const std::vector<std::string> clipFields = {"m_StreamedClip", "m_DenseClip", "m_ConstantClip", "m_Binding"};
    EXPECT_EQ(clipFields, ChildNames(clip));
}

TEST(ClipMuscleConstantTransferTest, RoundTripsThroughEveryReaderInBothByteOrders)
{
    ExpectSameMuscleClipThroughEveryReader(false);
    ExpectSameMuscleClipThroughEveryReader(true);
}

namespace
{
// Stored data of older or damaged forms, written with the same field names.
template<size_t N>
struct StoredFloats
{
    // Every length shares the same type and field name, so an array stored with one N can be read
    // into another. The zeros make an element that was never read recognisable.
    float values[N] = {};
    static const char* GetTypeString() { return "Floats"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferStaticArray(values, "m_DoFArray", transfer);
    }
};

// Stands in for a muscle clip that has only the two loop flags, stored under the real type name so
// that ClipMuscleConstant can read it. The version can be chosen per case.
struct OldLooping
{
    bool loopTime = false;
    bool loopBlend = true;
    int version = 1;
    static const char* GetTypeString() { return "ClipMuscleConstant"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(version);
        // This flag must stay the first field: a later test changes stored byte 0 and expects to
        // hit it.
        transfer.Transfer(loopTime, "m_LoopTime");
        transfer.Transfer(loopBlend, "m_LoopBlend");
        transfer.Align();
    }
};
}

TEST(ClipMuscleConstantTransferTest, FixedArraysKeepTheirFirstElementsOnlyInTheTolerantRead)
{
    StoredFloats<60> sixty;
    for (int i = 0; i < 60; ++i)
        sixty.values[i] = (float)i;
    Stored stored = Store(sixty, "Floats");

    StoredFloats<52> tolerant;
    // Of the 60 stored values the first 52 fit, so the last element read is 51.
    ReadSafe(stored.tree, stored.bytes, tolerant, "Floats");
    EXPECT_EQ(51.0f, tolerant.values[51]);

    StoredFloats<3> three;
    three.values[2] = 9.0f;
    Stored short3 = Store(three, "Floats");
    StoredFloats<4> four;
    // Only three values are stored for four places. The preset -5 must survive, which shows that
    // the missing element is left alone and not zeroed.
    four.values[3] = -5.0f;
    ReadSafe(short3.tree, short3.bytes, four, "Floats");
    EXPECT_EQ(9.0f, four.values[2]);
    EXPECT_EQ(-5.0f, four.values[3]);

    // The fast read refuses the surplus as damage and never writes past the 52.
    StoredFloats<52> fast;
    {
        // The refusal is expected, so the capture covers just this read.
        LogCapture capture;
        ReadFromBytes(stored.bytes, fast);
    }
    EXPECT_EQ(0.0f, fast.values[51]);
}

TEST(ClipMuscleConstantTransferTest, AnOlderMuscleClipLoopsItsTimeWhenItBlendsItsLoop)
{
    struct Case
    {
        int version;
        bool loopTime;
        bool loopBlend;
        bool expectedLoopTime;
    };
    // At version 1 the loop time is taken from the loop blend, whatever was stored for it: false
    // and true give true, true and false give false. From version 2 on the stored loop time stands
    // by itself.
    const Case cases[] = {{1, false, true, true}, {1, true, false, false}, {2, false, true, false}, {2, true, true, true}};
    for (const Case& c : cases)
    {
        OldLooping old;
        old.version = c.version;
        old.loopTime = c.loopTime;
        old.loopBlend = c.loopBlend;
        Stored stored = Store(old, "ClipMuscleConstant");
        ClipMuscleConstant read;
        ReadSafe(stored.tree, stored.bytes, read, "ClipMuscleConstant");
        EXPECT_EQ(c.expectedLoopTime, read.m_LoopTime) << c.version << c.loopTime << c.loopBlend;
        EXPECT_EQ(c.loopBlend, read.m_LoopBlend);
        EXPECT_EQ(1.0f, read.m_StopTime);   // missing fields keep the defaults
    }
}

TEST(ClipMuscleConstantTransferTest, TheTolerantReadLoopsTheTimeByTheStoredByteLowestBitOnly)
{
    struct Case
    {
        uint8_t storedByte;
        bool expectedLoopTime;
    };
    // 2 and 0xFE are non-zero but even, so they read as false; 3 and 0xFF have the lowest bit set
    // and read as true.
    const Case cases[] = {{0, false}, {1, true}, {2, false}, {3, true}, {0xFE, false}, {0xFF, true}};
    for (const Case& c : cases)
    {
        OldLooping current;
        // Version 2 with the loop blend on: if the conversion for older data ran by mistake, the
        // even bytes would come out true and the case would fail.
        current.version = 2;
        current.loopTime = false;
        current.loopBlend = true;
        Stored stored = Store(current, "ClipMuscleConstant");
        // "m_LoopTime" is the first stored byte.
        ASSERT_EQ(0u, stored.bytes[0]);
        stored.bytes[0] = c.storedByte;
        ClipMuscleConstant read;
        ReadSafe(stored.tree, stored.bytes, read, "ClipMuscleConstant");
        EXPECT_EQ(c.expectedLoopTime, read.m_LoopTime) << (int)c.storedByte;
        EXPECT_TRUE(read.m_LoopBlend) << (int)c.storedByte;
    }
}

TEST(ClipMuscleConstantTransferTest, AbsurdSizesAndCountsAreRefusedWithoutReservingThem)
{
    MuscleClipOwner source;
    source.clip = MakeSampleMuscleClip(source.allocator);
    const Bytes good = WriteToBytes(source);
    // Where the value deltas' count lies: the size, the constant up to its index array and the
    // sample clip (2 + 21 stream words, 3 samples, 2 constants, 3 bound values).
    const size_t clipBytes = (4 + 21 * 4 + 4) + (20 + 3 * 4) + (4 + 2 * 4) + (4 + 3 * 16);
    // The clip takes 92 + 32 + 12 + 52 = 188 bytes. Before the count come the blob size (4), the
    // pose (1012), three transforms (144), the average speed (16), the clip, six floats (24) and
    // the index array with its own count (624), so it lies at byte 2012.
    const size_t deltaCount = 4 + 1012 + 3 * 48 + 16 + clipBytes + 6 * 4 + 4 + 155 * 4;
    // The sample clip has two value deltas. Finding that 2 here confirms the offset, so a change
    // of layout stops the test before it damages some other field.
    ASSERT_EQ(2u, good[deltaCount]);

    struct Case
    {
        const char* what;
        size_t position;
        uint32_t value;
    };
    // The last position, 1176, is where the clip begins, and its first field is the word count of
    // the key stream.
    const Case cases[] = {
        {"a blob size of 4 GiB", 0, 0xFFFFFFF0u},
        {"a value-delta count of 2^31 - 1", deltaCount, 0x7FFFFFFFu},
        {"a negative value-delta count", deltaCount, 0x80000000u},
        {"a key-stream word count of 2^30", 4 + 1012 + 3 * 48 + 16, 0x40000000u},
    };
    for (const Case& c : cases)
    {
        Bytes bad = good;
        // Writes the value lowest byte first, in the byte order of the good data: 0x7FFFFFFF
        // becomes FF FF FF 7F.
        for (int i = 0; i < 4; ++i)
            bad[c.position + i] = (uint8_t)(c.value >> (8 * i));
        MuscleClipOwner fast;
        {
            LogCapture capture;
            ReadFromBytes(bad, fast);
        }
        EXPECT_FALSE(fast.accepted) << c.what;
        // Refusing the data is not enough: a count must be held against the data that is there
        // before memory is reserved for it, so less than 1 MiB may be taken.
        EXPECT_LT(fast.allocator.GetReservedBytes(), 1u << 20) << c.what;
    }
}

TEST(ClipMuscleConstantTransferTest, TruncatedDataIsRefusedByEveryReader)
{
    MuscleClipOwner source;
    source.clip = MakeSampleMuscleClip(source.allocator);
    Stored stored = Store(source, "MuscleClipOwner");
    // Three bytes end inside the size field and 100 inside the pose. The longest cut drops only
    // the last two bools and their padding, so even a read that has almost finished must be
    // refused.
    for (size_t length : {size_t(3), size_t(100), stored.bytes.size() / 2, stored.bytes.size() - 4})
    {
        Bytes cut(stored.bytes.begin(), stored.bytes.begin() + length);
        // Each reader gets an owner of its own, so neither result can hide the other.
        MuscleClipOwner fast;
        MuscleClipOwner tolerant;
        {
            LogCapture capture;
            ReadFromBytes(cut, fast);
            ReadSafe(stored.tree, cut, tolerant, "MuscleClipOwner");
        }
        EXPECT_FALSE(fast.accepted) << length;
        EXPECT_FALSE(tolerant.accepted) << length;
    }
}
