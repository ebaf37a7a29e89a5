#include "Runtime/Graphics/LineBuilder.h"

#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// What every point of one line shares.
struct LineSetup
{
    const LineParameters& parameters;
    const Matrix4x4f& toCamera;
    const Matrix4x4f& toWorld;
    float lastIndex;
    ColorRGBAf startColor;
    ColorRGBAf endColor;
    // W (p -/+ o) = W p -/+ R o, where R is W's upper 3 x 3 and o has no z component.
    Vector3f rx;
    Vector3f ry;
};

// The two vertices of point i, at camera-space position p with direction d to the next point.
inline void WritePoint(const LineSetup& line, LineVertex* out, int i, const Vector3f& p, const Vector3f& d)
{
    const LineParameters& parameters = line.parameters;
    const float t = (float)i / line.lastIndex;
    const float a = p.y * d.z - p.z * d.y;
    const float b = p.z * d.x - p.x * d.z;
    const float lengthSquared = a * a + b * b;
    const float s = lengthSquared != 0.0f ? 1.0f / std::sqrt(lengthSquared) : 0.0f;
    const float h = ((1.0f - t) * parameters.startWidth + t * parameters.endWidth) * 0.5f;
    const Vector3f offset = line.rx * (h * a * s) + line.ry * (h * b * s);
    const ColorRGBA32 color =
        parameters.useGradient ? GradientAt(parameters.colors, t) : LerpStartEnd(line.startColor, line.endColor, t);
    const Vector3f center = AffinePoint(line.toWorld, p);
    out[2 * i] = {center - offset, color, t, 1.0f};
    out[2 * i + 1] = {center + offset, color, t, 0.0f};
}

#if defined(__SSE2__)
// Four points at once, lane k holding point i + k. Every lane performs the scalar path's
// operations in the scalar path's order (no fused multiply-add; square root and division are
// correctly rounded in both), so the bytes written are the same.
struct Lanes
{
    __m128 x, y, z;
};

inline __m128 Splat(float v)
{
    return _mm_set1_ps(v);
}

// A matrix's twelve affine elements, each in all four lanes (splatted once per line).
struct SplatMatrix
{
    __m128 e[12];
    explicit SplatMatrix(const Matrix4x4f& m)
    {
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 4; ++column)
                e[row * 4 + column] = _mm_set1_ps(m.m_Data[column * 4 + row]);
    }
};

// m.MultiplyPoint3 of four points: ((m0 x + m4 y) + m8 z) + m12 per row.
inline Lanes Transform(const SplatMatrix& m, const Lanes& p)
{
    const __m128* e = m.e;
    Lanes r;
    r.x = _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(e[0], p.x), _mm_mul_ps(e[1], p.y)), _mm_mul_ps(e[2], p.z)), e[3]);
    r.y = _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(e[4], p.x), _mm_mul_ps(e[5], p.y)), _mm_mul_ps(e[6], p.z)), e[7]);
    r.z = _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(e[8], p.x), _mm_mul_ps(e[9], p.y)), _mm_mul_ps(e[10], p.z)), e[11]);
    return r;
}

// Lanes [previous lane 3, v0, v1, v2].
inline __m128 ShiftIn(__m128 previous, __m128 v)
{
    const __m128 t = _mm_shuffle_ps(previous, v, _MM_SHUFFLE(0, 0, 3, 3));  // [p3, p3, v0, v0]
    return _mm_shuffle_ps(t, v, _MM_SHUFFLE(2, 1, 2, 0));                    // [p3, v0, v1, v2]
}

// NormalizedToByte of four values: NaN and negatives 0, above 1 255, else v * 255 + 0.5 cut.
inline __m128i ToBytes(__m128 c)
{
    const __m128 v = _mm_max_ps(c, _mm_setzero_ps());  // c > 0 ? c : 0 (NaN gives 0)
    const __m128 over = _mm_cmpgt_ps(v, Splat(1.0f));
    const __m128i cut = _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(v, Splat(255.0f)), Splat(0.5f)));
    const __m128i full = _mm_set1_epi32(255);
    const __m128i overMask = _mm_castps_si128(over);
    return _mm_or_si128(_mm_and_si128(overMask, full), _mm_andnot_si128(overMask, cut));
}

// Points per block: one in each lane.
constexpr int kBlockPoints = 4;
// Blocks per chunk of the two passes (see WriteBlocks).
constexpr int kChunkBlocks = 16;

