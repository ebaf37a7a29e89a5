#pragma once

#include <string>
#include <vector>

#include "Host/UserDefaults/UserDefaultsValue.h"

// The preferences file format (ours), all numbers little-endian:
//     "DRPP"                          magic
//     u32 version                     1
//     u32 count                       entries that follow
//     count x { u8 kind ('i' | 'f' | 's'), u32 key length, key bytes,
//               i32 | f32 (IEEE bits) | u32 length + bytes }
//     u32 CRC-32                      of every byte before it
// Keys and strings are byte strings (UTF-8 from script code, not checked).
namespace userdefaults
{
static constexpr char kMagic[4] = {'D', 'R', 'P', 'P'};
static constexpr unsigned kVersion = 1;

std::vector<char> EncodePreferences(const UserDefaultsEntries& entries);

// Fills `out` from the whole file and returns true; on anything but a well-formed file of this
// version returns false with the reason ("truncated", "not a preferences file", "version N",
// "bad checksum", "entry N past the end", "entry N has kind X", "bytes after the last entry",
// "key N repeated") and leaves `out` empty. Never reads past `size`.
bool DecodePreferences(const char* data, size_t size, UserDefaultsEntries& out, std::string& reason);
}
