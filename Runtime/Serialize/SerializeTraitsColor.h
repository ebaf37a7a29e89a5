#pragma once

#include <cstring>

#include "Runtime/Math/Color.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/SwapEndianBytes.h"

// The colour value types, kept here so that the math module does not depend on serialization:
// ColorRGBAf as four floats "r", "g", "b", "a"; ColorRGBA32 as version 2 with one "rgba"
// "unsigned int" whose bytes stay r, g, b, a in memory order in both stream byte orders (a
// swapping transfer swaps the word, so it is swapped back around it). Both typed "ColorRGBA".

template<>
struct SerializeTraits<ColorRGBAf>
{
    typedef ColorRGBAf value_type;
    static const char* GetTypeString() { return "ColorRGBA"; }
    static constexpr bool IsBasicType() { return false; }
    static constexpr bool MightContainPPtr() { return false; }
    static constexpr bool AllowTransferOptimization() { return true; }
    static constexpr size_t GetMinimumByteSize() { return 16; }

    template<class TransferFunction>
    static void Transfer(ColorRGBAf& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.r, "r");
        transfer.Transfer(data.g, "g");
        transfer.Transfer(data.b, "b");
        transfer.Transfer(data.a, "a");
    }
};

template<>
struct SerializeTraits<ColorRGBA32>
{
    typedef ColorRGBA32 value_type;
    static const char* GetTypeString() { return "ColorRGBA"; }
    static constexpr bool IsBasicType() { return false; }
    static constexpr bool MightContainPPtr() { return false; }
    static constexpr bool AllowTransferOptimization() { return false; }
    static constexpr size_t GetMinimumByteSize() { return 4; }

    template<class TransferFunction>
    static void Transfer(ColorRGBA32& data, TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        uint32_t rgba = data.GetUInt32();
        bool swapped;
        if constexpr (requires { transfer.IsSwappingBytes(); })
            swapped = transfer.IsSwappingBytes();
        else
            swapped = TransferFunction::ConvertEndianess();
        if (swapped)
            SwapEndianBytes(rgba);
        transfer.Transfer(rgba, "rgba", kHideInEditorMask);
        if (swapped)
            SwapEndianBytes(rgba);
        data = ColorRGBA32::FromUInt32(rgba);
    }
};
