// The user-info conversions against the script runtime's own collections: the runtime starts
// once for the whole test program (the corlib alone is needed).

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "PlatformDependent/iPhonePlayer/iPhoneNotificationsScripting.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

namespace
{
using host::PlistValue;

// A fatal failure in SetUp makes googletest skip the tests, so none of them runs against a runtime
// that did not start.
class ScriptRuntimeEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        const char* argv[] = {"iPhonePlayerTests"};
        ASSERT_TRUE(InitializeScriptingRuntimeFromMain(DERUD_MANAGED_DIR, DERUD_MANAGED_DIR, 1, argv));
    }
    void TearDown() override { CleanupScriptingRuntime(); }
};

// Registration happens during static initialization, before the tests are run. Googletest takes
// ownership of the environment and deletes it, so this pointer must not be deleted here.
testing::Environment* const sEnvironment = testing::AddGlobalTestEnvironment(new ScriptRuntimeEnvironment);

ScriptingClass* Corlib(const char* nameSpace, const char* name)
{
    return scripting_class_from_name(scripting_get_corlib(), nameSpace, name);
}

// Finds the method by name and argument count on the target's own class, so it cannot tell apart
// overloads that take the same number of arguments. A missing method or a thrown exception is
// recorded as a failure without ending the test. A value-type result comes back boxed, and the
// caller unboxes it.
ScriptingObject* Invoke(ScriptingObject* target, const char* name, int argumentCount, void** arguments)
{
    ScriptingMethod method = scripting_class_get_method_from_name(scripting_object_get_class(target), name, argumentCount);
    EXPECT_TRUE(method) << name;
    ScriptingException* exception = nullptr;
    ScriptingObject* result = scripting_invoke_raw(method, target, arguments, &exception);
    EXPECT_EQ(nullptr, exception) << name;
    return result;
}

int Count(ScriptingObject* collection)
{
    return *static_cast<int32_t*>(scripting_object_unbox(Invoke(collection, "get_Count", 0, nullptr)));
}

// A Hashtable's indexer answers null for an absent key and does not throw, which is how the tests
// see that a pair was left out.
ScriptingObject* Item(ScriptingObject* table, const char* key)
{
    void* arguments[] = {scripting_string_new(key)};
    return Invoke(table, "get_Item", 1, arguments);
}

// The index is a value type, so its address is passed, where Item passes the string object itself.
ScriptingObject* Element(ScriptingObject* list, int index)
{
    void* arguments[] = {&index};
    return Invoke(list, "get_Item", 1, arguments);
}

// A null object gets a printable name, so a failed comparison shows "(null)" and the helper does
// not ask a null object for its class.
const char* ClassName(ScriptingObject* object)
{
    return object ? scripting_class_get_name(scripting_object_get_class(object)) : "(null)";
}

// For values that have to convert: a refusal counts as a test failure here, and tests that expect
// one call TryIdToMono directly. FromScript does the same for the other direction.
ScriptingObject* ToScript(const PlistValue& value)
{
    ScriptingObject* out = nullptr;
    EXPECT_TRUE(TryIdToMono(value, out));
    return out;
}

PlistValue FromScript(ScriptingObject* value)
{
    PlistValue out;
    EXPECT_TRUE(TryMonoToId(value, out));
    return out;
}

