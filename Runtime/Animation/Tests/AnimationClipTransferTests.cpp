// The clip's whole stored form: what the writer stores comes back through the three readers,
// the compressed rotation block, what the tolerant read converts in older clips, and stored
// data that is cut short or holds absurd counts.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Animation/AnimationClipTransfer.h"
#include "Runtime/Animation/ClipBindingsFromValues.h"
#include "Runtime/Animation/Fuzz/AnimationClipFuzzEntries.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/Tests/ObjectTestSupport.h"
#include "Runtime/Serialize/SafeBinaryRead.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Utilities/Fuzz/FuzzCorpus.h"

using namespace sertest;

namespace
{
// The streamed and swapped readers get no type tree and take fields purely by position, so the
// writer's field order and flags must match theirs. The tolerant reader is handed the tree that
// describes the bytes.
enum class Reader
{
    kStreamed,
    kSwapped,
    kTolerant,
};

const char* ReaderName(Reader reader)
{
    return reader == Reader::kStreamed ? "streamed" : reader == Reader::kSwapped ? "swapped" : "tolerant";
}

// Walks only the direct children of the root, in stored order. Fields nested inside a curve or the
// muscle clip do not appear.
std::vector<std::string> FieldNames(const TypeTree& tree)
{
    std::vector<std::string> names;
    for (TypeTreeIterator child = tree.Root().Children(); !child.IsNull(); child = child.Next())
        names.push_back(child.Name());
    return names;
}

// A name that is not a direct child gives a default iterator. Tests call IsNull on it to show that
// a field was left out of the stored form.
TypeTreeIterator Field(const TypeTree& tree, const char* name)
{
    for (TypeTreeIterator child = tree.Root().Children(); !child.IsNull(); child = child.Next())
    {
        if (std::strcmp(child.Name(), name) == 0)
            return child;
    }
    return TypeTreeIterator();
}

// A stored clip of an older version: the name, the float curves and, when present, the old
// kind of clip.
struct OldClip
{
    int version = 5;
    std::string name = "Old";
    std::vector<AnimationClip::FloatCurve> floatCurves;
    // When false, m_AnimationType is absent from both the tree and the bytes, which is a different
    // case from a stored 0.
    bool hasAnimationType = false;
    int animationType = 0;

    // The names must equal those the clip itself uses, because the tolerant read pairs stored
    // fields with the clip's by name.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(version);
        transfer.Transfer(name, "m_Name");
        transfer.Transfer(floatCurves, "m_FloatCurves");
        if (hasAnimationType)
            transfer.Transfer(animationType, "m_AnimationType");
    }
};

// A stored clip whose lists and rate were stored under other types.
struct WrongTypes
{
    std::string name = "Mistyped";
    // The clip has a curve list under this name, a number for the rate and an event list. Here
    // they become an int, a string and a float, so only m_Name fits.
    int floatCurves = 3;
    std::string sampleRate = "fast";
    float events = 2.0f;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // Version 6 is the clip's current version, so the conversions for older clips stay out of
        // this case.
        transfer.SetVersion(6);
        transfer.Transfer(name, "m_Name");
        transfer.Transfer(floatCurves, "m_FloatCurves");
        transfer.Transfer(sampleRate, "m_SampleRate");
        transfer.Transfer(events, "m_Events");
    }
};

// The class is the caller's choice, not necessarily the Animator. The curve gets a single key at
// time 0 with value 1 and an empty path.
AnimationClip::FloatCurve AnimatorCurve(int classID, const char* attribute)
{
    AnimationClip::FloatCurve record;
    record.attribute = attribute;
    record.classID = classID;
    record.curve.AddKey(KeyframeTpl<float>(0.0f, 1.0f));
    return record;
}

class AnimationClipTransferTest : public ::testing::Test
{
protected:
    // The object model has to exist before NewClip creates anything, so it is made here and not in
    // a member initializer. Tests never delete the clips they create.
    void SetUp() override { m_Model = std::make_unique<ScopedObjectModel>(ScopedObjectModel::Options()); }
    void TearDown() override { m_Model.reset(); }

    AnimationClip& NewClip(const char* name)
    {
        AnimationClip* clip = CreateObjectFromCode<AnimationClip>();
        clip->SetName(name);
        return *clip;
    }

