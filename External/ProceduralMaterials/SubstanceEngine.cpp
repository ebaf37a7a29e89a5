/*
 * Renders the outputs of linked procedural graphs into RGBA8 textures with mip chains. A context
 * holds the host's callbacks; a handle decodes the linked data, then collects input values and
 * wanted outputs until substanceHandleStart computes them. For an output, Compute resolves size
 * and seed, prepares a view per channel, allocates through the context, fills level 0 in bands of
 * rows on several threads and reduces it to the smaller levels. The result waits in the handle's
 * computed map until the host takes it in the completion callback. Noise has several row loops
 * that must agree byte for byte.
 */
#include "External/ProceduralMaterials/SubstanceEngine.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <map>
#include <thread>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include "External/ProceduralMaterials/SubstanceAssembly.h"

// The host's callbacks, shared by the handles made with this context. Each may stay null: memory
// then comes from the default allocator, and the other steps are skipped. Handles keep a plain
// pointer to it, so it must outlive them.
struct SubstanceContext_
{
    SubstanceDevice_* device = nullptr;
    SubstanceMallocCallback malloc = nullptr;
    SubstanceFreeCallback free = nullptr;
    SubstanceOutputCompletedCallback outputCompleted = nullptr;
    SubstanceOutOfMemoryCallback outOfMemory = nullptr;
    SubstanceInputImageLockCallback imageLock = nullptr;
    SubstanceInputImageUnlockCallback imageUnlock = nullptr;
};

// One instance of linked data with its current input values. Two numberings of inputs meet here:
// the host counts the inputs that aren't constant, while linked.inputs and images are indexed by
// position in the linked data. The inputs vector translates the first into the second.
struct SubstanceHandle_
{
    SubstanceContext_* context = nullptr;
    substance::Linked linked;
    std::vector<size_t> inputs;  // handle input index -> linked input (constants have no index)
    // Borrowed pointers: the host keeps the descriptor alive for as long as a computation may read
    // it.
    std::vector<const SubstanceTextureInput_*> images;  // per linked input: the pushed image
    std::vector<uint32_t> pending;
    // Buffers in this map belong to the handle; a fetch removes the entry and passes the buffer to
    // the caller.
    std::map<uint32_t, SubstanceTexture_> computed;  // computed and not yet fetched
    int threads = 1;
    // In bytes; 0 means no limit.
    uint32_t budget = 0;
};

namespace
{
// Sizes are powers of two: 8 stands for 256 pixels, used when a graph has no size input, and 11
// for the largest side, 2048.
constexpr int kDefaultSizeLog2 = 8;
constexpr int kMaxSizeLog2 = 11;

void* DefaultMalloc(size_t bytes, size_t alignment)
{
    // The request doesn't throw: a failure comes back as null, which Compute reports as a failed
    // output. Alignments below 16 are raised to 16 because DefaultFree deletes with exactly 16, so
    // a caller must not ask for more.
    return ::operator new(bytes, std::align_val_t(alignment < 16 ? 16 : alignment), std::nothrow);
}

void DefaultFree(void* block)
{
    ::operator delete(block, std::align_val_t(16));
}

void* Allocate(const SubstanceContext_& c, size_t bytes)
{
    return c.malloc != nullptr ? c.malloc(bytes, 16) : DefaultMalloc(bytes, 16);
}

void Free(const SubstanceContext_& c, void* block)
{
    if (block == nullptr)
        return;
    // The buffer goes back through the counterpart of what allocated it. A host that sets one of
    // the two memory callbacks has to set both, and must not change them while buffers are
    // outstanding.
    if (c.free != nullptr)
        c.free(block);
    else
        DefaultFree(block);
}

// A graph output ready to sample: its colours after tinting and, for an image output, the
// image resampled to the output's size.
struct SourceView
{
    const substance::GraphOutput* output = nullptr;
    // Tinting can take these values outside 0 to 1; they are clamped when a byte is made, after
    // mixing.
    float colorA[4];
    float colorB[4];
    uint32_t seed = 0;
    std::vector<uint8_t> image;  // RGBA8, width x height of the output
};

// Mixes seed and lattice position into 32 well-spread bits, in unsigned arithmetic that wraps by
// definition. The result depends on nothing else, so threads and repeated runs agree; changing a
// constant or a shift changes the look of existing noise textures.
uint32_t Hash(uint32_t seed, uint32_t x, uint32_t y)
{
    uint32_t h = seed * 0x9E3779B1u ^ x * 0x85EBCA77u ^ y * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

// A lattice index taken into [0, cells): the noise tiles.
uint32_t WrapCell(int v, int cells)
{
    // The remainder of a negative number is negative or zero in C++, hence the second step: with 8
    // cells, -1 gives (-1 + 8) % 8 = 7, and 8 gives 0. The cell beyond either edge is therefore
    // the one at the opposite edge.
    return static_cast<uint32_t>(((v % cells) + cells) % cells);
}

float Lattice(uint32_t seed, uint32_t ix, uint32_t iy)
{
    // The shift leaves 24 bits, which a float holds exactly; the largest, 16777215, gives exactly
    // 1.
    return static_cast<float>(Hash(seed, ix, iy) >> 8) / 16777215.0f;
}

uint8_t ToByte(float v)
{
    v = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
    // Adding a half before the truncation rounds to the nearest byte: 0.5 becomes 127.5 + 0.5 =
    // 128. The clamp above comes first so that the result stays within 0 to 255.
    return static_cast<uint8_t>(v * 255.0f + 0.5f);
}

uint8_t Mix(float a, float b, float t)
{
    return ToByte(a + (b - a) * t);
}

void PutColor(uint8_t* p, const uint8_t c[4])
{
    std::memcpy(p, c, 4);
}

// Tileable value noise: lattice values between 0 and 1, smoothly interpolated. Each row
// interpolates its lattice values vertically once; the pixels of one lattice cell then
// interpolate horizontally with the cell's two values, and take the colour Mix gives at the
// nearest 1/1024 step (a quarter of a byte at most from the exact mix).
constexpr int kNoiseSteps = 1024;

// What every row of one fill shares: per column its horizontal weight and lattice column, and
// the runs of columns in one lattice cell.
struct NoiseLayout
{
    // The smoothed horizontal position of each column between its two lattice values, 0 to 1.
    std::vector<float> weight;
    std::vector<int> lattice;
    // The column just past each run, ascending; the last entry equals the width, so walking the
    // runs covers the row.
    std::vector<int> runEnd;
    int first = 0;  // the lattice column of pixel column 0
};

// Pixels [x, stop) of one run, their colours from the table of Mix at every step. The faster
// loops below make the same operations in the same order (no fused multiply-add anywhere), so
// all give the same bytes.
inline void NoisePixels(uint8_t* p, const float* weight, int x, int stop, float base, float slope, const uint32_t* table)
{
    for (; x < stop; ++x)
    {
        const float t = base + slope * weight[x];
        int k = static_cast<int>(t * static_cast<float>(kNoiseSteps) + 0.5f);
        // Rounding can carry t slightly out of its range, so the step is held within the table's
        // 1025 entries.
        k = k < 0 ? 0 : (k > kNoiseSteps ? kNoiseSteps : k);
        // The table entry holds the four bytes in memory order, so copying it whole keeps red
        // first.
        std::memcpy(p + static_cast<size_t>(x) * 4, &table[k], 4);
    }
}

// One row from its vertically interpolated lattice values (`column`, from the layout's first
// lattice column on).
void NoiseRow(uint8_t* p, const NoiseLayout& layout, const float* column, const uint32_t* table)
{
    const float* weight = layout.weight.data();
    int x = 0;
    for (const int stop : layout.runEnd)
    {
        // Makes the lattice column relative to the start of `column`. The entry at x0 + 1 exists
        // too, because the layout's span reaches one past the last pixel's lattice column.
        const int x0 = layout.lattice[static_cast<size_t>(x)] - layout.first;
        const float base = column[x0];
        const float slope = column[x0 + 1] - base;
#if defined(__SSE2__)
        const __m128 vbase = _mm_set1_ps(base), vslope = _mm_set1_ps(slope);
        const __m128 vsteps = _mm_set1_ps(static_cast<float>(kNoiseSteps)), vhalf = _mm_set1_ps(0.5f);
        const __m128i vmax = _mm_set1_epi32(kNoiseSteps), vzero = _mm_setzero_si128();
        // Stops while four whole pixels still fit in the run, since base and slope change at its
        // end. NoisePixels below takes the up to three that remain.
        for (; x + 4 <= stop; x += 4)
        {
            const __m128 t = _mm_add_ps(vbase, _mm_mul_ps(vslope, _mm_loadu_ps(weight + x)));
            __m128i k = _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(t, vsteps), vhalf));
            // SSE2 has no minimum or maximum for signed 32-bit integers, so the clamp is built
            // from masks: negative lanes are cleared here, and lanes above the last step are
            // replaced by it below.
            k = _mm_andnot_si128(_mm_cmplt_epi32(k, vzero), k);
            const __m128i over = _mm_cmpgt_epi32(k, vmax);
            k = _mm_or_si128(_mm_and_si128(over, vmax), _mm_andnot_si128(over, k));
            alignas(16) int32_t index[4];
            _mm_store_si128(reinterpret_cast<__m128i*>(index), k);
            // The four lookups are done one by one, as SSE2 has no gather.
            const __m128i colors = _mm_setr_epi32(static_cast<int>(table[index[0]]), static_cast<int>(table[index[1]]),
                                                  static_cast<int>(table[index[2]]), static_cast<int>(table[index[3]]));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p + static_cast<size_t>(x) * 4), colors);
        }
