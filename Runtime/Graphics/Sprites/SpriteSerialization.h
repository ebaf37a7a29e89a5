#pragma once

#include "Runtime/Geometry/SpriteVertex.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/SerializeTraitsMath.h"

// "SpriteVertex", version 2, streams only "pos" (12 bytes): the UVs are rebuilt after loading.
// Version 1 also stored "uv" after it, which the tolerant reader accepts.
template<>
struct SerializeTraits<SpriteVertex>
{
    typedef SpriteVertex value_type;
    static const char* GetTypeString() { return "SpriteVertex"; }
    static constexpr bool IsBasicType() { return false; }
    static constexpr bool MightContainPPtr() { return false; }
    static constexpr bool AllowTransferOptimization() { return false; }
    static constexpr size_t GetMinimumByteSize() { return 12; }

    template<class TransferFunction>
    static void Transfer(SpriteVertex& v, TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(v.pos, "pos");
        if constexpr (TransferFunction::IsReading())
        {
            if (transfer.IsOldVersion(1))
                transfer.Transfer(v.uv, "uv");
        }
    }
};