// A line's values each in all four lanes, splatted once per line.
struct SplatLine
{
    explicit SplatLine(const LineSetup& line)
        : lastIndex(Splat(line.lastIndex)), one(Splat(1.0f)), half(Splat(0.5f)), startWidth(Splat(line.parameters.startWidth)),
          endWidth(Splat(line.parameters.endWidth)), toCamera(line.toCamera), toWorld(line.toWorld), rxx(Splat(line.rx.x)),
          rxy(Splat(line.rx.y)), rxz(Splat(line.rx.z)), ryx(Splat(line.ry.x)), ryy(Splat(line.ry.y)), ryz(Splat(line.ry.z)),
          c0r(Splat(line.startColor.r)), c0g(Splat(line.startColor.g)), c0b(Splat(line.startColor.b)),
          c0a(Splat(line.startColor.a)), c1r(Splat(line.endColor.r)), c1g(Splat(line.endColor.g)),
          c1b(Splat(line.endColor.b)), c1a(Splat(line.endColor.a))
    {
    }

    const __m128 lastIndex, one, half, startWidth, endWidth;
    const SplatMatrix toCamera, toWorld;
    const __m128 rxx, rxy, rxz, ryx, ryy, ryz;
    const __m128 c0r, c0g, c0b, c0a, c1r, c1g, c1b, c1a;
};

// The first pass's results for a chunk's blocks: camera-space points, the cross terms a and b,
// their inverse length s, and the points' times t.
struct ChunkLanes
{
    __m128 x[kChunkBlocks], y[kChunkBlocks], z[kChunkBlocks], a[kChunkBlocks], b[kChunkBlocks], s[kChunkBlocks],
        t[kChunkBlocks];
};

// The first pass over the chunk's blocks. previous holds the last point brought into camera
// space (the next block's first point comes from its lane 3); d the last block's directions.
inline __attribute__((always_inline)) void PrepareChunk(const SplatLine& k, const Vector3f* points, int first, int chunkBlocks,
                                                        Lanes& previous, Lanes& d, ChunkLanes& chunk)
{
    for (int c = 0; c < chunkBlocks; ++c)
    {
        const int i = first + kBlockPoints * c;
        const Vector3f* q = points + i + 1;
        Lanes source;
        source.x = _mm_setr_ps(q[0].x, q[1].x, q[2].x, q[3].x);
        source.y = _mm_setr_ps(q[0].y, q[1].y, q[2].y, q[3].y);
        source.z = _mm_setr_ps(q[0].z, q[1].z, q[2].z, q[3].z);
        const Lanes next = Transform(k.toCamera, source);
        const __m128 px = ShiftIn(previous.x, next.x), py = ShiftIn(previous.y, next.y), pz = ShiftIn(previous.z, next.z);
        previous = next;
        d.x = _mm_sub_ps(px, next.x);
        d.y = _mm_sub_ps(py, next.y);
        d.z = _mm_sub_ps(pz, next.z);
        const __m128 a = _mm_sub_ps(_mm_mul_ps(py, d.z), _mm_mul_ps(pz, d.y));
        const __m128 b = _mm_sub_ps(_mm_mul_ps(pz, d.x), _mm_mul_ps(px, d.z));
        const __m128 lengthSquared = _mm_add_ps(_mm_mul_ps(a, a), _mm_mul_ps(b, b));
        const __m128 nonZero = _mm_cmpneq_ps(lengthSquared, _mm_setzero_ps());
        chunk.x[c] = px;
        chunk.y[c] = py;
        chunk.z[c] = pz;
        chunk.a[c] = a;
        chunk.b[c] = b;
        chunk.s[c] = _mm_and_ps(nonZero, _mm_div_ps(k.one, _mm_sqrt_ps(lengthSquared)));
        chunk.t[c] = _mm_div_ps(_mm_cvtepi32_ps(_mm_setr_epi32(i, i + 1, i + 2, i + 3)), k.lastIndex);
    }
}

// The four points' colours at times t, as vertex colour words.
inline __attribute__((always_inline)) __m128 BlockColors(const SplatLine& k, const LineParameters& parameters, __m128 t)
{
    if (parameters.useGradient)
    {
        alignas(16) float times[kBlockPoints];
        alignas(16) ColorRGBA32 colors[kBlockPoints];
        _mm_store_ps(times, t);
        for (int lane = 0; lane < kBlockPoints; ++lane)
            colors[lane] = GradientAt(parameters.colors, times[lane]);
        return _mm_load_ps(reinterpret_cast<const float*>(colors));
    }
    const __m128 w = _mm_sub_ps(k.one, t);
    const __m128i r = ToBytes(_mm_add_ps(_mm_mul_ps(k.c0r, w), _mm_mul_ps(k.c1r, t)));
    const __m128i g = ToBytes(_mm_add_ps(_mm_mul_ps(k.c0g, w), _mm_mul_ps(k.c1g, t)));
    const __m128i b8 = ToBytes(_mm_add_ps(_mm_mul_ps(k.c0b, w), _mm_mul_ps(k.c1b, t)));
    const __m128i a8 = ToBytes(_mm_add_ps(_mm_mul_ps(k.c0a, w), _mm_mul_ps(k.c1a, t)));
    // The colour's bytes r, g, b, a in memory order: one little-endian word.
    return _mm_castsi128_ps(_mm_or_si128(_mm_or_si128(r, _mm_slli_epi32(g, 8)), _mm_or_si128(_mm_slli_epi32(b8, 16), _mm_slli_epi32(a8, 24))));
}

