/*
 * Checks how the records of an animation clip are stored: the order of their fields, the bytes
 * they take, and that they read back the same in either byte order. Stored names are looked up in
 * the type tree, whereas the plain byte stream carries none, so a change in field order or width
 * breaks data already written. The last test reads through the tree instead, where a field missing
 * from the data leaves the record's own value alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/GenericBinding.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"

using namespace sertest;

namespace
{
// A stored event of an older form: only the time and the function name.
struct OldEvent
{
    // These defaults are the stored data of the tolerant-read test, and both differ from what
    // SampleEvent holds.
    float time = 4.0f;
    std::string functionName = "Jump";
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(time, "time");
        transfer.Transfer(functionName, "functionName");
    }
};

// The names of a stored record's fields, in stream order.
std::vector<std::string> FieldNames(const TypeTree& tree)
{
    // Walks only the direct children of the root, so the fields nested inside a curve or a
    // reference are not listed.
    std::vector<std::string> names;
    for (TypeTreeIterator child = tree.Root().Children(); !child.IsNull(); child = child.Next())
        names.push_back(child.Name());
    return names;
}

// Both strings are four characters long, so each takes 4 bytes of length and 4 of text with no
// padding. StreamWidths relies on this.
AnimationEvent SampleEvent()
{
    AnimationEvent event;
    event.time = 1.5f;
    event.functionName = "Step";
    event.data = "left";
    event.floatParameter = 0.25f;
    event.intParameter = -3;
    event.messageOptions = 1;
    return event;
}

AnimationClip::FloatCurve SampleFloatCurve()
{
    AnimationClip::FloatCurve record;
    record.path = "Body/Arm";
    record.attribute = "m_Intensity";
    record.classID = 108;
    record.hash = 77;  // never stored
    // The first key sets its slopes explicitly and unequal, so swapped or dropped slopes would
    // show up in the comparison.
    record.curve.AddKey(KeyframeTpl<float>(0.0f, 1.0f, 0.5f, -0.5f));
    record.curve.AddKey(KeyframeTpl<float>(2.0f, 3.0f));
    return record;
}

// Compares everything but the hash with the original. The hash is checked against 0 instead, since
// the sample's 77 must not reach the record that was read.
void ExpectSameFloatCurve(const AnimationClip::FloatCurve& expected, const AnimationClip::FloatCurve& read)
{
    EXPECT_EQ(expected.path, read.path);
    EXPECT_EQ(expected.attribute, read.attribute);
    EXPECT_EQ(expected.classID, read.classID);
    // Asserted so that the loop does not ask the read curve for keys it lacks.
    ASSERT_EQ(expected.curve.GetKeyCount(), read.curve.GetKeyCount());
    for (int i = 0; i < expected.curve.GetKeyCount(); ++i)
        EXPECT_EQ(expected.curve.GetKey(i), read.curve.GetKey(i)) << i;
    EXPECT_EQ(0, read.hash);
}

TEST(AnimationClipRecordTransferTest, FieldOrderOfEveryRecord)
{
    AnimationEvent event;
    AnimationClip::QuaternionCurve rotation;
    AnimationClip::Vector3Curve position;
    AnimationClip::FloatCurve property;
    AnimationClip::PPtrCurve objects;
    AnimationClip::PPtrKeyframe key;
    VuzerAroved::Animation::GenericBinding binding;
    struct Case
    {
        const char* name;
        Stored stored;
        std::vector<std::string> fields;
    };
    // Default records are enough here, because the field names come from the type tree and not
    // from the values.
    const Case cases[] = {
        {"AnimationEvent", Store(event, "AnimationEvent"),
         {"time", "functionName", "data", "objectReferenceParameter", "floatParameter", "intParameter", "messageOptions"}},
        {"QuaternionCurve", Store(rotation, "QuaternionCurve"), {"curve", "path"}},
        {"Vector3Curve", Store(position, "Vector3Curve"), {"curve", "path"}},
        {"FloatCurve", Store(property, "FloatCurve"), {"curve", "attribute", "path", "classID", "script"}},
        {"PPtrCurve", Store(objects, "PPtrCurve"), {"curve", "attribute", "path", "classID", "script"}},
        {"PPtrKeyframe", Store(key, "PPtrKeyframe"), {"time", "value"}},
        {"GenericBinding", Store(binding, "GenericBinding"), {"path", "attribute", "script", "classID", "customType", "isPPtrCurve"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.fields, FieldNames(c.stored.tree));
    }
}

// Stream sizes: strings align after their bytes, a reference is 12 bytes, a key 16, 40 or 52.
TEST(AnimationClipRecordTransferTest, StreamWidths)
{
    AnimationEvent event = SampleEvent();  // "Step" 4+4, "left" 4+4
    AnimationClip::QuaternionCurve rotation;
    rotation.path = "ab";  // 4 + 2, aligned to 8
    rotation.curve.AddKey(KeyframeTpl<Quaternionf>(0.0f, Quaternionf::identity));
    AnimationClip::Vector3Curve position;
    position.curve.AddKey(KeyframeTpl<Vector3f>(0.0f, Vector3f(1, 2, 3)));
    position.curve.AddKey(KeyframeTpl<Vector3f>(1.0f, Vector3f(1, 2, 3)));
    VuzerAroved::Animation::GenericBinding binding;
    struct Case
    {
        const char* name;
        size_t bytes;
        size_t expected;
    };
    // The event adds up to 44: time 4, two strings of 8, the reference 12 and three 4-byte fields.
    // A key is its time plus a value and two slopes: 4 + 3 * 16 = 52 for a quaternion, 4 + 3 * 12
    // = 40 for a vector. A curve has 4 bytes of key count before its keys and 12 bytes after them.
    // The vector curve's empty path still takes 4 bytes for its length.
    const Case cases[] = {
        {"event", WriteToBytes(event).size(), 4 + 8 + 8 + 12 + 4 + 4 + 4},
        {"quaternion curve, one key", WriteToBytes(rotation).size(), 4 + 52 + 12 + 8},
        {"vector curve, two keys", WriteToBytes(position).size(), 4 + 2 * 40 + 12 + 4},
        {"generic binding", WriteToBytes(binding).size(), 24},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expected, c.bytes);
    }
}

TEST(AnimationClipRecordTransferTest, RecordsRoundTripInBothByteOrders)
{
    const AnimationEvent event = SampleEvent();
    const AnimationClip::FloatCurve curve = SampleFloatCurve();
    for (bool swapped : {false, true})
    {
        SCOPED_TRACE(swapped ? "swapped" : "native");
        // Copies are written and the const originals compared, so a write that altered its own
        // record would be noticed as well.
        AnimationEvent writtenEvent = event, readEvent;
        AnimationClip::FloatCurve writtenCurve = curve, readCurve;
        if (swapped)
        {
            // Writing and reading must use the same flag, as nothing in the bytes tells which
            // order they are in.
            ReadFromBytes<true>(WriteToBytes<true>(writtenEvent), readEvent);
            ReadFromBytes<true>(WriteToBytes<true>(writtenCurve), readCurve);
        }
        else
        {
            ReadFromBytes(WriteToBytes(writtenEvent), readEvent);
            ReadFromBytes(WriteToBytes(writtenCurve), readCurve);
        }
        EXPECT_EQ(event.time, readEvent.time);
        EXPECT_EQ(event.functionName, readEvent.functionName);
        EXPECT_EQ(event.data, readEvent.data);
        EXPECT_EQ(event.floatParameter, readEvent.floatParameter);
        EXPECT_EQ(event.intParameter, readEvent.intParameter);
        EXPECT_EQ(event.messageOptions, readEvent.messageOptions);
        ExpectSameFloatCurve(curve, readCurve);
    }
}

TEST(AnimationClipRecordTransferTest, TheTolerantReadKeepsFieldsTheStoredRecordLacks)
{
    OldEvent old;
    // Stored under the current type name, so that the reader takes it for an AnimationEvent and
    // matches the fields by name.
    Stored stored = Store(old, "AnimationEvent");
    // Filled beforehand so that kept and read values can be told apart: time goes from 1.5 to 4
    // and the function name from "Step" to "Jump", while data and intParameter have nothing stored
    // and stay.
    AnimationEvent read = SampleEvent();
    ReadSafe(stored.tree, stored.bytes, read, "AnimationEvent");
    EXPECT_EQ(4.0f, read.time);
    EXPECT_EQ("Jump", read.functionName);
    EXPECT_EQ("left", read.data);  // missing: kept
    EXPECT_EQ(-3, read.intParameter);
}
}  // namespace
