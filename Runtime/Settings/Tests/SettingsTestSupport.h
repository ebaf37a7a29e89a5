#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Utilities/GlobalPreferences.h"
#include "Runtime/Utilities/InMemoryPreferencesStore.h"

// Shared by the tests of the settings managers (Settings, Graphics, Camera, Application).
namespace settingstest
{
using sertest::ByteBuilder;
using sertest::Bytes;
using sertest::LogCapture;

// A plain engine object under an engine class id whose class this build does not have yet
// (Texture2D, Shader, ShaderVariantCollection): enough for references to resolve with the class
// check.
template<int kClassID>
class FakeAsset : public Object
{
public:
    FakeAsset(MemLabelIdentifier label, ObjectCreationMode mode) : Object(label, mode) {}
    ClassIDType GetClassIDVirtualInternal() const override { return (ClassIDType)kClassID; }
    static Object* PRODUCE(MemLabelIdentifier label, ObjectCreationMode mode)
    {
        return DERUD_NEW_ALIGNED(FakeAsset, label, 16)(label, mode);
    }

protected:
    ~FakeAsset() override = default;
};

// Each fake stands in only while the build has no class of its own under that id.
template<int kClassID>
void RegisterFakeAssetClass(const char* name)
{
    Object::RegisterClass((ClassIDType)kClassID, CLASS_Object, name, (int)sizeof(FakeAsset<kClassID>), &FakeAsset<kClassID>::PRODUCE,
                          false, false);
}

inline void RegisterFakeTexture2D() { RegisterFakeAssetClass<CLASS_Texture2D>("Texture2D"); }
inline void RegisterFakeShader() { RegisterFakeAssetClass<CLASS_Shader>("Shader"); }
inline void RegisterFakeShaderVariantCollection() { RegisterFakeAssetClass<CLASS_ShaderVariantCollection>("ShaderVariantCollection"); }

inline void RecordFakeAssetClass(int classID, ClassCallback registerClass)
{
    const RegisterClassCallbackStruct* existing = GetRegisterClassCallbacks(classID);
    if (existing == nullptr || existing->registerClass == nullptr)
        RegisterInitializeClassCallback(classID, registerClass, nullptr, nullptr, nullptr);
}

inline void RecordFakeAssetClasses()
{
    RecordFakeAssetClass(CLASS_Texture2D, &RegisterFakeTexture2D);
    RecordFakeAssetClass(CLASS_Shader, &RegisterFakeShader);
    RecordFakeAssetClass(CLASS_ShaderVariantCollection, &RegisterFakeShaderVariantCollection);
}

inline ScopedObjectModel::Options FakeAssetOptions()
{
    ScopedObjectModel::Options options;
    options.registerTestClasses = &RecordFakeAssetClasses;
    return options;
}

// Stored data of an older layout: the record's type tree (typed `typeName` at the root, as a
// manager's own tree is) and its streamed bytes.
struct Stored
{
    TypeTree tree{kMemTempAlloc};
    Bytes bytes;
};

template<class T>
Stored Store(T& value, const char* typeName)
{
    Stored stored;
    ProxyTransfer proxy(stored.tree, kNoTransferInstructionFlags, &value, sizeof(T));
    proxy.BeginTransfer("Base", typeName, &value, kNoTransferFlags);
    value.Transfer(proxy);
    proxy.EndTransfer();
    stored.bytes = sertest::WriteToBytes(value);
    return stored;
}

// Reads an engine object through its tolerant-reading slot against the stored tree.
template<class T>
void ReadTolerant(const Stored& stored, T& object)
{
    dynamic_array<uint8_t> data = sertest::ToArray(stored.bytes);
    MemoryCacheReader source(data);
    SafeBinaryRead reader;
    reader.Init(stored.tree.Root(), 0, data.size(), kNoTransferInstructionFlags, kMemTempAlloc).InitRead(source, 0, data.size());
    static_cast<Object&>(object).VirtualRedirectTransfer(reader);
    reader.GetCachedReader().End();
}

// The object model with the build's classes and the fake asset classes, the log captured and
// the user preferences in memory. Managers made here sit in their context slots; the scope
// destroys them at the end.
class SettingsTest : public ::testing::Test
{
protected:
    SettingsTest() : m_ObjectModel(FakeAssetOptions())
    {
        SetGlobalPreferencesStore(&m_Preferences);
        m_Log.Clear();   // what bringing up the object model reported is not the test's
    }
    ~SettingsTest() override { SetGlobalPreferencesStore(nullptr); }

    template<class T>
    T& MakeManager(int slot)
    {
        T* manager = CreateObjectFromCode<T>(kDefaultAwakeFromLoad);
        SetManagerPtrInContext(slot, manager);
        return *manager;
    }

    // A manager produced without Reset, as the loading code produces one before reading it.
    template<class T>
    T& ProduceBare()
    {
        T* object = static_cast<T*>(Object::Produce(T::GetClassIDStatic()));
        EXPECT_NE(nullptr, object);
        return *object;
    }

    template<int kClassID>
    Object& MakeAsset()
    {
        Object* object = Object::Produce(kClassID);
        EXPECT_NE(nullptr, object);
        return *object;
    }

    LogCapture m_Log;
    InMemoryPreferencesStore m_Preferences;
    ScopedObjectModel m_ObjectModel;
};
}
