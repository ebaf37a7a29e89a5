/*
 * Stores avatars as bytes, some with deliberate damage, loads them again and checks what survives
 * and what is logged. Stored builds a small humanoid constant, lets the case change it, gives it
 * to an avatar and writes that avatar; Load reads the bytes into a new one. A broken skeleton
 * makes the avatar invalid, while a broken human part only makes it generic. The last test hands
 * over a constant from foreign memory and checks that the avatar keeps its own single block.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/Tests/ControllerTestSupport.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Serialize/Blobification.h"
#include "Runtime/Serialize/BuildTargetSelection.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"
#include "Runtime/dizozud/human/Human.h"
#include "Runtime/dizozud/skeleton/Skeleton.h"

using namespace sertest;

namespace
{
using namespace dizozud;
using namespace dizozud::animation;

// Lets the byte helpers, which work on plain structures, run the avatar's virtual transfer. The
// pointer is borrowed and must be set before a transfer.
struct AvatarFields
{
    Avatar* avatar;
    static const char* GetTypeString() { return "Avatar"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        avatar->VirtualRedirectTransfer(transfer);
    }
};

// A chain skeleton of `count` nodes with ids 100 + i and one axes record per node.
skeleton::Skeleton* Chain(memory::Allocator& alloc, uint32_t count)
{
    skeleton::Skeleton* s = skeleton::CreateSkeleton(count, count, alloc);
    for (uint32_t i = 0; i < count; ++i)
    {
        // Node 0 gets parent -1 and is the root. Each later node follows its parent, the order
        // that loading insists on.
        s->m_Node[i].m_ParentId = (int32_t)i - 1;
        s->m_Node[i].m_AxesId = (int32_t)i;
        s->m_ID[i] = 100 + i;
    }
    return s;
}

// An avatar of 26 nodes whose first 24 are the human's bones, in bone order.
AvatarConstant* MakeHumanoid(memory::Allocator& alloc)
{
    // Both chains number their ids from 100, so the human nodes 100 to 123 have partners in the
    // avatar. The avatar's nodes 124 and 125 belong to no human node.
    skeleton::Skeleton* avatar = Chain(alloc, 26);
    skeleton::Skeleton* humanSkeleton = Chain(alloc, 24);
    human::Human* human = human::CreateHuman(humanSkeleton, skeleton::CreateSkeletonPose<math::trsX>(*humanSkeleton, alloc), 1, 2, alloc);
    for (int bone = 0; bone < human::kLastBone; ++bone)
        human->m_HumanBoneIndex[bone] = bone;
    // Null and -1 stand for an avatar without root motion.
    return CreateAvatarConstant(avatar, skeleton::CreateSkeletonPose<math::trsX>(*avatar, alloc),
                                skeleton::CreateSkeletonPose<math::trsX>(*avatar, alloc), human, nullptr, -1, math::trsX(), alloc);
}

class AvatarTest : public ::testing::Test
{
protected:
    // The object model must exist before a test creates an avatar, so it is set up here and
    // dropped after each test.
    void SetUp() override { m_Model = std::make_unique<ScopedObjectModel>(controllertest::ModelOptions()); }
    void TearDown() override { m_Model.reset(); }

    Bytes Stored(const std::function<void(AvatarConstant&)>& change)
    {
        Avatar* source = CreateObjectFromCode<Avatar>();
        source->SetName("Puppet");
        AvatarConstant* constant = MakeHumanoid(source->GetAllocator());
        // Applied before SetAsset, so the change becomes part of what the avatar takes over and
        // writes.
        change(*constant);
        // One path is enough for the lookups: id 100 has a name, other ids have none.
        source->SetAsset(constant, {{100, "Hips"}});
        AvatarFields fields{source};
        return WriteToBytes(fields);
    }

    // Returns the avatar even if loading failed; callers have to look at IsValid and IsHuman.
    Avatar* Load(const Bytes& bytes)
    {
        Avatar* loaded = CreateObjectFromCode<Avatar>();
        AvatarFields fields{loaded};
        ReadFromBytes(bytes, fields);
        return loaded;
    }

    std::unique_ptr<ScopedObjectModel> m_Model;
};

TEST_F(AvatarTest, StoredHumanoidsLoadWithTheirPaths)
{
    Avatar* loaded = Load(Stored([](AvatarConstant&) {}));
    ASSERT_TRUE(loaded->IsValid());
    EXPECT_TRUE(loaded->IsHuman());
    EXPECT_EQ("Puppet", std::string(loaded->GetName()));
    EXPECT_EQ("Hips", loaded->TOSFind(100));
    // An unknown id gives an empty path, not an error.
    EXPECT_EQ("", loaded->TOSFind(7));
}

// A stored human index array that does not cover the human skeleton (cut to 3 entries, or
// empty) is made again from the node ids: the avatar loads human, with the array it was built
// with, and nothing is reported.
TEST_F(AvatarTest, AHumanIndexArrayOfAnotherLengthIsRebuiltFromTheNodeIds)
{
    Avatar* whole = Load(Stored([](AvatarConstant&) {}));
    ASSERT_TRUE(whole->IsHuman());
    const AvatarConstant& built = *whole->GetAsset();
    // The array a full load ends up with is the reference for the shortened ones.
    const std::vector<int32_t> expected(built.m_HumanSkeletonIndexArray.Get(),
                                        built.m_HumanSkeletonIndexArray.Get() + built.m_HumanSkeletonIndexCount);
    // Otherwise keeping 3 entries would not shorten the array.
    ASSERT_GT(expected.size(), 3u);
    for (uint32_t kept : {3u, 0u})
    {
        SCOPED_TRACE(kept);
        ScopedLogCapture capture;
        Avatar* loaded = Load(Stored([kept](AvatarConstant& a) { a.m_HumanSkeletonIndexCount = kept; }));
        ASSERT_TRUE(loaded->IsHuman());
        EXPECT_EQ("", capture.Text());
        const AvatarConstant& read = *loaded->GetAsset();
        ASSERT_EQ(expected.size(), read.m_HumanSkeletonIndexCount);
        EXPECT_EQ(expected, std::vector<int32_t>(read.m_HumanSkeletonIndexArray.Get(),
                                                 read.m_HumanSkeletonIndexArray.Get() + read.m_HumanSkeletonIndexCount));
    }
}

TEST_F(AvatarTest, BrokenSkeletonsAreDroppedAndBrokenHumansLoadGeneric)
{
    // All three cases end up not human. The valid flag tells whether the avatar skeleton was still
    // usable.
    struct Case
    {
        const char* name;
        std::function<void(AvatarConstant&)> breakIt;
        size_t keep;  // bytes kept from the start (0: all)
        bool valid;
        const char* message;
    } cases[] = {
        {"parent after its child", [](AvatarConstant& a) { a.m_AvatarSkeleton->m_Node[0].m_ParentId = 5; }, 0, false,
         "The avatar 'Puppet' could not be loaded"},
        {"human bone past its skeleton", [](AvatarConstant& a) { a.m_Human->m_HumanBoneIndex[0] = 99; }, 0, true,
         "The avatar 'Puppet' is used as a generic avatar"},
        {"cut short", [](AvatarConstant&) {}, 60, false, "damaged or cut short"},
    };
    for (const Case& c : cases)
    {
        Bytes bytes = Stored(c.breakIt);
        if (c.keep != 0)
            bytes.resize(c.keep);
        // Opened after the bytes are made, so it holds the messages of loading alone.
        ScopedLogCapture capture;
        Avatar* loaded = Load(bytes);
        EXPECT_EQ(c.valid, loaded->IsValid()) << c.name;
        EXPECT_FALSE(loaded->IsHuman()) << c.name;
        // Exactly one message, so a fault must not be reported twice.
        EXPECT_EQ(1, capture.Count(c.message)) << c.name << ": " << capture.Text();
    }
}
}

namespace
{
// The fields an avatar stores before its blob: its name, then the blob's byte size.
struct StoredAvatarSize
{
    std::string name;
    uint32_t size = 0;
    static const char* GetTypeString() { return "Avatar"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The fields have to follow the stored order. The name can have any length, so the padding
        // behind it must be skipped before the size is read.
        transfer.Transfer(name, "m_Name");
        transfer.Align();
        transfer.Transfer(size, "m_AvatarSize");
    }
};
}

// A constant built in the caller's own allocations is taken over as one relocatable block: the
// avatar's data is the blob of the caller's tree byte for byte, it stays whole once the caller's
// memory is gone, and it is saved with that blob's size.
TEST_F(AvatarTest, AGivenConstantIsKeptAsOneBlockAndSavedWithItsSize)
{
    memory::DizozudAllocator heap(kMemTempAlloc);
    // Held by pointer so that it can be destroyed in the middle of the test. The heap below it is
    // declared first and therefore outlives it.
    auto source = std::make_unique<memory::ChainedAllocator>(heap);
    AvatarConstant* constant = MakeHumanoid(*source);
    // A value that is exact in binary, used to recognise this constant after the copy and after
    // loading.
    constant->m_Human->m_Scale = 1.25f;
    BlobWrite::container expected(kMemTempAlloc);
    // Written from the caller's tree before SetAsset sees it, so the expectation does not depend
    // on what the avatar does.
    BlobWrite(expected, kNoTransferInstructionFlags, BuildTargetSelection::kNoTargetPlatform).Transfer(*constant, "Base");
    ASSERT_GT(expected.size(), sizeof(AvatarConstant));

    Avatar* avatar = CreateObjectFromCode<Avatar>();
    avatar->SetName("Puppet");
    avatar->SetAsset(constant, {{100, "Hips"}});
    ASSERT_TRUE(avatar->IsValid());
    EXPECT_EQ(0, std::memcmp(avatar->GetAsset(), expected.data(), expected.size()));
    // Frees the tree that was handed over. A pointer back into it would from here on lead to
    // released memory.
    source.reset();

    ASSERT_TRUE(avatar->IsHuman());
    const AvatarConstant& kept = *avatar->GetAsset();
    EXPECT_EQ(1.25f, kept.m_Human->m_Scale);
    EXPECT_EQ(26u, kept.m_AvatarSkeleton->m_Count);
    // Node 25 is the last one: 100 + 25.
    EXPECT_EQ(125u, kept.m_AvatarSkeleton->m_ID[25]);
    // The reverse array runs over avatar nodes, and -1 marks those outside the human skeleton,
    // which has 24 nodes.
    EXPECT_EQ(-1, kept.m_HumanSkeletonReverseIndexArray[25]);
    // Every part of the tree lies inside the block.
    const uint8_t* begin = reinterpret_cast<const uint8_t*>(&kept);
    // Samples from three depths of the tree; the last one is the final entry of its array.
    for (const void* part : {static_cast<const void*>(kept.m_AvatarSkeleton->m_Node.Get()),
                             static_cast<const void*>(kept.m_Human->m_ColliderArray.Get()),
                             static_cast<const void*>(kept.m_HumanSkeletonReverseIndexArray.Get() + 25)})
    {
        EXPECT_GE(static_cast<const uint8_t*>(part), begin);
        EXPECT_LT(static_cast<const uint8_t*>(part), begin + expected.size());
    }

    AvatarFields fields{avatar};
    const Bytes bytes = WriteToBytes(fields);
    StoredAvatarSize stored;
    // Reads the leading fields alone, so the stored size can be checked without loading the blob.
    ReadFromBytes(bytes, stored);
    EXPECT_EQ("Puppet", stored.name);
    EXPECT_EQ(expected.size(), stored.size);
    Avatar* loaded = Load(bytes);
    ASSERT_TRUE(loaded->IsHuman());
    EXPECT_EQ(1.25f, loaded->GetHumanScale());
    EXPECT_EQ("Hips", loaded->TOSFind(100));
}

