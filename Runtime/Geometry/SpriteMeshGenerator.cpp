#include "Runtime/Geometry/SpriteMeshGenerator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <emmintrin.h>

// Outline tracing: the masks, contour following, region removal, the first optimisation of a
// traced contour (runs, curve fitting, normals, offset) and the automatic level of detail.

namespace
{
// The eight neighbour steps, counter-clockwise from the left.
const int kStepX[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
const int kStepY[8] = {0, -1, -1, -1, 0, 1, 1, 1};

int Sign(float v)
{
    return v > 0.0f ? 1 : (v < 0.0f ? -1 : 0);
}

// Index in the step table of the direction of u; (0, 0) has none and gives 0.
int DirectionIndex(const Vector2f& u)
{
    // By (sign x + 1) * 3 + (sign y + 1); the centre (no direction) gives 0 as well.
    static const int kIndex[9] = {1, 0, 7, 2, 0, 6, 3, 4, 5};
    return kIndex[(Sign(u.x) + 1) * 3 + Sign(u.y) + 1];
}

Vector2f Perp(const Vector2f& v)
{
    return Vector2f(-v.y, v.x);
}

// A unit vector along v, or zero when v is too short to have a direction.
Vector2f UnitOrZero(const Vector2f& v)
{
    float len = Magnitude(v);
    return len > Vector2f::epsilon ? v / len : Vector2f::zero;
}
}

// ---------------------------------------------------------------- mask

namespace
{
// Bit x of word x / 64 of one row set when pixel x's alpha is above the tolerance.
void PackOpaqueRow(const ColorRGBA32* pixels, int w, std::uint8_t alphaTolerance, std::uint64_t* out)
{
    const __m128i tolerance = _mm_set1_epi8(static_cast<char>(alphaTolerance));
    const __m128i zero = _mm_setzero_si128();
    int x = 0;
    for (; x + 64 <= w; x += 64)
    {
        std::uint64_t word = 0;
        for (int block = 0; block < 4; ++block)
        {
            const __m128i* p = reinterpret_cast<const __m128i*>(pixels + x + block * 16);
            // Alpha is the top byte of each little-endian pixel: shifted down, then narrowed to
            // sixteen bytes in pixel order.
            const __m128i a0 = _mm_srli_epi32(_mm_loadu_si128(p), 24), a1 = _mm_srli_epi32(_mm_loadu_si128(p + 1), 24);
            const __m128i a2 = _mm_srli_epi32(_mm_loadu_si128(p + 2), 24), a3 = _mm_srli_epi32(_mm_loadu_si128(p + 3), 24);
            const __m128i alpha = _mm_packus_epi16(_mm_packs_epi32(a0, a1), _mm_packs_epi32(a2, a3));
            // alpha > tolerance exactly where the saturating difference is not zero.
            const int transparent = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_subs_epu8(alpha, tolerance), zero));
            word |= static_cast<std::uint64_t>(~transparent & 0xFFFF) << (block * 16);
        }
        out[x >> 6] = word;
    }
    if (x < w)
    {
        std::uint64_t word = 0;
        for (int i = 0; x + i < w; ++i)
            word |= static_cast<std::uint64_t>(pixels[x + i].a > alphaTolerance) << i;
        out[x >> 6] = word;
    }
}
}  // namespace

