// Row kernels of the integer formats: conversions between every pair the table names, point
// stretches by pixel size and bilinear stretches by channel layout.
#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <type_traits>
#include <utility>

#include "Runtime/Graphics/GfxImage/ImageBlitter.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define DERUD_BYTE_SHUFFLES 1
#endif

namespace prcore
{
namespace
{
// Channels are handled in the order A, R, G, B; bits 0 means the layout lacks the channel.
struct TexFormatI8
{
    static constexpr int kBytes = 1, kBits[4] = {0, 8, 8, 8};
    static constexpr bool kLuminance = true;
    static void Load(const uint8_t* p, unsigned c[4]) { c[0] = 0; c[1] = c[2] = c[3] = p[0]; }
    static void Store(uint8_t* p, const unsigned c[4]) { p[0] = uint8_t(c[1]); }  // c[1] holds L
};
struct TexFormatA8
{
    static constexpr int kBytes = 1, kBits[4] = {8, 0, 0, 0};
    static constexpr bool kLuminance = false;
    static void Load(const uint8_t* p, unsigned c[4]) { c[0] = p[0]; c[1] = c[2] = c[3] = 0; }
    static void Store(uint8_t* p, const unsigned c[4]) { p[0] = uint8_t(c[0]); }
};
// A 16-bit little-endian word with fields at the given shifts (A, R, G, B).
template <int BA, int SA, int BR, int SR, int BG, int SG, int BB, int SB>
struct Packed16Layout
{
    static constexpr int kBytes = 2, kBits[4] = {BA, BR, BG, BB};
    static constexpr int kShift[4] = {SA, SR, SG, SB};
    static constexpr bool kLuminance = false;
    static void Load(const uint8_t* p, unsigned c[4])
    {
        const unsigned v = p[0] | (p[1] << 8);
        for (int i = 0; i < 4; ++i)
            c[i] = kBits[i] ? (v >> kShift[i]) & ((1u << kBits[i]) - 1u) : 0;
    }
    static void Store(uint8_t* p, const unsigned c[4])
    {
        unsigned v = 0;
        for (int i = 0; i < 4; ++i)
            if (kBits[i])
                v |= c[i] << kShift[i];
        p[0] = uint8_t(v);
        p[1] = uint8_t(v >> 8);
    }
};
typedef Packed16Layout<0, 0, 5, 11, 6, 5, 5, 0> TexFormatRGB565;
typedef Packed16Layout<4, 12, 4, 8, 4, 4, 4, 0> TexFormatARGB4444;
typedef Packed16Layout<4, 0, 4, 12, 4, 8, 4, 4> TexFormatRGBA4444;
// Bytes in memory order; each entry is the channel (0 A, 1 R, 2 G, 3 B) the byte holds.
template <int N, int C0, int C1, int C2, int C3 = -1>
struct ByteLayout
{
    static constexpr int kBytes = N;
    static constexpr int kOrder[4] = {C0, C1, C2, C3};
    static constexpr int kBits[4] = {N == 4 ? 8 : 0, 8, 8, 8};
    static constexpr bool kLuminance = false;
    static void Load(const uint8_t* p, unsigned c[4])
    {
        c[0] = 0;
        for (int i = 0; i < N; ++i)
            c[kOrder[i]] = p[i];
    }
    static void Store(uint8_t* p, const unsigned c[4])
    {
        for (int i = 0; i < N; ++i)
            p[i] = uint8_t(c[kOrder[i]]);
    }
};
typedef ByteLayout<3, 1, 2, 3> TexFormatRGB888;
typedef ByteLayout<3, 3, 2, 1> TexFormatBGR888;
typedef ByteLayout<4, 0, 1, 2, 3> TexFormatARGB8888;
typedef ByteLayout<4, 1, 2, 3, 0> TexFormatRGBA8888;
typedef ByteLayout<4, 3, 2, 1, 0> TexFormatBGRA8888;
typedef ByteLayout<4, 0, 3, 2, 1> TexFormatABGR8888;

struct PalMono
{
    uint8_t entries[256][4];
    PalMono()
    {
        for (int i = 0; i < 256; ++i)
        {
            entries[i][0] = uint8_t(float(i) * 0.299f);
            entries[i][1] = uint8_t(float(i) * 0.587f);
            entries[i][2] = uint8_t(float(i) * 0.114f);
            entries[i][3] = 0;
        }
    }
};
// A function-local static: built once, thread-safe, constant afterwards.
const PalMono& Mono()
{
    static const PalMono table;
    return table;
}

// Widening replicates the top bits into the new low bits; narrowing keeps the top bits.
inline unsigned Rebits(unsigned v, int from, int to)
{
    if (from == to)
        return v;
    if (to < from)
        return v >> (from - to);
    return (v << (to - from)) | (v >> (2 * from - to));
}

template <class T, class = void>
struct IsByteLayout : std::false_type {};
template <class T>
struct IsByteLayout<T, std::void_t<decltype(T::kOrder)>> : std::true_type {};

// Between two byte layouts every destination byte is one source byte or a constant: -1 for an
// opaque alpha, else the source byte's index.
template <class From, class To>
constexpr std::array<int, 4> ByteMap()
{
    std::array<int, 4> map = {-1, -1, -1, -1};
    for (int j = 0; j < To::kBytes; ++j)
        for (int i = 0; i < From::kBytes; ++i)
            if (From::kOrder[i] == To::kOrder[j])
                map[size_t(j)] = i;
    return map;
}

inline uint32_t LoadWord(const uint8_t* p)
{
    uint32_t w;
    std::memcpy(&w, p, 4);
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    w = __builtin_bswap32(w);
#endif
    return w;
}
inline void StoreWord(uint8_t* p, uint32_t w)
{
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    w = __builtin_bswap32(w);
#endif
    std::memcpy(p, &w, 4);
}

// One destination pixel of a 4-byte layout from the source bytes packed little-endian in w:
// each byte moved by a constant shift, an opaque alpha as a constant.
constexpr uint32_t OpaqueBits(const std::array<int, 4>& map)
{
    uint32_t bits = 0;
    for (int j = 0; j < 4; ++j)
        if (map[size_t(j)] < 0)
            bits |= 0xFFu << (8 * j);
    return bits;
}
// The destination bytes that come from the source byte `shift` places below them (above for a
// negative shift): moving every byte alone took twelve operations per pixel; moving each group
// of bytes that travel the same distance at once takes two, and a reorder such as ARGB to RGBA
// has only two groups.
template <class From, class To>
constexpr uint32_t ShiftGroupMask(int shift)
{
    constexpr std::array<int, 4> map = ByteMap<From, To>();
    uint32_t mask = 0;
    for (int j = 0; j < 4; ++j)
        if (map[size_t(j)] >= 0 && j - map[size_t(j)] == shift)
            mask |= 0xFFu << (8 * j);
    return mask;
}

// A word of one pixel (uint32_t), of two pixels side by side (uint64_t: a byte shifted across the
// middle always lands outside its group's mask) or four lanes of one pixel each.
typedef uint32_t Pixels4 __attribute__((vector_size(16)));
template <class W>
constexpr W Replicate(uint32_t mask)
{
    if constexpr (std::is_same_v<W, uint64_t>)
        return uint64_t(mask) | (uint64_t(mask) << 32);
    else if constexpr (std::is_same_v<W, Pixels4>)
        return Pixels4{mask, mask, mask, mask};
    else
        return mask;
}

template <class From, class To, int Shift, class W>
inline W ShiftGroup(W w)
{
    constexpr uint32_t mask = ShiftGroupMask<From, To>(Shift);
    if constexpr (mask == 0)
        return W{};
    else if constexpr (Shift >= 0)
        return (w << (8 * Shift)) & Replicate<W>(mask);
    else
        return (w >> (-8 * Shift)) & Replicate<W>(mask);
}

// Each destination pixel from the source bytes packed little-endian in its word; bytes with no
// source are 0 (the callers add an opaque alpha).
template <class From, class To, class W>
inline W MoveBytes(W w)
{
    return ShiftGroup<From, To, -3>(w) | ShiftGroup<From, To, -2>(w) | ShiftGroup<From, To, -1>(w) | ShiftGroup<From, To, 0>(w) |
           ShiftGroup<From, To, 1>(w) | ShiftGroup<From, To, 2>(w) | ShiftGroup<From, To, 3>(w);
}

inline uint64_t LoadPair(const uint8_t* p)
{
    uint64_t w;
    std::memcpy(&w, p, 8);
    return w;
}
inline void StorePair(uint8_t* p, uint64_t w) { std::memcpy(p, &w, 8); }

std::atomic<bool> gByteShufflesAllowed{true};

#if DERUD_BYTE_SHUFFLES
// One byte shuffle moves four pixels of any byte layout into any other (the processors of this
// machine class have it, the baseline the engine is compiled for does not): about three times
// the speed of the shifts below, which are what a read-back spends most of its time in.
bool UseByteShuffles()
{
    static const bool supported = __builtin_cpu_supports("ssse3");
    return supported && gByteShufflesAllowed.load(std::memory_order_relaxed);
}

// For each destination byte of a group of pixels, the source byte it takes, or `none` (the byte
// shuffle of four pixels takes 0x80 for a zero, the sixteen-pixel permute's table takes -1).
template <class From, class To, size_t Pixels>
constexpr std::array<int8_t, Pixels * 4> ShuffleControl(int8_t none)
{
    constexpr std::array<int, 4> map = ByteMap<From, To>();
    std::array<int8_t, Pixels * 4> control = {};
    for (int o = 0; o < int(Pixels * 4); ++o)
    {
        const int pixel = o / To::kBytes, j = o % To::kBytes;
        control[size_t(o)] = pixel < int(Pixels) && map[size_t(j)] >= 0 ? int8_t(pixel * From::kBytes + map[size_t(j)]) : none;
    }
    return control;
}

// Returns how many pixels it moved: whole groups of four, stopping where a 16-byte load or
// store would leave the row (three-byte rows use 12 of the 16 bytes).
template <class From, class To>
__attribute__((target("ssse3"))) uint32_t RemapBytesShuffled(const uint8_t* s, uint8_t* d, uint32_t width)
{
    static constexpr std::array<int8_t, 16> control = ShuffleControl<From, To, 4>(int8_t(-128));
    const __m128i shuffle = _mm_loadu_si128(reinterpret_cast<const __m128i*>(control.data()));
    const __m128i opaque = _mm_set1_epi32(int(To::kBytes == 4 ? OpaqueBits(ByteMap<From, To>()) : 0u));
    constexpr uint32_t slack = From::kBytes == 3 || To::kBytes == 3 ? 2 : 0;
    uint32_t i = 0;
    for (; i + 4 + slack <= width; i += 4, s += 4 * From::kBytes, d += 4 * To::kBytes)
    {
        __m128i v = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s)), shuffle);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_or_si128(v, opaque));
    }
    return i;
}

