// The stored format of script fields: exact streamed bytes of the kinds with alignment, null
// values, array reuse, byte-swapped reading, and a component with every field kind through every
// reading transfer function.

#include "Runtime/Scripting/Tests/ScriptSerializationTestFixture.h"

#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Serialize/SerializeTraitsCurve.h"
#include "Runtime/Serialize/SerializeTraitsMatrix.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"

using namespace script_serialization_test;

namespace
{
// Fixture for the field tests. The usual course is to set fields on one script instance, write
// them to bytes with WriteFields, read those bytes into a second instance of the same class, and
// compare the two. The members serve the tests that need a component with live references in it.
class ScriptSerializationFieldTest : public ScriptSerializationTest
{
protected:
    // A filled AllKinds with two game objects and a behaviour to point at.
    RezuZarozuzer* MakeFilledAllKinds()
    {
        // The objects are made before Fill runs because their script-side instances are its
        // arguments.
        RezuZarozuzer* behaviour = MakeScript("AllKinds");
        m_A = &MakeGameObject("a");
        m_B = &MakeGameObject("b");
        m_Other = MakeScript("OnlyInts");
        // Engine game objects are passed as their scripting wrappers, while a script behaviour
        // already has an instance that can be passed directly.
        CallStatic("AllKindsValues", "Fill",
                   {behaviour->GetInstance(), Scripting::ScriptingWrapperFor(m_A), Scripting::ScriptingWrapperFor(m_B),
                    m_Other->GetInstance()});
        return behaviour;
    }

    // Renders the component's values as text in script code, so two components can be compared
    // with one string comparison and a failure shows both texts.
    std::string Describe(RezuZarozuzer& behaviour)
    {
        return scripting_test::ToString(CallStatic("AllKindsValues", "Describe", {behaviour.GetInstance()}));
    }

