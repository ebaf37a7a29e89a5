#pragma once

#include "Runtime/Serialize/SerializeTraits.h"

// The kernel's vector and transform records. Their layout is their stored form ("float4" of
// four floats, "xform" of three float4), so blobs hold them in place; the arithmetic on them
// lives with the generic evaluation code.
namespace math
{
// A 2D point or vector of blend-tree data, stored as "Vector2f".
struct float2
{
    float x = 0.0f, y = 0.0f;

    float2() = default;
    constexpr float2(float x_, float y_) : x(x_), y(y_) {}

    static const char* GetTypeString() { return "Vector2f"; }
    static constexpr bool kMightContainPPtr = false;
    static constexpr bool kAllowTransferOptimization = true;
    static constexpr size_t kMinimumStreamedByteSize = 8;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
    }
};

struct alignas(16) float4
{
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 0.0f;

    float4() = default;
    constexpr float4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static const char* GetTypeString() { return "float4"; }
    static constexpr bool kMightContainPPtr = false;
    static constexpr bool kAllowTransferOptimization = true;
    static constexpr size_t kMinimumStreamedByteSize = 16;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(w, "w");
    }
};
static_assert(sizeof(float4) == 16 && alignof(float4) == 16, "float4 is four packed floats");

// Translation (w unused), rotation quaternion (x, y, z, w), scale (w unused). The default is
// the identity: t (0, 0, 0, 0), q (0, 0, 0, 1), s (1, 1, 1, 1).
struct alignas(16) trsX
{
    float4 t{0.0f, 0.0f, 0.0f, 0.0f};
    float4 q{0.0f, 0.0f, 0.0f, 1.0f};
    float4 s{1.0f, 1.0f, 1.0f, 1.0f};

    trsX() = default;
    trsX(const float4& t_, const float4& q_, const float4& s_) : t(t_), q(q_), s(s_) {}

    static const char* GetTypeString() { return "xform"; }
    static constexpr bool kMightContainPPtr = false;
    static constexpr bool kAllowTransferOptimization = true;
    static constexpr size_t kMinimumStreamedByteSize = 48;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(t, "t");
        transfer.Transfer(q, "q");
        transfer.Transfer(s, "s");
    }
};
static_assert(sizeof(trsX) == 48, "trsX is three float4");
}
