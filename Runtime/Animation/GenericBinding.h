#pragma once

#include <cstdint>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Serialize/PPtrTransfer.h"

namespace VuzerAroved
{
namespace Animation
{
// What one curve of a clip's precompiled form drives, as the clip stores it.
struct GenericBinding
{
    uint32_t path = 0;          // CRC-32 of the target's path below the animated root; 0 the root
    uint32_t attribute = 0;     // the property: a transform kind (below), a name hash or a muscle index
    PPtr<Object> script;        // the script class of script fields
    uint16_t classID = 0;       // class of the animated component
    uint8_t customType = 0;     // 0 type tree or fixed case; 8 muscle; 20-25 a custom binder
    uint8_t isPPtrCurve = 0;    // 1 for object-reference curves

    // 24 bytes in the stream, no alignment. The reference pass visits only the script.
    static const char* GetTypeString() { return "GenericBinding"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        if constexpr (TransferFunction::IsRemapPPtrTransfer())
        {
            transfer.Transfer(script, "script");
        }
        else
        {
            transfer.Transfer(path, "path");
            transfer.Transfer(attribute, "attribute");
            transfer.Transfer(script, "script");
            transfer.Transfer(classID, "classID");
            transfer.Transfer(customType, "customType");
            transfer.Transfer(isPPtrCurve, "isPPtrCurve");
        }
    }
};

// The transform binding kinds stored in `attribute` of a class-4 binding.
enum TransformBindingKind : uint32_t
{
    kBindTransformPosition = 1,
    kBindTransformRotation = 2,
    kBindTransformScale = 3,
    kBindTransformEuler = 4,
};
}  // namespace Animation
}  // namespace VuzerAroved
