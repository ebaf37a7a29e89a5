#pragma once

// The stand-in class of the scene-load tests and benchmarks (no test framework needed).

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/Serialize/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions.h"

namespace scenetest
{
// Awakenings of the stand-in material, counted on the main thread.
inline int& MaterialAwakeCount()
{
    static int count = 0;
    return count;
}

// A stand-in on the engine's material id (the graphics classes are not in this build): a class
// the scene load integrates in time slices rather than in the scene's one awake.
class Material : public NamedObject
{
    REGISTER_DERIVED_CLASS(Material, NamedObject)

public:
    void VirtualRedirectTransfer(StreamedBinaryWrite<false>& transfer) override { Transfer(transfer); }
    void VirtualRedirectTransfer(StreamedBinaryRead<false>& transfer) override { Transfer(transfer); }
    void VirtualRedirectTransfer(RemapPPtrTransfer& transfer) override { Transfer(transfer); }
    void VirtualRedirectTransfer(StreamedBinaryRead<true>& transfer) override { Transfer(transfer); }
    void VirtualRedirectTransfer(ProxyTransfer& transfer) override { ProxyTransferRedirect(*this, transfer); }
    using Object::VirtualRedirectTransfer;

    Material(MemLabelIdentifier label, ObjectCreationMode mode) : NamedObject(label, mode) {}

    template<class TF>
    void Transfer(TF& transfer)
    {
        NamedObject::Transfer(transfer);
        transfer.Transfer(m_Value, "m_Value");
        transfer.Transfer(m_Reference, "m_Reference");
    }
    void AwakeFromLoad(AwakeFromLoadMode mode) override
    {
        NamedObject::AwakeFromLoad(mode);
        ++MaterialAwakeCount();
    }

    int m_Value = 0;
    // Another object this one uses (a texture of a material, say): what a preload list follows.
    PPtr<Object> m_Reference;

protected:
    ~Material() override = default;
};

inline void RegisterSceneTestClasses()
{
    RegisterInitializeClassCallback(CLASS_Material, &Material::RegisterClass, nullptr, nullptr, nullptr);
}

inline ScopedObjectModel::Options SceneTestOptions()
{
    ScopedObjectModel::Options options;
    options.registerTestClasses = &RegisterSceneTestClasses;
    options.beforeInitializeClasses = &Derud::GameObject::InitializeMessageIdentifiers;
    return options;
}
}
