#pragma once

#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/SerializeTraitsMath.h"

// The stored form of keyframed curves, kept here so that the math module does not depend on
// serialization. A key is "Keyframe": "time", "value", "inSlope", "outSlope". A curve is
// "AnimationCurve", version 2: "m_Curve" (the keys), "m_PreInfinity", "m_PostInfinity" (the
// internal wrap-mode values) and "m_RotationOrder", each int, all four fields with meta flag 0x1.
// Reading replaces the keys and settings and invalidates both evaluation caches.

template<class T>
struct SerializeTraits<KeyframeTpl<T>>
{
    typedef KeyframeTpl<T> value_type;
    static const char* GetTypeString() { return "Keyframe"; }
    static constexpr bool IsBasicType() { return false; }
    static constexpr bool MightContainPPtr() { return false; }
    // Float keys are four packed floats; vector keys may be padded.
    static constexpr bool AllowTransferOptimization() { return sizeof(KeyframeTpl<T>) == sizeof(float) + 3 * sizeof(T); }
    static constexpr size_t GetMinimumByteSize() { return sizeof(float) + 3 * SerializeTraits<T>::GetMinimumByteSize(); }

    template<class TransferFunction>
    static void Transfer(KeyframeTpl<T>& key, TransferFunction& transfer)
    {
        transfer.Transfer(key.time, "time");
        transfer.Transfer(key.value, "value");
        transfer.Transfer(key.inSlope, "inSlope");
        transfer.Transfer(key.outSlope, "outSlope");
    }
};

template<class T>
struct SerializeTraits<AnimationCurveTpl<T>>
{
    typedef AnimationCurveTpl<T> value_type;
    static const char* GetTypeString() { return "AnimationCurve"; }
    static constexpr bool IsBasicType() { return false; }
    static constexpr bool MightContainPPtr() { return false; }
    static constexpr bool AllowTransferOptimization() { return false; }
    // An empty key array and three ints.
    static constexpr size_t GetMinimumByteSize() { return 4 * sizeof(int32_t); }

    template<class TransferFunction>
    static void Transfer(AnimationCurveTpl<T>& curve, TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        const TransferMetaFlags flags = kHideInEditorMask;
        transfer.Transfer(curve.GetKeys(), "m_Curve", flags);
        int preInfinity = curve.GetPreInfinityInternal();
        int postInfinity = curve.GetPostInfinityInternal();
        int rotationOrder = (int)curve.GetRotationOrder();
        transfer.Transfer(preInfinity, "m_PreInfinity", flags);
        transfer.Transfer(postInfinity, "m_PostInfinity", flags);
        transfer.Transfer(rotationOrder, "m_RotationOrder", flags);
        if constexpr (TransferFunction::IsReading())
        {
            curve.SetPreInfinityInternal(preInfinity);
            curve.SetPostInfinityInternal(postInfinity);
            // A damaged file's order is no order at all: the cast alone would be undefined, and
            // every evaluation of the curve as Euler angles would switch on it.
            curve.SetRotationOrder(math::IsValidRotationOrder(rotationOrder) ? (math::RotationOrder)rotationOrder
                                                                            : math::kRotationOrderDefault);
            curve.InvalidateCache();
        }
    }
};
