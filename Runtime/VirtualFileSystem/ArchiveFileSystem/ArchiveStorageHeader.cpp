#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageHeader.h"

#include <cstring>

#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveFieldIO.h"
#include "Runtime/VirtualFileSystem/FileAccessor.h"

using archiveio::FieldReader;

namespace ArchiveStorageHeader
{
const char* const kSignature = "DerudFS";
const char* const kSignatureWeb = "DerudWeb";
const char* const kSignatureRaw = "DerudRaw";
const char* const kSignatureArchive = "DerudArchive";

namespace
{
// Smallest stored entries, used to refuse counts the remaining bytes cannot hold before a
// table is sized from them.
constexpr uint64_t kStoredBlockSize = 10;       // u32 + u32 + u16
constexpr uint64_t kMinStoredNodeSize = 21;     // u64 + u64 + u32 + terminator
constexpr uint64_t kMinLegacyNodeSize = 9;      // terminator + u32 + u32
constexpr uint64_t kLegacyBlockPairSize = 8;    // u32 + u32

// The version this reader understands at most, and the one the writer writes.
constexpr uint32_t kCurrentVersion = 6;
constexpr uint32_t kDerudArchiveVersion = 5;
constexpr uint32_t kWebHeaderFixedBytes = 36;
constexpr uint32_t kHeaderFixedBytes = 27;
constexpr uint64_t kLegacySignatureSize = 9; // "DerudWeb" or "DerudRaw" with the zero

bool Is(const Header& header, const char* signature)
{
    return header.signature == signature;
}

int ReadLegacyHeaderAndBlock(FieldReader& in, Header& header, BlocksInfo& blocksInfo)
{
    if (in.U32(header.version) != 0 || in.CString(header.derudVersion) != 0 || in.CString(header.derudRevision) != 0)
        return 1;
    uint32_t ignored;
    if (header.version >= 4 && (in.Skip(16) != 0 || in.U32(ignored) != 0))
        return 1;
    uint32_t headerSize, firstCount, count;
    if (in.U32(ignored) != 0 || in.U32(headerSize) != 0 || in.U32(firstCount) != 0 || in.U32(count) != 0)
        return 1;
    if (firstCount > count || count > in.Left() / kLegacyBlockPairSize)
        return 1;
    uint32_t compressedEnd = 0, uncompressedEnd = 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        if (in.U32(compressedEnd) != 0 || in.U32(uncompressedEnd) != 0)
            return 1;
    }
    uint32_t completeSize = 0;
    if (header.version >= 2 && in.U32(completeSize) != 0)
        return 1;
    if (header.version >= 3 && in.U32(ignored) != 0)
        return 1;
    header.size = completeSize;
    header.compressedBlocksInfoSize = headerSize;
    header.uncompressedBlocksInfoSize = headerSize;
    header.flags = 0;

