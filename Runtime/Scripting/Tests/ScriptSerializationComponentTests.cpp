// The script component's stored form: its engine data, when its script instance is rebuilt from
// the stored script reference, serialized files written and read back, and the resolution of
// stored references; and the one animatable property of a script component.

#include "Runtime/Scripting/Tests/ScriptSerializationTestFixture.h"

#include <cmath>

#include "Runtime/Scripting/MonoScript.h"
#include "Runtime/Interfaces/IIMGUI.h"
#include "Runtime/Scripting/RezuZarozuzerAnimationBinding.h"
#include "Runtime/Scripting/ScriptingGUIStyleValue.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Scripting/TransferPPtrToMonoObject.h"
#include "Runtime/Serialize/GenerateIDFunctor.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Serialize/Tests/SerializedFileTestSupport.h"

using namespace script_serialization_test;

namespace
{
// Adds to the serialization fixture a tolerant reader for serialized files and a way to make
// components that are bound to a script asset. The asset matters here because a stored component
// refers to its script by that object's ID.
class ScriptComponentSerializationTest : public ScriptSerializationTest
{
protected:
    void SetUp() override
    {
        ScriptSerializationTest::SetUp();
        m_PreviousReader = GetSerializedFileTypeTreeReadFunction();
        // A reader that is already installed is kept, and the test's own is set only when there is
        // none. TearDown puts back the saved value, which may be null, before the base fixture is
        // taken down.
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
        // Assigning the script is what creates the managed instance, so GetInstance is valid
        // straight afterwards, without a game object or a load step. The script asset is a
        // separate object, and callers that need its ID or want to destroy it ask for it through
        // outScript.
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
    // The order of the names is the stored order: engine data first, then the class's own fields.
    // Streamed reading goes by position, so moving one of them changes the format.
    EXPECT_EQ(ChildNames(tree.Root()),
              (std::vector<std::string>{"m_GameObject", "m_Enabled", "m_Script", "m_Name", "a", "b", "c"}));
    EXPECT_STREQ(Child(tree.Root(), "m_Script").Type(), "PPtr<MonoScript>");
    EXPECT_STREQ(Child(tree.Root(), "m_Name").Type(), "string");
    EXPECT_NE(Child(tree.Root(), "m_Name")->m_MetaFlag & kHideInEditorMask, 0u);

    // Without a script instance: the engine data only.
    RezuZarozuzer* bare = CreateObjectFromCode<RezuZarozuzer>();
    // The same tree object is filled again; the four names expected below show that the earlier
    // content was replaced, not added to.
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
    // Byte 12 is the first one after the 12-byte m_GameObject and holds m_Enabled, stored as 0
    // because the source was disabled. Three bytes of alignment follow, which puts m_Script at 16.
    // Its first four bytes are the instance ID itself, as no file table is involved in this write.
    EXPECT_EQ(bytes[12], 0);
    EXPECT_EQ(ReadInt32(bytes, 16), script->GetInstanceID());

    // The first round reads by position and needs exactly the written layout; the second matches
    // fields against a type tree generated from the source. Both have to end in the same state.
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
        // The copy never had SetScript called. Its instance exists because m_Script comes before
        // the script fields in the data, so the object is there by the time a and b have to be
        // stored in it.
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
    // Remembers the managed object by address. Reading data that names the same script must fill
    // this object and not build a new one, or managed references held elsewhere would point to an
    // abandoned instance.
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
    // The bytes and the tree have to be made while the source and its script still exist, since
    // the script fields come from the live class. Destroying both afterwards leaves the bytes with
    // a script ID that resolves to nothing.
    const Bytes bytes = WriteObject(*source);
    TypeTree tree;
    GenerateTypeTree(*source, tree, kNoTransferInstructionFlags);
    DestroyObjectHighLevel(source);
    DestroyObjectHighLevel(script);

    // Capturing starts after the destruction, so it covers just the two reads. The stored a, b and
    // c have no instance to go to, and leaving them unread must not be reported as corrupted data.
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
    // Stands in for an ID remapper: it records each ID in the order visited and swaps a single
    // one. The others are returned unchanged, so a reference that differs afterwards can only be
    // the one meant to change.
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
    // The true argument makes the transfer write the functor's answers back into the object; with
    // false it would merely visit the references.
    RemapPPtrTransfer remap(kNoTransferInstructionFlags, true);
    remap.SetGenerateIDFunctor(&functor);
    holder->VirtualRedirectTransfer(remap);
    // m_GameObject, m_Script, then "other".
    EXPECT_EQ(functor.seen, (std::vector<int>{0, script->GetInstanceID(), first->GetInstanceID()}));
    // The managed field held the wrapper of the first component and now holds that of the second,
    // so remapping works on the ID behind a wrapper and then stores the wrapper belonging to the
    // new ID.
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
    // Ties each object to the file and path ID it is written under below. The name equals the
    // writer's own, so references between the four are local to the file; the table and the
    // AddObject calls must agree on the numbers 1 to 4.
    table.Add(holderScript->GetInstanceID(), "scripts.assets", 1);
    table.Add(otherScript->GetInstanceID(), "scripts.assets", 2);
    table.Add(holder->GetInstanceID(), "scripts.assets", 3);
    table.Add(other->GetInstanceID(), "scripts.assets", 4);
    SerializedFileWriter writer("scripts.assets");
    writer.SetInstanceIDTable(&table);
    writer.SetTypeTreesEnabled(typeTrees);
    ASSERT_TRUE(writer.AddObject(*holderScript, 1));
    ASSERT_TRUE(writer.AddObject(*otherScript, 2));
    // Script components are added with the ID of their script as a further argument, so that the
    // file can record which script's layout the object has. The two assets have none.
    ASSERT_TRUE(writer.AddObject(*holder, 3, holderScript->GetInstanceID()));
    ASSERT_TRUE(writer.AddObject(*other, 4, otherScript->GetInstanceID()));
    dynamic_array<uint8_t> written(kMemTempAlloc);
    ASSERT_TRUE(writer.WriteToMemory(written)) << writer.GetError();
    // Both script references and the holder's "other" were found in the table. The null
    // game-object references do not count as unresolved.
    EXPECT_EQ(writer.GetUnresolvedReferenceCount(), 0);

    int result = -1;
    sftest::FilePtr file = sftest::OpenBytes(sftest::ToVector(written), result);
    ASSERT_EQ(result, 0);
    EXPECT_EQ(file->HasTypeTrees(), typeTrees);
    sftest::ScopedReferenceTable references;
    // Path IDs start at 1, so entry 0 is a filler that lets ids be indexed by path ID. The read
    // objects get IDs of their own because the originals are still alive under theirs.
    const int ids[5] = {0, 2002, 2004, 2006, 2008};
    // File index 0 is the file itself. These entries turn a stored path back into an ID: a
    // reference to path 1, the holder's script, becomes 2002.
    for (int pathID = 1; pathID <= 4; ++pathID)
        references.Add(0, pathID, ids[pathID]);

    scripting_test::LogCapture log;
    std::vector<bool> usedTree;
    // Follows the loading steps for one object: look up its type, produce an empty object under
    // the chosen ID, read the data into it, then awake it. Awaking has to come last because it
    // works on the data just read. An unknown path or a failed production gives null before
    // anything is added to usedTree.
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
    // Entries follow the order of the calls, not the path IDs: paths 1, 2, 4 and 3 fill entries 0
    // to 3. Entry 3 therefore belongs to the holder, the component with the most varied fields.
    EXPECT_EQ(usedTree[3], typeTrees);
    ASSERT_NE(nullptr, readHolder->GetInstance());
    ASSERT_NE(nullptr, readOther->GetInstance());
    EXPECT_EQ(readHolder->GetScript().GetInstanceID(), ids[1]);
    EXPECT_EQ(Get<int32_t>(readHolder->GetInstance(), "number"), 1234);
    EXPECT_EQ(GetString(readHolder->GetInstance(), "text"), "in a file");
    EXPECT_EQ(GetRef(readHolder->GetInstance(), "other"), readOther->GetInstance());
    EXPECT_EQ(Get<int32_t>(readOther->GetInstance(), "b"), 42);
    // The test never assigned the gradient. It still comes back as an object, since a
    // native-backed value is stored in full and reading creates the object to hold it.
    EXPECT_NE(nullptr, GetRef(readHolder->GetInstance(), "gradient"));
    EXPECT_EQ(log.Count("different serialization layout"), 0);
    EXPECT_EQ(log.Count("corrupted"), 0);
}

// Runs the whole test twice, first for a file without type trees and then for one with them.
INSTANTIATE_TEST_SUITE_P(TypeTrees, ScriptComponentFileTest, ::testing::Values(false, true));

TEST_F(ScriptComponentSerializationTest, StoredReferencesResolveThroughTheIdMapOnLoadingThreads)
{
    Derud::GameObject& go = MakeGameObject("target");
    ScriptingObject* wrapper = Scripting::ScriptingWrapperFor(&go);
    // Without the threaded flag and with it, an ID that is registered must give the very same
    // wrapper, so a field read on a loading thread refers to the same managed object as one read
    // on the main thread. ID 0 is the null reference in both senses and gives null.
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
    // The marker text shows that a successful binding leaves the record's attribute name as it
    // was. The refusals below cover an object-reference curve, another field's name, and the right
    // name in the wrong case.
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
    // The bound property is a number, so the object-reference accessors have nothing to deliver:
    // the getter gives 0 and the setter is called only to show that it can be.
    EXPECT_EQ(binding.GetPPtrValue(bound), 0);
    binding.SetPPtrValue(bound, 42);

    struct Case
    {
        float value;
        bool enabled;
    };
    // The curve value counts as true when its magnitude exceeds 0.001. So -0.5 and -0.0011 enable
    // the component, while 0.001 itself, being on the limit, does not. NaN disables it, because a
    // comparison with NaN is false, and infinity enables it.
    const Case cases[] = {{0.0005f, false}, {-0.5f, true}, {0.0f, false}, {1.0f, true}, {0.001f, false},
                          {-0.0011f, true}, {std::nanf(""), false}, {INFINITY, true}};
    for (const Case& c : cases)
    {
        binding.SetFloatValue(bound, c.value);
        EXPECT_EQ(behaviour->GetEnabled(), c.enabled) << c.value;
        // The getter reports the component's state and not the value last set: after -0.5 it
        // returns 1, after 0.0005 it returns 0.
        EXPECT_EQ(binding.GetFloatValue(bound), c.enabled ? 1.0f : 0.0f) << c.value;
    }
}

TEST_F(ScriptComponentSerializationTest, AnimationBindingExistsOnlyWithTheAnimationModule)
{
    // The animation module is not part of this build: its slot is empty, so no binding.
    CleanupRezuZarozuzerAnimationBindingInterface();
    // The clean-up before this call removes any binding left from start-up, so the null checked
    // next is the result of this initialisation.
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
    // Checks known text in the source's description first. If Fill had set nothing, source and
    // copy could agree on empty values and the comparisons below would prove little.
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
    // Round 0 reads the whole component by position, round 1 reads it through the type tree, and
    // round 2 writes and reads the script fields alone, without the engine data in front.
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
        // The comparison stops before "curves=" because a null element there cannot survive: the
        // source describes it as null, the copy as an object. What follows is compared with fixed
        // text instead.
        EXPECT_EQ(described.substr(0, described.find("curves=")), expected.substr(0, expected.find("curves="))) << reader;
        EXPECT_NE(described.find("offsets={5,6,7,8},"), std::string::npos) << described;
        // The first curve has two keys, the second none. The keyless one is the former null
        // element, now an object with the default ClampForever at both ends.
        EXPECT_NE(described.find("curves={0/0/0/10 1/10/10/0 ClampForever,ClampForever},{ClampForever,ClampForever},;"),
                  std::string::npos)
            << described;
    }
    EXPECT_EQ(log.Count("has no native value"), 0);
}
}

