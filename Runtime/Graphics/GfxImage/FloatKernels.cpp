// Row kernels of the float and half formats: every ordered pair of the eight formats, and each
// of them to and from ARGB32.
#include <Imath/half.h>

#include <cstring>
#include <utility>

#include "Runtime/Graphics/GfxImage/ImageBlitter.h"
#include "Runtime/Math/FloatToHalfConverter.h"

namespace prcore
{
namespace
{
// Storage positions of R, G, B and A inside a pixel (-1: absent); values are halves or floats.
template <int NR, int NG, int NB, int NA, int Count, bool Half>
struct FloatLayout
{
    // Indexed by channel in the order R, G, B, A; the value is the slot in the pixel. ARGBFloat
    // gives {1, 2, 3, 0}: red is the second stored value and alpha the first.
    static constexpr int kIndex[4] = {NR, NG, NB, NA};
    static constexpr int kCount = Count;
    static constexpr bool kHalf = Half;
    // The stride from one pixel to the next: RGBAHalf takes 4 * 2 = 8 bytes, RGBFloat 3 * 4 = 12.
    static constexpr int kBytes = Count * (Half ? 2 : 4);

    // Missing channels read as 1.
    static void Load(const uint8_t* p, float c[4])
    {
        for (int i = 0; i < 4; ++i)
        {
            if (kIndex[i] < 0)
                c[i] = 1.0f;
            else if constexpr (Half)
            {
                // memcpy rather than a cast pointer, so a row may start at any byte address.
                uint16_t h;
                std::memcpy(&h, p + 2 * kIndex[i], 2);
                c[i] = HalfToFloat(h);
            }
            else
                std::memcpy(&c[i], p + 4 * kIndex[i], 4);
        }
    }
    static void Store(uint8_t* p, const float c[4])
    {
        for (int i = 0; i < 4; ++i)
        {
            // A channel the target lacks is dropped. Going from RGBA to R and back therefore
            // returns G, B and A as 1, not as they were.
            if (kIndex[i] < 0)
                continue;
            if constexpr (Half)
            {
                // Imath's conversion rounds the mantissa (the engine's FloatToHalf truncates).
                const uint16_t h = Imath::half(c[i]).bits();
                std::memcpy(p + 2 * kIndex[i], &h, 2);
            }
            else
                std::memcpy(p + 4 * kIndex[i], &c[i], 4);
        }
    }
};
typedef FloatLayout<0, -1, -1, -1, 1, false> TexFormatRFloat;
typedef FloatLayout<0, 1, -1, -1, 2, false> TexFormatRGFloat;
typedef FloatLayout<0, 1, 2, -1, 3, false> TexFormatRGBFloat;
typedef FloatLayout<0, 1, 2, 3, 4, false> TexFormatRGBAFloat;
typedef FloatLayout<1, 2, 3, 0, 4, false> TexFormatARGBFloat;
typedef FloatLayout<0, -1, -1, -1, 1, true> TexFormatRHalf;
typedef FloatLayout<0, 1, -1, -1, 2, true> TexFormatRGHalf;
typedef FloatLayout<0, 1, 2, 3, 4, true> TexFormatRGBAHalf;

// The order of the float tables: 18, 19, 23, 20, 6, 15, 16, 17.
const int32_t gFloatRemapFormats[8] = {18, 19, 23, 20, 6, 15, 16, 17};
template <int I>
struct LayoutAt;
template <> struct LayoutAt<0> { typedef TexFormatRFloat T; };
template <> struct LayoutAt<1> { typedef TexFormatRGFloat T; };
template <> struct LayoutAt<2> { typedef TexFormatRGBFloat T; };
template <> struct LayoutAt<3> { typedef TexFormatRGBAFloat T; };
template <> struct LayoutAt<4> { typedef TexFormatARGBFloat T; };
template <> struct LayoutAt<5> { typedef TexFormatRHalf T; };
template <> struct LayoutAt<6> { typedef TexFormatRGHalf T; };
template <> struct LayoutAt<7> { typedef TexFormatRGBAHalf T; };

// Converts one row through four floats in R, G, B, A order, so no pair needs code of its own. From
// ARGBFloat to RGBAHalf, red is read at byte 4 and written at byte 0, while the source moves on by
// 16 bytes a pixel and the destination by 8.
template <class From, class To>
void RemapGenericFloat(const InnerInfo* info)
{
    const uint8_t* s = static_cast<const uint8_t*>(info->src);
    uint8_t* d = static_cast<uint8_t*>(info->dest);
    for (uint32_t i = 0; i < info->width; ++i, s += From::kBytes, d += To::kBytes)
    {
        float c[4];
        From::Load(s, c);
        To::Store(d, c);
    }
}

const float kInv255 = 0.003921569f;

template <class To>
void RemapGenericIntegerToFloat(const InnerInfo* info)  // from ARGB32
{
    const uint8_t* s = static_cast<const uint8_t*>(info->src);
    uint8_t* d = static_cast<uint8_t*>(info->dest);
    for (uint32_t i = 0; i < info->width; ++i, s += 4, d += To::kBytes)
    {
        // ARGB32 stores alpha in byte 0, while Store expects it last.
        const float c[4] = {s[1] * kInv255, s[2] * kInv255, s[3] * kInv255, s[0] * kInv255};
        To::Store(d, c);
    }
}

// Clamps to 0..1 and rounds to the nearest byte: 0.5 gives 127.5 + 0.5 = 128.
inline uint8_t Q8(float x)
{
    // Written as a negated test so that NaN, which fails every ordered comparison, becomes 0 here
    // and never reaches the cast.
    if (!(x >= 0.0f))
        return 0;
    if (x > 1.0f)
        return 255;
    return uint8_t(x * 255.0f + 0.5f);
}

// Channels the source lacks load as 1 and so become 255: an RFloat pixel of 0.5 is written as the
// bytes 255, 128, 255, 255.
template <class From>
void RemapGenericFloatToInteger(const InnerInfo* info)  // to ARGB32
{
    const uint8_t* s = static_cast<const uint8_t*>(info->src);
    uint8_t* d = static_cast<uint8_t*>(info->dest);
    for (uint32_t i = 0; i < info->width; ++i, s += From::kBytes, d += 4)
    {
        float c[4];
        From::Load(s, c);
        d[0] = Q8(c[3]);
        d[1] = Q8(c[0]);
        d[2] = Q8(c[1]);
        d[3] = Q8(c[2]);
    }
}

// Kernel tables indexed by position in gFloatRemapFormats. The constructor fills them during
// static initialization, so lookups belong after that.
struct FloatTables
{
    InnerFunc toFloat[8];
    InnerFunc toInteger[8];
    InnerFunc floatToFloat[8][8] = {};

