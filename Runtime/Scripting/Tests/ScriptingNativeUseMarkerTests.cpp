// The native-use markers of the engine assembly over the whole registry: every script member the
// engine calls by name carries RequiredByNativeCodeAttribute, and every value type whose memory
// the engine reads or writes carries UsedByNativeCodeAttribute. The markers have no run-time
// effect; these tests are what keeps a rename or a new internal call from slipping through
// unmarked. Each test lists every unmarked member at once.

#include <set>
#include <string>
#include <vector>

#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/Tests/ScriptingTestSupport.h"

using namespace scripting_test;

namespace
{
ScriptingImage* EngineImage()
{
    return Manager().GetImageFromAssemblyIndex(0);
}

ScriptingClass* EngineClass(const char* nameSpace, const char* name)
{
    return scripting_class_from_name(EngineImage(), nameSpace, name);
}

ScriptingClass* RequiredByNativeCode()
{
    return EngineClass("VuzerAroved", "RequiredByNativeCodeAttribute");
}

ScriptingClass* UsedByNativeCode()
{
    return EngineClass("VuzerAroved", "UsedByNativeCodeAttribute");
}

std::string Joined(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ", ") + name;
    return text;
}

std::string ClassName(ScriptingClass* klass)
{
    const std::string nameSpace = scripting_class_get_namespace(klass);
    return (nameSpace.empty() ? "" : nameSpace + ".") + scripting_class_get_name(klass);
}

// A value type of the engine assembly whose bytes the engine handles: not an enumeration (its
// underlying integer is what crosses) and not a base class library type.
bool IsEngineStruct(ScriptingClass* klass)
{
    return klass != nullptr && scripting_class_is_valuetype(klass) && !scripting_class_is_enum(klass) &&
           scripting_class_get_image(klass) == EngineImage();
}

// Namespace and class of every METHOD row: those classes are reached through their methods,
// which carry the marker instead of the class.
std::set<std::string> ClassesWithCoreMethods()
{
    std::set<std::string> classes;
#define DERUD_IGNORE_CLASS(member, nameSpace, className, need)
#define DERUD_ADD_METHOD_CLASS(member, nameSpace, className, methodName, need) \
    classes.insert(std::string(nameSpace) + "." + className);
    DERUD_CORE_SCRIPTING_CLASSES(DERUD_IGNORE_CLASS, DERUD_ADD_METHOD_CLASS)
#undef DERUD_IGNORE_CLASS
#undef DERUD_ADD_METHOD_CLASS
    return classes;
}

// Every class of the engine assembly, through the base class library's reflection
// (typeof(Object).Assembly.GetTypes()); the walk does not allocate while it holds the array.
std::vector<ScriptingClass*> EveryEngineClass()
{
    std::vector<ScriptingClass*> classes;
    ScriptingObject* objectType = scripting_class_get_object(EngineClass("VuzerAroved", "Object"));
    ScriptingMethod getAssembly =
        scripting_class_get_method_from_name(CorlibClass("System", "Type"), "get_Assembly", 0);
    ScriptingMethod getTypes =
        scripting_class_get_method_from_name(CorlibClass("System.Reflection", "Assembly"), "GetTypes", 0);
    if (objectType == nullptr || !getAssembly || !getTypes)
        return classes;
    ScriptingException* exception = nullptr;
    ScriptingObject* assembly = scripting_invoke_raw(scripting_object_get_virtual_method(objectType, getAssembly),
                                                     objectType, nullptr, &exception);
    if (assembly == nullptr || exception != nullptr)
        return classes;
    ScriptingArray* types = scripting_cast_object_to_array(scripting_invoke_raw(
        scripting_object_get_virtual_method(assembly, getTypes), assembly, nullptr, &exception));
    if (exception != nullptr)
        return classes;
    const uintptr_t count = scripting_array_length_safe(types);
    for (uintptr_t i = 0; i < count; ++i)
    {
        if (ScriptingClass* klass = scripting_class_from_systemtypeinstance(scripting_array_get_ref(types, i)))
            classes.push_back(klass);
    }
    return classes;
}

// An extern member: every one has a registered native body (the start-up self-check and its
// test see to that), so the registry of internal calls tells them apart.
bool IsInternalCall(ScriptingMethod method)
{
    return IsInternalCallRegistered(scripting_method_get_full_name(method, true).c_str()) ||
           IsInternalCallRegistered(scripting_method_get_full_name(method, false).c_str());
}

