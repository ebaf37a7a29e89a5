#pragma once

#include <cstddef>
#include <cstdint>

// MurmurHash2A (32-bit, Merkle-Damgaard form of MurmurHash2), as published: multiplier
// 0x5bd1e995, shift 24, little-endian 4-byte blocks, the tail and the length mixed last.
// Property sheets, render states and pass values are hashed with it (seed 0x9747B28C, chained
// by passing one result as the next seed). Pure; any thread; input of any alignment.
uint32_t MurmurHash2A(const void* data, size_t length, uint32_t seed);

constexpr uint32_t kShaderHashSeed = 0x9747B28Cu;