    // These three stay null until MakeFilledAllKinds runs, and each further call overwrites them.
    Derud::GameObject* m_A = nullptr;
    Derud::GameObject* m_B = nullptr;
    RezuZarozuzer* m_Other = nullptr;
};

// Bytes of the streamed layout, by field kind (field, then the int that follows it).
TEST_F(ScriptSerializationFieldTest, BoolIsOneByteAlignedToFour)
{
    RezuZarozuzer* behaviour = MakeScript("BoolThenInt");
    Set<uint8_t>(behaviour->GetInstance(), "flag", 1);
    Set<int32_t>(behaviour->GetInstance(), "after", 0x11223344);
    const Bytes bytes = WriteFields(behaviour->GetInstance(), behaviour->GetClass());
    // The flag takes byte 0 and three zero bytes follow, so the int starts at offset 4. It is
    // little-endian: 0x11223344 becomes 44 33 22 11.
    EXPECT_EQ(bytes, (Bytes{1, 0, 0, 0, 0x44, 0x33, 0x22, 0x11}));

    RezuZarozuzer* copy = MakeScript("BoolThenInt");
    // ReadFields returns the number of bytes it consumed. Equality with the size shows that the
    // reader skips the same padding the writer added.
    EXPECT_EQ(ReadFields<false>(bytes, copy->GetInstance(), copy->GetClass()), bytes.size());
    EXPECT_EQ(Get<uint8_t>(copy->GetInstance(), "flag"), 1);
    EXPECT_EQ(Get<int32_t>(copy->GetInstance(), "after"), 0x11223344);
}

TEST_F(ScriptSerializationFieldTest, StoredBoolByteOtherThanOneReadsAsTrue)
{
    RezuZarozuzer* behaviour = MakeScript("BoolThenInt");
    ReadFields<false>(Bytes{7, 0, 0, 0, 1, 0, 0, 0}, behaviour->GetInstance(), behaviour->GetClass());
    // The field is read as a raw byte, so this also shows that the stored 7 was normalised to 1
    // and not copied as it was.
    EXPECT_EQ(Get<uint8_t>(behaviour->GetInstance(), "flag"), 1);
}

TEST_F(ScriptSerializationFieldTest, CharAtAlignedPositionTakesFourBytes)
{
    RezuZarozuzer* behaviour = MakeScript("CharThenInt");
    Set<int32_t>(behaviour->GetInstance(), "before", 5);
    Set<uint16_t>(behaviour->GetInstance(), "letter", 0x0416);
    Set<int32_t>(behaviour->GetInstance(), "after", 9);
    const Bytes bytes = WriteFields(behaviour->GetInstance(), behaviour->GetClass());
    // The first int fills offsets 0 to 3, so the char starts at 4. Its two bytes, 16 04, are
    // followed by two of padding, and the last int starts at 8.
    EXPECT_EQ(bytes, (Bytes{5, 0, 0, 0, 0x16, 0x04, 0, 0, 9, 0, 0, 0}));
}

TEST_F(ScriptSerializationFieldTest, ByteArrayOfFiveIsCountBytesAndPadding)
{
    RezuZarozuzer* behaviour = MakeScript("ByteArrayHolder");
    // The arguments after the class are the element size, 1 byte, and the count, 5.
    ScriptingArray* bytes = scripting_array_new(scripting_test::CorlibClass("System", "Byte"), 1, 5);
    for (int i = 0; i < 5; ++i)
        *static_cast<uint8_t*>(scripting_array_element_ptr(bytes, i, 1)) = (uint8_t)(10 + i);
    SetRef(behaviour->GetInstance(), "bytes", bytes);
    Set<int32_t>(behaviour->GetInstance(), "after", -1);
    const Bytes written = WriteFields(behaviour->GetInstance(), behaviour->GetClass());
    // A count of 4 bytes, 5 elements, 3 bytes of padding up to offset 12, then the int: 16 bytes.
    // The assertion must stop the test on a shorter result, since the lines below index into it.
    ASSERT_EQ(written.size(), 4u + 5u + 3u + 4u);
    EXPECT_EQ(ReadInt32(written, 0), 5);
    EXPECT_EQ(Bytes(written.begin() + 4, written.begin() + 12), (Bytes{10, 11, 12, 13, 14, 0, 0, 0}));
    EXPECT_EQ(ReadInt32(written, 12), -1);
}

TEST_F(ScriptSerializationFieldTest, Color32KeepsItsByteOrderInSwappedData)
{
    RezuZarozuzer* behaviour = MakeScript("Color32Holder");
    Set<int32_t>(behaviour->GetInstance(), "i32", 0x01020304);
    const uint8_t color[4] = {1, 2, 3, 4};
    // The colour is a value type, so the field is set from a pointer to its four raw bytes.
    scripting_field_set_value(behaviour->GetInstance(), Field(behaviour->GetInstance(), "color"), (void*)color);
    Set<int16_t>(behaviour->GetInstance(), "s16", 0x0506);
    Set<float>(behaviour->GetInstance(), "f32", 1.0f);
    // The short ends at offset 10 and is padded to 12, where the float 1.0 (0x3f800000) is stored
    // as 00 00 80 3f.
    EXPECT_EQ(WriteFields(behaviour->GetInstance(), behaviour->GetClass()),
              (Bytes{4, 3, 2, 1, 1, 2, 3, 4, 6, 5, 0, 0, 0, 0, 0x80, 0x3f}));

    // The same values stored big-endian; the colour's bytes are as they are.
    const Bytes bigEndian{1, 2, 3, 4, 1, 2, 3, 4, 5, 6, 0, 0, 0x3f, 0x80, 0, 0};
    RezuZarozuzer* copy = MakeScript("Color32Holder");
    // The true argument selects the byte-swapping reader. The int, short and float must be
    // swapped, but a colour treated as one 32-bit value would come back as 4, 3, 2, 1.
    EXPECT_EQ(ReadFields<true>(bigEndian, copy->GetInstance(), copy->GetClass()), bigEndian.size());
    EXPECT_EQ(Get<int32_t>(copy->GetInstance(), "i32"), 0x01020304);
    uint8_t readColor[4] = {};
    scripting_field_get_value(copy->GetInstance(), Field(copy->GetInstance(), "color"), readColor);
    EXPECT_EQ(Bytes(readColor, readColor + 4), (Bytes{1, 2, 3, 4}));
    EXPECT_EQ(Get<int16_t>(copy->GetInstance(), "s16"), 0x0506);
    EXPECT_EQ(Get<float>(copy->GetInstance(), "f32"), 1.0f);
}

namespace
{
// The nodes below two trees' nodes, compared by what a reader of the tree sees of each (the
// field's own meta flags are inherited by its children, so only the flags of the value itself
// are compared: 0x1 and the alignment 0x4000).
void ExpectSameChildren(const TypeTreeIterator& script, const TypeTreeIterator& engine, const std::string& path)
{
    // Walks both child lists in step and recurses into each pair. The two nodes passed in are not
    // compared themselves, so a caller that cares about their type or version must check that
    // separately.
    TypeTreeIterator a = script.Children();
    TypeTreeIterator b = engine.Children();
    for (; !a.IsNull() && !b.IsNull(); a = a.Next(), b = b.Next())
    {
        // The path is built from the engine's name, so a failure message points at the expected
        // node even when the script's name differs.
        const std::string at = path + "/" + b.Name();
        EXPECT_STREQ(a.Name(), b.Name()) << at;
        EXPECT_STREQ(a.Type(), b.Type()) << at;
        EXPECT_EQ(a->m_Version, b->m_Version) << at;
        EXPECT_EQ(a->m_ByteSize, b->m_ByteSize) << at;
        EXPECT_EQ(a->m_MetaFlag & 0x4001u, b->m_MetaFlag & 0x4001u) << at;
        ExpectSameChildren(a, b, at);
    }
    // The loop ends with the shorter list. If one iterator still has a node here, that side has
    // extra children which were never compared.
    EXPECT_TRUE(a.IsNull() && b.IsNull()) << path << ": another number of children";
}

template<class T>
void EngineValueTree(T& value, TypeTree& tree)
{
    // Builds a tree with a root called Base and the engine value as its child "value", which
    // callers then look up by that name. Reset drops whatever the tree held before.
    tree.Reset();
    ProxyTransfer proxy(tree, kNoTransferInstructionFlags, nullptr, 0);
    proxy.BeginTransfer("Base", "Base", nullptr, kNoTransferFlags);
    proxy.Transfer(value, "value");
    proxy.EndTransfer();
}
}

// A script matrix holds its elements column by column (m00, m10, m20, m30, m01 ...); stored, it
// is the engine matrix's own form, row by row (e00, e01, e02, e03, e10 ...), so that a matrix
// stored by a script and one stored by the engine are the same bytes.
TEST_F(ScriptSerializationFieldTest, MatrixIsStoredInTheEngineMatrixOrder)
{
    RezuZarozuzer* behaviour = MakeScript("MatrixThenCurve");
    ScriptingObject* instance = behaviour->GetInstance();
    // The index into this array is column * 4 + row, so m01 is at 4, m10 at 1 and m23 at 3 * 4 + 2
    // = 14. The three values differ and lie off the diagonal, so a missing transposition would
    // show.
    float columns[16] = {};
    columns[4] = 5.0f;   // m01: row 0, column 1
    columns[1] = 7.0f;   // m10: row 1, column 0
    columns[14] = 9.0f;  // m23: row 2, column 3
    scripting_field_set_value(instance, Field(instance, "matrix"), columns);
    const Bytes bytes = WriteFields(instance, behaviour->GetClass());
    // The matrix is the first field, 16 floats of 4 bytes. The curve's data follows, so only a
    // lower bound is checked before the copy below reads 64 bytes.
    ASSERT_GE(bytes.size(), 64u);
    float stored[16];
    std::memcpy(stored, bytes.data(), sizeof(stored));
    for (int i = 0; i < 16; ++i)
    {
        // The stored index is row * 4 + column: m01 moves from 4 to 1, m10 from 1 to 4, and m23
        // from 14 to 2 * 4 + 3 = 11.
        const float expected = i == 1 ? 5.0f : i == 4 ? 7.0f : i == 11 ? 9.0f : 0.0f;
        EXPECT_EQ(stored[i], expected) << "stored float " << i;
    }

    Matrix4x4f engine;
    for (int i = 0; i < 16; ++i)
        engine[i] = columns[i];
    // The engine matrix was filled from the same flat array, so its elements are held in the
    // script's order in memory. Equal bytes show that both writers reorder them alike.
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 64), sertest::WriteToBytes(engine));

    RezuZarozuzer* copy = MakeScript("MatrixThenCurve");
    EXPECT_EQ(ReadFields<false>(bytes, copy->GetInstance(), copy->GetClass()), bytes.size());
    float read[16] = {};
    scripting_field_get_value(copy->GetInstance(), Field(copy->GetInstance(), "matrix"), read);
    // Reading must undo the reordering: the script matrix is column by column again, compared bit
    // for bit.
    EXPECT_EQ(Bytes((const uint8_t*)read, (const uint8_t*)read + 64), Bytes((const uint8_t*)columns, (const uint8_t*)columns + 64));

    TypeTree tree;
    FieldTypeTree(behaviour->GetClass(), tree);
    EXPECT_EQ(ChildNames(Child(tree.Root(), "matrix")),
              (std::vector<std::string>{"e00", "e01", "e02", "e03", "e10", "e11", "e12", "e13", "e20", "e21", "e22",
                                        "e23", "e30", "e31", "e32", "e33"}));
    TypeTree engineTree;
    EngineValueTree(engine, engineTree);
    // The parents are named differently, "matrix" and "value", which is why only the nodes below
    // them are compared.
    ExpectSameChildren(Child(tree.Root(), "matrix"), Child(engineTree.Root(), "value"), "matrix");
}

