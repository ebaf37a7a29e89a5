#pragma once

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/ClassIDs.h"

// How an object is being created (the factory's second argument).
enum ObjectCreationMode : int
{
    // Normal creation on the main thread: the object is registered under the creation lock.
    kObjectCreateAndRegister = 0,
    // On the loading thread: the object gets its id but stays out of the id map until the loading
    // code registers it (RegisterInstanceID / RegisterInstanceIDNoLock).
    kObjectCreateFromLoadingThread = 1,
    // Registered without taking the creation lock, because the caller already holds it.
    kObjectCreateAndRegisterNoLock = 2,
};

// Why an object is awakened (the argument of AwakeFromLoad). The values are bits so that a
// caller may combine a reason with modifiers added by the loading code.
enum AwakeFromLoadMode : int
{
    kDefaultAwakeFromLoad = 0,
    kInstantiateOrCreateFromCodeAwakeFromLoad = 4,
    kActivateAwakeFromLoad = 8,
    // An animation clip has just written some of the object's fields.
    kAnimationAwakeFromLoad = 16,
};

// ---------------------------------------------------------------------------------------------
// Declaring an engine class (inside the class body, first thing):
//
//     class Light : public Behaviour
//     {
//         REGISTER_DERIVED_CLASS(Light, Behaviour)
//         DECLARE_OBJECT_SERIALIZE()
//     public:
//         Light(MemLabelIdentifier label, ObjectCreationMode mode);
//         ...
//     };
//
// and in its .cpp, at namespace scope outside any namespace:
//
//     IMPLEMENT_CLASS(Light)          // or IMPLEMENT_CLASS_HAS_INIT / _HAS_POSTINIT / _INIT_ONLY
//     IMPLEMENT_OBJECT_SERIALIZE(Light)
//
// The class id comes from CLASS_<Name> (ClassIDs.h), the registered name is <Name> without
// namespace. Every class has the constructor (MemLabelIdentifier, ObjectCreationMode) and is
// created only through Object::Produce or CreateObjectFromCode. A class in a namespace uses
// IMPLEMENT_REGISTER_CLASS with its qualified name:
//
//     IMPLEMENT_REGISTER_CLASS(Derud::GameObject, GameObject, &Derud::GameObject::InitializeClass,
//                              nullptr, &Derud::GameObject::CleanupClass)
// ---------------------------------------------------------------------------------------------