SpriteMeshGenerator::mask::mask(const ColorRGBA32* pixels, int w, int h, std::uint8_t alphaTolerance, std::uint32_t extrude)
    : m_Width(w + 1), m_Height(h + 1), m_Stride((static_cast<std::size_t>(w) + 1 + 63) / 64)
{
    // The opaque pixels as bit rows of their own (words beyond a row's w bits stay clear).
    const std::size_t pixelStride = (static_cast<std::size_t>(w) + 63) / 64;
    dynamic_array<std::uint64_t> opaque(kMemDefault);
    opaque.resize_initialized(pixelStride * static_cast<std::size_t>(h), 0u);
    for (int y = 0; y < h; ++y)
        PackOpaqueRow(pixels + static_cast<std::size_t>(y) * w, w, alphaTolerance, opaque.data() + y * pixelStride);

    if (extrude != 0 && w > 0 && h > 0)
    {
        const std::uint64_t lastWordBits = (w & 63) ? (std::uint64_t(1) << (w & 63)) - 1 : ~std::uint64_t(0);
        // A small reach below the distance cap (w + h, what every pixel reads when none is
        // opaque): the pixels within that many steps of an opaque one, grown one step at a time -
        // the same set as the distance transform gives.
        if (extrude <= 4 && extrude < static_cast<std::uint32_t>(w + h))
        {
            dynamic_array<std::uint64_t> grown(opaque.size(), 0u, kMemDefault);
            for (std::uint32_t step = 0; step < extrude; ++step)
            {
                for (int y = 0; y < h; ++y)
                {
                    const std::uint64_t* o = opaque.data() + y * pixelStride;
                    const std::uint64_t* below = y > 0 ? o - pixelStride : nullptr;
                    const std::uint64_t* above = y + 1 < h ? o + pixelStride : nullptr;
                    std::uint64_t* g = grown.data() + y * pixelStride;
                    for (std::size_t k = 0; k < pixelStride; ++k)
                    {
                        // The left neighbour of bit x is bit x - 1, carried across words.
                        const std::uint64_t left = (o[k] << 1) | (k > 0 ? o[k - 1] >> 63 : 0);
                        const std::uint64_t right = (o[k] >> 1) | (k + 1 < pixelStride ? o[k + 1] << 63 : 0);
                        std::uint64_t v = o[k] | left | right | (below ? below[k] : 0) | (above ? above[k] : 0);
                        if (k + 1 == pixelStride)
                            v &= lastWordBits;
                        g[k] = v;
                    }
                }
                std::swap(opaque, grown);
            }
        }
        else
        {
            dynamic_array<std::uint8_t> bytes(static_cast<std::size_t>(w) * h, std::uint8_t(0), kMemDefault);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    bytes[static_cast<std::size_t>(y) * w + x] = (opaque[y * pixelStride + (x >> 6)] >> (x & 63)) & 1u;
            dilate(bytes, w, h, extrude);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    opaque[y * pixelStride + (x >> 6)] |= std::uint64_t(bytes[static_cast<std::size_t>(y) * w + x]) << (x & 63);
        }
    }

    // Corner (cx, cy) is set when any of the up to four pixels around it is opaque (set, not
    // flipped: neighbouring pixels share corners): the OR of pixel rows cy - 1 and cy, then of
    // columns cx - 1 and cx.
    m_Bits.resize_initialized(m_Stride * static_cast<std::size_t>(m_Height), 0u);
    for (int cy = 0; cy <= h; ++cy)
    {
        const std::uint64_t* below = cy > 0 ? opaque.data() + (cy - 1) * pixelStride : nullptr;
        const std::uint64_t* above = cy < h ? opaque.data() + cy * pixelStride : nullptr;
        std::uint64_t* corners = m_Bits.data() + cy * m_Stride;
        std::uint64_t carry = 0;
        for (std::size_t k = 0; k < m_Stride; ++k)
        {
            const std::uint64_t r = k < pixelStride ? (below ? below[k] : 0) | (above ? above[k] : 0) : 0;
            corners[k] = r | (r << 1) | carry;
            carry = r >> 63;
        }
    }
}

void SpriteMeshGenerator::mask::invRun(int from, int to, int y)
{
    if (y < 0 || y >= m_Height)
        return;
    from = std::max(from, 0);
    to = std::min(to, m_Width);
    if (from >= to)
        return;
    std::uint64_t* row = m_Bits.data() + static_cast<std::size_t>(y) * m_Stride;
    const int firstWord = from >> 6, lastWord = (to - 1) >> 6;
    const std::uint64_t head = ~std::uint64_t(0) << (from & 63);
    const std::uint64_t tail = ~std::uint64_t(0) >> (63 - ((to - 1) & 63));
    if (firstWord == lastWord)
    {
        row[firstWord] ^= head & tail;
        return;
    }
    row[firstWord] ^= head;
    for (int k = firstWord + 1; k < lastWord; ++k)
        row[k] = ~row[k];
    row[lastWord] ^= tail;
}

bool SpriteMeshGenerator::mask::first(int& x, int& y) const
{
    for (std::size_t word = 0; word < m_Bits.size(); ++word)
    {
        if (m_Bits[word] == 0)
            continue;
        x = static_cast<int>((word % m_Stride) * 64 + static_cast<std::size_t>(__builtin_ctzll(m_Bits[word])));
        y = static_cast<int>(word / m_Stride);
        return true;
    }
    return false;
}

