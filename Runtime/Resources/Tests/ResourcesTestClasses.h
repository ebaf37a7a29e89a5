/*
 * Provides object classes that carry a serialised list of references, and the options that
 * register them with a ScopedObjectModel. Each class is generated by a macro on top of WithLinks,
 * which transfers the base's data and then the links, and logs the object's id when it awakens. A
 * transfer enters through a virtual redirect, goes to the class's Transfer template and from there
 * to TransferLinks. The awake log is shared by the whole process.
 */
#pragma once

#include <vector>

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/Serialize/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions.h"

// Classes of the resource and sweep tests. Test assets and components carry a list of
// references; the stand-ins on engine ids (Texture2D, Shader, Material, Font) exist because the
// graphics classes are not part of this build yet: they give the built-in table and the sweep's
// no-traverse rule real class ids to work on.
constexpr ClassIDType CLASS_RTAsset = 307;
constexpr ClassIDType CLASS_RTComponent = 308;
constexpr ClassIDType CLASS_RTManager = 309;

// A virtual function cannot be a template, so each transfer type gets its own override that
// forwards to the Transfer template. The using declaration keeps the remaining Object overloads
// visible, which the overrides would otherwise hide.
#define RESTEST_TRANSFER_REDIRECTS()                                                                           \
public:                                                                                                         \
    void VirtualRedirectTransfer(StreamedBinaryWrite<false>& transfer) override { Transfer(transfer); }        \
    void VirtualRedirectTransfer(StreamedBinaryRead<false>& transfer) override { Transfer(transfer); }         \
    void VirtualRedirectTransfer(RemapPPtrTransfer& transfer) override { Transfer(transfer); }                 \
    void VirtualRedirectTransfer(StreamedBinaryRead<true>& transfer) override { Transfer(transfer); }          \
    void VirtualRedirectTransfer(ProxyTransfer& transfer) override { ProxyTransferRedirect(*this, transfer); } \
    using Object::VirtualRedirectTransfer;

namespace restest
{
// Ids of objects awakened, in order (main thread).
inline std::vector<int>& AwakeOrder()
{
    // One vector serves every translation unit, because the function is inline. Nothing here
    // empties it, so clear it before checking an order.
    static std::vector<int> order;
    return order;
}

template<class Base>
class WithLinks : public Base
{
public:
    WithLinks(MemLabelIdentifier label, ObjectCreationMode mode) : Base(label, mode) {}

    // Has a name of its own because the generated class defines Transfer, which would hide a
    // Transfer declared here.
    template<class TF>
    void TransferLinks(TF& transfer)
    {
        // Reading and writing share this order, base data first and links second, so changing it
        // changes the stream layout.
        Base::Transfer(transfer);
        transfer.Transfer(m_Links, "m_Links");
    }
    void AwakeFromLoad(AwakeFromLoadMode mode) override
    {
        // The base awakens first, so an id in the log means that step has returned; an object
        // awakened twice is logged twice.
        Base::AwakeFromLoad(mode);
        AwakeOrder().push_back(this->GetInstanceID());
    }

    std::vector<PPtr<Object>> m_Links;

protected:
    // Protected, so outside code cannot delete these objects directly or put them on the stack.
    ~WithLinks() override = default;
};

// REGISTER_DERIVED_CLASS gets Base rather than WithLinks<Base>, since the mixin has no class id
// and must not appear as a parent in the class tree.
#define RESTEST_ASSET_CLASS(Name, Base)                           \
    class Name : public WithLinks<Base>                           \
    {                                                             \
        REGISTER_DERIVED_CLASS(Name, Base)                        \
        RESTEST_TRANSFER_REDIRECTS()                              \
    public:                                                       \
        Name(MemLabelIdentifier label, ObjectCreationMode mode)   \
            : WithLinks<Base>(label, mode)                        \
        {                                                         \
        }                                                         \
        template<class TF>                                        \
        void Transfer(TF& transfer)                               \
        {                                                         \
            TransferLinks(transfer);                              \
        }                                                         \
                                                                  \
    protected:                                                    \
        ~Name() override = default;                               \
    };

// The base decides where a class can be used: RTComponent can sit on a game object because it
// derives from Component, while RTAsset is a plain named object.
RESTEST_ASSET_CLASS(RTAsset, NamedObject)
RESTEST_ASSET_CLASS(RTComponent, Derud::Component)
RESTEST_ASSET_CLASS(RTManager, GlobalGameManager)
RESTEST_ASSET_CLASS(Texture2D, NamedObject)
RESTEST_ASSET_CLASS(Shader, NamedObject)
RESTEST_ASSET_CLASS(Material, NamedObject)
RESTEST_ASSET_CLASS(Font, NamedObject)

inline void RegisterTestClasses()
{
    // Pairs each class id with the RegisterClass of its type. A new test class needs an id, a
    // RESTEST_ASSET_CLASS line and an entry here.
    RegisterInitializeClassCallback(CLASS_RTAsset, &RTAsset::RegisterClass, nullptr, nullptr, nullptr);
    RegisterInitializeClassCallback(CLASS_RTComponent, &RTComponent::RegisterClass, nullptr, nullptr, nullptr);
    RegisterInitializeClassCallback(CLASS_RTManager, &RTManager::RegisterClass, nullptr, nullptr, nullptr);
    RegisterInitializeClassCallback(CLASS_Texture2D, &Texture2D::RegisterClass, nullptr, nullptr, nullptr);
    RegisterInitializeClassCallback(CLASS_Shader, &Shader::RegisterClass, nullptr, nullptr, nullptr);
    RegisterInitializeClassCallback(CLASS_Material, &Material::RegisterClass, nullptr, nullptr, nullptr);
    RegisterInitializeClassCallback(CLASS_Font, &Font::RegisterClass, nullptr, nullptr, nullptr);
}

inline ScopedObjectModel::Options TestOptions()
{
    ScopedObjectModel::Options options;
    // Only the function's address is stored; registration waits until the object model is set up
    // with these options.
    options.registerTestClasses = &RegisterTestClasses;
    return options;
}
}