namespace
{
using script_serialization::GUIStyleValue;

// ---- GUI styles in script fields ---------------------------------------------------------------
// The stand-in style class (CountedStyle) keeps a GUIStyleValue of its own as its native value,
// so the stored form is seen without the GUI module; EngineStyle runs the engine's own style.

GUIStyleValue* NewCountedStyle()
{
    // The managed style owns this allocation through the pointer it stores and has to give it back
    // through FreeCountedStyle, which uses the matching delete. Deleting a null pointer does
    // nothing, so an object that never received a style can be released as well.
    return new GUIStyleValue();
}

void FreeCountedStyle(GUIStyleValue* style)
{
    delete style;
}

ScriptingString* CountedStyleName(GUIStyleValue* style)
{
    // A null style reads as an empty name, and the setter ignores one, so managed code can use the
    // property of an object that has no native style.
    return scripting_string_new(style != nullptr ? style->name.c_str() : "");
}

void SetCountedStyleName(GUIStyleValue* style, ScriptingString* name)
{
    if (style != nullptr)
        style->name = scripting_cpp_string_for(name);
}

void RegisterCountedStyleCalls()
{
    // Namespace, class and method together form the registered name and must match the C#
    // declarations exactly. The signatures are lost in the casts and have to be kept in step by
    // hand.
    const char* const prefix = "DerudTests.Serialization.CountedStyle::";
    scripting_add_internal_call((std::string(prefix) + "NewStyle").c_str(), (const void*)&NewCountedStyle);
    scripting_add_internal_call((std::string(prefix) + "FreeStyle").c_str(), (const void*)&FreeCountedStyle);
    scripting_add_internal_call((std::string(prefix) + "GetName").c_str(), (const void*)&CountedStyleName);
    scripting_add_internal_call((std::string(prefix) + "SetName").c_str(), (const void*)&SetCountedStyleName);
}
InternalCallRegistration sCountedStyleCalls(&RegisterCountedStyleCalls);

void LoadCounted(const void* native, GUIStyleValue& value)
{
    // The native style here is itself a GUIStyleValue, so loading and storing are plain
    // assignments of the whole value. Storing overwrites the existing native object in place,
    // which is why tests may hold a reference to it across a transfer.
    value = *static_cast<const GUIStyleValue*>(native);
}

void StoreCounted(const GUIStyleValue& value, void* native)
{
    *static_cast<GUIStyleValue*>(native) = value;
}

// Load comes first and store second. The fixture installs the address of this object, so it must
// outlive the tests that use it.
const script_serialization::GUIStyleValueConverters kCountedConverters = {&LoadCounted, &StoreCounted};

// Reports the style class the test names, as the GUI module reports its own.
class StyleReportingGUI : public IIMGUI
{
public:
    ScriptingClass* GetGUIStyleScriptingClass() override { return styleClass; }
    ScriptingClass* styleClass = nullptr;
};

// Makes CountedStyle the style class for a test by replacing two global hooks, the GUI interface
// and the style converters. Both must change together: the converters cast the native pointer of
// whatever class the interface reports.
class ScriptStyleSerializationTest : public ScriptComponentSerializationTest
{
protected:
    void SetUp() override
    {
        ScriptComponentSerializationTest::SetUp();
        m_PreviousGUI = GetIIMGUI();
        m_PreviousConverters = script_serialization::GetGUIStyleValueConverters();
        // Class can find the style only once the base SetUp has loaded the assemblies, so this
        // cannot move above that call. The counters are reset last, since that runs a C# method.
        m_GUI.styleClass = Class("CountedStyle");
        SetIIMGUI(&m_GUI);
        script_serialization::SetGUIStyleValueConverters(&kCountedConverters);
        ResetCounts();
    }
    void TearDown() override
    {
        script_serialization::SetGUIStyleValueConverters(m_PreviousConverters);
        // The global must stop pointing at m_GUI before the fixture is destroyed, because m_GUI is
        // a member of it. Both hooks are restored ahead of the base TearDown, while the rest of
        // the set-up still stands.
        SetIIMGUI(m_PreviousGUI);
        ScriptComponentSerializationTest::TearDown();
    }