// Sixteen pixels per byte permute where the processor has them over 512-bit vectors (a frame's
// worth of pixels moves about three times faster than four at a time).
bool UseWideByteShuffles()
{
    static const bool supported = __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vbmi");
    return supported && UseByteShuffles();
}

template <class From, class To>
constexpr std::array<int8_t, 64> WideShuffleIndexes()
{
    std::array<int8_t, 64> indexes = ShuffleControl<From, To, 16>(int8_t(-1));
    for (int8_t& index : indexes)
        index = index < 0 ? int8_t(0) : index;
    return indexes;
}

template <class From, class To>
constexpr uint64_t WideShuffleTaken()
{
    constexpr std::array<int8_t, 64> control = ShuffleControl<From, To, 16>(int8_t(-1));
    uint64_t taken = 0;
    for (int o = 0; o < 64; ++o)
        if (control[size_t(o)] >= 0)
            taken |= uint64_t(1) << o;
    return taken;
}

// Returns how many pixels it moved: whole groups of sixteen. Loads and stores are masked to the
// group's own bytes (48 for three-byte layouts), so nothing outside the row is touched.
template <class From, class To>
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) uint32_t RemapBytesWide(const uint8_t* s, uint8_t* d, uint32_t width)
{
    static constexpr std::array<int8_t, 64> indexes = WideShuffleIndexes<From, To>();
    constexpr __mmask64 taken = WideShuffleTaken<From, To>();
    constexpr __mmask64 loaded = From::kBytes == 4 ? ~uint64_t(0) : (uint64_t(1) << (16 * From::kBytes)) - 1;
    constexpr __mmask64 stored = To::kBytes == 4 ? ~uint64_t(0) : (uint64_t(1) << (16 * To::kBytes)) - 1;
    const __m512i index = _mm512_loadu_si512(indexes.data());
    const __m512i opaque = _mm512_set1_epi32(int(To::kBytes == 4 ? OpaqueBits(ByteMap<From, To>()) : 0u));
    uint32_t i = 0;
    for (; i + 16 <= width; i += 16, s += 16 * From::kBytes, d += 16 * To::kBytes)
    {
        const __m512i v = _mm512_maskz_loadu_epi8(loaded, s);
        _mm512_mask_storeu_epi8(d, stored, _mm512_or_si512(_mm512_maskz_permutexvar_epi8(taken, index, v), opaque));
    }
    return i;
}
#endif

