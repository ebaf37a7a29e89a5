#pragma once

// Deterministic random inputs and bit-exact comparisons for the kernel tests.

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Math/Matrix4x4.h"

class KernelRandom
{
public:
    explicit KernelRandom(std::uint32_t seed) : m_Engine(seed) {}

    float Float(float lo = -10.0f, float hi = 10.0f)
    {
        return std::uniform_real_distribution<float>(lo, hi)(m_Engine);
    }
    int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_Engine); }
    std::uint32_t Bits() { return static_cast<std::uint32_t>(m_Engine()); }

    std::vector<float> Floats(std::size_t count, float lo = -10.0f, float hi = 10.0f)
    {
        std::vector<float> v(count);
        for (float& f : v)
            f = Float(lo, hi);
        return v;
    }

    // An arbitrary (not necessarily affine) matrix.
    Matrix4x4f Matrix()
    {
        Matrix4x4f m;
        for (int i = 0; i < 16; ++i)
            m[i] = Float(-3.0f, 3.0f);
        return m;
    }

private:
    std::mt19937 m_Engine;
};

// Byte-for-byte equality of two buffers, reporting the first differing 32-bit word.
inline ::testing::AssertionResult SameBits(const void* a, const void* b, std::size_t bytes)
{
    if (std::memcmp(a, b, bytes) == 0)
        return ::testing::AssertionSuccess();
    const std::uint8_t* pa = static_cast<const std::uint8_t*>(a);
    const std::uint8_t* pb = static_cast<const std::uint8_t*>(b);
    for (std::size_t i = 0; i < bytes; i += 4)
    {
        if (std::memcmp(pa + i, pb + i, bytes - i < 4 ? bytes - i : 4) != 0)
        {
            float fa, fb;
            std::memcpy(&fa, pa + i, 4);
            std::memcpy(&fb, pb + i, 4);
            return ::testing::AssertionFailure() << "first difference at byte " << i << ": " << fa << " vs " << fb;
        }
    }
    return ::testing::AssertionFailure();
}

inline std::uint32_t BitsOf(float f)
{
    std::uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

inline float FloatFromBits(std::uint32_t u)
{
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

// A signalling NaN with a payload: copied words must keep these bits exactly.
inline constexpr std::uint32_t kSignallingNaNBits = 0x7FA00001u;