TEST(NotificationsScripting, DictionaryBecomesAHashtableAndBack)
{
    PlistValue inner = PlistValue::EmptyDict();
    inner.Set("bear", PlistValue::String("Bär"));
    PlistValue list = PlistValue::EmptyArray();
    list.Append(PlistValue::Integer(1));
    list.Append(PlistValue::Number(int64_t(2), 's'));  // no script counterpart: left out
    list.Append(PlistValue::String("three"));
    PlistValue info = PlistValue::EmptyDict();
    info.Set("inner", inner);
    info.Set("list", list);
    info.Set("flag", PlistValue::Bool(true));
    info.Set("ratio", PlistValue::Real(0.25));
    info.Set("half", PlistValue::Number(0.5, 'f'));
    info.Set("small", PlistValue::Number(int64_t(-7), 'i'));
    info.Set("short", PlistValue::Number(int64_t(3), 's'));

    ScriptingObject* table = nullptr;
    ASSERT_TRUE(TryNSDictionaryToMono(&info, table));
    EXPECT_STREQ("Hashtable", ClassName(table));
    EXPECT_EQ(6, Count(table)) << "the 16-bit number's pair is dropped";
    EXPECT_STREQ("Hashtable", ClassName(Item(table, "inner")));
    EXPECT_STREQ("ArrayList", ClassName(Item(table, "list")));
    // The list loses its 16-bit number as the dictionary does, so three elements become two and
    // "three" moves up to index 1, where the way back finds it.
    EXPECT_EQ(2, Count(Item(table, "list")));
    EXPECT_STREQ("Boolean", ClassName(Item(table, "flag")));
    EXPECT_STREQ("Double", ClassName(Item(table, "ratio")));
    EXPECT_STREQ("Single", ClassName(Item(table, "half")));
    EXPECT_STREQ("Int32", ClassName(Item(table, "small")));
    EXPECT_EQ(nullptr, Item(table, "short"));

    PlistValue back;
    ASSERT_TRUE(TryMonoToNSDictionary(table, back));
    ASSERT_EQ(PlistValue::kDict, back.GetType());
    EXPECT_EQ(6u, back.GetDict().size());
    EXPECT_EQ("Bär", back.Find("inner")->GetString("bear", ""));
    const PlistValue* backList = back.Find("list");
    ASSERT_EQ(2u, backList->GetArray().size());
    // On the way back the number's code follows the script type: Int64 gives 'q', Boolean 'c',
    // Single 'f' and Int32 'i'.
    EXPECT_EQ('q', backList->GetArray()[0].GetNumberType());
    EXPECT_EQ(1, backList->GetArray()[0].GetInteger());
    EXPECT_EQ("three", backList->GetArray()[1].GetString());
    EXPECT_TRUE(back.Find("flag")->GetBool());
    EXPECT_EQ('c', back.Find("flag")->GetNumberType());
    EXPECT_DOUBLE_EQ(0.25, back.Find("ratio")->GetReal());
    EXPECT_EQ('f', back.Find("half")->GetNumberType());
    EXPECT_EQ('i', back.Find("small")->GetNumberType());
    EXPECT_EQ(-7, back.Find("small")->GetInteger());
}

TEST(NotificationsScripting, AMissingDictionaryGivesAnEmptyTable)
{
    ScriptingObject* table = nullptr;
    ASSERT_TRUE(TryNSDictionaryToMono(nullptr, table));
    EXPECT_STREQ("Hashtable", ClassName(table));
    EXPECT_EQ(0, Count(table));
    // Starts with a value to show that a null table counts as success and clears the target, while
    // a refused one leaves its target as it was.
    PlistValue cleared = PlistValue::String("old");
    ASSERT_TRUE(TryMonoToNSDictionary(nullptr, cleared));
    EXPECT_TRUE(cleared.IsNone());
}