template <class From, class To>
void RemapBytes(const InnerInfo* info)
{
    constexpr std::array<int, 4> map = ByteMap<From, To>();
    const uint8_t* s = static_cast<const uint8_t*>(info->src);
    uint8_t* d = static_cast<uint8_t*>(info->dest);
    const uint32_t width = info->width;
    uint32_t i = 0;
#if DERUD_BYTE_SHUFFLES
    if (UseByteShuffles())
    {
        if (UseWideByteShuffles())
        {
            i = RemapBytesWide<From, To>(s, d, width);
            s += size_t(i) * From::kBytes;
            d += size_t(i) * To::kBytes;
        }
        const uint32_t moved = RemapBytesShuffled<From, To>(s, d, width - i);
        i += moved;
        s += size_t(moved) * From::kBytes;
        d += size_t(moved) * To::kBytes;
    }
#endif
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    if constexpr (To::kBytes == 4 && From::kBytes == 4)
    {
        // Four pixels at once: the same bytes as the loop at the end.
        for (; i + 4 <= width; i += 4, s += 16, d += 16)
        {
            Pixels4 w;
            std::memcpy(&w, s, 16);
            w = MoveBytes<From, To>(w) | OpaqueBits(map);
            std::memcpy(d, &w, 16);
        }
    }
    if constexpr (To::kBytes == 4 && From::kBytes == 3)
    {
        // Four pixels from 12 bytes, spread into two words of two pixels each.
        constexpr uint64_t opaque = Replicate<uint64_t>(OpaqueBits(map));
        for (; i + 4 <= width; i += 4, s += 12, d += 16)
        {
            const uint64_t q = LoadPair(s);
            const uint64_t w2 = LoadWord(s + 8);
            const uint64_t lo = (q & 0xFFFFFFu) | ((q << 8) & 0xFFFFFF00000000u);
            const uint64_t hi = ((q >> 48) | ((w2 & 0xFFu) << 16)) | ((w2 >> 8) << 32);
            StorePair(d, MoveBytes<From, To>(lo) | opaque);
            StorePair(d + 8, MoveBytes<From, To>(hi) | opaque);
        }
    }
    if constexpr (To::kBytes == 3 && From::kBytes == 4)
    {
        // Four pixels into 12 bytes: each word of two pixels keeps its six colour bytes.
        for (; i + 4 <= width; i += 4, s += 16, d += 12)
        {
            const uint64_t q0 = MoveBytes<From, To>(LoadPair(s)), q1 = MoveBytes<From, To>(LoadPair(s + 8));
            const uint64_t t0 = (q0 & 0xFFFFFFu) | ((q0 >> 8) & 0xFFFFFF000000u);
            const uint64_t t1 = (q1 & 0xFFFFFFu) | ((q1 >> 8) & 0xFFFFFF000000u);
            StorePair(d, t0 | (t1 << 48));
            StoreWord(d + 8, uint32_t(t1 >> 16));
        }
    }
#endif
    if constexpr (To::kBytes == 4 && From::kBytes == 4)
    {
        for (; i < width; ++i, s += 4, d += 4)
            StoreWord(d, MoveBytes<From, To>(LoadWord(s)) | OpaqueBits(map));
        return;
    }
    for (; i < width; ++i, s += From::kBytes, d += To::kBytes)
        for (int j = 0; j < To::kBytes; ++j)
            d[j] = map[size_t(j)] < 0 ? uint8_t(255) : s[map[size_t(j)]];
}

