/*
 * Builds the bytes of GI files in memory and writes them under hash-derived paths, so that tests
 * can produce both whole and damaged folders. The functions ending in Bytes turn one record into
 * its file content, FilePath and WriteFile put content at the place where the reader looks, and
 * WriteSystemFiles and WriteProbeSetFiles combine them into complete sets.
 */
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "External/GISolver/Tests/SolverTestSupport.h"
#include "Runtime/GI/Enlighten/GIHashFiles.h"
#include "Runtime/VirtualFileSystem/Tests/FileSystemTestSupport.h"

// A scene's GI folder written by hand: the files of systems and probe sets as the precompute
// lays them out.
namespace gidatatest
{
// Copies by size and not up to a terminator, so zero bytes inside the data are kept. Numbers come
// out in the byte order of the machine.
inline std::string Bytes(const void* data, size_t size)
{
    return std::string(static_cast<const char*>(data), size);
}

template <typename Record>
std::string RecordBytes(const Record& record)
{
    Geo::MemoryStream stream;
    Enlighten::WriteRecord(stream, record);
    return Bytes(stream.Data(), stream.Size());
}

inline std::string VisibilityBytes(const Enlighten::PrecomputedVisibilityData* data)
{
    // The record knows its own size, and the file repeats it in front as a 4-byte prefix.
    const uint32_t length = data->m_ByteSize;
    return Bytes(&length, 4) + Bytes(data, length);
}

inline std::string TextureBytes(int width, int height)
{
    Geo::GeoRGBXTexture* texture = Geo::GeoRGBXTexture::Create();
    texture->Resize(width, height);
    Geo::MemoryStream stream;
    texture->Save(stream);
    // The stream holds its own copy of the saved bytes, so the texture can go before they are
    // read.
    texture->Release();
    return Bytes(stream.Data(), stream.Size());
}

// The texel count is separate from width and height, so a test can write a file whose sizes do not
// match its content.
inline std::string ChartMaskBytes(int32_t width, int32_t height, size_t texels)
{
    std::string bytes = Bytes(&width, 4) + Bytes(&height, 4);
    for (size_t i = 0; i < texels; ++i)
    {
        const int32_t chart = static_cast<int32_t>(i % 3);
        bytes += Bytes(&chart, 4);
    }
    return bytes;
}

inline std::string PositionsBytes(const std::vector<Geo::v128>& positions)
{
    // The file is the count followed by 16 bytes a position: two positions make 4 + 32 = 36 bytes.
    const int32_t count = static_cast<int32_t>(positions.size());
    std::string bytes = Bytes(&count, 4);
    for (const Geo::v128& p : positions)
        bytes += Bytes(&p, 16);
    return bytes;
}

// Where the hash's file of a kind lies under the folder (its two-digit folder made).
template <typename Record>
std::string FilePath(const std::string& folder, const Hash128& hash)
{
    // -1 selects the suffix of the current platform, the same value the tests pass when reading.
    const std::string relative = GetRelativeHashFilePath(hash, GetHashedDataExtension<Record>(-1));
    // The result is ignored because the folder may exist already. Only this last level is made, so
    // the base folder must be there.
    mkdir((folder + "/" + relative.substr(0, 2)).c_str(), 0700);
    return folder + "/" + relative;
}

template <typename Record>
bool WriteFile(const std::string& folder, const Hash128& hash, const std::string& bytes)
{
    return vfstest::WriteLocalFile(FilePath<Record>(folder, hash), bytes);
}

// The six files of a system; its id is the hash's bytes.
inline void WriteSystemFiles(const std::string& folder, const Hash128& hash, Enlighten::SystemDescription description)
{
    // The description is passed by value, so the caller's id stays unchanged.
    std::memcpy(&description.id, &hash, sizeof(hash));
    solvertest::BuiltSystem built(description);
    WriteFile<Enlighten::InputWorkspace>(folder, hash, RecordBytes(*built.workspace));
    WriteFile<Enlighten::PrecomputedVisibilityData>(folder, hash, VisibilityBytes(built.visibility));
    WriteFile<Enlighten::RadSystemCore>(folder, hash, RecordBytes(*built.core));
    WriteFile<Enlighten::ClusterAlbedoWorkspaceMaterialData>(folder, hash, RecordBytes(*built.materials));
    WriteFile<Geo::GeoRGBXTexture>(folder, hash, TextureBytes(description.outputWidth, description.outputHeight));
    const int w = description.outputWidth, h = description.outputHeight;
    // The cast comes before the multiplication, so the product is formed in size_t.
    WriteFile<ChartMask>(folder, hash, ChartMaskBytes(w, h, static_cast<size_t>(w) * h));
}

inline void WriteProbeSetFiles(const std::string& folder, const Hash128& hash, Enlighten::ProbeSetDescription probes)
{
    std::memcpy(&probes.id, &hash, sizeof(hash));
    Enlighten::RadProbeSetCore* core = Enlighten::BuildProbeSetCore(probes);
    WriteFile<Enlighten::RadProbeSetCore>(folder, hash, RecordBytes(*core));
    WriteFile<ProbeSetPositions>(folder, hash, PositionsBytes(probes.positions));
    // The core was built here and is already written, so it is released here.
    Enlighten::ReleaseRecord(core);
}

// Counts up from the first byte, modulo 256: 0x40 gives 40, 41 up to 4f. Different first bytes
// give different hashes.
inline Hash128 SequenceHash(uint8_t first = 0)
{
    Hash128 hash;
    for (int i = 0; i < 16; ++i)
        hash.hashData.bytes[i] = static_cast<uint8_t>(first + i);
    return hash;
}
}
