#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/SafeBinaryRead.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/SerializeTraitsCurve.h"
#include "Runtime/Serialize/SerializeTraitsMath.h"
#include "Runtime/Serialize/SerializeTraitsMatrix.h"
#include "Runtime/Serialize/SwapEndianBytes.h"

// The stored forms of the script value types with a fixed layout and of the script classes that
// wrap a native value. A script Matrix4x4 is the engine's Matrix4x4f and a curve the engine's
// AnimationCurve, each stored through the engine type's own field list (SerializeTraitsMatrix.h,
// SerializeTraitsCurve.h), so that a script field holds the same bytes and type-tree node as an
// engine field of that type. The other kinds are field lists over plain records owned here.
//
// The value records have exactly the memory layout of their script types (checked against the
// runtime's instance sizes when a command list is built), so a script field is copied in and
// out with one memcpy. Everything here is a value visited by one transfer on one thread.

namespace script_serialization
{
// A swapped stream reverses every 4-byte value; a colour of four bytes keeps its byte order.
template<class TransferFunction>
bool IsSwappingBytes(TransferFunction& transfer)
{
    if constexpr (std::is_same_v<TransferFunction, SafeBinaryRead>)
        return transfer.IsSwappingBytes();
    else
        return TransferFunction::ConvertEndianess();
}

struct RectValue
{
    float x, y, width, height;

    static const char* GetTypeString() { return "Rectf"; }
    static constexpr bool kMightContainPPtr = false;
    static constexpr size_t kMinimumStreamedByteSize = 16;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(width, "width");
        transfer.Transfer(height, "height");
    }
};

struct BoundsValue
{
    Vector3f center;
    Vector3f extent;

    static const char* GetTypeString() { return "AABB"; }
    static constexpr bool kMightContainPPtr = false;
    static constexpr size_t kMinimumStreamedByteSize = 24;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(center, "m_Center");
        transfer.Transfer(extent, "m_Extent");
    }
};

struct ColorValue
{
    float r, g, b, a;

    static const char* GetTypeString() { return "ColorRGBA"; }
    static constexpr bool kMightContainPPtr = false;
    static constexpr size_t kMinimumStreamedByteSize = 16;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(r, "r");
        transfer.Transfer(g, "g");
        transfer.Transfer(b, "b");
        transfer.Transfer(a, "a");
    }
};

// Bytes r, g, b, a stored as one "rgba" value in the same byte order in both stream orders.
struct Color32Value
{
    uint8_t r, g, b, a;

    static const char* GetTypeString() { return "ColorRGBA"; }
    static constexpr bool kMightContainPPtr = false;
    static constexpr size_t kMinimumStreamedByteSize = 4;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        uint32_t rgba;
        std::memcpy(&rgba, &r, sizeof(rgba));
        const bool swapped = IsSwappingBytes(transfer);
        if (swapped)
            SwapEndianBytes(rgba);
        transfer.Transfer(rgba, "rgba", kHideInEditorMask);
        if (swapped)
            SwapEndianBytes(rgba);
        std::memcpy(&r, &rgba, sizeof(rgba));
    }
};

struct LayerMaskValue
{
    uint32_t bits;

    static const char* GetTypeString() { return "BitField"; }
    static constexpr bool kMightContainPPtr = false;
    static constexpr size_t kMinimumStreamedByteSize = 4;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(bits, "m_Bits", (TransferMetaFlags)0x400001);
    }
};

// The native values of the script classes AnimationCurve, Gradient and RectOffset. Each holds
// the engine value by value; Load and Store copy it from and to the native object a script
// object points at.
struct RectOffsetValue
{
    int32_t left = 0, right = 0, top = 0, bottom = 0;

    static const char* GetTypeString() { return "RectOffset"; }
    static constexpr bool kMightContainPPtr = false;
    static constexpr size_t kMinimumStreamedByteSize = 16;

    // The script RectOffset's native object: four 32-bit ints left, right, top, bottom.
    void Load(const void* native) { std::memcpy(&left, native, 4 * sizeof(int32_t)); }
    void Store(void* native) const { std::memcpy(native, &left, 4 * sizeof(int32_t)); }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(left, "m_Left");
        transfer.Transfer(right, "m_Right");
        transfer.Transfer(top, "m_Top");
        transfer.Transfer(bottom, "m_Bottom");
    }
};

struct GradientValue
{
    GradientNEW value;

    static const char* GetTypeString() { return "GradientNEW"; }
    static constexpr bool kMightContainPPtr = false;
    static constexpr size_t kMinimumStreamedByteSize = 4 * 8 + 2 * 16 + 4;

    void Load(const void* native) { value = *static_cast<const GradientNEW*>(native); }
    void Store(void* native) const { *static_cast<GradientNEW*>(native) = value; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const char* const kKeys[8] = {"key0", "key1", "key2", "key3", "key4", "key5", "key6", "key7"};
        static const char* const kColorTimes[8] = {"ctime0", "ctime1", "ctime2", "ctime3",
                                                   "ctime4", "ctime5", "ctime6", "ctime7"};
        static const char* const kAlphaTimes[8] = {"atime0", "atime1", "atime2", "atime3",
                                                   "atime4", "atime5", "atime6", "atime7"};
        for (int i = 0; i < GradientNEW::kMaxKeys; ++i)
        {
            ColorRGBA32& stored = value.GetKey(i);
            Color32Value key{stored.r, stored.g, stored.b, stored.a};
            transfer.Transfer(key, kKeys[i]);
            stored.Set(key.r, key.g, key.b, key.a);
        }
        for (int i = 0; i < GradientNEW::kMaxKeys; ++i)
        {
            uint16_t time = value.GetColorTime(i);
            transfer.Transfer(time, kColorTimes[i]);
            value.SetColorTime(i, time);
        }
        for (int i = 0; i < GradientNEW::kMaxKeys; ++i)
        {
            uint16_t time = value.GetAlphaTime(i);
            transfer.Transfer(time, kAlphaTimes[i]);
            value.SetAlphaTime(i, time);
        }
        uint8_t colorCount = (uint8_t)value.GetNumColorKeys();
        uint8_t alphaCount = (uint8_t)value.GetNumAlphaKeys();
        transfer.Transfer(colorCount, "m_NumColorKeys");
        transfer.Transfer(alphaCount, "m_NumAlphaKeys");
        transfer.Align();
        if constexpr (TransferFunction::IsReading())
        {
            value.SetNumColorKeys(colorCount);
            value.SetNumAlphaKeys(alphaCount);
            value.ValidateColorKeys();
            value.ValidateAlphaKeys();
        }
    }
};

// The script curve's native object is the engine's AnimationCurve.
struct AnimationCurveValue
{
    AnimationCurve value;

    static const char* GetTypeString() { return SerializeTraits<AnimationCurve>::GetTypeString(); }
    static constexpr bool kMightContainPPtr = false;
    static constexpr size_t kMinimumStreamedByteSize = SerializeTraits<AnimationCurve>::GetMinimumByteSize();

    void Load(const void* native) { value = *static_cast<const AnimationCurve*>(native); }
    void Store(void* native) const { *static_cast<AnimationCurve*>(native) = value; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        SerializeTraits<AnimationCurve>::Transfer(value, transfer);
    }
};
}
