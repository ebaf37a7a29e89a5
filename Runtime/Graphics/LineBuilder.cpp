#include "Runtime/Graphics/LineBuilder.h"

#include <cmath>

namespace
{
inline Vector3f AffinePoint(const Matrix4x4f& m, const Vector3f& p)
{
    return m.MultiplyPoint3(p);
}

inline ColorRGBA32 LerpStartEnd(const ColorRGBAf& start, const ColorRGBAf& end, float t)
{
    const float s = 1.0f - t;
    return ColorRGBA32(ColorRGBAf(start.r * s + end.r * t, start.g * s + end.g * t, start.b * s + end.b * t, start.a * s + end.a * t));
}

// Each byte divided by 255.0 (once per line, not per point).
inline ColorRGBAf ToFloat(const ColorRGBA32& c)
{
    return ColorRGBAf(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
}

// Fixed point: (x >> 16) picks the key pair, (x >> 8) & 255 the fraction; per byte channel
// a + ((b - a) * f >> 8) with the shift of a signed value (rounding down), kept to 8 bits.
inline ColorRGBA32 GradientAt(const GradientDeprecated5& gradient, float t)
{
    const uint32_t x = (uint32_t)(t * 262143.0f);
    const uint32_t k = x >> 16;
    const int f = (int)((x >> 8) & 255u);
    const uint8_t* a = &gradient.keys[k].r;
    const uint8_t* b = &gradient.keys[k + 1].r;
    ColorRGBA32 out;
    uint8_t* o = &out.r;
    for (int c = 0; c < 4; ++c)
        o[c] = (uint8_t)(a[c] + (((b[c] - a[c]) * f) >> 8));
    return out;
}
} // namespace

void Build3DLine(const LineParameters& parameters, const Vector3f* points, int count)
{
    if (count < 2)
        return;
    LineVertex* out = static_cast<LineVertex*>(parameters.vertexOutput);
    MinMaxAABB& bounds = *parameters.boundsOutput;
    const Matrix4x4f& toCamera = parameters.worldToCamera;
    const Matrix4x4f& toWorld = parameters.cameraToWorld;
    const float lastIndex = (float)(count - 1);
    const ColorRGBAf startColor = ToFloat(parameters.startColor);
    const ColorRGBAf endColor = ToFloat(parameters.endColor);
    // W (p -/+ o) = W p -/+ R o, where R is W's upper 3 x 3 and o has no z component.
    const Vector3f rx(toWorld.Get(0, 0), toWorld.Get(1, 0), toWorld.Get(2, 0));
    const Vector3f ry(toWorld.Get(0, 1), toWorld.Get(1, 1), toWorld.Get(2, 1));
    Vector3f d(0, 0, 0);
    Vector3f p = AffinePoint(toCamera, points[0]);
    for (int i = 0; i < count; ++i)
    {
        const float t = (float)i / lastIndex;
        Vector3f next = p;
        if (i < count - 1)
        {
            next = AffinePoint(toCamera, points[i + 1]);
            d = p - next;
        }
        const float a = p.y * d.z - p.z * d.y;
        const float b = p.z * d.x - p.x * d.z;
        const float lengthSquared = a * a + b * b;
        const float s = lengthSquared != 0.0f ? 1.0f / std::sqrt(lengthSquared) : 0.0f;
        const float h = ((1.0f - t) * parameters.startWidth + t * parameters.endWidth) * 0.5f;
        const Vector3f offset = rx * (h * a * s) + ry * (h * b * s);
        const ColorRGBA32 color = parameters.useGradient ? GradientAt(parameters.colors, t) : LerpStartEnd(startColor, endColor, t);
        const Vector3f center = AffinePoint(toWorld, p);
        out[2 * i] = {center - offset, color, t, 1.0f};
        out[2 * i + 1] = {center + offset, color, t, 0.0f};
        bounds.Encapsulate(points[i]);
        p = next;
    }
    bounds.Encapsulate(points[count - 1]);
}
