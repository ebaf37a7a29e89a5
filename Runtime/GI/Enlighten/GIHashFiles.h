#pragma once

#include <cstdint>
#include <string>

#include "External/GISolver/EnlightenRecords.h"
#include "External/GISolver/GeoCore.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Utilities/Hash128.h"

class FileAccessor;

// The GI data files of a scene's GI folder: one file per data kind and content hash, at
// <folder>/<first two digits>/<hash>.<extension>, and the readers of each kind.
//
// Every size a file gives (block lengths, the visibility length, a chart mask's width and
// height, a probe count) is refused when it is negative, when it overflows, or when it is more
// than the bytes left in the file: a damaged file fails to read, it never makes the reader
// allocate or read past what is there.

// One chart id per texel of the image a system's albedo is rendered in (twice the albedo size).
struct ChartMask
{
    int32_t* texels = nullptr;
    int32_t width = 0;
    int32_t height = 0;

    // Null when out of memory; a texel array when width * height is at least 1.
    static ChartMask* Create(int32_t width, int32_t height);
    // bytesLeft: what the stream holds from its position on.
    bool Load(Geo::IGeoStream& stream, uint64_t bytesLeft = UINT64_MAX);
    static void Release(ChartMask* mask);
};

// A probe set's probe positions (x, y, z, w).
struct ProbeSetPositions
{
    dynamic_array<Vector4f> positions{kMemDynamicArray};

    static ProbeSetPositions* Create();
    bool Load(Geo::IGeoStream& stream, uint64_t bytesLeft = UINT64_MAX);
    static void Release(ProbeSetPositions* positions);
};

// The solver suffix of a solver type: 0 "ref", 1 "sse", 2 "nil", 3 "ps3", 4 "nil", 5 "neo", -1
// (this platform's) "neo", anything else "nil".
const char* GetCurrentPlatformExtension(int solverType);
// "ref" without a record, else the suffix of its first block's solver type.
template <typename Record>
const char* GetPlatformSpecificExtension(const Record* record)
{
    return record == nullptr ? "ref" : GetCurrentPlatformExtension(record->m_Blocks[0].m_SolverType);
}

std::string GetRelativeHashFilePath(const Hash128& hash, const std::string& extension);
// The folder joined with the relative path, made absolute when the folder is not.
std::string GetAbsoluteHashFilePath(const std::string& folder, const std::string& relative);
// Opens the file for reading; a folder under "archive:/" is tried again in "archive:/Lightmaps"
// (its last two components dropped). Logs "Failed opening GI file" unless quiet.
bool OpenFileForReading(FileAccessor& accessor, const std::string& folder, const std::string& relative, bool quiet);

// Record readers over a stream holding `size` bytes from its position on; null when the bytes
// do not read as the kind (wrong magic or version, a size the bytes cannot hold, a short read).
template <typename Record>
Record* LoadStream(Geo::IGeoStream& stream, uint64_t size);
Enlighten::PrecomputedVisibilityData* LoadVisibility(Geo::IGeoStream& stream, uint64_t size);

// Frees every block and the record (null is harmless).
void ReleaseGIRecord(Enlighten::InputWorkspace* record);
void ReleaseGIRecord(Enlighten::ClusterAlbedoWorkspaceMaterialData* record);
void ReleaseGIRecord(Enlighten::RadSystemCore* record);
void ReleaseGIRecord(Enlighten::RadProbeSetCore* record);
void ReleaseGIRecord(Enlighten::PrecomputedVisibilityData* record);
void ReleaseGIRecord(Geo::GeoRGBXTexture* record);
void ReleaseGIRecord(ChartMask* record);
void ReleaseGIRecord(ProbeSetPositions* record);

// Reads the hash's file of the record's kind from the folder into out (left untouched when the
// file cannot be opened). Errors: "Failed opening GI file: '%s'.\n", "Failed reading from:
// '%s'.\n" (the relative path), unless quiet; a quiet failed read answers true with null.
template <typename Record>
bool ReadHashedData(Record*& out, const std::string& folder, const Hash128& hash, int solverType, bool quiet);

// The extension (with the solver suffix where the kind has one) a kind's files end in.
template <typename Record>
std::string GetHashedDataExtension(int solverType);
