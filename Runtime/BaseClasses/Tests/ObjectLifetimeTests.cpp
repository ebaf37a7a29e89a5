/*
 * Follows objects from Produce to destruction and checks event callbacks, cleanup, the
 * loaded-object count and the references that name an object by instance id. The tests share
 * process-wide state: the object table, the destructor and cleanup hooks and the installed
 * persistence callbacks. Each test therefore destroys the objects it made and resets the hooks it
 * set. Callbacks record what they see as text, which the tests compare afterwards, and
 * PersistenceTest puts fakes in place of the file layer so that loading and unbinding can be
 * checked without files.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/BaseClasses/Tests/ObjectTestSupport.h"

namespace
{
class ObjectLifetimeTest : public ObjectModelTest
{
};

struct EventRecord
{
    std::vector<std::string> calls;
    // When set, the callback removes its own entry from this object while the event is still being
    // raised.
    Object* removeSelfFrom = nullptr;
};

void RecordEvent(void* userData, void* sender, int type)
{
    EventRecord* record = static_cast<EventRecord*>(userData);
    Object* object = static_cast<Object*>(sender);
    // Looking the id up again shows whether the sender is still in the object table at the moment
    // of the call, which dates the event within destruction.
    record->calls.push_back("type " + std::to_string(type) + " id " + std::to_string(object->GetInstanceID()) +
                            (Object::IDToPointer(object->GetInstanceID()) == object ? " registered" : " gone"));
    if (record->removeSelfFrom != nullptr)
        record->removeSelfFrom->RemoveEvent(&RecordEvent, record);
}

// Does nothing. It lets a test register a second callback with the same userData, so that matching
// on userData alone would be noticed.
void OtherCallback(void*, void*, int) {}

TEST_F(ObjectLifetimeTest, EventEntriesAreThreePointersFromTheirPool)
{
    // Three words: 24 bytes on 64-bit (12 where pointers are 32-bit).
    EXPECT_EQ(3 * sizeof(void*), sizeof(EventEntry));
    EXPECT_EQ(24u, GetEventManager().GetPool().GetBlockSize());
    // With 24-byte blocks, one bubble can hold at most 4096 / 24 = 170 entries.
    EXPECT_EQ(4096u, GetEventManager().GetPool().GetBubbleSize());
    EXPECT_EQ(kMemPoolAlloc, GetEventManager().GetPool().GetLabel());
}

// An entry is identified by callback and userData together. The three entries here share one key
// or the other, so removing (RecordEvent, first) must leave both (OtherCallback, first) and
// (RecordEvent, second) in place.
TEST_F(ObjectLifetimeTest, EventsAreAddedFrontFirstAndRemovedByBothKeys)
{
    Object* object = Object::Produce(CLASS_TestDerivedA);
    EventRecord first, second;
    object->AddEvent(&RecordEvent, &first);
    object->AddEvent(&RecordEvent, &second);
    object->AddEvent(&OtherCallback, &first);
    EXPECT_TRUE(object->HasEvent(&RecordEvent, &first));
    EXPECT_TRUE(object->HasEvent(&OtherCallback, &first));
    EXPECT_FALSE(object->HasEvent(&OtherCallback, &second));

    object->InvokeEvent(kBecameVisibleEvent);
    int id = object->GetInstanceID();
    std::string expected = "type 0 id " + std::to_string(id) + " registered";
    EXPECT_EQ(std::vector<std::string>{expected}, first.calls);
    EXPECT_EQ(std::vector<std::string>{expected}, second.calls);

    object->RemoveEvent(&RecordEvent, &first);
    EXPECT_FALSE(object->HasEvent(&RecordEvent, &first));
    EXPECT_TRUE(object->HasEvent(&OtherCallback, &first));
    object->RemoveEvent(&RecordEvent, &first); // nothing left to match: no effect
    EXPECT_TRUE(object->HasEvent(&RecordEvent, &second));
    // The entry for second is still attached and gets the destroy event here, so the records have
    // to outlive the object.
    DestroySingleObject(object);
}

TEST_F(ObjectLifetimeTest, DestructionRaisesTheDestroyEventOnceWhileStillRegistered)
{
    Object* object = Object::Produce(CLASS_TestDerivedA);
    int id = object->GetInstanceID();
    EventRecord selfRemoving, plain;
    selfRemoving.removeSelfFrom = object;
    object->AddEvent(&RecordEvent, &plain);
    object->AddEvent(&RecordEvent, &selfRemoving);

    DestroySingleObject(object);
    std::string expected = "type 2 id " + std::to_string(id) + " registered";
    EXPECT_EQ(std::vector<std::string>{expected}, selfRemoving.calls);
    // The other entry removes itself in the middle of the walk, and plain must still be called
    // exactly once. The walk therefore cannot depend on an entry after calling it.
    EXPECT_EQ(std::vector<std::string>{expected}, plain.calls);
    EXPECT_EQ(nullptr, Object::IDToPointer(id));
}

TEST_F(ObjectLifetimeTest, MainThreadCleanupRunsWhileRegisteredThenTheDestructorRuns)
{
    int destructors = 0;
    std::string cleanupLog;
    TestBaseObject::s_DestructorCount = &destructors;
    TestBaseObject::s_CleanupLog = &cleanupLog;
    Object* object = Object::Produce(CLASS_TestLeaf);
    int id = object->GetInstanceID();
    DestroySingleObject(object);
    // The id in the text is the live one, so cleanup ran before destruction reset it to 0.
    EXPECT_EQ("Cleanup(" + std::to_string(id) + ");", cleanupLog);
    EXPECT_EQ(1, destructors);
    EXPECT_EQ(0, Object::GetLoadedObjectCount());
    // The hooks point at this test's locals. Left set, a later destructor or cleanup would write
    // through dead pointers.
    TestBaseObject::s_DestructorCount = nullptr;
    TestBaseObject::s_CleanupLog = nullptr;

    // All three ways of deleting accept null and do nothing.
    DestroySingleObject(nullptr);
    UnloadObject(nullptr);
    delete_object_internal(nullptr);
}

TEST_F(ObjectLifetimeTest, TwoStepDestructionKeepsTheMemoryUntilTheSecondStep)
{
    int destructors = 0;
    TestBaseObject::s_DestructorCount = &destructors;
    Object* object = Object::Produce(CLASS_TestLeaf);
    {
        // Step one runs with the object creation mutex held. The inner braces release it before
        // step two.
        Mutex::AutoLock lock(gCreateObjectMutex);
        delete_object_internal_step1(object);
    }
    // The object may still be read here: step one has taken it out of the count and set its id to
    // 0, but the destructor has not run yet. After step two this pointer is dead.
    EXPECT_EQ(0, object->GetInstanceID());
    EXPECT_EQ(0, destructors);
    EXPECT_EQ(0, Object::GetLoadedObjectCount());
    delete_object_internal_step2(object);
    EXPECT_EQ(1, destructors);
    TestBaseObject::s_DestructorCount = nullptr;
}

// What destruction writes into an object's script wrapper, and how the wrapper's handle is
// released, needs real script objects: those tests are in ScriptingTests
// (ScriptingWrapperTests.cpp).

// A stand-in persistent manager that records what the object model asks of it.
struct FakePersistentManager
{
    std::vector<std::string> calls;
    Object* fileObject = nullptr;
    int fileObjectID = 0;
};
// The persistence callbacks are plain functions without a user data argument, so they reach the
// current test's fake through this global.
FakePersistentManager* gFake = nullptr;

// Only fileObjectID can be loaded. Other ids are recorded as well and give null, like an object
// missing from its file.
Object* FakeReadObject(int id)
{
    gFake->calls.push_back("read " + std::to_string(id));
    return id == gFake->fileObjectID ? gFake->fileObject : nullptr;
}
bool FakeIsAvailable(int id)
{
    return id == gFake->fileObjectID;
}
void FakeMakeUnpersistent(int id, int destroyFromFile)
{
    gFake->calls.push_back("unpersist " + std::to_string(id) + " " + std::to_string(destroyFromFile));
}

class PersistenceTest : public ObjectLifetimeTest
{
protected:
    void SetUp() override
    {
        gFake = &m_Fake;
        // Clearing the struct first leaves a callback that is not set below null instead of
        // indeterminate.
        m_Callbacks = PersistentObjectCallbacks{};
        m_Callbacks.readObject = &FakeReadObject;
        m_Callbacks.isObjectAvailable = &FakeIsAvailable;
        m_Callbacks.makeObjectUnpersistent = &FakeMakeUnpersistent;
        SetPersistentObjectCallbacks(&m_Callbacks);
    }
    void TearDown() override
    {
        // The callbacks are uninstalled while gFake is still valid, because the fakes use it
        // without a null check. m_Callbacks is installed by address and must not stay in use after
        // the fixture is gone.
        SetPersistentObjectCallbacks(nullptr);
        gFake = nullptr;
    }

    FakePersistentManager m_Fake;
    PersistentObjectCallbacks m_Callbacks;
};

TEST_F(PersistenceTest, DestroyingAPersistentObjectRemovesItFromItsFile)
{
    Object* persistent = Object::Produce(CLASS_TestDerivedA, 20);
    persistent->SetIsPersistent(true);
    DestroySingleObject(persistent);

    Object* unloaded = Object::Produce(CLASS_TestDerivedA, 22);
    unloaded->SetIsPersistent(true);
    UnloadObject(unloaded);

    Object* runtime = Object::Produce(CLASS_TestDerivedA);
    DestroySingleObject(runtime);

    Object* kept = Object::Produce(CLASS_TestDerivedA, 24);
    DestroyWithoutLoadingButDontDestroyFromFile(24);
    DestroyWithoutLoadingButDontDestroyFromFile(26); // not loaded: only the binding goes
    (void)kept;

    // Destroying 20 also removes it from the file (1), while 24 and 26 only lose their binding
    // (0). Unloading 22 and destroying the run-time object, which was never made persistent, leave
    // no call.
    EXPECT_EQ((std::vector<std::string>{"unpersist 20 1", "unpersist 24 0", "unpersist 26 0"}), m_Fake.calls);
    EXPECT_EQ(0, Object::GetLoadedObjectCount());
}

TEST_F(PersistenceTest, PPtrLoadsPositiveIdsFromTheFileOnly)
{
    // Created with id 0, so the object gets an id of its own. Looking up 60 finds nothing loaded
    // and has to go through the fake read.
    Object* fileObject = Object::Produce(CLASS_TestLeaf, 0, kMemBaseObject, kObjectCreateFromLoadingThread);
    m_Fake.fileObject = fileObject;
    m_Fake.fileObjectID = 60;

    EXPECT_EQ(fileObject, (TestLeaf*)PPtr<TestLeaf>(60));
    EXPECT_EQ(nullptr, (TestLeaf*)PPtr<TestLeaf>(62));
    EXPECT_EQ(nullptr, (TestLeaf*)PPtr<TestLeaf>(-60));
    EXPECT_EQ(nullptr, (TestLeaf*)PPtr<TestLeaf>(0));
    // No read is recorded for -60 or 0, so those ids never reach the file layer. The list is
    // compared before the IsValid checks, which resolve ids again.
    EXPECT_EQ((std::vector<std::string>{"read 60", "read 62"}), m_Fake.calls);

    EXPECT_TRUE(PPtr<TestLeaf>(60).IsValid());
    EXPECT_FALSE(PPtr<TestLeaf>(62).IsValid());
    // The fake vouches for 60 alone, so for the object's own id the answer comes from the loaded
    // objects.
    EXPECT_TRUE(IsObjectAvailable(fileObject->GetInstanceID()));
    DestroySingleObject(fileObject);
}

TEST_F(ObjectLifetimeTest, PPtrResolvesLiveObjectsOfItsClass)
{
    TestLeaf* leaf = static_cast<TestLeaf*>(Object::Produce(CLASS_TestLeaf));
    PPtr<TestLeaf> exact(leaf);
    PPtr<TestBaseObject> base(leaf);
    PPtr<TestBaseObject> converted = exact;
    PPtr<Object> any(leaf);
    EXPECT_EQ(leaf->GetInstanceID(), exact.GetInstanceID());
    EXPECT_EQ(leaf, (TestLeaf*)exact);
    EXPECT_EQ(leaf, (TestBaseObject*)base);
    EXPECT_EQ(leaf, (TestBaseObject*)converted);
    EXPECT_EQ(leaf, (Object*)any);
    EXPECT_EQ(7, (exact->m_Value = 7));
    EXPECT_TRUE(exact == PPtr<TestLeaf>(leaf->GetInstanceID()));

    // The id is read before destruction because leaf must not be touched afterwards. Resolving it
    // then gives null and not a stale pointer.
    int id = leaf->GetInstanceID();
    DestroySingleObject(leaf);
    EXPECT_EQ(nullptr, (TestLeaf*)PPtr<TestLeaf>(id));
    EXPECT_TRUE(PPtr<TestLeaf>().IsNull());
}

// A reference to an object of another class (a transform's parent naming a material) resolves
// to null with an error (through the repeating log: once per object after run-time
// initialisation, every time before it).
TEST_F(ObjectLifetimeTest, PPtrToAnObjectOfAnotherClassIsNullWithAnError)
{
    ObjectTestLogCapture log;
    Object* b = Object::Produce(CLASS_TestDerivedB);
    PPtr<TestDerivedA> wrong(b->GetInstanceID());
    EXPECT_EQ(nullptr, (TestDerivedA*)wrong);
    EXPECT_EQ(nullptr, wrong.operator->());
    // IsNull goes by whether the reference resolves, not by the id, which is not 0 here.
    EXPECT_TRUE(wrong.IsNull());
    EXPECT_GE(log.Count("A reference to instance id " + std::to_string(b->GetInstanceID()) +
                        " expects a TestDerivedA but the object is a TestDerivedB"),
              1);
    // The id itself is kept (writing the reference back loses nothing).
    EXPECT_EQ(b->GetInstanceID(), wrong.GetInstanceID());
    // A base-class reference accepts it.
    EXPECT_EQ(b, (TestBaseObject*)PPtr<TestBaseObject>(b->GetInstanceID()));
    DestroySingleObject(b);
}

TEST_F(ObjectLifetimeTest, ImmediatePtrChecksTheClassWhenSetFromAnId)
{
    ObjectTestLogCapture log;
    TestDerivedA* a = static_cast<TestDerivedA*>(Object::Produce(CLASS_TestDerivedA));
    Object* asset = Object::Produce(CLASS_TestAsset);

    ImmediatePtr<TestBaseObject> pointer;
    EXPECT_EQ(a, pointer.SetInstanceIDChecked(a->GetInstanceID(), false));
    EXPECT_EQ(a->GetInstanceID(), pointer.GetInstanceID());

    EXPECT_EQ(nullptr, pointer.SetInstanceIDChecked(asset->GetInstanceID(), false));
    // A refused object clears what was held before: the pointer no longer gives a, and the id
    // drops to 0 with it, so the two cannot disagree.
    EXPECT_EQ(nullptr, pointer.GetPointer());
    EXPECT_EQ(0, pointer.GetInstanceID());
    EXPECT_EQ(1, log.Count("expects a TestBaseObject but the object is a TestAsset"));

    EXPECT_EQ(nullptr, pointer.SetObjectChecked(asset));
    // A refusal does not lock the pointer; the next object of a fitting class is accepted.
    EXPECT_EQ(a, pointer.SetObjectChecked(a));
    EXPECT_EQ(nullptr, pointer.SetInstanceIDChecked(0, false));
    // No loaded object has this id, so the result is null, just as for id 0.
    EXPECT_EQ(nullptr, pointer.SetInstanceIDChecked(-999998, false));

    pointer = a;
    EXPECT_EQ(a, (TestBaseObject*)pointer);
    DestroySingleObject(a);
    DestroySingleObject(asset);
}

TEST_F(ObjectLifetimeTest, DisableImmediateDestructionFlag)
{
    EXPECT_FALSE(GetDisableImmediateDestruction());
    SetDisableImmediateDestruction(true);
    EXPECT_TRUE(GetDisableImmediateDestruction());
    // The flag is global, so the test has to leave it off for the tests that follow.
    SetDisableImmediateDestruction(false);
    EXPECT_FALSE(GetDisableImmediateDestruction());
}

TEST_F(ObjectLifetimeTest, ObjectsOwnVirtualDefaults)
{
    Object* asset = Object::Produce(CLASS_TestAsset);
    EXPECT_STREQ("", asset->GetName());
    // This class stores no name: setting one is accepted silently and GetName keeps returning an
    // empty string, never null.
    asset->SetName("ignored");
    EXPECT_STREQ("", asset->GetName());
    EXPECT_FALSE(asset->ShouldIgnoreInGarbageDependencyTracking());
    EXPECT_EQ(0, asset->GetRuntimeMemorySize());
    EXPECT_FALSE(asset->GetNeedsPerObjectTypeTree());
    EXPECT_EQ(CLASS_TestAsset, asset->GetClassIDVirtualInternal());
    DestroySingleObject(asset);
}
}