template <class From, class To>
void RemapGeneric(const InnerInfo* info)
{
    // The common 8-bit reorders (ARGB32 to RGBA32, RGB24 to ARGB32 ...) as plain byte moves.
    if constexpr (IsByteLayout<From>::value && IsByteLayout<To>::value)
    {
        RemapBytes<From, To>(info);
        return;
    }
    const uint8_t* s = static_cast<const uint8_t*>(info->src);
    uint8_t* d = static_cast<uint8_t*>(info->dest);
    const PalMono& mono = Mono();
    for (uint32_t i = 0; i < info->width; ++i, s += From::kBytes, d += To::kBytes)
    {
        unsigned in[4], out[4];
        From::Load(s, in);
        if constexpr (To::kLuminance)
        {
            const unsigned r = Rebits(in[1], From::kBits[1], 8), g = Rebits(in[2], From::kBits[2], 8),
                           b = Rebits(in[3], From::kBits[3], 8);
            out[0] = 0;
            out[1] = unsigned(mono.entries[r][0]) + mono.entries[g][1] + mono.entries[b][2];
        }
        else
        {
            for (int c = 0; c < 4; ++c)
            {
                if (!To::kBits[c])
                    out[c] = 0;
                else if (From::kBits[c])
                    out[c] = Rebits(in[c], From::kBits[c], To::kBits[c]);
                else  // a missing alpha is opaque; only Alpha8 lacks colours, which become 0
                    out[c] = c == 0 ? (1u << To::kBits[c]) - 1u : 0;
            }
        }
        To::Store(d, out);
    }
}