    // A clip with something in every stored field but the muscle clip.
    AnimationClip& FullClip()
    {
        // Each call builds a separate clip with equal contents, so a test can damage one and
        // compare it with a second. Both reach the same Referenced clip, which keeps their
        // instance IDs equal.
        AnimationClip& clip = NewClip("Hop");
        clip.SetLegacy(true);
        // The opposite of a new clip's value: an empty clip stores 1 for this switch. A reader
        // that skipped the field would therefore be noticed.
        clip.SetUseHighQualityCurve(false);
        clip.SetSampleRate(24.0f);
        clip.SetWrapMode(2);
        clip.SetBounds(AABB(Vector3f(1, 2, 3), Vector3f(4, 5, 6)));
        // One curve with two keys and the path "Body". The byte offset of the Euler list in the
        // damaged data test counts on exactly this shape, so a change here must be carried over
        // there.
        AnimationClip::QuaternionCurve rotation;
        rotation.path = "Body";
        rotation.curve.AddKey(KeyframeTpl<Quaternionf>(0.0f, Quaternionf::identity));
        // A quarter turn about y: the half angle is 45 degrees, whose sine and cosine are both
        // 0.70710677.
        rotation.curve.AddKey(KeyframeTpl<Quaternionf>(1.0f, Quaternionf(0.0f, 0.70710677f, 0.0f, 0.70710677f)));
        clip.GetRotationCurves().push_back(rotation);
        AnimationClip::Vector3Curve vector;
        vector.path = "Body/Head";
        vector.curve.AddKey(KeyframeTpl<Vector3f>(0.0f, Vector3f(1, 2, 3)));
        vector.curve.AddKey(KeyframeTpl<Vector3f>(0.5f, Vector3f(-1, 0, 2)));
        clip.GetEulerCurves().push_back(vector);
        clip.GetPositionCurves().push_back(vector);
        // The lists hold copies, so changing the path here affects only the scale curve. The Euler
        // and position curves keep "Body/Head".
        vector.path = "Tail";
        clip.GetScaleCurves().push_back(vector);
        AnimationClip::FloatCurve property = AnimatorCurve(108, "m_Intensity");
        property.path = "Lamp";
        // This is the second key, after the one AnimatorCurve adds at time 0. Its two slopes
        // differ, so swapping them in the stored form would fail the key comparison.
        property.curve.AddKey(KeyframeTpl<float>(2.0f, 0.25f, 1.0f, -1.0f));
        clip.GetFloatCurves().push_back(property);
        AnimationClip::PPtrCurve objects;
        objects.path = "Face";
        objects.attribute = "m_Sprite";
        objects.classID = 212;
        // One key refers to an object and the next to none, so both a set and a null reference go
        // through the stored form.
        objects.curve.push_back({0.0f, PPtr<Object>(&Referenced())});
        objects.curve.push_back({0.75f, PPtr<Object>()});
        clip.GetPPtrCurves().push_back(objects);
        VuzerAroved::Animation::GenericBinding binding;
        binding.path = 1234;
        binding.attribute = VuzerAroved::Animation::kBindTransformPosition;
        binding.classID = CLASS_Transform;
        clip.GetBindingConstant().genericBindings.push_back(binding);
        clip.GetBindingConstant().pptrCurveMapping.push_back(PPtr<Object>(&Referenced()));
        AnimationEvent event;
        event.time = 0.5f;
        event.functionName = "Land";
        event.data = "soft";
        event.intParameter = 7;
        clip.SetRuntimeEvents({event});
        return clip;
    }

    // The object the full clip's references name.
    AnimationClip& Referenced()
    {
        // Created on first use and then reused. A new object on each call would give two full
        // clips different instance IDs, and ExpectSameClip would report them as unequal.
        if (m_Referenced == nullptr)
            m_Referenced = &NewClip("Referenced");
        return *m_Referenced;
    }

    // Writes in the byte order that ReadStreamed<false> expects. The swapped form comes from
    // WriteToBytes<true> instead.
    static Bytes Write(AnimationClip& clip, TransferInstructionFlags flags = kNoTransferInstructionFlags)
    {
        dynamic_array<uint8_t> data(kMemTempAlloc);
        MemoryCacheWriter sink(data);
        StreamedBinaryWrite<false> writer;
        writer.Init(flags).InitWrite(sink);
        clip.VirtualRedirectTransfer(writer);
        // The writer goes through a cache, so writing is completed before the bytes are taken from
        // the array. This is EXPECT because ASSERT can only be used in functions that return void.
        EXPECT_TRUE(writer.GetCachedWriter().CompleteWriting());
        return ToBytes(data);
    }

    // The tree depends on the clip's state as well as the flags: a compressed clip with the skip
    // flag has no m_CompressedRotationCurves. Make the tree and the bytes from the same clip with
    // the same flags.
    static TypeTree Tree(AnimationClip& clip, TransferInstructionFlags flags = kNoTransferInstructionFlags)
    {
        TypeTree tree;
        GenerateTypeTree(clip, tree, flags);
        return tree;
    }

    // kSwap says that the bytes are in the opposite order to the one Write produces. The flags
    // must be those used for writing, as nothing in the bytes tells this reader that a field was
    // left out.
    template<bool kSwap>
    static void ReadStreamed(AnimationClip& target, const Bytes& bytes, TransferInstructionFlags flags)
    {
        dynamic_array<uint8_t> data = ToArray(bytes);
        MemoryCacheReader source(data);
        StreamedBinaryRead<kSwap> reader;
        reader.Init(flags, kMemTempAlloc).InitRead(source, 0, data.size());
        target.VirtualRedirectTransfer(reader);
    }

    // The tree must describe these bytes, though the bytes may be cut short or altered. The target
    // may be a clip of a different version or state, since its fields are looked up in the tree.
    static void ReadTolerantly(AnimationClip& target, const TypeTree& tree, const Bytes& bytes,
                               TransferInstructionFlags flags = kNoTransferInstructionFlags)
    {
        dynamic_array<uint8_t> data = ToArray(bytes);
        MemoryCacheReader source(data);
        ResourceImageGroup noImages{};
        ReadObjectWithTypeTree(target, tree, source, 0, data.size(), flags, kMemDefault, noImages);
    }