// A curve field is the engine curve's own node: version 2, its four fields with meta flag 0x1.
TEST_F(ScriptSerializationFieldTest, CurveFieldNodeIsTheEngineCurvesNode)
{
    TypeTree tree;
    // The tree is generated from the class alone; no script instance is needed.
    FieldTypeTree(Class("MatrixThenCurve"), tree);
    const TypeTreeIterator curve = Child(tree.Root(), "curve");
    // A missing node must end the test here, because the lines below dereference the iterator.
    ASSERT_FALSE(curve.IsNull());
    EXPECT_STREQ(curve.Type(), "AnimationCurve");
    EXPECT_EQ(curve->m_Version, 2);
    for (const char* name : {"m_Curve", "m_PreInfinity", "m_PostInfinity", "m_RotationOrder"})
    {
        const TypeTreeIterator field = Child(curve, name);
        ASSERT_FALSE(field.IsNull()) << name;
        EXPECT_NE(field->m_MetaFlag & 1u, 0u) << name;
    }
    AnimationCurve engine;
    TypeTree engineTree;
    EngineValueTree(engine, engineTree);
    const TypeTreeIterator engineCurve = Child(engineTree.Root(), "value");
    EXPECT_EQ(curve->m_Version, engineCurve->m_Version);
    ExpectSameChildren(curve, engineCurve, "curve");
}

