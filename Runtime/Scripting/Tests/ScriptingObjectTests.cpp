// Objects, boxing, fields, GC handles, strings and arrays of rank 1 to 3.

#include <cstring>

#include "Runtime/Containers/UTF16String.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Scripting/TrackedReferenceBase.h"
#include "Runtime/Scripting/Tests/ScriptingTestSupport.h"

using namespace scripting_test;

namespace
{
// Runs a static script method for the tests. The argument count takes part in the method lookup,
// so the caller must add its arguments before calling. A script exception becomes a non-fatal
// failure naming the method, and whatever Invoke gave back is still returned. ASSERT_* could not
// be used here, as it needs a function returning void.
ScriptingObject* CallStatic(const char* className, const char* methodName, ScriptingArguments& arguments)
{
    ScriptingInvocation invocation(TestMethod(className, methodName, arguments.GetCount()));
    invocation.arguments = arguments;
    ScriptingException* exception = nullptr;
    ScriptingObject* result = invocation.Invoke(&exception);
    EXPECT_EQ(nullptr, exception) << className << "." << methodName;
    return result;
}

// Looks the field up by name on the object's own class at each call. The getter writes through an
// untyped pointer, so the named field has to be a 32-bit integer.
int IntField(ScriptingObject* object, const char* name)
{
    int value = 0;
    scripting_field_get_value(object, scripting_class_get_field_from_name(scripting_object_get_class(object), name), &value);
    return value;
}

TEST(ScriptingObjects, NewRunsNoConstructorInitRunsIt)
{
    ScriptingClass* klass = TestClass("WithConstructor");
    ScriptingObject* object = scripting_object_new(klass);
    // Creation hands out zeroed memory: Value reads 0 here and becomes 42 only once
    // scripting_object_init has run the constructor. The Text initialiser is checked after that
    // call too, as field initialisers run as part of construction.
    EXPECT_EQ(0, IntField(object, "Value"));
    EXPECT_EQ(klass, scripting_object_get_class(object));
    scripting_object_init(object);
    EXPECT_EQ(42, IntField(object, "Value"));
    EXPECT_EQ("field initialiser",
              ToString(scripting_object_get_ref_field(object, scripting_class_get_field_from_name(klass, "Text"))));
    EXPECT_EQ(nullptr, scripting_object_new(nullptr));
}

TEST(ScriptingObjects, ThrowingConstructorIsCaughtAndLogged)
{
    ScriptingObject* object = scripting_object_new(TestClass("ThrowingConstructor"));
    ScriptingException* exception = nullptr;
    // This entry point hands the exception to the caller through the out parameter, while
    // RuntimeObjectInitLogException below runs the constructor on the same object again and turns
    // the exception into a log entry.
    scripting_object_invoke_default_constructor(object, &exception);
    // Fatal on failure, because the next check reads the class name from the exception.
    ASSERT_NE(nullptr, exception);
    EXPECT_STREQ("InvalidOperationException", scripting_object_get_class_name(exception));

    LogCapture log;
    Scripting::RuntimeObjectInitLogException(object);
    ASSERT_EQ(1, log.Count("constructor failed on purpose"));
    EXPECT_EQ(4, log.Entries()[0].logType); // an exception
    // A null object is accepted and logs nothing, so the entry count stays at the 1 left by the
    // call before.
    Scripting::RuntimeObjectInitLogException(nullptr);
    EXPECT_EQ(1u, log.Entries().size());
}

TEST(ScriptingObjects, BoxAndUnbox)
{
    int value = 1234;
    ScriptingObject* boxed = scripting_value_box(CorlibClass("System", "Int32"), &value);
    EXPECT_EQ(CorlibClass("System", "Int32"), scripting_object_get_class(boxed));
    // Unboxing yields a pointer to the value inside the box, so it must be read as the exact type
    // that was boxed.
    EXPECT_EQ(1234, *static_cast<int*>(scripting_object_unbox(boxed)));
    EXPECT_TRUE(scripting_object_is_instance_of(boxed, CorlibClass("System", "ValueType")));
    EXPECT_FALSE(scripting_object_is_instance_of(boxed, CorlibClass("System", "String")));
    EXPECT_EQ(nullptr, scripting_object_unbox(nullptr));
}

TEST(ScriptingObjects, FieldsThroughRuntimeOffsets)
{
    ScriptingClass* holder = TestClass("Holder");
    ScriptingObject* object = scripting_object_new(holder);
    ScriptingField* reference = scripting_class_get_field_from_name(holder, "Reference");
    ScriptingField* number = scripting_class_get_field_from_name(holder, "Number");
    // Offsets include the runtime's header; the engine only ever uses the runtime's figure.
    EXPECT_GE(scripting_field_get_offset(reference), (int)(2 * sizeof(void*)));
    EXPECT_EQ(holder, scripting_field_get_parent(reference));
    double d = 2.5;
    // Value fields are set and read through a pointer to native storage of the same size, here a
    // double. Reference fields take the object itself and have their own pair of calls, used
    // below.
    scripting_field_set_value(object, number, &d);
    double back = 0;
    scripting_field_get_value(object, number, &back);
    EXPECT_EQ(2.5, back);
    ScriptingString* text = scripting_string_new("kept");
    scripting_object_set_ref_field(object, reference, text);
    EXPECT_EQ(text, scripting_object_get_ref_field(object, reference));
}

TEST(ScriptingObjects, PinnedHandleKeepsObjectInPlaceThroughCollections)
{
    ScriptingClass* holder = TestClass("Holder");
    ScriptingObject* object = scripting_object_new(holder);
    ScriptingField* name = scripting_class_get_field_from_name(holder, "Name");
    scripting_object_set_ref_field(object, name, scripting_string_new("pinned"));
    // The handle does two jobs: it keeps the object alive once the local pointer is cleared, and
    // it pins it, so the address noted below must still match after the collections.
    ScriptingGCHandle handle = scripting_gchandle_new(object);
    ASSERT_NE(0u, handle);
    // A weak handle on an object that nothing else is given a reference to. It is present during
    // the collections and then freed; its target is not checked.
    ScriptingGCHandle weak = scripting_gchandle_new_weak(scripting_object_new(holder));
    // Kept as a plain number for the comparison at the end. The object itself is fetched again
    // through the handle, not through this value.
    const uintptr_t address = reinterpret_cast<uintptr_t>(object);
    object = nullptr;

    ScriptingArguments rounds;
    rounds.AddInt(20);
    CallStatic("Arrays", "Churn", rounds);
    scripting_gc_collect(scripting_gc_maxgeneration());

    ScriptingObject* target = scripting_gchandle_get_target(handle);
    EXPECT_EQ(address, reinterpret_cast<uintptr_t>(target));
    EXPECT_EQ("pinned", ToString(scripting_object_get_ref_field(target, name)));
    scripting_gchandle_free(handle);
    // Zero is the null handle in both directions: it resolves to a null target, and asking for a
    // handle on null returns it.
    EXPECT_EQ(nullptr, scripting_gchandle_get_target(0));
    EXPECT_EQ(0u, scripting_gchandle_new(nullptr));
    // Weak handles take up an entry as well and need the same explicit free.
    scripting_gchandle_free(weak);
}

// A borrow reads the script string's own characters, which stay where they are through
// collections until the borrow lets them go; copies own theirs, and the text goes back as a new
// script string.
TEST(ScriptingStrings, ABorrowReadsTheScriptCharactersPinnedUntilItLetsThemGo)
{
    // The literal is split before the "e" because a hex escape takes in every hex digit that
    // follows, and "e" is one. The text is 11 bytes of UTF-8 but 7 UTF-16 units, since the two
    // accented letters take two bytes each and the euro sign three.
    const char* const kText = "Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC";
    const UTF16String expected(kText);
    // Handles may already exist when the test starts, so later checks compare with this count and
    // not with zero. A live borrow accounts for exactly one more.
    const int handles = scripting_gchandle_count();
    UTF16String borrowed;
    borrowed.BorrowString(scripting_string_new(kText));
    ASSERT_TRUE(borrowed.IsBorrowed());
    EXPECT_FALSE(borrowed.OwnsData());
    EXPECT_EQ(handles + 1, scripting_gchandle_count());
    ASSERT_EQ(expected.GetLength(), borrowed.GetLength());
    // Remembered so that the check after the collections can tell pinned characters from ones that
    // were moved or copied, which would have equal text at another address.
    const UTF16* characters = borrowed.GetData();

    // Nothing native refers to the string but the borrow.
    ScriptingArguments rounds;
    rounds.AddInt(20);
    CallStatic("Arrays", "Churn", rounds);
    scripting_gc_collect(scripting_gc_maxgeneration());
    EXPECT_EQ(characters, borrowed.GetData());
    EXPECT_EQ(0, std::memcmp(expected.GetData(), borrowed.GetData(), sizeof(UTF16) * expected.GetLength()));

    // Copying a borrow allocates: the copy has its own buffer and takes no handle, so the count
    // stays at one above the start and the copy does not depend on the script string staying
    // pinned.
    UTF16String copy(borrowed);
    EXPECT_TRUE(copy.OwnsData());
    EXPECT_FALSE(copy.IsBorrowed());
    EXPECT_NE(characters, copy.GetData());
    EXPECT_EQ(handles + 1, scripting_gchandle_count());
    EXPECT_EQ(std::string(kText), scripting_cpp_string_for(borrowed.GetScriptingString()));
    EXPECT_EQ(std::string(kText), scripting_cpp_string_for(copy.GetScriptingString()));

    // A new borrow lets the last one go; null and empty strings borrow nothing.
    borrowed.BorrowString(scripting_string_new("a\xF0\x9F\x98\x80"));
    // One above the start and not two: the handle of the earlier borrow was released when the new
    // one was taken.
    EXPECT_EQ(handles + 1, scripting_gchandle_count());
    // One unit for "a" plus a surrogate pair for U+1F600 gives 3, though the UTF-8 text has 5
    // bytes.
    EXPECT_EQ(3, borrowed.GetLength());
    EXPECT_EQ(std::string("a\xF0\x9F\x98\x80"), scripting_cpp_string_for(borrowed.GetScriptingString()));
    // The first pass, with null, drops the borrow still held from above, so the count falls back
    // to the starting value. The second shows that an empty string takes no handle either. The
    // cast is needed because a braced list must have a single element type.
    for (ScriptingString* nothing : {static_cast<ScriptingString*>(nullptr), scripting_string_new("")})
    {
        borrowed.BorrowString(nothing);
        EXPECT_TRUE(borrowed.IsEmpty());
        EXPECT_FALSE(borrowed.IsBorrowed());
        EXPECT_EQ(nullptr, borrowed.GetData());
        EXPECT_EQ(handles, scripting_gchandle_count());
        EXPECT_EQ(nullptr, borrowed.GetScriptingString());
    }
    {
        // The borrow is left in place at the closing brace, so only the destructor can release the
        // handle that the count after the block expects to be gone.
        UTF16String scoped;
        scoped.BorrowString(scripting_string_new("kept for a while"));
        EXPECT_EQ(handles + 1, scripting_gchandle_count());
    }
    EXPECT_EQ(handles, scripting_gchandle_count());
}

// One text and its expected length. The length is in UTF-16 code units, which differs from both
// the byte count and the number of characters once the text leaves ASCII.
struct StringCase
{
    const char* utf8;
    int codeUnits;
};

// Adds nothing to the base class; it exists to bind StringCase as the parameter type for TEST_P
// and the suite instantiation.
class ScriptingStringRoundTrip : public testing::TestWithParam<StringCase>
{
};

// Checks each text twice, first with the native string calls alone and then by passing the UTF-8
// to a script method that reports the length it sees. The texts are NUL-terminated, so embedded
// NULs need a test of their own.
TEST_P(ScriptingStringRoundTrip, Utf8ToScriptAndBack)
{
    const StringCase& c = GetParam();
    ScriptingString* string = scripting_string_new(c.utf8);
    EXPECT_EQ(c.codeUnits, scripting_string_length(string));
    EXPECT_EQ(std::string(c.utf8), scripting_cpp_string_for(string));
    // And through script code.
    ScriptingArguments arguments;
    arguments.AddString(c.utf8);
    EXPECT_EQ(c.codeUnits, UnboxInt(CallStatic("Strings", "Length", arguments)));
}

// Expected lengths by example: the third text is 5 bytes but 3 units, as each accented letter
// takes two bytes and one unit. The last is 1 + 2 + 1 + 2 = 6 units. Its literal is split before
// "b", which would otherwise be read as part of the hex escape.
INSTANTIATE_TEST_SUITE_P(
    Texts, ScriptingStringRoundTrip,
    testing::Values(StringCase{"", 0}, StringCase{"plain ascii", 11}, StringCase{"\xC3\xA9t\xC3\xA9", 3},
                    StringCase{"\xE2\x82\xAC", 1},
                    // U+1F600 and U+10348: four UTF-8 bytes, two code units (a surrogate pair) each.
                    StringCase{"\xF0\x9F\x98\x80", 2}, StringCase{"a\xF0\x9F\x98\x80" "b\xF0\x90\x8D\x88", 6}));

TEST(ScriptingStrings, SurrogatePairsFromScriptBecomeFourByteSequences)
{
    ScriptingArguments none;
    ScriptingObject* faces = CallStatic("Strings", "Faces", none);
    // Fatal on failure, since the script method below is asked for a unit by index and needs the
    // string to be as long as expected.
    ASSERT_EQ(6, scripting_string_length(static_cast<ScriptingString*>(faces)));
    EXPECT_EQ(std::string("a\xF0\x9F\x98\x80" "b\xF0\x90\x8D\x88"), ToString(faces));
    // The high surrogate of U+1F600 is unit 1.
    ScriptingArguments unit;
    unit.AddObject(faces);
    unit.AddInt(1);
    // U+1F600 less 0x10000 is 0xF600. Its top ten bits are 0x3D, giving the high surrogate 0xD83D,
    // and its low ten bits are 0x200, giving 0xDE00, the pair used in the loop below.
    EXPECT_EQ(0xD83D, UnboxInt(CallStatic("Strings", "CodeUnit", unit)));
    // UTF-16 in, UTF-8 out: the buffer of four bytes per unit always suffices, even for text
    // that is nothing but pairs.
    std::vector<uint16_t> units;
    std::string expected;
    // Fifty pairs make 100 units and 200 bytes of UTF-8, which is two bytes per unit and so half
    // of a buffer sized at four.
    for (int i = 0; i < 50; ++i)
    {
        units.push_back(0xD83D);
        units.push_back(0xDE00);
        expected += "\xF0\x9F\x98\x80";
    }
    EXPECT_EQ(expected, scripting_cpp_string_for(scripting_string_new_utf16(units.data(), (int)units.size())));
}

TEST(ScriptingStrings, NullEmptyAndEmbeddedNul)
{
    // Null is a valid argument for both calls and acts as an empty string, so callers need no
    // check of their own.
    EXPECT_EQ("", scripting_cpp_string_for(nullptr));
    EXPECT_EQ(0, scripting_string_length(nullptr));
    ScriptingString* withNul = scripting_string_new("x\0y", 3);
    EXPECT_EQ(3, scripting_string_length(withNul));
    // The expected value needs its length as well: built from the bare literal, std::string would
    // stop at the NUL and hold just "x".
    EXPECT_EQ(std::string("x\0y", 3), scripting_cpp_string_for(withNul));
    ScriptingArguments none;
    EXPECT_EQ(std::string("x\0y", 3), ToString(CallStatic("Strings", "WithNul", none)));
}

TEST(ScriptingArrays, OneDimensionalFromNativeAndFromScript)
{
    ScriptingClass* intClass = CorlibClass("System", "Int32");
    ScriptingArray* array = scripting_array_new(intClass, sizeof(int), 5);
    ASSERT_EQ(5u, scripting_array_length(array));
    EXPECT_EQ(1, scripting_array_rank(array));
    // Asked of the array's class, not of the element class, and it must agree with the size passed
    // at creation.
    EXPECT_EQ(4, scripting_array_element_size(scripting_object_get_class(array)));
    for (int i = 0; i < 5; ++i)
        *static_cast<int*>(scripting_array_element_ptr(array, i, sizeof(int))) = i + 1;
    ScriptingArguments arguments;
    arguments.AddArray(array);
    // The script weights each element by its position counted from one. With elements 1 to 5 that
    // gives 1 + 4 + 9 + 16 + 25 = 55, so a shifted or swapped element changes the sum.
    EXPECT_EQ(1 * 1 + 2 * 2 + 3 * 3 + 4 * 4 + 5 * 5, UnboxLong(CallStatic("Arrays", "Weighted1", arguments)));

    ScriptingArguments count;
    count.AddInt(4);
    ScriptingArray* range = scripting_cast_object_to_array(CallStatic("Arrays", "Range", count));
    ASSERT_EQ(4u, scripting_array_length_safe(range));
    EXPECT_EQ(30, *static_cast<int*>(scripting_array_element_ptr(range, 3, sizeof(int))));
    // These two accept null and report length 0. The plain scripting_array_length is used in this
    // test only on an array known to exist.
    EXPECT_EQ(0u, scripting_array_length_safe(nullptr));
    EXPECT_EQ(0u, GetScriptingArraySize(nullptr));
}

// Arrays of megabytes get huge-page advice over the 2 MB blocks inside their elements: each still
// starts zeroed, holds what is written to every element, and another such array made beside it
// leaves it as it was. Lengths around the block size, with the elements on odd offsets of it.
TEST(ScriptingArrays, LargeArraysStartZeroedAndKeepWhatIsWritten)
{
    ScriptingClass* intClass = CorlibClass("System", "Int32");
    // 2 << 20 is 2,097,152 bytes, the block size the lengths below are placed around.
    const uintptr_t block = uintptr_t(2) << 20;
    // Each size is a multiple of four, so the division below is exact: block - 4 gives 524,287
    // elements and block + 4 gives 524,289. The last size covers several blocks and ends part of
    // the way into another.
    for (const uintptr_t bytes : {block - 4, block + 4, 2 * block - 4, 2 * block + 12, 5 * block + 4 * 1234})
    {
        const uintptr_t length = bytes / 4;
        ScriptingArray* array = scripting_array_new(intClass, sizeof(int), length);
        ASSERT_EQ(length, scripting_array_length(array));
        int* elements = static_cast<int*>(scripting_array_element_ptr(array, 0, sizeof(int)));
        // The whole array is scanned before anything is written, and the result is gathered in one
        // flag, so a failure reports the size once and not once for each element.
        bool zero = true;
        for (uintptr_t i = 0; i < length; ++i)
            zero = zero && elements[i] == 0;
        EXPECT_TRUE(zero) << bytes;
        for (uintptr_t i = 0; i < length; ++i)
            elements[i] = int(i + 1);

        ScriptingArray* beside = scripting_array_new(intClass, sizeof(int), length);
        ASSERT_NE(nullptr, beside);
        // Sets every element of the neighbour to -1. If the two arrays shared any memory, the
        // script's sum over the first one would no longer match.
        std::memset(scripting_array_element_ptr(beside, 0, sizeof(int)), 0xff, length * 4);

        ScriptingArguments arguments;
        arguments.AddArray(array);
        uint64_t weighted = 0;  // wraps as the script's unchecked sum does
        for (uintptr_t i = 0; i < length; ++i)
            weighted += uint64_t(i + 1) * uint64_t(i + 1);
        EXPECT_EQ(int64_t(weighted), UnboxLong(CallStatic("Arrays", "Weighted1", arguments))) << bytes;
    }
}

TEST(ScriptingArrays, TwoDimensionalRowMajor)
{
    ScriptingArray* array = scripting_array_new_2d(CorlibClass("System", "Int32"), sizeof(int), 3, 4);
    EXPECT_EQ(2, scripting_array_rank(array));
    EXPECT_EQ(12u, scripting_array_length(array));
    EXPECT_EQ(3u, scripting_array_dimension_length(array, 0));
    EXPECT_EQ(4u, scripting_array_dimension_length(array, 1));
    // Dimensions count from 0, and asking for one beyond the rank gives 0.
    EXPECT_EQ(0u, scripting_array_dimension_length(array, 2));
    long long expected = 0;
    for (int i = 0; i < 3; ++i)
    {
        for (int j = 0; j < 4; ++j)
        {
            // For i = 1 and j = 2 the value is 10, stored at flat index 6, and it adds 10 * 103 =
            // 1030. Values and weights both rise strictly in row-major order, so the expected sum
            // is the largest possible and any other element order gives a smaller one.
            const int value = i * 7 + j + 1;
            *static_cast<int*>(scripting_array_element_ptr(array, i * 4 + j, sizeof(int))) = value;
            expected += (long long)value * (i * 100 + j + 1);
        }
    }
    ScriptingArguments arguments;
    arguments.AddArray(array);
    EXPECT_EQ(expected, UnboxLong(CallStatic("Arrays", "Weighted2", arguments)));
}

TEST(ScriptingArrays, ThreeDimensionalOfDoubles)
{
    ScriptingArray* array = scripting_array_new_3d(CorlibClass("System", "Double"), sizeof(double), 2, 3, 4);
    EXPECT_EQ(3, scripting_array_rank(array));
    EXPECT_EQ(24u, scripting_array_length(array));
    EXPECT_EQ(2u, scripting_array_dimension_length(array, 0));
    EXPECT_EQ(4u, scripting_array_dimension_length(array, 2));
    // The array class for a given element class and rank is one shared object, so comparing
    // pointers is enough.
    EXPECT_EQ(scripting_array_class_get(CorlibClass("System", "Double"), 3), scripting_object_get_class(array));
    double expected = 0;
    // Runs on through all three loops without being reset, which makes the last index the fastest:
    // [1,2,3] lands at 12 + 8 + 3 = 23.
    int flat = 0;
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 4; ++k, ++flat)
            {
                // At [1,2,3] the value is 24 and the weight 10204, adding 244,896. As in the
                // two-dimensional test, both rise together, so a wrong order lowers the sum. All
                // terms are small whole numbers, so the double total is exact and the cast at the
                // end loses nothing.
                const double value = flat + 1;
                *static_cast<double*>(scripting_array_element_ptr(array, flat, sizeof(double))) = value;
                expected += value * (i * 10000 + j * 100 + k + 1);
            }
    ScriptingArguments arguments;
    arguments.AddArray(array);
    EXPECT_EQ((long long)expected, UnboxLong(CallStatic("Arrays", "Weighted3", arguments)));
}