TEST(NotificationsScripting, ReferenceDateKeepsItsTicks)
{
    ScriptingObject* date = ToScript(PlistValue::Date(0.0));
    ASSERT_STREQ("DateTime", ClassName(date));
    ScriptingMethod ticks = scripting_class_get_method_from_name(Corlib("System", "DateTime"), "get_Ticks", 0);
    ScriptingException* exception = nullptr;
    // An instance method of a value type gets a pointer to the unboxed value as its target. Invoke
    // passes the object itself, so it is not used for DateTime.
    ScriptingObject* boxedTicks = scripting_invoke_raw(ticks, static_cast<ScriptingObject*>(scripting_object_unbox(date)), nullptr, &exception);
    ASSERT_NE(nullptr, boxedTicks);
    EXPECT_EQ(kReferenceDateTicks, *static_cast<int64_t*>(scripting_object_unbox(boxedTicks)));

    // 2001-01-01 00:00:00 UTC, marked as universal time.
    ScriptingMethod specifyKind = scripting_class_get_method_from_name(Corlib("System", "DateTime"), "SpecifyKind", 2);
    // 1 is DateTimeKind.Utc. SpecifyKind is static, hence the null target below, and it sets the
    // kind without moving the ticks.
    int utc = 1;
    void* arguments[] = {scripting_object_unbox(date), &utc};
    ScriptingObject* universal = scripting_invoke_raw(specifyKind, nullptr, arguments, &exception);
    ASSERT_NE(nullptr, universal);
    const PlistValue back = FromScript(universal);
    ASSERT_EQ(PlistValue::kDate, back.GetType());
    EXPECT_EQ(0.0, back.GetDateSeconds());
    EXPECT_EQ("2001-01-01T00:00:00Z", back.GetString());

    // Fractions of a tick are cut toward zero.
    auto TicksOf = [&](double seconds) {
        ScriptingObject* d = ToScript(PlistValue::Date(seconds));
        ScriptingObject* t = scripting_invoke_raw(ticks, static_cast<ScriptingObject*>(scripting_object_unbox(d)), nullptr, &exception);
        return t ? *static_cast<int64_t*>(scripting_object_unbox(t)) : 0;
    };
    // A tick is 100 nanoseconds, so 86400.5 seconds are 864005000000 ticks. The second value is
    // -1.5 ticks and gives -1; rounding down would give -2.
    EXPECT_EQ(kReferenceDateTicks + 864005000000LL, TicksOf(86400.5));
    EXPECT_EQ(kReferenceDateTicks - 1, TicksOf(-0.00000015));
}

TEST(NotificationsScripting, BytesBecomeDataAndComeBackAsByteLists)
{
    ScriptingObject* list = ToScript(PlistValue::Data({0x00, 0x7f, 0xff}));
    ASSERT_STREQ("ArrayList", ClassName(list));
    ASSERT_EQ(3, Count(list));
    EXPECT_STREQ("Byte", ClassName(Element(list, 2)));
    EXPECT_EQ(0xff, *static_cast<uint8_t*>(scripting_object_unbox(Element(list, 2))));

    // A list that holds only bytes comes back as one data value and not as an array of numbers.
    const PlistValue data = FromScript(list);
    ASSERT_EQ(PlistValue::kData, data.GetType());
    EXPECT_EQ((std::vector<uint8_t>{0x00, 0x7f, 0xff}), data.GetData());

    // A byte list with another kind of element after the first byte is refused.
    int32_t seven = 7;
    // Add takes an object, so the integer has to be boxed first, unlike the index that Element
    // passes.
    void* arguments[] = {scripting_value_box(Corlib("System", "Int32"), &seven)};
    Invoke(list, "Add", 1, arguments);
    // Holds a value beforehand, so the test can see that a refusal does not write to its output.
    PlistValue untouched = PlistValue::String("kept");
    EXPECT_FALSE(TryMonoToId(list, untouched));
    EXPECT_EQ("kept", untouched.GetString());
}

TEST(NotificationsScripting, AnEmptyListBecomesAnEmptyArray)
{
    // With no first element to mark it as bytes, an empty list comes back as an array and not as
    // data.
    ScriptingObject* list = ToScript(PlistValue::EmptyArray());
    ASSERT_STREQ("ArrayList", ClassName(list));
    const PlistValue array = FromScript(list);
    EXPECT_EQ(PlistValue::kArray, array.GetType());
    EXPECT_TRUE(array.GetArray().empty());
}

