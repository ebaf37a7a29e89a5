/*
 * Visits a gradient in one fixed order, with every slot of the key and time arrays stored whatever
 * the key counts say, so the stored size does not depend on how many keys are in use. Times and
 * counts pass through local copies that are put back into the gradient after the visit.
 */
#pragma once

#include "Runtime/Math/Gradient.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/SerializeTraitsColor.h"

// The stored form of colour gradients, kept here so that the math module does not depend on
// serialization: "key0" .. "key7" ("ColorRGBA"), "ctime0" .. "ctime7" and "atime0" .. "atime7"
// ("UInt16"), "m_NumColorKeys" and "m_NumAlphaKeys" ("UInt8"), then alignment to 4 bytes.
// Reading repairs the key counts (ValidateColorKeys, ValidateAlphaKeys).
template<>
struct SerializeTraits<GradientNEW>
{
    typedef GradientNEW value_type;
    static const char* GetTypeString() { return "GradientNEW"; }
    static constexpr bool IsBasicType() { return false; }
    static constexpr bool MightContainPPtr() { return false; }
    static constexpr bool AllowTransferOptimization() { return false; }
    // Eight 4-byte colours, sixteen 2-byte times and two count bytes: 32 + 32 + 2 = 66. The
    // padding added by the final alignment is not counted, which keeps this a lower bound.
    static constexpr size_t GetMinimumByteSize() { return 8 * 4 + 16 * 2 + 2; }

    template<class TransferFunction>
    static void Transfer(GradientNEW& gradient, TransferFunction& transfer)
    {
        static const char* const kKey[] = {"key0", "key1", "key2", "key3", "key4", "key5", "key6", "key7"};
        static const char* const kColorTime[] = {"ctime0", "ctime1", "ctime2", "ctime3",
                                                 "ctime4", "ctime5", "ctime6", "ctime7"};
        static const char* const kAlphaTime[] = {"atime0", "atime1", "atime2", "atime3",
                                                 "atime4", "atime5", "atime6", "atime7"};
        for (int i = 0; i < GradientNEW::kMaxKeys; ++i)
            transfer.Transfer(gradient.GetKey(i), kKey[i]);
        for (int i = 0; i < GradientNEW::kMaxKeys; ++i)
        {
            uint16_t time = gradient.GetColorTime(i);
            transfer.Transfer(time, kColorTime[i]);
            // Done for writers too, where it puts back the value just fetched.
            gradient.SetColorTime(i, time);
        }
        for (int i = 0; i < GradientNEW::kMaxKeys; ++i)
        {
            uint16_t time = gradient.GetAlphaTime(i);
            transfer.Transfer(time, kAlphaTime[i]);
            gradient.SetAlphaTime(i, time);
        }
        uint8_t colorKeys = (uint8_t)gradient.GetNumColorKeys();
        uint8_t alphaKeys = (uint8_t)gradient.GetNumAlphaKeys();
        transfer.Transfer(colorKeys, "m_NumColorKeys");
        transfer.Transfer(alphaKeys, "m_NumAlphaKeys");
        transfer.Align();
        if constexpr (TransferFunction::IsReading())
        {
            // The counts must be set before the validation calls: set afterwards, the raw stored
            // counts would replace the repaired ones.
            gradient.SetNumColorKeys(colorKeys);
            gradient.SetNumAlphaKeys(alphaKeys);
            gradient.ValidateColorKeys();
            gradient.ValidateAlphaKeys();
        }
    }
};
