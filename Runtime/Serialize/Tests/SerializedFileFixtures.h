#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Serialize/Tests/SerializedFileTestSupport.h"

// Serialized files made by hand, byte by byte, from the format's description (not by the
// writer), so that the reader is not tested only against its twin. One description covers every
// version the reader accepts; each version's differences are spelled out below where they apply.
namespace sftest
{
// A type tree node as the fixtures list it; the builder stores it in the version's form.
struct FixtureNode
{
    int level;
    std::string type;
    std::string name;
    int32_t byteSize;
    uint32_t metaFlags = 0;
    int32_t isArray = 0;
    int32_t version = 1;
};

struct FixtureType
{
    int32_t key;
    std::vector<FixtureNode> tree;   // empty: none stored
};

struct FixtureObject
{
    int64_t pathID;
    int32_t typeKey;
    uint16_t classID;
    std::vector<uint32_t> words;   // the object's data as 32-bit values, stored in the file's order
    int16_t scriptIndex = -1;
    int64_t startOverride = -1;    // byte start relative to the data; -1: where the builder puts it
    int64_t sizeOverride = -1;
};

struct FixtureExternal
{
    std::string path;
    uint32_t guid[4] = {0, 0, 0, 0};
    int32_t type = 0;
};

struct Fixture
{
    uint32_t version = 15;
    bool bigEndian = false;
    std::string engineVersion = "5.3.4v1";
    int32_t platform = 9;
    bool typeTrees = true;
    std::vector<FixtureType> types;
    std::vector<FixtureObject> objects;
    std::vector<std::pair<int32_t, int64_t>> scriptTypes;
    std::vector<FixtureExternal> externals;
};

// The tree of SFPoint: three 4-byte fields.
inline std::vector<FixtureNode> PointTree()
{
    return {{0, "SFPoint", "Base", 12}, {1, "int", "m_X", 4}, {1, "int", "m_Y", 4}, {1, "float", "m_Z", 4}};
}

inline uint32_t FloatBits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return bits;
}

namespace fixture_detail
{
// Blob form: node count, string size, 24-byte nodes, own strings. Common names are stored by
// their offset in the common block with bit 31 (the few the fixtures use are listed here).
inline void BlobTree(Builder& b, const std::vector<FixtureNode>& nodes)
{
    auto common = [](const std::string& text) -> int64_t {
        static const std::pair<const char*, uint32_t> kKnown[] = {
            {"Base", 55}, {"int", 222}, {"float", 161}, {"m_Script", 490}, {"PPtr<MonoScript>", 616},
            {"SInt64", 814}, {"m_Name", 427}, {"string", 840},
        };
        for (const auto& known : kKnown)
            if (text == known.first)
                return known.second;
        return -1;
    };
    std::string strings;
    auto offsetOf = [&](const std::string& text) -> uint32_t {
        const int64_t c = common(text);
        if (c >= 0)
            return (uint32_t)c | 0x80000000u;
        const size_t found = strings.find(text + '\0');
        if (found != std::string::npos && (found == 0 || strings[found - 1] == '\0'))
            return (uint32_t)found;
        const uint32_t offset = (uint32_t)strings.size();
        strings += text;
        strings += '\0';
        return offset;
    };
    std::vector<std::pair<uint32_t, uint32_t>> offsets;
    for (const FixtureNode& node : nodes)
    {
        const uint32_t type = offsetOf(node.type);
        offsets.emplace_back(type, offsetOf(node.name));
    }
    b.I32((int32_t)nodes.size()).I32((int32_t)strings.size());
    for (size_t i = 0; i < nodes.size(); ++i)
    {
        const FixtureNode& node = nodes[i];
        b.I16((int16_t)node.version).U8((uint8_t)node.level).U8((uint8_t)node.isArray);
        b.U32(offsets[i].first).U32(offsets[i].second).I32(node.byteSize).I32((int32_t)i).U32(node.metaFlags);
    }
    b.Raw(std::vector<uint8_t>(strings.begin(), strings.end()));
}

// Recursive form: type, name, byte size, the version's fields, child count, the children.
inline size_t RecursiveTree(Builder& b, const std::vector<FixtureNode>& nodes, size_t index, uint32_t version)
{
    const FixtureNode& node = nodes[index];
    b.Str(node.type).Str(node.name).I32(node.byteSize);
    if (version == 3)
    {
        b.I32(node.isArray).I32(node.version);
    }
    else
    {
        if (version == 2)
            b.I32(0);
        b.I32((int32_t)index).I32(node.isArray).I32(node.version).U32(node.metaFlags);
    }
    std::vector<size_t> children;
    for (size_t i = index + 1; i < nodes.size() && nodes[i].level > node.level; ++i)
        if (nodes[i].level == node.level + 1)
            children.push_back(i);
    b.I32((int32_t)children.size());
    for (size_t child : children)
        RecursiveTree(b, nodes, child, version);
    return index;
}
}