#endif
        NoisePixels(p, weight, x, stop, base, slope, table);
        x = stop;
    }
}

// table[k]: the RGBA8 colour Mix gives at k / kNoiseSteps.
void MixTable(const float colorA[4], const float colorB[4], uint32_t* table)
{
#if defined(__SSE2__)
    // The four channels at once, in Mix's and ToByte's operations (a clamp of a finite value by
    // max and min gives what ToByte's comparisons give, -0 included: both end at byte 0).
    const __m128 a = _mm_loadu_ps(colorA), d = _mm_sub_ps(_mm_loadu_ps(colorB), a);
    const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f), scale = _mm_set1_ps(255.0f), half = _mm_set1_ps(0.5f);
    for (int k = 0; k <= kNoiseSteps; ++k)
    {
        const __m128 t = _mm_set1_ps(static_cast<float>(k) / static_cast<float>(kNoiseSteps));
        const __m128 v = _mm_min_ps(_mm_max_ps(_mm_add_ps(a, _mm_mul_ps(d, t)), zero), one);
        const __m128i bytes = _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(v, scale), half));
        // The values already lie within 0 to 255, so the saturating packs only narrow them,
        // leaving red in the lowest byte.
        const __m128i words = _mm_packs_epi32(bytes, bytes);
        table[k] = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(words, words)));
    }
#else
    for (int k = 0; k <= kNoiseSteps; ++k)
    {
        uint8_t c[4];
        for (int i = 0; i < 4; ++i)
            c[i] = Mix(colorA[i], colorB[i], static_cast<float>(k) / static_cast<float>(kNoiseSteps));
        std::memcpy(&table[k], c, 4);
    }
#endif
}

// The widest vector level a noise fill may use, for the whole process. Relaxed order is enough
// because no other data is published with it, and the loops it chooses between give the same
// bytes.
std::atomic<unsigned> gWidestVectors{kSubstanceFillAvx512};

#if defined(__x86_64__) || defined(__i386__)
// True when the level is both allowed by the limit and supported by the processor. The comparison
// relies on the level constants ascending with vector width. The processor is asked once, at the
// first call.
bool UseVectors(unsigned level)
{
    static const bool avx2 = __builtin_cpu_supports("avx2");
    static const bool avx512 = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
    if (level > gWidestVectors.load(std::memory_order_relaxed))
        return false;
    return level == kSubstanceFillAvx512 ? avx512 : (level == kSubstanceFillAvx2 ? avx2 : true);
}

// Eight pixels at a time from the table, the eight colours gathered in one instruction (on
// processors without AVX-512).
__attribute__((target("avx2"))) void NoiseRowAvx2(uint8_t* p, const NoiseLayout& layout, const float* column,
                                                  const uint32_t* table)
{
    const float* weight = layout.weight.data();
    const int* colors = reinterpret_cast<const int*>(table);
    const __m256 steps = _mm256_set1_ps(static_cast<float>(kNoiseSteps)), half = _mm256_set1_ps(0.5f);
    const __m256i maxStep = _mm256_set1_epi32(kNoiseSteps), zero = _mm256_setzero_si256();
    int x = 0;
    for (const int stop : layout.runEnd)
    {
        const int x0 = layout.lattice[static_cast<size_t>(x)] - layout.first;
        const float base = column[x0];
        const float slope = column[x0 + 1] - base;
        const __m256 vbase = _mm256_set1_ps(base), vslope = _mm256_set1_ps(slope);
        for (; x + 8 <= stop; x += 8)
        {
            const __m256 t = _mm256_add_ps(vbase, _mm256_mul_ps(vslope, _mm256_loadu_ps(weight + x)));
            __m256i k = _mm256_cvttps_epi32(_mm256_add_ps(_mm256_mul_ps(t, steps), half));
            k = _mm256_min_epi32(_mm256_max_epi32(k, zero), maxStep);
            // The scale of 4 turns a step into a byte offset in the table of 32-bit colours.
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + static_cast<size_t>(x) * 4), _mm256_i32gather_epi32(colors, k, 4));
        }
        // The up to seven pixels left in the run take the scalar loop, which gives the same bytes.
        NoisePixels(p, weight, x, stop, base, slope, table);
        x = stop;
    }
}

// Sixteen pixels at a time, each colour computed as the table computes it instead of looked
// up (a gather of sixteen table entries costs more than the arithmetic). The one difference:
// the table clamps the mix to [0, 1] before scaling to bytes, this clamps the scaled integer
// to [0, 255] by saturating packs. Both give 255 at or above 1 and 0 at or below 0 (NaN
// included), as long as the scaled value fits an int32: the caller checks the colours are
// small enough for that.
#pragma GCC diagnostic push
// GCC 12's own AVX-512 headers start some results from an undefined register and then warn.
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
// One channel of sixteen pixels: ToByte(a + d * t) with the clamp left to the packs.
__attribute__((target("avx512f,avx512bw"), always_inline)) inline __m512i MixChannel(__m512 a, __m512 d, __m512 t)
{
    return _mm512_cvttps_epi32(_mm512_add_ps(_mm512_mul_ps(_mm512_add_ps(a, _mm512_mul_ps(d, t)), _mm512_set1_ps(255.0f)), _mm512_set1_ps(0.5f)));
}