    void ResetCounts() { CallStatic("CountedStyle", "ResetCounts", {}); }
    // "count:name,name,...": the after-read calls and the names they saw.
    std::string Counts() { return scripting_test::ToString(CallStatic("CountedStyle", "Counts", {})); }
    // std::stoi stops at the first character that is not a digit, so
    // "4:single,first,second,listed" gives 4.
    int AfterReads() { return std::stoi(Counts()); }

    // The native value of the style object in the field.
    static GUIStyleValue* StyleOf(ScriptingObject* style)
    {
        // Reads the native address out of the managed object. The result stays valid only while
        // that object keeps its style, so tests leave the style in a field while they use the
        // pointer.
        return style != nullptr ? Get<GUIStyleValue*>(style, "m_Ptr") : nullptr;
    }
    // A behaviour of the class whose `style` field holds a new style with the name.
    RezuZarozuzer* WithStyle(const char* className, const char* name)
    {
        RezuZarozuzer* behaviour = MakeScript(className);
        ScriptingObject* style = scripting_object_new(Class("CountedStyle"));
        // scripting_object_new allocates the object without running its constructor. Invoking
        // .ctor is what gives it a native style; without that step m_Ptr would be null and the
        // assignment of the name would go through a null pointer.
        ScriptingInvocation constructor(style, ".ctor");
        constructor.Invoke();
        StyleOf(style)->name = name;
        SetRef(behaviour->GetInstance(), "style", style);
        return behaviour;
    }

