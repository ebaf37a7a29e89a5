/*
 * Turns a test class name into a live script component, its stored bytes or its type tree, and
 * back again. SetUp loads the test assembly first, since Class() looks there and MakeScript,
 * CallStatic and the tests depend on it. WriteFields, ReadFields and FieldTypeTree hand different
 * transfer objects to the same TransferScriptingObject, so they exercise one set of field rules;
 * WriteObject, ReadObject and SafeReadObject carry a whole engine object instead. The shared state
 * is the scripting manager's assembly list and the engine's live objects, which TearDown resets
 * after a test.
 */
#pragma once

// Script-field serialization driven through the real C# classes of
// Tests/Assemblies/ScriptSerializationTests (namespace DerudTests.Serialization). The fixture
// adds that assembly to the manager's list for the test, makes script components on game
// objects, moves their fields through the serializer directly or whole objects through the
// object copies, and reads and writes script fields by name.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/MonoScriptManager.h"
#include "Runtime/Scripting/RezuZarozuzer.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingSerializationCommands.h"
#include "Runtime/Scripting/Tests/ScriptingTestSupport.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/ObjectCopy.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TypeTree.h"

namespace script_serialization_test
{
typedef std::vector<uint8_t> Bytes;

// Has no data members: what a test creates lives in the engine, and TearDown finds it by class ID,
// so tests need not delete their own objects.
class ScriptSerializationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The test assembly is appended, so the default assemblies keep their indices; the engine
        // assembly is looked up by index elsewhere.
        std::vector<std::string> names = scripting_test::DefaultAssemblyNames();
        names.push_back(scripting_test::TestAssemblyPath("ScriptSerializationTests.dll"));
        scripting_test::Manager().SetAssemblyNames(names);
        scripting_test::Manager().LoadAssemblies();
        // A fatal failure in SetUp makes googletest skip the test body, so a missing or stale
        // assembly gives this one failure and not a string of later ones.
        ASSERT_NE(nullptr, Class("AllKinds"));
        // Message handlers outlive a single test, so they are set up only when absent or empty.
        // The pointer is tested first because GetMessageHandler() is to be called only once a
        // handler exists.
        if (Derud::GameObject::GetMessageHandlerPtr() == nullptr || Derud::GameObject::GetMessageHandler().GetMessageCount() == 0)
        {
            Derud::GameObject::InitializeMessageIdentifiers();
            Derud::GameObject::InitializeMessageHandlers();
        }
    }

    void TearDown() override
    {
        for (int classID : {(int)CLASS_GameObject, (int)CLASS_RezuZarozuzer, (int)CLASS_MonoScript})
        {
            // Collected afresh for each class ID, so a later pass sees only what the earlier ones
            // left alive.
            dynamic_array<Object*> remaining(kMemTempAlloc);
            Object::FindObjectsOfType(classID, remaining, true);
            for (Object* object : remaining)
            {
                if (Object::IDToPointer(object->GetInstanceID()) == object)
                    DestroyObjectHighLevel(object);
            }
        }
        // Comes after the objects are destroyed, because the reload that follows drops the test
        // assembly that their script classes belong to.
        GetMonoScriptManager().Clear();
        scripting_test::Manager().SetAssemblyNames(scripting_test::DefaultAssemblyNames());
        scripting_test::Manager().LoadAssemblies();
    }

    static ScriptingClass* Class(const char* name)
    {
        ScriptingClass* klass =
            scripting_test::Manager().GetScriptingClass("ScriptSerializationTests.dll", "DerudTests.Serialization", name);
        // EXPECT and not ASSERT, since ASSERT needs a function returning void. A missing class
        // therefore fails the test but null still goes back to the caller.
        EXPECT_NE(nullptr, klass) << name;
        return klass;
    }

    Derud::GameObject& MakeGameObject(const char* name)
    {
        Derud::GameObject* go = CreateObjectFromCode<Derud::GameObject>();
        go->SetName(name);
        // The transform is attached before Activate, so the object is already complete when it
        // becomes active.
        go->AddComponentInternal(CreateObjectFromCode<Transform>());
        go->Activate();
        return *go;
    }

    RezuZarozuzer* AddScript(Derud::GameObject& go, const char* className)
    {
        std::string error;
        // The class ID is the same for any script; the scripting class passed beside it decides
        // which C# type the component runs.
        Derud::Component* component = AddComponent(go, CLASS_RezuZarozuzer, Class(className), &error);
        EXPECT_TRUE(error.empty()) << error;
        return dynamic_pptr_cast<RezuZarozuzer>(component);
    }

    // Makes a new game object per call, so two calls with one name give two instances of one
    // class. The cache tests use this to show that the second instance reuses the first one's
    // cache.
    RezuZarozuzer* MakeScript(const char* className) { return AddScript(MakeGameObject(className), className); }

    // ---- fields by name ----------------------------------------------------------------------
    static ScriptingField* Field(ScriptingObject* object, const char* name)
    {
        ScriptingField* field = scripting_class_get_field_from_name(scripting_object_get_class(object), name);
        EXPECT_NE(nullptr, field) << name;
        return field;
    }
    // T must match the field's stored type exactly, because the value is copied through a plain
    // pointer to a local T. A C# int needs int32_t; reading it into an int16_t would write past
    // the local.
    template<class T>
    static T Get(ScriptingObject* object, const char* name)
    {
        T value{};
        scripting_field_get_value(object, Field(object, name), &value);
        return value;
    }
    // The same size rule as Get applies: the runtime reads as many bytes from the local as the
    // field holds.
    template<class T>
    static void Set(ScriptingObject* object, const char* name, T value)
    {
        scripting_field_set_value(object, Field(object, name), &value);
    }
    // Reference fields have accessors of their own, which pass the object pointer itself and not
    // the address of a copied value as Get and Set do.
    static ScriptingObject* GetRef(ScriptingObject* object, const char* name)
    {
        return scripting_object_get_ref_field(object, Field(object, name));
    }
    static void SetRef(ScriptingObject* object, const char* name, ScriptingObject* value)
    {
        scripting_object_set_ref_field(object, Field(object, name), value);
    }
    static std::string GetString(ScriptingObject* object, const char* name)
    {
        // The cast is unchecked, so the named field must be a C# string.
        return scripting_cpp_string_for(static_cast<ScriptingString*>(GetRef(object, name)));
    }
    static void SetString(ScriptingObject* object, const char* name, const char* text)
    {
        // Null text stores a null reference, while "" stores a real empty string object, so a test
        // can tell the two cases apart.
        SetRef(object, name, text != nullptr ? scripting_string_new(text) : nullptr);
    }
    static int ArrayLength(ScriptingObject* array)
    {
        // Null gives -1 and an empty array gives 0, so one comparison separates a missing array
        // from an empty one.
        return array != nullptr ? (int)scripting_array_length(static_cast<ScriptingArray*>(array)) : -1;
    }

    // A static method of a test class, arguments as objects (boxed values).
    static ScriptingObject* CallStatic(const char* className, const char* method, std::vector<ScriptingObject*> arguments)
    {
        ScriptingInvocation invocation(Class(className), method);
        EXPECT_TRUE(invocation.method) << className << "." << method;
        for (ScriptingObject* argument : arguments)
            invocation.arguments.AddObject(argument);
        // An exception thrown by the C# method comes back through this pointer, so it shows up as
        // a test failure at this call.
        ScriptingException* exception = nullptr;
        ScriptingObject* result = invocation.Invoke(&exception, false);
        EXPECT_EQ(nullptr, exception);
        return result;
    }
    static ScriptingObject* CallMethod(ScriptingObject* target, const char* method)
    {
        ScriptingInvocation invocation(target, method);
        EXPECT_TRUE(invocation.method) << method;
        ScriptingException* exception = nullptr;
        ScriptingObject* result = invocation.Invoke(&exception, false);
        EXPECT_EQ(nullptr, exception);
        return result;
    }

    // ---- the serializer directly over a script object ------------------------------------------
    static Bytes WriteFields(ScriptingObject* instance, ScriptingClass* klass, const MonoScriptCache* cache = nullptr)
    {
        dynamic_array<uint8_t> data(kMemTempAlloc);
        MemoryCacheWriter sink(data);
        StreamedBinaryWrite<false> writer;
        writer.Init(kNoTransferInstructionFlags).InitWrite(sink);
        TransferScriptingObject(writer, instance, klass, cache);
        // The writer is cached, so the array has its final contents only after CompleteWriting;
        // the copy below must stay after it.
        EXPECT_TRUE(writer.GetCachedWriter().CompleteWriting());
        // Copied out because the array uses temporary memory and ends with this function.
        return Bytes(data.begin(), data.end());
    }

    // Returns the reader's end position after the transfer. When it equals bytes.size(), the
    // fields consumed exactly what WriteFields produced; a smaller number means that stored data
    // was left unread. With kSwap true the reader takes the other byte order.
    template<bool kSwap>
    static size_t ReadFields(const Bytes& bytes, ScriptingObject* instance, ScriptingClass* klass,
                             const MonoScriptCache* cache = nullptr)
    {
        dynamic_array<uint8_t> data(kMemTempAlloc);
        data.assign(bytes.begin(), bytes.end());
        MemoryCacheReader source(data);
        StreamedBinaryRead<kSwap> reader;
        reader.Init(kNoTransferInstructionFlags).InitRead(source, 0, data.size());
        TransferScriptingObject(reader, instance, klass, cache);
        return reader.GetCachedReader().End();
    }

    // The type tree of a class's fields (no instance), under a root "Base".
    static void FieldTypeTree(ScriptingClass* klass, TypeTree& tree, ScriptingObject* instance = nullptr)
    {
        // Lets a test pass the same tree again: without the reset, a second call would start from
        // the nodes of the first.
        tree.Reset();
        ProxyTransfer proxy(tree, kNoTransferInstructionFlags, nullptr, 0);
        // The root must be open before the fields are transferred and closed after them; that is
        // what makes the fields its direct children, where ChildNames and Child look.
        proxy.BeginTransfer("Base", "Base", nullptr, kNoTransferFlags);
        // No cache is passed, so the command list is built again on each call. That is why the
        // unsupported-enum messages go from 2 to 4 when a test calls this twice.
        TransferScriptingObject(proxy, instance, klass, nullptr);
        proxy.EndTransfer();
    }

    // Whole objects.
    static Bytes WriteObject(Object& object)
    {
        dynamic_array<uint8_t> data(kMemTempAlloc);
        WriteObjectToVector(object, &data);
        return Bytes(data.begin(), data.end());
    }
    static void ReadObject(Object& object, const Bytes& bytes)
    {
        dynamic_array<uint8_t> data(kMemTempAlloc);
        data.assign(bytes.begin(), bytes.end());
        // No type tree goes with the bytes, so they must have been written with the same field
        // layout that the object has now. SafeReadObject is the way to read a different layout.
        ReadObjectFromVector<false>(&object, data);
    }
    // Reads `bytes` (written from an object whose type tree is `stored`) into `object` through the
    // tolerant reader.
    static void SafeReadObject(Object& object, const TypeTree& stored, const Bytes& bytes)
    {
        dynamic_array<uint8_t> data(kMemTempAlloc);
        data.assign(bytes.begin(), bytes.end());
        MemoryCacheReader source(data);
        ReadObjectWithTypeTree(object, stored, source, 0, data.size(), kNoTransferInstructionFlags, kMemDefault,
                               ResourceImageGroup());
    }
};

// The children of a node, by name.
inline std::vector<std::string> ChildNames(const TypeTreeIterator& node)
{
    // Names keep the tree's order and duplicates stay, so comparing the result with a list also
    // checks the order in which fields are stored.
    std::vector<std::string> names;
    for (TypeTreeIterator child = node.Children(); !child.IsNull(); child = child.Next())
        names.push_back(child.Name());
    return names;
}

// Looks at direct children only and returns the first match. With no match the iterator is null,
// so check IsNull before using -> on the result.
inline TypeTreeIterator Child(const TypeTreeIterator& node, const char* name)
{
    for (TypeTreeIterator child = node.Children(); !child.IsNull(); child = child.Next())
    {
        if (std::strcmp(child.Name(), name) == 0)
            return child;
    }
    return TypeTreeIterator();
}

// Uses memcpy so that any offset works, aligned or not. The value is taken in the machine's byte
// order, and at + 4 must not go past the end of the bytes.
inline int32_t ReadInt32(const Bytes& bytes, size_t at)
{
    int32_t value = 0;
    std::memcpy(&value, bytes.data() + at, sizeof(value));
    return value;
}
}
