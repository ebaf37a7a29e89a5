// Tolerant reading of a changed class, reference remapping, base-class order and the
// serialization callbacks.

#include "Runtime/Scripting/Tests/ScriptSerializationTestFixture.h"

#include <map>

#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Serialize/GenerateIDFunctor.h"

using namespace script_serialization_test;

namespace
{
class ScriptSerializationReadingTest : public ScriptSerializationTest
{
protected:
    // Writes `source` with its type tree and reads it into `target` through the tolerant reader.
    void TolerantCopy(RezuZarozuzer& source, RezuZarozuzer& target)
    {
        TypeTree stored;
        GenerateTypeTree(source, stored, kNoTransferInstructionFlags);
        SafeReadObject(target, stored, WriteObject(source));
    }
};

TEST_F(ScriptSerializationReadingTest, ChangedClassKeepsAddedFieldsAndConvertsRenamedAndRetypedOnes)
{
    RezuZarozuzer* stored = MakeScript("StoredVersion");
    RezuZarozuzer* changed = MakeScript("ChangedVersion");
    scripting_test::LogCapture log;
    TolerantCopy(*stored, *changed);
    ScriptingObject* instance = changed->GetInstance();
    EXPECT_EQ(Get<int32_t>(instance, "kept"), 1);
    EXPECT_EQ(Get<int64_t>(instance, "retyped"), 3);     // int -> SInt64 through the converter
    EXPECT_EQ(Get<int32_t>(instance, "newName"), 4);     // stored as "oldName"
    EXPECT_EQ(Get<int32_t>(instance, "added"), 99);      // not stored: the constructor's value
    EXPECT_EQ(GetString(instance, "text"), "stored");
    ScriptingObject* inner = GetRef(instance, "inner");
    ASSERT_NE(nullptr, inner);
    EXPECT_EQ(Get<int32_t>(inner, "value"), 7);
    // int[] stored, float[] now: the collection is found by name, its elements converted.
    ScriptingArray* numbers = static_cast<ScriptingArray*>(GetRef(instance, "numbers"));
    ASSERT_EQ(ArrayLength(numbers), 3);
    EXPECT_EQ(*static_cast<float*>(scripting_array_element_ptr(numbers, 2, 4)), 3.0f);
    EXPECT_EQ(log.Count("corrupted"), 0);
}

// The engine's own renames of script fields are looked up under the script class's name: a
// skin stored with its former field name "customStyles" is read into "m_CustomStyles".
TEST_F(ScriptSerializationReadingTest, TheEnginesRenamesOfScriptFieldsAreFoundUnderTheScriptClassName)
{
    RezuZarozuzer* stored = MakeScript("StoredSkin");
    RezuZarozuzer* skin = MakeScript("GUISkin");
    TolerantCopy(*stored, *skin);
    EXPECT_EQ(Get<int32_t>(skin->GetInstance(), "m_CustomStyles"), 6);
}

TEST_F(ScriptSerializationReadingTest, MissingFieldsKeepTheirValuesIncludingReferencesAndArrays)
{
    RezuZarozuzer* stored = MakeScript("OnlyInts");
    RezuZarozuzer* changed = MakeScript("NullCollections");
    Derud::GameObject& go = MakeGameObject("kept");
    ScriptingObject* instance = changed->GetInstance();
    SetString(instance, "text", "before");
    SetRef(instance, "reference", Scripting::ScriptingWrapperFor(&go));
    ScriptingArray* ints = scripting_array_new(scripting_test::CorlibClass("System", "Int32"), 4, 2);
    SetRef(instance, "ints", ints);
    TolerantCopy(*stored, *changed);
    EXPECT_EQ(GetString(instance, "text"), "before");
    EXPECT_EQ(Scripting::GetInstanceIDFromScriptingWrapper(GetRef(instance, "reference")), go.GetInstanceID());
    EXPECT_EQ(GetRef(instance, "ints"), ints);
}

TEST_F(ScriptSerializationReadingTest, RenamedFieldOfANestedClass)
{
    RezuZarozuzer* stored = MakeScript("StoredVersion");
    RezuZarozuzer* changed = MakeScript("ChangedNested");
    Set<int32_t>(GetRef(stored->GetInstance(), "inner"), "value", 31);
    TolerantCopy(*stored, *changed);
    ScriptingObject* inner = GetRef(changed->GetInstance(), "inner");
    ASSERT_NE(nullptr, inner);
    EXPECT_EQ(Get<int32_t>(inner, "amount"), 31);
}

TEST_F(ScriptSerializationReadingTest, StoredFieldOfAnotherTypeWithoutConverterIsSkipped)
{
    // "text" stored as a string, asked for as an int: nothing converts a string, so the field
    // keeps its value and reading goes on with the next field.
    RezuZarozuzer* stored = MakeScript("StoredVersion");
    RezuZarozuzer* other = MakeScript("RetypedText");
    TolerantCopy(*stored, *other);
    EXPECT_EQ(Get<int32_t>(other->GetInstance(), "text"), 17);
    EXPECT_EQ(Get<int32_t>(other->GetInstance(), "kept"), 1);
}

// Maps instance ids through a table, counting the calls.
class TableFunctor : public GenerateIDFunctor
{
public:
    int GenerateInstanceID(int oldInstanceID, TransferMetaFlags metaFlags) override
    {
        ++calls;
        flags.push_back(metaFlags);
        auto found = table.find(oldInstanceID);
        return found != table.end() ? found->second : oldInstanceID;
    }
    std::map<int, int> table;
    std::vector<TransferMetaFlags> flags;
    int calls = 0;
};

TEST_F(ScriptSerializationReadingTest, RemapVisitsEveryReferenceAndWritesBackOnlyWhenAsked)
{
    RezuZarozuzer* behaviour = MakeScript("AllKinds");
    Derud::GameObject& a = MakeGameObject("a");
    Derud::GameObject& b = MakeGameObject("b");
    Derud::GameObject& c = MakeGameObject("c");
    RezuZarozuzer* other = MakeScript("OnlyInts");
    CallStatic("AllKindsValues", "Fill",
               {behaviour->GetInstance(), Scripting::ScriptingWrapperFor(&a), Scripting::ScriptingWrapperFor(&b),
                other->GetInstance()});
    ScriptingObject* instance = behaviour->GetInstance();

    TableFunctor functor;
    functor.table[a.GetInstanceID()] = c.GetInstanceID();
    {
        RemapPPtrTransfer remap(kNoTransferInstructionFlags, false);
        remap.SetGenerateIDFunctor(&functor);
        TransferScriptingObject(remap, instance, behaviour->GetClass(), behaviour->GetScriptCache());
    }
    // reference, references (3), behaviourList (1), inner.target, inners[0..1].target,
    // innerList[0].target: nine references.
    EXPECT_EQ(functor.calls, 9);
    EXPECT_EQ(Scripting::GetInstanceIDFromScriptingWrapper(GetRef(instance, "reference")), a.GetInstanceID());
    for (TransferMetaFlags flags : functor.flags)
        EXPECT_NE(flags & 0x800u, 0u);

    RemapPPtrTransfer remap(kNoTransferInstructionFlags, true);
    remap.SetGenerateIDFunctor(&functor);
    TransferScriptingObject(remap, instance, behaviour->GetClass(), behaviour->GetScriptCache());
    EXPECT_EQ(Scripting::GetInstanceIDFromScriptingWrapper(GetRef(instance, "reference")), c.GetInstanceID());
    ScriptingArray* references = static_cast<ScriptingArray*>(GetRef(instance, "references"));
    ASSERT_EQ(ArrayLength(references), 3);
    EXPECT_EQ(Scripting::GetInstanceIDFromScriptingWrapper(scripting_array_get_ref(references, 0)), c.GetInstanceID());
    EXPECT_EQ(scripting_array_get_ref(references, 1), nullptr);
    EXPECT_EQ(Scripting::GetInstanceIDFromScriptingWrapper(scripting_array_get_ref(references, 2)), b.GetInstanceID());
    // Everything else is untouched.
    EXPECT_EQ(Get<int32_t>(instance, "i32"), -123456789);
    EXPECT_EQ(GetString(instance, "text"), "Grüße, \u65e5\u672c");
}

TEST_F(ScriptSerializationReadingTest, RemapToZeroClearsTheReferences)
{
    RezuZarozuzer* behaviour = MakeScript("NullCollections");
    Derud::GameObject& go = MakeGameObject("target");
    SetRef(behaviour->GetInstance(), "reference", Scripting::ScriptingWrapperFor(&go));
    struct Zero : GenerateIDFunctor
    {
        int GenerateInstanceID(int, TransferMetaFlags) override { return 0; }
    } zero;
    RemapPPtrTransfer remap(kNoTransferInstructionFlags, true);
    remap.SetGenerateIDFunctor(&zero);
    TransferScriptingObject(remap, behaviour->GetInstance(), behaviour->GetClass(), behaviour->GetScriptCache());
    EXPECT_EQ(nullptr, GetRef(behaviour->GetInstance(), "reference"));
}

TEST_F(ScriptSerializationReadingTest, BaseClassFieldsComeFirstAndCallbacksRunOncePerInstance)
{
    RezuZarozuzer* behaviour = MakeScript("DerivedScript");
    ScriptingObject* instance = behaviour->GetInstance();
    Set<int32_t>(instance, "baseValue", 1);
    Set<int32_t>(instance, "derivedValue", 2);
    const Bytes bytes = WriteFields(instance, behaviour->GetClass(), behaviour->GetScriptCache());
    EXPECT_EQ(bytes, (Bytes{1, 0, 0, 0, 2, 0, 0, 0}));
    EXPECT_EQ(Get<int32_t>(instance, "beforeCount"), 1);
    EXPECT_EQ(Get<int32_t>(instance, "afterCount"), 0);

    ReadFields<false>(bytes, instance, behaviour->GetClass(), behaviour->GetScriptCache());
    EXPECT_EQ(Get<int32_t>(instance, "beforeCount"), 1);
    EXPECT_EQ(Get<int32_t>(instance, "afterCount"), 1);
    ReadFields<true>(Bytes{0, 0, 0, 1, 0, 0, 0, 2}, instance, behaviour->GetClass(), behaviour->GetScriptCache());
    EXPECT_EQ(Get<int32_t>(instance, "afterCount"), 2);
    EXPECT_EQ(Get<int32_t>(instance, "derivedValue"), 2);

    TypeTree tree;
    GenerateTypeTree(*behaviour, tree, kNoTransferInstructionFlags);
    EXPECT_EQ(Get<int32_t>(instance, "beforeCount"), 1);   // ProxyTransfer calls neither
    EXPECT_EQ(Get<int32_t>(instance, "afterCount"), 2);

    RemapPPtrTransfer collect(kNoTransferInstructionFlags, false);
    TransferScriptingObject(collect, instance, behaviour->GetClass(), behaviour->GetScriptCache());
    EXPECT_EQ(Get<int32_t>(instance, "beforeCount"), 2);
    EXPECT_EQ(Get<int32_t>(instance, "afterCount"), 2);   // no write-back: no after-read call
    RemapPPtrTransfer remap(kNoTransferInstructionFlags, true);
    TransferScriptingObject(remap, instance, behaviour->GetClass(), behaviour->GetScriptCache());
    EXPECT_EQ(Get<int32_t>(instance, "beforeCount"), 3);
    EXPECT_EQ(Get<int32_t>(instance, "afterCount"), 3);
}

TEST_F(ScriptSerializationReadingTest, NestedCallbackReceiverGetsItsOwnCallsInsideTheParentsRun)
{
    RezuZarozuzer* behaviour = MakeScript("HoldsCallbackNested");
    ScriptingObject* instance = behaviour->GetInstance();
    const Bytes bytes = WriteFields(instance, behaviour->GetClass(), behaviour->GetScriptCache());
    ScriptingObject* nested = GetRef(instance, "nested");   // created while writing
    ASSERT_NE(nullptr, nested);
    EXPECT_EQ(Get<int32_t>(nested, "beforeCount"), 1);
    ReadFields<false>(bytes, instance, behaviour->GetClass(), behaviour->GetScriptCache());
    EXPECT_EQ(GetRef(instance, "nested"), nested);
    EXPECT_EQ(Get<int32_t>(nested, "afterCount"), 1);
}

// A struct field is stored inside its holder, and its callbacks change that stored value: the one
// before writing is written, the one after reading is what the next write starts from.
TEST_F(ScriptSerializationReadingTest, AnInlineValuesCallbacksRunOnTheStoredValue)
{
    RezuZarozuzer* behaviour = MakeScript("HoldsCallbackValue");
    ScriptingObject* instance = behaviour->GetInstance();
    EXPECT_EQ(WriteFields(instance, behaviour->GetClass(), behaviour->GetScriptCache()), (Bytes{1, 0, 0, 0}));
    ReadFields<false>(Bytes{5, 0, 0, 0}, instance, behaviour->GetClass(), behaviour->GetScriptCache());
    EXPECT_EQ(WriteFields(instance, behaviour->GetClass(), behaviour->GetScriptCache()), (Bytes{51, 0, 0, 0}));
    TypeTree tree;
    GenerateTypeTree(*behaviour, tree, kNoTransferInstructionFlags);
    EXPECT_EQ(WriteFields(instance, behaviour->GetClass(), behaviour->GetScriptCache()), (Bytes{52, 0, 0, 0})) << "ProxyTransfer calls neither";
}

TEST_F(ScriptSerializationReadingTest, ReferencesOnlyListOfIntsHoldsNothing)
{
    SerializationCommandQueueBuilder builder;
    BuildSerializationCommandQueueArgs args;
    args.walkedClass = args.rootClass = Class("OnlyInts");
    args.coreClasses = &GetCoreScriptingClasses();
    args.signature = GetTransferRequestSignature<RemapPPtrTransfer>();
    BuildSerializationCommandQueueFor<RemapPPtrTransfer>(args, builder, nullptr, false);
    EXPECT_EQ(builder.commands.size(), 0u);
    // With callbacks, only their commands.
    SerializationCommandQueueBuilder derived;
    args.walkedClass = args.rootClass = Class("DerivedScript");
    BuildSerializationCommandQueueFor<RemapPPtrTransfer>(args, derived, nullptr, false);
    EXPECT_EQ(derived.commands.size(), 2u);
}
}
