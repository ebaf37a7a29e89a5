#pragma once

#include <cstdint>
#include <cstdlib>
#include <vector>

#include <LzmaEnc.h>

// Inputs for the codec tests and benchmarks, the same bytes on every run.
namespace compressiontest
{
// xorshift32: a fixed sequence whatever the platform's rand().
class Random
{
public:
    explicit Random(uint32_t seed) : m_State(seed != 0 ? seed : 1) {}
    uint32_t Next()
    {
        m_State ^= m_State << 13;
        m_State ^= m_State >> 17;
        m_State ^= m_State << 5;
        return m_State;
    }

private:
    uint32_t m_State;
};

// Text-like bytes: words from a small vocabulary, so that both codecs find matches.
inline std::vector<uint8_t> MakeCompressible(size_t size, uint32_t seed = 1)
{
    static const char* const kWords[] = {"frame ", "camera ", "movie ", "the ", "onion ", "sky ",
                                         "stop-motion ", "clay ", "light ", "\n", "12345 ", "puppet "};
    Random random(seed);
    std::vector<uint8_t> data;
    data.reserve(size);
    while (data.size() < size)
    {
        const char* word = kWords[random.Next() % (sizeof(kWords) / sizeof(kWords[0]))];
        for (const char* c = word; *c != '\0' && data.size() < size; ++c)
            data.push_back(static_cast<uint8_t>(*c));
    }
    return data;
}

inline std::vector<uint8_t> MakeIncompressible(size_t size, uint32_t seed = 7)
{
    Random random(seed);
    std::vector<uint8_t> data(size);
    for (uint8_t& byte : data)
        byte = static_cast<uint8_t>(random.Next() >> 24);
    return data;
}

inline void* SdkAlloc(void*, size_t size) { return std::malloc(size); }
inline void SdkFree(void*, void* address) { std::free(address); }

// The layout the LZMA decoder reads: 5 property bytes, then the raw stream (with an end mark
// when asked). A small dictionary keeps the decoder's allocation small in the tests.
inline std::vector<uint8_t> EncodeLzma(const std::vector<uint8_t>& input, bool endMark, uint32_t dictionarySize = 1u << 16)
{
    ISzAlloc alloc = {SdkAlloc, SdkFree};
    CLzmaEncProps props;
    LzmaEncProps_Init(&props);
    props.level = 5;
    props.dictSize = dictionarySize;
    props.numThreads = 1;
    std::vector<uint8_t> output(input.size() + input.size() / 2 + 1024 + LZMA_PROPS_SIZE);
    SizeT streamSize = output.size() - LZMA_PROPS_SIZE;
    SizeT propsSize = LZMA_PROPS_SIZE;
    const SRes result = LzmaEncode(output.data() + LZMA_PROPS_SIZE, &streamSize, input.data(), input.size(), &props,
                                   output.data(), &propsSize, endMark ? 1 : 0, nullptr, &alloc, &alloc);
    if (result != SZ_OK || propsSize != LZMA_PROPS_SIZE)
        return {};
    output.resize(LZMA_PROPS_SIZE + streamSize);
    return output;
}
}
