// Class and method lookups of the access layer, against the test assembly.

#include <cstring>

#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Scripting/Tests/ScriptingTestSupport.h"

using namespace scripting_test;
using namespace ScriptingMethodFiltering;

namespace
{
// The runtime's type-kind code of System.Int32 (ECMA-335 element type I4).
const int kTypeCodeInt32 = 0x08;

// What the method returns when called on a new LookupDerivedAgain (or statically).
std::string CallFound(ScriptingMethod method, int argument = 3)
{
    // A missed lookup becomes ordinary text, so the case table can expect "<null>" just as it
    // expects a method's result.
    if (!method)
        return "<null>";
    // LookupDerivedAgain sits at the bottom of the chain LookupBase, LookupDerived,
    // LookupDerivedAgain, so one object serves as target for instance methods found at any of
    // these levels. The found declaration itself runs, without virtual dispatch: Hello() found in
    // LookupBase answers "base" on this object although LookupDerived overrides it.
    ScriptingObject* target = scripting_method_is_instance(method) ? scripting_object_new(TestClass("LookupDerivedAgain")) : nullptr;
    ScriptingInvocation invocation(method);
    invocation.object = target;
    // Each parameter receives the same int, so a method looked up this way may take ints only.
    // With the default of 3, the one-parameter Hello answers "base 3".
    for (int i = 0; i < scripting_method_get_argument_count(method); ++i)
        invocation.arguments.AddInt(argument);
    ScriptingException* exception = nullptr;
    return ToString(invocation.Invoke(&exception));
}

// One lookup and the text that identifies its outcome. An argumentCount of -1 accepts any count.
// The filter is a set of bits joined with |, where 0 restricts nothing.
struct LookupCase
{
    const char* className;
    const char* name;
    int argumentCount;
    int filter;
    const char* expected; // the result of calling the found method, "<null>" for none
};

// Adds nothing to the gtest base; it exists to tie the parameter type to the suite name that
// TEST_P and the instantiation share.
class MethodLookup : public testing::TestWithParam<LookupCase>
{
};

TEST_P(MethodLookup, FindsTheExpectedDeclaration)
{
    const LookupCase& c = GetParam();
    ScriptingMethod method = scripting_class_get_method_from_name_filter(TestClass(c.className), c.name, c.argumentCount, c.filter);
    // Compares what the found method returns instead of its handle, since overloads and overrides
    // share a name and only their results tell them apart.
    EXPECT_EQ(c.expected, CallFound(method));
}

// Each filter bit is tried on a name it lets through and on one it rejects. Bits combine as
// further restrictions: the static BothKinds takes a parameter and the instance one takes none, so
// either bit alone finds a method, while static together with no arguments finds nothing.
INSTANTIATE_TEST_SUITE_P(
    EveryFilterBit, MethodLookup,
    testing::Values(
        // The override in the derived class hides the base one.
        LookupCase{"LookupDerived", "Hello", 0, 0, "derived"},
        // -1 takes the first method of the name, whatever its count (the override comes first in
        // the derived class).
        LookupCase{"LookupDerived", "Hello", -1, 0, "derived"},
        LookupCase{"LookupBase", "Hello", 1, 0, "base 3"},
        LookupCase{"LookupBase", "Overloaded", 2, 0, "two"},
        LookupCase{"LookupBase", "Overloaded", 3, 0, "<null>"},
        // Found in the base class when the derived class lacks it ...
        LookupCase{"LookupDerived", "OnlyInBase", 0, 0, "only in base"},
        // ... but not with bit 8.
        LookupCase{"LookupDerived", "OnlyInBase", 0, kSearchThisClassOnly, "<null>"},
        LookupCase{"LookupDerived", "Hello", 0, kSearchThisClassOnly, "derived"},
        // Bit 2: static only; bit 1: instance only.
        LookupCase{"LookupBase", "StaticThing", -1, kSearchStaticOnly, "static"},
        LookupCase{"LookupBase", "InstanceThing", -1, kSearchStaticOnly, "<null>"},
        LookupCase{"LookupBase", "InstanceThing", -1, kSearchInstanceOnly, "instance"},
        LookupCase{"LookupBase", "StaticThing", -1, kSearchInstanceOnly, "<null>"},
        LookupCase{"LookupBase", "BothKinds", -1, kSearchStaticOnly, "static"},
        LookupCase{"LookupBase", "BothKinds", -1, kSearchInstanceOnly, "instance"},
        // Bit 4: no parameters only.
        LookupCase{"LookupBase", "Hello", -1, kSearchNoArguments, "base"},
        LookupCase{"LookupBase", "BothKinds", -1, kSearchNoArguments, "instance"},
        LookupCase{"LookupBase", "Overloaded", -1, kSearchNoArguments, "<null>"},
        LookupCase{"LookupBase", "BothKinds", -1, kSearchStaticOnly | kSearchNoArguments, "<null>"},
        // An open generic method is skipped: the plain one declared after it is found ...
        LookupCase{"LookupBase", "Pick", 1, 0, "plain"},
        // ... and the search goes on into the base class past a generic-only declaration.
        LookupCase{"LookupDerivedAgain", "GenericInBase", 0, 0, "plain derived"},
        LookupCase{"LookupBase", "GenericInBase", 0, 0, "<null>"},
        LookupCase{"LookupBase", "NoSuchMethod", -1, 0, "<null>"}));

TEST(ScriptingClasses, LookupByNameInImageAndByFullName)
{
    ScriptingClass* derived = TestClass("LookupDerived");
    EXPECT_STREQ("LookupDerived", scripting_class_get_name(derived));
    EXPECT_STREQ("DerudTests", scripting_class_get_namespace(derived));
    // The assembly name comes back without the extension, whereas the lookup by full name below is
    // given "ScriptingTestAssembly.dll".
    EXPECT_STREQ("ScriptingTestAssembly", scripting_class_get_assemblyname(derived));
    // Relies on the test assembly having index 1 in the manager; loading assemblies in another
    // order would break this check.
    EXPECT_EQ(Manager().GetImageFromAssemblyIndex(1), scripting_class_get_image(derived));
    // A class is represented by one pointer however it is looked up, so comparing addresses is
    // enough.
    EXPECT_EQ(derived, scripting_class_from_fullname("ScriptingTestAssembly.dll", "DerudTests", "LookupDerived"));
    EXPECT_EQ(nullptr, scripting_class_from_fullname("ScriptingTestAssembly.dll", "DerudTests", "Nope"));
    EXPECT_EQ(TestClass("LookupBase"), scripting_class_get_parent(derived));
    // A nested class is looked up with a slash between the outer and the inner name.
    EXPECT_EQ(TestClass("Outer"), scripting_class_get_declaring_type(TestClass("Outer/Inner")));
}

TEST(ScriptingClasses, KindsAndRelations)
{
    ScriptingClass* shape = TestClass("IShape");
    ScriptingClass* square = TestClass("Square");
    EXPECT_TRUE(scripting_class_is_interface(shape));
    // Interfaces carry the abstract flag in their metadata, so code that looks for abstract
    // classes meets them too and has to ask about interfaces separately.
    EXPECT_TRUE(scripting_class_is_abstract(shape));
    EXPECT_FALSE(scripting_class_is_interface(square));
    // Interfaces count for is_subclass_of, not for has_parent.
    EXPECT_TRUE(scripting_class_is_subclass_of(square, shape));
    EXPECT_FALSE(scripting_class_has_parent(square, shape));
    // The whole chain is walked, not just the direct parent: LookupBase is two levels above
    // LookupDerivedAgain. The possible child comes first, and the swapped order below is false.
    EXPECT_TRUE(scripting_class_has_parent(TestClass("LookupDerivedAgain"), TestClass("LookupBase")));
    EXPECT_FALSE(scripting_class_has_parent(TestClass("LookupBase"), TestClass("LookupDerived")));

    ScriptingClass* colour = TestClass("Colour");
    EXPECT_TRUE(scripting_class_is_enum(colour));
    EXPECT_TRUE(scripting_class_is_valuetype(colour));
    // The base type of an enum is a type, not a class, which is why it is compared by its
    // type-kind code.
    EXPECT_EQ(kTypeCodeInt32, scripting_type_get_type(scripting_class_enum_basetype(colour)));
    EXPECT_TRUE(scripting_class_is_valuetype(TestClass("Pair")));
    // Value types lie inline in an array, so the element size is that of the struct itself: two
    // 32-bit ints make 8 bytes.
    EXPECT_EQ(8, scripting_class_array_element_size(TestClass("Pair")));
    EXPECT_FALSE(scripting_class_is_valuetype(square));

    // The generic definition, its instance through a subclass, and a plain class.
    ScriptingClass* intBox = TestClass("IntBox");
    // The closed form of Box is reached as the parent of IntBox, while the open definition is
    // looked up by its metadata name, where `1 gives the number of type parameters.
    ScriptingClass* boxOfInt = scripting_class_get_parent(intBox);
    ScriptingClass* boxDefinition = TestClass("Box`1");
    // Generic here means an open definition and inflated means one with its type arguments filled
    // in; neither definition nor instance is both. IntBox, which merely derives from an instance,
    // is not generic.
    EXPECT_TRUE(scripting_class_is_generic(boxDefinition));
    EXPECT_FALSE(scripting_class_is_inflated(boxDefinition));
    EXPECT_TRUE(scripting_class_is_inflated(boxOfInt));
    EXPECT_FALSE(scripting_class_is_generic(boxOfInt));
    EXPECT_FALSE(scripting_class_is_generic(intBox));
    EXPECT_EQ(intBox, Scripting::GetFirstNonGenericParentClass(intBox, nullptr));
    // A closed instance counts as non-generic for this search, so the walk ends at the class it
    // started from. Passing that same class as the second argument does not change the answer.
    EXPECT_EQ(boxOfInt, Scripting::GetFirstNonGenericParentClass(boxOfInt, nullptr));
    EXPECT_EQ(boxOfInt, Scripting::GetFirstNonGenericParentClass(boxOfInt, boxOfInt));
}

// The class library's generic-parameter table is large and its owners lie everywhere in it:
// definitions and plain classes from all over the image, and generic methods beside plain ones.
TEST(ScriptingClasses, GenericDefinitionsOfTheClassLibrary)
{
    // A class library type and whether it must be reported as an open generic definition.
    struct Case
    {
        const char* nameSpace;
        const char* name;
        bool generic;
    };
    // Pairs such as Action and Action`1 or Task and Task`1 are separate classes whose names differ
    // only in the suffix, so an answer that mixed up neighbours or ignored the suffix would fail
    // on one of the two.
    const Case cases[] = {
        {"System", "Object", false},
        {"System", "String", false},
        {"System", "Array", false},
        {"System", "Action", false},
        {"System", "Action`1", true},
        {"System", "Func`9", true},
        {"System", "Nullable`1", true},
        {"System", "Tuple`8", true},
        {"System", "ValueTuple`8", true},
        {"System.Collections.Generic", "List`1", true},
        {"System.Collections.Generic", "Dictionary`2", true},
        {"System.Collections", "ArrayList", false},
        {"System.Collections", "IEnumerator", false},
        {"System.Collections.Generic", "IEnumerator`1", true},
        {"System.Threading.Tasks", "Task", false},
        {"System.Threading.Tasks", "Task`1", true},
    };
    for (const Case& c : cases)
    {
        ScriptingClass* klass = CorlibClass(c.nameSpace, c.name);
        // Stops the test before a missing class reaches the next call, and names the case that
        // failed.
        ASSERT_NE(nullptr, klass) << c.name;
        EXPECT_EQ(c.generic, scripting_class_is_generic(klass)) << c.name;
    }
    ScriptingClass* array = CorlibClass("System", "Array");
    // Empty<T>() has no plain overload; Clear is plain; the enumerator's members are plain.
    EXPECT_FALSE(scripting_class_get_method_from_name(array, "Empty", 0));
    // Resize<T> does take two parameters, so the count matches; it is passed over because it is an
    // open generic method.
    EXPECT_FALSE(scripting_class_get_method_from_name(array, "Resize", 2));
    EXPECT_TRUE(scripting_class_get_method_from_name(array, "Clear", 3));
    ScriptingClass* enumerator = CorlibClass("System.Collections", "IEnumerator");
    EXPECT_TRUE(scripting_class_get_method_from_name(enumerator, "MoveNext", 0));
    // A property has no method under its own name; its getter is found with the get_ prefix.
    EXPECT_TRUE(scripting_class_get_method_from_name(enumerator, "get_Current", 0));
}

TEST(ScriptingClasses, SystemTypeRoundTrip)
{
    ScriptingClass* square = TestClass("Square");
    ScriptingObject* type = scripting_class_get_object(square);
    ASSERT_NE(nullptr, type);
    EXPECT_EQ(square, scripting_class_from_systemtypeinstance(type));
    // Null passes through as null in both directions, so callers may chain these conversions
    // without testing in between.
    EXPECT_EQ(nullptr, scripting_class_from_systemtypeinstance(nullptr));
    EXPECT_EQ(nullptr, scripting_class_get_object(nullptr));
    EXPECT_EQ(square, scripting_class_from_type(scripting_class_get_type(square)));
}

// Classes and value types are read straight from their type objects, every other kind of type
// through the runtime: each comes back as the class it was made from.
TEST(ScriptingClasses, SystemTypeRoundTripForEveryKindOfType)
{
    // The closed generic class for the table below is taken from a live object, so a script method
    // makes a list first. Only the class of that list matters, not what it holds.
    ScriptingInvocation makeList(TestClass("Lists", "DerudTests.Queries"), "Probes");
    makeList.arguments.AddInt(0);
    ScriptingException* exception = nullptr;
    ScriptingObject* list = makeList.Invoke(&exception);
    ASSERT_EQ(nullptr, exception);
    ASSERT_NE(nullptr, list);

    // Covers a class, a struct, an enum, interfaces, primitives, the runtime's own type class, an
    // open generic definition, a closed instance and arrays. The last argument of the array
    // entries is the rank, so Square[] and Square[,] must come back as two different classes.
    ScriptingClass* const classes[] = {
        TestClass("Square"),
        TestClass("Pair"),
        TestClass("Colour"),
        TestClass("IProbe", "DerudTests.Queries"),
        CorlibClass("System", "Object"),
        CorlibClass("System", "String"),
        CorlibClass("System", "Int32"),
        CorlibClass("System", "Single"),
        CorlibClass("System", "Boolean"),
        CorlibClass("System", "IntPtr"),
        CorlibClass("System", "DayOfWeek"),
        CorlibClass("System", "RuntimeType"),
        CorlibClass("System.Collections", "IEnumerator"),
        CorlibClass("System.Collections.Generic", "List`1"),
        scripting_object_get_class(list),
        scripting_array_class_get(CorlibClass("System", "Int32"), 1),
        scripting_array_class_get(TestClass("Square"), 1),
        scripting_array_class_get(TestClass("Square"), 2),
    };
    for (ScriptingClass* klass : classes)
    {
        ASSERT_NE(nullptr, klass);
        ScriptingObject* type = scripting_class_get_object(klass);
        ASSERT_NE(nullptr, type) << scripting_class_get_name(klass);
        EXPECT_EQ(klass, scripting_class_from_systemtypeinstance(type)) << scripting_class_get_name(klass);
        // The same object is asked a second time, so an answer that held only on the first request
        // would be caught.
        EXPECT_EQ(klass, scripting_class_from_systemtypeinstance(type)) << "asked again: " << scripting_class_get_name(klass);
    }
}

TEST(ScriptingClasses, AttributesOnClassFieldAndMethod)
{
    ScriptingClass* marker = TestClass("MarkerAttribute");
    // Attributes are matched by their class, with a marked and an unmarked class as the pair. For
    // fields the class is passed along with the field itself.
    EXPECT_TRUE(scripting_class_has_attribute(TestClass("LookupBase"), marker));
    EXPECT_FALSE(scripting_class_has_attribute(TestClass("Square"), marker));
    ScriptingClass* derived = TestClass("LookupDerived");
    EXPECT_TRUE(scripting_field_has_attribute(derived, scripting_class_get_field_from_name(derived, "MarkedField"), marker));
    EXPECT_FALSE(scripting_field_has_attribute(derived, scripting_class_get_field_from_name(derived, "Field"), marker));
    EXPECT_FALSE(scripting_method_has_attribute(TestMethod("LookupBase", "StaticThing"), marker));
}

TEST(ScriptingClasses, DeclaredMethodsAndFieldsOnly)
{
    std::vector<ScriptingMethod> methods;
    // Appended comment
    scripting_class_get_methods(TestClass("LookupDerived"), methods);
    // Hello (the override) and the constructor: nothing inherited.
    ASSERT_EQ(2u, methods.size());
    // The count alone could hide an inherited method standing in for a declared one, so the
    // declaring class of each entry is checked too.
    for (ScriptingMethod method : methods)
        EXPECT_EQ(TestClass("LookupDerived"), scripting_method_get_class(method));

    std::vector<ScriptingField*> fields;
    scripting_class_get_fields(TestClass("LookupDerived"), fields);
    ASSERT_EQ(2u, fields.size());
    // Fields come back in the order of their declaration here, which the checks on the first entry
    // rely on.
    EXPECT_STREQ("Field", scripting_field_get_name(fields[0]));
    // In the metadata flags, accessibility is a small number in the low three bits, 6 for public
    // and 1 for private, not one bit per level.
    EXPECT_TRUE(Scripting::IsFieldFlagsPublic((int)scripting_field_get_flags(fields[0])));
    EXPECT_FALSE(Scripting::IsFieldFlagsPublic(1)); // private
}

TEST(ScriptingMethods, Signatures)
{
    ScriptingMethod add = TestMethod("Invocation", "Add", 2);
    EXPECT_STREQ("Add", scripting_method_get_name(add));
    EXPECT_EQ(2, scripting_method_get_argument_count(add));
    EXPECT_FALSE(scripting_method_is_instance(add));
    EXPECT_EQ(CorlibClass("System", "Int32"), scripting_class_from_type(scripting_method_get_nth_argumenttype(add, 1)));
    // Parameter indexes start at 0, so for the two ints of Add index 1 is the last one and index 2
    // gives null instead of reading past the end.
    EXPECT_EQ(nullptr, scripting_method_get_nth_argumenttype(add, 2));
    EXPECT_EQ(CorlibClass("System", "Int32"), scripting_class_from_type(scripting_method_get_returntype(add)));
    EXPECT_TRUE(scripting_method_is_instance(TestMethod("Invocation", "Increment", 1)));
    // The signature form uses the language's short type names, int and not System.Int32, with no
    // space after the comma; text compared with it has to be written the same way.
    EXPECT_EQ("DerudTests.Invocation::Add(int,int)", scripting_method_get_full_name(add, true));
    EXPECT_EQ("DerudTests.Invocation::Add", scripting_method_get_full_name(add, false));
    // Wrapping the raw backend handle again gives an equal ScriptingMethod, so methods can be
    // compared after a trip through the backend.
    EXPECT_EQ(add, scripting_produce_method_from_backend(add.method));
}

TEST(ScriptingMethods, VirtualMethodOfTheObjectsClass)
{
    ScriptingMethod kind = TestMethod("Invocation", "Kind", 0);
    ScriptingObject* special = scripting_object_new(TestClass("SpecialInvocation"));
    // An invocation runs exactly the method it is given, so an override has to be resolved against
    // the object's class first. Kind was looked up on Invocation, but the object is a
    // SpecialInvocation, whose own Kind is returned and answers "special".
    ScriptingMethod resolved = scripting_object_get_virtual_method(special, kind);
    EXPECT_EQ(TestClass("SpecialInvocation"), scripting_method_get_class(resolved));
    EXPECT_EQ("special", ToString(ScriptingInvocationNoArgs(special, resolved).Invoke()));
}

TEST(ScriptingLookups, GetMethodAndOverrideSearch)
{
    // OnlyInBase is declared in LookupBase, so this lookup by names also climbs to the parents. An
    // unknown class or a null one gives an empty method, not a failure.
    EXPECT_TRUE(Scripting::GetMethod("ScriptingTestAssembly.dll", "DerudTests", "LookupDerived", "OnlyInBase"));
    EXPECT_FALSE(Scripting::GetMethod("ScriptingTestAssembly.dll", "DerudTests", "Nope", "OnlyInBase"));
    EXPECT_FALSE(Scripting::GetMethodWithSearchOptions(nullptr, "Hello", 0));

    // The override search climbs from the second argument towards the third and stops before
    // looking into the latter. From LookupDerivedAgain to LookupBase it examines
    // LookupDerivedAgain and LookupDerived, and Hello turns up in the second of these.
    ScriptingClass* again = TestClass("LookupDerivedAgain");
    ScriptingClass* derived = TestClass("LookupDerived");
    ScriptingClass* base = TestClass("LookupBase");
    // Hello is overridden in LookupDerived: found when the walk may reach it.
    EXPECT_EQ(derived, scripting_method_get_class(Scripting::GetOverrideMethodOnly("Hello", again, base)));
    // Stopping at LookupDerived: not overridden below it.
    EXPECT_FALSE(Scripting::GetOverrideMethodOnly("Hello", again, derived));
    // The only declaration sits in the class where the walk stops, so it does not count as an
    // override.
    EXPECT_FALSE(Scripting::GetOverrideMethodOnly("OnlyInBase", again, base));
    EXPECT_FALSE(Scripting::GetOverrideMethodOnly("Hello", nullptr, base));
}
}