template <int N>
void InnerStretch(const InnerInfo* info)
{
    const uint8_t* s = static_cast<const uint8_t*>(info->src);
    uint8_t* d = static_cast<uint8_t*>(info->dest);
    uint32_t u = info->u;
    for (uint32_t i = 0; i < info->width; ++i, u += info->du, d += N)
        std::memcpy(d, s + size_t(u >> 16) * N, N);
}

// Byte-wise bilinear with 8-bit weights (I8, RGB888 and every 4-byte layout: the channel order
// does not matter).
template <int N>
void InnerStretchBytesBilinear(const InnerInfo* info)
{
    const uint8_t* r0 = static_cast<const uint8_t*>(info->src);
    const uint8_t* r1 = static_cast<const uint8_t*>(info->src2);
    uint8_t* d = static_cast<uint8_t*>(info->dest);
    const unsigned fy = (info->vfrac & 0xFFFF) >> 8;
    const uint32_t last = info->srcWidth ? info->srcWidth - 1 : 0;
    uint32_t p = info->u;
    for (uint32_t i = 0; i < info->width; ++i, p += info->du, d += N)
    {
        const uint32_t x = p >> 16, xr = std::min(x + 1, last);
        const unsigned fx = (p & 0xFFFF) >> 8;
        for (int c = 0; c < N; ++c)
        {
            const unsigned top = ((256 - fx) * r0[x * N + c] + fx * r0[xr * N + c]) >> 8;
            const unsigned bottom = ((256 - fx) * r1[x * N + c] + fx * r1[xr * N + c]) >> 8;
            d[c] = uint8_t(((256 - fy) * top + fy * bottom) >> 8);
        }
    }
}

// Bilinear over the fields of a 16-bit word, each at its own width, with weights of `Bits` bits.
template <class Layout, int Bits>
void InnerStretchPackedBilinear(const InnerInfo* info)
{
    const uint8_t* r0 = static_cast<const uint8_t*>(info->src);
    const uint8_t* r1 = static_cast<const uint8_t*>(info->src2);
    uint8_t* d = static_cast<uint8_t*>(info->dest);
    constexpr unsigned kOne = 1u << Bits;
    const unsigned fy = (info->vfrac & 0xFFFF) >> (16 - Bits);
    const uint32_t last = info->srcWidth ? info->srcWidth - 1 : 0;
    uint32_t p = info->u;
    for (uint32_t i = 0; i < info->width; ++i, p += info->du, d += 2)
    {
        const uint32_t x = p >> 16, xr = std::min(x + 1, last);
        const unsigned fx = (p & 0xFFFF) >> (16 - Bits);
        unsigned a[4], b[4], c[4], e[4], out[4];
        Layout::Load(r0 + x * 2, a);
        Layout::Load(r0 + xr * 2, b);
        Layout::Load(r1 + x * 2, c);
        Layout::Load(r1 + xr * 2, e);
        for (int k = 0; k < 4; ++k)
        {
            const unsigned top = ((kOne - fx) * a[k] + fx * b[k]) >> Bits;
            const unsigned bottom = ((kOne - fx) * c[k] + fx * e[k]) >> Bits;
            out[k] = ((kOne - fy) * top + fy * bottom) >> Bits;
        }
        Layout::Store(d, out);
    }
}