void SpriteMeshGenerator::mask::mdist(const dynamic_array<std::uint8_t>& opaque, dynamic_array<std::uint32_t>& d, int w, int h)
{
    const std::uint32_t far = static_cast<std::uint32_t>(w + h);
    for (std::size_t i = 0; i < opaque.size(); ++i)
        d[i] = opaque[i] ? 0u : far;
    // Each pass takes the row above (or below) first, a loop without a carried dependency, then
    // runs along the row: the same minimum, in the same order per pixel, as one combined loop.
    for (int y = 0; y < h; ++y)
    {
        std::uint32_t* row = d.data() + static_cast<std::size_t>(y) * w;
        if (y > 0)
        {
            const std::uint32_t* up = row - w;
            for (int x = 0; x < w; ++x)
                row[x] = std::min(row[x], up[x] + 1);
        }
        for (int x = 1; x < w; ++x)
            row[x] = std::min(row[x], row[x - 1] + 1);
    }
    for (int y = h - 1; y >= 0; --y)
    {
        std::uint32_t* row = d.data() + static_cast<std::size_t>(y) * w;
        if (y + 1 < h)
        {
            const std::uint32_t* down = row + w;
            for (int x = 0; x < w; ++x)
                row[x] = std::min(row[x], down[x] + 1);
        }
        for (int x = w - 2; x >= 0; --x)
            row[x] = std::min(row[x], row[x + 1] + 1);
    }
}

// The reaches the constructor does not grow step by step: every pixel within the extrude value
// of an opaque one, by the distance transform.
void SpriteMeshGenerator::mask::dilate(dynamic_array<std::uint8_t>& opaque, int w, int h, std::uint32_t extrude)
{
    if (w <= 0 || h <= 0)
        return;
    dynamic_array<std::uint32_t> distance(opaque.size(), 0u, kMemDefault);
    mdist(opaque, distance, w, h);
    for (std::size_t i = 0; i < opaque.size(); ++i)
        if (distance[i] <= extrude)
            opaque[i] = 1;
}

// ---------------------------------------------------------------- tracing

namespace
{
int SignOf(int v)
{
    return (v > 0) - (v < 0);
}

// One step of contour following on whole corners: the first set neighbour of cur, turning
// counter-clockwise from just past the direction back to prev.
bool TraceStep(const SpriteMeshGenerator::mask& work, int px, int py, int cx, int cy, int& nx, int& ny)
{
    static const int kIndex[9] = {1, 0, 7, 2, 0, 6, 3, 4, 5};
    if (px == cx && py == cy)
        return false;
    const int start = kIndex[(SignOf(px - cx) + 1) * 3 + SignOf(py - cy) + 1] + 1;
    for (int k = 0; k < 8; ++k)
    {
        const int i = (start + k) & 7;
        if (work.tst(cx + kStepX[i], cy + kStepY[i]))
        {
            nx = cx + kStepX[i];
            ny = cy + kStepY[i];
            return true;
        }
    }
    return false;
}
}  // namespace

bool SpriteMeshGenerator::trace(const mask& work, const Vector2f& prev, const Vector2f& cur, Vector2f& next)
{
    if (prev == cur)
        return false;
    int nx, ny;
    if (TraceStep(work, static_cast<int>(prev.x), static_cast<int>(prev.y), static_cast<int>(cur.x), static_cast<int>(cur.y), nx, ny))
    {
        next = Vector2f(static_cast<float>(nx), static_cast<float>(ny));
        return true;
    }
    next = Vector2f(-1.0f, -1.0f);
    return false;
}

bool SpriteMeshGenerator::invmask(mask& work, const std::vector<vertex>& v)
{
    const std::size_t n = v.size();
    if (n == 0)
        return false;
    const int x0 = static_cast<int>(v[0].p.x);
    float py = v[n - 1].p.y;
    std::size_t i = 0;
    while (i < n)
    {
        std::size_t c = i;
        std::size_t j = i + 1;
        for (; j < n && v[j].p.y == v[c].p.y; ++j)
        {
            if ((v[j].p.x > v[c].p.x && py < v[c].p.y) || (v[j].p.x < v[c].p.x && py > v[c].p.y))
                c = j;
        }
        const int row = static_cast<int>(v[c].p.y);
        const int cx = static_cast<int>(v[c].p.x);
        // A contour that turns back at this row crosses the span twice: no net change.
        const bool turnsBack = j < n && py != v[c].p.y && v[j].p.y == py;
        if (!turnsBack)
            work.invRun(std::min(x0, cx), std::max(x0, cx), row);
        py = v[c].p.y;
        i = j;
    }
    for (const vertex& p : v)
        work.rst(static_cast<int>(p.p.x), static_cast<int>(p.p.y));
    return true;
}