    StorageBlock block;
    block.compressedSize = compressedEnd;
    block.uncompressedSize = uncompressedEnd;
    block.flags = Is(header, kSignatureWeb) ? uint16_t(kStorageBlockStreamed | 1) : uint16_t(kStorageBlockStreamed);
    blocksInfo.blocks.clear();
    blocksInfo.blocks.push_back(block);
    return 0;
}

int ReadStoredNodes(FieldReader& in, DirectoryInfo& directory)
{
    uint32_t count;
    if (in.U32(count) != 0 || count > in.Left() / kMinStoredNodeSize)
        return 1;
    directory.nodes.clear();
    directory.nodes.resize(count);
    for (Node& node : directory.nodes)
    {
        if (in.U64(node.offset) != 0 || in.U64(node.size) != 0 || in.U32(node.flags) != 0 || in.CString(node.path) != 0)
            return 1;
    }
    return 0;
}

int ReadLegacyNodes(FieldReader& in, DirectoryInfo& directory)
{
    uint32_t count;
    if (in.U32(count) != 0 || count > in.Left() / kMinLegacyNodeSize)
        return 1;
    directory.nodes.clear();
    directory.nodes.resize(count);
    for (Node& node : directory.nodes)
    {
        uint32_t offset, size;
        if (in.CString(node.path) != 0 || in.U32(offset) != 0 || in.U32(size) != 0)
            return 1;
        node.offset = offset;
        node.size = size;
        node.flags = IsSerializedFileAssetFilePath(node.path) ? uint32_t(kNodeSerializedFile) : 0u;
    }
    return 0;
}

int ReadDerudArchive(FieldReader& in, Header& header, BlocksInfo& blocksInfo, DirectoryInfo& directory)
{
    uint64_t metadata;
    if (in.U64(metadata) != 0)
        return 1;
    in.SetPosition(metadata);
    if (in.U32(header.version) != 0)
        return 1;
    if (header.version != kDerudArchiveVersion)
        return -1;
    uint32_t ignored, directoryPosition;
    if (in.CString(header.derudVersion) != 0 || in.CString(header.derudRevision) != 0 || in.Skip(16) != 0 ||
        in.U32(ignored) != 0 || in.U32(ignored) != 0 || in.U32(directoryPosition) != 0)
        return 1;
    in.SetPosition(metadata + directoryPosition);
    if (metadata + directoryPosition < metadata)
        return 1;
    uint32_t dataOffset;
    if (in.U32(dataOffset) != 0)
        return 1;
    const int nodes = ReadStoredNodes(in, directory);
    if (nodes != 0)
        return nodes;
    uint32_t blockCount;
    if (in.U32(blockCount) != 0)
        return 1;
    blocksInfo.blocks.clear();
    if (blockCount != 0)
    {
        // M + 1 start offsets (8 bytes each) and M + 1 compressed entries (16 bytes each).
        if (uint64_t(blockCount) + 1 > in.Left() / 24)
            return 1;
        blocksInfo.blocks.resize(blockCount);
        uint64_t previous, next;
        if (in.U64(previous) != 0)
            return 1;
        for (StorageBlock& block : blocksInfo.blocks)
        {
            if (in.U64(next) != 0)
                return 1;
            if (next < previous || next - previous > UINT32_MAX)
                return 1;
            block.uncompressedSize = static_cast<uint32_t>(next - previous);
            previous = next;
        }
        uint32_t type, streamed;
        if (in.U64(previous) != 0 || in.U32(type) != 0 || in.U32(streamed) != 0)
            return 1;
        for (StorageBlock& block : blocksInfo.blocks)
        {
            uint32_t nextType, nextStreamed;
            if (in.U64(next) != 0 || in.U32(nextType) != 0 || in.U32(nextStreamed) != 0)
                return 1;
            if (next < previous || next - previous > UINT32_MAX)
                return 1;
            block.compressedSize = static_cast<uint32_t>(next - previous);
            block.flags = static_cast<uint16_t>((type & kStorageBlockCompressionTypeMask) |
                                                ((streamed & 1) != 0 ? kStorageBlockStreamed : 0));
            previous = next;
            type = nextType;
            streamed = nextStreamed;
        }
    }
    header.compressedBlocksInfoSize = dataOffset;
    header.uncompressedBlocksInfoSize = dataOffset;
    header.flags = kArchiveBlocksAndDirectoryInfoCombined;
    return 0;
}
}

void Header::MakeWebPluginCompatible()
{
    signature = kSignatureWeb;
    flags |= kArchiveOldWebPluginCompatibility;
}

bool IsArchiveFile(FileAccessor& accessor)
{
    FieldReader in(accessor);
    std::string signature;
    if (in.CString(signature, kMaxSignatureLength) != 0)
        return false;
    return signature == kSignature || signature == kSignatureWeb || signature == kSignatureRaw ||
           signature == kSignatureArchive;
}

