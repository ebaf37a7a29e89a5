/*
 * Tests how an avatar constant is stored, read back, checked on load and written as a blob.
 * MakeHumanoid builds the shared fixture, and BlobOwner hands its own allocator to the transfer so
 * that the parts read back live as long as the owner. OlderAvatar writes earlier layouts for the
 * tolerant reader to upgrade, and CheckAvatarConstant sorts results into humanoid, generic or
 * invalid. The corpus tests at the end run kept and damaged inputs through the fuzz entry, and a
 * disabled test writes the seeds they rely on.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"
#include "Runtime/Serialize/BuildTargetSelection.h"
#include "Runtime/dizozud/animation/AvatarConstant.h"
#include "Runtime/dizozud/animation/AvatarEvaluation.h"

using namespace sertest;
using namespace dizozud;
using namespace dizozud::animation;
using math::float4;

namespace
{
// A blob owner as the avatar asset holds one: its chained allocator, the root and its size.
template<class T>
struct BlobOwner
{
    // Declared before the chained allocator that refers to it: members are destroyed in reverse
    // order, so the heap outlives the allocator built on it.
    memory::DizozudAllocator heap{kMemTempAlloc};
    memory::ChainedAllocator allocator{heap};
    T* root = nullptr;
    uint32_t size = 0;
    // Refused data shows up as false here, which the tests check before they follow root.
    bool accepted = true;

    static const char* GetTypeString() { return "Avatar"; }
    static constexpr bool kMightContainPPtr = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The user data carries the allocator to the code that reads the blob. The old value is
        // put back afterwards, so an enclosing transfer finds its own again.
        void* previous = transfer.GetUserData();
        // The cast to the base comes first because a void pointer has to be cast back to the very
        // type it was made from.
        transfer.SetUserData(static_cast<memory::Allocator*>(&allocator));
        accepted = TransferBlobSerialize(root, "m_Avatar", size, "m_AvatarSize", transfer);
        transfer.SetUserData(previous);
    }
};

// A chain skeleton of `count` nodes with ids 100 + i and one axes record per node.
skeleton::Skeleton* Chain(memory::Allocator& alloc, uint32_t count)
{
    skeleton::Skeleton* s = skeleton::CreateSkeleton(count, count, alloc);
    for (uint32_t i = 0; i < count; ++i)
    {
        // Node 0 gets -1 and is the root; each other parent comes just before its child, which is
        // the order the load check requires.
        s->m_Node[i].m_ParentId = (int32_t)i - 1;
        s->m_Node[i].m_AxesId = (int32_t)i;
        s->m_ID[i] = 100 + i;
    }
    return s;
}

// An avatar of 26 nodes whose first 24 are the human's bones, in bone order.
AvatarConstant* MakeHumanoid(memory::Allocator& alloc)
{
    // Two nodes more than the human has, so that nodes 24 and 25 have no human counterpart and the
    // reverse map must hold -1 for them.
    skeleton::Skeleton* avatar = Chain(alloc, 26);
    skeleton::Skeleton* humanSkeleton = Chain(alloc, 24);
    human::Human* human = human::CreateHuman(humanSkeleton, skeleton::CreateSkeletonPose<math::trsX>(*humanSkeleton, alloc), 1, 2, alloc);
    // Bone number and human node are the same here, so the tests can expect entry i to hold i.
    for (int bone = 0; bone < human::kLastBone; ++bone)
        human->m_HumanBoneIndex[bone] = bone;
    // A value the round-trip and blob tests look for, to show that plain fields arrive along with
    // the arrays.
    human->m_Scale = 1.5f;
    // No root-motion skeleton and a root-motion bone of -1; tests that need root motion set it up
    // themselves.
    return CreateAvatarConstant(avatar, skeleton::CreateSkeletonPose<math::trsX>(*avatar, alloc),
                                skeleton::CreateSkeletonPose<math::trsX>(*avatar, alloc), human, nullptr, -1, math::trsX(), alloc);
}
}

TEST(AvatarConstantTest, AHumanoidAvatarRoundTripsThroughEveryReader)
{
    // Both byte orders are stored and read, so the swapping path is covered as well as the direct
    // one.
    for (bool bigEndian : {false, true})
    {
        BlobOwner<AvatarConstant> source;
        source.root = MakeHumanoid(source.allocator);
        source.size = 8192;
        // The reverse map has an entry for each avatar node, not for each human bone.
        EXPECT_EQ(26u, source.root->m_HumanSkeletonReverseIndexCount);
        EXPECT_EQ(-1, source.root->m_HumanSkeletonReverseIndexArray[25]);
        Stored stored = Store(source, "Avatar", bigEndian);

        BlobOwner<AvatarConstant> fast;
        // The fast reader takes the byte order as a template argument, so the loop variable needs
        // a branch; the tolerant reader below takes it as a flag.
        if (bigEndian)
            ReadFromBytes<true>(stored.bytes, fast);
        else
            ReadFromBytes<false>(stored.bytes, fast);
        BlobOwner<AvatarConstant> tolerant;
        ReadSafe(stored.tree, stored.bytes, tolerant, "Avatar", bigEndian ? kSwapEndianess : kNoTransferInstructionFlags);
        for (BlobOwner<AvatarConstant>* read : {&fast, &tolerant})
        {
            // ASSERT rather than EXPECT: the lines below go through root, which a refused read
            // need not have set.
            ASSERT_TRUE(read->accepted);
            const AvatarConstant& a = *read->root;
            const char* error = nullptr;
            EXPECT_EQ(kAvatarHumanoid, CheckAvatarConstant(a, error)) << (error != nullptr ? error : "");
            EXPECT_EQ(26u, a.m_AvatarSkeleton->m_Count);
            // Chain gives node 24 the id 100 + 24.
            EXPECT_EQ(124u, a.m_AvatarSkeleton->m_ID[24]);
            EXPECT_EQ(23, a.m_Human->m_HumanBoneIndex[23]);
            EXPECT_EQ(1.5f, a.m_Human->m_Scale);
            EXPECT_EQ(2u, a.m_Human->m_ColliderCount);
            // The forward map from human node to avatar node is the identity, as both skeletons
            // begin with the same 24 nodes.
            EXPECT_EQ(5, a.m_HumanSkeletonIndexArray[5]);
            EXPECT_EQ(-1, a.m_RootMotionBoneIndex);
        }
    }
}

TEST(AvatarConstantTest, ANullHumanIsWrittenAsADefaultAndReadBackGeneric)
{
    BlobOwner<AvatarConstant> source;
    memory::DizozudAllocator heap(kMemTempAlloc);
    // Everything that can be absent is null, which makes this the smallest constant the writer has
    // to cope with.
    source.root = CreateAvatarConstant(nullptr, nullptr, nullptr, nullptr, nullptr, -1, math::trsX(), source.allocator);
    EXPECT_EQ(0u, source.root->m_HumanSkeletonIndexCount);
    Stored stored = Store(source, "Avatar");
    ASSERT_FALSE(source.root->m_Human.IsNull());   // the writer made a default human
    BlobOwner<AvatarConstant> read;
    ReadFromBytes(stored.bytes, read);
    // The stored data holds a default human, yet the avatar read back must not count as having
    // one.
    EXPECT_FALSE(IsHuman(*read.root));
    const char* error = nullptr;
    EXPECT_EQ(kAvatarGeneric, CheckAvatarConstant(*read.root, error));
    // A plain generic avatar is no failure, so no message is set. This differs from a humanoid
    // that is demoted, which does get one.
    EXPECT_EQ(nullptr, error);
}

namespace
{
// An avatar of an older version: only the avatar skeleton, its pose, the human's index map and
// the root-motion bone; the old names when asked.
struct OlderAvatar
{
    int version = 1;
    // Stores the skeleton and its pose as m_Skeleton and m_SkeletonPose, which the reader has to
    // match to the present field names.
    bool oldNames = false;
    // Seen by the type-tree pass too, which describes a record of its own.
    static inline bool withDefaultPose = true;
    OffsetPtr<skeleton::Skeleton> skeletonData;
    OffsetPtr<skeleton::SkeletonPose> poseData;
    OffsetPtr<skeleton::SkeletonPose> defaultPose;
    OffsetPtr<human::Human> humanData;
    // The count and the pointer are transferred together as one array, so a test that sets one
    // must set the other.
    uint32_t indexCount = 0;
    OffsetPtr<int32_t> index;
    // -1 stands for no root-motion bone.
    int32_t rootMotionBone = -1;

    // Gives the current type's name, so that the reader takes this record for an AvatarConstant.
    static const char* GetTypeString() { return "AvatarConstant"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // Recorded with the data, which lets the reader tell which older layout it has.
        transfer.SetVersion(version);
        TransferOffsetPtr(skeletonData, oldNames ? "m_Skeleton" : "m_AvatarSkeleton", transfer);
        TransferOffsetPtr(poseData, oldNames ? "m_SkeletonPose" : "m_AvatarSkeletonPose", transfer);
        // When the flag is off the field is left out of both the data and the type tree, which is
        // different from storing a null pointer.
        if (withDefaultPose)
            TransferOffsetPtr(defaultPose, "m_DefaultPose", transfer);
        TransferOffsetPtr(humanData, "m_Human", transfer);
        TransferOffsetPtrArray(indexCount, index, "m_HumanSkeletonIndexArray", transfer);
        transfer.Transfer(rootMotionBone, "m_RootMotionBoneIndex");
    }
};
}

TEST(AvatarConstantTest, OlderVersionsGainTheirRootMotionSkeletonAndReverseMap)
{
    // Set up before any read: the third case depends on old field names being matched to new ones.
    InitializeGlobalNameConversion();
    AvatarConstant::InitializeClass();
    struct Case
    {
        const char* what;
        int version;
        bool humanoid;
        bool oldNames;
    };
    // Each case needs something else from the reader: version 1 lacks a root-motion skeleton, the
    // version 2 humanoid lacks its reverse map, and the last has its skeleton and pose under other
    // names.
    const Case cases[] = {{"version 1 with a root-motion bone", 1, false, false},
                          {"version 2 humanoid", 2, true, false},
                          {"version 2 under the old names", 2, false, true}};
    for (const Case& c : cases)
    {
        BlobOwner<OlderAvatar> source;
        source.root = source.allocator.Construct<OlderAvatar>();
        source.root->version = c.version;
        source.root->oldNames = c.oldNames;
        skeleton::Skeleton* avatar = Chain(source.allocator, 26);
        source.root->skeletonData.Set(avatar);
        source.root->poseData.Set(skeleton::CreateSkeletonPose<math::trsX>(*avatar, source.allocator));
        // A mark on one node, to show that the pose is carried over and, for version 1, also
        // reaches the root-motion pose.
        source.root->poseData->m_X[3].t = float4(0, 3, 0, 0);
        source.root->defaultPose.Set(skeleton::CreateSkeletonPose<math::trsX>(*avatar, source.allocator));
        // The humanoid case has no root-motion bone; the other two use node 2, which lies within
        // the 26 nodes.
        source.root->rootMotionBone = c.humanoid ? -1 : 2;
        if (c.humanoid)
        {
            // Only the human and its index map are borrowed. Both live in the source's allocator,
            // so the pointers stay valid while the source is stored.
            AvatarConstant* humanoid = MakeHumanoid(source.allocator);
            source.root->humanData.Set(humanoid->m_Human.Get());
            source.root->index.Set(humanoid->m_HumanSkeletonIndexArray.Get());
            source.root->indexCount = humanoid->m_HumanSkeletonIndexCount;
        }
        Stored stored = Store(source, "Avatar");
        BlobOwner<AvatarConstant> read;
        // Only the tolerant reader is used, because it goes by the stored type tree and can follow
        // a layout that differs from the current one.
        ReadSafe(stored.tree, stored.bytes, read, "Avatar");
        ASSERT_TRUE(read.accepted) << c.what;
        const AvatarConstant& a = *read.root;
        ASSERT_FALSE(a.m_AvatarSkeleton.IsNull()) << c.what;
        EXPECT_EQ(26u, a.m_AvatarSkeleton->m_Count) << c.what;
        EXPECT_EQ(3.0f, a.m_AvatarSkeletonPose->m_X[3].t.y) << c.what;
        if (c.version == 1)
        {
            // The root-motion skeleton is expected to be a full copy of the avatar's: 26 nodes, id
            // 125 for node 25, the marked translation on node 3, and an index map that leads each
            // node to itself.
            ASSERT_FALSE(a.m_RootMotionSkeleton.IsNull());
            EXPECT_EQ(26u, a.m_RootMotionSkeleton->m_Count);
            EXPECT_EQ(125u, a.m_RootMotionSkeleton->m_ID[25]);
            EXPECT_EQ(3.0f, a.m_RootMotionSkeletonPose->m_X[3].t.y);
            ASSERT_EQ(26u, a.m_RootMotionSkeletonIndexCount);
            EXPECT_EQ(17, a.m_RootMotionSkeletonIndexArray[17]);
        }
        if (c.humanoid)
        {
            // The reverse map was not in the stored data, so these entries must have been worked
            // out from the forward map. Node 7 leads back to bone 7, while node 24 is beyond the
            // 24 human nodes.
            ASSERT_EQ(26u, a.m_HumanSkeletonReverseIndexCount);
            EXPECT_EQ(7, a.m_HumanSkeletonReverseIndexArray[7]);
            EXPECT_EQ(-1, a.m_HumanSkeletonReverseIndexArray[24]);
        }
        const char* error = nullptr;
        // Either valid result will do, as the cases contain both generic and humanoid avatars.
        EXPECT_NE(kAvatarInvalid, CheckAvatarConstant(a, error)) << c.what << ": " << (error != nullptr ? error : "");
    }
}

// The tolerant reader gives a pointed-to part only to the fields the stored data holds: a part it
// lacks stays null, as in a new constant, and an avatar without a default pose loads without one
// rather than with an empty pose too short for its skeleton.
TEST(AvatarConstantTest, PartsTheStoredDataLacksStayNull)
{
    InitializeGlobalNameConversion();
    AvatarConstant::InitializeClass();
    for (bool withDefaultPose : {true, false})
    {
        SCOPED_TRACE(withDefaultPose ? "with a default pose" : "without one");
        BlobOwner<OlderAvatar> source;
        source.root = source.allocator.Construct<OlderAvatar>();
        // With version 2 and no root-motion bone, the reader has no cause to build root-motion
        // parts, which the null checks below rely on.
        source.root->version = 2;
        // Set before Store, since the type-tree pass reads the flag from the class and not from
        // this object.
        OlderAvatar::withDefaultPose = withDefaultPose;
        skeleton::Skeleton* avatar = Chain(source.allocator, 26);
        source.root->skeletonData.Set(avatar);
        source.root->poseData.Set(skeleton::CreateSkeletonPose<math::trsX>(*avatar, source.allocator));
        source.root->defaultPose.Set(skeleton::CreateSkeletonPose<math::trsX>(*avatar, source.allocator));
        Stored stored = Store(source, "Avatar");
        // Restored straight after storing and before any ASSERT can leave the test, so other tests
        // see the usual value.
        OlderAvatar::withDefaultPose = true;
        BlobOwner<AvatarConstant> read;
        ReadSafe(stored.tree, stored.bytes, read, "Avatar");
        ASSERT_TRUE(read.accepted);
        const AvatarConstant& a = *read.root;
        EXPECT_TRUE(a.m_RootMotionSkeleton.IsNull());
        EXPECT_TRUE(a.m_RootMotionSkeletonPose.IsNull());
        // The pointer must be null exactly when the field was left out.
        EXPECT_EQ(withDefaultPose, !a.m_DefaultPose.IsNull());
        // The avatar pose was stored in both rounds, so this shows that the null parts above do
        // not come from a failed read.
        EXPECT_FALSE(a.m_AvatarSkeletonPose.IsNull());
        const char* error = nullptr;
        EXPECT_EQ(kAvatarGeneric, CheckAvatarConstant(a, error)) << (error != nullptr ? error : "");
    }
}

TEST(AvatarConstantTest, ALoadCheckRefusesBrokenSkeletonsAndDemotesBrokenHumans)
{
    struct Case
    {
        const char* what;
        // Applied to a freshly built humanoid, which keeps each case down to a single defect.
        std::function<void(AvatarConstant&)> damage;
        AvatarCheck expected;
    };
    // Damage to the avatar's skeleton, axes, default pose or root-motion bone makes it invalid,
    // while damage to the human or to what only the human needs turns it generic. Several values
    // sit right on the limit: 26 is the first index past 26 axes records, 24 the first past 24
    // human nodes, and 2 the first past 2 colliders.
    const Case cases[] = {
        {"a sound humanoid", [](AvatarConstant&) {}, kAvatarHumanoid},
        {"a parent after its child", [](AvatarConstant& a) { a.m_AvatarSkeleton->m_Node[3].m_ParentId = 9; }, kAvatarInvalid},
        {"axes past the array", [](AvatarConstant& a) { a.m_AvatarSkeleton->m_Node[1].m_AxesId = 26; }, kAvatarInvalid},
        {"a short default pose", [](AvatarConstant& a) { a.m_DefaultPose->m_Count = 3; }, kAvatarInvalid},
        {"a root-motion bone past the nodes", [](AvatarConstant& a) { a.m_RootMotionBoneIndex = 40; }, kAvatarInvalid},
        {"a human bone past its skeleton", [](AvatarConstant& a) { a.m_Human->m_HumanBoneIndex[10] = 24; }, kAvatarGeneric},
        {"a required bone missing", [](AvatarConstant& a) { a.m_Human->m_HumanBoneIndex[human::kHead] = -1; }, kAvatarGeneric},
        {"an optional bone missing", [](AvatarConstant& a) { a.m_Human->m_HumanBoneIndex[human::kJaw] = -1; }, kAvatarHumanoid},
        {"a map entry past the avatar", [](AvatarConstant& a) { a.m_HumanSkeletonIndexArray[2] = 26; }, kAvatarGeneric},
        {"a hand without its map", [](AvatarConstant& a) { a.m_Human->m_HasLeftHand = true; }, kAvatarGeneric},
        {"a collider index past the colliders", [](AvatarConstant& a) { a.m_Human->m_ColliderIndex[0] = 2; }, kAvatarGeneric},
        {"no avatar pose to retarget onto", [](AvatarConstant& a) { a.m_AvatarSkeletonPose.Set(nullptr); }, kAvatarGeneric},
        {"a human without its own pose", [](AvatarConstant& a) { a.m_Human->m_SkeletonPose.Set(nullptr); }, kAvatarGeneric},
    };
    for (const Case& c : cases)
    {
        memory::DizozudAllocator heap(kMemTempAlloc);
        memory::ChainedAllocator chain(heap);
        // Built anew for each case, so damage from one does not reach the next.
        AvatarConstant* avatar = MakeHumanoid(chain);
        c.damage(*avatar);
        const char* error = nullptr;
        const AvatarCheck check = CheckAvatarConstant(*avatar, error);
        EXPECT_EQ(c.expected, check) << c.what;
        // All cases start as humanoids, so any other outcome has to come with a message, including
        // a mere demotion to generic.
        EXPECT_EQ(c.expected == kAvatarHumanoid, error == nullptr) << c.what;
        if (check == kAvatarGeneric)
        {
            // Demoting has to settle the matter: the result no longer counts as human, and a
            // second check accepts it as generic without meeting the broken human again.
            MakeAvatarGeneric(*avatar);
            EXPECT_FALSE(IsHuman(*avatar)) << c.what;
            EXPECT_EQ(kAvatarGeneric, CheckAvatarConstant(*avatar, error)) << c.what;
        }
    }
}

TEST(AvatarConstantTest, TruncatedAndAbsurdDataIsRefused)
{
    BlobOwner<AvatarConstant> source;
    source.root = MakeHumanoid(source.allocator);
    const Bytes good = WriteToBytes(source);
    // The first cut falls inside the four-byte size at the front, the second soon after it, the
    // third halfway, and the last drops only the final three bytes.
    for (size_t length : {size_t(2), size_t(60), good.size() / 2, good.size() - 3})
    {
        BlobOwner<AvatarConstant> read;
        {
            // The messages from a refused read are expected; the inner scope limits the capture to
            // the read itself.
            ScopedLogCapture quiet;
            ReadFromBytes(Bytes(good.begin(), good.begin() + length), read);
        }
        EXPECT_FALSE(read.accepted) << length;
    }
    Bytes absurd = good;
    // Read low byte first, FF FF FF 00 is 16,777,215, far more than the data that follows.
    absurd[0] = absurd[1] = absurd[2] = 0xFF;   // a size of 16 MiB
    absurd[3] = 0x00;
    BlobOwner<AvatarConstant> read;
    {
        ScopedLogCapture quiet;
        ReadFromBytes(absurd, read);
    }
    EXPECT_FALSE(read.accepted);
    // The refusal has to come before memory is set aside for the claimed size: less than 1 MiB may
    // be reserved for a claim of almost 16.
    EXPECT_LT(read.allocator.GetReservedBytes(), 1u << 20);
}

namespace
{
template<class T>
void ExpectBlobLayoutIsMemoryLayout(const char* what)
{
    // Measured on a default value, so no pointed-to blocks can add to the size of the record.
    T probe{};
    size_t size = 0;
    size_t alignment = 0;
    BlobSize::Measure(probe, true, size, alignment);
    // Blobs are used in place through a cast, so any difference in size or padding would shift the
    // fields that follow.
    EXPECT_EQ(sizeof(T), size) << what;
    EXPECT_EQ(alignof(T), alignment) << what;
}

BlobWrite::container WriteBlob(AvatarConstant& constant)
{
    BlobWrite::container blob(kMemTempAlloc);
    // The constant is transferred as the root, so its record begins at byte 0 of the blob and
    // offsetof gives field positions directly.
    BlobWrite(blob, kNoTransferInstructionFlags, BuildTargetSelection::kNoTargetPlatform).Transfer(constant, "Base");
    return blob;
}

int64_t OffsetAt(const BlobWrite::container& blob, size_t position)
{
    int64_t offset = 0;
    // Copies out the raw stored number, without going through a pointer type and without asking
    // for alignment at that position.
    std::memcpy(&offset, blob.data() + position, sizeof(offset));
    return offset;
}
}

// Blobs are written for this machine: eight-byte offsets, each record laid out as in memory (the
// 32-bit figures 112 and 40/48 are 176 and 80/96 here), the pointed-to blocks after the root in
// depth-first order, every offset forward, and the image usable wherever it is copied.
TEST(AvatarConstantTest, ItsBlobIsItsMemoryLayoutWithItsPartsInDepthFirstOrder)
{
    ExpectBlobLayoutIsMemoryLayout<AvatarConstant>("AvatarConstant");
    ExpectBlobLayoutIsMemoryLayout<AvatarMemory>("AvatarMemory");
    ExpectBlobLayoutIsMemoryLayout<skeleton::Skeleton>("Skeleton");
    ExpectBlobLayoutIsMemoryLayout<skeleton::Node>("Node");
    ExpectBlobLayoutIsMemoryLayout<skeleton::SkeletonPose>("SkeletonPose");
    ExpectBlobLayoutIsMemoryLayout<math::Axes>("Axes");
    ExpectBlobLayoutIsMemoryLayout<math::Limit>("Limit");
    ExpectBlobLayoutIsMemoryLayout<human::Human>("Human");
    ExpectBlobLayoutIsMemoryLayout<hand::Hand>("Hand");
    ExpectBlobLayoutIsMemoryLayout<human::Handle>("Handle");
    ExpectBlobLayoutIsMemoryLayout<math::Collider>("Collider");

    // The constant of an animator without an avatar is its bare record; an empty array is a null
    // offset even when its pointer is set.
    memory::DizozudAllocator heap(kMemTempAlloc);
    memory::ChainedAllocator alloc(heap);
    AvatarConstant* bare = CreateAvatarConstant(nullptr, nullptr, nullptr, nullptr, nullptr, -1, math::trsX(), alloc);
    uint32_t names[2] = {7, 8};
    // Only the pointer is set and the count stays 0, so the writer must go by the count and not by
    // the pointer.
    bare->m_SkeletonNameIDArray.Set(names);
    const BlobWrite::container empty = WriteBlob(*bare);
    // The blob is exactly one record long: no block was written for the array or for the missing
    // parts.
    ASSERT_EQ(sizeof(AvatarConstant), empty.size());
    // The bone index ends at 80 + 4 = 84, and the next multiple of 16 is 96, which leaves 12 bytes
    // of padding.
    static_assert(offsetof(AvatarConstant, m_RootMotionBoneIndex) == 80 && offsetof(AvatarConstant, m_RootMotionBoneX) == 96,
                  "the transform after the bone index starts at the next 16-byte boundary");
    for (size_t field : {offsetof(AvatarConstant, m_AvatarSkeleton), offsetof(AvatarConstant, m_SkeletonNameIDArray),
                         offsetof(AvatarConstant, m_Human), offsetof(AvatarConstant, m_RootMotionSkeletonIndexArray)})
        EXPECT_EQ(0, OffsetAt(empty, field)) << field;
    const AvatarConstant& emptyRead = *reinterpret_cast<const AvatarConstant*>(empty.data());
    EXPECT_EQ(0u, emptyRead.m_SkeletonNameIDCount);
    // Values that are not zero show that the record was written field by field and not merely
    // cleared.
    EXPECT_EQ(-1, emptyRead.m_RootMotionBoneIndex);
    EXPECT_EQ(1.0f, emptyRead.m_RootMotionBoneX.q.w);

    AvatarConstant* humanoid = MakeHumanoid(alloc);
    const BlobWrite::container blob = WriteBlob(*humanoid);
    // The avatar skeleton's record follows the root, and its node array follows the record.
    const AvatarConstant& inPlace = *reinterpret_cast<const AvatarConstant*>(blob.data());
    EXPECT_EQ(sizeof(AvatarConstant), (size_t)(reinterpret_cast<const uint8_t*>(inPlace.m_AvatarSkeleton.Get()) - blob.data()));
    EXPECT_EQ(sizeof(AvatarConstant) + sizeof(skeleton::Skeleton),
              (size_t)(reinterpret_cast<const uint8_t*>(inPlace.m_AvatarSkeleton->m_Node.Get()) - blob.data()));
    for (size_t field : {offsetof(AvatarConstant, m_AvatarSkeleton), offsetof(AvatarConstant, m_AvatarSkeletonPose),
                         offsetof(AvatarConstant, m_DefaultPose), offsetof(AvatarConstant, m_Human),
                         offsetof(AvatarConstant, m_HumanSkeletonIndexArray), offsetof(AvatarConstant, m_HumanSkeletonReverseIndexArray)})
    {
        // A positive offset points forward, to a block written after the field that refers to it.
        EXPECT_GT(OffsetAt(blob, field), 0) << field;
        // An offset counts from its own field, so adding the field's position gives the target's
        // position in the blob, which must lie before its end.
        EXPECT_LT(OffsetAt(blob, field) + (int64_t)field, (int64_t)blob.size()) << field;
    }

    // A byte copy at another 16-aligned address (one past the blob's own alignment) reads the same.
    dynamic_array<uint8_t, 16> moved(kMemTempAlloc);
    // Sixteen extra bytes make room for the shift. The buffer is 16-aligned and so is the copy, as
    // its fields require, but its address differs, so an absolute address stored in the blob would
    // not lead into the copy.
    moved.resize_initialized(blob.size() + 16, 0);
    std::memcpy(moved.data() + 16, blob.data(), blob.size());
    const AvatarConstant& copy = *reinterpret_cast<const AvatarConstant*>(moved.data() + 16);
    const char* error = nullptr;
    EXPECT_EQ(kAvatarHumanoid, CheckAvatarConstant(copy, error)) << (error != nullptr ? error : "");
    EXPECT_EQ(26u, copy.m_AvatarSkeleton->m_Count);
    // Reached through several offsets in a row, from the constant to the human to its own
    // skeleton; node 23 has the id 100 + 23.
    EXPECT_EQ(123u, copy.m_Human->m_Skeleton->m_ID[23]);
    EXPECT_EQ(1.5f, copy.m_Human->m_Scale);
    EXPECT_EQ(2u, copy.m_Human->m_ColliderCount);
    EXPECT_EQ(-1, copy.m_HumanSkeletonReverseIndexArray[25]);
    // Within the copy the human must lie just as far from the start as in the first blob; the 16
    // on the right is the shift of the copy inside its buffer.
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(copy.m_Human.Get()) - moved.data(),
              reinterpret_cast<const uint8_t*>(inPlace.m_Human.Get()) - blob.data() + 16);
}

// ---- the fuzz harness's corpus ----

#include <cstdlib>
#include <fstream>
#include <random>

#include "Runtime/Utilities/Fuzz/FuzzCorpus.h"
#include "Runtime/dizozud/animation/Fuzz/AvatarFuzzEntries.h"

TEST(AvatarConstantFuzzCorpusTest, KeptAndDamagedInputsKeepTheirProperties)
{
    const std::vector<fuzzcorpus::Input> inputs = fuzzcorpus::Load(std::string(DERUD_FUZZ_CORPUS_DIR) + "/AvatarConstantFuzzer");
    // An empty or misplaced corpus folder would otherwise let the loop pass without testing
    // anything.
    ASSERT_FALSE(inputs.empty());
    // The fixed seed makes the damage repeat from run to run as long as the corpus is unchanged.
    std::mt19937 random(2203);
    ScopedLogCapture quiet;
    for (const fuzzcorpus::Input& input : inputs)
    {
        // A null result is the pass; the kept input is tried as it is before any damage is done to
        // it.
        EXPECT_EQ(nullptr, avatarfuzz::FuzzAvatarConstant(input.bytes.data(), input.bytes.size())) << input.name;
        for (int round = 0; round < 60; ++round)
        {
            const std::vector<uint8_t> bytes = fuzzcorpus::Damaged(input.bytes, random, round);
            // ASSERT stops at the first failing round, and the message names the input and the
            // round needed to find it again.
            ASSERT_EQ(nullptr, avatarfuzz::FuzzAvatarConstant(bytes.data(), bytes.size())) << input.name << " round " << round;
        }
    }
}

// The seeds pass the load check, so the harness starts inside the walks.
TEST(AvatarConstantFuzzCorpusTest, EverySeedPassesTheLoadCheck)
{
    int seeds = 0;
    for (const fuzzcorpus::Input& input : fuzzcorpus::Load(std::string(DERUD_FUZZ_CORPUS_DIR) + "/AvatarConstantFuzzer"))
    {
        // rfind with position 0 can match only at the front, so this keeps names that begin with
        // "seed-" and skips the other corpus files.
        if (input.name.rfind("seed-", 0) != 0)
            continue;
        ++seeds;
        avatarfuzz::Owner owner;
        const Bytes bytes(input.bytes.begin(), input.bytes.end());
        // The byte order is known only from the file name, so a big-endian seed has to carry those
        // words.
        if (input.name.find("big-endian") != std::string::npos)
            ReadFromBytes<true>(bytes, owner);
        else
            ReadFromBytes<false>(bytes, owner);
        ASSERT_TRUE(owner.accepted) << input.name;
        const char* error = nullptr;
        // Generic and humanoid seeds both occur, so the check asks only that none is invalid.
        EXPECT_NE(kAvatarInvalid, CheckAvatarConstant(*owner.avatar, error)) << input.name << ": " << (error != nullptr ? error : "");
    }
    // Catches a seed that was lost or renamed and therefore skipped above. The number must follow
    // the writer below, which makes three.
    EXPECT_EQ(3, seeds);
}

// Writes the corpus seeds (run once with --gtest_also_run_disabled_tests and
// AVATAR_SEED_DIR=Runtime/dizozud/animation/Fuzz/corpus/AvatarConstantFuzzer).
TEST(AvatarConstantFuzzCorpusTest, DISABLED_WriteFuzzSeeds)
{
    const char* folder = std::getenv("AVATAR_SEED_DIR");
    // Stops the test when the variable is unset, before the null pointer is used to build a path.
    ASSERT_NE(folder, nullptr);
    const auto write = [folder](const char* name, const Bytes& bytes) {
        // Binary mode keeps bytes that look like line ends from being translated on some
        // platforms.
        std::ofstream out(std::string(folder) + "/" + name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), (std::streamsize)bytes.size());
    };
    avatarfuzz::Owner humanoid;
    humanoid.avatar = MakeHumanoid(humanoid.allocator);
    humanoid.size = 16384;
    // The names matter: the load check test picks files by the "seed-" prefix and reads the byte
    // order from "big-endian".
    write("seed-humanoid", WriteToBytes<false>(humanoid));
    write("seed-humanoid-big-endian", WriteToBytes<true>(humanoid));
    avatarfuzz::Owner generic;
    skeleton::Skeleton* avatar = Chain(generic.allocator, 5);
    skeleton::Skeleton* rootMotion = Chain(generic.allocator, 5);
    // No human is passed, and the root-motion bone 2 lies within the five nodes, so the seed
    // covers the generic path with root motion.
    generic.avatar = CreateAvatarConstant(avatar, skeleton::CreateSkeletonPose<math::trsX>(*avatar, generic.allocator),
                                          skeleton::CreateSkeletonPose<math::trsX>(*avatar, generic.allocator), nullptr, rootMotion, 2,
                                          math::trsX(), generic.allocator);
    // CreateAvatarConstant is given the root-motion skeleton but no pose for it, so the pose is
    // attached here, sized to the same skeleton.
    generic.avatar->m_RootMotionSkeletonPose.Set(skeleton::CreateSkeletonPose<math::trsX>(*rootMotion, generic.allocator));
    write("seed-generic-root-motion", WriteToBytes<false>(generic));
}