bool SpriteMeshGenerator::contour(mask& work, const mask& reference, std::vector<vertex>& out, int& sign, float& area) const
{
    // A contour on a corner grid never has more steps than the grid has corner-to-corner links;
    // the bound only guards against a following that would never return to its start.
    const std::size_t maxSteps = static_cast<std::size_t>(work.width()) * static_cast<std::size_t>(work.height()) * 8 + 8;
    for (;;)
    {
        out.clear();
        area = 0.0f;
        int sx, sy;
        if (!work.first(sx, sy))
            return false;
        sign = reference.tst(sx, sy) ? '+' : '-';

        // Corners are whole numbers: the following runs on ints, the area in floats as always.
        int px = sx - 1, py = sy, cx = sx, cy = sy, nx, ny;
        for (std::size_t step = 0; step < maxSteps; ++step)
        {
            const Vector2f cur(static_cast<float>(cx), static_cast<float>(cy));
            out.push_back(vertex(cur));
            if (!TraceStep(work, px, py, cx, cy, nx, ny))
                break;
            area += 0.5f * (cur.x * static_cast<float>(ny) - cur.y * static_cast<float>(nx));
            if (nx == sx && ny == sy)
                break;
            px = cx;
            py = cy;
            cx = nx;
            cy = ny;
        }
        invmask(work, out);
        if (std::fabs(area) < 4.0f)
            continue;
        if ((area < 0.0f && sign == '+') || (area > 0.0f && sign == '-'))
            std::reverse(out.begin(), out.end());
        area = std::fabs(area);
        return true;
    }
}

float SpriteMeshGenerator::evaluateLOD(float k, float area) const
{
    int n = 0;
    for (const path& p : m_Paths)
        n += p.sign() == '-' ? 2 : static_cast<int>(p.vertices().size()) - 2;
    if (n <= 0)
        return 0.0f;
    float level = 1.0f - k * area / static_cast<float>(n);
    return std::clamp(level, 0.0f, 1.0f);
}

float SpriteMeshGenerator::TracePaths(const ColorRGBA32* pixels, int w, int h, bool automatic, std::uint8_t alphaTolerance,
                                      bool holeDetection, std::uint32_t extrude, float offset)
{
    m_Paths.clear();
    if (pixels == nullptr || w <= 0 || h <= 0)
        return 0.0f;
    const mask reference(pixels, w, h, alphaTolerance, extrude);
    mask work = reference;

    float netArea = 0.0f;
    std::vector<vertex> traced;
    int sign = 0;
    float area = 0.0f;
    while (contour(work, reference, traced, sign, area))
    {
        // A dropped contour is already gone from the work mask.
        if (sign == '-' && !holeDetection)
            continue;
        if (automatic && sign == '-' && area < static_cast<float>(w) * static_cast<float>(h) * 0.25f)
            continue;
        m_Paths.emplace_back(traced, w, h, sign, area, offset);
        netArea += sign == '+' ? area : -area;
    }
    return netArea;
}

void SpriteMeshGenerator::MakeShape(const ColorRGBA32* pixels, int w, int h, float detail, std::uint8_t alphaTolerance,
                                    bool holeDetection, std::uint32_t extrude, float offset)
{
    const bool automatic = detail < 0.0f;
    const float netArea = TracePaths(pixels, w, h, automatic, alphaTolerance, holeDetection, extrude, offset);

    // 1 / 2457.6 as the nearest float: the share of the area one kept vertex may stand for.
    const float kAutomaticLODFactor = 0.00040690103f;
    const float level = automatic ? evaluateLOD(kAutomaticLODFactor, netArea) : detail;
    for (path& p : m_Paths)
        p.simplify(level);
    for (path& p : m_Paths)
        for (vertex& v : p.vertices())
            v.p = Vector2f(std::floor(v.p.x + 0.5f), std::floor(v.p.y + 0.5f));
}

// ---------------------------------------------------------------- path: construction

SpriteMeshGenerator::path::path(const std::vector<vertex>& vertices, int w, int h, int sign, float area, float offset)
    : m_Path(vertices), m_Width(w), m_Height(h), m_Sign(sign), m_Area(area)
{
    opt(offset);
    bbox();
    m_Saved = m_Path;
}

