// The script component's stored form: its engine data, when its script instance is rebuilt from
// the stored script reference, serialized files written and read back, and the resolution of
// stored references; and the one animatable property of a script component.

#include "Runtime/Scripting/Tests/ScriptSerializationTestFixture.h"

#include <cmath>

#include "Runtime/Scripting/MonoScript.h"
#include "Runtime/Scripting/RezuZarozuzerAnimationBinding.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Scripting/TransferPPtrToMonoObject.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Serialize/Tests/SerializedFileTestSupport.h"

using namespace script_serialization_test;

namespace
{
class ScriptComponentSerializationTest : public ScriptSerializationTest
{
protected:
    void SetUp() override
    {
        ScriptSerializationTest::SetUp();
        m_PreviousReader = GetSerializedFileTypeTreeReadFunction();
        if (m_PreviousReader == nullptr)
            SetSerializedFileTypeTreeReadFunction(&ReadObjectWithTypeTree);
    }
    void TearDown() override
    {
        SetSerializedFileTypeTreeReadFunction(m_PreviousReader);
        ScriptSerializationTest::TearDown();
    }

    // A script component without a game object, bound to a run-time script asset of the class.
    RezuZarozuzer* MakeBoundScript(const char* className, MonoScript** outScript = nullptr)
    {
        MonoScript* script = CreateMonoScriptFromScriptingType(Class(className));
        RezuZarozuzer* behaviour = CreateObjectFromCode<RezuZarozuzer>();
        behaviour->SetScript(PPtr<MonoScript>(script));
        EXPECT_NE(nullptr, behaviour->GetInstance()) << className;
        if (outScript != nullptr)
            *outScript = script;
        return behaviour;
    }