    // Writes `clip` in the byte order the reader expects and reads it into `target`.
    static void RoundTrip(AnimationClip& clip, AnimationClip& target, Reader reader,
                          TransferInstructionFlags flags = kNoTransferInstructionFlags)
    {
        if (reader == Reader::kSwapped)
            ReadStreamed<true>(target, WriteToBytes<true>(clip, flags), flags);
        else if (reader == Reader::kStreamed)
            ReadStreamed<false>(target, Write(clip, flags), flags);
        else
            ReadTolerantly(target, Tree(clip, flags), Write(clip, flags), flags);
    }

    std::unique_ptr<ScopedObjectModel> m_Model;
    // Starts null for each test because the framework builds a new fixture object every time. It
    // must not outlive m_Model, whose reset ends the test's object world.
    AnimationClip* m_Referenced = nullptr;
};

// Compares paths and whole keys exactly, with no tolerance. Attributes, class IDs and the curves'
// own settings are not looked at, so callers check those they need. The key count is asserted
// first because GetKey is then called on both sides.
template<class Record>
void ExpectSameCurves(const std::vector<Record>& expected, const std::vector<Record>& read)
{
    ASSERT_EQ(expected.size(), read.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(expected[i].path, read[i].path);
        ASSERT_EQ(expected[i].curve.GetKeyCount(), read[i].curve.GetKeyCount());
        for (int k = 0; k < expected[i].curve.GetKeyCount(); ++k)
            EXPECT_EQ(expected[i].curve.GetKey(k), read[i].curve.GetKey(k)) << i << " key " << k;
    }
}

// Leaves the muscle clip out, so equality here says nothing about it. A failed ASSERT ends this
// function but not the calling test, which goes on to its next reader or case.
void ExpectSameClip(AnimationClip& expected, AnimationClip& read)
{
    EXPECT_STREQ(expected.GetName(), read.GetName());
    EXPECT_EQ(expected.IsLegacy(), read.IsLegacy());
    EXPECT_EQ(expected.GetCompressed(), read.GetCompressed());
    EXPECT_EQ(expected.GetUseHighQualityCurve(), read.GetUseHighQualityCurve());
    EXPECT_EQ(expected.GetSampleRate(), read.GetSampleRate());
    EXPECT_EQ(expected.GetWrapMode(), read.GetWrapMode());
    EXPECT_EQ(expected.GetBounds().m_Center, read.GetBounds().m_Center);
    EXPECT_EQ(expected.GetBounds().m_Extent, read.GetBounds().m_Extent);
    ExpectSameCurves(expected.GetRotationCurves(), read.GetRotationCurves());
    ExpectSameCurves(expected.GetEulerCurves(), read.GetEulerCurves());
    ExpectSameCurves(expected.GetPositionCurves(), read.GetPositionCurves());
    ExpectSameCurves(expected.GetScaleCurves(), read.GetScaleCurves());
    ExpectSameCurves(expected.GetFloatCurves(), read.GetFloatCurves());
    // The size is checked again although ExpectSameCurves did so. Its ASSERT returns only from
    // that helper, and without this one the loop below could index past the end of the read list.
    ASSERT_EQ(expected.GetFloatCurves().size(), read.GetFloatCurves().size());
    for (size_t i = 0; i < expected.GetFloatCurves().size(); ++i)
    {
        EXPECT_EQ(expected.GetFloatCurves()[i].attribute, read.GetFloatCurves()[i].attribute);
        EXPECT_EQ(expected.GetFloatCurves()[i].classID, read.GetFloatCurves()[i].classID);
    }
    ASSERT_EQ(expected.GetPPtrCurves().size(), read.GetPPtrCurves().size());
    for (size_t i = 0; i < expected.GetPPtrCurves().size(); ++i)
    {
        const AnimationClip::PPtrCurve& a = expected.GetPPtrCurves()[i];
        const AnimationClip::PPtrCurve& b = read.GetPPtrCurves()[i];
        EXPECT_EQ(a.path, b.path);
        EXPECT_EQ(a.attribute, b.attribute);
        EXPECT_EQ(a.classID, b.classID);
        ASSERT_EQ(a.curve.size(), b.curve.size());
        for (size_t k = 0; k < a.curve.size(); ++k)
        {
            EXPECT_EQ(a.curve[k].time, b.curve[k].time);
            // References are compared by instance ID, without loading the object. A null reference
            // has to come back as null to match.
            EXPECT_EQ(a.curve[k].value.GetInstanceID(), b.curve[k].value.GetInstanceID());
        }
    }
    const AnimationClipBindingConstant& bindings = expected.GetBindingConstant();
    const AnimationClipBindingConstant& readBindings = read.GetBindingConstant();
    ASSERT_EQ(bindings.genericBindings.size(), readBindings.genericBindings.size());
    for (size_t i = 0; i < bindings.genericBindings.size(); ++i)
    {
        EXPECT_EQ(bindings.genericBindings[i].path, readBindings.genericBindings[i].path);
        EXPECT_EQ(bindings.genericBindings[i].attribute, readBindings.genericBindings[i].attribute);
        EXPECT_EQ(bindings.genericBindings[i].classID, readBindings.genericBindings[i].classID);
    }
    ASSERT_EQ(bindings.pptrCurveMapping.size(), readBindings.pptrCurveMapping.size());
    for (size_t i = 0; i < bindings.pptrCurveMapping.size(); ++i)
        EXPECT_EQ(bindings.pptrCurveMapping[i].GetInstanceID(), readBindings.pptrCurveMapping[i].GetInstanceID());
    ASSERT_EQ(expected.GetEvents().size(), read.GetEvents().size());
    for (size_t i = 0; i < expected.GetEvents().size(); ++i)
    {
        EXPECT_EQ(expected.GetEvents()[i].time, read.GetEvents()[i].time);
        EXPECT_EQ(expected.GetEvents()[i].functionName, read.GetEvents()[i].functionName);
        EXPECT_EQ(expected.GetEvents()[i].data, read.GetEvents()[i].data);
        EXPECT_EQ(expected.GetEvents()[i].intParameter, read.GetEvents()[i].intParameter);
    }
}