TEST(ScriptingArrays, ReferenceElementsGoThroughTheBarrierAndSurviveCollection)
{
    ScriptingClass* holder = TestClass("Holder");
    ScriptingField* name = scripting_class_get_field_from_name(holder, "Name");
    ScriptingObject* objects[3];
    for (int i = 0; i < 3; ++i)
    {
        objects[i] = scripting_object_new(holder);
        scripting_object_set_ref_field(objects[i], name, scripting_string_new(i == 0 ? "zero" : i == 1 ? "one" : "two"));
    }
    // Leaves a hole in the middle, so the conversion also has to carry a null element over; the
    // script prints it as "null".
    objects[1] = nullptr;
    ScriptingArray* array = Scripting::CreateScriptingArrayFromScriptingObjects(objects, 3, holder);
    // Keeps the array alive and, as handles pin, in place, so the raw array pointer is still good
    // after Churn. Only the array is pinned, not its elements.
    ScriptingGCHandle keep = scripting_gchandle_new(array);
    for (int i = 0; i < 3; ++i)
        objects[i] = nullptr;

    // The elements are young and unreferenced but by the array: a collection moves them, and
    // only stores that went through the barrier are seen.
    ScriptingArguments rounds;
    rounds.AddInt(20);
    CallStatic("Arrays", "Churn", rounds);
    ScriptingArguments arguments;
    arguments.AddArray(array);
    EXPECT_EQ("zero,null,two", ToString(CallStatic("Arrays", "JoinHolders", arguments)));
    EXPECT_EQ("two", ToString(scripting_object_get_ref_field(Scripting::GetScriptingArrayObjectElementNoRefImpl(array, 2), name)));
    // One accessor returns the element and the other a pointer to its slot; reading through the
    // slot must give the same object.
    EXPECT_EQ(Scripting::GetScriptingArrayObjectElementNoRefImpl(array, 2), *Scripting::GetScriptingArrayObjectElementImpl(array, 2));
    scripting_gchandle_free(keep);
}