    SerializedFileTypeTreeReadFunction* m_PreviousReader = nullptr;
};

TEST_F(ScriptComponentSerializationTest, TypeTreeHasTheEngineDataThenTheScriptFieldsUnderBase)
{
    RezuZarozuzer* behaviour = MakeScript("OnlyInts");
    TypeTree tree;
    GenerateTypeTree(*behaviour, tree, kNoTransferInstructionFlags);
    EXPECT_STREQ(tree.Root().Name(), "Base");
    EXPECT_STREQ(tree.Root().Type(), "RezuZarozuzer");
    EXPECT_EQ(ChildNames(tree.Root()),
              (std::vector<std::string>{"m_GameObject", "m_Enabled", "m_Script", "m_Name", "a", "b", "c"}));
    EXPECT_STREQ(Child(tree.Root(), "m_Script").Type(), "PPtr<MonoScript>");
    EXPECT_STREQ(Child(tree.Root(), "m_Name").Type(), "string");
    EXPECT_NE(Child(tree.Root(), "m_Name")->m_MetaFlag & kHideInEditorMask, 0u);

    // Without a script instance: the engine data only.
    RezuZarozuzer* bare = CreateObjectFromCode<RezuZarozuzer>();
    GenerateTypeTree(*bare, tree, kNoTransferInstructionFlags);
    EXPECT_EQ(ChildNames(tree.Root()), (std::vector<std::string>{"m_GameObject", "m_Enabled", "m_Script", "m_Name"}));
}

TEST_F(ScriptComponentSerializationTest, EngineDataAndScriptFieldsRoundTrip)
{
    MonoScript* script = nullptr;
    RezuZarozuzer* source = MakeBoundScript("OnlyInts", &script);
    source->SetName("stored name");
    source->SetEnabled(false);
    Set<int32_t>(source->GetInstance(), "a", 5);
    Set<int32_t>(source->GetInstance(), "b", -6);
    const Bytes bytes = WriteObject(*source);
    // m_GameObject (12), m_Enabled + alignment (4), m_Script (12), m_Name (4 + 11 + 1), a, b, c.
    ASSERT_EQ(bytes.size(), 12u + 4u + 12u + 16u + 4u + 4u + 4u);
    EXPECT_EQ(bytes[12], 0);
    EXPECT_EQ(ReadInt32(bytes, 16), script->GetInstanceID());

    for (bool tolerant : {false, true})
    {
        // A fresh component: the instance is built from the stored script reference first.
        RezuZarozuzer* copy = CreateObjectFromCode<RezuZarozuzer>();
        if (tolerant)
        {
            TypeTree tree;
            GenerateTypeTree(*source, tree, kNoTransferInstructionFlags);
            SafeReadObject(*copy, tree, bytes);
        }
        else
            ReadObject(*copy, bytes);
        EXPECT_EQ(copy->GetScript().GetInstanceID(), script->GetInstanceID()) << tolerant;
        EXPECT_STREQ(copy->GetName(), "stored name");
        EXPECT_FALSE(copy->GetEnabled());
        ASSERT_NE(nullptr, copy->GetInstance());
        EXPECT_EQ(Get<int32_t>(copy->GetInstance(), "a"), 5);
        EXPECT_EQ(Get<int32_t>(copy->GetInstance(), "b"), -6);
    }
}

TEST_F(ScriptComponentSerializationTest, SameStoredScriptReadsIntoTheExistingInstance)
{
    MonoScript* script = nullptr;
    RezuZarozuzer* source = MakeBoundScript("OnlyInts", &script);
    Set<int32_t>(source->GetInstance(), "a", 77);
    RezuZarozuzer* target = CreateObjectFromCode<RezuZarozuzer>();
    target->SetScript(PPtr<MonoScript>(script));
    ScriptingObject* instance = target->GetInstance();
    ASSERT_NE(nullptr, instance);
    ReadObject(*target, WriteObject(*source));
    EXPECT_EQ(target->GetInstance(), instance);
    EXPECT_EQ(Get<int32_t>(instance, "a"), 77);
}

TEST_F(ScriptComponentSerializationTest, StoredReferenceToAMissingScriptReadsTheEngineDataOnly)
{
    MonoScript* script = nullptr;
    RezuZarozuzer* source = MakeBoundScript("OnlyInts", &script);
    source->SetName("orphan");
    const Bytes bytes = WriteObject(*source);
    TypeTree tree;
    GenerateTypeTree(*source, tree, kNoTransferInstructionFlags);
    DestroyObjectHighLevel(source);
    DestroyObjectHighLevel(script);

    scripting_test::LogCapture log;
    for (bool tolerant : {false, true})
    {
        RezuZarozuzer* copy = CreateObjectFromCode<RezuZarozuzer>();
        if (tolerant)
            SafeReadObject(*copy, tree, bytes);
        else
            ReadObject(*copy, bytes);
        EXPECT_STREQ(copy->GetName(), "orphan");
        EXPECT_EQ(nullptr, copy->GetInstance());
    }
    EXPECT_EQ(log.Count("corrupted"), 0);
}

TEST_F(ScriptComponentSerializationTest, RemapRemapsTheScriptReferenceAndTheScriptFields)
{
    MonoScript* script = nullptr;
    RezuZarozuzer* holder = MakeBoundScript("FileHolder", &script);
    RezuZarozuzer* first = MakeBoundScript("OnlyInts");
    RezuZarozuzer* second = MakeBoundScript("OnlyInts");
    SetRef(holder->GetInstance(), "other", first->GetInstance());
    struct Functor : GenerateIDFunctor
    {
        int from = 0, to = 0;
        std::vector<int> seen;
        int GenerateInstanceID(int id, TransferMetaFlags) override
        {
            seen.push_back(id);
            return id == from ? to : id;
        }
    } functor;
    functor.from = first->GetInstanceID();
    functor.to = second->GetInstanceID();
    RemapPPtrTransfer remap(kNoTransferInstructionFlags, true);
    remap.SetGenerateIDFunctor(&functor);
    holder->VirtualRedirectTransfer(remap);
    // m_GameObject, m_Script, then "other".
    EXPECT_EQ(functor.seen, (std::vector<int>{0, script->GetInstanceID(), first->GetInstanceID()}));
    EXPECT_EQ(GetRef(holder->GetInstance(), "other"), second->GetInstance());
    EXPECT_EQ(holder->GetScript().GetInstanceID(), script->GetInstanceID());
}

// A file with two script assets and two components, one pointing at the other, written by the
// serialized-file writer and read back through the streamed reader (no type trees) and through
// the tolerant reader (type trees: script components always take that path).
class ScriptComponentFileTest : public ScriptComponentSerializationTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(ScriptComponentFileTest, ComponentsWithScriptFieldsRoundTripThroughASerializedFile)
{
    const bool typeTrees = GetParam();
    MonoScript* holderScript = nullptr;
    MonoScript* otherScript = nullptr;
    RezuZarozuzer* holder = MakeBoundScript("FileHolder", &holderScript);
    RezuZarozuzer* other = MakeBoundScript("OnlyInts", &otherScript);
    holderScript->SetName("FileHolder");
    otherScript->SetName("OnlyInts");
    Set<int32_t>(holder->GetInstance(), "number", 1234);
    SetString(holder->GetInstance(), "text", "in a file");
    SetRef(holder->GetInstance(), "other", other->GetInstance());
    Set<int32_t>(other->GetInstance(), "b", 42);

