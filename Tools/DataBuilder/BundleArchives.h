#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// How one bundle's archive is laid out (BundleDescription.h names the choices).
struct BundleArchiveLayout
{
    std::string compression = "lz4";   // "none", "lz4", "lz4hc" or "lzma"
    bool streamed = false;              // one stream block instead of 128 KiB chunks
    bool blocksInfoFirst = true;
    bool web = false;
};

// Writes the archive at `path` holding the serialized files (node name, bytes) end to end;
// `crc` receives the CRC-32 of the uncompressed data. Written under a temporary name and renamed
// when complete.
bool WriteBundleArchive(const std::string& path, const std::vector<std::pair<std::string, std::string>>& members,
                        const BundleArchiveLayout& layout, uint32_t& crc, std::string& error);

struct BuiltBundleEntry
{
    std::string name;
    std::string hash;   // 32 hex digits
    uint32_t crc = 0;
};

// "bundles.json": [{"name": ..., "hash": ..., "crc": ...}, ...] in the given order, for tests
// and tools that load the bundles with their CRC.
bool WriteBundleList(const std::string& path, const std::vector<BuiltBundleEntry>& bundles, std::string& error);