// One row's colours spread over whole vectors: for each channel the value of colour A and the
// difference from A to B, so that a pixel needs one multiplication and one addition per channel to
// mix.
struct NoiseColors512
{
    __m512 a0, a1, a2, a3, d0, d1, d2, d3;
};

// Sixteen pixels of one run from their weights.
__attribute__((target("avx512f,avx512bw"), always_inline)) inline __m512i NoisePixels16(__m512 base, __m512 slope, __m512 weight,
                                                                                      const NoiseColors512& c)
{
    const __m512 t = _mm512_add_ps(base, _mm512_mul_ps(slope, weight));
    __m512i k = _mm512_cvttps_epi32(_mm512_add_ps(_mm512_mul_ps(t, _mm512_set1_ps(static_cast<float>(kNoiseSteps))), _mm512_set1_ps(0.5f)));
    // The position is rounded to the same 1/1024 steps that the table has. Mixing at the unrounded
    // position would be more exact but would differ from the other loops.
    k = _mm512_min_epi32(_mm512_max_epi32(k, _mm512_setzero_si512()), _mm512_set1_epi32(kNoiseSteps));
    const __m512 tk = _mm512_mul_ps(_mm512_cvtepi32_ps(k), _mm512_set1_ps(1.0f / static_cast<float>(kNoiseSteps)));  // k / 1024, exactly
    const __m512i rg = _mm512_packs_epi32(MixChannel(c.a0, c.d0, tk), MixChannel(c.a1, c.d1, tk));
    const __m512i ba = _mm512_packs_epi32(MixChannel(c.a2, c.d2, tk), MixChannel(c.a3, c.d3, tk));
    // The packs leave each lane's four pixels as RRRRGGGGBBBBAAAA; this puts them back in order.
    const __m512i interleave = _mm512_broadcast_i32x4(_mm_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15));
    return _mm512_shuffle_epi8(_mm512_packus_epi16(rg, ba), interleave);
}

__attribute__((target("avx512f,avx512bw"))) void NoiseRowAvx512(uint8_t* p, const NoiseLayout& layout, const float* column,
                                                                const float colorA[4], const float colorB[4])
{
    NoiseColors512 c;
    c.a0 = _mm512_set1_ps(colorA[0]);
    c.a1 = _mm512_set1_ps(colorA[1]);
    c.a2 = _mm512_set1_ps(colorA[2]);
    c.a3 = _mm512_set1_ps(colorA[3]);
    c.d0 = _mm512_set1_ps(colorB[0] - colorA[0]);
    c.d1 = _mm512_set1_ps(colorB[1] - colorA[1]);
    c.d2 = _mm512_set1_ps(colorB[2] - colorA[2]);
    c.d3 = _mm512_set1_ps(colorB[3] - colorA[3]);
    const float* weight = layout.weight.data();
    int x = 0;
    for (const int stop : layout.runEnd)
    {
        const int x0 = layout.lattice[static_cast<size_t>(x)] - layout.first;
        const __m512 base = _mm512_set1_ps(column[x0]);
        const __m512 slope = _mm512_set1_ps(column[x0 + 1] - column[x0]);
        // Two independent vectors per turn; the loop after it takes a single remaining sixteen.
        for (; x + 32 <= stop; x += 32)
        {
            const __m512i first = NoisePixels16(base, slope, _mm512_loadu_ps(weight + x), c);
            const __m512i second = NoisePixels16(base, slope, _mm512_loadu_ps(weight + x + 16), c);
            _mm512_storeu_si512(p + static_cast<size_t>(x) * 4, first);
            _mm512_storeu_si512(p + static_cast<size_t>(x) * 4 + 64, second);
        }
        for (; x + 16 <= stop; x += 16)
            _mm512_storeu_si512(p + static_cast<size_t>(x) * 4, NoisePixels16(base, slope, _mm512_loadu_ps(weight + x), c));
        if (x < stop)
        {
            // The run's last pixels: weights past its end read as 0, their bytes not written.
            const int n = stop - x;
            // With n = 5 pixels left the load mask is 0b11111 and the store mask has 4 * 5 = 20
            // bits, one per byte. n lies between 1 and 15 here, so neither shift reaches the width
            // of its type.
            const __m512 w = _mm512_maskz_loadu_ps(static_cast<__mmask16>((1u << n) - 1u), weight + x);
            _mm512_mask_storeu_epi8(p + static_cast<size_t>(x) * 4, (1ull << (4 * n)) - 1ull, NoisePixels16(base, slope, w, c));
        }
        x = stop;
    }
}
#pragma GCC diagnostic pop
#endif