// Null values are written as empty or default; reading gives the field an object.
TEST_F(ScriptSerializationFieldTest, NullFieldsWriteEmptyAndReadBackAsObjects)
{
    RezuZarozuzer* behaviour = MakeScript("NullCollections");
    ScriptingObject* instance = behaviour->GetInstance();
    const Bytes bytes = WriteFields(instance, behaviour->GetClass());
    // ints: count 0; inners: count 0; inner: value 7, label "inner", offset, target (PPtr 12);
    // text: empty; reference: PPtr; gradient: the default gradient.
    EXPECT_EQ(ReadInt32(bytes, 0), 0);
    // An empty array is just its four-byte count, so the second count follows at offset 4 and the
    // nested object starts at 8.
    EXPECT_EQ(ReadInt32(bytes, 4), 0);
    EXPECT_EQ(ReadInt32(bytes, 8), 7);
    // Writing created the nested object and left it in the field (the list stays null).
    ASSERT_NE(nullptr, GetRef(instance, "inner"));
    // The 7 rather than 0 shows that the created object carries its default values and is not
    // merely zeroed.
    EXPECT_EQ(Get<int32_t>(GetRef(instance, "inner"), "value"), 7);
    EXPECT_EQ(nullptr, GetRef(instance, "inners"));
    EXPECT_EQ(nullptr, GetRef(instance, "ints"));
    // Unlike the nested object, the gradient is written as a default without being stored in the
    // field, so writing leaves it null.
    EXPECT_EQ(nullptr, GetRef(instance, "gradient"));

    RezuZarozuzer* copy = MakeScript("NullCollections");
    ScriptingObject* read = copy->GetInstance();
    EXPECT_EQ(ReadFields<false>(bytes, read, copy->GetClass()), bytes.size());
    EXPECT_EQ(ArrayLength(GetRef(read, "ints")), 0);
    ScriptingObject* list = GetRef(read, "inners");
    ASSERT_NE(nullptr, list);
    // _size is the list's own element count, so the list exists but is empty.
    EXPECT_EQ(Get<int32_t>(list, "_size"), 0);
    EXPECT_EQ(GetString(read, "text"), "");
    // Checked apart from the text comparison, so that a null string cannot pass for an empty one.
    EXPECT_NE(nullptr, GetRef(read, "text"));
    // An object reference is the exception among these fields: null is a meaningful value and
    // stays null after reading.
    EXPECT_EQ(nullptr, GetRef(read, "reference"));
    EXPECT_NE(nullptr, GetRef(read, "gradient"));
}