    StyleReportingGUI m_GUI;
    IIMGUI* m_PreviousGUI = nullptr;
    const script_serialization::GUIStyleValueConverters* m_PreviousConverters = nullptr;
};

TEST_F(ScriptStyleSerializationTest, AStyleIsStoredAsItsNameThenTheStatesOffsetsAndSettings)
{
    RezuZarozuzer* behaviour = WithStyle("OneStyle", "Box");
    GUIStyleValue& style = *StyleOf(GetRef(behaviour->GetInstance(), "style"));
    style.states[0].textColor = ColorRGBAf(0.25f, 0.5f, 0.75f, 1);
    style.states[7].background.instanceID = 0;
    style.fixedHeight = 18;
    const Bytes bytes = WriteFields(behaviour->GetInstance(), behaviour->GetClass());
    // Name (4 + 3 + 1 alignment), eight states of 28, four offsets of 16, the font (12), three
    // ints, two bools aligned, two ints, the offset, two floats, two bools aligned.
    ASSERT_EQ(bytes.size(), 352u);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 8), (Bytes{3, 0, 0, 0, 'B', 'o', 'x', 0}));
    EXPECT_EQ(Bytes(bytes.begin() + 8, bytes.begin() + 20), Bytes(12, 0)) << "no background: file 0, path 0";
    float color[4];
    // The first state begins at 8, after the padded name, and its colour at 8 + 12 = 20. Copying
    // the bytes out avoids reading floats through a cast byte pointer.
    std::memcpy(color, bytes.data() + 20, sizeof(color));
    EXPECT_EQ(color[0], 0.25f);
    EXPECT_EQ(color[3], 1.0f);
    float fixedHeight = 0;
    // Counted from the end, the last four bytes are the two stretch flags with their padding, and
    // the four before them are fixedHeight. That puts the height at 344 and the flags at 348 and
    // 349.
    std::memcpy(&fixedHeight, bytes.data() + 352 - 8, sizeof(fixedHeight));
    EXPECT_EQ(fixedHeight, 18.0f);
    EXPECT_EQ(bytes[352 - 4], 1) << "stretch width";
    EXPECT_EQ(bytes[352 - 3], 0) << "stretch height";
}