int ReadHeaderSignature(FileAccessor& accessor, Header& header)
{
    FieldReader in(accessor);
    if (in.CString(header.signature, kMaxSignatureLength) != 0)
        return -1;
    if (header.signature == kSignature)
        return 0;
    if (header.signature == kSignatureArchive || header.signature == kSignatureRaw)
    {
        header.flags = (header.flags & ~0x7Fu) | kArchiveBlocksAndDirectoryInfoCombined;
        return 0;
    }
    if (header.signature == kSignatureWeb)
    {
        const uint64_t afterSignature = in.Position();
        uint32_t version = 0;
        if (in.U32(version) == 0)
            header.version = version;
        if (header.version == kCurrentVersion)
        {
            header.signature = kSignature;
            header.flags |= kArchiveOldWebPluginCompatibility;
        }
        in.SetPosition(afterSignature);
        header.flags &= ~0x7Fu;
        return 0;
    }
    return -1;
}

int ReadHeader(FileAccessor& accessor, Header& header)
{
    if (header.signature != kSignature)
        return -1;
    FieldReader in(accessor);
    if (in.U32(header.version) != 0)
        return 1;
    if (header.version > kCurrentVersion)
        return -1;
    if (in.CString(header.derudVersion) != 0 || in.CString(header.derudRevision) != 0 || in.U64(header.size) != 0 ||
        in.U32(header.compressedBlocksInfoSize) != 0 || in.U32(header.uncompressedBlocksInfoSize) != 0)
        return 1;
    if (header.compressedBlocksInfoSize > header.uncompressedBlocksInfoSize)
        return -1;
    if (in.U32(header.flags) != 0)
        return 1;
    if (header.flags >= kArchiveFlagsLimit)
        return -1;
    return 0;
}

bool WriteHeader(FileAccessor& accessor, const Header& header)
{
    const bool web = (header.flags & kArchiveOldWebPluginCompatibility) != 0;
    std::string out;
    archiveio::PutCString(out, web ? std::string(kSignatureWeb) : header.signature);
    archiveio::PutU32(out, header.version);
    archiveio::PutCString(out, header.derudVersion);
    archiveio::PutCString(out, header.derudRevision);
    archiveio::PutU64(out, header.size);
    archiveio::PutU32(out, header.compressedBlocksInfoSize);
    archiveio::PutU32(out, header.uncompressedBlocksInfoSize);
    archiveio::PutU32(out, header.flags);
    // The web-compatible header region ends with one zero byte more than its fields need.
    if (web)
        out.push_back('\0');
    return archiveio::WriteAll(accessor, out);
}

int ReadBlocksInfo(FileAccessor& accessor, const Header&, BlocksInfo& blocksInfo)
{
    FieldReader in(accessor);
    uint32_t count;
    if (in.Bytes(blocksInfo.hash, sizeof(blocksInfo.hash)) != 0 || in.U32(count) != 0)
        return 1;
    if (count > in.Left() / kStoredBlockSize)
        return 1;
    blocksInfo.blocks.clear();
    blocksInfo.blocks.resize(count);
    for (StorageBlock& block : blocksInfo.blocks)
    {
        if (in.U32(block.uncompressedSize) != 0 || in.U32(block.compressedSize) != 0 || in.U16(block.flags) != 0)
            return 1;
    }
    return 0;
}

bool WriteBlocksInfo(FileAccessor& accessor, const BlocksInfo& blocksInfo)
{
    std::string out(reinterpret_cast<const char*>(blocksInfo.hash), sizeof(blocksInfo.hash));
    archiveio::PutU32(out, static_cast<uint32_t>(blocksInfo.blocks.size()));
    for (const StorageBlock& block : blocksInfo.blocks)
    {
        archiveio::PutU32(out, block.uncompressedSize);
        archiveio::PutU32(out, block.compressedSize);
        archiveio::PutU16(out, block.flags);
    }
    return archiveio::WriteAll(accessor, out);
}

int ReadDirectoryInfo(FileAccessor& accessor, const Header& header, DirectoryInfo& directory)
{
    FieldReader in(accessor);
    if (Is(header, kSignatureRaw) || Is(header, kSignatureWeb))
        return ReadLegacyNodes(in, directory);
    if (Is(header, kSignatureArchive))
        return -1;
    return ReadStoredNodes(in, directory);
}

