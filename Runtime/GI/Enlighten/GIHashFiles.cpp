/*
 * Finds the file for a content hash and a record type, and loads it into a newly allocated record.
 * ReadHashedData drives this: RecordTraits supplies the extension, OpenFileForReading finds the
 * file, and LoadKind picks the loader by type. The solver's block records share LoadStream, while
 * visibility data, textures, chart masks and probe positions have loaders of their own. A loader
 * that fails frees what it made and gives null. A record must go back through the ReleaseGIRecord
 * overload of its type, because the types differ in allocator and cleanup.
 */
#include "Runtime/GI/Enlighten/GIHashFiles.h"

#include <cstring>
#include <new>

#include "External/GISolver/EnlightenBuilder.h"
#include "Runtime/GI/Enlighten/DerudGeoStream.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/VirtualFileSystem/FileAccessor.h"
#include "Runtime/VirtualFileSystem/FileVFS.h"

namespace
{
// Bytes of `count` elements of `size`, when they fit in what is left.
bool Fits(uint64_t count, uint64_t size, uint64_t bytesLeft)
{
    // Dividing the space left, instead of multiplying count by size, cannot overflow. With 100
    // bytes left and 16-byte elements, 100 / 16 = 6, so 6 elements fit and 7 do not.
    return size == 0 || (count <= bytesLeft / size);
}

// What differs per file kind: the extension, whether a solver suffix follows it, and for block
// records which blocks LoadStream keeps. The general template has no body, so a type without its
// own specialization does not compile.
template <typename Record>
struct RecordTraits;
template <>
struct RecordTraits<Enlighten::InputWorkspace>
{
    static constexpr const char* kExtension = "iws";
    static constexpr bool kSuffixed = true;
    static constexpr const bool* kKept = Enlighten::kInputWorkspaceKept;
};
template <>
struct RecordTraits<Enlighten::ClusterAlbedoWorkspaceMaterialData>
{
    static constexpr const char* kExtension = "caw";
    static constexpr bool kSuffixed = false;
    static constexpr const bool* kKept = Enlighten::kMaterialDataKept;
};
template <>
struct RecordTraits<Enlighten::RadSystemCore>
{
    static constexpr const char* kExtension = "rsc";
    static constexpr bool kSuffixed = true;
    static constexpr const bool* kKept = Enlighten::kSystemCoreKept;
};
template <>
struct RecordTraits<Enlighten::RadProbeSetCore>
{
    static constexpr const char* kExtension = "rpc";
    static constexpr bool kSuffixed = true;
    static constexpr const bool* kKept = Enlighten::kProbeSetCoreKept;
};
// This kind and those below have no kKept table, since their loaders never go through LoadStream.
template <>
struct RecordTraits<Enlighten::PrecomputedVisibilityData>
{
    static constexpr const char* kExtension = "vis";
    static constexpr bool kSuffixed = false;
};
template <>
struct RecordTraits<Geo::GeoRGBXTexture>
{
    static constexpr const char* kExtension = "rgb";
    static constexpr bool kSuffixed = false;
};
template <>
struct RecordTraits<ChartMask>
{
    static constexpr const char* kExtension = "ecm";
    static constexpr bool kSuffixed = false;
};
template <>
struct RecordTraits<ProbeSetPositions>
{
    static constexpr const char* kExtension = "pos";
    static constexpr bool kSuffixed = false;
};

template <typename Record>
void ReleaseKitRecord(Record* record)
{
    Enlighten::ReleaseRecord(record);
}

// The kind's loader: the stream holds `size` bytes.
template <typename Record>
Record* LoadKind(Geo::IGeoStream& stream, uint64_t size)
{
    // Types without a specialization below are read as block records.
    return LoadStream<Record>(stream, size);
}
template <>
Enlighten::PrecomputedVisibilityData* LoadKind(Geo::IGeoStream& stream, uint64_t size)
{
    return LoadVisibility(stream, size);
}
template <>
Geo::GeoRGBXTexture* LoadKind(Geo::IGeoStream& stream, uint64_t)
{
    Geo::GeoRGBXTexture* texture = Geo::GeoRGBXTexture::Create();
    if (texture != nullptr && !texture->Load(stream, 0xffffffffu))
    {
        // A failed load leaves a half-filled object that nobody else knows of, so it is released
        // here.
        texture->Release();
        return nullptr;
    }
    return texture;
}
template <>
ChartMask* LoadKind(Geo::IGeoStream& stream, uint64_t size)
{
    // Starts as an empty 0 by 0 mask; Load then sets the size and allocates the texels.
    ChartMask* mask = ChartMask::Create(0, 0);
    if (mask != nullptr && !mask->Load(stream, size))
    {
        ChartMask::Release(mask);
        return nullptr;
    }
    return mask;
}
template <>
ProbeSetPositions* LoadKind(Geo::IGeoStream& stream, uint64_t size)
{
    ProbeSetPositions* positions = ProbeSetPositions::Create();
    if (positions != nullptr && !positions->Load(stream, size))
    {
        ProbeSetPositions::Release(positions);
        return nullptr;
    }
    return positions;
}
}