void FillNoiseRows(const SourceView& s, uint8_t* pixels, int width, int height, int begin, int end)
{
    // An empty band has nothing to fill, and a width of at least 1 is needed below, where the
    // first and last lattice columns are read.
    if (begin >= end || width <= 0)
        return;
    // At least one cell keeps WrapCell from dividing by zero.
    const int cells = static_cast<int>(std::max(1u, std::min(s.output->param, 4096u)));
    NoiseLayout layout;
    layout.weight.resize(static_cast<size_t>(width));
    layout.lattice.resize(static_cast<size_t>(width));
    for (int x = 0; x < width; ++x)
    {
        // Samples at pixel centres, with lattice values at cell centres. For width 256 and 8
        // cells, column 0 gives 0.5 * 8 / 256 - 0.5 = -0.484375: lattice column -1, a little over
        // halfway to column 0. Cutting toward zero instead of using floor would put it in column 0
        // with a negative weight.
        const float fx = (static_cast<float>(x) + 0.5f) * static_cast<float>(cells) / static_cast<float>(width) - 0.5f;
        const int x0 = static_cast<int>(std::floor(fx));
        const float tx = fx - static_cast<float>(x0);
        // The curve 3t² - 2t³ is flat at both ends, so the slope doesn't jump where two lattice
        // cells meet.
        layout.weight[static_cast<size_t>(x)] = tx * tx * (3.0f - 2.0f * tx);
        layout.lattice[static_cast<size_t>(x)] = x0;
    }
    // Collects neighbouring columns that share a lattice column. In the example of 256 pixels and
    // 8 cells the runs end at 16, 48, 80 and so on up to 240, then 256: nine runs, with half a
    // cell at each edge.
    for (int x = 0; x < width;)
    {
        int stop = x;
        while (stop < width && layout.lattice[static_cast<size_t>(stop)] == layout.lattice[static_cast<size_t>(x)])
            ++stop;
        layout.runEnd.push_back(stop);
        x = stop;
    }
    layout.first = layout.lattice[0];
    // One past the last pixel's lattice column, since interpolation needs the value on its right.
    const int last = layout.lattice[static_cast<size_t>(width - 1)] + 1;
    const size_t span = static_cast<size_t>(last - layout.first + 1);
    // The example has lattice columns -1 to 8, a span of 10, which wrap to 7, 0, 1 up to 7, 0.
    // Wrapping them once here saves the division in each lattice row.
    std::vector<uint32_t> wrapped(span);
    for (size_t i = 0; i < span; ++i)
        wrapped[i] = WrapCell(layout.first + static_cast<int>(i), cells);
    // The lattice rows above and below the current row: hashed once per lattice row, not per
    // pixel row.
    std::vector<float> upper(span), lower(span), column(span);
    auto latticeRow = [&](std::vector<float>& out, int y) {
        const uint32_t iy = WrapCell(y, cells);
        for (size_t i = 0; i < span; ++i)
            out[i] = Lattice(s.seed, wrapped[i], iy);
    };
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    // The row walk is shared by the vector variants and fillRow is the part that differs. The
    // cache starts empty in each call, so a band on another thread computes its own lattice rows
    // and the split into bands can't change the pixels.
    auto forRows = [&](auto&& fillRow) {
        bool cached = false;
        int cachedY0 = 0;
        for (int y = begin; y < end; ++y)
        {
            const float fy = (static_cast<float>(y) + 0.5f) * static_cast<float>(cells) / static_cast<float>(height) - 0.5f;
            const int y0 = static_cast<int>(std::floor(fy));
            float ty = fy - static_cast<float>(y0);
            ty = ty * ty * (3.0f - 2.0f * ty);
            if (!cached || y0 != cachedY0)
            {
                // Moving down by one lattice row turns the old lower row into the new upper one,
                // and one row is hashed. With more cells than pixel rows y0 can jump by several,
                // and then both rows are made afresh.
                if (cached && y0 == cachedY0 + 1)
                    upper.swap(lower);
                else
                    latticeRow(upper, y0);
                latticeRow(lower, y0 + 1);
                cached = true;
                cachedY0 = y0;
            }
            size_t i = 0;
#if defined(__SSE2__)
            // Four lattice values at a time in the same order of operations as the scalar loop,
            // which finishes the remainder.
            for (const __m128 vty = _mm_set1_ps(ty); i + 4 <= span; i += 4)
            {
                const __m128 u = _mm_loadu_ps(&upper[i]);
                _mm_storeu_ps(&column[i], _mm_add_ps(u, _mm_mul_ps(_mm_sub_ps(_mm_loadu_ps(&lower[i]), u), vty)));
            }
#endif
            for (; i < span; ++i)
                column[i] = upper[i] + (lower[i] - upper[i]) * ty;
            fillRow(pixels + static_cast<size_t>(y) * rowBytes, column.data());
        }
    };
#if defined(__x86_64__) || defined(__i386__)
    // Colours within a million keep every scaled mix far inside an int32 (tints may be any float).
    bool small = true;
    // A single larger colour component sends the whole fill to the table loops, where the mix is
    // clamped before it is scaled.
    for (int i = 0; i < 4; ++i)
        small = small && std::fabs(s.colorA[i]) <= 1e6f && std::fabs(s.colorB[i]) <= 1e6f;
    // Tested before the table is built, because this path computes its colours directly and
    // doesn't need one.
    if (small && UseVectors(kSubstanceFillAvx512))
    {
        forRows([&](uint8_t* p, const float* c) { NoiseRowAvx512(p, layout, c, s.colorA, s.colorB); });
        return;
    }
#endif
    // One entry more than the number of steps, as both ends, 0 and 1024, can occur.
    uint32_t table[kNoiseSteps + 1];
    MixTable(s.colorA, s.colorB, table);
#if defined(__x86_64__) || defined(__i386__)
    if (UseVectors(kSubstanceFillAvx2))
    {
        forRows([&](uint8_t* p, const float* c) { NoiseRowAvx2(p, layout, c, table); });
        return;
    }
#endif
    forRows([&](uint8_t* p, const float* c) { NoiseRow(p, layout, c, table); });
}

// Rows [begin, end) of one graph output into `pixels` (RGBA8, width x height). Solid, gradient
// and checker rows are made once and copied, so they cost little more than the copy; noise
// and images are per pixel.
void FillRows(const SourceView& s, uint8_t* pixels, int width, int height, int begin, int end)
{
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    uint8_t a[4], b[4];
    for (int i = 0; i < 4; ++i)
    {
        a[i] = ToByte(s.colorA[i]);
        b[i] = ToByte(s.colorB[i]);
    }
    auto row = [&](int y) { return pixels + static_cast<size_t>(y) * rowBytes; };
    switch (s.output->kind)
    {
        case substance::kSourceGradient:
        {
            if (begin >= end)
                return;
            uint8_t* first = row(begin);
            for (int x = 0; x < width; ++x)
            {
                // Dividing by width - 1 makes the last column exactly colour B: five columns get
                // 0, 0.25, 0.5, 0.75 and 1. A single column would divide by zero and takes colour
                // A instead.
                const float t = width > 1 ? static_cast<float>(x) / static_cast<float>(width - 1) : 0.0f;
                for (int i = 0; i < 4; ++i)
                    first[x * 4 + i] = Mix(s.colorA[i], s.colorB[i], t);
            }
            for (int y = begin + 1; y < end; ++y)
                std::memcpy(row(y), first, rowBytes);
            return;
        }
        case substance::kSourceChecker:
        {
            // The upper bound also keeps the products below within an int: 2047 * 4096 is about
            // 8.4 million at the largest computed side.
            const int cells = static_cast<int>(std::max(1u, std::min(s.output->param, 4096u)));
            for (int y = begin; y < end; ++y)
            {
                const int cy = y * cells / height;
                // The row above is copied when it lies in the same cell row: with 256 rows and 8
                // cells, rows 0 to 31 are cell row 0 and row 32 starts the next. The test against
                // begin matters for threads, as the row above a band's first belongs to another
                // band and may not be written yet.
                if (y > begin && (y - 1) * cells / height == cy)
                {
                    std::memcpy(row(y), row(y - 1), rowBytes);
                    continue;
                }
                uint8_t* p = row(y);
                for (int x = 0; x < width; ++x)
                    PutColor(p + x * 4, (((x * cells / width) + cy) & 1) != 0 ? b : a);
            }
            return;
        }
        case substance::kSourceNoise:
            FillNoiseRows(s, pixels, width, height, begin, end);
            return;
        case substance::kSourceImage:
            // The view's image already has the output's size, so a band is one contiguous copy.
            if (begin < end)
                std::memcpy(row(begin), s.image.data() + static_cast<size_t>(begin) * rowBytes, static_cast<size_t>(end - begin) * rowBytes);
            return;
        default:
            for (int y = begin; y < end; ++y)
            {
                uint8_t* p = row(y);
                if (y > begin)
                {
                    // Copies from the band's own first row, for the same reason that the checker
                    // stays within its band.
                    std::memcpy(p, row(begin), rowBytes);
                    continue;
                }
                for (int x = 0; x < width; ++x)
                    PutColor(p + x * 4, a);
            }
            return;
    }
}

// Position in linked.inputs, which is not the host's input index. The first match wins, and -1
// means that the identifier is unknown.
int LinkedInputIndex(const SubstanceHandle_& h, uint32_t uid)
{
    for (size_t i = 0; i < h.linked.inputs.size(); ++i)
        if (h.linked.inputs[i].uid == uid)
            return static_cast<int>(i);
    return -1;
}