const Reader kReaders[] = {Reader::kStreamed, Reader::kSwapped, Reader::kTolerant};
}

// Older data named the compression switch "m_UseCompression".
TEST_F(AnimationClipTransferTest, OlderDataKeepsItsCompressionSwitchStoredUnderTheFormerName)
{
    AnimationClip& stored = FullClip();
    stored.SetCompressed(true);
    AnimationClip& loaded = NewClip("Loaded");
    // Makes sure the true below can only have come from the stored data.
    ASSERT_FALSE(loaded.GetCompressed());
    sertest::ReadWithFieldStoredAs(stored, "m_Compressed", "m_UseCompression", loaded);
    EXPECT_TRUE(loaded.GetCompressed());
    // The rate is stored well after the renamed switch, so the right value shows that reading
    // carried on correctly past it.
    EXPECT_EQ(24.0f, loaded.GetSampleRate());
}

// The order matters as much as the names: the streamed readers have only position to go by, so
// moving a field changes the meaning of data already stored.
TEST_F(AnimationClipTransferTest, TheFieldListIsStoredInItsOrderUnderVersion6)
{
    AnimationClip& clip = NewClip("Empty");
    const TypeTree tree = Tree(clip);
    EXPECT_STREQ("AnimationClip", tree.Root().Type());
    EXPECT_EQ(6, tree.Root()->m_Version);
    const std::vector<std::string> expected = {
        "m_Name", "m_Legacy", "m_Compressed", "m_UseHighQualityCurve", "m_RotationCurves", "m_CompressedRotationCurves",
        "m_EulerCurves", "m_PositionCurves", "m_ScaleCurves", "m_FloatCurves", "m_PPtrCurves", "m_SampleRate",
        "m_WrapMode", "m_Bounds", "m_MuscleClipSize", "m_MuscleClip", "m_ClipBindingConstant", "m_Events"};
    EXPECT_EQ(expected, FieldNames(tree));
    // Each of these three checks looks at a single bit of the field's flags and leaves the other
    // bits free to change.
    EXPECT_EQ(0x10u, Field(tree, "m_Compressed")->m_MetaFlag & 0x10u);
    EXPECT_EQ(0x4000u, Field(tree, "m_UseHighQualityCurve")->m_MetaFlag & 0x4000u);
    EXPECT_EQ(0x1u, Field(tree, "m_Events")->m_MetaFlag & 0x1u);
}

// Pins the layout byte by byte, since later tests compute offsets from it. The head is 4 bytes of
// name count, 4 of bools with padding and 7 * 4 of list counts, 36 in all.
TEST_F(AnimationClipTransferTest, AnEmptyClipStoresEveryListEmptyAndThreeBoolsAlignedByOneByte)
{
    AnimationClip& clip = NewClip("");
    const Bytes bytes = Write(clip);
    // The empty name (a count), the three bools, one byte of alignment, seven empty lists.
    ByteBuilder head;
    head.LE(0, 4).U8(0).U8(0).U8(1).U8(0);
    for (int list = 0; list < 7; ++list)
        head.LE(0, 4);
    // Stops the test here if the data is too short, because the next line builds a range of the
    // head's length from it.
    ASSERT_GE(bytes.size(), head.Get().size());
    EXPECT_EQ(head.Get(), Bytes(bytes.begin(), bytes.begin() + head.Get().size()));
    // Then the rate, wrap mode, bounds, the muscle clip's size and its default 1876 bytes, two
    // empty binding lists and no events.
    EXPECT_EQ(head.Get().size() + 4 + 4 + 24 + 4 + 1876 + 4 + 4 + 4, bytes.size());
}

TEST_F(AnimationClipTransferTest, EveryStoredFieldComesBackThroughEachReader)
{
    AnimationClip& clip = FullClip();
    for (Reader reader : kReaders)
    {
        SCOPED_TRACE(ReaderName(reader));
        // The name differs from the stored "Hop", so the name comparison also proves that it was
        // read.
        AnimationClip& read = NewClip("Other");
        RoundTrip(clip, read, reader);
        ExpectSameClip(clip, read);
    }
}