Vector2f SpriteMeshGenerator::path::dec(int index) const
{
    const Vector2f& p = at(index - 1).p;
    const Vector2f& a = at(index).p;
    const Vector2f& n = at(index + 1).p;
    Vector2f sum = UnitOrZero(Perp(p - a)) + UnitOrZero(Perp(a - n));
    return UnitOrZero(sum);
}

void SpriteMeshGenerator::path::fit(std::vector<int>& kept, int from, int to) const
{
    const int n = static_cast<int>(m_Path.size());
    // In-order splitting without recursion: long straight-ish contours would otherwise nest as
    // deep as they are long.
    std::vector<std::pair<int, int>> pending;
    pending.emplace_back(from, to);
    while (!pending.empty())
    {
        auto [f, t] = pending.back();
        pending.pop_back();
        if (t == f || t == wrap(f + 1))
        {
            kept.push_back(t);
            continue;
        }
        const Vector2f A = m_Path[f].p, B = m_Path[t].p;
        const float dy = A.y - B.y, dx = B.x - A.x;
        const float c = -(A.x * dy) - A.y * dx;
        int best = -1;
        float bestValue = -1.0f;
        for (int i = wrap(f + 1);; i = i + 1 == n ? 0 : i + 1)
        {
            const Vector2f& q = m_Path[i].p;
            float value = std::fabs(dy * q.x + dx * q.y + c);
            if (value > bestValue)
            {
                bestValue = value;
                best = i;
            }
            if (i == t)
                break;
        }
        const float tolerance = static_cast<float>(std::max(std::fabs(static_cast<double>(dx)), std::fabs(static_cast<double>(dy))) * 0.5);
        if (bestValue <= tolerance)
        {
            kept.push_back(t);
            continue;
        }
        pending.emplace_back(best, t);
        pending.emplace_back(f, best);
    }
}

void SpriteMeshGenerator::path::opt(float offset)
{
    const int n = static_cast<int>(m_Path.size());
    if (n < 3)
        return;

    // 1. Runs of steps that turn by at most one direction code, at most two codes each.
    std::vector<int> breaks{0};
    bool flags[8] = {};
    int flagCount = 0;
    int first = -1;
    for (int d = 0; d < n; ++d)
    {
        const Vector2f step = m_Path[d].p - m_Path[d + 1 == n ? 0 : d + 1].p;
        if (step.x == 0.0f && step.y == 0.0f)
            continue;
        const int code = (DirectionIndex(step) + 1) % 8;
        if (!flags[code])
        {
            flags[code] = true;
            ++flagCount;
        }
        if (first < 0)
        {
            first = code;
            continue;
        }
        const bool turnsSlightly = code == first || code == (first + 7) % 8 || code == (first + 1) % 8;
        if (turnsSlightly && flagCount < 3)
            continue;
        std::fill(std::begin(flags), std::end(flags), false);
        flagCount = 0;
        breaks.push_back(d);
        first = -1;
    }

    // 2, 3. Fit each run and keep the fitted corners.
    std::vector<int> kept;
    for (std::size_t i = 0; i < breaks.size(); ++i)
        fit(kept, breaks[i], breaks[(i + 1) % breaks.size()]);
    std::vector<vertex> fitted;
    fitted.reserve(kept.size());
    for (int index : kept)
        fitted.push_back(m_Path[index]);
    m_Path.swap(fitted);
    if (m_Path.size() < 3)
        return;

    // 4. Normals from the fitted corners, then every corner pushed out at once.
    for (int i = 0; i < static_cast<int>(m_Path.size()); ++i)
        m_Path[i].n = dec(i);
    for (vertex& v : m_Path)
        v.p += v.n * offset;
}

void SpriteMeshGenerator::path::bbox()
{
    Vector2f lo(std::numeric_limits<float>::max(), std::numeric_limits<float>::max());
    Vector2f hi(std::numeric_limits<float>::min(), std::numeric_limits<float>::min());
    for (const vertex& v : m_Path)
    {
        lo = ::min(lo, v.p);
        hi = ::max(hi, v.p);
    }
    auto clampTo = [](float value, float limit) { return value < 0.0f ? 0.0f : std::min(value, limit); };
    const float w = static_cast<float>(m_Width), h = static_cast<float>(m_Height);
    m_Min = Vector2f(clampTo(lo.x, w), clampTo(lo.y, h));
    m_Max = Vector2f(clampTo(hi.x, w), clampTo(hi.y, h));
}
