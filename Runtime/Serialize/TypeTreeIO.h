#pragma once

#include <cstdint>
#include <string>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Serialize/TypeTree.h"

class SerializedFileMetadataReader;

// The two stored forms of a type tree inside a serialized file's metadata.
//
// Blob form (format versions 10 and 12 and later): int32 node count, int32 string buffer size,
// the nodes (24 bytes each, TypeTreeNode's layout), the string buffer. In a big-endian file the
// two counts and every node's version and five 32-bit fields are byte-swapped.
//
// Recursive form (versions 2 to 9 and 11): one node - type name and name (NUL-terminated), byte
// size, then by version: 3: isArray, version; 2: one skipped int32, index, isArray, version, meta
// flags; others: index, isArray, version, meta flags - then its child count and each child in the
// same form. "SInt32" is read as "int", "UInt32" as "unsigned int".
//
// Both readers check a tree completely once, while parsing (ValidateTypeTree), so everything that
// walks a stored tree later may trust it: every string offset names a terminated string, depths
// form a proper pre-order, every array node has its size and element children, byte sizes are -1
// or non-negative.
//
// Threading: no shared state; trees of any byte order may be parsed on several threads at once.

// Form of the trees stored by a given format version.
inline bool UsesBlobTypeTreeForm(int formatVersion)
{
    return formatVersion == 10 || formatVersion >= 12;
}

// A recursive tree deeper than this (the root at depth 0) or a node with more children is
// refused with "Fatal error while reading file. Header is invalid!".
constexpr int kMaxRecursiveTypeTreeDepth = 50;
constexpr int kMaxRecursiveTypeTreeChildren = 5000;

// Reads a blob-form tree at the reader's position into `tree`. False (tree left as a single root)
// on a truncated blob or a tree that fails validation; the reader has failed or stands anywhere.
bool BlobReadTypeTree(TypeTree& tree, SerializedFileMetadataReader& reader);
// Reads a recursive-form tree of the given format version.
bool ReadRecursiveTypeTree(TypeTree& tree, SerializedFileMetadataReader& reader, int formatVersion);
// The form for the version.
bool ReadTypeTree(TypeTree& tree, SerializedFileMetadataReader& reader, int formatVersion);

// Appends the blob form (little-endian, or byte-swapped when `swap`).
void BlobWriteTypeTree(const TypeTree& tree, dynamic_array<uint8_t>& out, bool swap = false);

// The checks the readers run; `reason` (optional) receives the first problem found.
bool ValidateTypeTree(const TypeTree& tree, std::string* reason = nullptr);