#define DERUD_DECLARE_CLASS_COMMON(Name, Parent, IsAbstract)                                              \
public:                                                                                                   \
    typedef Parent Super;                                                                                 \
    typedef Name ThisType;                                                                                \
    static constexpr ClassIDType GetClassIDStatic() { return CLASS_##Name; }                              \
    static const char* GetClassStringStatic() { return #Name; }                                           \
    static constexpr bool IsAbstractStatic() { return IsAbstract; }                                       \
    ClassIDType GetClassIDVirtualInternal() const override { return CLASS_##Name; }                       \
    /* Registers the base first when it is not registered yet, then this class. */                        \
    static void RegisterClass()                                                                           \
    {                                                                                                     \
        if (Object::ClassIDToRTTI(Super::GetClassIDStatic()) == nullptr)                                  \
            Super::RegisterClass();                                                                       \
        Object::RegisterClass(CLASS_##Name, Super::GetClassIDStatic(), #Name, (int)sizeof(Name), &PRODUCE, \
                              IsAbstract, false);                                                         \
    }

// A class that can be produced: its factory allocates under the requested label, 16-aligned.
#define REGISTER_DERIVED_CLASS(Name, Parent)                                                              \
    DERUD_DECLARE_CLASS_COMMON(Name, Parent, false)                                                       \
    static Object* PRODUCE(MemLabelIdentifier label, ObjectCreationMode mode)                             \
    {                                                                                                     \
        return DERUD_NEW_ALIGNED(Name, label, alignof(Name) > 16 ? (int)alignof(Name) : 16)(label, mode); \
    }                                                                                                     \
                                                                                                          \
private:

// An abstract class: its factory returns null, so it is never produced.
#define REGISTER_DERIVED_ABSTRACT_CLASS(Name, Parent)                                                     \
    DERUD_DECLARE_CLASS_COMMON(Name, Parent, true)                                                        \
    static Object* PRODUCE(MemLabelIdentifier, ObjectCreationMode) { return nullptr; }                    \
                                                                                                          \
private:

// Serialization. DECLARE_OBJECT_SERIALIZE declares the class's field list (Transfer) and the six
// VirtualRedirectTransfer overrides that run it (the StreamedBinaryWrite<true> slot keeps
// Object's empty one). IMPLEMENT_OBJECT_SERIALIZE(QualifiedName) defines them; its .cpp includes
// "Runtime/Serialize/TransferFunctions.h", which brings the transfer functions and the
// definitions (TransferRedirects.h), and must see the class's Transfer template. A class in a
// namespace passes its qualified name (IMPLEMENT_OBJECT_SERIALIZE(Derud::GameObject)).
#define DERUD_DECLARE_TRANSFER_REDIRECT_SLOTS()                                                           \
public:                                                                                                   \
    void VirtualRedirectTransfer(StreamedBinaryWrite<false>& transfer) override;                          \
    void VirtualRedirectTransfer(StreamedBinaryRead<false>& transfer) override;                           \
    void VirtualRedirectTransfer(RemapPPtrTransfer& transfer) override;                                   \
    void VirtualRedirectTransfer(ProxyTransfer& transfer) override;                                       \
    void VirtualRedirectTransfer(StreamedBinaryRead<true>& transfer) override;                            \
    void VirtualRedirectTransfer(SafeBinaryRead& transfer) override;                                      \
    using Object::VirtualRedirectTransfer;

#define DECLARE_OBJECT_SERIALIZE()                                                                        \
public:                                                                                                   \
    template<class TransferFunction>                                                                      \
    void Transfer(TransferFunction& transfer);                                                            \
    DERUD_DECLARE_TRANSFER_REDIRECT_SLOTS()                                                               \
                                                                                                          \
private:

#define IMPLEMENT_OBJECT_SERIALIZE(QualifiedName) IMPLEMENT_TRANSFER_REDIRECTS(QualifiedName)

// The class's start-up registration: a function RegisterClass_<Name> that records the class's
// register, initialize, post-initialize and cleanup functions under its id, and an entry in the
// build's list of such functions (RegisterAllClasses calls them all). Use at global scope.
#define IMPLEMENT_REGISTER_CLASS(QualifiedType, Name, initialize, postInitialize, cleanup)                \
    void RegisterClass_##Name()                                                                           \
    {                                                                                                     \
        RegisterInitializeClassCallback(CLASS_##Name, &QualifiedType::RegisterClass, (initialize),        \
                                        (postInitialize), (cleanup));                                     \
    }                                                                                                     \
    static ClassRegistrationListEntry s_ClassRegistrationListEntry_##Name(CLASS_##Name, &RegisterClass_##Name);

#define IMPLEMENT_CLASS(Name) IMPLEMENT_REGISTER_CLASS(Name, Name, nullptr, nullptr, nullptr)
#define IMPLEMENT_CLASS_HAS_INIT(Name) IMPLEMENT_REGISTER_CLASS(Name, Name, &Name::InitializeClass, nullptr, &Name::CleanupClass)
#define IMPLEMENT_CLASS_HAS_POSTINIT(Name) \
    IMPLEMENT_REGISTER_CLASS(Name, Name, &Name::InitializeClass, &Name::PostInitializeClass, &Name::CleanupClass)
#define IMPLEMENT_CLASS_INIT_ONLY(Name) IMPLEMENT_REGISTER_CLASS(Name, Name, &Name::InitializeClass, nullptr, nullptr)