// With compression on, the plain rotation list is written empty and the curves travel in the
// compressed block. The readers have to rebuild the plain list from it.
TEST_F(AnimationClipTransferTest, ACompressedClipStoresItsRotationsOnlyInCompressedForm)
{
    AnimationClip& clip = FullClip();
    clip.SetCompressed(true);
    // The expected rotations are passed through the same compress and decompress steps and not
    // taken from the source. The test thus checks storage alone, whatever precision compression
    // costs.
    std::vector<CompressedAnimationCurve> compressed;
    clip.CompressCurves(compressed);
    AnimationClip& expected = NewClip("Hop");
    expected.DecompressCurves(compressed);

    const TypeTree tree = Tree(clip);
    ASSERT_FALSE(Field(tree, "m_CompressedRotationCurves").IsNull());
    // The name takes 4 + 3 bytes, aligned to 8, and the three bools take 3 more, aligned to 12.
    // The four bytes from 12 are therefore the rotation count, which must be 0.
    const Bytes bytes = Write(clip);
    // The rotation list's count follows the name "Hop" (4 + 3, aligned) and the bools.
    EXPECT_EQ(Bytes({0, 0, 0, 0}), Bytes(bytes.begin() + 12, bytes.begin() + 16));
    for (Reader reader : kReaders)
    {
        SCOPED_TRACE(ReaderName(reader));
        AnimationClip& read = NewClip("Other");
        RoundTrip(clip, read, reader);
        EXPECT_TRUE(read.GetCompressed());
        ExpectSameCurves(expected.GetRotationCurves(), read.GetRotationCurves());
        // Position curves are outside the compressed block and must still match the source
        // exactly.
        ExpectSameCurves(clip.GetPositionCurves(), read.GetPositionCurves());
    }
}

// The flag acts only together with compression. An uncompressed clip keeps its field in the tree,
// its full size and its rotations.
TEST_F(AnimationClipTransferTest, TheSkipFlagLeavesACompressedClipWithoutRotationsAndAnUncompressedOneAlone)
{
    AnimationClip& clip = FullClip();
    for (bool compressed : {true, false})
    {
        SCOPED_TRACE(compressed ? "compressed" : "uncompressed");
        clip.SetCompressed(compressed);
        const TypeTree tree = Tree(clip, kSkipCompressedRotationCurves);
        EXPECT_EQ(compressed, Field(tree, "m_CompressedRotationCurves").IsNull());
        const size_t skipped = Write(clip, kSkipCompressedRotationCurves).size();
        const size_t whole = Write(clip).size();
        if (compressed)
            EXPECT_LT(skipped, whole);
        else
            EXPECT_EQ(skipped, whole);
        for (Reader reader : kReaders)
        {
            SCOPED_TRACE(ReaderName(reader));
            AnimationClip& read = NewClip("Other");
            RoundTrip(clip, read, reader, kSkipCompressedRotationCurves);
            // A compressed clip already wrote its plain list empty, and the flag drops the block
            // as well, so nothing is left to rebuild rotations from. The scale curves are stored
            // later and show that the reader stayed in step.
            EXPECT_EQ(compressed ? 0u : 1u, read.GetRotationCurves().size());
            ExpectSameCurves(clip.GetScaleCurves(), read.GetScaleCurves());
        }
    }
}