TEST(ScriptingArrays, RecordsHoldingReferencesAreCopiedThroughTheBarrier)
{
    ScriptingClass* tagged = TestClass("Tagged");
    ScriptingClass* holder = TestClass("Holder");
    ScriptingField* name = scripting_class_get_field_from_name(tagged, "Name");
    ScriptingField* weight = scripting_class_get_field_from_name(tagged, "Weight");
    ScriptingField* owner = scripting_class_get_field_from_name(tagged, "Owner");
    ScriptingField* count = scripting_class_get_field_from_name(tagged, "Count");
    // The element size is passed as 0, and no native struct mirrors Tagged here. The elements are
    // therefore written whole with scripting_array_set_value and not through a typed element
    // pointer.
    ScriptingArray* array = scripting_array_new(tagged, 0, 3);
    ScriptingGCHandle keep = scripting_gchandle_new(array);
    // The array grows old first: a young record's references stored into it are seen by the next
    // young collection only through the barrier.
    scripting_gc_collect(scripting_gc_maxgeneration());
    scripting_gc_collect(scripting_gc_maxgeneration());
    // Steps by two so that element 1 is not written. It must come out of the collections as it was
    // created, which the script prints as "null:0:null:0".
    for (int i = 0; i < 3; i += 2)
    {
        // The record is put together in a box, because the field calls work on objects. Its
        // finished contents are then copied into the array.
        ScriptingObject* box = scripting_object_new(tagged);
        ScriptingObject* owned = scripting_object_new(holder);
        scripting_object_set_ref_field(owned, scripting_class_get_field_from_name(holder, "Name"), scripting_string_new(i == 0 ? "ann" : "bo"));
        scripting_object_set_ref_field(box, name, scripting_string_new(i == 0 ? "zero" : "two"));
        scripting_object_set_ref_field(box, owner, owned);
        // For i = 0 the weight is 0.5 and the count 10; for i = 2 they are 2.5 and 12.
        double w = 0.5 + i;
        int c = 10 + i;
        scripting_field_set_value(box, weight, &w);
        scripting_field_set_value(box, count, &c);
        // Unboxing gives the address of the record inside the box, and the class passed along
        // describes what is copied. The record holds references in Name and Owner, so a plain
        // memory copy would leave out the barrier.
        scripting_array_set_value(array, (uintptr_t)i, tagged, scripting_object_unbox(box));
    }
    ScriptingArguments rounds;
    rounds.AddInt(20);
    CallStatic("Arrays", "Churn", rounds);
    ScriptingArguments arguments;
    arguments.AddArray(array);
    // Each element prints as name, weight, owner's name and count. Both strings and the owner are
    // reachable only through the array by now, so their text shows that the collector followed the
    // copied references.
    EXPECT_EQ("zero:0.5:ann:10,null:0:null:0,two:2.5:bo:12", ToString(CallStatic("Arrays", "JoinTagged", arguments)));
    scripting_gchandle_free(keep);
}

