/*
 * Tests the ways object state is copied or walked: writing to a byte vector and back,
 * CopySerialized between live objects, collecting referenced ids, and writing blobs whose pointers
 * are stored as offsets. The object tests build small graphs from the fixture's classes and
 * compare fields, ids or exact bytes. The blob tests write one BlobSource with different settings
 * and compare the layouts. A last test covers ReadString on plain buffers.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <set>
#include <string>

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Serialize/Blobification.h"
#include "Runtime/Serialize/DependencyCollection.h"
#include "Runtime/Serialize/ObjectCopy.h"
#include "Runtime/Serialize/Tests/ObjectCopyTestSupport.h"

using namespace sertest;

IMPLEMENT_OBJECT_SERIALIZE(CopyTestReferencer)
IMPLEMENT_OBJECT_SERIALIZE(CopyTestAsset)
IMPLEMENT_OBJECT_SERIALIZE(CopyTestBehaviour)

namespace
{
CopyTestAsset& MakeAsset(const char* name, int value)
{
    CopyTestAsset* asset = CreateObjectFromCode<CopyTestAsset>();
    asset->SetName(name);
    asset->m_Value = value;
    // Drops whatever creation recorded, so a test sees only the awakenings it causes itself.
    asset->m_AwakeModes.clear();
    return *asset;
}
}

// --- in-memory serialization ----------------------------------------------------------------------

TEST_F(ObjectCopyTest, ObjectWrittenToAVectorReadsBackIntoAnotherObject)
{
    CopyTestAsset& source = MakeAsset("Rock", 0x01020304);
    // Pointing at itself gives the reference a known, non-zero id without a second object.
    source.m_Strong = &source;
    dynamic_array<uint8_t> data(kMemTempAlloc);
    WriteObjectToVector(source, &data);
    // A reference takes 12 bytes here, the 4-byte instance id and 8 zero bytes, so the whole
    // object is 8 + 4 + 12 + 12 = 36 bytes.
    const Bytes expected = ByteBuilder()
                               .LE(4, 4).Text("Rock")                                  // m_Name
                               .LE(0x01020304, 4)                                      // m_Value
                               .LE((uint32_t)source.GetInstanceID(), 4).Zeros(8)       // m_Strong
                               .Zeros(12)                                              // m_Weak
                               .Get();
    EXPECT_EQ(expected, ToBytes(data));

    CopyTestAsset& copy = MakeAsset("", 0);
    ReadObjectFromVector(&copy, data);
    EXPECT_STREQ("Rock", copy.GetName());
    EXPECT_EQ(0x01020304, copy.m_Value);
    EXPECT_EQ(source.GetInstanceID(), copy.m_Strong.GetInstanceID());

    // Data that ends early: one corruption report, zeros from there on.
    data.resize_initialized(10);
    // Created after the complete read above, so only reports from the short read are counted.
    LogCapture log;
    CopyTestAsset& partial = MakeAsset("", 0);
    // A non-zero start value shows that the reader really writes the zero. The name fills bytes 0
    // to 7 and the value starts at 8, so only two of its four bytes remain and it must read as 0,
    // not as a partial number.
    partial.m_Value = 99;
    ReadObjectFromVector(&partial, data);
    EXPECT_EQ(1, log.CorruptionReports());
    EXPECT_STREQ("Rock", partial.GetName());
    EXPECT_EQ(0, partial.m_Value);
}

TEST_F(ObjectCopyTest, CopySerializedCopiesEveryFieldAndAwakensAsCreatedAtRunTime)
{
    CopyTestAsset& source = MakeAsset("Source", 12);
    CopyTestAsset& other = MakeAsset("Other", 0);
    source.m_Weak = &other;
    CopyTestAsset& destination = MakeAsset("Destination", 3);
    CopySerialized(source, destination);
    EXPECT_STREQ("Source", destination.GetName());
    EXPECT_EQ(12, destination.m_Value);
    // The reference still names the same object: CopySerialized copies the id and does not clone
    // what it points to.
    EXPECT_EQ(other.GetInstanceID(), destination.m_Weak.GetInstanceID());
    // Exactly one entry is expected, so a second awakening would fail as well as a wrong mode.
    EXPECT_EQ(std::vector<int>{kInstantiateOrCreateFromCodeAwakeFromLoad}, destination.m_AwakeModes);
}

TEST_F(ObjectCopyTest, CopySerializedBetweenDifferentClassesIsRefusedAndChangesNothing)
{
    CopyTestAsset& source = MakeAsset("Source", 12);
    Derud::GameObject& go = MakeGameObject("Target");
    CopyTestReferencer& destination = AddComponent<CopyTestReferencer>(go);
    // Differs from the source's 12, so a partial copy would show.
    destination.m_Value = 5;
    LogCapture log;
    CopySerialized(source, destination);
    EXPECT_EQ(1, log.Count("Source and Destination Types do not match"));
    EXPECT_EQ(5, destination.m_Value);
}

TEST_F(ObjectCopyTest, CopyingAGameObjectKeepsTheDestinationsComponents)
{
    Derud::GameObject& source = MakeGameObject("Hero");
    AddComponent<CopyTestReferencer>(source);
    source.SetLayer(9);
    Derud::GameObject& destination = MakeGameObject("Plain");
    // Taken before the copy, so the comparison below can tell the kept transform from a
    // replacement. The source has two components and the destination one, hence the expected count
    // of 1.
    Derud::Component* destinationTransform = destination.GetComponentPtrAtIndex(0);
    CopySerialized(source, destination);
    EXPECT_STREQ("Hero", destination.GetName());
    EXPECT_EQ(9u, destination.GetLayer());
    ASSERT_EQ(1, destination.GetComponentCount());
    EXPECT_EQ(destinationTransform, destination.GetComponentPtrAtIndex(0));
    EXPECT_EQ(&destination, destinationTransform->GetGameObjectPtr());
}

// --- dependency collection -----------------------------------------------------------------------

TEST_F(ObjectCopyTest, CollectingFollowsStrongReferencesOnlyAndListsEachObjectOnceUnlessAllAreAsked)
{
    CopyTestAsset& a = MakeAsset("A", 1);
    CopyTestAsset& b = MakeAsset("B", 2);
    CopyTestAsset& weak = MakeAsset("Weak", 3);
    CopyTestAsset& behindWeak = MakeAsset("BehindWeak", 4);
    // From a, strong references reach b and lead back to a, so the walk must notice visited
    // objects to end. The starting object is part of the result.
    a.m_Strong = &b;
    b.m_Strong = &a;          // a cycle
    b.m_Weak = &weak;         // listed nowhere: no 0x40 on the field
    weak.m_Strong = &behindWeak;
    std::set<int> ids;
    CollectPPtrs(a, ids);
    EXPECT_EQ((std::set<int>{a.GetInstanceID(), b.GetInstanceID()}), ids);
    // Following every reference reaches past the weak one, still once each around the cycle.
    std::set<int> all;
    CollectAllReferences(a, all);
    EXPECT_EQ((std::set<int>{a.GetInstanceID(), b.GetInstanceID(), weak.GetInstanceID(), behindWeak.GetInstanceID()}), all);

    // The shortest cycle: the object is its own only strong reference.
    CopyTestAsset& self = MakeAsset("Self", 5);
    self.m_Strong = &self;
    std::set<int> selfIds;
    CollectPPtrs(self, selfIds);
    EXPECT_EQ(std::set<int>{self.GetInstanceID()}, selfIds);
}

// The component list and the children are strong, the parent link is not: collecting from a
// child gathers its own subtree, never its parent.
TEST_F(ObjectCopyTest, CollectingAGameObjectGathersItsComponentsAndChildrenButNotItsParent)
{
    Derud::GameObject& parent = MakeGameObject("Parent");
    Derud::GameObject& child = MakeGameObject("Child");
    Derud::GameObject& grandchild = MakeGameObject("Grandchild");
    TransformOf(child).SetParent(&TransformOf(parent));
    TransformOf(grandchild).SetParent(&TransformOf(child));
    CopyTestReferencer& referencer = AddComponent<CopyTestReferencer>(child);
    CopyTestAsset& asset = MakeAsset("Used", 0);
    // The asset is two steps from the game object, reached through the component list and then the
    // component's strong field.
    referencer.m_Target = &asset;

    std::set<int> ids;
    CollectPPtrs(child, ids);
    const std::set<int> expected = {child.GetInstanceID(),      TransformOf(child).GetInstanceID(),
                                    referencer.GetInstanceID(), asset.GetInstanceID(),
                                    grandchild.GetInstanceID(), TransformOf(grandchild).GetInstanceID()};
    EXPECT_EQ(expected, ids);
}

// --- blobs ---------------------------------------------------------------------------------------

namespace
{
// The fields fill 6 bytes, but 4-byte alignment rounds the struct up to 8, which the offsets in
// the 32-bit test depend on.
struct BlobLeaf
{
    int32_t a = 0;
    int16_t b = 0;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(a, "a");
        transfer.Transfer(b, "b");
    }
};

// One count serves both arrays, so both must hold at least that many elements. Transfer has to
// visit the fields in declaration order, because the blob is later read in place as this struct.
struct BlobRoot
{
    float scale = 0;
    OffsetPtr<BlobLeaf> leaf;
    uint32_t count = 0;
    OffsetPtr<int32_t> numbers;
    OffsetPtr<int32_t> copyOfNumbers;
    // Never set, so it stays null and covers the case of a pointer without a target.
    OffsetPtr<BlobLeaf> none;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(scale, "scale");
        transfer.Transfer(leaf, "leaf");
        transfer.Transfer(count, "count");
        transfer.TransferBlobArray(numbers, count, "numbers");
        transfer.TransferBlobArray(copyOfNumbers, count, "copyOfNumbers");
        transfer.Transfer(none, "none");
    }
};

// Keeps the root and everything it points to in one object, so the targets live as long as the
// pointers. The two arrays are separate but equal, which lets the reduce-copy test show that
// sharing goes by content and not by address.
struct BlobSource
{
    BlobLeaf leaf;
    int32_t numbers[3] = {7, -8, 9};
    int32_t sameNumbers[3] = {7, -8, 9};
    BlobRoot root;

    BlobSource()
    {
        leaf.a = 0x11223344;
        leaf.b = -2;
        root.scale = 1.5f;
        root.leaf.Set(&leaf);
        root.count = 3;
        root.numbers.Set(numbers);
        root.copyOfNumbers.Set(sameNumbers);
    }
};

// Copies the bytes out, so the offset need not be aligned for T. There is no bounds check: offset
// + sizeof(T) must not exceed the blob's size.
template<class T>
T ReadAt(const BlobWrite::container& blob, size_t offset)
{
    T value;
    std::memcpy(&value, blob.data() + offset, sizeof(T));
    return value;
}
}

// Written for the running (64-bit) platform, the blob is used in place: its offsets are 8 bytes
// wide, like OffsetPtr itself.
TEST_F(ObjectCopyTest, BlobForThisPlatformIsUsableInPlace)
{
    BlobSource source;
    BlobWrite::container blob(kMemTempAlloc);
    BlobWrite writer(blob, kNoTransferInstructionFlags, BuildTargetSelection::kNoTargetPlatform);
    EXPECT_TRUE(writer.Is64BitOffsetPtr());
    writer.Transfer(source.root, "Base");

    // Fatal on purpose, since the cast below would otherwise read past a blob that is too short.
    ASSERT_GE(blob.size(), sizeof(BlobRoot));
    const BlobRoot& root = *reinterpret_cast<const BlobRoot*>(blob.data());
    EXPECT_EQ(1.5f, root.scale);
    ASSERT_NE(nullptr, root.leaf.Get());
    EXPECT_EQ(0x11223344, root.leaf->a);
    EXPECT_EQ(-2, root.leaf->b);
    EXPECT_EQ(3u, root.count);
    EXPECT_EQ(-8, root.numbers[1]);
    EXPECT_EQ(9, root.copyOfNumbers[2]);
    EXPECT_TRUE(root.none.IsNull());
    EXPECT_EQ(0, ReadAt<int64_t>(blob, offsetof(BlobRoot, none)));   // a null offset pointer is 0
    // Every pointer leads inside the blob.
    EXPECT_LT((size_t)((const uint8_t*)root.copyOfNumbers.Get() - blob.data()), blob.size());
}

// With 4-byte offsets the root is scale 0, leaf 4, count 8, numbers 12, copyOfNumbers 16,
// none 20 (24 bytes); the pointed-to blocks follow in order, each 4-aligned: the leaf (8 bytes)
// at 24, the numbers at 32, their copy at 44.
TEST_F(ObjectCopyTest, BlobForA32BitTargetHasFourByteOffsetsAndSwapsOnRequest)
{
    BlobSource source;
    for (bool swap : {false, true})
    {
        BlobWrite::container blob(kMemTempAlloc);
        BlobWrite writer(blob, swap ? kSwapEndianess : kNoTransferInstructionFlags, 9);
        EXPECT_FALSE(writer.Is64BitOffsetPtr());
        writer.Transfer(source.root, "Base");
        // 24 for the root, 8 for the leaf and 12 for each array. Fatal because the reads below go
        // up to byte 56.
        ASSERT_EQ(56u, blob.size());
        // Swaps the value back when the blob was written swapped, so one set of expectations
        // serves both byte orders.
        auto u32 = [&](size_t offset) {
            uint32_t v = ReadAt<uint32_t>(blob, offset);
            return swap ? SwapEndianBytes32(v) : v;
        };
        // Offsets count from the pointer field itself, not from the start of the blob: the leaf at
        // 24, seen from the field at 4, is stored as 20.
        EXPECT_EQ(24u - 4u, u32(4));    // leaf: target - location
        EXPECT_EQ(3u, u32(8));
        EXPECT_EQ(32u - 12u, u32(12));
        EXPECT_EQ(44u - 16u, u32(16));
        EXPECT_EQ(0u, u32(20));         // null
        EXPECT_EQ(0x11223344u, u32(24));
        // The second number, at 32 + 4; the check at 52 is the third element of the copy, at 44 +
        // 8.
        EXPECT_EQ((uint32_t)-8, u32(36));
        EXPECT_EQ(9u, u32(52));
    }
}

TEST_F(ObjectCopyTest, ReducingCopiesSharesIdenticalPointedToData)
{
    BlobSource source;
    BlobWrite::container plain(kMemTempAlloc);
    // The baseline, written without reduction, so both arrays are stored.
    BlobWrite(plain, kNoTransferInstructionFlags, BuildTargetSelection::kNoTargetPlatform).Transfer(source.root, "Base");

    BlobWrite::container reduced(kMemTempAlloc);
    BlobWrite writer(reduced, kNoTransferInstructionFlags, BuildTargetSelection::kNoTargetPlatform);
    writer.SetReduceCopy(true);
    writer.Transfer(source.root, "Base");
    // Only the second array is saved, 3 * 4 = 12 bytes; the root keeps its size because both
    // pointer fields remain.
    EXPECT_EQ(plain.size() - 3 * sizeof(int32_t), reduced.size());
    const BlobRoot& root = *reinterpret_cast<const BlobRoot*>(reduced.data());
    // Compares the resolved addresses. The stored offsets differ, because each counts from its own
    // field.
    EXPECT_EQ(root.numbers.Get(), root.copyOfNumbers.Get());
    EXPECT_EQ(9, root.copyOfNumbers[2]);
}

// --- strings of the file reader ------------------------------------------------------------------

TEST(ReadStringTest, ReadsUpToTheTerminatorOrTheEnd)
{
    struct Case
    {
        std::string bytes;
        std::string text;
        size_t consumed;
        bool terminated;
    };
    // Strings with an embedded zero need an explicit length, or construction would stop at that
    // zero. The consumed count includes the terminator when there is one: "abc" takes 4 bytes,
    // while the unterminated text takes just its 12.
    const Case cases[] = {
        {std::string("abc\0def", 7), "abc", 4, true},
        {std::string("\0x", 2), "", 1, true},
        {"unterminated", "unterminated", 12, false},
        {"", "", 0, false},
    };
    for (const Case& c : cases)
    {
        const uint8_t* begin = reinterpret_cast<const uint8_t*>(c.bytes.data());
        const uint8_t* cursor = begin;
        // Non-empty beforehand, so the cases with empty text show that ReadString replaces old
        // content instead of leaving it or appending.
        std::string out = "stale";
        EXPECT_EQ(c.terminated, ReadString(out, cursor, begin + c.bytes.size())) << c.text;
        EXPECT_EQ(c.text, out);
        // ReadString moves the cursor itself, so the distance from begin is what it consumed, and
        // a following read would start there.
        EXPECT_EQ(c.consumed, (size_t)(cursor - begin));
    }
}
