#pragma once

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/ProxyTransfer.h"
#include "Runtime/Serialize/RemapPPtrTransfer.h"
#include "Runtime/Serialize/SafeBinaryRead.h"
#include "Runtime/Serialize/SerializeTraitsMath.h"
#include "Runtime/Serialize/StreamedBinaryRead.h"
#include "Runtime/Serialize/StreamedBinaryWrite.h"

// The object model's virtual transfer slots of a serialized class. Each override calls the
// class's own Transfer (which calls its base's first); the type-tree builder's and the tolerant
// reader's slots wrap it in the root field "Base" whose type name is the class name. The
// StreamedBinaryWrite<true> slot keeps Object's empty implementation.
//
// An engine class gets all of them from the object model's pair (ObjectDefines.h):
//
//     class Light : public Behaviour
//     {
//         REGISTER_DERIVED_CLASS(Light, Behaviour)
//         DECLARE_OBJECT_SERIALIZE()        // Transfer and the six overrides
//         ...
//     };
//     // Light.cpp, which includes Runtime/Serialize/TransferFunctions.h:
//     IMPLEMENT_OBJECT_SERIALIZE(Light)     // the six definitions (qualified name in a namespace)
//
// DECLARE_TRANSFER_REDIRECTS() is the same set of overrides for a class that declares its
// Transfer itself instead of through DECLARE_OBJECT_SERIALIZE; a class uses one or the other,
// never both (the overrides would be declared twice). IMPLEMENT_TRANSFER_REDIRECTS(Name) and
// IMPLEMENT_OBJECT_SERIALIZE(Name) are the same definitions.

#define DECLARE_TRANSFER_REDIRECTS()        \
    DERUD_DECLARE_TRANSFER_REDIRECT_SLOTS() \
                                            \
private:

#define IMPLEMENT_TRANSFER_REDIRECTS(QualifiedName)                                                              \
    void QualifiedName::VirtualRedirectTransfer(StreamedBinaryWrite<false>& transfer) { Transfer(transfer); }     \
    void QualifiedName::VirtualRedirectTransfer(StreamedBinaryRead<false>& transfer) { Transfer(transfer); }      \
    void QualifiedName::VirtualRedirectTransfer(RemapPPtrTransfer& transfer) { Transfer(transfer); }              \
    void QualifiedName::VirtualRedirectTransfer(ProxyTransfer& transfer) { ProxyTransferRedirect(*this, transfer); } \
    void QualifiedName::VirtualRedirectTransfer(StreamedBinaryRead<true>& transfer) { Transfer(transfer); }       \
    void QualifiedName::VirtualRedirectTransfer(SafeBinaryRead& transfer) { SafeBinaryReadRedirect(*this, transfer); }