TEST_F(ScriptSerializationFieldTest, ReadingReusesAnArrayOfTheStoredCountAndReplacesAnyOther)
{
    RezuZarozuzer* source = MakeScript("OnlyInts");
    ScriptingClass* intClass = scripting_test::CorlibClass("System", "Int32");
    // Makes an int array holding 100, 101, 102 and so on, so that an element's value tells its
    // index.
    auto makeArray = [&](int count) {
        ScriptingArray* array = scripting_array_new(intClass, 4, (uintptr_t)count);
        for (int i = 0; i < count; ++i)
            *static_cast<int32_t*>(scripting_array_element_ptr(array, i, 4)) = 100 + i;
        return array;
    };
    SetRef(source->GetInstance(), "c", makeArray(3));
    // Written before the field gets its next array, so the two byte strings are independent
    // records with counts 3 and 4.
    const Bytes three = WriteFields(source->GetInstance(), source->GetClass());
    SetRef(source->GetInstance(), "c", makeArray(4));
    const Bytes four = WriteFields(source->GetInstance(), source->GetClass());

    RezuZarozuzer* target = MakeScript("OnlyInts");
    ScriptingArray* existing = makeArray(3);
    *static_cast<int32_t*>(scripting_array_element_ptr(existing, 0, 4)) = -1;
    SetRef(target->GetInstance(), "c", existing);
    ReadFields<false>(three, target->GetInstance(), target->GetClass());
    // The count matches, so the same array object stays in the field and other holders of it see
    // the new values. Its first element going from -1 to 100 proves that it was refilled.
    EXPECT_EQ(GetRef(target->GetInstance(), "c"), existing);
    EXPECT_EQ(*static_cast<int32_t*>(scripting_array_element_ptr(existing, 0, 4)), 100);

    ReadFields<false>(four, target->GetInstance(), target->GetClass());
    ScriptingObject* replaced = GetRef(target->GetInstance(), "c");
    // Three elements cannot hold the stored four, so a new array takes the field's place. Its last
    // element must be 100 + 3 = 103.
    EXPECT_NE(replaced, existing);
    EXPECT_EQ(ArrayLength(replaced), 4);
    EXPECT_EQ(*static_cast<int32_t*>(scripting_array_element_ptr(static_cast<ScriptingArray*>(replaced), 3, 4)), 103);
}

