/*
 * Supplies three small serialized classes and the fixture that object-copy tests run in. The
 * fixture builds an object model with the engine's classes plus these, then installs the clone
 * state transfer for the length of a test. Its helpers create game objects and components, and the
 * Transfer methods decide which fields a copy carries and which references count as strong.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Graphics/RectTransform.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Serialize/CloneStateTransfer.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"

// Serialized test classes on ids the build leaves free (their redirects are defined once, in
// ObjectCopyTests.cpp):
//   CopyTestReferencer (304): a component with references (one strong, one weak), a number and
//     a string;
//   CopyTestAsset (305): a named asset with a number, a strong and a weak reference, and the
//     awake modes it saw;
//   CopyTestBehaviour (306): a concrete behaviour with a number.
constexpr ClassIDType CLASS_CopyTestReferencer = ClassIDType(304);
constexpr ClassIDType CLASS_CopyTestAsset = ClassIDType(305);
constexpr ClassIDType CLASS_CopyTestBehaviour = ClassIDType(306);

// The destructor is protected, so instances cannot live on the stack or be deleted from outside;
// tests create them through CreateObjectFromCode.
class CopyTestReferencer : public Derud::Component
{
    REGISTER_DERIVED_CLASS(CopyTestReferencer, Derud::Component)
    DECLARE_OBJECT_SERIALIZE()

public:
    CopyTestReferencer(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) {}

    PPtr<Object> m_Target;
    PPtr<Object> m_Outside;
    int m_Value = 0;
    DerudStr m_Label;

protected:
    ~CopyTestReferencer() override = default;
};

// The call order is the stored field order, with the base class first. Only m_Target carries
// kStrongPPtrMask, so dependency collection follows it and passes over m_Outside unless all
// references are asked for.
template<class TransferFunction>
void CopyTestReferencer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Target, "m_Target", kStrongPPtrMask);
    transfer.Transfer(m_Outside, "m_Outside");
    transfer.Transfer(m_Value, "m_Value");
    transfer.Transfer(m_Label, "m_Label");
}

class CopyTestAsset : public NamedObject
{
    REGISTER_DERIVED_CLASS(CopyTestAsset, NamedObject)
    DECLARE_OBJECT_SERIALIZE()

public:
    CopyTestAsset(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) {}

    // Appends the mode after the base class has handled it, so the list shows both how often and
    // in which way the object was awakened.
    void AwakeFromLoad(AwakeFromLoadMode mode) override
    {
        Super::AwakeFromLoad(mode);
        m_AwakeModes.push_back((int)mode);
    }

    int m_Value = 0;
    PPtr<Object> m_Strong;
    PPtr<Object> m_Weak;
    // Left out of Transfer, so copying an asset does not bring over the source's history.
    std::vector<int> m_AwakeModes;

protected:
    ~CopyTestAsset() override = default;
};

template<class TransferFunction>
void CopyTestAsset::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Value, "m_Value");
    transfer.Transfer(m_Strong, "m_Strong", kStrongPPtrMask);
    transfer.Transfer(m_Weak, "m_Weak");
}

class CopyTestBehaviour : public Behaviour
{
    REGISTER_DERIVED_CLASS(CopyTestBehaviour, Behaviour)
    DECLARE_OBJECT_SERIALIZE()

public:
    CopyTestBehaviour(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) {}

    void AddToManager() override { ++m_Added; }
    void RemoveFromManager() override { --m_Added; }

    int m_Speed = 0;
    // A running balance, not a total: one add gives 1 and the matching remove returns it to 0. It
    // is not serialized, so a copy shows its own registrations only.
    int m_Added = 0;

protected:
    ~CopyTestBehaviour() override = default;
};

template<class TransferFunction>
void CopyTestBehaviour::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Speed, "m_Speed");
}

// Passed to the object model as a callback through TestOptions, because the classes must be
// registered while the model is being set up, before a test creates one of them.
inline void RegisterCopyTestClasses()
{
    RegisterInitializeClassCallback(CLASS_CopyTestReferencer, &CopyTestReferencer::RegisterClass, nullptr, nullptr, nullptr);
    RegisterInitializeClassCallback(CLASS_CopyTestAsset, &CopyTestAsset::RegisterClass, nullptr, nullptr, nullptr);
    RegisterInitializeClassCallback(CLASS_CopyTestBehaviour, &CopyTestBehaviour::RegisterClass, nullptr, nullptr, nullptr);
}

// The engine's classes and the test classes, with instantiation's state copy installed.
class ObjectCopyTest : public ::testing::Test
{
protected:
    // Members are constructed before this body and destroyed after the destructor's body, so the
    // state copy is installed and removed while m_ObjectModel exists.
    ObjectCopyTest() { InstallCloneStateTransfer(); }
    ~ObjectCopyTest() override { UninstallCloneStateTransfer(); }

    // Static because the initializer of m_ObjectModel calls it before the fixture's constructor
    // body has run.
    static ScopedObjectModel::Options TestOptions()
    {
        ScopedObjectModel::Options options;
        options.registerTestClasses = &RegisterCopyTestClasses;
        options.beforeInitializeClasses = &Derud::GameObject::InitializeMessageIdentifiers;
        return options;
    }

    // A game object with a plain transform (or a RectTransform), not yet active.
    static Derud::GameObject& MakeGameObject(const char* name, bool rectTransform = false)
    {
        Derud::GameObject* go = CreateObjectFromCode<Derud::GameObject>();
        go->SetName(name);
        // The cast gives both branches one type. The transform is the first component added, so it
        // sits at index 0, which tests rely on.
        Transform* transform = rectTransform ? static_cast<Transform*>(CreateObjectFromCode<UI::RectTransform>())
                                             : CreateObjectFromCode<Transform>();
        go->AddComponentInternal(transform);
        return *go;
    }

    // Dereferences without a check, so the game object must already have a transform, as those
    // from MakeGameObject do.
    static Transform& TransformOf(Derud::GameObject& go) { return *static_cast<Transform*>(go.QueryComponentTransform()); }

    template<class T>
    static T& AddComponent(Derud::GameObject& go)
    {
        T* component = CreateObjectFromCode<T>();
        go.AddComponentInternal(component);
        return *component;
    }

    // Walks the components in index order and returns the first one that casts to T, or null when
    // none does.
    template<class T>
    static T* FindComponent(Derud::GameObject& go)
    {
        for (int i = 0; i < go.GetComponentCount(); ++i)
            if (T* component = dynamic_pptr_cast<T>(go.GetComponentPtrAtIndex(i)))
                return component;
        return nullptr;
    }

    ScopedObjectModel m_ObjectModel{TestOptions()};
};