// Two conversions are checked side by side: the root curve names change only for version 4, and
// the legacy flag is derived for versions 4 and 5.
TEST_F(AnimationClipTransferTest, OlderClipsGetTheRootNamesAndTheLegacyFlagOfTheirVersion)
{
    struct Case
    {
        const char* name;
        int version;
        int classID;
        const char* attribute;
        bool hasAnimationType;
        int animationType;
        const char* expectedAttribute;
        bool expectedLegacy;
    };
    // Below version 6, type 2 gives a clip that is not legacy, while type 1 or no stored type
    // gives a legacy one. In version 6 the type is ignored, so the last case keeps the new clip's
    // false even with type 1 stored. "MotionQ.w" becomes "RootQ.w", but "MotionQ.wx" is left
    // alone.
    const Case cases[] = {
        {"version 4 renames", 4, CLASS_Animator, "MotionQ.w", false, 0, "RootQ.w", true},
        {"version 4 renames the first name too", 4, CLASS_Animator, "MotionT.x", true, 2, "RootT.x", false},
        {"only the Animator's curves", 4, CLASS_Transform, "MotionQ.w", false, 0, "MotionQ.w", true},
        {"names compared whole", 4, CLASS_Animator, "MotionQ.wx", false, 0, "MotionQ.wx", true},
        {"version 5 keeps the names", 5, CLASS_Animator, "MotionQ.w", false, 0, "MotionQ.w", true},
        {"version 5, type 1", 5, CLASS_Animator, "RootT.y", true, 1, "RootT.y", true},
        {"version 5, type 2", 5, CLASS_Animator, "RootT.y", true, 2, "RootT.y", false},
        {"version 6 keeps its flag", 6, CLASS_Animator, "MotionQ.w", true, 1, "MotionQ.w", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        OldClip old;
        old.version = c.version;
        old.floatCurves.push_back(AnimatorCurve(c.classID, c.attribute));
        old.hasAnimationType = c.hasAnimationType;
        old.animationType = c.animationType;
        // The type name given here is the one the clip's own tree has at its root.
        const Stored stored = Store(old, "AnimationClip");
        AnimationClip& read = NewClip("Fresh");
        ReadTolerantly(read, stored.tree, stored.bytes);
        ASSERT_EQ(1u, read.GetFloatCurves().size());
        EXPECT_EQ(c.expectedAttribute, read.GetFloatCurves()[0].attribute);
        EXPECT_EQ(c.expectedLegacy, read.IsLegacy());
        EXPECT_STREQ("Old", read.GetName());
    }
}

// One muscle curve anywhere in the list keeps the old names for the whole clip. The muscle curve
// comes second here, so the decision cannot be made while looking at the first curve alone.
TEST_F(AnimationClipTransferTest, AVersion4HumanMotionKeepsItsOldRootNames)
{
    OldClip old;
    old.version = 4;
    old.floatCurves.push_back(AnimatorCurve(CLASS_Animator, "MotionQ.w"));
    old.floatCurves.push_back(AnimatorCurve(CLASS_Animator, "Spine Front-Back"));
    const Stored stored = Store(old, "AnimationClip");
    AnimationClip& read = NewClip("Fresh");
    ReadTolerantly(read, stored.tree, stored.bytes);
    ASSERT_EQ(2u, read.GetFloatCurves().size());
    EXPECT_TRUE(read.IsHumanMotion());
    EXPECT_EQ("MotionQ.w", read.GetFloatCurves()[0].attribute);
}

// Both conditions are needed: the class must be the Animator and the attribute a muscle name. Root
// and motion attributes do not count, and a muscle name on another class does not either.
TEST_F(AnimationClipTransferTest, HumanMotionIsAMuscleCurveOfTheAnimator)
{
    struct Case
    {
        int classID;
        const char* attribute;
        bool human;
    };
    const Case cases[] = {
        {CLASS_Animator, "Spine Front-Back", true},
        {CLASS_Animator, "RootT.x", false},
        {CLASS_Animator, "MotionQ.w", false},
        {CLASS_Animator, "m_Speed", false},
        {CLASS_Transform, "Spine Front-Back", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attribute);
        AnimationClip& clip = NewClip("Probe");
        clip.GetFloatCurves().push_back(AnimatorCurve(c.classID, c.attribute));
        EXPECT_EQ(c.human, clip.IsHumanMotion());
    }
}

// A failed read must be all or nothing: fields read before the damage are not allowed to stay in
// the target. The swapped reader has its own test further down.
TEST_F(AnimationClipTransferTest, DataCutShortOrAbsurdCountsLeaveTheClipAsItWasWithAnErrorNamingIt)
{
    AnimationClip& source = FullClip();
    const Bytes whole = Write(source);
    const TypeTree tree = Tree(source);
    // The Euler list's count follows the name "Hop" (8), the bools (4) and the rotation block:
    // its count, one curve of two keys with its three settings, the path "Body", and the empty
    // compressed list.
    const size_t eulerCount = 8 + 4 + 4 + (4 + 2 * 52 + 12) + 8 + 4;
    // The offset adds up to 148. The four bytes put there form 0x7FFFFFFF, the largest signed 32
    // bit count, which no data of this size could hold.
    Bytes absurd = whole;
    absurd[eulerCount] = 0xFF;
    absurd[eulerCount + 1] = 0xFF;
    absurd[eulerCount + 2] = 0xFF;
    absurd[eulerCount + 3] = 0x7F;
    struct Case
    {
        const char* name;
        Bytes bytes;
    };
    // The first cut loses many fields, while the second removes only the last 6 bytes, when nearly
    // everything has been read. The third keeps the full length, so the count itself has to be
    // refused.
    const Case cases[] = {
        {"cut in the float curves", Bytes(whole.begin(), whole.begin() + whole.size() / 3)},
        {"cut in the events", Bytes(whole.begin(), whole.end() - 6)},
        {"absurd count", absurd},
    };
    for (const Case& c : cases)
    {
        for (Reader reader : {Reader::kStreamed, Reader::kTolerant})
        {
            SCOPED_TRACE(std::string(c.name) + ", " + ReaderName(reader));
            AnimationClip& target = FullClip();
            // The stored name is "Hop". Finding 'Kept' in the message and in the clip afterwards
            // shows that the name read from the damaged data did not replace the target's.
            target.SetName("Kept");
            LogCapture log;
            if (reader == Reader::kStreamed)
                ReadStreamed<false>(target, c.bytes, kNoTransferInstructionFlags);
            else
                ReadTolerantly(target, tree, c.bytes);
            // Exactly one message is expected for each failed read, not one for each field that
            // could not be read.
            EXPECT_EQ(1, log.Count("The animation clip 'Kept' could not be read"));
            AnimationClip& expected = FullClip();
            expected.SetName("Kept");
            ExpectSameClip(expected, target);
        }
    }
}

// Unlike damaged data, a type mismatch does not fail the read. The fields that fit are taken, here
// the name, and each of the others keeps the target's value, such as the rate of 24.
TEST_F(AnimationClipTransferTest, FieldsStoredUnderOtherTypesAreSkippedAndKeepTheirValues)
{
    WrongTypes stored;
    const Stored data = Store(stored, "AnimationClip");
    AnimationClip& target = FullClip();
    ReadTolerantly(target, data.tree, data.bytes);
    EXPECT_STREQ("Mistyped", target.GetName());
    AnimationClip& expected = FullClip();
    expected.SetName("Mistyped");
    ExpectSameClip(expected, target);
}

// Source and target start out equal and both are called 'Hop', so the untouched source can serve
// as the expected result.
TEST_F(AnimationClipTransferTest, DataCutShortInTheOtherByteOrderLeavesTheClipAsItWas)
{
    AnimationClip& source = FullClip();
    const Bytes whole = WriteToBytes<true>(source);
    AnimationClip& target = FullClip();
    LogCapture log;
    ReadStreamed<true>(target, Bytes(whole.begin(), whole.begin() + whole.size() / 2), kNoTransferInstructionFlags);
    EXPECT_EQ(1, log.Count("The animation clip 'Hop' could not be read"));
    ExpectSameClip(source, target);
}

// The clip is read from stored data first, so that the modification acts on a loaded clip that has
// bindings to lose.
TEST_F(AnimationClipTransferTest, ACurveEditDropsTheMuscleClipAndItsBindings)
{
    AnimationClip& clip = FullClip();
    const Bytes bytes = Write(clip);
    AnimationClip& read = NewClip("Other");
    ReadStreamed<false>(read, bytes, kNoTransferInstructionFlags);
    // Without this check the empty lists below could pass simply because nothing had been loaded.
    ASSERT_EQ(1u, read.GetBindingConstant().genericBindings.size());
    read.ClipWasModified(true);
    EXPECT_EQ(nullptr, read.GetRuntimeAsset());
    EXPECT_EQ(0u, read.GetMuscleClipSize());
    EXPECT_TRUE(read.GetBindingConstant().genericBindings.empty());
    EXPECT_TRUE(read.GetBindingConstant().pptrCurveMapping.empty());
}

// Runs the same patched muscle clip twice, with and without a stored binding. Only the list stored
// after the muscle clip decides whether its values are turned into bindings.
TEST_F(AnimationClipTransferTest, TheTolerantReadMakesBindingsFromTheMuscleClipsValuesOnlyWhenNoneAreStored)
{
    for (bool storedBinding : {false, true})
    {
        SCOPED_TRACE(storedBinding ? "one binding stored" : "no bindings stored");
        AnimationClip& source = NewClip("");
        // The binding list is stored behind the muscle clip, so this extra entry does not move any
        // of the offsets used below.
        if (storedBinding)
            source.GetBindingConstant().genericBindings.emplace_back().attribute = 99;
        // Taken before the bytes are patched and still valid afterwards, because the patch adds
        // elements to a list and no new fields.
        const TypeTree tree = Tree(source);
        Bytes bytes = Write(source);
        // An empty clip: the name, bools and seven lists (36 bytes), rate, wrap mode and bounds
        // (32), then the muscle clip's size and its 1172 bytes of pose, transforms and speed,
        // then its Clip, whose binding count follows 32 bytes of empty curve forms.
        const size_t size = 36 + 32;
        // This comes to 68 + 4 + 1172 + 32 = 1276, counted from the start of the data.
        const size_t bindingCount = size + 4 + 1172 + 32;
        // The four bytes about to be replaced must be an empty count. If the layout has moved, the
        // test is likely to stop here and not patch some other field.
        ASSERT_EQ(Bytes({0, 0, 0, 0}), Bytes(bytes.begin() + bindingCount, bytes.begin() + bindingCount + 4));
        ByteBuilder values;
        const uint32_t other = AnimationKeywordID("Other");
        const uint32_t typeIDs[] = {AnimationKeywordID("PositionX"), other, other, AnimationKeywordID("QuaternionX"),
                                    other, other, other, other};
        // Entries 0 to 2 are the position, 3 to 6 the rotation and 7 a single value. The ids that
        // matter are 11, 22 and 777, at the start of each group; the entries that continue a group
        // carry 0.
        const uint32_t ids[] = {11, 0, 0, 22, 0, 0, 0, 777};
        values.LE(8, 4);
        for (int i = 0; i < 8; ++i)
            values.LE(ids[i], 4).LE(typeIDs[i], 4).LE(10, 4).LE(0, 4);
        // The old count of 4 bytes gives way to a new count and 8 entries of 16 bytes, 132 in all.
        // The data grows by 128 bytes from here on, so the offsets above apply only before this
        // step.
        bytes.erase(bytes.begin() + bindingCount, bytes.begin() + bindingCount + 4);
        bytes.insert(bytes.begin() + bindingCount, values.Get().begin(), values.Get().end());
        const uint32_t muscleClipSize = 2048;
        // Written low byte first: 2048 is stored as 00 08 00 00. It lies above the 1876 + 128 =
        // 2004 bytes that the enlarged muscle clip takes.
        for (int i = 0; i < 4; ++i)
            bytes[size + i] = (uint8_t)(muscleClipSize >> (8 * i));

        AnimationClip& read = NewClip("Other");
        ReadTolerantly(read, tree, bytes);
        ASSERT_NE(nullptr, read.GetRuntimeAsset());
        const std::vector<VuzerAroved::Animation::GenericBinding>& bindings = read.GetBindingConstant().genericBindings;
        // A stored binding wins outright: the eight values add nothing to it, and its attribute
        // stays 99.
        if (storedBinding)
        {
            ASSERT_EQ(1u, bindings.size());
            EXPECT_EQ(99u, bindings[0].attribute);
            continue;
        }
        // Eight values give three bindings, since a position uses up three values and a rotation
        // four. The last value fits neither, so it becomes an Animator binding with path 0 and its
        // id, 777, as the attribute.
        ASSERT_EQ(3u, bindings.size());
        EXPECT_EQ(11u, bindings[0].path);
        EXPECT_EQ((uint32_t)VuzerAroved::Animation::kBindTransformPosition, bindings[0].attribute);
        EXPECT_EQ(CLASS_Transform, bindings[0].classID);
        EXPECT_EQ(22u, bindings[1].path);
        EXPECT_EQ((uint32_t)VuzerAroved::Animation::kBindTransformRotation, bindings[1].attribute);
        EXPECT_EQ(0u, bindings[2].path);
        EXPECT_EQ(777u, bindings[2].attribute);
        EXPECT_EQ(CLASS_Animator, bindings[2].classID);
    }
}

// The fuzz harness's kept corpus: a full clip in both byte orders and an empty one.
TEST_F(AnimationClipTransferTest, TheKeptFuzzInputsReadWithinTheirData)
{
    const std::vector<fuzzcorpus::Input> inputs = fuzzcorpus::Load(std::string(DERUD_FUZZ_CORPUS_DIR) + "/AnimationClipFuzzer");
    // An exact count, so a missing or empty folder fails here and does not pass with nothing to
    // read. Adding an input to the folder means changing this number.
    ASSERT_EQ(3u, inputs.size());
    // Collects the messages that reading may log. They are not examined, because only the
    // harness's result counts, and null is the passing one.
    LogCapture quiet;
    for (const fuzzcorpus::Input& input : inputs)
        EXPECT_EQ(nullptr, clipfuzz::FuzzAnimationClip(input.bytes.data(), input.bytes.size())) << input.name;
}

// Writes the corpus seeds (run once with --gtest_also_run_disabled_tests and
// CLIP_SEED_DIR=Runtime/Animation/Fuzz/corpus/AnimationClipFuzzer).
TEST_F(AnimationClipTransferTest, DISABLED_WriteFuzzSeeds)
{
    // The DISABLED_ prefix keeps this out of normal runs, so the kept inputs are not rewritten by
    // accident. The folder must already exist, as opening a file does not create it.
    const char* folder = std::getenv("CLIP_SEED_DIR");
    ASSERT_NE(folder, nullptr);
    AnimationClip& clip = FullClip();
    const Bytes empty = Write(NewClip("Empty"));
    // These three files are the ones the corpus test above counts. After a change to the stored
    // layout they keep the old form until this is run again.
    const std::pair<const char*, Bytes> seeds[] = {{"seed-full", Write(clip)}, {"seed-full-big-endian", WriteToBytes<true>(clip)}, {"seed-empty", empty}};
    for (const auto& [name, bytes] : seeds)
    {
        // Binary mode keeps the bytes exact on platforms that translate line ends in text files.
        FILE* f = std::fopen((std::string(folder) + "/" + name).c_str(), "wb");
        ASSERT_NE(f, nullptr) << name;
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}

// The fuzz harness's property over damaged forms of a stored clip in both byte orders: every
// prefix, and words overwritten with absurd values.
TEST_F(AnimationClipTransferTest, DamagedStoredClipsReadWithinTheirDataIntoClipsThatReadBackWhole)
{
    AnimationClip& clip = FullClip();
    // A third key makes the rotation curve longer than in the kept inputs, so the damage falls on
    // a layout the corpus does not have.
    clip.GetRotationCurves()[0].curve.AddKey(KeyframeTpl<Quaternionf>(2.0f, Quaternionf::identity));
    const Bytes forms[] = {Write(clip), WriteToBytes<true>(clip)};
    LogCapture quiet;
    for (const Bytes& whole : forms)
    {
        // Cuts are 7 bytes apart, starting with empty data. As 7 and 4 share no factor, the cuts
        // 7, 14, 21 and 28 leave 3, 2, 1 and 0 bytes of a word, so reads are also broken off
        // inside a number.
        for (size_t cut = 0; cut < whole.size(); cut += 7)
            ASSERT_EQ(nullptr, clipfuzz::FuzzAnimationClip(whole.data(), cut)) << "cut at " << cut;
        // Overwrites one word in every 44 bytes. The bound at + 4 keeps the copy below inside the
        // data when its size is not a multiple of 4.
        for (size_t at = 0; at + 4 <= whole.size(); at += 4 * 11)
        {
            // As signed counts these are -1, the largest value and 65536. The bytes are copied in
            // as they stand, so a reader of the other byte order sees different numbers:
            // 0x00010000 turns into 256.
            for (uint32_t word : {0xFFFFFFFFu, 0x7FFFFFFFu, 0x00010000u})
            {
                // A fresh copy for each word keeps the damage to a single place, so a failure can
                // be traced to the position in the message.
                Bytes damaged = whole;
                std::memcpy(damaged.data() + at, &word, 4);
                ASSERT_EQ(nullptr, clipfuzz::FuzzAnimationClip(damaged.data(), damaged.size())) << "word at " << at;
            }
        }
    }
}