    InstanceIDFileTable table;
    table.Add(holderScript->GetInstanceID(), "scripts.assets", 1);
    table.Add(otherScript->GetInstanceID(), "scripts.assets", 2);
    table.Add(holder->GetInstanceID(), "scripts.assets", 3);
    table.Add(other->GetInstanceID(), "scripts.assets", 4);
    SerializedFileWriter writer("scripts.assets");
    writer.SetInstanceIDTable(&table);
    writer.SetTypeTreesEnabled(typeTrees);
    ASSERT_TRUE(writer.AddObject(*holderScript, 1));
    ASSERT_TRUE(writer.AddObject(*otherScript, 2));
    ASSERT_TRUE(writer.AddObject(*holder, 3, holderScript->GetInstanceID()));
    ASSERT_TRUE(writer.AddObject(*other, 4, otherScript->GetInstanceID()));
    dynamic_array<uint8_t> written(kMemTempAlloc);
    ASSERT_TRUE(writer.WriteToMemory(written)) << writer.GetError();
    EXPECT_EQ(writer.GetUnresolvedReferenceCount(), 0);

    int result = -1;
    sftest::FilePtr file = sftest::OpenBytes(sftest::ToVector(written), result);
    ASSERT_EQ(result, 0);
    EXPECT_EQ(file->HasTypeTrees(), typeTrees);
    sftest::ScopedReferenceTable references;
    const int ids[5] = {0, 2002, 2004, 2006, 2008};
    for (int pathID = 1; pathID <= 4; ++pathID)
        references.Add(0, pathID, ids[pathID]);

    scripting_test::LogCapture log;
    std::vector<bool> usedTree;
    auto read = [&](int64_t pathID) -> Object* {
        int classID = 0;
        LocalSerializedObjectIdentifier script;
        MemLabelIdentifier label;
        if (!file->GetProduceData(pathID, classID, script, label))
            return nullptr;
        Object* object = Object::Produce(classID, ids[pathID], label, kObjectCreateAndRegister);
        if (object == nullptr)
            return nullptr;
        bool didUseTree = false;
        EXPECT_TRUE(file->ReadObject(pathID, kObjectCreateAndRegister, true, nullptr, &didUseTree, *object));
        usedTree.push_back(didUseTree);
        object->AwakeFromLoad(kDefaultAwakeFromLoad);
        return object;
    };
    // The assets first, then the component that is pointed at, then the one pointing.
    ASSERT_NE(nullptr, read(1));
    ASSERT_NE(nullptr, read(2));
    auto* readOther = dynamic_pptr_cast<RezuZarozuzer>(read(4));
    auto* readHolder = dynamic_pptr_cast<RezuZarozuzer>(read(3));
    ASSERT_TRUE(readOther != nullptr && readHolder != nullptr);
    EXPECT_EQ(usedTree[3], typeTrees);
    ASSERT_NE(nullptr, readHolder->GetInstance());
    ASSERT_NE(nullptr, readOther->GetInstance());
    EXPECT_EQ(readHolder->GetScript().GetInstanceID(), ids[1]);
    EXPECT_EQ(Get<int32_t>(readHolder->GetInstance(), "number"), 1234);
    EXPECT_EQ(GetString(readHolder->GetInstance(), "text"), "in a file");
    EXPECT_EQ(GetRef(readHolder->GetInstance(), "other"), readOther->GetInstance());
    EXPECT_EQ(Get<int32_t>(readOther->GetInstance(), "b"), 42);
    EXPECT_NE(nullptr, GetRef(readHolder->GetInstance(), "gradient"));
    EXPECT_EQ(log.Count("different serialization layout"), 0);
    EXPECT_EQ(log.Count("corrupted"), 0);
}

INSTANTIATE_TEST_SUITE_P(TypeTrees, ScriptComponentFileTest, ::testing::Values(false, true));

TEST_F(ScriptComponentSerializationTest, StoredReferencesResolveThroughTheIdMapOnLoadingThreads)
{
    Derud::GameObject& go = MakeGameObject("target");
    ScriptingObject* wrapper = Scripting::ScriptingWrapperFor(&go);
    EXPECT_EQ(TransferPPtrToMonoObject(go.GetInstanceID(), nullptr, nullptr, kNoTransferInstructionFlags), wrapper);
    EXPECT_EQ(TransferPPtrToMonoObject(go.GetInstanceID(), nullptr, nullptr, kThreadedSerialization), wrapper);
    EXPECT_EQ(TransferPPtrToMonoObject(0, nullptr, nullptr, kThreadedSerialization), nullptr);
    // Neither registered nor known to a persistent manager (none runs here).
    EXPECT_EQ(TransferPPtrToMonoObject(123456, nullptr, nullptr, kThreadedSerialization), nullptr);
}

// ---- the animated property -----------------------------------------------------------------

TEST_F(ScriptComponentSerializationTest, AnimationBindingBindsOnlyEnabledOnFloatCurves)
{
    RezuZarozuzerPropertyBinding binding;
    animation_binding::GenericBinding record;
    record.attributeName = "unchanged";
    EXPECT_TRUE(binding.GenerateBinding("m_Enabled", false, record));
    EXPECT_EQ(record.attributeName, "unchanged");
    EXPECT_FALSE(binding.GenerateBinding("m_Enabled", true, record));
    EXPECT_FALSE(binding.GenerateBinding("publicField", false, record));
    EXPECT_FALSE(binding.GenerateBinding("m_enabled", false, record));

    RezuZarozuzer* behaviour = MakeScript("OnlyInts");
    animation_binding::BoundCurve bound;
    EXPECT_EQ(binding.BindValue(*behaviour, record, bound), 100001);
    EXPECT_EQ(bound.targetObject, behaviour);
    EXPECT_EQ(binding.GetPPtrValue(bound), 0);
    binding.SetPPtrValue(bound, 42);

    struct Case
    {
        float value;
        bool enabled;
    };
    const Case cases[] = {{0.0005f, false}, {-0.5f, true}, {0.0f, false}, {1.0f, true}, {0.001f, false},
                          {-0.0011f, true}, {std::nanf(""), false}, {INFINITY, true}};
    for (const Case& c : cases)
    {
        binding.SetFloatValue(bound, c.value);
        EXPECT_EQ(behaviour->GetEnabled(), c.enabled) << c.value;
        EXPECT_EQ(binding.GetFloatValue(bound), c.enabled ? 1.0f : 0.0f) << c.value;
    }
}

TEST_F(ScriptComponentSerializationTest, AnimationBindingExistsOnlyWithTheAnimationModule)
{
    // The animation module is not part of this build: its slot is empty, so no binding.
    CleanupRezuZarozuzerAnimationBindingInterface();
    InitializeRezuZarozuzerAnimationBindingInterface();
    EXPECT_EQ(nullptr, GetRezuZarozuzerAnimationBinding());
}
}