// Position of each format among the integer kernels; the two -1 entries match nothing.
const int32_t gIntegerRemapBlitFormats[13] = {-1, 1001, 1, 7, 3, -1, 2, 5, 8, 1000, 13, 14, 4};
enum
{
    kI8 = 1, kA8 = 2, k565 = 3, kRGB = 4, k4444 = 6, kARGB = 7, kBGR = 8, kABGR = 9, kRGBA4444 = 10, kBGRA = 11, kRGBA = 12
};

struct RemapTable
{
    InnerFunc cells[13][13] = {};
    template <class From, class To>
    void Set(int from, int to) { cells[from][to] = &RemapGeneric<From, To>; }
    RemapTable()
    {
        Set<TexFormatI8, TexFormatRGB565>(kI8, k565);
        Set<TexFormatI8, TexFormatRGB888>(kI8, kRGB);
        Set<TexFormatI8, TexFormatARGB4444>(kI8, k4444);
        Set<TexFormatI8, TexFormatARGB8888>(kI8, kARGB);
        Set<TexFormatA8, TexFormatARGB8888>(kA8, kARGB);
        Set<TexFormatRGB565, TexFormatI8>(k565, kI8);
        Set<TexFormatRGB565, TexFormatRGB888>(k565, kRGB);
        Set<TexFormatRGB565, TexFormatARGB4444>(k565, k4444);
        Set<TexFormatRGB565, TexFormatARGB8888>(k565, kARGB);
        Set<TexFormatRGB565, TexFormatBGR888>(k565, kBGR);
        Set<TexFormatRGB888, TexFormatI8>(kRGB, kI8);
        Set<TexFormatRGB888, TexFormatRGB565>(kRGB, k565);
        Set<TexFormatRGB888, TexFormatARGB4444>(kRGB, k4444);
        Set<TexFormatRGB888, TexFormatARGB8888>(kRGB, kARGB);
        Set<TexFormatARGB4444, TexFormatI8>(k4444, kI8);
        Set<TexFormatARGB4444, TexFormatRGB565>(k4444, k565);
        Set<TexFormatARGB4444, TexFormatRGB888>(k4444, kRGB);
        Set<TexFormatARGB4444, TexFormatARGB8888>(k4444, kARGB);
        Set<TexFormatARGB4444, TexFormatABGR8888>(k4444, kABGR);
        Set<TexFormatARGB8888, TexFormatI8>(kARGB, kI8);
        Set<TexFormatARGB8888, TexFormatA8>(kARGB, kA8);
        Set<TexFormatARGB8888, TexFormatRGB565>(kARGB, k565);
        Set<TexFormatARGB8888, TexFormatRGB888>(kARGB, kRGB);
        Set<TexFormatARGB8888, TexFormatARGB4444>(kARGB, k4444);
        Set<TexFormatARGB8888, TexFormatBGR888>(kARGB, kBGR);
        Set<TexFormatARGB8888, TexFormatABGR8888>(kARGB, kABGR);
        Set<TexFormatARGB8888, TexFormatRGBA4444>(kARGB, kRGBA4444);
        Set<TexFormatARGB8888, TexFormatBGRA8888>(kARGB, kBGRA);
        Set<TexFormatARGB8888, TexFormatRGBA8888>(kARGB, kRGBA);
        Set<TexFormatBGR888, TexFormatARGB8888>(kBGR, kARGB);
        Set<TexFormatABGR8888, TexFormatARGB8888>(kABGR, kARGB);
        Set<TexFormatRGBA4444, TexFormatARGB8888>(kRGBA4444, kARGB);
        Set<TexFormatRGBA4444, TexFormatABGR8888>(kRGBA4444, kABGR);
        Set<TexFormatBGRA8888, TexFormatARGB8888>(kBGRA, kARGB);
        Set<TexFormatBGRA8888, TexFormatABGR8888>(kBGRA, kABGR);
        Set<TexFormatRGBA8888, TexFormatARGB8888>(kRGBA, kARGB);
        Set<TexFormatRGBA8888, TexFormatABGR8888>(kRGBA, kABGR);
    }
};
const RemapTable gIntegerRemapBlitTable;

