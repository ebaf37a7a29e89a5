#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>

// Float to 16-bit half conversion through two tables indexed by the float's biased exponent.
// The mantissa is truncated (rounding towards zero): 65535.0 gives 0x7BFF, not infinity.
// Values too large for a half become infinity; a NaN whose payload lies only in the low 13
// mantissa bits becomes infinity as well (its payload is shifted out).
//
// Thread safety: the tables are filled once, on the first conversion or by an explicit
// InitializePrecomputeTables; filling is guarded, so concurrent first uses are safe. After that
// conversions only read. The process-wide converter is g_FloatToHalf.
class FloatToHalfConverter
{
public:
    constexpr FloatToHalfConverter() : m_ExponentToBase{}, m_ExponentToShift{}, m_IsInitialized(false) {}

    void InitializePrecomputeTables();
    bool IsInitialized() const { return m_IsInitialized.load(std::memory_order_acquire); }

    void Convert(const float& f, std::uint16_t& h)
    {
        EnsureInitialized();
        h = ConvertBits(f);
    }

    void Convert(int count, const float* input, std::uint16_t* output)
    {
        EnsureInitialized();
        for (int i = 0; i < count; ++i)
            output[i] = ConvertBits(input[i]);
    }

private:
    void EnsureInitialized()
    {
        if (!IsInitialized())
            InitializePrecomputeTables();
    }

    std::uint16_t ConvertBits(float f) const
    {
        std::uint32_t bits;
        std::memcpy(&bits, &f, sizeof(bits));
        const std::uint32_t exponent = (bits >> 23) & 0xFF;
        return static_cast<std::uint16_t>(((bits >> 16) & 0x8000) | m_ExponentToBase[exponent]
            | ((bits & 0x7FFFFF) >> m_ExponentToShift[exponent]));
    }

    std::uint16_t m_ExponentToBase[256];
    std::uint8_t m_ExponentToShift[256];
    std::atomic<bool> m_IsInitialized;
};

extern FloatToHalfConverter g_FloatToHalf;

// Truncating float to half through the process-wide converter.
inline std::uint16_t FloatToHalf(float f)
{
    std::uint16_t h;
    g_FloatToHalf.Convert(f, h);
    return h;
}

// Exact half to float (every half is representable as a float): subnormals, infinities and NaN
// payloads are kept.
float HalfToFloat(std::uint16_t h);
