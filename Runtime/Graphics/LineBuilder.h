#pragma once

#include <cstdint>

#include "Runtime/Geometry/MinMaxAABB.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"

// Five colour keys at t = 0, 0.25, 0.5, 0.75 and 1 (the trail's colours).
struct GradientDeprecated5
{
    ColorRGBA32 keys[5];

    static const char* GetTypeString() { return "Gradient"; }
    static constexpr bool kMightContainPPtr = false;
    // "m_Color[0]" .. "m_Color[4]"; defined with the trail renderer, which stores it.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// What Build3DLine needs. The geometry jobs fill the two output pointers, the matrices and
// useGradient in their own copies; the line renderer stores only widths and colours.
// Pointer-sized fields first: the jobs copy the record by value.
struct LineParameters
{
    void* vertexOutput = nullptr;       // 2 x point count vertices of 24 bytes
    MinMaxAABB* boundsOutput = nullptr; // grown by every input point
    GradientDeprecated5 colors;
    ColorRGBA32 startColor;
    ColorRGBA32 endColor;
    Matrix4x4f worldToCamera = Matrix4x4f::identity;
    Matrix4x4f cameraToWorld = Matrix4x4f::identity;
    float startWidth = 1.0f;
    float endWidth = 1.0f;
    bool useGradient = false;

    static const char* GetTypeString() { return "LineParameters"; }
    static constexpr bool kMightContainPPtr = false;
    // The stored fields (the line renderer's "m_Parameters"); defined with the line renderer.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// The line vertex: position, colour, first texture coordinate (channel mask 0x0D).
struct LineVertex
{
    Vector3f position;
    ColorRGBA32 color;
    float u, v;
};
static_assert(sizeof(LineVertex) == 24, "the line vertex format is 24 bytes");

// Writes a camera-facing ribbon of two vertices per point (one triangle strip) and grows the box
// with the raw points. Fewer than two points write nothing. A pure function: any thread.
void Build3DLine(const LineParameters& parameters, const Vector3f* points, int count);
