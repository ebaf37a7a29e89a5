// The Animation component's stored form: what the writer stores comes back through the
// streamed and tolerant readers; older culling values and version-1 data read as today's.

#include <cstring>

#include "Runtime/Animation/Tests/AnimationComponentTestSupport.h"
#include "Runtime/Serialize/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TypeTree.h"

namespace
{
// Round-trips the component's settings: a source component is written to a byte buffer, the bytes
// are read into a new component, and its getters are compared with what was stored. The streamed
// reader gets the bytes alone and so depends on today's field order, while the tolerant reader is
// also given a type tree that names and lays out the fields. Older data is imitated by editing
// that tree (names, version) or by patching the buffer's last bytes. The tree must match the
// layout that was written, and both kinds of edit have to come before the read.
class AnimationStoredFormTest : public AnimationComponentTest
{
protected:
    // The buffer holds the bare record, with no field names, so a tolerant read needs a tree
    // generated separately. CompleteWriting has to run before the buffer is returned, because the
    // writer goes through a cache.
    dynamic_array<uint8_t> Write(Animation& source)
    {
        dynamic_array<uint8_t> data(kMemTempAlloc);
        MemoryCacheWriter sink(data);
        StreamedBinaryWrite<false> writer;
        writer.Init(kNoTransferInstructionFlags).InitWrite(sink);
        source.VirtualRedirectTransfer(writer);
        EXPECT_TRUE(writer.GetCachedWriter().CompleteWriting());
        return data;
    }

    // Reads from offset 0 to the buffer's full size, as the buffer holds one record and nothing
    // else.
    void ReadStreamed(Animation& target, dynamic_array<uint8_t>& data)
    {
        MemoryCacheReader source(data);
        StreamedBinaryRead<false> reader;
        reader.Init(kNoTransferInstructionFlags, kMemTempAlloc).InitRead(source, 0, data.size());
        target.VirtualRedirectTransfer(reader);
    }

    // Takes the field names and layout from the tree and not from the component, which is what
    // lets a test pass today's bytes off as older data. The image group stays empty, as no image
    // data goes with the record.
    void ReadTolerantly(Animation& target, const TypeTree& tree, dynamic_array<uint8_t>& data)
    {
        MemoryCacheReader source(data);
        ResourceImageGroup noImages{};
        ReadObjectWithTypeTree(target, tree, source, 0, data.size(), kNoTransferInstructionFlags, kMemDefault, noImages);
    }

    // Each call makes another game object, so a loaded component starts from the defaults and the
    // component that was written stays as it was.
    Animation& Fresh() { return *CreateGameObject("Loaded", "Transform", "Animation", nullptr).QueryComponent<Animation>(); }

