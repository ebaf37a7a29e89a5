// The cache of generated procedural textures: one folder per material hash in the download
// cache, one LZ4 file per texture. PreProcess and PostProcess run on the procedural worker
// inside a pass, IsCachedDataAvailable on the main thread (it only reads files).

#include <cstdio>
#include <cstring>
#include <sys/stat.h>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Caching/CachingManager.h"
#include "Runtime/File/PlatformFolders.h"
#include "Runtime/Graphics/Substance/ProceduralMaterialData.h"
#include "Runtime/Graphics/Substance/SubstanceSystem.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/LZ4Compressor.h"
#include "Runtime/Utilities/LZ4Decompressor.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/VirtualFileSystem/FileVFS.h"

namespace
{
// The header is little-endian: preamble at 0, width at 4, height at 6, pixel format at 8, channel
// order at 9, mip count at 10, an unused byte at 11, compressed size at 12 and uncompressed size
// at 16. ReadCachedTexture and WriteCachedTexture both spell these offsets out, so a change to the
// layout has to be made in both.
constexpr size_t kHeaderBytes = 20;

void PutU16(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

void PutU32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t GetU32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

// The file's length, or -1 when it cannot be told (or is 4 GiB or more).
int64_t FileLength(std::FILE* file)
{
    struct stat info;
    if (fstat(fileno(file), &info) != 0 || info.st_size < 0 || info.st_size >= (int64_t(1) << 32))
        return -1;
    return info.st_size;
}

void* Allocate(size_t bytes)
{
    return malloc_internal(bytes, 16, kMemTempAlloc, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
}

void RemoveListed(std::vector<std::string>& list, const std::string& path)
{
    for (auto it = list.begin(); it != list.end(); ++it)
        if (*it == path)
        {
            list.erase(it);
            return;
        }
}

bool IsListed(const std::vector<std::string>& list, const std::string& path)
{
    for (const std::string& entry : list)
        if (entry == path)
            return true;
    return false;
}

// The format the pixels are in: the engine's pixel format, not the one the texture asked for
// (this generator delivers RAW RGBA whatever was asked).
TextureFormat DeliveredFormat(const SubstanceTexture_& texture)
{
    TextureFormat format;
    SubstancePixelFormatToTextureFormat(texture.pixelFormat, format);
    return format;
}

Cache* CurrentCache()
{
    return GetCachingManager().GetCurrentCache();
}
}

// Sums the bytes of the mip chain by asking for the offset just past its last level. A count of 0
// stands for the full chain down to 1 by 1: RGBA at 4 by 4 gives three levels and 64 + 16 + 4 = 84
// bytes. A width or height of zero gives 0, which the reader and the writer both refuse.
size_t GetSubstanceCachePixelBytes(int width, int height, TextureFormat format, int mipmaps)
{
    if (width <= 0 || height <= 0)
        return 0;
    const int levels = mipmaps == 0 ? CalculateMipMapCount3D(width, height, 1) : mipmaps;
    return CalculateMipMapOffset(width, height, format, levels);
}

std::string ProceduralMaterialData::GetCacheFolder() const
{
    // Three digits a byte: without a fixed width (1, 23) and (12, 3) would share a folder and
    // read each other's textures.
    char name[16 * 3 + 1];
    // Each call writes three digits and a terminator that the next call overwrites; the last
    // terminator lands on index 48, the end of the 49-byte buffer. Bytes 1 and 23 become 001023,
    // bytes 12 and 3 become 012003.
    for (int i = 0; i < 16; ++i)
        std::snprintf(name + i * 3, 4, "%03u", static_cast<unsigned>(m_Hash.hashData.bytes[i]));
    Cache* cache = CurrentCache();
    return cache != nullptr ? cache->GetFolder(name, true) : std::string();
}

std::string ProceduralMaterialData::GetCacheFilename(const ProceduralTextureData& data) const
{
    return Format("%u.cache", data.GetOutputIdentifier());
}

// Fills path before anything can fail, so that the caller can delete the file after a false
// return. With checkOnly just the header and the file length are judged, and results stays
// untouched. Otherwise the pixels are unpacked into a new block that results owns on success.
bool ProceduralMaterialData::ReadCachedTexture(std::string& path, SubstanceTextureResults& results, const std::string& folder,
                                               const ProceduralTextureData& data, bool checkOnly)
{
    path = folder + "/" + GetCacheFilename(data);
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    uint8_t header[kHeaderBytes];
    const int64_t length = FileLength(file);
    const bool headerRead = std::fread(header, 1, kHeaderBytes, file) == kHeaderBytes;
    const uint32_t compressed = headerRead ? GetU32(header + 12) : 0;
    // The length must match to the byte, so a file cut short is refused: 100 compressed bytes need
    // a file of exactly 120. The sum is made in 64 bits, as a compressed size near 4 GiB plus 20
    // would wrap round in 32.
    const bool valid = headerRead && GetU32(header) == kSubstanceCachePreamble && length >= 0 &&
                       static_cast<uint64_t>(length) == static_cast<uint64_t>(compressed) + kHeaderBytes;
    if (checkOnly || !valid)
    {
        std::fclose(file);
        return valid;
    }
    SubstanceTexture_ texture;
    texture.level0Width = static_cast<uint16_t>(header[4] | (header[5] << 8));
    texture.level0Height = static_cast<uint16_t>(header[6] | (header[7] << 8));
    texture.pixelFormat = header[8];
    texture.channelsOrder = header[9];
    texture.mipmapCount = header[10];
    const uint32_t uncompressed = GetU32(header + 16);
    // U must be the mip chain the header describes: a larger U would be allocated and
    // uploaded as if the texture held that much.
    const size_t expected = GetSubstanceCachePixelBytes(texture.level0Width, texture.level0Height, DeliveredFormat(texture), texture.mipmapCount);
    bool ok = compressed != 0 && uncompressed != 0 && uncompressed == expected;
    void* packed = ok ? Allocate(compressed) : nullptr;
    ok = ok && packed != nullptr && std::fread(packed, 1, compressed, file) == compressed;
    std::fclose(file);
    // The block comes from OnMalloc because result buffers are released through OnFree, whether
    // the generator or the cache made them.
    void* pixels = ok ? SubstanceSystem::OnMalloc(uncompressed, 16) : nullptr;
    ok = ok && pixels != nullptr;
    if (ok)
    {
        size_t source = compressed, produced = uncompressed;
        // produced goes in as the capacity and comes back as the amount written; a block that
        // unpacks to fewer bytes than the header states is refused.
        ok = Lz4Decompressor().DecompressMemory(packed, &source, pixels, &produced) && produced == uncompressed;
    }
    DERUD_FREE(kMemTempAlloc, packed);
    if (!ok)
    {
        SubstanceSystem::OnFree(pixels);
        return false;
    }
    SubstanceTexture_& slot = results[data.texture];
    // A second entry for the same texture replaces the first, whose buffer would leak if it were
    // not freed here.
    SubstanceSystem::OnFree(slot.buffer);
    texture.buffer = pixels;
    slot = texture;
    return true;
}

// Returns true when the file may be listed, either because it was written now or because it was
// already there. After false the path can hold an empty or partial file, which PostProcess
// deletes.
bool ProceduralMaterialData::WriteCachedTexture(std::string& path, const std::string& folder, const ProceduralTextureData& data,
                                                const SubstanceTexture_& texture)
{
    path = folder + "/" + GetCacheFilename(data);
    if (IsFileCreated(path) &&
        (data.uploadState == kProceduralBakedUploaded || data.uploadState == kProceduralGeneratedUploaded))
        return true;
    const size_t uncompressed = GetSubstanceCachePixelBytes(texture.level0Width, texture.level0Height, DeliveredFormat(texture), texture.mipmapCount);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    bool ok = false;
    const Lz4Compressor compressor;
    const size_t bound = compressor.CalculateCompressedBufferSize(uncompressed);
    void* packed = Allocate(bound);
    if (packed == nullptr)
        ErrorString(Format("Could not allocate %d bytes for cache data compression", static_cast<int>(bound)));
    else
    {
        // compressed goes in as the buffer's capacity and comes back as the packed size, so the
        // cache is asked for the room the file really takes.
        size_t compressed = bound;
        if (texture.buffer == nullptr || !compressor.CompressMemory(texture.buffer, uncompressed, packed, &compressed, kCompressionLevelNormal))
            ErrorString("LZ4 compression failure during cache data compression");
        else if (Cache* cache = CurrentCache(); cache != nullptr && cache->FreeSpace(compressed + kHeaderBytes))
        {
            uint8_t header[kHeaderBytes] = {};
            PutU32(header, kSubstanceCachePreamble);
            PutU16(header + 4, texture.level0Width);
            PutU16(header + 6, texture.level0Height);
            header[8] = texture.pixelFormat;
            header[9] = texture.channelsOrder;
            header[10] = texture.mipmapCount;
            PutU32(header + 12, static_cast<uint32_t>(compressed));
            PutU32(header + 16, static_cast<uint32_t>(uncompressed));
            ok = compressed != 0 && uncompressed != 0 && std::fwrite(header, 1, kHeaderBytes, file) == kHeaderBytes &&
                 std::fwrite(packed, 1, compressed, file) == compressed;
            // The flush stands before ok in the expression so that it runs even after a failed
            // write. The fclose below is ordered the same way, or a failure would leave the file
            // open.
            ok = std::fflush(file) == 0 && ok;
            if (!ok)
                ErrorString("Error while writing compressed cache data");
        }
    }
    DERUD_FREE(kMemTempAlloc, packed);
    ok = std::fclose(file) == 0 && ok;
    // Regenerated on demand: kept out of the device backup.
    platformfolders::UpdateNoBackupFlag(path.c_str(), true);
    return ok;
}

// Returns true only when every entry with a texture was read. On a partial hit, what was read is
// still handed over to the pass, and its identifiers are left in cached so that PostProcess does
// not write it again.
bool ProceduralMaterialData::PreProcess(std::set<unsigned>& cached)
{
    if ((m_LoadingBehavior != kProceduralCache && m_LoadingBehavior != kProceduralDoNothingAndCache) || (m_Flags & kProceduralInputsChanged) != 0)
        return false;
    const std::string folder = GetCacheFolder();
    std::vector<std::string> list;
    time_t time = 0;
    if (folder.empty() || !CachingManager::ReadInfoFile(folder, &time, &list) || list.empty())
        return false;
    bool all = true;
    SubstanceTextureResults results;
    for (const ProceduralTextureData& data : textureData)
    {
        if (data.texture == 0)
            continue;
        std::string path;
        if (ReadCachedTexture(path, results, folder, data, false))
            cached.insert(data.GetOutputIdentifier());
        else
        {
            // An unreadable file goes from the disk and from the list together, so the info file
            // written below does not name it. PostProcess can then write the texture anew.
            DeleteFileOrDirectory(path);
            RemoveListed(list, path);
            all = false;
        }
    }
    GetSubstanceSystem().ForceSubstanceResults(results);
    if (list.empty())
    {
        DeleteFileOrDirectory(folder);
        all = false;
    }
    else
    {
        // One stamp goes to both the info file and the cache's own record, so the two agree on
        // when the folder was last used.
        const time_t stamp = CachingManager::GenerateTimeStamp();
        CachingManager::WriteInfoFile(folder, list, stamp);
        if (Cache* cache = CurrentCache())
            cache->UpdateTimestamp(folder, stamp);
    }
    return all;
}

// Stores the textures of a pass that did not come from the cache. kProceduralCacheWritten is set
// only when at least one path is listed, so a pass that stored nothing leaves a later one free to
// try again.
void ProceduralMaterialData::PostProcess(const SubstanceTextureResults& results, const std::set<unsigned>& cached)
{
    if ((m_LoadingBehavior != kProceduralCache && m_LoadingBehavior != kProceduralDoNothingAndCache) ||
        (m_Flags & (kProceduralCacheWritten | kProceduralInputsChanged)) != 0)
        return;
    const std::string folder = GetCacheFolder();
    if (folder.empty())
        return;
    std::vector<std::string> list;
    time_t time = 0;
    CachingManager::ReadInfoFile(folder, &time, &list);
    for (const auto& [textureID, texture] : results)
    {
        const ProceduralTextureData* data = nullptr;
        for (const ProceduralTextureData& candidate : textureData)
            if (candidate.texture == textureID)
            {
                data = &candidate;
                break;
            }
        if (data == nullptr || cached.count(data->GetOutputIdentifier()) != 0)
            continue;
        std::string path;
        if (WriteCachedTexture(path, folder, *data, texture))
        {
            if (!IsListed(list, path))
                list.push_back(path);
        }
        else
        {
            DeleteFileOrDirectory(path);
            RemoveListed(list, path);
        }
    }
    if (list.empty())
        DeleteFileOrDirectory(folder);
    else
    {
        CachingManager::WriteInfoFile(folder, list);
        m_Flags |= kProceduralCacheWritten;
    }
}

// True needs each entry's file to pass the header and length check. Nothing is unpacked, so
// ReadCachedTexture can still refuse such a file later.
bool ProceduralMaterialData::IsCachedDataAvailable()
{
    const std::string folder = GetCacheFolder();
    std::vector<std::string> list;
    time_t time = 0;
    if (folder.empty() || !CachingManager::ReadInfoFile(folder, &time, &list) || list.empty())
        return false;
    SubstanceTextureResults unused;
    for (const ProceduralTextureData& data : textureData)
    {
        std::string path;
        if (!ReadCachedTexture(path, unused, folder, data, true))
            return false;
    }
    return true;
}