ChartMask* ChartMask::Create(int32_t width, int32_t height)
{
    void* memory = DERUD_MALLOC_ALIGNED(kMemGI, sizeof(ChartMask), 16);
    if (memory == nullptr)
        return nullptr;
    ChartMask* mask = new (memory) ChartMask();
    mask->width = width;
    mask->height = height;
    // Multiplied in 64 bits: 65536 by 65536 is 4294967296, which a 32-bit product could not hold.
    const int64_t count = static_cast<int64_t>(width) * height;
    // A zero or negative side gives a mask without texels, though width and height are stored as
    // passed.
    if (width > 0 && height > 0 && count >= 1)
    {
        mask->texels = static_cast<int32_t*>(DERUD_MALLOC_ALIGNED(kMemGI, static_cast<size_t>(count) * 4, 16));
        if (mask->texels == nullptr)
        {
            Release(mask);
            return nullptr;
        }
    }
    return mask;
}

bool ChartMask::Load(Geo::IGeoStream& stream, uint64_t bytesLeft)
{
    // The data is width, height, then one 32-bit value per texel. After a false return the mask
    // may hold a new size without matching texels, so the caller should only release it.
    if (stream.Read(&width, 4, 1) != 1 || stream.Read(&height, 4, 1) != 1)
        return false;
    bytesLeft = bytesLeft >= 8 ? bytesLeft - 8 : 0;
    // Tested before the casts below, which would turn a negative side into a huge positive one.
    if (width < 0 || height < 0)
        return false;
    const uint64_t count = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
    // An empty mask is valid and has no texel data to read.
    if (count < 1)
        return true;
    // Checked before allocating, so a damaged size cannot ask for more memory than the file could
    // fill. A 4 by 4 mask needs 64 bytes after the 8 of its size.
    if (!Fits(count, 4, bytesLeft))
        return false;
    // Drops the array that Create may have made, which would otherwise leak.
    DERUD_FREE(kMemGI, texels);
    texels = static_cast<int32_t*>(DERUD_MALLOC_ALIGNED(kMemGI, static_cast<size_t>(count) * 4, 16));
    if (texels == nullptr)
        return false;
    return stream.Read(texels, 4, static_cast<size_t>(count)) == count;
}

void ChartMask::Release(ChartMask* mask)
{
    if (mask == nullptr)
        return;
    // An empty mask reaches this with null texels, so it relies on DERUD_FREE accepting null.
    DERUD_FREE(kMemGI, mask->texels);
    mask->~ChartMask();
    DERUD_FREE(kMemGI, mask);
}

ProbeSetPositions* ProbeSetPositions::Create()
{
    // Taken from the solver's allocator, unlike ChartMask, so Release has to use Geo::AlignedFree.
    void* memory = Geo::AlignedMalloc(sizeof(ProbeSetPositions), 16, __FILE__, __LINE__, "ProbeSetPositions");
    return memory != nullptr ? new (memory) ProbeSetPositions() : nullptr;
}

bool ProbeSetPositions::Load(Geo::IGeoStream& stream, uint64_t bytesLeft)
{
    int32_t count = 0;
    if (stream.Read(&count, 4, 1) != 1)
        return false;
    bytesLeft = bytesLeft >= 4 ? bytesLeft - 4 : 0;
    // Each position takes 16 bytes. A 36-byte file has 32 left after the count, so a count of 2
    // passes and 3 is refused.
    if (count < 0 || !Fits(static_cast<uint64_t>(count), 16, bytesLeft))
        return false;
    // The elements need no initial value, because the read below fills all of them or the load
    // fails.
    positions.resize_uninitialized(static_cast<size_t>(count));
    return count == 0 || stream.Read(positions.data(), 16, static_cast<size_t>(count)) == static_cast<size_t>(count);
}

void ProbeSetPositions::Release(ProbeSetPositions* positions)
{
    if (positions == nullptr)
        return;
    positions->~ProbeSetPositions();
    Geo::AlignedFree(positions);
}

