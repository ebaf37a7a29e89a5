// Which script fields serialize (the rule, the classification, the depth limit and its message)
// and the per-class cache of command lists.

#include "Runtime/Scripting/Tests/ScriptSerializationTestFixture.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "Runtime/Scripting/CachedSerializationData.h"
#include "Runtime/Scripting/ScriptingUtility.h"

using namespace script_serialization_test;

namespace
{
const char* const kDepthMessage = "Serialization depth limit exceeded at '";
const char* const kEnumMessage = "Unsupported enum type '";

TEST_F(ScriptSerializationTest, OnlyTheFieldsTheRuleAcceptsAreStored)
{
    TypeTree tree;
    FieldTypeTree(Class("Rules"), tree);
    // Private without SerializeField, protected, static, const, readonly, NonSerialized,
    // delegates, short and long enums, arrays of arrays, lists of lists, System.Object,
    // interfaces and generic classes are left out; a field of the class's own type is an
    // engine-object reference (the class is a component).
    EXPECT_EQ(ChildNames(tree.Root()),
              (std::vector<std::string>{"publicField", "privateSerialized", "selfReference", "node", "last"}));
    EXPECT_STREQ(Child(tree.Root(), "selfReference").Type(), "PPtr<$Rules>");
    // A plain class never holds itself.
    EXPECT_EQ(ChildNames(Child(tree.Root(), "node")), (std::vector<std::string>{"value"}));
}

TEST_F(ScriptSerializationTest, SerializePrivateVariablesStoresPrivateFields)
{
    TypeTree tree;
    FieldTypeTree(Class("PrivateVariables"), tree);
    EXPECT_EQ(ChildNames(tree.Root()), (std::vector<std::string>{"hidden"}));
}

TEST_F(ScriptSerializationTest, UnsupportedEnumsAreReportedOnEveryBuildOfTheList)
{
    scripting_test::LogCapture log;
    TypeTree tree;
    FieldTypeTree(Class("Rules"), tree);
    EXPECT_EQ(log.Count(kEnumMessage), 2);
    EXPECT_EQ(log.Count("Unsupported enum type 'DerudTests.Serialization.ShortEnum' used for field 'shortEnum' in class 'Rules'"), 1);
    EXPECT_EQ(log.Count("Unsupported enum type 'DerudTests.Serialization.LongEnum' used for field 'longEnum' in class 'Rules'"), 1);
    FieldTypeTree(Class("Rules"), tree);
    EXPECT_EQ(log.Count(kEnumMessage), 4);
}

TEST_F(ScriptSerializationTest, UnsupportedEnumsAreLeftOutEvenWhenSerializable)
{
    scripting_test::LogCapture log;
    TypeTree tree;
    FieldTypeTree(Class("UnsupportedEnums"), tree);
    EXPECT_EQ(ChildNames(tree.Root()), (std::vector<std::string>{"after"}));
    // Each named by its field's own type: the enum, the list or the array of them.
    for (const char* message : {
             "Unsupported enum type 'DerudTests.Serialization.SerializableShortEnum' used for field 'kind' in class 'UnsupportedEnums'",
             "Unsupported enum type 'System.Collections.Generic.List<DerudTests.Serialization.LongEnum>' used for field 'kinds' in class "
             "'UnsupportedEnums'",
             "Unsupported enum type 'DerudTests.Serialization.LongEnum[]' used for field 'kindArray' in class 'UnsupportedEnums'"})
        EXPECT_EQ(log.Count(message), 1) << message;
}

TEST_F(ScriptSerializationTest, EnumsOfByteAndIntAreOneAndFourBytes)
{
    TypeTree tree;
    FieldTypeTree(Class("AllKinds"), tree);
    const TypeTreeIterator byteEnum = Child(tree.Root(), "byteEnum");
    const TypeTreeIterator intEnum = Child(tree.Root(), "intEnum");
    EXPECT_STREQ(byteEnum.Type(), "UInt8");
    EXPECT_EQ(byteEnum->m_ByteSize, 1);
    EXPECT_NE(byteEnum->m_MetaFlag & kAlignBytesFlag, 0u);
    EXPECT_STREQ(intEnum.Type(), "int");
    EXPECT_EQ(intEnum->m_ByteSize, 4);
}

// A value type named by the engine's table but laid out differently from the engine's value is
// not copied in place; it is walked field by field when it may be nested.
TEST_F(ScriptSerializationTest, EngineValueTypeOfAnotherLayoutIsNested)
{
    CoreScriptingClasses& core = GetCoreScriptingClasses();
    for (ScriptingClass* CoreScriptingClasses::*row : {&CoreScriptingClasses::vector2, &CoreScriptingClasses::color32})
    {
        ScriptingClass* const engine = core.*row;
        core.*row = Class("InnerStruct");
        TypeTree tree;
        FieldTypeTree(Class("AllKinds"), tree);
        core.*row = engine;
        const std::vector<std::string> names = ChildNames(tree.Root());
        ASSERT_NE(std::find(names.begin(), names.end(), "innerStruct"), names.end());
        EXPECT_EQ(ChildNames(Child(tree.Root(), "innerStruct")), (std::vector<std::string>{"a", "b", "name"}));
        ASSERT_NE(std::find(names.begin(), names.end(), "structList"), names.end());
    }
}

// The class-typed and collection fields at depth 8 are dropped; plain fields there remain.
TEST_F(ScriptSerializationTest, NestingDepthLimitDropsClassAndCollectionFieldsAtDepthEight)
{
    scripting_test::LogCapture log;
    TypeTree tree;
    FieldTypeTree(Class("Deep"), tree);
    TypeTreeIterator node = Child(tree.Root(), "root");   // D0, its fields at depth 1
    for (int level = 0; level < 7; ++level)
    {
        ASSERT_FALSE(node.IsNull()) << level;
        EXPECT_EQ(ChildNames(node), (std::vector<std::string>{"v", "s", "next", "arr"})) << level;
        node = Child(node, "next");
    }
    ASSERT_FALSE(node.IsNull());   // D7, fields at depth 8
    EXPECT_EQ(ChildNames(node), (std::vector<std::string>{"v", "s"}));
    EXPECT_EQ(log.Count(kDepthMessage), 1);
    EXPECT_EQ(log.Count("Serialization depth limit exceeded at 'DerudTests.Serialization::D7'. There may be an object "
                        "composition cycle in one or more of your serialized classes."),
              1);
}

TEST_F(ScriptSerializationTest, DepthMessageOnceWhenTheCacheIsBuiltAndOncePerUncachedTransfer)
{
    RezuZarozuzer* behaviour = MakeScript("Cyclic");
    scripting_test::LogCapture log;
    const Bytes bytes = WriteFields(behaviour->GetInstance(), behaviour->GetClass(), behaviour->GetScriptCache());
    // The cache's five lists share one flag: one message for the whole build.
    EXPECT_EQ(log.Count(kDepthMessage), 1);
    WriteFields(behaviour->GetInstance(), behaviour->GetClass(), behaviour->GetScriptCache());
    ReadFields<false>(bytes, behaviour->GetInstance(), behaviour->GetClass(), behaviour->GetScriptCache());
    EXPECT_EQ(log.Count(kDepthMessage), 1);
    // The swapped reader has no cached list: built (and reported) again each time.
    ReadFields<true>(Bytes(bytes.size(), 0), behaviour->GetInstance(), behaviour->GetClass(), behaviour->GetScriptCache());
    EXPECT_EQ(log.Count(kDepthMessage), 2);
    // A cycle ends at the limit: the stored object is finite and reads back.
    EXPECT_EQ(ReadFields<false>(bytes, behaviour->GetInstance(), behaviour->GetClass(), behaviour->GetScriptCache()),
              bytes.size());
}

TEST_F(ScriptSerializationTest, CacheIsBuiltOnceWithFiveEntriesAndReused)
{
    RezuZarozuzer* behaviour = MakeScript("OnlyInts");
    ASSERT_NE(nullptr, behaviour->GetScriptCache());
    WriteFields(behaviour->GetInstance(), behaviour->GetClass(), behaviour->GetScriptCache());
    const CachedSerializationData* cache = GetInstalledSerializationCache(behaviour->GetClass());
    ASSERT_NE(nullptr, cache);
    EXPECT_EQ(cache->count, 5);
    const TransferRequestSignature expected[] = {{1, 0}, {3, 0}, {6, 0}, {7, 1}, {5, 0}};
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(cache->entries[i].signature == expected[i]) << i;
    EXPECT_EQ(nullptr, cache->Get({2, 0}));   // the swapped reader is never cached
    EXPECT_EQ(cache->Get({3, 0})->size(), 3u);
    // References only: a class of ints has nothing to remap.
    EXPECT_EQ(cache->Get({7, 1})->size(), 0u);

    RezuZarozuzer* second = MakeScript("OnlyInts");
    WriteFields(second->GetInstance(), second->GetClass(), second->GetScriptCache());
    EXPECT_EQ(GetInstalledSerializationCache(behaviour->GetClass()), cache);
}

void AddOneEntry(ScriptingClass*, CachedSerializationData& cache, bool&)
{
    SerializationCommandList commands;
    cache.AddEntry({8, 0}, commands);
}

void AddFiveEntries(ScriptingClass*, CachedSerializationData& cache, bool&)
{
    SerializationCommandList commands;
    for (int i = 0; i < 5; ++i)
        cache.AddEntry({9, (uint8_t)i}, commands);
}

TEST_F(ScriptSerializationTest, RegisteredBuildersAddEntriesWithinTheRoomOfNine)
{
    const size_t before = GetSerializationCacheBuilderCount();
    RegisterSerializationCacheBuilder(&AddOneEntry);
    RegisterSerializationCacheBuilder(&AddOneEntry);
    EXPECT_EQ(GetSerializationCacheBuilderCount(), before + 1);
    RegisterSerializationCacheBuilder(&AddFiveEntries);
    scripting_test::LogCapture log;
    bool depthReported = false;
    CachedSerializationData* cache = BuildSerializationCacheFor(Class("OnlyInts"), depthReported);
    UnregisterSerializationCacheBuilder(&AddOneEntry);
    UnregisterSerializationCacheBuilder(&AddFiveEntries);
    EXPECT_EQ(GetSerializationCacheBuilderCount(), before);
    ASSERT_NE(nullptr, cache);
    // Five built in and six asked for: two are refused, whichever builder comes first.
    EXPECT_EQ(cache->count, 9);
    EXPECT_EQ(log.Count("room for nine"), 2);
    DeleteCachedSerializationData(cache);
}

TEST_F(ScriptSerializationTest, ThreadsAskingForOneClassAtOnceShareTheInstalledCache)
{
    RezuZarozuzer* behaviour = MakeScript("ThreadedCache");
    const MonoScriptCache* scriptCache = behaviour->GetScriptCache();
    ASSERT_EQ(nullptr, GetInstalledSerializationCache(behaviour->GetClass()));
    const int kThreads = 4;
    std::vector<const SerializationCommandList*> lists(kThreads, nullptr);
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    ScriptingDomain* domain = scripting_domain_get();
    for (int i = 0; i < kThreads; ++i)
    {
        threads.emplace_back([&, i] {
            ASSERT_NE(ThreadID(), AttachScriptingThread(domain));
            ++ready;
            while (ready.load() < kThreads)
            {
            }
            bool depth = false;
            lists[i] = FindCommandsInCache(scriptCache, {3, 0}, depth);
            DetachScriptingThread();
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    const CachedSerializationData* installed = GetInstalledSerializationCache(behaviour->GetClass());
    ASSERT_NE(nullptr, installed);
    for (const SerializationCommandList* list : lists)
        EXPECT_EQ(list, installed->Get({3, 0}));
}
}