// Reads a supplied image (RGBA, RGB or grey; 8 or 16 bits per channel) into RGBA8 at the
// output's size, nearest sample. No image, or no pixels: transparent black.
void ResampleImage(const SubstanceTextureInput_* input, int width, int height, std::vector<uint8_t>& out)
{
    out.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    if (input == nullptr || input->mTexture.buffer == nullptr || input->mTexture.level0Width == 0 || input->mTexture.level0Height == 0)
        return;
    const SubstanceTexture_& t = input->mTexture;
    const bool wide = (t.pixelFormat & kSubstancePF_16b) != 0;
    const int base = t.pixelFormat & ~kSubstancePF_16b;
    // A base format other than grey or RGB is read as four channels.
    const int channels = base == kSubstancePF_L ? 1 : (base == kSubstancePF_RGB ? 3 : 4);
    const int channelBytes = wide ? 2 : 1;
    const uint8_t* pixels = static_cast<const uint8_t*>(t.buffer);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            // Scales the coordinate down to a whole source pixel: for a source 256 wide and an
            // output 4 wide, column 1 reads 1 * 256 / 4 = 64. The result stays below the source
            // width because x is below the output width.
            const size_t sx = static_cast<size_t>(x) * t.level0Width / static_cast<size_t>(width);
            const size_t sy = static_cast<size_t>(y) * t.level0Height / static_cast<size_t>(height);
            const uint8_t* p = pixels + (sy * t.level0Width + sx) * static_cast<size_t>(channels * channelBytes);
            uint8_t v[4] = {0, 0, 0, 255};
            // A 16-bit channel is stored low byte first and its high byte is kept, so 0x1234
            // becomes 0x12. Channels the source lacks keep their preset, which leaves grey and RGB
            // images opaque.
            for (int c = 0; c < channels; ++c)
                v[c] = wide ? static_cast<uint8_t>((p[2 * c] | (p[2 * c + 1] << 8)) >> 8) : p[c];
            if (channels == 1)
                v[1] = v[2] = v[0];
            std::memcpy(&out[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4], v, 4);
        }
}

// Number of levels down to 1 x 1, led by the longer side: 256 x 64 has 9.
int FullChain(int width, int height)
{
    int count = 1;
    for (int size = std::max(width, height); size > 1; size >>= 1)
        ++count;
    return count;
}

// Bytes of the tightly packed chain, four per pixel. A side that has reached 1 stays there while
// the other shrinks. A 256 x 256 texture with its 9 levels takes 87381 pixels, or 349524 bytes.
size_t ChainBytes(int width, int height, int levels)
{
    size_t bytes = 0;
    for (int i = 0; i < levels; ++i)
        bytes += static_cast<size_t>(std::max(1, width >> i)) * static_cast<size_t>(std::max(1, height >> i)) * 4;
    return bytes;
}

// Makes each level from the one before it by averaging blocks of 2 x 2 pixels, channel by channel.
// The levels lie one after another, largest first, in the layout that ChainBytes measures, so the
// buffer must have that size and level 0 must be complete.
void BuildMips(uint8_t* pixels, int width, int height, int levels)
{
    uint8_t* src = pixels;
    int w = width, h = height;
    for (int level = 1; level < levels; ++level)
    {
        const int nw = std::max(1, w >> 1), nh = std::max(1, h >> 1);
        uint8_t* dst = src + static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
        for (int y = 0; y < nh; ++y)
            for (int x = 0; x < nw; ++x)
                for (int c = 0; c < 4; ++c)
                {
                    // When a side is already 1, both samples along it are the same pixel: min(2 *
                    // 0 + 1, 0) = 0.
                    const int x0 = std::min(2 * x, w - 1), x1 = std::min(2 * x + 1, w - 1);
                    const int y0 = std::min(2 * y, h - 1), y1 = std::min(2 * y + 1, h - 1);
                    const int sum = src[(y0 * w + x0) * 4 + c] + src[(y0 * w + x1) * 4 + c] + src[(y1 * w + x0) * 4 + c] +
                                    src[(y1 * w + x1) * 4 + c];
                    // Adding 2 rounds to nearest: the bytes 0, 0, 0 and 2 give (2 + 2) / 4 = 1.
                    dst[(y * nw + x) * 4 + c] = static_cast<uint8_t>((sum + 2) / 4);
                }
        src = dst;
        w = nw;
        h = nh;
    }
}

// Splits the rows into contiguous bands and calls `rows` once per band, from several threads at a
// time, so it may write only what belongs to its own rows. The calling thread works on the first
// band and returns after the others have been joined, which lets `rows` refer to the caller's
// locals.
template<class RowFunction>
void ForRows(int height, int threads, RowFunction&& rows)
{
    threads = std::max(1, std::min(threads, height));
    if (threads == 1)
    {
        rows(0, height);
        return;
    }
    std::vector<std::thread> workers;
    // Rounding up can use up the rows before the threads. Five rows on four threads give a step of
    // 2 and the bands 0-2, 2-4 and 4-5; the fourth would begin at 6 and is not started.
    const int step = (height + threads - 1) / threads;
    for (int t = 1; t < threads; ++t)
    {
        const int begin = t * step, end = std::min(height, begin + step);
        if (begin < end)
            workers.emplace_back([&rows, begin, end] { rows(begin, end); });
    }
    rows(0, std::min(height, step));
    for (std::thread& w : workers)
        w.join();
}

// The graph output with this uid; the last one when several share it.
const substance::GraphOutput* FindGraphOutput(const SubstanceHandle_& h, uint32_t uid)
{
    const substance::GraphOutput* found = nullptr;
    for (const substance::GraphOutput& s : h.linked.sources)
        if (s.uid == uid)
            found = &s;
    return found;
}

// What a created output's pixels are computed at: its graph's size input and seed input.
struct ComputeSize
{
    int width = 0, height = 0;
    uint32_t seed = 0;
};

// The size input holds base-2 logarithms, so a value of 9 means 512 pixels. Both are held between
// 0 and 11. Without a size input the output is 256 x 256, and without a seed input the seed is 0.
ComputeSize ReadComputeSize(const SubstanceHandle_& h, const substance::GraphOutput& primary)
{
    int wLog = kDefaultSizeLog2, hLog = kDefaultSizeLog2;
    const int sizeIndex = primary.sizeInput != 0 ? LinkedInputIndex(h, primary.sizeInput) : -1;
    if (sizeIndex >= 0)
    {
        const substance::LinkedInput& size = h.linked.inputs[static_cast<size_t>(sizeIndex)];
        wLog = std::clamp(static_cast<int>(size.values[0]), 0, kMaxSizeLog2);
        hLog = std::clamp(static_cast<int>(size.values[1]), 0, kMaxSizeLog2);
    }
    ComputeSize out;
    const int seedIndex = primary.seedInput != 0 ? LinkedInputIndex(h, primary.seedInput) : -1;
    if (seedIndex >= 0)
        out.seed = static_cast<uint32_t>(static_cast<int32_t>(h.linked.inputs[static_cast<size_t>(seedIndex)].values[0]));
    out.width = 1 << wLog;
    out.height = 1 << hLog;
    return out;
}

