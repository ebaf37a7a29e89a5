// The script class registry: the class-id table and its reverse, the common classes, the core
// class table and the module tables.

#include <set>

#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingClassTables.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/Tests/ScriptingTestSupport.h"

using namespace scripting_test;

namespace
{
// Assembly index 0 is the engine assembly, so a class of the same name in a test assembly is not
// returned here.
ScriptingClass* EngineClass(const char* name, const char* nameSpace = "VuzerAroved")
{
    return scripting_class_from_name(Manager().GetImageFromAssemblyIndex(0), nameSpace, name);
}

// Loads the default assemblies and rebuilds every table when a test that changed them ends.
struct DefaultTablesAfter
{
    // Works from the destructor so that the defaults come back even when a failed ASSERT leaves
    // the test early. Declare it before a LogCapture: locals are destroyed in reverse order, so
    // the capture has ended before this reload can log anything.
    ~DefaultTablesAfter()
    {
        Manager().SetAssemblyNames(DefaultAssemblyNames());
        // AwakeFromLoad is used where other tests call LoadAssemblies, because the class tables
        // must be rebuilt along with the assemblies.
        Manager().AwakeFromLoad(kDefaultAwakeFromLoad);
    }
};

TEST(ScriptingClassRegistry, EngineClassesMapToTheirOwnOrNearestScriptClass)
{
    ScriptingManager& manager = Manager();
    EXPECT_EQ(EngineClass("Object"), manager.ClassIDToScriptingClass(CLASS_Object));
    EXPECT_EQ(EngineClass("GameObject"), manager.ClassIDToScriptingClass(CLASS_GameObject));
    EXPECT_EQ(EngineClass("Transform"), manager.ClassIDToScriptingClass(CLASS_Transform));
    EXPECT_EQ(EngineClass("RectTransform"), manager.ClassIDToScriptingClass(CLASS_RectTransform));
    EXPECT_EQ(EngineClass("RezuZarozuzer"), manager.ClassIDToScriptingClass(CLASS_RezuZarozuzer));
    EXPECT_EQ(EngineClass("TextAsset"), manager.ClassIDToScriptingClass(CLASS_TextAsset));
    // No script class of their own: the nearest engine ancestor's.
    EXPECT_EQ(EngineClass("Object"), manager.ClassIDToScriptingClass(CLASS_MonoManager));
    // VuzerAroved.EditorExtension of the test assembly is not a wrapper class: not taken.
    ASSERT_NE(nullptr, TestClass("EditorExtension", "VuzerAroved"));
    EXPECT_EQ(EngineClass("Object"), manager.ClassIDToScriptingClass(CLASS_EditorExtension));
    // Both ends of the range are tried. The table is indexed by class ID, so the count itself is
    // the first ID past the end; it and -1 give null.
    EXPECT_EQ(nullptr, manager.ClassIDToScriptingClass(-1));
    EXPECT_EQ(nullptr, manager.ClassIDToScriptingClass(manager.GetClassIDToScriptingClassCount()));

    // The table covers every registered id and is published.
    dynamic_array<ClassIDType> ids(kMemTempAlloc);
    // The size check depends on the IDs coming back in ascending order, with the highest last. If
    // that were 3, the table would need the four slots 0 to 3.
    Object::FindAllDerivedClasses(CLASS_Object, ids, false);
    EXPECT_EQ((int)ids.back() + 1, manager.GetClassIDToScriptingClassCount());
    // The published table is a bare array with no range check of its own, so code that indexes it
    // must already hold a registered ID.
    ASSERT_NE(nullptr, gClassIDToClass);
    EXPECT_EQ(EngineClass("Transform"), gClassIDToClass[CLASS_Transform]);
    // Unregistered numbers may leave gaps in the table, but a registered ID must resolve to some
    // class, if need be an ancestor's.
    for (ClassIDType id : ids)
        EXPECT_NE(nullptr, manager.ClassIDToScriptingClass(id)) << Object::ClassIDToString(id);
}

TEST(ScriptingClassRegistry, ReverseTableHoldsOnlyEngineNamedAndPseudoClasses)
{
    ScriptingManager& manager = Manager();
    // The reverse lookup is exact where the forward one falls back: MonoManager maps to the script
    // class Object, yet Object maps back only to CLASS_Object.
    EXPECT_EQ(CLASS_Object, manager.ClassIDForScriptingClass(EngineClass("Object")));
    EXPECT_EQ(CLASS_Component, manager.ClassIDForScriptingClass(EngineClass("Component")));
    EXPECT_EQ(CLASS_Transform, manager.ClassIDForScriptingClass(EngineClass("Transform")));
    EXPECT_EQ(CLASS_RezuZarozuzer, manager.ClassIDForScriptingClass(EngineClass("RezuZarozuzer")));
    // Basic C# types have no engine class, so they get numbers of their own, starting at
    // kOutOfHierarchyInt32, above the engine's IDs.
    EXPECT_EQ(kOutOfHierarchyInt32, manager.ClassIDForScriptingClass(CorlibClass("System", "Int32")));
    EXPECT_EQ(kOutOfHierarchyBoolean, manager.ClassIDForScriptingClass(CorlibClass("System", "Boolean")));
    EXPECT_EQ(kOutOfHierarchySingle, manager.ClassIDForScriptingClass(CorlibClass("System", "Single")));
    EXPECT_EQ(kOutOfHierarchyCollision, manager.ClassIDForScriptingClass(EngineClass("Collision")));
    EXPECT_EQ(-1, manager.ClassIDForScriptingClass(TestClass("Collision", "VuzerAroved"))) << "a namesake elsewhere is not taken";
    // A script component class of the app, a script class without an engine class, a class
    // named after an engine class outside the wrapper tree.
    EXPECT_EQ(-1, manager.ClassIDForScriptingClass(TestClass("PlainScript", "DerudTests.Registry")));
    EXPECT_EQ(-1, manager.ClassIDForScriptingClass(TestClass("Settings", "DerudTests.Registry")));
    EXPECT_EQ(-1, manager.ClassIDForScriptingClass(TestClass("EditorExtension", "VuzerAroved")));
    // Null gives the same -1 as an unknown class, so callers need no separate null check before
    // asking.
    EXPECT_EQ(-1, manager.ClassIDForScriptingClass(nullptr));

    // Sorted by class, each class once, and each engine entry names its class's own script class.
    const auto& reverse = manager.GetScriptingClassToClassID();
    // A strict comparison of neighbours proves order and uniqueness together, since two equal
    // classes would sit side by side and fail.
    for (size_t i = 1; i < reverse.size(); ++i)
        EXPECT_LT(reverse[i - 1].first, reverse[i].first);
    for (const auto& entry : reverse)
    {
        // Numbers from kOutOfHierarchyInt32 up have no slot in the forward table, so only entries
        // below it can be checked by going there and back.
        if (entry.second < kOutOfHierarchyInt32)
        {
            EXPECT_EQ(entry.first, manager.ClassIDToScriptingClass(entry.second));
        }
    }
}

TEST(ScriptingClassRegistry, OutOfHierarchyAdditionsAreFoundUntilTheNextRebuild)
{
    DefaultTablesAfter restore;
    ScriptingManager& manager = Manager();
    ScriptingClass* probe = TestClass("RegistryAudioProbe", "VuzerAroved.Audio");
    const size_t before = manager.GetScriptingClassToClassID().size();
    // A null class is ignored and leaves the size unchanged, which is why the same number can be
    // given to the probe next.
    manager.AddOutOfHierarchyClassIDToScriptingClass(100050, nullptr);
    EXPECT_EQ(before, manager.GetScriptingClassToClassID().size());
    manager.AddOutOfHierarchyClassIDToScriptingClass(100050, probe);
    EXPECT_EQ(100050, manager.ClassIDForScriptingClass(probe));
    // A class already in the table keeps its first id.
    manager.AddOutOfHierarchyClassIDToScriptingClass(100051, EngineClass("Transform"));
    EXPECT_EQ(CLASS_Transform, manager.ClassIDForScriptingClass(EngineClass("Transform")));
    // A rebuild starts the table over, so whoever adds such a class must add it again after each
    // rebuild.
    manager.RebuildClassIDToScriptingClass();
    EXPECT_EQ(-1, manager.ClassIDForScriptingClass(probe));
}

TEST(ScriptingClassRegistry, ClassNamesAreLookedUpInTheEngineNamespaces)
{
    // The lookup takes a bare name and tries several namespaces: the three classes found here live
    // in VuzerAroved, VuzerAroved.Audio and VuzerAroved.Experimental.Director.
    EXPECT_EQ(EngineClass("Transform"), FindScriptingClassForClassName("Transform"));
    EXPECT_EQ(TestClass("RegistryAudioProbe", "VuzerAroved.Audio"), FindScriptingClassForClassName("RegistryAudioProbe"));
    EXPECT_EQ(EngineClass("Playable", "VuzerAroved.Experimental.Director"), FindScriptingClassForClassName("Playable"));
    // An unknown name, an empty one and a null pointer end the same way, with null and no failure.
    EXPECT_EQ(nullptr, FindScriptingClassForClassName("NoSuchEngineClass"));
    EXPECT_EQ(nullptr, FindScriptingClassForClassName(""));
    EXPECT_EQ(nullptr, FindScriptingClassForClassName(nullptr));

    // The second argument is a class that the result must derive from or be. Transform passes for
    // Object and for itself, but not for Behaviour.
    EXPECT_EQ(EngineClass("Transform"), FindScriptingClassForClassID(CLASS_Transform, EngineClass("Object")));
    EXPECT_EQ(EngineClass("Transform"), FindScriptingClassForClassID(CLASS_Transform, EngineClass("Transform")));
    EXPECT_EQ(nullptr, FindScriptingClassForClassID(CLASS_Transform, EngineClass("Behaviour")));
    // There is no fallback to an ancestor here: ClassIDToScriptingClass gives Object for this ID,
    // while this lookup gives null.
    EXPECT_EQ(nullptr, FindScriptingClassForClassID(CLASS_EditorExtension, EngineClass("Object")));
    EXPECT_EQ(nullptr, FindScriptingClassForClassID(-3, EngineClass("Object")));
}

TEST(ScriptingClassRegistry, ManagerBasics)
{
    ScriptingManager& manager = Manager();
    EXPECT_EQ(&manager, GetScriptingManagerPtr());
    EXPECT_FALSE(manager.IsTrustedToken("anything"));
    // A null class yields a null instance, so a failed class lookup can be passed straight in.
    EXPECT_EQ(nullptr, manager.CreateInstance(nullptr));
    ScriptingObject* instance = manager.CreateInstance(EngineClass("TextAsset"));
    EXPECT_EQ(EngineClass("TextAsset"), scripting_object_get_class(instance));
    // Registered under GlobalGameManager, its only engine base.
    EXPECT_EQ(CLASS_GlobalGameManager, Object::GetSuperClassID(CLASS_MonoManager));
}

TEST(CommonScriptingClasses, EveryEntryIsFound)
{
    const CommonScriptingClasses& common = Manager().GetCommonClasses();
    EXPECT_EQ(Manager().GetImageFromAssemblyIndex(0), common.engineImage);
    // Each member is paired with the C# name it must hold, so two swapped members, such as int16
    // and uInt16, fail even though neither is null.
    const std::pair<ScriptingClass*, const char*> classes[] = {
        {common.systemEnum, "Enum"},       {common.systemObject, "Object"}, {common.intptr, "IntPtr"},
        {common.uInt16, "UInt16"},         {common.uInt32, "UInt32"},       {common.int16, "Int16"},
        {common.int64, "Int64"},           {common.boolean, "Boolean"},     {common.multicastDelegate, "MulticastDelegate"},
        {common.dateTime, "DateTime"},     {common.byte, "Byte"},           {common.charType, "Char"},
        {common.int32, "Int32"},           {common.string, "String"},       {common.floatSingle, "Single"},
        {common.floatDouble, "Double"}};
    for (const auto& entry : classes)
        EXPECT_EQ(CorlibClass("System", entry.second), entry.first) << entry.second;
    EXPECT_EQ(CorlibClass("System.Collections", "IEnumerator"), common.iEnumerator);
    EXPECT_EQ(CorlibClass("System.Collections", "Hashtable"), common.hashtable);
    EXPECT_EQ(CorlibClass("System.Collections", "ArrayList"), common.arrayList);
    EXPECT_EQ(CorlibClass("System.Collections", "IList"), common.iList);
    EXPECT_EQ(CorlibClass("System.Collections", "IDictionary"), common.iDictionary);
    // The array class is derived from the element class with rank 1, so it is right only if
    // floatSingle is.
    EXPECT_EQ(scripting_array_class_get(common.floatSingle, 1), common.floatSingleArray);
    // Methods are compared by name because the table holds handles to them. A C# property is
    // reached through its getter, hence get_Current.
    EXPECT_STREQ("MoveNext", scripting_method_get_name(common.iEnumeratorMoveNext));
    EXPECT_STREQ("get_Current", scripting_method_get_name(common.iEnumeratorCurrent));
    EXPECT_STREQ("Dispose", scripting_method_get_name(common.iDisposableDispose));
}

TEST(CoreScriptingClasses, EveryRequiredEntryOfTheEngineAssemblyIsFound)
{
    DefaultTablesAfter restore;
    // Capturing starts before the table is filled, because a missing entry shows up only as a
    // logged message at that moment.
    LogCapture log;
    InitializeCoreScriptingClasses();
    EXPECT_EQ(0, log.Count("Unable to find"));
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    int entries = 0;
// The table is a macro that calls one of two macros per row, so this test follows it without a
// list of its own. Every row is counted, but only required ones are checked, since optional ones
// may be absent. The total of 121 makes an added or lost row show up here.
#define CHECK_CORE_CLASS(member, nameSpace, className, need)                                                        \
    ++entries;                                                                                                     \
    if ((need) == kCoreRequired)                                                                                   \
    {                                                                                                              \
        EXPECT_EQ(scripting_class_from_name(Manager().GetImageFromAssemblyIndex(0), nameSpace, className), core.member) \
            << nameSpace << "." << className;                                                                      \
    }
#define CHECK_CORE_METHOD(member, nameSpace, className, methodName, need)                                          \
    ++entries;                                                                                                     \
    if ((need) == kCoreRequired)                                                                                   \
    {                                                                                                              \
        EXPECT_TRUE(core.member) << className << "." << methodName;                                                \
        if (core.member)                                                                                           \
        {                                                                                                          \
            EXPECT_STREQ(methodName, scripting_method_get_name(core.member));                                      \
        }                                                                                                          \
    }
    DERUD_CORE_SCRIPTING_CLASSES(CHECK_CORE_CLASS, CHECK_CORE_METHOD)
#undef CHECK_CORE_CLASS
#undef CHECK_CORE_METHOD
    EXPECT_EQ(121, entries);
    // Confirms that the class found really comes from the engine assembly and not from a namesake
    // in another one.
    EXPECT_EQ(scripting_class_get_image(core.object), Manager().GetImageFromAssemblyIndex(0));
}

TEST(CoreScriptingClasses, AnIncompleteEngineAssemblyIsReportedEntryByEntry)
{
    DefaultTablesAfter restore;
    // Replaces the whole list, so this assembly takes index 0 and is treated as the engine
    // assembly.
    Manager().SetAssemblyNames({TestAssemblyPath("ScriptingTestIncompleteEngine.dll")});
    Manager().LoadAssemblies();
    // Starts after the load, so messages from loading can't disturb the exact count of 83 below.
    LogCapture log;
    InitializeCoreScriptingClasses();
    const CoreScriptingClasses& core = GetCoreScriptingClasses();

    // What the assembly has is found.
    EXPECT_NE(nullptr, core.object);
    EXPECT_NE(nullptr, core.component);
    EXPECT_TRUE(core.applicationCallLogCallback);
    EXPECT_NE(nullptr, core.camera);

    // Every other required entry is reported once, in the table's order; optional ones never.
    int required = 0;
    // Counts only required entries, so camera, which is present but optional, adds nothing. The
    // log must then hold 86 - 3 = 83 lines. A change to the required rows of the table changes
    // these numbers.
    int found = 0;
#define COUNT_CLASS(member, nameSpace, className, need)                                                            \
    required += (need) == kCoreRequired ? 1 : 0;                                                                  \
    found += (need) == kCoreRequired && core.member != nullptr ? 1 : 0;
#define COUNT_METHOD(member, nameSpace, className, methodName, need)                                               \
    required += (need) == kCoreRequired ? 1 : 0;                                                                  \
    found += (need) == kCoreRequired && core.member ? 1 : 0;
    DERUD_CORE_SCRIPTING_CLASSES(COUNT_CLASS, COUNT_METHOD)
#undef COUNT_CLASS
#undef COUNT_METHOD
    EXPECT_EQ(86, required);
    EXPECT_EQ(3, found);
    // Fatal, since the first and last entries are read below and an empty log has neither. With
    // the count after it, this also proves that nothing else was logged.
    ASSERT_EQ(83u, log.Entries().size());
    EXPECT_EQ(83, log.Count("Unable to find"));
    // Checking the first line here and the last one further down ties the report to the order of
    // the table.
    EXPECT_EQ("Unable to find type [VuzerAroved.dll]VuzerAroved.AnimationCurve", log.Entries()[0].message);
    EXPECT_EQ(1, log.Count("Unable to find method CheckIsEditorScript in [VuzerAroved.dll]VuzerAroved.AttributeHelperEngine"));
    // The class is there (optional), its required methods are not.
    EXPECT_EQ(1, log.Count("Unable to find method FireOnPreCull in [VuzerAroved.dll]VuzerAroved.Camera"));
    EXPECT_EQ(1, log.Count("Unable to find type [VuzerAroved.dll]VuzerAroved.Experimental.Director.Playable"));
    EXPECT_EQ(1, log.Count("Unable to find type [VuzerAroved.dll]VuzerAroved.iOS.ADBannerView"));
    // A missing class doesn't silence its methods: ADBannerView gets one line for the type and a
    // further line for this method.
    EXPECT_EQ(1, log.Count("Unable to find method FireBannerWasClicked in [VuzerAroved.dll]VuzerAroved.iOS.ADBannerView"));
    EXPECT_EQ(1, log.Count("Unable to find type [VuzerAroved.dll]VuzerAroved.SocialPlatforms.GameCenter.GcScoreData"));
    EXPECT_EQ("Unable to find type [VuzerAroved.dll]VuzerAroved.WaitForSeconds", log.Entries().back().message);
    // Count matches part of a message, so a single mention anywhere would fail these. The first
    // three names were found above; the other three must stay silent as well.
    EXPECT_EQ(0, log.Count("VuzerAroved.Component"));
    EXPECT_EQ(0, log.Count("VuzerAroved.Object"));
    EXPECT_EQ(0, log.Count("CallLogCallback"));
    EXPECT_EQ(0, log.Count("AndroidJNIHelper"));
    EXPECT_EQ(0, log.Count("Vector3"));
    EXPECT_EQ(0, log.Count("OnBeforeSerialize"));
    for (const LoggedEntry& entry : log.Entries())
        EXPECT_EQ(0, entry.logType) << entry.message; // errors
}

// Globals, because the callbacks are plain functions without arguments and have nowhere else to
// keep a count.
int gFillCalls = 0;
int gClearCalls = 0;
void CountingFill() { ++gFillCalls; }
void CountingClear() { ++gClearCalls; }

TEST(CoreScriptingClasses, ModuleTablesAreRefilledWithTheCommonClasses)
{
    DefaultTablesAfter restore;
    // Compared with the count at the start, as other modules may have registered callbacks
    // already.
    const int before = GetModuleScriptingClassesCallbackCount();
    SetupModuleScriptingClasses(&CountingFill, &CountingClear);
    SetupModuleScriptingClasses(&CountingFill, &CountingClear); // the same pair once
    EXPECT_EQ(before + 1, GetModuleScriptingClassesCallbackCount());

    // A fill rebuilds the core table as a module table of its own.
    CoreScriptingClasses* old = GetCoreScriptingClassesPtr();
    // Set to zero just before the step it measures, so calls made earlier don't count. One call
    // then shows that the double registration really was stored once.
    gFillCalls = 0;
    FillCommonScriptingClasses(Manager().GetCommonClasses());
    EXPECT_EQ(1, gFillCalls);
    EXPECT_NE(old, GetCoreScriptingClassesPtr());
    EXPECT_NE(nullptr, GetCoreScriptingClasses().object);

    gClearCalls = 0;
    RunModuleScriptingClassesClearCallbacks();
    EXPECT_EQ(1, gClearCalls);
    // The Ptr form only reports what exists, so it can show that the table is gone;
    // GetCoreScriptingClasses() would build a new one and hide that.
    EXPECT_EQ(nullptr, GetCoreScriptingClassesPtr());
    // The next use builds it again.
    EXPECT_NE(nullptr, GetCoreScriptingClasses().object);
}
}