template <typename Record>
Record* LoadStream(Geo::IGeoStream& stream, uint64_t size)
{
    // The layout is magic, version, kHeaderBytes of metadata, then kBlockCount blocks, each with
    // two 16-bit tags, a 32-bit length and that many bytes.
    uint32_t head[2] = {};
    if (stream.Read(head, 4, 2) != 2 || head[0] != Enlighten::kRecordMagic || head[1] != Record::kVersion)
        return nullptr;
    // left counts the file bytes not yet accounted for; the lengths below are tested against it.
    uint64_t left = size >= 8 ? size - 8 : 0;
    // Also keeps the subtraction of kHeaderBytes below from wrapping around.
    if (left < Record::kHeaderBytes)
        return nullptr;
    void* memory = Geo::AlignedMalloc(sizeof(Record), alignof(Record) < 4 ? 4 : alignof(Record), __FILE__, __LINE__, "GI record");
    if (memory == nullptr)
        return nullptr;
    Record* record = new (memory) Record();
    // From here on a failure must reach the ReleaseRecord call at the end, so the loop breaks
    // instead of returning.
    bool ok = stream.Read(record->m_MetaData, Record::kHeaderBytes, 1) == 1;
    left -= Record::kHeaderBytes;
    for (int i = 0; ok && i < Record::kBlockCount; ++i)
    {
        uint16_t tags[2] = {};
        uint32_t length = 0;
        // Tags and length take 8 bytes together; requiring them in left keeps the next subtraction
        // from wrapping.
        ok = stream.Read(tags, 2, 2) == 2 && stream.Read(&length, 4, 1) == 1 && left >= 8;
        if (!ok)
            break;
        left -= 8;
        // A length the file cannot hold is a damaged file, whether the block is kept or not.
        if (length > left)
        {
            ok = false;
            break;
        }
        // Skipped blocks are counted too. With 100 bytes left, a block of 60 leaves 100 - 8 - 60 =
        // 32 for the blocks after it.
        left -= length;
        if (!RecordTraits<Record>::kKept[i])
        {
            // A block that is not kept is jumped over without allocating, and its entry in
            // m_Blocks stays as constructed, tags included.
            stream.SetPosition(stream.GetPosition() + length);
            continue;
        }
        Enlighten::RadDataBlock& block = record->m_Blocks[i];
        block.m_DataType = tags[0];
        block.m_SolverType = tags[1];
        block.m_Length = length;
        // An empty block is valid: it keeps its tags and length 0 and gets no data.
        if (length < 1)
            continue;
        block.m_Data = Geo::AlignedMalloc(length, 16, __FILE__, __LINE__, "GI block");
        // Read in elements of one byte, so the result is a byte count and a short read shows as a
        // difference.
        ok = block.m_Data != nullptr && stream.Read(block.m_Data, 1, length) == length;
    }
    // The stream's own state is asked as well, because the jumps over skipped blocks return no
    // result that is checked.
    if (!ok || !stream.IsOk())
    {
        Enlighten::ReleaseRecord(record);
        return nullptr;
    }
    return record;
}

// The template's body is in this source file, so other files can link only to the types
// instantiated here.
template Enlighten::InputWorkspace* LoadStream<Enlighten::InputWorkspace>(Geo::IGeoStream&, uint64_t);
template Enlighten::ClusterAlbedoWorkspaceMaterialData* LoadStream<Enlighten::ClusterAlbedoWorkspaceMaterialData>(Geo::IGeoStream&, uint64_t);
template Enlighten::RadSystemCore* LoadStream<Enlighten::RadSystemCore>(Geo::IGeoStream&, uint64_t);
template Enlighten::RadProbeSetCore* LoadStream<Enlighten::RadProbeSetCore>(Geo::IGeoStream&, uint64_t);

Enlighten::PrecomputedVisibilityData* LoadVisibility(Geo::IGeoStream& stream, uint64_t size)
{
    uint32_t length = 0;
    // The file is a 32-bit length and then the data. In a 100-byte file the length may be 1 to 96;
    // a size under 4 allows none.
    if (stream.Read(&length, 4, 1) != 1 || length < 1 || length > (size >= 4 ? size - 4 : 0))
        return nullptr;
    void* data = Geo::AlignedMalloc(length, 16, __FILE__, __LINE__, "GI visibility");
    if (data == nullptr)
        return nullptr;
    // The solver reads the counts inside: they must describe exactly these bytes.
    if (stream.Read(data, 1, length) != length || !stream.IsOk() || !Enlighten::IsValidVisibilityData(data, length))
    {
        Geo::AlignedFree(data);
        return nullptr;
    }
    // The buffer itself becomes the record, with no copy and no constructor call.
    return static_cast<Enlighten::PrecomputedVisibilityData*>(data);
}

void ReleaseGIRecord(Enlighten::InputWorkspace* record) { ReleaseKitRecord(record); }
void ReleaseGIRecord(Enlighten::ClusterAlbedoWorkspaceMaterialData* record) { ReleaseKitRecord(record); }
void ReleaseGIRecord(Enlighten::RadSystemCore* record) { ReleaseKitRecord(record); }
void ReleaseGIRecord(Enlighten::RadProbeSetCore* record) { ReleaseKitRecord(record); }
// The record is one raw buffer from LoadVisibility, so a single free is enough.
void ReleaseGIRecord(Enlighten::PrecomputedVisibilityData* record) { Geo::AlignedFree(record); }
void ReleaseGIRecord(Geo::GeoRGBXTexture* record)
{
    if (record != nullptr)
        record->Release();
}
void ReleaseGIRecord(ChartMask* record) { ChartMask::Release(record); }
void ReleaseGIRecord(ProbeSetPositions* record) { ProbeSetPositions::Release(record); }

