#pragma once

#include <cstdint>
#include <string>

#include "Runtime/Containers/dynamic_array.h"

class FileAccessor;

// The archive format: one file holding named members ("nodes") in one uncompressed data stream
// that is cut into blocks, each stored raw or compressed. The current layout starts with
// "DerudFS"; "DerudWeb", "DerudRaw" and "DerudArchive" are older layouts that are still read.
//
// Every integer is big-endian and is read byte by byte (never through a struct overlay), so the
// format does not depend on this machine's byte order or alignment. Strings are C strings.
//
// Readers return 0 on success, 1 when a read failed or came short or the content contradicts
// itself (a count larger than the bytes that are left, a string running past its region), and
// -1 when the content is not supported (signature, version, flags). Nothing is logged here;
// callers log. On failure the records hold whatever was read so far.
//
// All functions work on a FileAccessor at its current position and leave it after what they
// read, so the same code parses local files, memory files and a decompressed blocks info.
namespace ArchiveStorageHeader
{
extern const char* const kSignature;        // "DerudFS"
extern const char* const kSignatureWeb;     // "DerudWeb"
extern const char* const kSignatureRaw;     // "DerudRaw"
extern const char* const kSignatureArchive; // "DerudArchive"

enum ArchiveFlags : uint32_t
{
    kArchiveCompressionTypeMask = 0x3F,
    // The directory follows the blocks info in the same (possibly compressed) region.
    kArchiveBlocksAndDirectoryInfoCombined = 0x40,
    kArchiveBlocksInfoAtTheEnd = 0x80,
    // The file begins with "DerudWeb" although it is laid out as "DerudFS".
    kArchiveOldWebPluginCompatibility = 0x100,
    // Flags at or above this are refused.
    kArchiveFlagsLimit = 0x200,
};

enum StorageBlockFlags : uint16_t
{
    kStorageBlockCompressionTypeMask = 0x3F,
    // One compression stream that can only be decoded from its start, in order.
    kStorageBlockStreamed = 0x40,
};

enum NodeFlags : uint32_t
{
    kNodeDirectory = 1,
    kNodeSerializedFile = 4,
};

// The largest blocks info a reader accepts (decompressed). Far beyond any real archive
// (a million nodes with 200-byte paths stay below it) and small enough that a wild size field
// is refused before anything is allocated for it.
constexpr uint32_t kMaxBlocksInfoSize = 256u << 20;

// The longest signature is "DerudArchive": 12 characters and the zero.
constexpr size_t kMaxSignatureLength = 13;

struct Header
{
    std::string signature = "DerudFS";
    uint32_t version = 6;
    std::string derudVersion = "5.x.x";
    std::string derudRevision = "5.3.4v1";
    uint64_t size = 0;
    uint32_t compressedBlocksInfoSize = 0;
    uint32_t uncompressedBlocksInfoSize = 0;
    uint32_t flags = 0;

    // Writes the web-compatible form: "DerudWeb" at the start, flag 0x100.
    void MakeWebPluginCompatible();
};

struct StorageBlock
{
    uint32_t uncompressedSize = 0;
    uint32_t compressedSize = 0;
    uint16_t flags = 0;
};

struct BlocksInfo
{
    // Written as zeros; never checked.
    uint8_t hash[16] = {};
    dynamic_array<StorageBlock> blocks = dynamic_array<StorageBlock>(kMemFile);
};

struct Node
{
    uint64_t offset = 0;
    uint64_t size = 0;
    uint32_t flags = 0;
    std::string path;
};

struct DirectoryInfo
{
    dynamic_array<Node> nodes = dynamic_array<Node>(kMemFile);
};

// Reads a C string (at most kMaxSignatureLength bytes) and tells whether it is a signature.
bool IsArchiveFile(FileAccessor& accessor);

int ReadHeaderSignature(FileAccessor& accessor, Header& header);
int ReadHeader(FileAccessor& accessor, Header& header);
bool WriteHeader(FileAccessor& accessor, const Header& header);

int ReadBlocksInfo(FileAccessor& accessor, const Header& header, BlocksInfo& blocksInfo);
bool WriteBlocksInfo(FileAccessor& accessor, const BlocksInfo& blocksInfo);

// The legacy node list for "DerudRaw" and "DerudWeb", -1 for "DerudArchive", else the
// "DerudFS" node list.
int ReadDirectoryInfo(FileAccessor& accessor, const Header& header, DirectoryInfo& directory);
bool WriteDirectoryInfo(FileAccessor& accessor, const DirectoryInfo& directory);

// "DerudWeb" and "DerudRaw": the legacy header with its single block.
bool CanReadHeaderAndBlocksInfo(const Header& header);
int ReadHeaderAndBlocksInfo(FileAccessor& accessor, Header& header, BlocksInfo& blocksInfo);

// "DerudArchive" and "DerudRaw": header, blocks and directory in one go.
bool CanReadAll(const Header& header);
int ReadAll(FileAccessor& accessor, Header& header, BlocksInfo& blocksInfo, DirectoryInfo& directory);

uint64_t GetHeaderSize(const Header& header);
uint64_t GetBlocksInfoSize(const BlocksInfo& blocksInfo);
uint64_t GetDirectoryInfoSize(const DirectoryInfo& directory);
// All ones when the blocks info is at the end and the total size is not known yet.
uint64_t GetBlocksInfoOffset(const Header& header);
uint64_t GetDataOffset(const Header& header);
// Bytes from the start of the file that must be present before header and blocks info can be
// parsed; 0 when that cannot be known yet.
uint64_t GetSizeRequiredToParseHeaderAndBlocksInfo(const Header& header);

// Whether a member path names a serialized file: no extension, "assets" or "sharedAssets"
// (exact case). Legacy directories carry no flags; this decides flag 4 for them.
bool IsSerializedFileAssetFilePath(const std::string& path);
}
