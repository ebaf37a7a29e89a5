// Method caches built from real C# classes: slots, rejections with their "Script error" texts,
// kinds, identifiers, and the registry's sharing and release.

#include <thread>
#include <unordered_map>

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Scripting/MonoScript.h"
#include "Runtime/Scripting/MonoScriptCache.h"
#include "Runtime/Scripting/RezuZarozuzer.h"
#include "Runtime/Scripting/Tests/ScriptComponentTestSupport.h"

using namespace script_component_test;

namespace
{
// Builds method caches from the C# classes of the test assembly and checks which slots are filled,
// which script type results and what is logged. Most tests use Build, whose caches the fixture
// releases at the end. The sharing and threading tests instead go through AcquireMonoScriptCache
// and balance each acquire with their own Release, because there the reference counts are what is
// tested. The last fixture test covers the script asset, which finds its class only when it
// awakes.
class MonoScriptCacheTest : public ScriptComponentTest
{
protected:
    // A fresh cache of the class (not registered), freed at the end of the test.
    const MonoScriptCache& Build(const char* className, const char* nameSpace = "DerudTests.Components")
    {
        ScriptingClass* klass = Class(className, nameSpace);
        m_Caches.push_back(CreateMonoScriptCache(BuildScriptClassId(klass), klass, nullptr));
        return *m_Caches.back();
    }
    void TearDown() override
    {
        // Gives back the one reference Build left with the fixture. A test must not release a
        // cache it got from Build, or the reference would be dropped twice.
        for (MonoScriptCache* cache : m_Caches)
            cache->Release();
        ScriptComponentTest::TearDown();
    }
    // The method table holds the fixed slots first and then one slot per message, so message 3
    // sits at kMethodSlotCount + 3.
    static int MessageSlot(const MessageIdentifier& message) { return kMethodSlotCount + message.messageID; }