    // Fills one row of the pair table. The entry for a format to itself stays null, so callers
    // must treat equal formats as a plain copy before they look for a kernel.
    template <int From, int... To>
    void FillPairs(std::integer_sequence<int, To...>)
    {
        ((floatToFloat[From][To] = From == To ? nullptr
                                              : &RemapGenericFloat<typename LayoutAt<From>::T, typename LayoutAt<To>::T>),
         ...);
    }
    // Passes the whole index sequence on for each From, which makes 8 rows of 8 entries: 56
    // kernels and 8 nulls.
    template <int... From>
    void Fill(std::integer_sequence<int, From...> all)
    {
        ((toFloat[From] = &RemapGenericIntegerToFloat<typename LayoutAt<From>::T>), ...);
        ((toInteger[From] = &RemapGenericFloatToInteger<typename LayoutAt<From>::T>), ...);
        (FillPairs<From>(all), ...);
    }
    FloatTables() { Fill(std::make_integer_sequence<int, 8>()); }
};
const FloatTables gFloatTables;
}

namespace detail
{
// The answer is an index into the tables above, or -1 for a format they do not cover. The lookups
// below turn -1 into a null kernel but do not check the upper bound, so indices should come from
// here.
int FloatFormatIndex(TextureFormat format)
{
    for (int i = 0; i < 8; ++i)
        if (gFloatRemapFormats[i] == static_cast<int32_t>(format))
            return i;
    return -1;
}
InnerFunc IntegerToFloatKernel(int i) { return i >= 0 ? gFloatTables.toFloat[i] : nullptr; }
InnerFunc FloatToIntegerKernel(int i) { return i >= 0 ? gFloatTables.toInteger[i] : nullptr; }
InnerFunc FloatToFloatKernel(int from, int to) { return from >= 0 && to >= 0 ? gFloatTables.floatToFloat[from][to] : nullptr; }
}
}
