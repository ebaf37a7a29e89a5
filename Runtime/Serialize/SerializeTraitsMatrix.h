#pragma once

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Serialize/SerializeTraits.h"

// "Matrix4x4f": sixteen floats "e00", "e01" ... "e33", row by row; in memory the matrix is column
// by column (eRC is m_Data[R + 4 C]), so arrays of it are visited element by element. Apart from
// SerializeTraitsMath.h because only the classes that store matrices (bind poses) include it.
template<>
struct SerializeTraits<Matrix4x4f>
{
    typedef Matrix4x4f value_type;
    static const char* GetTypeString() { return "Matrix4x4f"; }
    static constexpr bool IsBasicType() { return false; }
    static constexpr bool MightContainPPtr() { return false; }
    static constexpr bool AllowTransferOptimization() { return false; }
    static constexpr size_t GetMinimumByteSize() { return 16 * sizeof(float); }

    template<class TransferFunction>
    static void Transfer(Matrix4x4f& data, TransferFunction& transfer)
    {
        static const char* const kNames[16] = {"e00", "e01", "e02", "e03", "e10", "e11", "e12", "e13",
                                               "e20", "e21", "e22", "e23", "e30", "e31", "e32", "e33"};
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                transfer.Transfer(data.Get(row, column), kNames[row * 4 + column]);
    }
};