TEST(ScriptingArrays, StringVectorToScriptingKeepsEmbeddedNul)
{
    // The second text is given with its length of 7, because the conversion from a bare literal
    // would end at the NUL after "se".
    ScriptingArray* array = StringVectorToScripting({"first", std::string("se\0cond", 7), ""});
    ASSERT_EQ(3u, scripting_array_length(array));
    EXPECT_EQ(std::string("se\0cond", 7), scripting_cpp_string_for(Scripting::GetScriptingArrayStringElementNoRefImpl(array, 1)));
    Scripting::SetScriptingArrayStringElementImpl(array, 2, scripting_string_new("third"));
    ScriptingArguments arguments;
    arguments.AddArray(array);
    // The length is 5 + 1 + 7 + 1 + 5 = 19, separators and the NUL included. "third" shows that
    // the store above replaced the empty string.
    EXPECT_EQ(std::string("first|se\0cond|third", 19), ToString(CallStatic("Arrays", "Join", arguments)));
    // An empty vector gives an array of length 0.
    EXPECT_EQ(0u, scripting_array_length(StringVectorToScripting({})));
}

TEST(ScriptingLists, GenericListAndItsBackingArray)
{
    ScriptingArguments count;
    count.AddInt(3);
    ScriptingObject* list = CallStatic("Arrays", "MakeList", count);
    ScriptingClass* listClass = scripting_object_get_class(list);
    EXPECT_TRUE(Scripting::IsSystemCollectionsGenericList(listClass));
    EXPECT_FALSE(Scripting::IsSystemCollectionsGenericList(TestClass("Holder")));
    // For a class that is not a generic list the lookup returns null, so callers can tell the two
    // apart without a separate check.
    EXPECT_EQ(nullptr, Scripting::BackingArrayFieldForListOfT(TestClass("Holder")));
    ScriptingField* items = Scripting::BackingArrayFieldForListOfT(listClass);
    ASSERT_NE(nullptr, items);
    ScriptingArray* backing = scripting_cast_object_to_array(scripting_object_get_ref_field(list, items));
    // At least 3 and not exactly 3: a list's backing array is sized by capacity, which may be
    // larger than the number of items, so its length must not be taken for the list's count.
    ASSERT_GE(scripting_array_length(backing), 3u);
    EXPECT_EQ("item2", scripting_cpp_string_for(Scripting::GetScriptingArrayStringElementNoRefImpl(backing, 2)));
}