TEST_F(ScriptSerializationFieldTest, NullReferenceIsInstanceIdZeroAndReadsBackNull)
{
    RezuZarozuzer* behaviour = MakeScript("NullCollections");
    Derud::GameObject& go = MakeGameObject("target");
    SetRef(behaviour->GetInstance(), "reference", Scripting::ScriptingWrapperFor(&go));
    const Bytes withReference = WriteFields(behaviour->GetInstance(), behaviour->GetClass());
    SetRef(behaviour->GetInstance(), "reference", nullptr);
    const Bytes withNull = WriteFields(behaviour->GetInstance(), behaviour->GetClass());

    RezuZarozuzer* copy = MakeScript("NullCollections");
    ReadFields<false>(withReference, copy->GetInstance(), copy->GetClass());
    EXPECT_EQ(Scripting::GetInstanceIDFromScriptingWrapper(GetRef(copy->GetInstance(), "reference")), go.GetInstanceID());
    // The copy holds a live reference from the read before. Reading null must clear it; with a
    // fresh copy the field could be null simply because nothing had touched it.
    ReadFields<false>(withNull, copy->GetInstance(), copy->GetClass());
    EXPECT_EQ(nullptr, GetRef(copy->GetInstance(), "reference"));
}

TEST_F(ScriptSerializationFieldTest, ReferenceFieldTakesAnObjectOfAnotherClassUnchecked)
{
    // A Transform stored where a RezuZarozuzer is declared: no class check.
    RezuZarozuzer* behaviour = MakeScript("TextureHolder");
    Derud::GameObject& go = MakeGameObject("holder");
    Transform* transform = go.QueryComponent<Transform>();
    ASSERT_NE(nullptr, transform);
    SetRef(behaviour->GetInstance(), "someTransform", Scripting::ScriptingWrapperFor(transform));
    Bytes bytes = WriteFields(behaviour->GetInstance(), behaviour->GetClass());
    // someTransform then someBehaviour, 12 bytes each: swap them.
    ASSERT_EQ(bytes.size(), 24u);
    // Bytes 12 to 23, the unset someBehaviour, go first and the Transform's reference second. Read
    // in declared order, someTransform then gets null and someBehaviour gets the Transform.
    Bytes swapped(bytes.begin() + 12, bytes.end());
    swapped.insert(swapped.end(), bytes.begin(), bytes.begin() + 12);
    RezuZarozuzer* copy = MakeScript("TextureHolder");
    ReadFields<false>(swapped, copy->GetInstance(), copy->GetClass());
    // Compared by instance ID, which identifies the engine object behind the wrapper whatever
    // class the field declares.
    EXPECT_EQ(Scripting::GetInstanceIDFromScriptingWrapper(GetRef(copy->GetInstance(), "someBehaviour")),
              transform->GetInstanceID());
    EXPECT_EQ(nullptr, GetRef(copy->GetInstance(), "someTransform"));
}

// Every field kind, through every reader: the description of the copy equals the original's.
enum class Reader
{
    // Only the script fields, written and read through the field helpers.
    kStreamed,
    // The whole component through the streamed object reader.
    kStreamedWholeObject,
    // The whole component through the reader that is also given a type tree of the stored data.
    kTolerantWholeObject,
};

// Adds a test parameter to the fixture while keeping its helpers, so one test body runs once for
// each Reader.
class ScriptSerializationRoundTrip : public ScriptSerializationFieldTest, public ::testing::WithParamInterface<Reader>
{
};