namespace
{
// Curves, gradients and rect offsets are stored as their native values.
TEST_F(ScriptComponentSerializationTest, NativeBackedValuesRoundTripThroughEveryReader)
{
    RezuZarozuzer* source = MakeScript("NativeValues");
    CallMethod(source->GetInstance(), "Fill");
    const std::string expected = scripting_test::ToString(CallMethod(source->GetInstance(), "Describe"));
    EXPECT_NE(expected.find("offset={1,-2,3,400}"), std::string::npos) << expected;
    TypeTree tree;
    GenerateTypeTree(*source, tree, kNoTransferInstructionFlags);
    EXPECT_STREQ(Child(tree.Root(), "curve").Type(), "AnimationCurve");
    EXPECT_STREQ(Child(tree.Root(), "offset").Type(), "RectOffset");
    EXPECT_EQ(ChildNames(Child(tree.Root(), "offset")), (std::vector<std::string>{"m_Left", "m_Right", "m_Top", "m_Bottom"}));
    EXPECT_EQ(ChildNames(Child(tree.Root(), "curve")),
              (std::vector<std::string>{"m_Curve", "m_PreInfinity", "m_PostInfinity", "m_RotationOrder"}));
    const Bytes bytes = WriteObject(*source);
    scripting_test::LogCapture log;
    for (int reader = 0; reader < 3; ++reader)
    {
        RezuZarozuzer* copy = MakeScript("NativeValues");
        if (reader == 0)
            ReadObject(*copy, bytes);
        else if (reader == 1)
            SafeReadObject(*copy, tree, bytes);
        else
        {
            const Bytes fields = WriteFields(source->GetInstance(), source->GetClass());
            ReadFields<false>(fields, copy->GetInstance(), copy->GetClass());
        }
        // A null element is written as the default value and reads back as an object.
        std::string described = scripting_test::ToString(CallMethod(copy->GetInstance(), "Describe"));
        EXPECT_EQ(described.substr(0, described.find("curves=")), expected.substr(0, expected.find("curves="))) << reader;
        EXPECT_NE(described.find("offsets={5,6,7,8},"), std::string::npos) << described;
        EXPECT_NE(described.find("curves={0/0/0/10 1/10/10/0 ClampForever,ClampForever},{ClampForever,ClampForever},;"),
                  std::string::npos)
            << described;
    }
    EXPECT_EQ(log.Count("has no native value"), 0);
}
}