TEST_F(ScriptStyleSerializationTest, TheTypeTreeHoldsTheTwentySixFields)
{
    TypeTree tree;
    FieldTypeTree(Class("OneStyle"), tree);
    const TypeTreeIterator style = Child(tree.Root(), "style");
    EXPECT_STREQ(style.Type(), "GUIStyle");
    // The list is in stored order and compared as a whole, so a renamed, missing or moved field
    // fails the test. Data written without type trees depends on this order.
    const std::vector<std::string> names = {
        "m_Name",         "m_Normal",      "m_Hover",        "m_Active",        "m_Focused",     "m_OnNormal",   "m_OnHover",
        "m_OnActive",     "m_OnFocused",   "m_Border",       "m_Margin",        "m_Padding",     "m_Overflow",   "m_Font",
        "m_FontSize",     "m_FontStyle",   "m_Alignment",    "m_WordWrap",      "m_RichText",    "m_TextClipping",
        "m_ImagePosition", "m_ContentOffset", "m_FixedWidth", "m_FixedHeight",  "m_StretchWidth", "m_StretchHeight"};
    EXPECT_EQ(ChildNames(style), names);
    const struct
    {
        const char* field;
        const char* type;
    } types[] = {{"m_Name", "string"},   {"m_Normal", "GUIStyleState"}, {"m_Border", "RectOffset"},
                 {"m_Font", "PPtr<Font>"}, {"m_WordWrap", "bool"},     {"m_ContentOffset", "Vector2f"},
                 {"m_FixedWidth", "float"}, {"m_TextClipping", "int"}};
    for (const auto& row : types)
        EXPECT_STREQ(Child(style, row.field).Type(), row.type) << row.field;
    EXPECT_EQ(ChildNames(Child(style, "m_Normal")), (std::vector<std::string>{"m_Background", "m_TextColor"}));
    EXPECT_STREQ(Child(Child(style, "m_Normal"), "m_Background").Type(), "PPtr<Texture2D>");
    EXPECT_STREQ(Child(Child(style, "m_Normal"), "m_TextColor").Type(), "ColorRGBA");
    EXPECT_NE(Child(style, "m_ContentOffset")->m_MetaFlag & 0x200000u, 0u);
}