TEST(NotificationsScripting, SixtyFourBitIntegersKeepTheirValue)
{
    // 2147483648 + 12345 = 2147495993 is above the largest signed 32-bit integer, so a cut to 32
    // bits anywhere on the way would change it.
    const int64_t big = (int64_t(1) << 31) + 12345;
    ScriptingObject* boxed = ToScript(PlistValue::Integer(big));
    ASSERT_STREQ("Int64", ClassName(boxed));
    EXPECT_EQ(big, *static_cast<int64_t*>(scripting_object_unbox(boxed)));
    const PlistValue back = FromScript(boxed);
    EXPECT_EQ(big, back.GetInteger());
    EXPECT_EQ('q', back.GetNumberType());
}

// A real under an integer's type code (a payload's number) becomes the integer it truncates
// to; one that no 64-bit integer holds has no integer to box, and its pair is left out.
TEST(NotificationsScripting, RealsUnderIntegerCodesOutsideTheIntegersAreLeftOut)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    PlistValue info = PlistValue::EmptyDict();
    info.Set("huge", PlistValue::Number(1e300, 'q'));
    // 2^63 is one more than the largest 64-bit integer, 9223372036854775807, so it is the smallest
    // positive double that has to be left out.
    info.Set("edge", PlistValue::Number(0x1p63, 'q'));
    info.Set("nan", PlistValue::Number(nan, 'i'));
    info.Set("inf", PlistValue::Number(-inf, 'q'));
    // A NaN under the boolean's code loses its pair as well; it is not turned into true or false.
    info.Set("flag", PlistValue::Number(nan, 'c'));
    // Truncation goes toward zero: 41.9 becomes 41, and -3.5 becomes -3 where rounding down would
    // give -4. These two are the pairs that remain of the seven.
    info.Set("kept", PlistValue::Number(41.9, 'q'));
    info.Set("small", PlistValue::Number(-3.5, 'i'));
    ScriptingObject* table = nullptr;
    ASSERT_TRUE(TryNSDictionaryToMono(&info, table));
    EXPECT_EQ(2, Count(table));
    for (const char* gone : {"huge", "edge", "nan", "inf", "flag"})
        EXPECT_EQ(nullptr, Item(table, gone)) << gone;
    ASSERT_STREQ("Int64", ClassName(Item(table, "kept")));
    EXPECT_EQ(41, *static_cast<int64_t*>(scripting_object_unbox(Item(table, "kept"))));
    ASSERT_STREQ("Int32", ClassName(Item(table, "small")));
    EXPECT_EQ(-3, *static_cast<int32_t*>(scripting_object_unbox(Item(table, "small"))));
}

TEST(NotificationsScripting, ValuesOutsideTheTablesAreRefused)
{
    ScriptingObject* out = nullptr;
    EXPECT_FALSE(TryIdToMono(PlistValue(), out));
    // An empty value fails the whole dictionary, whereas a number without a script counterpart
    // costs only its own pair.
    PlistValue withNone = PlistValue::EmptyDict();
    withNone.Set("nothing", PlistValue());
    EXPECT_FALSE(TryNSDictionaryToMono(&withNone, out));

    int16_t small = 3;
    PlistValue target;
    // Int16 is refused on the way back, which matches the 's' numbers that have no script form on
    // the way out.
    EXPECT_FALSE(TryMonoToId(scripting_value_box(Corlib("System", "Int16"), &small), target));
    EXPECT_TRUE(target.IsNone());

    // A table whose key is no string.
    ScriptingObject* table = ToScript(PlistValue::EmptyDict());
    int32_t key = 1;
    // Both arguments of Add are objects, so the key is boxed. The table accepts an Int32 key
    // without complaint, and it is the conversion that refuses it.
    void* arguments[] = {scripting_value_box(Corlib("System", "Int32"), &key), scripting_string_new("v")};
    Invoke(table, "Add", 2, arguments);
    PlistValue dictionary = PlistValue::String("kept");
    // One key that is not a string refuses the whole table; the pair is not merely skipped.
    EXPECT_FALSE(TryMonoToNSDictionary(table, dictionary));
    EXPECT_EQ("kept", dictionary.GetString()) << "the user info is left unchanged";
}
}
