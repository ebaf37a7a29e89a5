// The Animator's stored form: its settings come back through the streamed and tolerant readers;
// version-2 data said only whether the animator followed physics.

#include "Runtime/Animation/Tests/AnimatorTestSupport.h"
#include "Runtime/Serialize/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TypeTree.h"

using namespace animatortest;

namespace
{
// Both readers share one set of bytes made by Write. The helpers pass no transfer flags anywhere,
// so the written layout and the type tree describe the same fields.
class AnimatorStoredFormTest : public AnimatorTest
{
protected:
    dynamic_array<uint8_t> Write(Animator& source)
    {
        dynamic_array<uint8_t> data(kMemTempAlloc);
        MemoryCacheWriter sink(data);
        StreamedBinaryWrite<false> writer;
        writer.Init(kNoTransferInstructionFlags).InitWrite(sink);
        source.VirtualRedirectTransfer(writer);
        EXPECT_TRUE(writer.GetCachedWriter().CompleteWriting());
        return data;
    }
    // This reader gets no type tree, so the bytes must stand in the order in which the animator's
    // own transfer asks for them.
    void ReadStreamed(Animator& target, dynamic_array<uint8_t>& data)
    {
        MemoryCacheReader source(data);
        StreamedBinaryRead<false> reader;
        reader.Init(kNoTransferInstructionFlags, kMemTempAlloc).InitRead(source, 0, data.size());
        target.VirtualRedirectTransfer(reader);
    }
    // The tree says what the bytes mean, and it may differ from the animator's present layout. The
    // version test relies on this: it edits the tree and leaves the layout of the bytes alone.
    void ReadTolerantly(Animator& target, const TypeTree& tree, dynamic_array<uint8_t>& data)
    {
        MemoryCacheReader source(data);
        ResourceImageGroup noImages{};
        ReadObjectWithTypeTree(target, tree, source, 0, data.size(), kNoTransferInstructionFlags, kMemDefault, noImages);
    }
    Animator& Fresh() { return AnimatorOf(NewObject("Loaded")); }
};

TEST_F(AnimatorStoredFormTest, TheSettingsComeBackThroughBothReaders)
{
    AnimationClip& clip = PositionClip("Idle", "", {{0.0f, 0.0f}, {1.0f, 1.0f}});
    AnimatorController* controller = MakeController("Idle", {}, {{"Base Layer", {{"Idle", 0}}, {}}}, {&clip});
    Animator& source = Fresh();
    source.SetRuntimeAnimatorController(controller);
    source.SetCullingMode(Animator::kCullEvaluation);
    source.SetUpdateMode(Animator::kUnscaledFrameUpdate);
    source.SetApplyRootMotion(true);
    source.SetAllowConstantClipSamplingOptimization(false);
    TypeTree tree;
    GenerateTypeTree(source, tree, kNoTransferInstructionFlags);
    dynamic_array<uint8_t> data = Write(source);
    for (int reader = 0; reader < 2; ++reader)
    {
        SCOPED_TRACE(reader == 0 ? "streamed" : "tolerant");
        Animator& loaded = Fresh();
        if (reader == 0)
            ReadStreamed(loaded, data);
        else
            ReadTolerantly(loaded, tree, data);
        // The same controller object is expected, not a copy: the stored reference is resolved
        // while the original still lives in the object model.
        EXPECT_EQ(controller, loaded.GetRuntimeAnimatorController());
        EXPECT_EQ(nullptr, loaded.GetAvatar());
        EXPECT_EQ(Animator::kCullEvaluation, loaded.GetCullingMode());
        EXPECT_EQ(Animator::kUnscaledFrameUpdate, loaded.GetUpdateMode());
        EXPECT_TRUE(loaded.GetApplyRootMotion());
        EXPECT_FALSE(loaded.GetAllowConstantClipSamplingOptimization());
        EXPECT_TRUE(loaded.GetHasTransformHierarchy());
    }
}

// Version 2 had no update mode but "m_AnimatePhysics" after the velocity blending flag; here the
// hierarchy flag's node stands in its place. Without it the mode is 0.
TEST_F(AnimatorStoredFormTest, VersionTwoReadsAnimatePhysicsAsTheUpdateMode)
{
    // The byte put in the data, whether its node bears the old name, and the mode that must come
    // out.
    struct Case
    {
        bool stored;
        bool named;
        int expected;
    };
    // A stored 1 gives the fixed step and a stored 0 the frame update. In the last case the byte
    // is 1 but no node has the old name, so it must not count.
    for (const Case& c : {Case{true, true, Animator::kFixedStepUpdate}, Case{false, true, Animator::kFrameUpdate},
                          Case{true, false, Animator::kFrameUpdate}})
    {
        SCOPED_TRACE(c.stored ? (c.named ? "true" : "missing") : "false");
        Animator& source = Fresh();
        TypeTree tree;
        GenerateTypeTree(source, tree, kNoTransferInstructionFlags);
        tree.GetNode(0).m_Version = 2;
        TypeTreeIterator mode = FindAttributeInTypeTreeNoArrays(tree.Root(), "m_UpdateMode");
        TypeTreeIterator hierarchy = FindAttributeInTypeTreeNoArrays(tree.Root(), "m_HasTransformHierarchy");
        ASSERT_FALSE(mode.IsNull());
        ASSERT_FALSE(hierarchy.IsNull());
        // With its name gone the current mode can't be matched, although its value is still in the
        // bytes.
        tree.AssignNameString(mode, "m_SomethingElse");
        tree.AssignNameString(hierarchy, c.named ? "m_AnimatePhysics" : "m_SomethingMore");
        Animator& written = Fresh();
        // Neither expected result is this mode, so it would show up if the reader took the renamed
        // field after all.
        written.SetUpdateMode(Animator::kUnscaledFrameUpdate);
        dynamic_array<uint8_t> data = Write(written);
        // The hierarchy flag's byte holds the old physics flag.
        TypeTreeIterator flag = FindAttributeInTypeTreeNoArrays(tree.Root(), c.named ? "m_AnimatePhysics" : "m_SomethingMore");
        ASSERT_FALSE(flag.IsNull());
        // The flag is found by counting back from the end of the data. A field added after it in
        // the animator's transfer moves the byte, and this offset has to follow.
        data[data.size() - 4] = c.stored ? 1 : 0;

        Animator& loaded = Fresh();
        // The target starts in a mode no case expects, so a reader that leaves the mode untouched
        // fails, also where the old flag is missing.
        loaded.SetUpdateMode(Animator::kUnscaledFrameUpdate);
        ReadTolerantly(loaded, tree, data);
        EXPECT_EQ(c.expected, loaded.GetUpdateMode());
    }
}
}