TEST_F(ScriptStyleSerializationTest, ReadingMakesTheStyleOfANullFieldAndRunsItsAfterReadOnce)
{
    RezuZarozuzer* source = WithStyle("OneStyle", "stored");
    StyleOf(GetRef(source->GetInstance(), "style"))->fontSize = 21;
    const Bytes bytes = WriteFields(source->GetInstance(), source->GetClass());
    TypeTree tree;
    GenerateTypeTree(*source, tree, kNoTransferInstructionFlags);
    const Bytes whole = WriteObject(*source);
    for (int reader = 0; reader < 2; ++reader)
    {
        // The counters are static in the C# class and would add up over both rounds. Resetting
        // them here makes the expected 1 apply to a single read.
        ResetCounts();
        RezuZarozuzer* copy = MakeScript("OneStyle");
        // Makes sure that the field really starts out null, so that the style found afterwards
        // must have been created by the read.
        ASSERT_EQ(nullptr, GetRef(copy->GetInstance(), "style"));
        if (reader == 0)
            ReadFields<false>(bytes, copy->GetInstance(), copy->GetClass());
        else
            SafeReadObject(*copy, tree, whole);
        GUIStyleValue* read = StyleOf(GetRef(copy->GetInstance(), "style"));
        ASSERT_NE(nullptr, read) << reader;
        EXPECT_EQ(read->name, "stored") << reader;
        EXPECT_EQ(read->fontSize, 21) << reader;
        EXPECT_EQ(AfterReads(), 1) << reader;
    }
}