const char* GetCurrentPlatformExtension(int solverType)
{
    switch (solverType)
    {
        case -1: return "neo";
        case 0: return "ref";
        case 1: return "sse";
        case 3: return "ps3";
        case 5: return "neo";
        default: return "nil";
    }
}

std::string GetRelativeHashFilePath(const Hash128& hash, const std::string& extension)
{
    const std::string text = Hash128ToString(hash);
    // The first two digits name a subfolder: a hash text starting ab12 with extension rsc.neo
    // gives ab/ab12, the remaining digits, then .rsc.neo.
    return text.substr(0, 2) + "/" + text + "." + extension;
}

std::string GetAbsoluteHashFilePath(const std::string& folder, const std::string& relative)
{
    const std::string joined = AppendPathName(folder, relative);
    return IsAbsoluteFilePath(folder) ? joined : PathToAbsolutePath(joined);
}

bool OpenFileForReading(FileAccessor& accessor, const std::string& folder, const std::string& relative, bool quiet)
{
    constexpr FileAutoBehavior kBehavior = static_cast<FileAutoBehavior>(3);
    bool open = accessor.Open(GetAbsoluteHashFilePath(folder, relative).c_str(), kReadPermission, kBehavior);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    if (!open && folder.rfind("archive:/", 0) == 0)
    {
        // Asset bundles keep a scene's GI files in one Lightmaps folder at their root.
        const std::string root = DeleteLastPathNameComponent(DeleteLastPathNameComponent(folder));
        open = accessor.Open(GetAbsoluteHashFilePath(AppendPathName(root, "Lightmaps"), relative).c_str(), kReadPermission, kBehavior);
    }
    // Reported only after the second place was tried as well.
    if (!open && !quiet)
        ErrorString(Format("Failed opening GI file: '%s'.\n", relative.c_str()));
    return open;
}

template <typename Record>
std::string GetHashedDataExtension(int solverType)
{
    // A RadSystemCore with solver type 1 gives rsc.sse, while a ChartMask gives ecm for any solver
    // type.
    std::string extension = RecordTraits<Record>::kExtension;
    if (RecordTraits<Record>::kSuffixed)
        extension += std::string(".") + GetCurrentPlatformExtension(solverType);
    return extension;
}

template <typename Record>
bool ReadHashedData(Record*& out, const std::string& folder, const Hash128& hash, int solverType, bool quiet)
{
    const std::string relative = GetRelativeHashFilePath(hash, GetHashedDataExtension<Record>(solverType));
    FileAccessor accessor;
    if (!OpenFileForReading(accessor, folder, relative, quiet))
        return false;
    // Declared after the accessor it reads from, so it is destroyed first.
    DerudGeoStream stream(accessor);
    Record* record = LoadKind<Record>(stream, accessor.Size());
    // Overwritten even when the load failed. A record that out pointed to before is not freed
    // here, so the caller must release it first.
    out = record;
    if (record != nullptr)
        return true;
    // In quiet mode true does not prove that a record exists. Callers should set out to null
    // beforehand and test it afterwards.
    if (quiet)
        return true;
    ErrorString(Format("Failed reading from: '%s'.\n", relative.c_str()));
    return false;
}

// Both templates are defined only in this file, so each kind is instantiated for outside callers.
// A new kind needs a line below, a RecordTraits specialization, a ReleaseGIRecord overload and,
// unless it is a block record, its own LoadKind.
#define DERUD_GI_FILE_KIND(Record)                                                                              \
    template bool ReadHashedData<Record>(Record*&, const std::string&, const Hash128&, int, bool);            \
    template std::string GetHashedDataExtension<Record>(int);
DERUD_GI_FILE_KIND(Enlighten::InputWorkspace)
DERUD_GI_FILE_KIND(Enlighten::ClusterAlbedoWorkspaceMaterialData)
DERUD_GI_FILE_KIND(Enlighten::RadSystemCore)
DERUD_GI_FILE_KIND(Enlighten::RadProbeSetCore)
DERUD_GI_FILE_KIND(Enlighten::PrecomputedVisibilityData)
DERUD_GI_FILE_KIND(Geo::GeoRGBXTexture)
DERUD_GI_FILE_KIND(ChartMask)
DERUD_GI_FILE_KIND(ProbeSetPositions)
#undef DERUD_GI_FILE_KIND