// The block's eight vertices at out: each point's centre minus and plus its offset.
inline __attribute__((always_inline)) void StoreBlockVertices(LineVertex* out, const Lanes& center, __m128 ox, __m128 oy, __m128 oz,
                                                              __m128 color, __m128 t, __m128 one)
{
    // Point k's two vertices are 12 words: (minus x, y, z, colour), (u, 1, plus x, y),
    // (plus z, colour, u, 0): three rows of four-by-four transposes.
    __m128 a0 = _mm_sub_ps(center.x, ox), a1 = _mm_sub_ps(center.y, oy), a2 = _mm_sub_ps(center.z, oz), a3 = color;
    __m128 b0 = t, b1 = one, b2 = _mm_add_ps(center.x, ox), b3 = _mm_add_ps(center.y, oy);
    __m128 e0 = _mm_add_ps(center.z, oz), e1 = color, e2 = t, e3 = _mm_setzero_ps();
    _MM_TRANSPOSE4_PS(a0, a1, a2, a3);
    _MM_TRANSPOSE4_PS(b0, b1, b2, b3);
    _MM_TRANSPOSE4_PS(e0, e1, e2, e3);
    float* o = reinterpret_cast<float*>(out);
    _mm_storeu_ps(o + 0, a0);
    _mm_storeu_ps(o + 4, b0);
    _mm_storeu_ps(o + 8, e0);
    _mm_storeu_ps(o + 12, a1);
    _mm_storeu_ps(o + 16, b1);
    _mm_storeu_ps(o + 20, e1);
    _mm_storeu_ps(o + 24, a2);
    _mm_storeu_ps(o + 28, b2);
    _mm_storeu_ps(o + 32, e2);
    _mm_storeu_ps(o + 36, a3);
    _mm_storeu_ps(o + 40, b3);
    _mm_storeu_ps(o + 44, e3);
}

// The second pass: the chunk's vertices from the first pass's lanes.
inline __attribute__((always_inline)) void WriteChunkVertices(const SplatLine& k, const LineParameters& parameters, LineVertex* out,
                                                              int first, int chunkBlocks, const ChunkLanes& chunk)
{
    for (int c = 0; c < chunkBlocks; ++c)
    {
        const int i = first + kBlockPoints * c;
        Lanes cp;
        cp.x = chunk.x[c];
        cp.y = chunk.y[c];
        cp.z = chunk.z[c];
        const __m128 a = chunk.a[c], b = chunk.b[c], s = chunk.s[c];
        const __m128 t = chunk.t[c];
        const __m128 h = _mm_mul_ps(_mm_add_ps(_mm_mul_ps(_mm_sub_ps(k.one, t), k.startWidth), _mm_mul_ps(t, k.endWidth)), k.half);
        const __m128 ka = _mm_mul_ps(_mm_mul_ps(h, a), s);
        const __m128 kb = _mm_mul_ps(_mm_mul_ps(h, b), s);
        const __m128 ox = _mm_add_ps(_mm_mul_ps(k.rxx, ka), _mm_mul_ps(k.ryx, kb));
        const __m128 oy = _mm_add_ps(_mm_mul_ps(k.rxy, ka), _mm_mul_ps(k.ryy, kb));
        const __m128 oz = _mm_add_ps(_mm_mul_ps(k.rxz, ka), _mm_mul_ps(k.ryz, kb));
        const Lanes center = Transform(k.toWorld, cp);
        StoreBlockVertices(out + 2 * i, center, ox, oy, oz, BlockColors(k, parameters, t), t, k.one);
    }
}

// Lane 3 of each of the three lanes.
Vector3f LastLane(const Lanes& lanes)
{
    alignas(16) float lane[3][4];
    _mm_store_ps(lane[0], lanes.x);
    _mm_store_ps(lane[1], lanes.y);
    _mm_store_ps(lane[2], lanes.z);
    return Vector3f(lane[0][3], lane[1][3], lane[2][3]);
}