TEST(ScriptingFields, UnsupportedEnumMessage)
{
    ScriptingClass* holder = TestClass("Holder");
    // Number is a double, which makes it a handy field for the message. The type appears with its
    // namespace, the field and class by their short names.
    EXPECT_EQ("Unsupported enum type 'System.Double' used for field 'Number' in class 'Holder'",
              Scripting::ErrorMessageForUnsupportedEnumField(scripting_class_get_field_from_name(holder, "Number")));
}

TEST(ScriptingWrappers, FieldsAtTheRuntimesOffsets)
{
    // The wrapper accessors depend on offsets set up beforehand. Without them the checks below
    // would mean nothing, so the test stops here.
    ASSERT_TRUE(Scripting::IsWrapperLayoutKnown());
    // Right after the header, at the offsets the runtime reports (never a constant).
    EXPECT_EQ(scripting_field_get_offset(
                  scripting_class_get_field_from_name(scripting_class_from_fullname("VuzerAroved.dll", "VuzerAroved", "Object"), "instanceID")),
              Scripting::GetWrapperInstanceIDOffset());
    EXPECT_LT(Scripting::GetWrapperInstanceIDOffset(), Scripting::GetWrapperCachedPtrOffset());

    ScriptingObject* wrapper = scripting_object_new(TestClass("Wrapped"));
    // Only the address of this local matters; it is stored and compared as an opaque pointer.
    int native = 0;
    Scripting::SetInstanceIDOnScriptingWrapper(wrapper, -4242);
    Scripting::SetCachedPtrOnScriptingWrapper(wrapper, &native);
    EXPECT_EQ(-4242, Scripting::GetInstanceIDFromScriptingWrapper(wrapper));
    EXPECT_EQ(&native, Scripting::GetCachedPtrFromScriptingWrapper(wrapper));
    // The script side sees the same value.
    ScriptingInvocation read(wrapper, "ReadInstanceID");
    EXPECT_EQ(-4242, UnboxInt(read.Invoke()));
    // The subclass's own field lies behind the two.
    EXPECT_GT(scripting_field_get_offset(scripting_class_get_field_from_name(TestClass("Wrapped"), "Extra")),
              Scripting::GetWrapperCachedPtrOffset());

    // A null wrapper reads as instance ID 0 and a null pointer, so the getters can be called
    // without a check.
    EXPECT_EQ(0, Scripting::GetInstanceIDFromScriptingWrapper(nullptr));
    EXPECT_EQ(nullptr, Scripting::GetCachedPtrFromScriptingWrapper(nullptr));
}

