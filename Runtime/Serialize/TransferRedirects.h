#pragma once

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/RemapPPtrTransfer.h"
#include "Runtime/Serialize/StreamedBinaryRead.h"
#include "Runtime/Serialize/StreamedBinaryWrite.h"

// The object model's virtual transfer slots for a serialized class. Each override calls the
// class's own Transfer (which calls its base's first). The StreamedBinaryWrite<true> slot keeps
// Object's empty implementation.
//
//     class Light : public Behaviour
//     {
//         REGISTER_DERIVED_CLASS(Light, Behaviour)
//         DECLARE_OBJECT_SERIALIZE()
//         DECLARE_TRANSFER_REDIRECTS()
//         ...
//     };
//     // Light.cpp, which includes this header:
//     IMPLEMENT_TRANSFER_REDIRECTS(Light)
//
// The slots of the type-tree builder and the tolerant reader (ProxyTransfer, SafeBinaryRead) are
// added here with those transfer functions; they wrap Transfer in the root field "Base" whose
// type name is the class name. Until then those slots keep Object's empty implementation.

#define DECLARE_TRANSFER_REDIRECTS()                                             \
public:                                                                          \
    void VirtualRedirectTransfer(StreamedBinaryWrite<false>& transfer) override; \
    void VirtualRedirectTransfer(StreamedBinaryRead<false>& transfer) override;  \
    void VirtualRedirectTransfer(RemapPPtrTransfer& transfer) override;          \
    void VirtualRedirectTransfer(StreamedBinaryRead<true>& transfer) override;   \
    using Object::VirtualRedirectTransfer;                                       \
                                                                                 \
private:

#define IMPLEMENT_TRANSFER_REDIRECTS(QualifiedName)                                                          \
    void QualifiedName::VirtualRedirectTransfer(StreamedBinaryWrite<false>& transfer) { Transfer(transfer); } \
    void QualifiedName::VirtualRedirectTransfer(StreamedBinaryRead<false>& transfer) { Transfer(transfer); }  \
    void QualifiedName::VirtualRedirectTransfer(RemapPPtrTransfer& transfer) { Transfer(transfer); }          \
    void QualifiedName::VirtualRedirectTransfer(StreamedBinaryRead<true>& transfer) { Transfer(transfer); }