    // Patches the bytes in place with memcpy, as their position need not be aligned for an
    // int32_t. The buffer must already hold a whole record.
    static void StoreCullingType(dynamic_array<uint8_t>& data, int32_t type)
    {
        // The culling type is the record's last field.
        std::memcpy(data.data() + data.size() - sizeof(type), &type, sizeof(type));
    }
};

TEST_F(AnimationStoredFormTest, TheWrittenSettingsAndClipsComeBackThroughBothReaders)
{
    AnimationClip& walk = MakePositionClip("Walk", {{0, 0}, {1, 1}});
    AnimationClip& run = MakePositionClip("Run", {{0, 0}, {1, 1}});
    animation->SetClip(PPtr<AnimationClip>(&walk));
    animation->SetClips({PPtr<AnimationClip>(&walk), PPtr<AnimationClip>(&run)});
    animation->SetWrapMode(2);
    animation->SetPlayAutomatically(false);
    animation->SetAnimatePhysics(true);
    animation->SetCullingType(Animation::kCulling_BasedOnRenderers);
    TypeTree tree;
    // The tree comes from the same component that is written next, so both describe one layout.
    GenerateTypeTree(*animation, tree, kNoTransferInstructionFlags);
    dynamic_array<uint8_t> data = Write(*animation);
    for (int reader = 0; reader < 2; ++reader)
    {
        SCOPED_TRACE(reader == 0 ? "streamed" : "tolerant");
        Animation& loaded = Fresh();
        if (reader == 0)
            ReadStreamed(loaded, data);
        else
            ReadTolerantly(loaded, tree, data);
        // The clips are still alive, so a stored reference must resolve to the same object, not to
        // an equal one.
        EXPECT_EQ(&walk, loaded.GetClip().Resolve());
        ASSERT_EQ(2, loaded.GetClipCount());
        EXPECT_EQ(&run, loaded.GetClips()[1].Resolve());
        EXPECT_EQ(2, loaded.GetWrapMode());
        EXPECT_FALSE(loaded.GetPlayAutomatically());
        EXPECT_TRUE(loaded.GetAnimatePhysics());
        EXPECT_EQ(Animation::kCulling_BasedOnRenderers, loaded.GetCullingType());
    }
}

// Culling types 2 and 3 of older data mean culling based on renderers, in every reader.
TEST_F(AnimationStoredFormTest, OlderCullingTypesReadAsBasedOnRenderers)
{
    TypeTree tree;
    GenerateTypeTree(*animation, tree, kNoTransferInstructionFlags);
    for (int32_t stored : {2, 3})
    {
        SCOPED_TRACE(stored);
        dynamic_array<uint8_t> data = Write(*animation);
        // The number goes straight into the bytes because SetCullingType would not keep it: given
        // 2, it already reads back as kCulling_BasedOnRenderers.
        StoreCullingType(data, stored);
        Animation& streamed = Fresh();
        ReadStreamed(streamed, data);
        EXPECT_EQ(Animation::kCulling_BasedOnRenderers, streamed.GetCullingType());
        Animation& tolerant = Fresh();
        ReadTolerantly(tolerant, tree, data);
        EXPECT_EQ(Animation::kCulling_BasedOnRenderers, tolerant.GetCullingType());
    }
}

// Version 1 stored "m_AnimateOnlyIfVisible" (here in the place of the physics flag) and no
// culling type (its node renamed away): the flag becomes the culling type.
TEST_F(AnimationStoredFormTest, VersionOneReadsAnimateOnlyIfVisibleAsTheCullingType)
{
    for (bool onlyIfVisible : {true, false})
    {
        SCOPED_TRACE(onlyIfVisible);
        Animation& source = Fresh();
        // This flag's byte plays the old visibility flag: once its node is renamed below, the
        // tolerant reader finds the same byte under the old name.
        source.SetAnimatePhysics(onlyIfVisible);
        TypeTree tree;
        GenerateTypeTree(source, tree, kNoTransferInstructionFlags);
        // Node 0 is the tree's root, so this sets the version of the whole component record.
        tree.GetNode(0).m_Version = 1;
        TypeTreeIterator physics = FindAttributeInTypeTreeNoArrays(tree.Root(), "m_AnimatePhysics");
        TypeTreeIterator culling = FindAttributeInTypeTreeNoArrays(tree.Root(), "m_CullingType");
        ASSERT_FALSE(physics.IsNull());
        ASSERT_FALSE(culling.IsNull());
        tree.AssignNameString(physics, "m_AnimateOnlyIfVisible");
        // Only the name is changed. The node keeps its place and size, so the tree still fits the
        // bytes.
        tree.AssignNameString(culling, "m_SomethingElse");
        dynamic_array<uint8_t> data = Write(source);
        // For a true flag these bytes contradict the expected result, so a reader that took them
        // for the culling type would fail.
        StoreCullingType(data, Animation::kCulling_AlwaysAnimate);

        Animation& loaded = Fresh();
        // The component starts at the opposite of the expected value: for true it begins at
        // kCulling_AlwaysAnimate and must end at kCulling_BasedOnRenderers. A read that changed
        // nothing would fail in both cases.
        loaded.SetCullingType(onlyIfVisible ? Animation::kCulling_AlwaysAnimate : Animation::kCulling_BasedOnRenderers);
        ReadTolerantly(loaded, tree, data);
        EXPECT_EQ(onlyIfVisible ? Animation::kCulling_BasedOnRenderers : Animation::kCulling_AlwaysAnimate, loaded.GetCullingType());
        // The old flag must not end up in the physics setting too, although its byte was written
        // from there.
        EXPECT_FALSE(loaded.GetAnimatePhysics());
    }
}
// Older data named the physics flag "m_PlayFixedFrameRate" and version 1's visibility flag
// "m_AnimateIfVisible": each is read into today's field.
TEST_F(AnimationStoredFormTest, FieldsStoredUnderTheirFormerNamesAreRead)
{
    {
        SCOPED_TRACE("m_PlayFixedFrameRate");
        Animation& source = Fresh();
        source.SetAnimatePhysics(true);
        TypeTree tree;
        GenerateTypeTree(source, tree, kNoTransferInstructionFlags);
        TypeTreeIterator physics = FindAttributeInTypeTreeNoArrays(tree.Root(), "m_AnimatePhysics");
        ASSERT_FALSE(physics.IsNull());
        // The version is left alone here, so the former name is enough for the field to be
        // recognised.
        tree.AssignNameString(physics, "m_PlayFixedFrameRate");
        dynamic_array<uint8_t> data = Write(source);
        Animation& loaded = Fresh();
        // A new component has the flag off, so finding it on after the read proves that it came
        // from the data.
        ASSERT_FALSE(loaded.GetAnimatePhysics());
        ReadTolerantly(loaded, tree, data);
        EXPECT_TRUE(loaded.GetAnimatePhysics());
    }
    {
        SCOPED_TRACE("m_AnimateIfVisible");
        Animation& source = Fresh();
        source.SetAnimatePhysics(true);
        TypeTree tree;
        GenerateTypeTree(source, tree, kNoTransferInstructionFlags);
        tree.GetNode(0).m_Version = 1;
        TypeTreeIterator physics = FindAttributeInTypeTreeNoArrays(tree.Root(), "m_AnimatePhysics");
        TypeTreeIterator culling = FindAttributeInTypeTreeNoArrays(tree.Root(), "m_CullingType");
        ASSERT_FALSE(physics.IsNull());
        ASSERT_FALSE(culling.IsNull());
        tree.AssignNameString(physics, "m_AnimateIfVisible");
        tree.AssignNameString(culling, "m_SomethingElse");
        dynamic_array<uint8_t> data = Write(source);
        Animation& loaded = Fresh();
        // Starts at the other value, so the expected one can come only from the flag, which was
        // stored as true.
        loaded.SetCullingType(Animation::kCulling_AlwaysAnimate);
        ReadTolerantly(loaded, tree, data);
        EXPECT_EQ(Animation::kCulling_BasedOnRenderers, loaded.GetCullingType());
    }
}
}