// Points [first, first + 4 * blocks): each needs the next point, so first + 4 * blocks < count.
// p holds point first in camera space on entry and the block's last next point on return; d the
// last direction written.
void WriteBlocks(const LineSetup& line, LineVertex* out, const Vector3f* points, int first, int blocks, Vector3f& p, Vector3f& d)
{
    const SplatLine k(line);
    Lanes previous{_mm_set1_ps(p.x), _mm_set1_ps(p.y), _mm_set1_ps(p.z)};
    Lanes direction{_mm_setzero_ps(), _mm_setzero_ps(), _mm_setzero_ps()};
    // Two passes over chunks of blocks: the camera-space points and the square roots first, then
    // the vertices. Each pass's blocks are short and independent, so the processor overlaps
    // several of them instead of waiting out one block's chain of square root and divisions.
    ChunkLanes chunk;
    for (int chunkStart = 0; chunkStart < blocks; chunkStart += kChunkBlocks)
    {
        const int chunkBlocks = blocks - chunkStart < kChunkBlocks ? blocks - chunkStart : kChunkBlocks;
        const int chunkFirst = first + kBlockPoints * chunkStart;
        PrepareChunk(k, points, chunkFirst, chunkBlocks, previous, direction, chunk);
        WriteChunkVertices(k, line.parameters, out, chunkFirst, chunkBlocks, chunk);
    }
    if (blocks > 0)
    {
        d = LastLane(direction);
        p = LastLane(previous);
    }
}
#endif
} // namespace

void Build3DLine(const LineParameters& parameters, const Vector3f* points, int count)
{
    if (count < 2)
        return;
    LineVertex* out = static_cast<LineVertex*>(parameters.vertexOutput);
    const Matrix4x4f& toWorld = parameters.cameraToWorld;
    const LineSetup line{parameters,
                         parameters.worldToCamera,
                         toWorld,
                         (float)(count - 1),
                         ToFloat(parameters.startColor),
                         ToFloat(parameters.endColor),
                         Vector3f(toWorld.Get(0, 0), toWorld.Get(1, 0), toWorld.Get(2, 0)),
                         Vector3f(toWorld.Get(0, 1), toWorld.Get(1, 1), toWorld.Get(2, 1))};
    Vector3f d(0, 0, 0);
    Vector3f p = AffinePoint(line.toCamera, points[0]);
    int i = 0;
#if defined(__SSE2__)
    // Whole blocks of four points that each have a next point; the rest one by one.
    const int blocks = (count - 1) / 4;
    WriteBlocks(line, out, points, 0, blocks, p, d);
    i = 4 * blocks;
#endif
    for (; i < count; ++i)
    {
        Vector3f next = p;
        if (i < count - 1)
        {
            next = AffinePoint(line.toCamera, points[i + 1]);
            d = p - next;
        }
        WritePoint(line, out, i, p, d);
        p = next;
    }
    // The box grows point by point in order, as its comparisons keep the first of equal values.
    MinMaxAABB& bounds = *parameters.boundsOutput;
#if defined(__SSE2__)
    // minps (a < b ? a : b) and maxps (a > b ? a : b) are Encapsulate's own comparisons, lane by
    // lane, taken in the same order. Every point but the last is read with the next one's x.
    __m128 lo = _mm_setr_ps(bounds.m_Min.x, bounds.m_Min.y, bounds.m_Min.z, 0.0f);
    __m128 hi = _mm_setr_ps(bounds.m_Max.x, bounds.m_Max.y, bounds.m_Max.z, 0.0f);
    for (int k = 0; k < count - 1; ++k)
    {
        const __m128 q = _mm_loadu_ps(&points[k].x);
        lo = _mm_min_ps(q, lo);
        hi = _mm_max_ps(q, hi);
    }
    const Vector3f& lastPoint = points[count - 1];
    const __m128 q = _mm_setr_ps(lastPoint.x, lastPoint.y, lastPoint.z, 0.0f);
    lo = _mm_min_ps(q, lo);
    hi = _mm_max_ps(q, hi);
    alignas(16) float low[4], high[4];
    _mm_store_ps(low, lo);
    _mm_store_ps(high, hi);
    bounds.m_Min = Vector3f(low[0], low[1], low[2]);
    bounds.m_Max = Vector3f(high[0], high[1], high[2]);
#else
    for (int k = 0; k < count; ++k)
        bounds.Encapsulate(points[k]);
#endif
    bounds.Encapsulate(points[count - 1]);
}