bool WriteDirectoryInfo(FileAccessor& accessor, const DirectoryInfo& directory)
{
    std::string out;
    archiveio::PutU32(out, static_cast<uint32_t>(directory.nodes.size()));
    for (const Node& node : directory.nodes)
    {
        archiveio::PutU64(out, node.offset);
        archiveio::PutU64(out, node.size);
        archiveio::PutU32(out, node.flags);
        archiveio::PutCString(out, node.path);
    }
    return archiveio::WriteAll(accessor, out);
}

bool CanReadHeaderAndBlocksInfo(const Header& header)
{
    return Is(header, kSignatureWeb) || Is(header, kSignatureRaw);
}

int ReadHeaderAndBlocksInfo(FileAccessor& accessor, Header& header, BlocksInfo& blocksInfo)
{
    if (!CanReadHeaderAndBlocksInfo(header))
        return -1;
    FieldReader in(accessor);
    return ReadLegacyHeaderAndBlock(in, header, blocksInfo);
}

bool CanReadAll(const Header& header)
{
    return Is(header, kSignatureArchive) || Is(header, kSignatureRaw);
}

int ReadAll(FileAccessor& accessor, Header& header, BlocksInfo& blocksInfo, DirectoryInfo& directory)
{
    if (Is(header, kSignatureRaw))
    {
        FieldReader in(accessor);
        const int result = ReadLegacyHeaderAndBlock(in, header, blocksInfo);
        if (result != 0)
            return result;
        // The directory starts the data: at the legacy header's size.
        in.SetPosition(GetDataOffset(header));
        return ReadLegacyNodes(in, directory);
    }
    if (Is(header, kSignatureArchive))
    {
        FieldReader in(accessor);
        return ReadDerudArchive(in, header, blocksInfo, directory);
    }
    return -1;
}

uint64_t GetHeaderSize(const Header& header)
{
    if ((header.flags & kArchiveOldWebPluginCompatibility) != 0)
        return header.derudVersion.size() + header.derudRevision.size() + kWebHeaderFixedBytes;
    return header.signature.size() + header.derudVersion.size() + header.derudRevision.size() + kHeaderFixedBytes;
}

uint64_t GetBlocksInfoSize(const BlocksInfo& blocksInfo)
{
    return 20 + kStoredBlockSize * blocksInfo.blocks.size();
}

uint64_t GetDirectoryInfoSize(const DirectoryInfo& directory)
{
    uint64_t size = 4;
    for (const Node& node : directory.nodes)
        size += node.path.size() + kMinStoredNodeSize;
    return size;
}

uint64_t GetBlocksInfoOffset(const Header& header)
{
    if ((header.flags & kArchiveBlocksInfoAtTheEnd) == 0)
    {
        if (Is(header, kSignatureWeb) || Is(header, kSignatureRaw))
            return kLegacySignatureSize;
        return GetHeaderSize(header);
    }
    if (header.size == 0)
        return UINT64_MAX;
    return header.size - header.compressedBlocksInfoSize;
}

uint64_t GetDataOffset(const Header& header)
{
    if (Is(header, kSignatureArchive))
        return header.compressedBlocksInfoSize;
    const uint64_t base = Is(header, kSignature) ? GetHeaderSize(header) : 0;
    if ((header.flags & kArchiveBlocksInfoAtTheEnd) != 0)
        return base;
    return base + header.compressedBlocksInfoSize;
}

uint64_t GetSizeRequiredToParseHeaderAndBlocksInfo(const Header& header)
{
    if ((header.flags & kArchiveBlocksInfoAtTheEnd) != 0 && header.size == 0)
        return 0;
    if (Is(header, kSignatureWeb) || Is(header, kSignatureRaw))
        return header.compressedBlocksInfoSize;
    return GetBlocksInfoOffset(header) + header.compressedBlocksInfoSize;
}

bool IsSerializedFileAssetFilePath(const std::string& path)
{
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return true;
    const std::string extension = path.substr(dot + 1);
    return extension.empty() || extension == "assets" || extension == "sharedAssets";
}
}