// An image output's pixels: the pushed image, locked through the context's callbacks while it
// is resampled; a blank image when the input has no handle index or the host gave no lock.
void ReadSourceImage(SubstanceHandle_& h, SourceView& v, int width, int height)
{
    // Can be -1 for an unknown input, which then matches no entry of h.inputs; a constant input
    // has no entry there either.
    const int linkedIndex = LinkedInputIndex(h, v.output->imageInput);
    unsigned handleIndex = 0;
    bool found = false;
    for (size_t i = 0; i < h.inputs.size(); ++i)
        if (static_cast<int>(h.inputs[i]) == linkedIndex)
        {
            handleIndex = static_cast<unsigned>(i);
            found = true;
        }
    if (!found || h.context->imageLock == nullptr)
    {
        ResampleImage(nullptr, width, height, v.image);
        return;
    }
    SubstanceTextureInput_ wanted;
    wanted.level0Width = static_cast<uint32_t>(width);
    wanted.level0Height = static_cast<uint32_t>(height);
    wanted.pixelFormat = kSubstancePF_RGBA;
    wanted.mipmapCount = 1;
    const SubstanceTextureInput_* pushed = h.images[static_cast<size_t>(linkedIndex)];
    if (pushed != nullptr)
    {
        // Describes the pushed image to the host, with the output's size standing in for a
        // dimension given as 0.
        wanted.pixelFormat = pushed->pixelFormat;
        wanted.level0Width = pushed->level0Width != 0 ? pushed->level0Width : wanted.level0Width;
        wanted.level0Height = pushed->level0Height != 0 ? pushed->level0Height : wanted.level0Height;
    }
    SubstanceTextureInput_* out = nullptr;
    h.context->imageLock(&h, 0, handleIndex, &out, &wanted);
    // The pixels are copied between lock and unlock, so the pushed image's buffer has to be
    // readable by the time the lock callback returns, and is not needed after the unlock.
    ResampleImage(h.images[static_cast<size_t>(linkedIndex)], width, height, v.image);
    if (h.context->imageUnlock != nullptr)
        h.context->imageUnlock(&h, 0, handleIndex, &wanted);
}

constexpr int kChannels = 4;  // RGBA8 throughout
constexpr int kByteValues = 256;

// The graph outputs a created output draws from, each prepared once: an image shared by two
// channels is read once. False when a channel names no graph output.
bool PrepareViews(SubstanceHandle_& h, const substance::CreatedOutput& created, const ComputeSize& size, SourceView (&views)[kChannels])
{
    for (int c = 0; c < kChannels; ++c)
    {
        SourceView& v = views[c];
        // Points into the handle's sources, so channels that name the same output get equal
        // pointers; the sharing here and in PrepareMapping compares them.
        v.output = FindGraphOutput(h, created.channels[c].source);
        if (v.output == nullptr)
            return false;
        v.seed = size.seed;
        for (int i = 0; i < kChannels; ++i)
        {
            v.colorA[i] = static_cast<float>(v.output->colorA[i]) / 255.0f;
            v.colorB[i] = static_cast<float>(v.output->colorB[i]) / 255.0f;
        }
        const int tint = v.output->tintInput != 0 ? LinkedInputIndex(h, v.output->tintInput) : -1;
        if (tint >= 0)
        {
            const substance::LinkedInput& in = h.linked.inputs[static_cast<size_t>(tint)];
            const int n = SubstanceInputComponentCount(in.type);
            // Only colour A is tinted, and components the input doesn't have keep their value: a
            // three-component input leaves alpha alone.
            for (int i = 0; i < n && i < kChannels; ++i)
                v.colorA[i] *= in.values[i];
        }
        if (v.output->kind != substance::kSourceImage)
            continue;
        bool shared = false;
        for (int p = 0; p < c && !shared; ++p)
            if (views[p].output == v.output)
            {
                v.image = views[p].image;
                shared = true;
            }
        if (!shared)
            ReadSourceImage(h, v, size.width, size.height);
    }
    return true;
}

// A created output that copies one graph output as it is is filled in place; any other fills
// each graph output it names once, then maps each channel through a byte table.
struct ChannelMapping
{
    bool identity = false;
    std::vector<uint8_t> sources[kChannels];
    // For each channel, the first channel that uses the same graph output; that one owns the
    // filled buffer. Sources P, Q, P, P give 0, 1, 0, 0.
    int sourceOf[kChannels];
    // Maps a source byte to the output byte, one table per channel.
    uint8_t table[kChannels][kByteValues];
};

void PrepareMapping(const substance::CreatedOutput& created, const SourceView (&views)[kChannels], size_t levelBytes, ChannelMapping& m)
{
    // Identity needs three things at once: no levels to apply, one graph output for the four
    // channels, and each channel taking its own component. A swap of red and blue alone is enough
    // to need the mapping.
    m.identity = created.levels == 0;
    for (int c = 0; c < kChannels; ++c)
        m.identity = m.identity && views[c].output == views[0].output && created.channels[c].component == static_cast<uint32_t>(c);
    if (m.identity)
        return;
    for (int c = 0; c < kChannels; ++c)
    {
        m.sourceOf[c] = c;
        for (int p = 0; p < c; ++p)
            if (views[p].output == views[c].output)
            {
                m.sourceOf[c] = p;
                break;
            }
        if (m.sourceOf[c] == c)
            m.sources[c].resize(levelBytes);
        const substance::ChannelEntry& e = created.channels[c];
        for (int v = 0; v < kByteValues; ++v)
        {
            const float value = static_cast<float>(v) / 255.0f;
            // Level values of 1 and 0 invert the channel: byte 0 becomes 255 and byte 64 becomes
            // 191. Levels outside 0 to 1 are clamped by ToByte.
            m.table[c][v] = created.levels != 0 ? ToByte(e.level0 + (e.level1 - e.level0) * value) : static_cast<uint8_t>(v);
        }
    }
}

void FillLevel0(SubstanceHandle_& h, const substance::CreatedOutput& created, const SourceView (&views)[kChannels], int width,
                int height, uint8_t* pixels)
{
    ChannelMapping m;
    // Done before the threads start, since the bands share the buffers and tables made here.
    PrepareMapping(created, views, static_cast<size_t>(width) * static_cast<size_t>(height) * kChannels, m);
    ForRows(height, h.threads, [&](int begin, int end) {
        if (m.identity)
        {
            FillRows(views[0], pixels, width, height, begin, end);
            return;
        }
        // A band fills its own rows of the source buffers and then reads just those rows, so the
        // threads need no lock or second pass.
        for (int c = 0; c < kChannels; ++c)
            if (m.sourceOf[c] == c)
                FillRows(views[c], m.sources[c].data(), width, height, begin, end);
        for (size_t i = static_cast<size_t>(begin) * static_cast<size_t>(width); i < static_cast<size_t>(end) * static_cast<size_t>(width); ++i)
            for (int c = 0; c < kChannels; ++c)
                pixels[i * kChannels + static_cast<size_t>(c)] = m.table[c][m.sources[m.sourceOf[c]][i * kChannels + created.channels[c].component]];
    });
}

// The computed texture waits for its fetch; one computed before and not fetched is freed.
void KeepComputed(SubstanceHandle_& h, uint32_t uid, uint8_t* pixels, int width, int height, int levels)
{
    SubstanceTexture_ texture;
    texture.buffer = pixels;
    // The narrow fields are wide enough: a side is at most 2048 and a chain has at most 12 levels.
    texture.level0Width = static_cast<uint16_t>(width);
    texture.level0Height = static_cast<uint16_t>(height);
    texture.pixelFormat = kSubstancePF_RGBA;
    texture.channelsOrder = 0;
    texture.mipmapCount = static_cast<uint8_t>(levels);
    auto previous = h.computed.find(uid);
    if (previous != h.computed.end())
        Free(*h.context, previous->second.buffer);
    h.computed[uid] = texture;
}

