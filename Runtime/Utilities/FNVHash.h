#pragma once

#include <cstdint>

// The engine's string hash: 32-bit FNV-1a over the bytes of a NUL-terminated string, each byte
// taken as a *signed* char (so bytes of 0x80 and above also flip the upper 24 bits of the
// state), then an avalanche finalisation. Stored data and lookup tables depend on these exact
// values: do not "fix" the sign extension. A null text hashes like the empty string.
// Pure; any thread.
uint32_t FNVHash(const char* text);