TEST(ScriptingWrappers, LayoutIsRefusedForAClassWithoutTheTwoFields)
{
    LogCapture log;
    // The layout is shared state, and a refused class also clears the one known before, as the
    // next check shows.
    EXPECT_FALSE(Scripting::SetWrapperLayoutFromClass(TestClass("Holder")));
    EXPECT_FALSE(Scripting::IsWrapperLayoutKnown());
    EXPECT_EQ(1, log.Count("does not start with"));
    ScriptingObject* wrapper = scripting_object_new(TestClass("Wrapped"));
    // With no layout the setter logs and writes nothing. The ID is read back as 0 and not 5 at the
    // end of the test, once the offsets are known again.
    Scripting::SetInstanceIDOnScriptingWrapper(wrapper, 5);
    EXPECT_EQ(1, log.Count("layout is not known"));
    // Puts the real layout back, which also has to happen for the sake of other tests, since those
    // that use wrappers expect it to be known.
    EXPECT_TRUE(Scripting::SetWrapperLayoutFromClass(scripting_class_from_fullname("VuzerAroved.dll", "VuzerAroved", "Object")));
    EXPECT_EQ(0, Scripting::GetInstanceIDFromScriptingWrapper(wrapper));
}

TEST(ScriptingWrappers, TrackedReferenceKeepsOneWrapper)
{
    TrackedReferenceBase reference;
    ScriptingClass* klass = TestClass("TrackedLike");
    // The first call creates the wrapper and stores its handle in the reference. The second finds
    // that handle and returns the same object, so script code sees one identity for each native
    // thing.
    ScriptingObject* first = Scripting::TrackedReferenceBaseToScriptingObjectImpl(&reference, klass);
    ASSERT_NE(nullptr, first);
    EXPECT_NE(0u, reference.m_MonoObjectReference);
    EXPECT_EQ(first, Scripting::TrackedReferenceBaseToScriptingObjectImpl(&reference, klass));
    void* stored = nullptr;
    // The wrapper points back to the native side: its Native field holds the address of the
    // reference.
    scripting_field_get_value(first, scripting_class_get_field_from_name(klass, "Native"), &stored);
    EXPECT_EQ(&reference, stored);
    EXPECT_EQ(nullptr, Scripting::TrackedReferenceBaseToScriptingObjectImpl(nullptr, klass));
    EXPECT_EQ(nullptr, Scripting::ScriptingObjectNULL(klass));
    // Nothing detaches this reference, so its handle is freed by hand; DetachTrackedReference in
    // the next test does that itself.
    scripting_gchandle_free(reference.m_MonoObjectReference);
}