// Computes one created output and stores it under its identifier. The steps depend on each other:
// the size decides the views' images and the allocation, level 0 must be finished before the
// smaller levels are derived, and the buffer enters the map when complete. On false nothing has
// been stored, and an earlier result stays as it was.
bool Compute(SubstanceHandle_& h, size_t createdIndex)
{
    const substance::CreatedOutput& created = h.linked.outputs[createdIndex];
    // Size and seed come from the graph of the output's first channel.
    const substance::GraphOutput* primary = FindGraphOutput(h, created.channels[0].source);
    if (primary == nullptr)
        return false;
    const ComputeSize size = ReadComputeSize(h, *primary);
    SourceView views[kChannels];
    if (!PrepareViews(h, created, size, views))
        return false;

    const int width = size.width, height = size.height;
    // 0 asks for the full chain, and a larger request is cut to it: 20 levels of a 256 x 256
    // output become 9.
    const int levels = created.mipmaps == 0 ? FullChain(width, height)
                                            : std::min(static_cast<int>(created.mipmaps), FullChain(width, height));
    const size_t bytes = ChainBytes(width, height, levels);
    // Going over the budget notifies the host and does not stop the computation; whether it
    // succeeds is decided by the allocation that follows, so the host can make room in the
    // callback.
    if (h.budget != 0 && bytes > h.budget && h.context->outOfMemory != nullptr)
        h.context->outOfMemory(&h, 0);
    uint8_t* pixels = static_cast<uint8_t*>(Allocate(*h.context, bytes));
    if (pixels == nullptr)
        return false;
    FillLevel0(h, created, views, width, height, pixels);
    BuildMips(pixels, width, height, levels);
    KeepComputed(h, created.uid, pixels, width, height, levels);
    return true;
}

// Frees what the host has not fetched. Buffers already fetched have left the map and are not
// touched.
void DropComputed(SubstanceHandle_& h)
{
    for (auto& [uid, texture] : h.computed)
        Free(*h.context, texture.buffer);
    h.computed.clear();
}
}

unsigned substanceContextInitImpl(SubstanceContext_** context, SubstanceDevice_* device, unsigned, unsigned)
{
    if (context == nullptr)
        return kSubstanceErrorInvalidArgument;
    *context = new SubstanceContext_();
    (*context)->device = device;
    return kSubstanceOk;
}

// The kind decides the type the pointer is cast back to, so the function must have exactly that
// signature. A null function removes the callback, and an unknown kind changes nothing.
unsigned substanceContextSetCallback(SubstanceContext_* context, unsigned kind, void* function)
{
    if (context == nullptr)
        return kSubstanceErrorInvalidArgument;
    switch (kind)
    {
        case kSubstanceCallbackOutputCompleted: context->outputCompleted = reinterpret_cast<SubstanceOutputCompletedCallback>(function); break;
        case kSubstanceCallbackOutOfMemory: context->outOfMemory = reinterpret_cast<SubstanceOutOfMemoryCallback>(function); break;
        case kSubstanceCallbackMalloc: context->malloc = reinterpret_cast<SubstanceMallocCallback>(function); break;
        case kSubstanceCallbackFree: context->free = reinterpret_cast<SubstanceFreeCallback>(function); break;
        case kSubstanceCallbackInputImageLock: context->imageLock = reinterpret_cast<SubstanceInputImageLockCallback>(function); break;
        case kSubstanceCallbackInputImageUnlock: context->imageUnlock = reinterpret_cast<SubstanceInputImageUnlockCallback>(function); break;
        default: return kSubstanceErrorInvalidArgument;
    }
    return kSubstanceOk;
}

// Release the handles first: releasing one frees its textures through this context.
unsigned substanceContextRelease(SubstanceContext_* context)
{
    delete context;
    return kSubstanceOk;
}

namespace
{
// Counts handles from a successful init to their release.
std::atomic<int> g_LiveHandles{0};
}

int substanceLiveHandleCount()
{
    return g_LiveHandles.load(std::memory_order_relaxed);
}

// Decodes and checks the data before the handle is allocated, so a refusal has nothing to undo and
// leaves *handle null. The decoded form holds its own copies, and the caller may drop the data
// afterwards. A size of 0 takes the length from the data's header.
unsigned substanceHandleInit(SubstanceHandle_** handle, SubstanceContext_* context, const unsigned char* data, size_t size, void*)
{
    if (handle == nullptr || context == nullptr || data == nullptr)
        return kSubstanceErrorInvalidArgument;
    *handle = nullptr;
    substance::Linked linked;
    if (!substance::ReadLinked(data, size, linked))
        return kSubstanceErrorBadData;
    // Every channel must name a graph output the data holds.
    for (const substance::CreatedOutput& output : linked.outputs)
        for (const substance::ChannelEntry& c : output.channels)
        {
            // Checked once here, so that the lookups by channel source during a computation find
            // their graph output.
            bool found = false;
            for (const substance::GraphOutput& s : linked.sources)
                found = found || s.uid == c.source;
            if (!found)
                return kSubstanceErrorBadData;
        }
    SubstanceHandle_* h = new SubstanceHandle_();
    h->context = context;
    h->linked = std::move(linked);
    // Constants are left out, which shifts the host's numbering: with a constant first and two
    // adjustable inputs after it, the handle indices 0 and 1 stand for the linked inputs 1 and 2.
    for (size_t i = 0; i < h->linked.inputs.size(); ++i)
        if (!h->linked.inputs[i].constant)
            h->inputs.push_back(i);
    // Sized by the linked inputs, constants included, because it is indexed by linked position.
    h->images.assign(h->linked.inputs.size(), nullptr);
    *handle = h;
    g_LiveHandles.fetch_add(1, std::memory_order_relaxed);
    return kSubstanceOk;
}

unsigned substanceHandleRelease(SubstanceHandle_* handle)
{
    if (handle == nullptr)
        return kSubstanceErrorInvalidArgument;
    DropComputed(*handle);
    delete handle;
    g_LiveHandles.fetch_sub(1, std::memory_order_relaxed);
    return kSubstanceOk;
}

// Takes the host's numbering, the same one that substanceHandlePushSetInput expects, so walking
// the index upwards until it is refused lists the adjustable inputs.
unsigned substanceHandleGetInputDesc(SubstanceHandle_* handle, unsigned index, SubstanceInputDesc_* out)
{
    if (handle == nullptr || out == nullptr)
        return kSubstanceErrorInvalidArgument;
    if (index >= handle->inputs.size())
        return kSubstanceErrorUnknownIdentifier;
    const substance::LinkedInput& input = handle->linked.inputs[handle->inputs[index]];
    out->inputId = input.uid;
    out->inputType = input.type;
    return kSubstanceOk;
}

