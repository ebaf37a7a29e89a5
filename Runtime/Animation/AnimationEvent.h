#pragma once

#include <string>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Serialize/PPtrTransfer.h"

class AnimationState;
struct AnimatorStateInfo;
struct AnimatorClipInfo;

// One event of an animation clip: at `time` the method `functionName` is called on the scripts of
// the animated game object, with one of the parameters. The three pointers are set only while a
// receiver is called (by the firing legacy state or animator) and are never serialized.
struct AnimationEvent
{
    float time = 0.0f;                   // seconds from the clip's start
    std::string functionName;
    std::string data;                    // the string parameter ("stringParameter" to scripts)
    PPtr<Object> objectReferenceParameter;
    float floatParameter = 0.0f;
    int intParameter = 0;                // also passed for enum parameters
    int messageOptions = 0;              // stored and converted; firing does not consult it

    AnimationState* animationState = nullptr;
    AnimatorStateInfo* animatorStateInfo = nullptr;
    AnimatorClipInfo* animatorClipInfo = nullptr;

    static const char* GetTypeString() { return "AnimationEvent"; }

    // The stored fields, in order; the run-time pointers are never stored. The reference pass
    // visits only the object parameter.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        if constexpr (TransferFunction::IsRemapPPtrTransfer())
        {
            transfer.Transfer(objectReferenceParameter, "objectReferenceParameter");
        }
        else
        {
            transfer.Transfer(time, "time");
            transfer.Transfer(functionName, "functionName");
            transfer.Transfer(data, "data");
            transfer.Transfer(objectReferenceParameter, "objectReferenceParameter");
            transfer.Transfer(floatParameter, "floatParameter");
            transfer.Transfer(intParameter, "intParameter");
            transfer.Transfer(messageOptions, "messageOptions");
        }
    }
};

// The order a clip keeps its events in: by time only.
struct EventSorter
{
    bool operator()(const AnimationEvent& a, const AnimationEvent& b) const { return a.time < b.time; }
};