TEST_F(ScriptStyleSerializationTest, CollectionsRunEachElementsAfterReadInOrderOnceAllAreRead)
{
    RezuZarozuzer* source = MakeScript("StyleCollections");
    CallMethod(source->GetInstance(), "Fill");
    const Bytes bytes = WriteFields(source->GetInstance(), source->GetClass());
    RezuZarozuzer* copy = MakeScript("StyleCollections");
    // Resetting after Fill and after the second behaviour is made leaves only the read itself to
    // be counted.
    ResetCounts();
    ReadFields<false>(bytes, copy->GetInstance(), copy->GetClass());
    EXPECT_EQ(scripting_test::ToString(CallMethod(copy->GetInstance(), "Names")), "single;first,second,;listed,");
    // One single style, two in the array and one in the list make 4 calls. Each call saw its final
    // name, which shows that the values were in place before the after-read ran.
    EXPECT_EQ(Counts(), "4:single,first,second,listed");
}

TEST_F(ScriptStyleSerializationTest, RemappingToZeroClearsTheEightBackgroundsAndTheFontOnly)
{
    RezuZarozuzer* behaviour = WithStyle("OneStyle", "kept");
    GUIStyleValue& style = *StyleOf(GetRef(behaviour->GetInstance(), "style"));
    for (int i = 0; i < GUIStyleValue::kStateCount; ++i)
    {
        // Distinct IDs, 100 to 107 for the backgrounds and 200 for the font, let the recorded list
        // show both which references were visited and in what order.
        style.states[i].background.instanceID = 100 + i;
        style.states[i].textColor = ColorRGBAf(1, 0, 0, 1);
    }
    style.font.instanceID = 200;
    style.fontSize = 12;
    style.offsets[2] = script_serialization::RectOffsetValue{1, 2, 3, 4};

    struct Collect : GenerateIDFunctor
    {
        int GenerateInstanceID(int id, TransferMetaFlags) override
        {
            ids.push_back(id);
            return 0;
        }
        std::vector<int> ids;
    } collect;
    {
        // With false the functor's zeros are thrown away: the IDs are collected, the style keeps
        // its font of 200, and no after-read runs because nothing was written.
        RemapPPtrTransfer visit(kNoTransferInstructionFlags, false);
        visit.SetGenerateIDFunctor(&collect);
        TransferScriptingObject(visit, behaviour->GetInstance(), behaviour->GetClass(), nullptr);
    }
    EXPECT_EQ(collect.ids, (std::vector<int>{100, 101, 102, 103, 104, 105, 106, 107, 200})) << "backgrounds, then the font";
    EXPECT_EQ(style.font.instanceID, 200) << "no write-back";
    EXPECT_EQ(AfterReads(), 0);

    // The same functor now has its zeros written back. The style is loaded, remapped and stored as
    // a whole, so the name, colours, sizes and offsets must come through unchanged, and the store
    // is followed by one after-read.
    RemapPPtrTransfer remap(kNoTransferInstructionFlags, true);
    remap.SetGenerateIDFunctor(&collect);
    TransferScriptingObject(remap, behaviour->GetInstance(), behaviour->GetClass(), nullptr);
    for (int i = 0; i < GUIStyleValue::kStateCount; ++i)
    {
        EXPECT_EQ(style.states[i].background.instanceID, 0) << i;
        EXPECT_EQ(style.states[i].textColor.r, 1.0f) << i;
    }
    EXPECT_EQ(style.font.instanceID, 0);
    EXPECT_EQ(style.name, "kept");
    EXPECT_EQ(style.fontSize, 12);
    EXPECT_EQ(style.offsets[2].bottom, 4);
    EXPECT_EQ(AfterReads(), 1);
}