// Between two 8-bit byte layouts the table's two steps through ARGB32 (a missing alpha made
// opaque, then dropped where the destination has none) give the bytes of one direct move.
struct ByteRemapTable
{
    InnerFunc cells[13][13] = {};
    template <class From, class To>
    void Set(int from, int to) { cells[from][to] = &RemapBytes<From, To>; }
    template <class From>
    void Row(int from)
    {
        Set<From, TexFormatRGB888>(from, kRGB);
        Set<From, TexFormatBGR888>(from, kBGR);
        Set<From, TexFormatARGB8888>(from, kARGB);
        Set<From, TexFormatRGBA8888>(from, kRGBA);
        Set<From, TexFormatBGRA8888>(from, kBGRA);
        Set<From, TexFormatABGR8888>(from, kABGR);
    }
    ByteRemapTable()
    {
        Row<TexFormatRGB888>(kRGB);
        Row<TexFormatBGR888>(kBGR);
        Row<TexFormatARGB8888>(kARGB);
        Row<TexFormatRGBA8888>(kRGBA);
        Row<TexFormatBGRA8888>(kBGRA);
        Row<TexFormatABGR8888>(kABGR);
    }
};
const ByteRemapTable gByteRemapTable;

const InnerFunc gIntegerPointFilterTable[4] = {&InnerStretch<1>, &InnerStretch<2>, &InnerStretch<3>, &InnerStretch<4>};

const InnerFunc gIntegerBilitearFilterTable[13] = {
    nullptr,
    &InnerStretchBytesBilinear<1>,                               // I8
    &InnerStretchBytesBilinear<1>,                               // Alpha8
    &InnerStretchPackedBilinear<TexFormatRGB565, 5>,             // RGB565
    &InnerStretchBytesBilinear<3>,                               // RGB24
    nullptr,
    &InnerStretchPackedBilinear<TexFormatARGB4444, 4>,           // ARGB4444
    &InnerStretchBytesBilinear<4>,                               // ARGB32
    &InnerStretchBytesBilinear<3>,                               // BGR24
    &InnerStretchBytesBilinear<4>,                               // ABGR32
    &InnerStretchPackedBilinear<TexFormatARGB4444, 4>,           // RGBA4444 (four 4-bit fields alike)
    &InnerStretchBytesBilinear<4>,                               // BGRA32
    &InnerStretchBytesBilinear<4>,                               // RGBA32
};
}

const uint8_t (&GetPalMono())[256][4]
{
    return Mono().entries;
}

namespace detail
{
int IntegerFormatIndex(TextureFormat format)
{
    for (int i = 0; i < 13; ++i)
        if (gIntegerRemapBlitFormats[i] == static_cast<int32_t>(format))
            return i;
    return -1;
}

InnerFunc IntegerRemapKernel(int from, int to)
{
    if (from < 0 || to < 0)
        return nullptr;
    return gIntegerRemapBlitTable.cells[from][to];
}

InnerFunc IntegerByteRemapKernel(int from, int to)
{
    if (from < 0 || to < 0)
        return nullptr;
    return gByteRemapTable.cells[from][to];
}

void AllowByteShuffles(bool allowed)
{
    gByteShufflesAllowed.store(allowed, std::memory_order_relaxed);
}

InnerFunc IntegerPointKernel(int bytesPerPixel)
{
    return bytesPerPixel >= 1 && bytesPerPixel <= 4 ? gIntegerPointFilterTable[bytesPerPixel - 1] : nullptr;
}

InnerFunc IntegerBilinearKernel(int index)
{
    return index >= 0 ? gIntegerBilitearFilterTable[index] : nullptr;
}
}
}
