#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/Logging/LogHandlers.h"
#include "Runtime/Logging/ScopedLogCapture.h"

// Records the console lines the log pipeline produces while alive (and keeps them off the
// console).
using ObjectTestLogCapture = ScopedLogCapture;

// A small hierarchy of test classes, on ids the build leaves free:
//
//   Object (0)
//   +- TestBaseObject (321, abstract)
//   |  +- TestDerivedA (322)
//   |  |  +- TestLeaf (324)
//   |  |  +- TestLowID (7: lower id than its bases, so its base is registered on demand)
//   |  +- TestDerivedB (323)
//   +- EditorExtension (18)
//      +- TestAsset (325)
constexpr ClassIDType CLASS_TestBaseObject = 321;
constexpr ClassIDType CLASS_TestDerivedA = 322;
constexpr ClassIDType CLASS_TestDerivedB = 323;
constexpr ClassIDType CLASS_TestLeaf = 324;
constexpr ClassIDType CLASS_TestAsset = 325;
constexpr ClassIDType CLASS_TestLowID = 7;

class TestBaseObject : public Object
{
    REGISTER_DERIVED_ABSTRACT_CLASS(TestBaseObject, Object)

public:
    TestBaseObject(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) {}

    void Reset() override
    {
        m_Calls += "Reset;";
        m_Value = 7;
    }
    void AwakeFromLoad(AwakeFromLoadMode mode) override { m_Calls += "Awake(" + std::to_string((int)mode) + ");"; }
    void MainThreadCleanup() override
    {
        m_Calls += "Cleanup;";
        if (s_CleanupLog != nullptr)
            *s_CleanupLog += "Cleanup(" + std::to_string(GetInstanceID()) + ");";
    }

    std::string m_Calls;
    int m_Value = 0;
    static inline std::string* s_CleanupLog = nullptr;

protected:
    ~TestBaseObject() override
    {
        if (s_DestructorCount != nullptr)
            ++*s_DestructorCount;
    }

public:
    static inline int* s_DestructorCount = nullptr;
};

class TestDerivedA : public TestBaseObject
{
    REGISTER_DERIVED_CLASS(TestDerivedA, TestBaseObject)

public:
    TestDerivedA(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) {}
};

class TestDerivedB : public TestBaseObject
{
    REGISTER_DERIVED_CLASS(TestDerivedB, TestBaseObject)

public:
    TestDerivedB(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) {}
};

class TestLeaf : public TestDerivedA
{
    REGISTER_DERIVED_CLASS(TestLeaf, TestDerivedA)

public:
    TestLeaf(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) {}
};

class TestLowID : public TestDerivedA
{
    REGISTER_DERIVED_CLASS(TestLowID, TestDerivedA)

public:
    TestLowID(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) {}
};

class TestAsset : public EditorExtension
{
    REGISTER_DERIVED_CLASS(TestAsset, EditorExtension)

public:
    TestAsset(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) {}
};

inline void RegisterTestObjectClasses()
{
    RegisterInitializeClassCallback(CLASS_TestBaseObject, &TestBaseObject::RegisterClass, nullptr, nullptr, nullptr);
    RegisterInitializeClassCallback(CLASS_TestDerivedA, &TestDerivedA::RegisterClass, nullptr, nullptr, nullptr);
    RegisterInitializeClassCallback(CLASS_TestDerivedB, &TestDerivedB::RegisterClass, nullptr, nullptr, nullptr);
    RegisterInitializeClassCallback(CLASS_TestLeaf, &TestLeaf::RegisterClass, nullptr, nullptr, nullptr);
    RegisterInitializeClassCallback(CLASS_TestAsset, &TestAsset::RegisterClass, nullptr, nullptr, nullptr);
    RegisterInitializeClassCallback(CLASS_TestLowID, &TestLowID::RegisterClass, nullptr, nullptr, nullptr);
}

// The object model with the test classes, around each test of a fixture.
class ObjectModelTest : public ::testing::Test
{
protected:
    static ScopedObjectModel::Options TestOptions()
    {
        ScopedObjectModel::Options options;
        options.registerTestClasses = &RegisterTestObjectClasses;
        return options;
    }

    ScopedObjectModel m_ObjectModel{TestOptions()};
};
