#pragma once

#include <cstdint>
#include <string>

#include "Runtime/Utilities/DerudGUID.h"

// The numbers of the serialized file format that the reader and the writer share.
//
// Header (20 bytes at the file's start, big-endian whatever the file's byte order):
//   0 metadata size, 4 file size, 8 format version, 12 data offset (uint32 each),
//   16 endianness (0 little, 1 big; versions 9 and later), 17..19 reserved.
// Versions 9 and later: the metadata follows the header; objects start at data offset + their
// byte start. Earlier versions: the metadata sits at the end of the file, its first byte being
// the endianness, and the data offset is 0.
namespace SerializedFileFormat
{
constexpr uint32_t kHeaderSize = 20;
// The newest version read, and the one the writer produces.
constexpr uint32_t kCurrentVersion = 15;
// The one version below the current that is refused: it has no readable layout. Older numbers
// (0) are read in the oldest layout; a damaged header that says 0 fails on its metadata instead.
constexpr uint32_t kUnreadableVersion = 1;
// The platform number of this player: files made for another are refused.
constexpr int32_t kPlayerTargetPlatform = 9;
// The engine version a file without type trees must carry (or "<anything>\n2").
constexpr const char* kExpectedEngineVersion = "5.3.4v1";
// The writer places objects at multiples of this (relative to the file start), which keeps the
// streamed layout's 4-byte alignment, counted from the start of the file, where it was written.
constexpr uint32_t kObjectAlignment = 16;

// Where features appear.
constexpr uint32_t kFirstVersionWithEngineVersion = 7;
constexpr uint32_t kFirstVersionWithTargetPlatform = 8;
constexpr uint32_t kFirstVersionWithHeaderMetadata = 9;
constexpr uint32_t kFirstVersionWithScriptTypes = 11;
constexpr uint32_t kFirstVersionWithTypeHashes = 13;
constexpr uint32_t kFirstVersionWith64BitIDs = 14;
constexpr uint32_t kFirstVersionWithStrippedFlag = 15;
}

// A type of the file's type table stands for a script class (and carries the script's hash)
// when its type id is negative; engine classes have their class id.
constexpr bool IsTypeIDScript(int32_t typeID) { return typeID < 0; }

// An external file a serialized file refers to: reference n (from 1) is file index n of the
// references inside the file; index 0 is the file itself.
struct FileIdentifier
{
    std::string pathName;
    // What the writing tool made of the file (kept, not interpreted by the player).
    int32_t type = 0;
    DerudGUID guid;

    FileIdentifier() = default;
    explicit FileIdentifier(const std::string& path, int32_t fileType = 0, const DerudGUID& fileGUID = DerudGUID())
        : pathName(path), type(fileType), guid(fileGUID)
    {
    }
};
