#pragma once

#include <vector>

#include "Runtime/Animation/GenericBinding.h"
#include "Runtime/Serialize/PPtrTransfer.h"

// What each curve of a clip's muscle clip drives (one binding per curve, in the muscle clip's
// curve order), and the objects its object-reference keys index. Stored after the muscle clip;
// the reference pass visits the bindings' scripts and every mapped object.
struct AnimationClipBindingConstant
{
    std::vector<VuzerAroved::Animation::GenericBinding> genericBindings;
    std::vector<PPtr<Object>> pptrCurveMapping;

    static const char* GetTypeString() { return "AnimationClipBindingConstant"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(genericBindings, "genericBindings");
        transfer.Transfer(pptrCurveMapping, "pptrCurveMapping");
    }

    void Clear()
    {
        genericBindings.clear();
        pptrCurveMapping.clear();
    }
};