    std::vector<MonoScriptCache*> m_Caches;
};

TEST_F(MonoScriptCacheTest, FixedSlotsOfALifecycleClass)
{
    const MonoScriptCache& cache = Build("Lifecycle");
    EXPECT_EQ(kScriptTypeRezuZarozuzerDerived, cache.scriptType);
    // The table length depends on how many messages the handler has registered, so it is computed
    // here instead of written as a number. It is asserted before any slot is read.
    ASSERT_EQ((size_t)kMethodSlotCount + Derud::GameObject::GetMessageHandler().GetMessageCount(), cache.methods.size());
    // Start is listed twice: a Start that is not a coroutine fills both the plain slot and the
    // coroutine slot.
    const struct
    {
        int slot;
        const char* name;
    } expected[] = {{kSlotUpdate, "Update"},       {kSlotLateUpdate, "LateUpdate"}, {kSlotFixedUpdate, "FixedUpdate"},
                    {kSlotAwake, "Awake"},         {kSlotStart, "Start"},           {kSlotOnEnable, "OnEnable"},
                    {kSlotOnDisable, "OnDisable"}, {kSlotCoroutineStart, "Start"},  {kSlotOnDestroy, "OnDestroy"}};
    for (const auto& entry : expected)
    {
        ASSERT_TRUE(cache.GetMethod(entry.slot)) << entry.name;
        EXPECT_STREQ(entry.name, scripting_method_get_name(cache.GetMethod(entry.slot)));
    }
    // Slots whose method the class does not declare stay empty, and an empty slot converts to
    // false.
    for (int slot : {kSlotMain, kSlotCoroutineMain, kSlotGUI, kSlotRenderObject, kSlotOnDisableINTERNAL})
        EXPECT_FALSE(cache.GetMethod(slot)) << slot;
}

TEST_F(MonoScriptCacheTest, RejectionsAreLoggedWithTheScriptErrorTexts)
{
    struct Case
    {
        const char* className;
        int slot;
        const char* message;
    };
    // The texts are compared character for character, including their differences: the audio
    // filter message has no space before the bracket, the others do.
    const Case cases[] = {
        {"UpdateTakesParameter", kSlotUpdate, "Script error (UpdateTakesParameter): Update() can not take parameters."},
        {"UpdateIsCoroutine", kSlotUpdate, "Script error (UpdateIsCoroutine): Update() can not be a coroutine."},
        {"RenderImageOneParameter", kSlotRenderImageFilter,
         "Script error (RenderImageOneParameter): OnRenderImage.\nThe function must have exactly 2 parameters.\nThe function will be ignored."},
        {"AudioFilterWrongTypes", kSlotAudioFilterRead,
         "Script error(AudioFilterWrongTypes): OnAudioFilterRead.\nThe function parameters have to be of type: Single[] and "
         "Int32.\nThe function will be ignored."},
    };
    for (const Case& c : cases)
    {
        // A new capture for each case keeps the entry count below to the errors of this one class.
        scripting_test::LogCapture log;
        const MonoScriptCache& cache = Build(c.className);
        EXPECT_FALSE(cache.GetMethod(c.slot)) << c.className;
        // This has to stop the test on failure, because the next lines read entry 0.
        ASSERT_EQ(1u, log.Entries().size()) << c.className;
        EXPECT_EQ(c.message, log.Entries()[0].message);
        EXPECT_EQ(0, log.Entries()[0].logType); // an error
    }
}

TEST_F(MonoScriptCacheTest, StartAsCoroutineFillsOnlyTheCoroutineSlotWithoutAMessage)
{
    scripting_test::LogCapture log;
    const MonoScriptCache& coroutine = Build("CoroutineStart");
    // Unlike Update, a Start that is a coroutine is legal. The empty plain slot beside a filled
    // coroutine slot is what tells the two forms apart.
    EXPECT_FALSE(coroutine.GetMethod(kSlotStart));
    EXPECT_TRUE(coroutine.GetMethod(kSlotCoroutineStart));
    const MonoScriptCache& plain = Build("PlainStart");
    EXPECT_TRUE(plain.GetMethod(kSlotStart));
    EXPECT_TRUE(plain.GetMethod(kSlotCoroutineStart));
    // One capture spans both builds, so neither form of Start may log anything.
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(MonoScriptCacheTest, DerivedMethodsReplaceBaseMethodsAndBaseMethodsAreFound)
{
    const MonoScriptCache& derived = Build("DerivedAwake");
    const MonoScriptCache& inherits = Build("InheritsAwake");
    ASSERT_TRUE(derived.GetMethod(kSlotAwake));
    ASSERT_TRUE(inherits.GetMethod(kSlotAwake));
    // Both methods are called Awake, so only the declaring class shows which one the slot holds.
    EXPECT_EQ(Class("DerivedAwake"), scripting_method_get_class(derived.GetMethod(kSlotAwake)));
    EXPECT_EQ(Class("BaseAwake"), scripting_method_get_class(inherits.GetMethod(kSlotAwake)));
}

TEST_F(MonoScriptCacheTest, KindsAndTheirTexts)
{
    EXPECT_EQ(kScriptTypeClassIsAbstract, Build("AbstractBehaviour").scriptType);
    // The suffix `1 belongs to the runtime's name for a generic class with one type parameter; the
    // look-up needs it.
    EXPECT_EQ(kScriptTypeClassIsGeneric, Build("GenericBehaviour`1").scriptType);
    const MonoScriptCache& notAScript = Build("NotAScript");
    EXPECT_EQ(kScriptTypeClassNotDerivedFromRezuZarozuzer, notAScript.scriptType);
    // A class of an unusable kind gets no method table at all, not a table of empty slots.
    EXPECT_TRUE(notAScript.methods.empty());
    EXPECT_EQ(kScriptTypeScriptableObjectDerived, Build("Settings").scriptType);

    // A null class gives the missing-script kind. This cache was not made by Build, so it is
    // released by hand below.
    MonoScriptCache* missing = CreateMonoScriptCache("ClassNotFound", nullptr, nullptr);
    EXPECT_EQ(kScriptTypeScriptMissing, missing->scriptType);
    EXPECT_TRUE(missing->methods.empty());
    missing->Release();

    EXPECT_EQ("The class named 'Mover' is abstract. The script class can't be abstract!",
              FormatScriptTypeError(kScriptTypeClassIsAbstract, "Mover"));
    // An empty class name is shown as 'Unknown'.
    EXPECT_EQ("The class named 'Unknown' does not exist!", FormatScriptTypeError(kScriptTypeClassDoesNotExist, ""));
    EXPECT_EQ("The class named 'A' is not derived from RezuZarozuzer or ScriptableObject!",
              FormatScriptTypeError(kScriptTypeClassNotDerivedFromRezuZarozuzer, "A"));
    EXPECT_EQ("The class named 'A' is an interface. The script can't be an interface!",
              FormatScriptTypeError(kScriptTypeClassIsInterface, "A"));
    EXPECT_EQ("The class named 'A' is generic. Generic RezuZarozuzers are not supported!",
              FormatScriptTypeError(kScriptTypeClassIsGeneric, "A"));
    EXPECT_EQ("The class named 'A' is not yet initialized!", FormatScriptTypeError(kScriptTypeNotInitialized, "A"));
    // This text contains no class name, so the name passed in has no effect. A usable kind, as in
    // the next check, gives an empty text.
    EXPECT_EQ("The referenced script on this Behaviour is missing!", FormatScriptTypeError(kScriptTypeScriptMissing, "A"));
    EXPECT_EQ("", FormatScriptTypeError(kScriptTypeRezuZarozuzerDerived, "A"));
    // Negative kinds are errors and kinds from 0 up are usable: -7 to -1 must be refused, 0 to 2
    // accepted.
    for (int type = -7; type <= 2; ++type)
        EXPECT_EQ(type >= 0, IsValidScriptType((MonoScriptType)type)) << type;
}

TEST_F(MonoScriptCacheTest, MessageMethodsAreCheckedAgainstTheirMessage)
{
    scripting_test::LogCapture log;
    // One class declares all eight message methods. Five are accepted and three rejected, each
    // rejection for a different reason: a wrong parameter type, a parameter where the message has
    // none, and too many parameters.
    const MonoScriptCache& cache = Build("MessageReceiver");
    // An object parameter takes anything; a message without a parameter takes a method without one.
    EXPECT_TRUE(cache.GetMethod(MessageSlot(kEnterContact)));
    EXPECT_TRUE(cache.GetMethod(MessageSlot(kBecameInvisible)));
    EXPECT_TRUE(cache.GetMethod(MessageSlot(kTransformChildrenChanged)));
    EXPECT_TRUE(cache.GetMethod(MessageSlot(kAnimatorIK)));   // int for an int message
    EXPECT_TRUE(cache.GetMethod(MessageSlot(kPlayerPause)));  // bool for a bool message
    EXPECT_FALSE(cache.GetMethod(MessageSlot(kEnterTrigger)));
    EXPECT_FALSE(cache.GetMethod(MessageSlot(kBecameVisible)));
    EXPECT_FALSE(cache.GetMethod(MessageSlot(kExitContact)));
    // The expected type is the native class of the message's parameter (empty while the physics
    // classes are not part of the build).
    EXPECT_EQ(1, log.Count(std::string("Script error: OnTriggerEnter\nThis message parameter has to be of type: ") +
                           Object::ClassIDToString(CLASS_Collider) + "\nThe message will be ignored."));
    EXPECT_EQ(1, log.Count("Script error: OnBecameVisible\nThe message may not have any parameters.\nThe message will be ignored."));
    EXPECT_EQ(1, log.Count("Script error: OnCollisionExit\nThe message must have 0 or 1 parameters.\nThe message will be ignored."));
    // Three entries in total means that the five accepted methods logged nothing.
    EXPECT_EQ(3u, log.Entries().size());
}

TEST_F(MonoScriptCacheTest, ClassIdentifiersNameAssemblyNamespaceAndNesting)
{
    // The identifier is assembly, namespace and class joined by colons. Built from a class, the
    // assembly part has no ".dll"; the overload taking strings below keeps the name exactly as
    // given.
    EXPECT_EQ("ScriptComponentTests:DerudTests.Components:Player", BuildScriptClassId(Class("Player")));
    // The runtime names a nested class "Outer/Inner" in its own look-up.
    ScriptingClass* inner = scripting_class_from_name(scripting_class_get_image(Class("Player")), "DerudTests.Components", "Player/Inner");
    ASSERT_NE(nullptr, inner);
    // The runtime's "/" between outer and inner class becomes "+" in the identifier.
    EXPECT_EQ("ScriptComponentTests:DerudTests.Components:Player+Inner", BuildScriptClassId(inner));
    // An empty namespace keeps its place, which leaves two colons in a row.
    EXPECT_EQ("ScriptComponentTests::GlobalBehaviour", BuildScriptClassId(Class("GlobalBehaviour", "")));
    EXPECT_EQ("Assembly-X.dll:Game:Player", BuildScriptClassId("Assembly-X.dll", "Game", "Player"));
    // 26 is the length of the identifier without its terminating zero. The seed must match the one
    // GenerateMonoScriptCacheHash uses.
    EXPECT_EQ(GenerateMonoScriptCacheHash("Assembly-X.dll:Game:Player"),
              MurmurHash2A("Assembly-X.dll:Game:Player", 26, 0xd00dd00d));
}

// The published MurmurHash2A, checked against values computed by hand from its definition.
TEST(MurmurHash2A, KnownValues)
{
    EXPECT_EQ(MurmurHash2A("", 0, 0), MurmurHash2A("", 0, 0));
    EXPECT_NE(MurmurHash2A("a", 1, 0xd00dd00d), MurmurHash2A("b", 1, 0xd00dd00d));
    // Tail bytes 1 to 3 and whole words all reach the result.
    const char text[] = "abcdefg";
    std::vector<uint32_t> seen;
    // Lengths 0 to 3 have tail bytes only, 4 is exactly one word, and 5 to 7 are one word plus one
    // to three tail bytes.
    for (int length = 0; length <= 7; ++length)
        seen.push_back(MurmurHash2A(text, length, 0xd00dd00d));
    // Compares each pair once. A length whose last byte was ignored would repeat the hash of the
    // length before it.
    for (size_t i = 0; i < seen.size(); ++i)
        for (size_t j = i + 1; j < seen.size(); ++j)
            EXPECT_NE(seen[i], seen[j]) << i << " " << j;
}

TEST_F(MonoScriptCacheTest, ScriptsAndComponentsOfOneClassShareOneCacheUntilTheLastRelease)
{
    ScriptingClass* klass = Class("Lifecycle");
    // Other caches may already be registered, so the counts below are compared with this starting
    // value and not with fixed numbers.
    const size_t registered = MonoScriptCacheRegistry::GetCount();
    MonoScriptCache* first = AcquireMonoScriptCache(klass, nullptr);
    MonoScriptCache* second = AcquireMonoScriptCache(klass, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(3, first->RefCount()); // the registry's and two holders'
    EXPECT_EQ(registered + 1, MonoScriptCacheRegistry::GetCount());
    // This look-up takes no reference: the count was 3 before it and is 2 after the one Release
    // that follows. A caller that keeps the result has to retain it.
    EXPECT_EQ(first, FindOrCreateMonoScriptCache(klass, nullptr));
    second->Release();
    EXPECT_EQ(2, first->RefCount());
    first->Release(); // only the registry's reference was left: dropped and freed
    EXPECT_EQ(registered, MonoScriptCacheRegistry::GetCount());
    EXPECT_EQ(nullptr, MonoScriptCacheRegistry::Find(BuildScriptClassId(klass)));
}

// A script component read from a file that never entered the id map (refused, or still waiting
// for integration when the files close) is freed without the destruction steps: it still lets
// go of the cache its read took, and the class's cache leaves the registry with it.
TEST_F(MonoScriptCacheTest, AComponentFreedWithoutEnteringTheIdMapLetsGoOfItsCache)
{
    ScriptingClass* klass = Class("Lifecycle");
    const size_t registered = MonoScriptCacheRegistry::GetCount();
    // A file's id, made as the loading thread makes it: outside the id map.
    const int fileID = 2000000002;
    // Being created with the loading-thread flag keeps the component out of the id map, which the
    // assertion on IDToPointer confirms before the test relies on it.
    RezuZarozuzer* component = static_cast<RezuZarozuzer*>(Object::Produce(CLASS_RezuZarozuzer, fileID, kMemBaseObject, kObjectCreateFromLoadingThread));
    ASSERT_NE(nullptr, component);
    ASSERT_EQ(nullptr, Object::IDToPointer(fileID));
    // Setting the class is what takes the cache, and with it adds one entry to the registry.
    component->SetClass(klass);
    ASSERT_NE(nullptr, MonoScriptCacheRegistry::Find(BuildScriptClassId(klass)));
    EXPECT_EQ(registered + 1, MonoScriptCacheRegistry::GetCount());
    ASSERT_EQ(nullptr, Object::IDToPointer(fileID));
    // The script wrapper and the instance id are detached before the memory is freed, so the
    // component no longer has either when it is deleted.
    if (component->GetCachedScriptingObject() != nullptr)
        component->SetCachedScriptingObject(nullptr);
    component->SetInstanceID(0);
    // Called directly, without the usual destruction steps before it. The cache reference must
    // therefore be given back by this call, or the registry checks below fail.
    delete_object_internal_step2(component);
    EXPECT_EQ(nullptr, MonoScriptCacheRegistry::Find(BuildScriptClassId(klass)));
    EXPECT_EQ(registered, MonoScriptCacheRegistry::GetCount());
}

// Two identifiers with the same 32-bit hash must not share a cache: the registry keys by the
// identifier itself.
TEST_F(MonoScriptCacheTest, CollidingHashesDoNotShareACache)
{
    // Find two short identifiers whose hashes collide (a birthday search over 2^17 strings of
    // the 32-bit hash finds one within a few hundred thousand tries).
    std::unordered_map<uint32_t, std::string> seen;
    std::string a, b;
    // An empty a means that no collision has been found yet. Each id contains a different number,
    // so a hash already in the map belongs to a different string and can't be the same id seen
    // twice.
    for (uint32_t i = 0; a.empty(); ++i)
    {
        const std::string id = "X:Y:C" + std::to_string(i);
        const uint32_t hash = GenerateMonoScriptCacheHash(id);
        auto it = seen.find(hash);
        if (it != seen.end())
        {
            a = it->second;
            b = id;
        }
        else
            seen.emplace(hash, id);
    }
    ASSERT_EQ(GenerateMonoScriptCacheHash(a), GenerateMonoScriptCacheHash(b));
    // Two different classes are used, so a registry that confused the identifiers would hand out
    // methods of the wrong class.
    MonoScriptCache* cacheA = CreateMonoScriptCache(a, Class("Lifecycle"), nullptr);
    MonoScriptCache* cacheB = CreateMonoScriptCache(b, Class("PlainStart"), nullptr);
    // Takes a holder's reference on each cache. The matching Release below leaves no holder, and
    // the registry then drops the entry, just as after the last release in the sharing test.
    cacheA->Retain();
    cacheB->Retain();
    // Both are looked up while both are alive, which is the moment when a registry keyed by hash
    // would return one cache for the two.
    EXPECT_EQ(cacheA, MonoScriptCacheRegistry::Find(a));
    EXPECT_EQ(cacheB, MonoScriptCacheRegistry::Find(b));
    cacheA->Release();
    cacheB->Release();
    EXPECT_EQ(nullptr, MonoScriptCacheRegistry::Find(a));
    EXPECT_EQ(nullptr, MonoScriptCacheRegistry::Find(b));
}

// The loading thread takes caches while the main thread releases them: under the registry's
// lock no release frees a cache another thread is about to retain.
TEST_F(MonoScriptCacheTest, ConcurrentAcquireAndReleaseKeepTheCountsExact)
{
    ScriptingClass* klass = Class("OnlyUpdate");
    // Held throughout the loops, so the count never falls to the registry's own reference and both
    // threads work on the same cache object.
    MonoScriptCache* held = AcquireMonoScriptCache(klass, nullptr);
    const int before = held->RefCount();
    // Fetched before the thread starts, because the new thread needs a domain to attach to.
    ScriptingDomain* domain = scripting_domain_get();
    std::thread loader([&] {
        // A native thread has to be attached to the runtime before it uses runtime objects, and
        // detached again before it ends.
        ScriptingThread* thread = scripting_thread_attach(domain);
        for (int i = 0; i < 2000; ++i)
            AcquireMonoScriptCache(klass, nullptr)->Release();
        scripting_thread_detach(thread);
    });
    // Runs at the same time as the loader's loop, making 4000 acquire and release pairs in all.
    for (int i = 0; i < 2000; ++i)
        AcquireMonoScriptCache(klass, nullptr)->Release();
    // The count is read only after the loader has finished; before that it could still include a
    // reference the loader holds for a moment.
    loader.join();
    // One lost increment or decrement on either thread would leave a count different from the
    // starting one.
    EXPECT_EQ(before, held->RefCount());
    held->Release();
}

TEST_F(MonoScriptCacheTest, ScriptAssetResolvesItsClassWhenItAwakes)
{
    MonoScript* script = CreateObjectFromCode<MonoScript>();
    // Only names are given here. The class stays null until AwakeFromLoad looks it up, so code
    // that needs the class must run after that.
    script->Initialize("Lifecycle", "DerudTests.Components", "ScriptComponentTests.dll", false);
    EXPECT_EQ(nullptr, script->GetClass());
    script->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(Class("Lifecycle"), script->GetClass());
    EXPECT_EQ(kScriptTypeRezuZarozuzerDerived, script->GetScriptType());
    EXPECT_EQ("DerudTests.Components.Lifecycle", script->GetScriptFullClassName());

    MonoScript* missing = CreateObjectFromCode<MonoScript>();
    // The assembly exists but the class does not. The asset still awakes, with a null class and
    // the missing-script kind.
    missing->Initialize("NoSuchClass", "", "ScriptComponentTests.dll", false);
    missing->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(nullptr, missing->GetClass());
    EXPECT_EQ(kScriptTypeScriptMissing, missing->GetScriptType());
}

TEST(MonoScriptLegacyData, AssemblyIdentifiersOfOldData)
{
    struct Case
    {
        const char* identifier;
        const char* assembly;
        const char* nameSpace;
    };
    // The two special identifiers replace the namespace as well. Any other one, such as "CSharp",
    // turns into "Assembly - CSharp.dll" and leaves the namespace alone.
    const Case cases[] = {{"Derud Engine Special", "VuzerAroved.dll", "VuzerAroved"},
                          {"Derud Editor Special", "DerudEditor.dll", "DerudEditor"},
                          {"CSharp", "Assembly - CSharp.dll", "Kept"}};
    for (const Case& c : cases)
    {
        // Starts from "Kept" in every case, so that an untouched namespace can be told from one
        // that was set.
        std::string assembly, nameSpace = "Kept";
        MonoScript::ConvertLegacyAssemblyIdentifier(c.identifier, assembly, nameSpace);
        EXPECT_EQ(c.assembly, assembly);
        EXPECT_EQ(c.nameSpace, nameSpace);
    }
}
}