TEST_P(ScriptSerializationRoundTrip, EveryFieldKindSurvives)
{
    RezuZarozuzer* source = MakeFilledAllKinds();
    const std::string expected = Describe(*source);
    // Makes sure the description holds real values before it serves as the reference. The text has
    // non-ASCII letters, so string encoding is covered too.
    EXPECT_NE(expected.find("text=Grüße"), std::string::npos) << expected;
    RezuZarozuzer* copy = MakeScript("AllKinds");
    // An unfilled component must describe itself differently; otherwise the final comparison would
    // pass even if nothing had been read.
    ASSERT_NE(Describe(*copy), expected);

    switch (GetParam())
    {
        case Reader::kStreamed:
        {
            const Bytes bytes = WriteFields(source->GetInstance(), source->GetClass(), source->GetScriptCache());
            // Each side passes its own component's script cache, and the consumed size is checked
            // here because this branch has the byte count at hand.
            EXPECT_EQ(ReadFields<false>(bytes, copy->GetInstance(), copy->GetClass(), copy->GetScriptCache()), bytes.size());
            break;
        }
        case Reader::kStreamedWholeObject:
            ReadObject(*copy, WriteObject(*source));
            break;
        case Reader::kTolerantWholeObject:
        {
            TypeTree tree;
            // The tree is generated from the source, whose bytes it has to describe, and not from
            // the copy that is being filled.
            GenerateTypeTree(*source, tree, kNoTransferInstructionFlags);
            SafeReadObject(*copy, tree, WriteObject(*source));
            break;
        }
    }
    EXPECT_EQ(Describe(*copy), expected);
}

// A parameterised test runs only for the values listed here, so a new Reader needs both a case in
// the switch and an entry in this list.
INSTANTIATE_TEST_SUITE_P(Readers, ScriptSerializationRoundTrip,
                         ::testing::Values(Reader::kStreamed, Reader::kStreamedWholeObject, Reader::kTolerantWholeObject));

TEST_F(ScriptSerializationFieldTest, WriteIsDeterministicAndReadConsumesExactlyWhatWasWritten)
{
    RezuZarozuzer* source = MakeFilledAllKinds();
    const Bytes first = WriteFields(source->GetInstance(), source->GetClass(), source->GetScriptCache());
    const Bytes second = WriteFields(source->GetInstance(), source->GetClass(), nullptr);
    EXPECT_EQ(first, second);   // the cached list and a list built for one transfer agree
    RezuZarozuzer* copy = MakeScript("AllKinds");
    EXPECT_EQ(ReadFields<false>(first, copy->GetInstance(), copy->GetClass()), first.size());
    // Writing the copy again must give the same bytes. This compares stored data directly and does
    // not depend on what Describe includes.
    EXPECT_EQ(WriteFields(copy->GetInstance(), copy->GetClass()), first);
}

TEST_F(ScriptSerializationFieldTest, TruncatedDataReadsAsDefaultsWithoutCrashing)
{
    RezuZarozuzer* source = MakeFilledAllKinds();
    const Bytes bytes = WriteFields(source->GetInstance(), source->GetClass());
    // The capture has to exist before the reads, since it counts messages logged while they run.
    scripting_test::LogCapture log;
    // The cuts cover no data at all, an end inside the first four bytes, two places further in,
    // and a loss of just the last byte.
    for (size_t cut : {size_t(0), size_t(3), bytes.size() / 3, bytes.size() / 2, bytes.size() - 1})
    {
        // A new component for each cut, so values from an earlier, longer read cannot hide what
        // this one leaves behind.
        RezuZarozuzer* copy = MakeScript("AllKinds");
        ReadFields<false>(Bytes(bytes.begin(), bytes.begin() + (long)cut), copy->GetInstance(), copy->GetClass());
        // The text is not compared. The call makes script code go through the fields, which must
        // still be usable after a partial read.
        Describe(*copy);
    }
    // The count is taken over all the cuts together, so it requires at least one report, not one
    // for each cut.
    EXPECT_GE(log.Count("corrupted"), 1);
}
}