// The engine struct a parameter or result type carries: itself (by value or by reference) or
// the element of an array of it; null for anything else.
ScriptingClass* CarriedEngineStruct(ScriptingType* type)
{
    if (type == nullptr)
        return nullptr;
    ScriptingClass* klass = scripting_type_get_class_or_element_class(type);
    if (klass == nullptr)
        return nullptr;
    klass = scripting_class_get_element_class(klass);
    return IsEngineStruct(klass) ? klass : nullptr;
}

TEST(ScriptingNativeUseMarkers, EveryMethodOfTheCoreTableIsRequiredByNativeCode)
{
    ASSERT_NE(nullptr, RequiredByNativeCode());
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    int rows = 0;
    int found = 0;
    std::vector<std::string> unmarked;
#define DERUD_IGNORE_CLASS(member, nameSpace, className, need)
#define DERUD_CHECK_METHOD(member, nameSpace, className, methodName, need)                   \
    ++rows;                                                                                  \
    if (core.member)                                                                         \
    {                                                                                        \
        ++found;                                                                             \
        if (!scripting_method_has_attribute(core.member, RequiredByNativeCode()))            \
            unmarked.push_back(std::string(nameSpace) + "." + className + "::" + methodName); \
    }
    DERUD_CORE_SCRIPTING_CLASSES(DERUD_IGNORE_CLASS, DERUD_CHECK_METHOD)
#undef DERUD_IGNORE_CLASS
#undef DERUD_CHECK_METHOD
    EXPECT_TRUE(unmarked.empty()) << "Not marked RequiredByNativeCode: " << Joined(unmarked);
    // The engine assembly has every method of the table, the optional ones included: none is
    // left unchecked.
    EXPECT_EQ(rows, found);
}

TEST(ScriptingNativeUseMarkers, EveryClassOfTheCoreTableCarriesItsMarker)
{
    ASSERT_NE(nullptr, RequiredByNativeCode());
    ASSERT_NE(nullptr, UsedByNativeCode());
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    const std::set<std::string> reachedThroughMethods = ClassesWithCoreMethods();
    int checked = 0;
    std::vector<std::string> unmarked;
    auto check = [&](ScriptingClass* klass, const std::string& name) {
        if (klass == nullptr)
            return;
        ++checked;
        if (IsEngineStruct(klass))
        {
            if (!scripting_class_has_attribute(klass, UsedByNativeCode()))
                unmarked.push_back(name + " (UsedByNativeCode)");
        }
        else if (reachedThroughMethods.count(name) == 0 && !scripting_class_has_attribute(klass, RequiredByNativeCode()))
        {
            unmarked.push_back(name + " (RequiredByNativeCode)");
        }
    };
#define DERUD_CHECK_CLASS(member, nameSpace, className, need) check(core.member, std::string(nameSpace) + "." + className);
#define DERUD_IGNORE_METHOD(member, nameSpace, className, methodName, need)
    DERUD_CORE_SCRIPTING_CLASSES(DERUD_CHECK_CLASS, DERUD_IGNORE_METHOD)
#undef DERUD_CHECK_CLASS
#undef DERUD_IGNORE_METHOD
    EXPECT_TRUE(unmarked.empty()) << "Not marked: " << Joined(unmarked);
    EXPECT_LT(40, checked); // every required class at least
}

// The value types the engine reads in place: the math and geometry types, the colours, the
// curve and gradient keys, the layer mask, the hash, the lighting coefficients, the records of
// the network and Game Center callbacks, and the GetComponent<T> result record.
TEST(ScriptingNativeUseMarkers, EveryStructTheEngineReadsInPlaceIsUsedByNativeCode)
{
    ASSERT_NE(nullptr, UsedByNativeCode());
    const struct
    {
        const char* nameSpace;
        const char* name;
    } structs[] = {
        {"VuzerAroved", "Vector2"},
        {"VuzerAroved", "Vector3"},
        {"VuzerAroved", "Vector4"},
        {"VuzerAroved", "Quaternion"},
        {"VuzerAroved", "Matrix4x4"},
        {"VuzerAroved", "Rect"},
        {"VuzerAroved", "Bounds"},
        {"VuzerAroved", "Ray"},
        {"VuzerAroved", "Ray2D"},
        {"VuzerAroved", "Plane"},
        {"VuzerAroved", "BoundingSphere"},
        {"VuzerAroved", "Color"},
        {"VuzerAroved", "Color32"},
        {"VuzerAroved", "Keyframe"},
        {"VuzerAroved", "GradientColorKey"},
        {"VuzerAroved", "GradientAlphaKey"},
        {"VuzerAroved", "LayerMask"},
        {"VuzerAroved", "Hash128"},
        {"VuzerAroved.Rendering", "SphericalHarmonicsL2"},
        {"VuzerAroved", "NetworkPlayer"},
        {"VuzerAroved", "NetworkViewID"},
        {"VuzerAroved", "NetworkMessageInfo"},
        {"VuzerAroved.SocialPlatforms.GameCenter", "GcAchievementData"},
        {"VuzerAroved.SocialPlatforms.GameCenter", "GcAchievementDescriptionData"},
        {"VuzerAroved.SocialPlatforms.GameCenter", "GcScoreData"},
        {"VuzerAroved.SocialPlatforms.GameCenter", "GcUserProfileData"},
        {"VuzerAroved", "CastHelper`1"},
    };
    std::vector<std::string> missing;
    std::vector<std::string> unmarked;
    for (const auto& entry : structs)
    {
        const std::string name = std::string(entry.nameSpace) + "." + entry.name;
        ScriptingClass* klass = EngineClass(entry.nameSpace, entry.name);
        if (klass == nullptr || !scripting_class_is_valuetype(klass))
            missing.push_back(name);
        else if (!scripting_class_has_attribute(klass, UsedByNativeCode()))
            unmarked.push_back(name);
    }
    EXPECT_TRUE(missing.empty()) << "Not a struct of the engine assembly: " << Joined(missing);
    EXPECT_TRUE(unmarked.empty()) << "Not marked UsedByNativeCode: " << Joined(unmarked);
}

