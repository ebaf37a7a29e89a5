#pragma once

#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Serialize/SerializeTraits.h"

// The field lists of the math value types, kept here so that the math module does not depend on
// serialization: "x", "y" (, "z" (, "w")) floats, typed "Vector2f", "Vector3f", "Vector4f",
// "Quaternionf" in type trees. Their memory layout is their stream layout (packed floats), so
// arrays of them move as one block; they hold no reference.

namespace serialize_detail
{
template<class T, const char* (*kTypeName)(), int kComponents>
struct FloatVectorSerializeTraits
{
    typedef T value_type;
    static const char* GetTypeString() { return kTypeName(); }
    static constexpr bool IsBasicType() { return false; }
    static constexpr bool MightContainPPtr() { return false; }
    static constexpr bool AllowTransferOptimization() { return sizeof(T) == kComponents * sizeof(float); }
    static constexpr size_t GetMinimumByteSize() { return kComponents * sizeof(float); }

    template<class TransferFunction>
    static void Transfer(T& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.x, "x");
        transfer.Transfer(data.y, "y");
        if constexpr (kComponents >= 3)
            transfer.Transfer(data.z, "z");
        if constexpr (kComponents >= 4)
            transfer.Transfer(data.w, "w");
    }
};

inline const char* Vector2fTypeName() { return "Vector2f"; }
inline const char* Vector3fTypeName() { return "Vector3f"; }
inline const char* Vector4fTypeName() { return "Vector4f"; }
inline const char* QuaternionfTypeName() { return "Quaternionf"; }
}

template<>
struct SerializeTraits<Vector2f> : serialize_detail::FloatVectorSerializeTraits<Vector2f, &serialize_detail::Vector2fTypeName, 2>
{
};
template<>
struct SerializeTraits<Vector3f> : serialize_detail::FloatVectorSerializeTraits<Vector3f, &serialize_detail::Vector3fTypeName, 3>
{
};
template<>
struct SerializeTraits<Vector4f> : serialize_detail::FloatVectorSerializeTraits<Vector4f, &serialize_detail::Vector4fTypeName, 4>
{
};
template<>
struct SerializeTraits<Quaternionf>
    : serialize_detail::FloatVectorSerializeTraits<Quaternionf, &serialize_detail::QuaternionfTypeName, 4>
{
};

// "Rectf", version 2: "x", "y", "width", "height". Packed floats, like the vectors.
template<>
struct SerializeTraits<RectT<float>>
{
    typedef RectT<float> value_type;
    static const char* GetTypeString() { return "Rectf"; }
    static constexpr bool IsBasicType() { return false; }
    static constexpr bool MightContainPPtr() { return false; }
    static constexpr bool AllowTransferOptimization() { return sizeof(RectT<float>) == 16; }
    static constexpr size_t GetMinimumByteSize() { return 16; }

    template<class TransferFunction>
    static void Transfer(RectT<float>& rect, TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(rect.x, "x");
        transfer.Transfer(rect.y, "y");
        transfer.Transfer(rect.width, "width");
        transfer.Transfer(rect.height, "height");
    }
};
