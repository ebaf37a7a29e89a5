/*
 * Drives the avatar builder over small object hierarchies and checks both its error messages and
 * the asset it produces. The humanoid cases let the fixture's Rig create the transforms and fill
 * m_Desc, then edit the description or the hierarchy, and call Build, which returns an empty
 * message on success. The edits therefore have to come after Rig and before Build. Further cases
 * cover generic avatars with a root-motion node, saving and loading one, and the layout of the
 * finished constant in memory.
 */
#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/AvatarBuilder.h"
#include "Runtime/Animation/Tests/HumanRigBuilding.h"
#include "Runtime/Graphics/TransformUtility.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Serialize/Blobification.h"
#include "Runtime/Serialize/BuildTargetSelection.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/ProxyTransfer.h"
#include "Runtime/Serialize/SafeBinaryRead.h"
#include "Runtime/Serialize/StreamedBinaryRead.h"
#include "Runtime/Serialize/StreamedBinaryWrite.h"
#include "Runtime/dizozud/human/Hand.h"
#include "Runtime/dizozud/human/HumanNames.h"
#include "Runtime/dizozud/human/HumanSetup.h"

namespace
{
using namespace dizozud;
using avatartest::AvatarBuilderTest;

// Each case spoils one thing in an otherwise complete rig, so the message can be compared in full.
// A failed build must also leave a new avatar invalid.
TEST_F(AvatarBuilderTest, DescriptionAndHierarchyChecksGiveTheirMessagesAndLeaveTheAvatarAlone)
{
    struct Case
    {
        const char* what;
        // Receives the fixture to edit its description, and the top object of the rig just made.
        std::function<void(AvatarBuilderTest&, Derud::GameObject&)> change;
        const char* message;
    };
    const Case cases[] = {
        {"no head", [](AvatarBuilderTest& t, Derud::GameObject&) { t.RemoveEntry("Head"); },
         "AvatarBuilder 'Puppet': Required human bone 'Head' not found"},
        {"duplicate human", [](AvatarBuilderTest& t, Derud::GameObject&) {
             HumanBone b;
             b.m_BoneName = "Extra";
             b.m_HumanName = "Chest";
             // Placed in front, this entry is the earlier of the two for Chest. The message names
             // the transform of the later entry first, then this one.
             t.m_Desc.m_Human.insert(t.m_Desc.m_Human.begin(), b);
         },
         "AvatarBuilder 'Puppet': Found duplicate human bone 'Chest' with transform 'B_Chest' and 'Extra'"},
        {"duplicate transform", [](AvatarBuilderTest& t, Derud::GameObject&) {
             HumanBone b;
             b.m_BoneName = "B_Jaw";
             b.m_HumanName = "LeftEye";
             // Without the removal there would be two LeftEye entries as well as two uses of
             // B_Jaw. The new entry goes to the end, behind Jaw, which is why the message names
             // LeftEye before Jaw.
             t.RemoveEntry("LeftEye");
             t.m_Desc.m_Human.push_back(b);
         },
         "AvatarBuilder 'Puppet': Found duplicate transform 'B_Jaw' for human bone 'LeftEye' and 'Jaw'"},
        {"hips missing", [](AvatarBuilderTest& t, Derud::GameObject&) {
             for (HumanBone& b : t.m_Desc.m_Human)
                 if (b.m_HumanName == "Hips")
                     b.m_BoneName = "Nowhere";
         },
         "AvatarBuilder 'Puppet': Transform 'Nowhere' for human bone 'Hips' not found"},
        {"head missing", [](AvatarBuilderTest& t, Derud::GameObject&) {
             for (HumanBone& b : t.m_Desc.m_Human)
                 if (b.m_HumanName == "Head")
                     b.m_BoneName = "Nowhere";
         },
         "AvatarBuilder 'Puppet': Transform 'Nowhere' for human bone 'Head' not found"},
        {"hand outside its arm", [](AvatarBuilderTest& t, Derud::GameObject&) {
             // Both hands are swapped, not just one, so that no transform is used twice and the
             // case gets past the duplicate check to the ancestor check.
             for (HumanBone& b : t.m_Desc.m_Human)
                 if (b.m_HumanName == "LeftHand")
                     b.m_BoneName = "B_RightHand";
                 else if (b.m_HumanName == "RightHand")
                     b.m_BoneName = "B_LeftHand";
         },
         "AvatarBuilder 'Puppet': Transform 'B_LeftLowerArm' is not an ancestor of 'B_RightHand'"},
        {"parent filtered out", [](AvatarBuilderTest& t, Derud::GameObject&) {
             // Once the skeleton list has entries, it decides which transforms are taken. It gets
             // the top object and the transform of each mapped bone. The Neck entry is removed
             // before the loop, so B_Neck stays in the hierarchy as the head's parent but is
             // missing from the list.
             SkeletonBone top;
             top.m_Name = "Puppet";
             t.m_Desc.m_Skeleton.push_back(top);
             t.RemoveEntry("Neck");
             for (const HumanBone& b : t.m_Desc.m_Human)
             {
                 SkeletonBone s;
                 s.m_Name = b.m_BoneName;
                 t.m_Desc.m_Skeleton.push_back(s);
             }
         },
         "AvatarBuilder 'Puppet': Transform 'B_Head' parent 'B_Neck' must be included in the HumanDescription Skeleton"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The cases share one fixture, so the edits of the previous case have to go before Rig
        // fills the description again.
        m_Desc = HumanDescription();
        Derud::GameObject& top = Rig();
        c.change(*this, top);
        Avatar& avatar = NewAvatar();
        EXPECT_EQ(Build(avatar, top), c.message);
        EXPECT_FALSE(avatar.IsValid());
    }
}

// Same setup as the duplicate human bone case, except that the first entry names no transform.
// Such an entry does not count as a duplicate, and the real Chest is used.
TEST_F(AvatarBuilderTest, AnEarlierDuplicateWithoutTransformIsAllowed)
{
    Derud::GameObject& top = Rig();
    HumanBone unnamed;
    unnamed.m_HumanName = "Chest";
    m_Desc.m_Human.insert(m_Desc.m_Human.begin(), unnamed);
    Avatar& avatar = NewAvatar();
    EXPECT_EQ(Build(avatar, top), "");
    EXPECT_TRUE(avatar.IsHuman());
}

TEST_F(AvatarBuilderTest, HipsWithoutParentAndHipsParentOutsideTheSkeletonFail)
{
    // The hips as the top object itself.
    Derud::GameObject& top = Rig();
    // The top object was made without a parent, so as hips it has nothing above it. Spine moves to
    // B_Hips, which lies directly below the new hips, so the bones keep their order in the
    // hierarchy.
    for (HumanBone& b : m_Desc.m_Human)
        if (b.m_HumanName == "Hips")
            b.m_BoneName = "Puppet";
    RemoveEntry("Spine");
    HumanBone spine;
    spine.m_BoneName = "B_Hips";
    spine.m_HumanName = "Spine";
    m_Desc.m_Human.push_back(spine);
    Avatar& avatar = NewAvatar();
    EXPECT_EQ(Build(avatar, top, kHumanoid, false), "AvatarBuilder 'Puppet': Hips bone 'Puppet' must have a parent");

    m_Desc = HumanDescription();
    Derud::GameObject& second = Rig();
    // Lists the transforms of the bones but not the top object, which is the parent of the hips.
    for (int bone = 0; bone < human::kLastBone; ++bone)
    {
        SkeletonBone s;
        s.m_Name = NameOfBone(bone);
        m_Desc.m_Skeleton.push_back(s);
    }
    EXPECT_EQ(Build(avatar, second), "AvatarBuilder 'Puppet': Hips bone parent 'Puppet' must be included in the HumanDescription Skeleton");
}

TEST_F(AvatarBuilderTest, FullRigGivesCollidersInBoneOrderDefaultLimitsAndStableIds)
{
    Derud::GameObject& top = Rig();
    Avatar& avatar = NewAvatar();
    // ASSERT, because the lines below dereference the asset.
    ASSERT_EQ(Build(avatar, top), "");   // filter on with no skeleton bones: everything collected
    const animation::AvatarConstant& c = *avatar.GetAsset();
    ASSERT_TRUE(avatar.IsHuman());
    // One node for each body bone and one for the top object.
    EXPECT_EQ(c.m_AvatarSkeleton->m_Count, (uint32_t)human::kLastBone + 1);
    EXPECT_EQ(c.m_SkeletonNameIDArray[0], 0u);   // the top transform's path is empty
    EXPECT_EQ(c.m_AvatarSkeleton->m_ID[0], 0u);
    const human::Human& h = *c.m_Human;
    EXPECT_EQ(h.m_ColliderCount, (uint32_t)human::kLastBone);
    // With no body bone missing, collider numbers and bone numbers agree. A missing bone shifts
    // the later ones down.
    for (int bone = 0; bone < human::kLastBone; ++bone)
        EXPECT_EQ(h.m_ColliderIndex[bone], bone) << human::BoneName(bone);
    EXPECT_FALSE(h.m_HasLeftHand);
    EXPECT_FALSE(h.m_HasRightHand);
    // The default limits of the kernel's set-up stay when no entry asks for its own.
    const skeleton::Skeleton& hs = *h.m_Skeleton;
    // The way to a bone's limits: bone number to human skeleton node, node to axes record.
    const math::Axes& arm = hs.m_AxesArray[hs.m_Node[h.m_HumanBoneIndex[human::kLeftUpperArm]].m_AxesId];
    const skeleton::SetupAxesInfo& info = human::GetAxeInfo(human::kLeftUpperArm);
    // The set-up table is in degrees and the stored limits in radians.
    EXPECT_NEAR(arm.m_Limit.m_Min.y, info.m_Min[1] * 3.14159265f / 180.0f, 1e-5f);
    EXPECT_NEAR(arm.m_Limit.m_Max.z, info.m_Max[2] * 3.14159265f / 180.0f, 1e-5f);
    EXPECT_EQ(avatar.TOSFind(c.m_AvatarSkeleton->m_ID[1]), "B_Hips");

    // Kept to show that a second build of the unchanged hierarchy gives the same ids in the same
    // order.
    std::vector<uint32_t> ids(c.m_AvatarSkeleton->m_ID.Get(), c.m_AvatarSkeleton->m_ID.Get() + c.m_AvatarSkeleton->m_Count);
    Avatar& again = NewAvatar();
    ASSERT_EQ(Build(again, top), "");
    EXPECT_TRUE(std::equal(ids.begin(), ids.end(), again.GetAsset()->m_AvatarSkeleton->m_ID.Get()));

    Derud::GameObject& stage = NewObject("Stage", nullptr, false);
    // Ids follow the transform paths. Once the top object has a parent, its own name becomes part
    // of them: node 1 changes from "B_Hips" to "Puppet/B_Hips" and so gets a different id.
    TransformOf(top).SetParent(&TransformOf(stage));
    Avatar& moved = NewAvatar();
    ASSERT_EQ(Build(moved, top), "");
    EXPECT_NE(moved.GetAsset()->m_AvatarSkeleton->m_ID[1], ids[1]);
    EXPECT_EQ(moved.TOSFind(moved.GetAsset()->m_AvatarSkeleton->m_ID[1]), "Puppet/B_Hips");
}

TEST_F(AvatarBuilderTest, GivenLimitsReplaceTheDefaultsOnlyWhenModified)
{
    Derud::GameObject& top = Rig();
    // Both lower legs carry the same numbers, but only the left one is marked as modified. The
    // right one must therefore ignore them and keep the set-up values.
    for (HumanBone& b : m_Desc.m_Human)
        if (b.m_HumanName == "LeftLowerLeg" || b.m_HumanName == "RightLowerLeg")
        {
            b.m_Limit.m_Min = Vector3f(-10, -20, -30);
            b.m_Limit.m_Max = Vector3f(10, 20, 30);
            b.m_Limit.m_Modified = b.m_HumanName == "LeftLowerLeg";
        }
    Avatar& avatar = NewAvatar();
    ASSERT_EQ(Build(avatar, top), "");
    const human::Human& h = *avatar.GetAsset()->m_Human;
    const skeleton::Skeleton& hs = *h.m_Skeleton;
    const math::Axes& given = hs.m_AxesArray[hs.m_Node[h.m_HumanBoneIndex[human::kLeftLowerLeg]].m_AxesId];
    const math::Axes& kept = hs.m_AxesArray[hs.m_Node[h.m_HumanBoneIndex[human::kRightLowerLeg]].m_AxesId];
    const float r = 3.14159265f / 180.0f;
    // Given in degrees, stored in radians: -10 becomes about -0.1745. The fourth component stays
    // 0.
    EXPECT_NEAR(given.m_Limit.m_Min.x, -10 * r, 1e-6f);
    EXPECT_NEAR(given.m_Limit.m_Max.z, 30 * r, 1e-6f);
    EXPECT_EQ(given.m_Limit.m_Max.w, 0.0f);
    const skeleton::SetupAxesInfo& info = human::GetAxeInfo(human::kRightLowerLeg);
    EXPECT_NEAR(kept.m_Limit.m_Max.z, info.m_Max[2] * r, 1e-5f);
}

TEST_F(AvatarBuilderTest, MissingOptionalBonesAndOneHandedFingers)
{
    // The listed bones are left out of the rig, and the flag asks for the fingers of the left
    // hand.
    Derud::GameObject& top = Rig({human::kChest, human::kNeck, human::kLeftShoulder, human::kRightShoulder, human::kLeftToes,
                                  human::kRightToes, human::kLeftEye, human::kRightEye, human::kJaw},
                                 true);
    Avatar& avatar = NewAvatar();
    ASSERT_EQ(Build(avatar, top), "");
    const human::Human& h = *avatar.GetAsset()->m_Human;
    // A missing bone is marked with -1, so users of the index have to test for it first.
    EXPECT_EQ(h.m_HumanBoneIndex[human::kChest], -1);
    // Counted from 0: one hips, four leg bones, two feet and the spine take 0 to 7. Chest and neck
    // are missing, so the head follows at once.
    EXPECT_EQ(h.m_ColliderIndex[human::kHead], 8);   // hips, legs, feet, spine come first
    EXPECT_TRUE(h.m_HasLeftHand);
    EXPECT_FALSE(h.m_HasRightHand);
    // The absent hand is a null pointer, not an empty hand; m_HasRightHand tells the two states
    // apart without following it.
    EXPECT_TRUE(h.m_RightHand.IsNull());
    for (int f = 0; f < hand::kLastPhalangeBone; ++f)
        EXPECT_GE(h.m_LeftHand->m_HandBoneIndex[f], 0);
}

TEST_F(AvatarBuilderTest, ANameMatchedTwiceMapsBothAndTheLaterIsTheHips)
{
    Derud::GameObject& top = Rig();
    // A second "B_Hips" above the first: both carry the bone, the hips is the later (lower) one.
    Transform& hips = *FindTransformWithName(&TransformOf(top), "B_Hips");
    // Created after the search for the original, since from here on two transforms have the same
    // name.
    Derud::GameObject& twin = NewObject("B_Hips", &TransformOf(top), false);
    hips.SetParent(&TransformOf(twin));
    Avatar& avatar = NewAvatar();
    ASSERT_EQ(Build(avatar, top), "");
    const animation::AvatarConstant& c = *avatar.GetAsset();
    const human::Human& h = *c.m_Human;
    const skeleton::Skeleton& hs = *h.m_Skeleton;
    // Human node 0 is the later hips' parent: the twin.
    EXPECT_EQ(avatar.TOSFind(hs.m_ID[0]), "B_Hips");
    // The mapped bone is the lower transform, the one with the longer path, although the twin
    // comes first in the hierarchy.
    EXPECT_EQ(avatar.TOSFind(hs.m_ID[h.m_HumanBoneIndex[human::kHips]]), "B_Hips/B_Hips");
}

TEST_F(AvatarBuilderTest, GenericBuildsWithAndWithoutRootMotion)
{
    Derud::GameObject& top = NewObject("Crate", nullptr, false);
    Derud::GameObject& body = NewObject("Body", &TransformOf(top), false);
    NewObject("Lid", &TransformOf(body), false);
    TransformOf(body).SetPosition(Vector3f(0, 2, 0));

    Avatar& plain = NewAvatar();
    ASSERT_EQ(Build(plain, top, kGeneric, false), "");
    // Without a root-motion name there is no node index and no root-motion skeleton, so the
    // pointer must not be followed.
    EXPECT_EQ(plain.GetAsset()->m_RootMotionBoneIndex, -1);
    EXPECT_TRUE(plain.GetAsset()->m_RootMotionSkeleton.IsNull());
    EXPECT_FALSE(plain.IsHuman());
    EXPECT_EQ(plain.GetAsset()->m_AvatarSkeleton->m_Count, 3u);

    m_Desc.m_RootMotionTransformName = "Body";
    Avatar& moving = NewAvatar();
    ASSERT_EQ(Build(moving, top, kGeneric, false), "");
    const animation::AvatarConstant& c = *moving.GetAsset();
    // Nodes are in hierarchy order: Crate 0, Body 1, Lid 2.
    EXPECT_EQ(c.m_RootMotionBoneIndex, 1);
    ASSERT_FALSE(c.m_RootMotionSkeleton.IsNull());
    // The root-motion skeleton is the chain from the top to Body. Lid lies below Body and is left
    // out.
    EXPECT_EQ(c.m_RootMotionSkeleton->m_Count, 2u);
    EXPECT_EQ(c.m_RootMotionSkeleton->m_Node[1].m_ParentId, 0);
    EXPECT_FLOAT_EQ(c.m_RootMotionBoneX.t.y, 0.0f);   // the avatar pose starts from identities

    // An unknown name fails the build. Here the avatar already holds a result, which a failure
    // must not clear.
    m_Desc.m_RootMotionTransformName = "Wheel";
    EXPECT_EQ(Build(moving, top, kGeneric, false), "AvatarBuilder 'Crate': Cannot find root motion transform 'Wheel'");
    EXPECT_TRUE(moving.IsValid());   // the previous build stays
}

// A generic avatar built with a root-motion node is saved as the builder left it (no pose of the
// root-motion chain: the file holds an empty one) and loads again, by each reader, with its
// root-motion node and without a word.
TEST_F(AvatarBuilderTest, AGenericAvatarWithARootMotionNodeLoadsAgainAfterItIsSaved)
{
    Derud::GameObject& top = NewObject("Crate", nullptr, false);
    Derud::GameObject& body = NewObject("Body", &TransformOf(top), false);
    NewObject("Lid", &TransformOf(body), false);
    Avatar* built = AvatarBuilder::BuildGenericAvatarInternal(top, "Body");
    ASSERT_NE(nullptr, built);
    ASSERT_TRUE(built->IsValid());
    // Taken from the built avatar for comparison with both loaded ones. The check below rules out
    // -1, which would mean that no root-motion node was found.
    const int32_t rootMotion = built->GetAsset()->m_RootMotionBoneIndex;
    ASSERT_GE(rootMotion, 0);

    dynamic_array<uint8_t> data(kMemTempAlloc);
    MemoryCacheWriter sink(data);
    StreamedBinaryWrite<false> writer;
    writer.Init(kNoTransferInstructionFlags).InitWrite(sink);
    built->VirtualRedirectTransfer(writer);
    // The writer is cached, so it has to be completed before the bytes in data are read.
    ASSERT_TRUE(writer.GetCachedWriter().CompleteWriting());
    // Describes the stored layout. Only the tolerant reader uses it; the fast one takes the fields
    // in the order of the code.
    TypeTree tree(kMemTempAlloc);
    GenerateTypeTree(*built, tree, kNoTransferInstructionFlags);

    for (bool tolerant : {false, true})
    {
        SCOPED_TRACE(tolerant ? "tolerant reader" : "fast reader");
        Avatar& loaded = NewAvatar();
        // Opened anew for each reader, so a message is counted against the reader that caused it.
        ScopedLogCapture log;
        MemoryCacheReader source(data);
        if (tolerant)
            ReadObjectWithTypeTree(loaded, tree, source, 0, data.size(), kNoTransferInstructionFlags, kMemTempAlloc, ResourceImageGroup());
        else
        {
            StreamedBinaryRead<false> reader;
            reader.Init(kNoTransferInstructionFlags, kMemTempAlloc).InitRead(source, 0, data.size());
            loaded.VirtualRedirectTransfer(reader);
        }
        EXPECT_EQ("", log.Text());
        ASSERT_TRUE(loaded.IsValid());
        const animation::AvatarConstant& read = *loaded.GetAsset();
        EXPECT_EQ(rootMotion, read.m_RootMotionBoneIndex);
        ASSERT_FALSE(read.m_RootMotionSkeleton.IsNull());
        // Crate and Body, as built.
        EXPECT_EQ(2u, read.m_RootMotionSkeleton->m_Count);
        EXPECT_TRUE(loaded.HasRootMotion());
    }
}

// Unlike the fixture's Build, which hands the message back, this entry point writes it to the log.
// The caller still gets an object, so a null test does not detect the failure; IsValid does.
TEST_F(AvatarBuilderTest, BuildHumanAvatarLogsTheErrorAndReturnsAnEmptyAvatar)
{
    Derud::GameObject& top = Rig();
    RemoveEntry("Head");
    ScopedLogCapture log;
    Avatar* avatar = AvatarBuilder::BuildHumanAvatarInternal(&top, m_Desc);
    ASSERT_NE(avatar, nullptr);
    EXPECT_FALSE(avatar->IsValid());
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_NE(log.Entries()[0].text.find("AvatarBuilder 'Puppet': Required human bone 'Head' not found"), std::string::npos);
}

// The avatar keeps the finished constant as one blob in one block: writing it again gives the
// same bytes, and a rebuild replaces the block instead of adding to it.
TEST_F(AvatarBuilderTest, ABuiltAvatarHoldsItsConstantAsOneBlobInOneBlock)
{
    Derud::GameObject& top = Rig({}, true, true);
    Avatar& avatar = NewAvatar();
    // The second round builds into the same avatar, which is where a block left from the first
    // would show.
    for (int build = 0; build < 2; ++build)
    {
        ASSERT_EQ(Build(avatar, top), "") << build;
        ASSERT_TRUE(avatar.IsHuman()) << build;
        // The cast is needed because Transfer takes a non-const reference, although writing a blob
        // only reads the constant.
        animation::AvatarConstant& kept = const_cast<animation::AvatarConstant&>(*avatar.GetAsset());
        BlobWrite::container again(kMemTempAlloc);
        BlobWrite(again, kNoTransferInstructionFlags, BuildTargetSelection::kNoTargetPlatform).Transfer(kept, "Base");
        ASSERT_GT(again.size(), 4096u) << build;   // more than one block of the avatar's allocator
        // A byte comparison works across two addresses because the blob's pointers are stored as
        // offsets. It also shows that the parts lie in the order in which the writer lays them
        // out.
        EXPECT_EQ(0, std::memcmp(&kept, again.data(), again.size())) << build;
        EXPECT_EQ(1u, avatar.GetAllocator().GetBlockCount()) << build;
        EXPECT_TRUE(kept.m_Human->m_HasLeftHand) << build;
        // All body bones plus the finger bones of two hands have a collider.
        EXPECT_EQ(human::kLastBone + 2 * hand::kLastPhalangeBone, (int)kept.m_Human->m_ColliderCount) << build;
    }
}
}

