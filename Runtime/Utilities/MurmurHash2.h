#pragma once

#include <cstddef>
#include <cstdint>

// 64-bit MurmurHash2 ("MurmurHash64A") for 64-bit platforms, as published: 8-byte little-endian
// blocks, multiplier 0xc6a4a7935bd1e995, shift 47. Input of any alignment is accepted. The
// spatial hash keys its buckets with it. Pure; any thread.
uint64_t MurmurHash64A(const void* data, size_t length, uint64_t seed);