// The metadata of a fixture, in the file's byte order (alignment counted from its first byte).
inline std::vector<uint8_t> FixtureMetadata(const Fixture& f, const std::vector<uint32_t>& starts)
{
    Builder b(f.bigEndian);
    const uint32_t v = f.version;
    if (v >= 7)
        b.Str(f.engineVersion);
    if (v >= 8)
        b.I32(f.platform);

    if (v >= 13)
    {
        b.U8(f.typeTrees ? 1 : 0).I32((int32_t)f.types.size());
        for (const FixtureType& type : f.types)
        {
            b.I32(type.key);
            if (type.key < 0)
                b.U32(0x11).U32(0x22).U32(0x33).U32(0x44);   // script identifier hash
            b.U32(0xA1).U32(0xA2).U32(0xA3).U32(0xA4);       // type hash
            if (f.typeTrees)
                fixture_detail::BlobTree(b, type.tree);
        }
    }
    else
    {
        // Trees are present exactly when types are listed.
        b.I32(f.typeTrees ? (int32_t)f.types.size() : 0);
        if (f.typeTrees)
        {
            for (const FixtureType& type : f.types)
            {
                b.I32(type.key);
                if (v == 10 || v >= 12)
                    fixture_detail::BlobTree(b, type.tree);
                else
                    fixture_detail::RecursiveTree(b, type.tree, 0, v);
            }
        }
    }
    if (v >= 7 && v <= 13)
        b.I32(0);   // skipped by the reader

    b.I32((int32_t)f.objects.size());
    for (size_t i = 0; i < f.objects.size(); ++i)
    {
        const FixtureObject& o = f.objects[i];
        if (v >= 14)
            b.AlignFrom(0, 4).I64(o.pathID);
        else
            b.I32((int32_t)o.pathID);
        const uint32_t size = o.sizeOverride >= 0 ? (uint32_t)o.sizeOverride : (uint32_t)(o.words.size() * 4);
        b.U32(o.startOverride >= 0 ? (uint32_t)o.startOverride : starts[i]).U32(size).I32(o.typeKey);
        b.Int(o.classID, 2);
        if (v >= 11)
            b.I16(o.scriptIndex);
        else
            b.Zeros(2);
        if (v >= 15)
            b.U8(0);
    }

    if (v >= 11)
    {
        b.I32((int32_t)f.scriptTypes.size());
        for (const auto& script : f.scriptTypes)
        {
            b.I32(script.first);
            if (v >= 14)
                b.AlignFrom(0, 4).I64(script.second);
            else
                b.I32((int32_t)script.second);
        }
    }

    b.I32((int32_t)f.externals.size());
    for (const FixtureExternal& e : f.externals)
    {
        if (v >= 6)
            b.Str("discarded");
        if (v >= 5)
            b.U32(e.guid[0]).U32(e.guid[1]).U32(e.guid[2]).U32(e.guid[3]).I32(e.type);
        b.Str(e.path);
    }
    if (v >= 5)
        b.Str("user information");
    return b.Bytes();
}

// A whole file. Objects are placed 16 bytes apart at least (their own size rounded up).
inline std::vector<uint8_t> BuildFixture(const Fixture& f)
{
    const bool headerMetadata = f.version >= 9;
    // Object positions relative to the object data (versions 9 and later) or to the file start.
    std::vector<uint32_t> starts;
    uint32_t position = headerMetadata ? 0 : 32;   // old files: objects after the header
    for (const FixtureObject& o : f.objects)
    {
        starts.push_back(position);
        position += (uint32_t)((o.words.size() * 4 + 15) / 16 * 16);
    }
    const std::vector<uint8_t> metadata = FixtureMetadata(f, starts);

    Builder file;
    if (headerMetadata)
    {
        const uint32_t dataOffset = (uint32_t)((20 + metadata.size() + 15) / 16 * 16);
        file.BE32((uint32_t)metadata.size()).BE32(dataOffset + position).BE32(f.version).BE32(dataOffset);
        file.U8(f.bigEndian ? 1 : 0).Zeros(3);
        file.Raw(metadata);
        file.Zeros(dataOffset - file.Size());
    }
    else
    {
        const uint32_t metadataSize = (uint32_t)metadata.size() + 1;   // with the endianness byte
        file.BE32(metadataSize).BE32(position + metadataSize).BE32(f.version).BE32(0);
        file.Zeros(4);   // byte 16 means nothing before version 9
        file.Zeros(32 - file.Size());
    }
    Builder data(f.bigEndian);
    for (size_t i = 0; i < f.objects.size(); ++i)
    {
        data.Zeros(starts[i] - (headerMetadata ? 0 : 32) - data.Size());
        for (uint32_t word : f.objects[i].words)
            data.U32(word);
    }
    data.Zeros(position - (headerMetadata ? 0 : 32) - data.Size());
    file.Raw(data.Bytes());
    if (!headerMetadata)
    {
        file.U8(f.bigEndian ? 1 : 0);
        file.Raw(metadata);
    }
    return file.Bytes();
}

// Offsets of the header words, for tests that damage them.
constexpr size_t kHeaderMetadataSize = 0;
constexpr size_t kHeaderFileSize = 4;
constexpr size_t kHeaderVersion = 8;
constexpr size_t kHeaderDataOffset = 12;
constexpr size_t kHeaderEndianness = 16;
}