// Whatever struct an internal call takes or gives (by value, by reference or as an array) is
// copied or read in place by its native body, so a new internal call cannot bring an unmarked
// struct across the boundary.
TEST(ScriptingNativeUseMarkers, EveryStructCrossingAnInternalCallIsUsedByNativeCode)
{
    ASSERT_NE(nullptr, UsedByNativeCode());
    const std::vector<ScriptingClass*> classes = EveryEngineClass();
    ASSERT_LT(100u, classes.size());
    std::set<std::string> crossing;
    std::set<std::string> unmarked;
    int internalCalls = 0;
    for (ScriptingClass* klass : classes)
    {
        std::vector<ScriptingMethod> methods;
        scripting_class_get_methods(klass, methods);
        for (ScriptingMethod method : methods)
        {
            if (!IsInternalCall(method))
                continue;
            ++internalCalls;
            std::vector<ScriptingClass*> carried = {CarriedEngineStruct(scripting_method_get_returntype(method))};
            const int arguments = scripting_method_get_argument_count(method);
            for (int i = 0; i < arguments; ++i)
                carried.push_back(CarriedEngineStruct(scripting_method_get_nth_argumenttype(method, i)));
            for (ScriptingClass* value : carried)
            {
                if (value == nullptr)
                    continue;
                crossing.insert(ClassName(value));
                if (!scripting_class_has_attribute(value, UsedByNativeCode()))
                    unmarked.insert(ClassName(value) + " in " + scripting_method_get_full_name(method, true));
            }
        }
    }
    EXPECT_TRUE(unmarked.empty()) << "Not marked UsedByNativeCode: "
                                  << Joined(std::vector<std::string>(unmarked.begin(), unmarked.end()));
    // The walk reaches the internal calls and sees through references and arrays.
    EXPECT_LT(100, internalCalls);
    EXPECT_EQ(1u, crossing.count("VuzerAroved.Vector3"));          // ref and out
    EXPECT_EQ(1u, crossing.count("VuzerAroved.Plane"));            // array arguments
    EXPECT_EQ(1u, crossing.count("VuzerAroved.GradientColorKey")); // array results
}

// The checks above would pass vacuously if every lookup saw a marker: an unmarked struct and
// unmarked methods, the second one on a class whose neighbour is marked, read as unmarked.
TEST(ScriptingNativeUseMarkers, UnmarkedMembersReadAsUnmarked)
{
    ScriptingClass* mathf = EngineClass("VuzerAroved", "Mathf");
    ASSERT_NE(nullptr, mathf);
    EXPECT_FALSE(scripting_class_has_attribute(mathf, UsedByNativeCode()));
    EXPECT_FALSE(scripting_class_has_attribute(mathf, RequiredByNativeCode()));

    ScriptingClass* setup = EngineClass("VuzerAroved", "SetupCoroutine");
    ASSERT_NE(nullptr, setup);
    EXPECT_TRUE(scripting_method_has_attribute(scripting_class_get_method_from_name(setup, "InvokeMember", 3),
                                               RequiredByNativeCode()));
    EXPECT_FALSE(scripting_method_has_attribute(scripting_class_get_method_from_name(setup, "InvokeStatic", 3),
                                                RequiredByNativeCode()));
    // A class reached through its methods is not marked itself.
    EXPECT_FALSE(scripting_class_has_attribute(setup, RequiredByNativeCode()));
}
}
