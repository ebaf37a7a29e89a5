/*
 * Checks the class registry from both ends: the records that queries such as IsDerivedFromClassID
 * and Produce read, and the start-up callback list the registry is built from. Tests on the
 * fixture run inside an object model that already holds the test classes. The plain TEST cases
 * build a ScopedObjectModel themselves, because they check what its construction and destruction
 * do and scopes cannot nest. Log captures count the reports for duplicate or refused ids, so where
 * a capture begins decides which reports a test sees.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/ClassRegistrationTable.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/Tests/ObjectTestSupport.h"

namespace
{
class ClassRegistryTest : public ObjectModelTest
{
};

struct DerivationCase
{
    int derived;
    int base;
    bool expected;
};

// The rows describe this tree: TestLeaf and TestLowID under TestDerivedA, TestDerivedA and
// TestDerivedB under TestBaseObject, and TestAsset on a separate branch under EditorExtension. A
// registered class derives from itself, but the unregistered 326 does not, so the query cannot
// simply compare equal ids.
TEST_F(ClassRegistryTest, DerivationMatrixOfTestHierarchy)
{
    const DerivationCase cases[] = {
        {CLASS_TestLeaf, CLASS_TestLeaf, true},
        {CLASS_TestLeaf, CLASS_TestDerivedA, true},
        {CLASS_TestLeaf, CLASS_TestBaseObject, true},
        {CLASS_TestLeaf, CLASS_Object, true},
        {CLASS_TestLeaf, CLASS_TestDerivedB, false},
        {CLASS_TestDerivedA, CLASS_TestLeaf, false},
        {CLASS_TestDerivedB, CLASS_TestBaseObject, true},
        {CLASS_TestDerivedB, CLASS_TestDerivedA, false},
        {CLASS_TestBaseObject, CLASS_TestDerivedA, false},
        {CLASS_TestLowID, CLASS_TestDerivedA, true},
        {CLASS_TestLowID, CLASS_TestBaseObject, true},
        {CLASS_TestLowID, CLASS_TestLeaf, false},
        {CLASS_TestAsset, CLASS_EditorExtension, true},
        {CLASS_TestAsset, CLASS_TestBaseObject, false},
        {CLASS_Object, CLASS_TestBaseObject, false},
        {CLASS_Object, CLASS_Object, true},
        // Ids outside the registry.
        {CLASS_TestLeaf, 326, false},
        {326, 326, false},
        {-1, CLASS_Object, false},
        {CLASS_TestLeaf, Object::kMaxClassID, false},
    };
    for (const DerivationCase& c : cases)
        EXPECT_EQ(c.expected, Object::IsDerivedFromClassID(c.derived, c.base)) << c.derived << " from " << c.base;
}

// GameManager hangs directly below Object and not below EditorExtension, and the global and level
// managers are siblings; the false rows pin this down.
TEST_F(ClassRegistryTest, EngineClassesOfThisModuleDeriveAsDeclared)
{
    const DerivationCase cases[] = {
        {CLASS_EditorExtension, CLASS_Object, true},
        {CLASS_NamedObject, CLASS_EditorExtension, true},
        {CLASS_NamedObject, CLASS_Object, true},
        {CLASS_GameManager, CLASS_Object, true},
        {CLASS_GameManager, CLASS_EditorExtension, false},
        {CLASS_GlobalGameManager, CLASS_GameManager, true},
        {CLASS_LevelGameManager, CLASS_GameManager, true},
        {CLASS_GlobalGameManager, CLASS_LevelGameManager, false},
        {CLASS_EditorExtension, CLASS_NamedObject, false},
    };
    for (const DerivationCase& c : cases)
        EXPECT_EQ(c.expected, Object::IsDerivedFromClassID(c.derived, c.base)) << c.derived << " from " << c.base;
}

// Relations between engine classes of other modules, checked once those classes are part of
// the build (a row whose classes are not registered yet is skipped).
TEST_F(ClassRegistryTest, EngineClassesOfOtherModulesDeriveAsDeclaredWhenPresent)
{
    const DerivationCase cases[] = {
        {CLASS_GameObject, CLASS_EditorExtension, true},
        {CLASS_Component, CLASS_EditorExtension, true},
        {CLASS_Transform, CLASS_Component, true},
        {CLASS_RectTransform, CLASS_Transform, true},
        {CLASS_Component, CLASS_Transform, false},
        {CLASS_Behaviour, CLASS_Component, true},
        {CLASS_TagManager, CLASS_GlobalGameManager, true},
        {CLASS_TimeManager, CLASS_GlobalGameManager, true},
        {CLASS_DelayedCallManager, CLASS_GlobalGameManager, true},
    };
    for (const DerivationCase& c : cases)
    {
        if (!Object::IsClassIDRegistered(c.derived) || !Object::IsClassIDRegistered(c.base))
            continue;
        EXPECT_EQ(c.expected, Object::IsDerivedFromClassID(c.derived, c.base)) << c.derived << " from " << c.base;
    }
}

// The whole registry: every registered class has a consistent record, reaches Object through
// registered bases, derives from itself, and a concrete one can be produced and destroyed.
TEST_F(ClassRegistryTest, EveryRegisteredClassIsConsistentAndConcreteOnesProduce)
{
    // Counts the registered ids for the total at the end. The 6 there stands for TestLowID,
    // TestBaseObject, TestDerivedA, TestDerivedB, TestLeaf and TestAsset, and the 1 for Object, so
    // adding a test class means raising it.
    int registered = 0;
    for (int id = 0; id < Object::kMaxClassID; ++id)
    {
        Object::RTTI* rtti = Object::ClassIDToRTTI(id);
        ASSERT_EQ(rtti != nullptr, Object::IsClassIDRegistered(id)) << id;
        if (rtti == nullptr)
            continue;
        ++registered;
        SCOPED_TRACE(rtti->className);
        EXPECT_EQ(id, rtti->classID);
        // The way back from name to id also proves names unique: if two classes shared one, the
        // lookup would fail for at least one of them.
        EXPECT_EQ(id, Object::StringToClassID(rtti->className));
        EXPECT_STREQ(rtti->className, Object::ClassIDToString(id));
        EXPECT_TRUE(Object::IsDerivedFromClassID(id, id));
        EXPECT_TRUE(Object::IsDerivedFromClassID(id, CLASS_Object));
        // Only the legacy network view is marked deprecated (at its class set-up).
        EXPECT_EQ(std::string(rtti->className) == "NetworkView", rtti->isDeprecated);
        EXPECT_GT(rtti->size, 0);
        if (id != CLASS_Object)
        {
            ASSERT_NE(nullptr, rtti->base) << "base not registered";
            EXPECT_EQ(rtti->base->classID, Object::GetSuperClassID(id));
        }

        // Abstract classes are tried as well, because Produce must answer null for them. The loop
        // then moves on, as there is no object to inspect or destroy.
        Object* object = Object::Produce(id);
        if (rtti->isAbstract)
        {
            EXPECT_EQ(nullptr, object);
            continue;
        }
        ASSERT_NE(nullptr, object);
        EXPECT_EQ(id, object->GetClassID());
        EXPECT_STREQ(rtti->className, object->GetClassName());
        EXPECT_LT(object->GetInstanceID(), 0);
        EXPECT_EQ(object, Object::IDToPointer(object->GetInstanceID()));
        DestroySingleObject(object);
    }
    // The build's classes, the test classes and Object itself.
    EXPECT_EQ(GetBuildClassRegistrationCount() + 6 + 1, registered);
}

TEST_F(ClassRegistryTest, RecordsHoldTheRegisteredValues)
{
    Object::RTTI* leaf = Object::ClassIDToRTTI(CLASS_TestLeaf);
    ASSERT_NE(nullptr, leaf);
    EXPECT_STREQ("TestLeaf", leaf->className);
    EXPECT_EQ((int)sizeof(TestLeaf), leaf->size);
    EXPECT_FALSE(leaf->isAbstract);
    // Compares record addresses, so the base must be the registry's own record and not merely one
    // with the same id.
    EXPECT_EQ(Object::ClassIDToRTTI(CLASS_TestDerivedA), leaf->base);
    EXPECT_TRUE(Object::ClassIDToRTTI(CLASS_TestBaseObject)->isAbstract);

    Object::RTTI* object = Object::ClassIDToRTTI(CLASS_Object);
    ASSERT_NE(nullptr, object);
    EXPECT_STREQ("Object", object->className);
    EXPECT_EQ(nullptr, object->base);
    EXPECT_EQ(nullptr, object->factory);
    EXPECT_TRUE(object->isAbstract);
}

TEST_F(ClassRegistryTest, ABaseWithAHigherIdIsRegisteredOnDemand)
{
    // TestLowID (7) registers before its bases (321, 322) in ascending order.
    Object::RTTI* low = Object::ClassIDToRTTI(CLASS_TestLowID);
    ASSERT_NE(nullptr, low);
    // The bases get their own turn later in the ascending order. The record made on demand must
    // still be the one found under the base's id, not a second copy.
    EXPECT_EQ(Object::ClassIDToRTTI(CLASS_TestDerivedA), low->base);
    EXPECT_EQ(CLASS_TestDerivedA, Object::GetSuperClassID(CLASS_TestLowID));
}

// In the registry the first registration of an id wins, the reverse of the start-up callback list,
// where the later one does. The second attempt uses another base and name, so a partial overwrite
// would show.
TEST_F(ClassRegistryTest, SecondRegistrationOfAnIdIsIgnored)
{
    Object::RegisterClass(CLASS_TestLeaf, CLASS_TestDerivedB, "Imposter", 1, nullptr, true, true);
    Object::RTTI* leaf = Object::ClassIDToRTTI(CLASS_TestLeaf);
    EXPECT_STREQ("TestLeaf", leaf->className);
    EXPECT_EQ(CLASS_TestDerivedA, Object::GetSuperClassID(CLASS_TestLeaf));
    EXPECT_EQ(-1, Object::StringToClassID("Imposter"));
}

// Each query has its own answer for an unknown class: null for a record, an empty string for a
// name, -1 for an id. GetSuperClassID returns 0 both for 326 and for Object, so 0 does not prove
// that a class is registered.
TEST_F(ClassRegistryTest, QueriesForUnknownClasses)
{
    EXPECT_EQ(nullptr, Object::ClassIDToRTTI(326));
    EXPECT_STREQ("", Object::ClassIDToString(326));
    EXPECT_EQ(-1, Object::StringToClassID("NoSuchClass"));
    EXPECT_EQ(-1, Object::StringToClassID(std::string("NoSuchClass")));
    EXPECT_EQ(-1, Object::StringToClassID((const char*)nullptr));
    EXPECT_EQ(0, Object::GetSuperClassID(326));
    EXPECT_EQ(0, Object::GetSuperClassID(CLASS_Object));
    Object::MarkDeprecated(326); // no effect, no crash
    EXPECT_EQ(nullptr, Object::Produce(326));
    EXPECT_EQ(nullptr, Object::Produce(-5));
}

TEST_F(ClassRegistryTest, MarkDeprecatedSetsTheFlag)
{
    Object::MarkDeprecated(CLASS_TestDerivedB);
    EXPECT_TRUE(Object::ClassIDToRTTI(CLASS_TestDerivedB)->isDeprecated);
    EXPECT_FALSE(Object::ClassIDToRTTI(CLASS_TestDerivedA)->isDeprecated);
}

// The last argument leaves out abstract classes: TestBaseObject is missing from the first list and
// present in the second. The class asked about counts as derived from itself, and TestLowID comes
// first because its id is 7, although it sits deeper in the tree.
TEST_F(ClassRegistryTest, FindAllDerivedClassesInAscendingIdOrder)
{
    dynamic_array<ClassIDType> concrete;
    Object::FindAllDerivedClasses(CLASS_TestBaseObject, concrete, true);
    EXPECT_EQ((std::vector<ClassIDType>{CLASS_TestLowID, CLASS_TestDerivedA, CLASS_TestDerivedB, CLASS_TestLeaf}),
              std::vector<ClassIDType>(concrete.begin(), concrete.end()));

    dynamic_array<ClassIDType> all;
    Object::FindAllDerivedClasses(CLASS_TestBaseObject, all, false);
    EXPECT_EQ((std::vector<ClassIDType>{CLASS_TestLowID, CLASS_TestBaseObject, CLASS_TestDerivedA, CLASS_TestDerivedB, CLASS_TestLeaf}),
              std::vector<ClassIDType>(all.begin(), all.end()));

    // Appends to what is there.
    dynamic_array<ClassIDType> appended;
    appended.push_back(99);
    Object::FindAllDerivedClasses(CLASS_TestLeaf, appended, true);
    EXPECT_EQ((std::vector<ClassIDType>{99, CLASS_TestLeaf}), std::vector<ClassIDType>(appended.begin(), appended.end()));

    // The set of managers depends on the build, so the test checks a property of each entry
    // instead of a fixed list. GameManager itself must be among them, which also rules out an
    // empty result.
    dynamic_array<ClassIDType> managers;
    Object::FindAllDerivedClasses(CLASS_GameManager, managers, false);
    for (ClassIDType id : managers)
        EXPECT_TRUE(Object::IsDerivedFromClassID(id, CLASS_GameManager));
    EXPECT_NE(managers.end(), std::find(managers.begin(), managers.end(), CLASS_GameManager));
}

TEST_F(ClassRegistryTest, DuplicateStartUpRegistrationIsReportedAndTheLaterWins)
{
    ObjectTestLogCapture log;
    // Any function of the right type would do as the initialise callback; using RegisterClass here
    // makes the replaced entry recognisable below.
    RegisterInitializeClassCallback(CLASS_TestLeaf, &TestLeaf::RegisterClass, &TestLeaf::RegisterClass, nullptr, nullptr);
    EXPECT_EQ(1, log.Count("ClassID: 324 is already registered. ClassID's have to be unique"));
    const RegisterClassCallbackStruct* entry = GetRegisterClassCallbacks(CLASS_TestLeaf);
    ASSERT_NE(nullptr, entry);
    EXPECT_EQ(&TestLeaf::RegisterClass, entry->initializeClass);
    // Undo, so the scope's clean-up does not call it.
    RegisterInitializeClassCallback(CLASS_TestLeaf, &TestLeaf::RegisterClass, nullptr, nullptr, nullptr);
}

// The player's start-up registers the build's classes into whatever is recorded: an id recorded
// already is reported, and the build's registration takes its place.
TEST_F(ClassRegistryTest, BuildRegistrationOfAnIdRecordedAlreadyIsReportedAndWins)
{
    // Takes the scope's own entries out, so that the single id recorded next is the only one
    // RegisterAllClasses can clash with. They go back at the end, because the scope still needs
    // them for its clean-up.
    const std::vector<std::pair<int, RegisterClassCallbackStruct>> scope = TakeRegisterClassCallbacks();
    // TestAsset's function serves as a marker under NamedObject's id: if it were still there after
    // RegisterAllClasses, the build's registration would not have won.
    RegisterInitializeClassCallback(CLASS_NamedObject, &TestAsset::RegisterClass, nullptr, nullptr, nullptr);
    ObjectTestLogCapture log;
    RegisterAllClasses();
    EXPECT_EQ(1, log.Count("ClassID: 130 is already registered. ClassID's have to be unique"));
    EXPECT_EQ(1u, log.Lines().size());
    const RegisterClassCallbackStruct* entry = GetRegisterClassCallbacks(CLASS_NamedObject);
    ASSERT_NE(nullptr, entry);
    EXPECT_EQ(&NamedObject::RegisterClass, entry->registerClass);

    // Registering the build twice reports every one of its classes once more.
    RegisterAllClasses();
    // The capture still holds the first report, hence the 1 added to one report per build class.
    EXPECT_EQ(1 + GetBuildClassRegistrationCount(), log.Count("is already registered. ClassID's have to be unique"));

    TakeRegisterClassCallbacks();
    PutBackRegisterClassCallbacks(scope);
}

int gStandInInitializeCalls = 0;
void StandInInitialize() { ++gStandInInitializeCalls; }
void RegisterNamedObjectStandIn()
{
    RegisterTestObjectClasses();
    RegisterInitializeClassCallback(CLASS_NamedObject, &NamedObject::RegisterClass, &StandInInitialize, nullptr, nullptr);
}

// A test's stand-in for an engine class takes the build class's place inside its scope, without
// the report a second registration of the id makes on the player's path.
TEST(ClassRegistryScope, AStandInForAnEngineClassReplacesItQuietly)
{
    // Opened before the scope and read after it, so reports from both construction and destruction
    // are counted.
    ObjectTestLogCapture log;
    gStandInInitializeCalls = 0;
    {
        ScopedObjectModel::Options options;
        options.registerTestClasses = &RegisterNamedObjectStandIn;
        ScopedObjectModel model(options);
        ASSERT_TRUE(model.IsActive());
        const RegisterClassCallbackStruct* entry = GetRegisterClassCallbacks(CLASS_NamedObject);
        ASSERT_NE(nullptr, entry);
        EXPECT_EQ(&StandInInitialize, entry->initializeClass);
        // The constructor has already run class initialisation, and exactly once, although the id
        // was offered by both the build and the test.
        EXPECT_EQ(1, gStandInInitializeCalls);
        EXPECT_NE(nullptr, Object::ClassIDToRTTI(CLASS_NamedObject));
        EXPECT_NE(nullptr, Object::ClassIDToRTTI(CLASS_TestLeaf));
    }
    EXPECT_EQ(0, log.Count("already registered")) << log.Lines().size();
}

// kMaxClassID is the first id past the end and -3 lies before the start. Both must be reported and
// not stored, and a lookup past the end must give null.
TEST_F(ClassRegistryTest, StartUpRegistrationOutsideTheMatrixIsRefused)
{
    ObjectTestLogCapture log;
    RegisterInitializeClassCallback(Object::kMaxClassID, &TestLeaf::RegisterClass, nullptr, nullptr, nullptr);
    RegisterInitializeClassCallback(-3, &TestLeaf::RegisterClass, nullptr, nullptr, nullptr);
    EXPECT_EQ(2, log.Count("is out of range"));
    EXPECT_EQ(nullptr, GetRegisterClassCallbacks(Object::kMaxClassID));
}

// Start-up and shut-down phases run in ascending class id, and a callback may add entries.
std::vector<int>* gPhaseLog = nullptr;
// Each callback logs a number that tells its phase: the id itself for initialise, the negated id
// for post-initialise, 1000 plus the id for clean-up. TestLeaf (324) thus logs 324, -324 and 1324,
// and TestLowID (7) logs 7 and 1007.
void InitLeaf() { gPhaseLog->push_back(CLASS_TestLeaf); }
void InitLow() { gPhaseLog->push_back(CLASS_TestLowID); }
void PostLeaf() { gPhaseLog->push_back(-CLASS_TestLeaf); }
void CleanupLeaf() { gPhaseLog->push_back(1000 + CLASS_TestLeaf); }
void CleanupLow() { gPhaseLog->push_back(1000 + CLASS_TestLowID); }

void RegisterPhaseClasses()
{
    // Must come first: the two registrations below replace entries made here, and the later one
    // wins. TestLeaf is recorded before TestLowID, so the expected order can only come from
    // sorting by id.
    RegisterTestObjectClasses();
    RegisterInitializeClassCallback(CLASS_TestLeaf, &TestLeaf::RegisterClass, &InitLeaf, &PostLeaf, &CleanupLeaf);
    RegisterInitializeClassCallback(CLASS_TestLowID, &TestLowID::RegisterClass, &InitLow, nullptr, &CleanupLow);
}

TEST(ClassRegistryPhasesTest, InitializeAndCleanupRunInAscendingClassId)
{
    std::vector<int> phases;
    // Set before the scope is built, since the constructor already calls the initialise callbacks
    // that write through this pointer.
    gPhaseLog = &phases;
    {
        ObjectTestLogCapture log; // the duplicate registration of the two ids is reported
        ScopedObjectModel::Options options;
        options.registerTestClasses = &RegisterPhaseClasses;
        ScopedObjectModel model(options);
        EXPECT_EQ((std::vector<int>{CLASS_TestLowID, CLASS_TestLeaf, -CLASS_TestLeaf}), phases);
        // Drops the start-up entries, so the check after the scope sees only what its destructor
        // logged.
        phases.clear();
    }
    // Clean-up also runs in ascending id, 1007 before 1324, and not in the reverse of
    // initialisation.
    EXPECT_EQ((std::vector<int>{1000 + CLASS_TestLowID, 1000 + CLASS_TestLeaf}), phases);
    EXPECT_EQ(nullptr, GetRegisterClassCallbacks(CLASS_TestLeaf));
    gPhaseLog = nullptr;
}

// Scopes leave nothing behind: a later scope without the test classes sees only the build's.
TEST(ClassRegistryIsolationTest, TestClassesDoNotOutliveTheirScope)
{
    {
        ScopedObjectModel::Options options;
        options.registerTestClasses = &RegisterTestObjectClasses;
        ScopedObjectModel model(options);
        EXPECT_NE(nullptr, Object::ClassIDToRTTI(CLASS_TestLeaf));
    }
    // Holds only when no registry containers existed before the scope; had run-time initialisation
    // created them, the scope would have put empty ones back.
    EXPECT_FALSE(BaseObjectManager::IsInitialized());
    ScopedObjectModel model;
    EXPECT_EQ(nullptr, Object::ClassIDToRTTI(CLASS_TestLeaf));
    EXPECT_NE(nullptr, Object::ClassIDToRTTI(CLASS_EditorExtension));
    Object* produced = Object::Produce(CLASS_EditorExtension);
    ASSERT_NE(nullptr, produced);
    // The id counter starts again at -10 in each scope, and the first object produced gets -12.
    // The exact value holds only while nothing else in this scope takes a run-time id first.
    EXPECT_EQ(-12, produced->GetInstanceID());
    DestroySingleObject(produced);
}

TEST(ClassRegistryIsolationTest, ScopesDoNotNest)
{
    ScopedObjectModel outer;
    // Started between the two scopes, so only the inner one's report is counted. The inner scope
    // is also destroyed first and, being inactive, must leave the outer model alone.
    ObjectTestLogCapture log;
    ScopedObjectModel inner;
    EXPECT_FALSE(inner.IsActive());
    EXPECT_TRUE(outer.IsActive());
    EXPECT_EQ(1, log.Count("scopes do not nest"));
}
}