// Destroying the tracked thing leaves its wrapper pointing at nothing, not at freed memory.
TEST(ScriptingWrappers, DetachingATrackedReferenceClearsItsWrapperAndFreesTheHandle)
{
    TrackedReferenceBase reference;
    Scripting::DetachTrackedReference(reference);  // no wrapper: nothing to do
    EXPECT_EQ(0u, reference.m_MonoObjectReference);
    ScriptingClass* klass = TestClass("TrackedLike");
    ScriptingObject* wrapper = Scripting::TrackedReferenceBaseToScriptingObjectImpl(&reference, klass);
    ASSERT_NE(nullptr, wrapper);
    // Detaching gives up the reference's own handle, so a second one is taken to keep the wrapper
    // alive and its pointer usable for the read that follows.
    ScriptingGCHandle keep = scripting_gchandle_new(wrapper);
    Scripting::DetachTrackedReference(reference);
    EXPECT_EQ(0u, reference.m_MonoObjectReference);
    // Starts out as the old address, so the null expected below has to come from the field and
    // cannot be left over from the initial value.
    void* stored = &reference;
    scripting_field_get_value(wrapper, scripting_class_get_field_from_name(klass, "Native"), &stored);
    EXPECT_EQ(nullptr, stored);
    scripting_gchandle_free(keep);
}
}