unsigned substanceHandleGetOutputDesc(SubstanceHandle_* handle, unsigned index, SubstanceOutputDesc_* out)
{
    if (handle == nullptr || out == nullptr)
        return kSubstanceErrorInvalidArgument;
    if (index >= handle->linked.outputs.size())
        return kSubstanceErrorUnknownIdentifier;
    const substance::CreatedOutput& output = handle->linked.outputs[index];
    out->outputId = output.uid;
    out->format = output.format;
    out->mipmaps = output.mipmaps;
    return kSubstanceOk;
}

// Hands over one texture by output identifier. The caller then owns the buffer and must free it,
// and a second fetch of the same result reports that nothing is computed. The time to call it is
// inside the completion callback, as substanceHandleStart drops the rest before it returns.
unsigned substanceHandleGetOutputs(SubstanceHandle_* handle, unsigned, unsigned outputUid, unsigned count, SubstanceTexture_* out)
{
    if (handle == nullptr || out == nullptr || count != 1)
        return kSubstanceErrorInvalidArgument;
    auto found = handle->computed.find(outputUid);
    if (found == handle->computed.end())
        return kSubstanceErrorNothingComputed;
    *out = found->second;
    handle->computed.erase(found);
    return kSubstanceOk;
}

// Stores a value that stays in force for later computations until another is pushed. The index is
// the host's, and the type must equal the declared one. A hint is accepted without storing
// anything.
unsigned substanceHandlePushSetInput(SubstanceHandle_* handle, unsigned options, unsigned index, unsigned type, const void* value,
                                     size_t)
{
    if (handle == nullptr)
        return kSubstanceErrorInvalidArgument;
    if (index >= handle->inputs.size())
        return kSubstanceErrorUnknownIdentifier;
    const size_t linkedIndex = handle->inputs[index];
    substance::LinkedInput& input = handle->linked.inputs[linkedIndex];
    if ((options & kSubstancePushHint) != 0)
        return kSubstanceOk;
    if (type != input.type)
        return kSubstanceErrorWrongType;
    if (type == kSubstanceInputImage)
    {
        // The pointer is kept, not the image, so the descriptor must stay valid through the
        // computations that use it. A null removes the image, and the input then reads as
        // transparent black.
        handle->images[linkedIndex] = static_cast<const SubstanceTextureInput_*>(value);
        return kSubstanceOk;
    }
    const int n = SubstanceInputComponentCount(type);
    if (n == 0 || value == nullptr)
        return kSubstanceErrorWrongType;
    for (int i = 0; i < n; ++i)
    {
        // Values are kept as floats whatever their type, so integers are converted here; `value`
        // must point to at least n elements of four bytes.
        if (SubstanceInputIsInteger(type))
            input.values[i] = static_cast<float>(static_cast<const int32_t*>(value)[i]);
        else
            input.values[i] = static_cast<const float*>(value)[i];
    }
    return kSubstanceOk;
}

unsigned substanceHandlePushOutputs(SubstanceHandle_* handle, unsigned options, const unsigned* uids, unsigned count, size_t)
{
    if (handle == nullptr || (uids == nullptr && count != 0))
        return kSubstanceErrorInvalidArgument;
    if ((options & kSubstancePushHint) != 0)
        return kSubstanceOk;
    // The identifiers are all checked before one is queued, so a refused call leaves the queue
    // unchanged.
    for (unsigned i = 0; i < count; ++i)
    {
        bool known = false;
        for (const substance::CreatedOutput& output : handle->linked.outputs)
            known = known || output.uid == uids[i];
        if (!known)
            return kSubstanceErrorUnknownIdentifier;
    }
    // An output already waiting is not queued again and is computed once.
    for (unsigned i = 0; i < count; ++i)
        if (std::find(handle->pending.begin(), handle->pending.end(), uids[i]) == handle->pending.end())
            handle->pending.push_back(uids[i]);
    return kSubstanceOk;
}

// Computes the queued outputs in order on the current input values, calling the completion
// callback after each success, and returns when the work is finished. One failed output doesn't
// stop those after it; the result then reports the failure.
unsigned substanceHandleStart(SubstanceHandle_* handle, unsigned)
{
    if (handle == nullptr)
        return kSubstanceErrorInvalidArgument;
    std::vector<uint32_t> pending;
    // The queue is emptied up front, so outputs pushed from a callback wait for the next start and
    // can't disturb this loop.
    pending.swap(handle->pending);
    unsigned result = kSubstanceOk;
    for (uint32_t uid : pending)
        for (size_t i = 0; i < handle->linked.outputs.size(); ++i)
        {
            if (handle->linked.outputs[i].uid != uid)
                continue;
            if (!Compute(*handle, i))
            {
                result = kSubstanceErrorOutOfMemory;
                continue;
            }
            if (handle->context->outputCompleted != nullptr)
                handle->context->outputCompleted(handle, static_cast<unsigned>(i), 0);
        }
    // What nobody fetched is dropped: its buffer would otherwise outlive the computation.
    DropComputed(*handle);
    return result;
}

// Forgets the queued outputs without computing them; input values stay.
unsigned substanceHandleFlush(SubstanceHandle_* handle)
{
    if (handle == nullptr)
        return kSubstanceErrorInvalidArgument;
    handle->pending.clear();
    return kSubstanceOk;
}

// Sets the number of threads and the memory budget for later computations. Four processors marked
// for use on a machine with two give 2 threads, and none marked still gives 1.
unsigned substanceHandleSwitchHard(SubstanceHandle_* handle, unsigned, const SubstanceHardResources_* resources, void*, unsigned)
{
    if (handle == nullptr || resources == nullptr)
        return kSubstanceErrorInvalidArgument;
    int cores = 0;
    for (uint8_t use : resources->cpusUse)
        cores += use == kSubstanceCpuUse ? 1 : 0;
    // The library may report 0 when it can't tell, hence the lower bound.
    const int hardware = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    handle->threads = std::max(1, std::min(cores, hardware));
    handle->budget = resources->systemMemoryBudget;
    return kSubstanceOk;
}

int substanceHandleThreadCount(const SubstanceHandle_* handle)
{
    return handle != nullptr ? handle->threads : 0;
}

uint32_t substanceHandleMemoryBudget(const SubstanceHandle_* handle)
{
    return handle != nullptr ? handle->budget : 0;
}

// Fills a caller's buffer of width * height * 4 bytes with one pattern, without a context or
// handle and on the calling thread alone. It runs the same row code as a computation.
void substanceFillPattern(uint8_t* pixels, int width, int height, unsigned kind, unsigned param, const uint8_t colorA[4],
                          const uint8_t colorB[4], uint32_t seed)
{
    substance::GraphOutput output;
    // An image or unknown kind falls back to solid, since this view has no image to copy from.
    output.kind = static_cast<uint8_t>(kind < substance::kSourceImage ? kind : static_cast<unsigned>(substance::kSourceSolid));
    output.param = param;
    SourceView view;
    view.output = &output;
    view.seed = seed;
    for (int i = 0; i < 4; ++i)
    {
        view.colorA[i] = static_cast<float>(colorA[i]) / 255.0f;
        view.colorB[i] = static_cast<float>(colorB[i]) / 255.0f;
    }
    FillRows(view, pixels, width, height, 0, height);
}

// Takes effect for noise fills that start afterwards, in handles as well. It changes speed and not
// pixels, and a level the processor lacks stays unused even when allowed.
void substanceFillLimitVectors(unsigned widest)
{
    gWidestVectors.store(widest, std::memory_order_relaxed);
}