TEST_F(ScriptStyleSerializationTest, ATolerantReadOfAPartlyStoredStyleLeavesTheRestAtTheDefaults)
{
    // Builds data for a style that knows just two fields, m_Name and m_FontSize. The enclosing
    // field has the same name, "style", so the tolerant reader can match it to the full style.
    RezuZarozuzer* partial = MakeScript("OneStyleStoredPartially");
    ScriptingObject* stored = scripting_object_new(Class("PartialStyle"));
    SetString(stored, "m_Name", "older");
    Set<int32_t>(stored, "m_FontSize", 30);
    SetRef(partial->GetInstance(), "style", stored);
    TypeTree tree;
    GenerateTypeTree(*partial, tree, kNoTransferInstructionFlags);
    const Bytes bytes = WriteObject(*partial);

    RezuZarozuzer* copy = WithStyle("OneStyle", "replaced");
    GUIStyleValue& style = *StyleOf(GetRef(copy->GetInstance(), "style"));
    // Both values are chosen to differ from the defaults, a width of 0 and rich text on. If the
    // read merely overlaid the two stored fields on the old style, 5 and false would still be
    // there.
    style.fixedWidth = 5;
    style.richText = false;
    ResetCounts();
    SafeReadObject(*copy, tree, bytes);
    EXPECT_EQ(style.name, "older");
    EXPECT_EQ(style.fontSize, 30);
    EXPECT_EQ(style.fixedWidth, 0.0f) << "the whole value is replaced";
    // These fields are absent from the data and come from a fresh value: rich text and stretch
    // width on, and text colours with an alpha of 1.
    EXPECT_TRUE(style.richText);
    EXPECT_TRUE(style.stretchWidth);
    EXPECT_EQ(style.states[3].textColor.a, 1.0f);
    EXPECT_EQ(AfterReads(), 1);
}

// The engine's GUIStyle, with the GUI module's copies of its native style.
TEST_F(ScriptStyleSerializationTest, TheEnginesStyleRoundTripsWithItsStatesAndOffsets)
{
    // SetUp installed the converters for CountedStyle, which treat the native pointer as a
    // GUIStyleValue. The engine's native style is a different type, so its own converters have to
    // be back before anything is transferred.
    script_serialization::SetGUIStyleValueConverters(m_PreviousConverters);
    ASSERT_NE(nullptr, m_PreviousConverters) << "the GUI module installs its copies when the program starts";
    // The reported class must change together with the converters, or fields of the engine's type
    // would not be recognised as styles.
    m_GUI.styleClass = scripting_test::Manager().GetScriptingClass("VuzerAroved.dll", "VuzerAroved", "GUIStyle");
    ASSERT_NE(nullptr, m_GUI.styleClass);
    RezuZarozuzer* source = MakeScript("EngineStyle");
    CallMethod(source->GetInstance(), "Fill");
    const std::string expected = scripting_test::ToString(CallMethod(source->GetInstance(), "Describe"));
    // Pinning the source's text keeps the last comparison meaningful: two styles left empty by a
    // failed Fill would also match each other.
    EXPECT_EQ(expected, "Box/14/3/1,0.5,0");
    const Bytes bytes = WriteFields(source->GetInstance(), source->GetClass());
    // The engine's style starts with the same bytes as CountedStyle did for the name "Box": length
    // 3, three letters and one byte of padding. The stored form therefore does not depend on which
    // native type lies behind it.
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 8), (Bytes{3, 0, 0, 0, 'B', 'o', 'x', 0}));
    RezuZarozuzer* copy = MakeScript("EngineStyle");
    ReadFields<false>(bytes, copy->GetInstance(), copy->GetClass());
    EXPECT_EQ(scripting_test::ToString(CallMethod(copy->GetInstance(), "Describe")), expected);
}
}
