#pragma once

// Archives built byte by byte from the format's tables, so the reader is never tested only
// against its own writer. Header only; shared by the archive tests and benchmarks.

#include <cstdint>
#include <cstring>
#include <lz4.h>
#include <lzma.h>
#include <string>
#include <vector>

namespace archivetest
{
// Big-endian field writer.
struct Bytes
{
    std::string s;

    Bytes& U16(uint16_t v)
    {
        s.push_back(char(v >> 8));
        s.push_back(char(v));
        return *this;
    }
    Bytes& U32(uint32_t v)
    {
        for (int shift = 24; shift >= 0; shift -= 8)
            s.push_back(char(v >> shift));
        return *this;
    }
    Bytes& U64(uint64_t v)
    {
        for (int shift = 56; shift >= 0; shift -= 8)
            s.push_back(char(v >> shift));
        return *this;
    }
    // With its terminator.
    Bytes& Str(const std::string& text)
    {
        s.append(text);
        s.push_back('\0');
        return *this;
    }
    Bytes& Raw(const std::string& bytes)
    {
        s.append(bytes);
        return *this;
    }
    Bytes& Zeros(size_t n)
    {
        s.append(n, '\0');
        return *this;
    }
};

// Bytes that compress (repeating words with a counter) yet differ along the stream.
inline std::string CompressibleBytes(size_t count, unsigned seed = 0)
{
    std::string out;
    out.reserve(count + 32);
    for (unsigned i = 0; out.size() < count; ++i)
        out += "archive line " + std::to_string((i + seed) % 97) + " of the fixture\n";
    out.resize(count);
    return out;
}

// Bytes LZ4 cannot shrink.
inline std::string NoiseBytes(size_t count, uint32_t seed = 12345)
{
    std::string out(count, '\0');
    uint32_t x = seed | 1;
    for (size_t i = 0; i < count; ++i)
    {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        out[i] = char(x);
    }
    return out;
}

// One LZ4 block, by the library itself.
inline std::string Lz4Block(const std::string& input)
{
    std::string out(LZ4_compressBound(int(input.size())), '\0');
    const int n = LZ4_compress_default(input.data(), &out[0], int(input.size()), int(out.size()));
    out.resize(n > 0 ? size_t(n) : 0);
    return out;
}

// An LZMA stream in the legacy "alone" form by liblzma (independent of the engine's encoder):
// 5 property bytes, the 8-byte uncompressed size, the raw stream.
inline std::string LzmaAlone(const std::string& input)
{
    lzma_options_lzma options;
    lzma_lzma_preset(&options, 6);
    lzma_stream stream = LZMA_STREAM_INIT;
    if (lzma_alone_encoder(&stream, &options) != LZMA_OK)
        return std::string();
    std::string out(input.size() + input.size() / 2 + 1024, '\0');
    stream.next_in = reinterpret_cast<const uint8_t*>(input.data());
    stream.avail_in = input.size();
    stream.next_out = reinterpret_cast<uint8_t*>(&out[0]);
    stream.avail_out = out.size();
    lzma_ret ret = lzma_code(&stream, LZMA_FINISH);
    const size_t produced = out.size() - stream.avail_out;
    lzma_end(&stream);
    if (ret != LZMA_STREAM_END)
        return std::string();
    out.resize(produced);
    return out;
}

// The alone form with its 8-byte size field taken out: what an LZMA block of the current
// format holds (5 property bytes then the raw stream).
inline std::string LzmaBlock(const std::string& input)
{
    std::string alone = LzmaAlone(input);
    if (alone.size() < 13)
        return std::string();
    return alone.substr(0, 5) + alone.substr(13);
}

struct Block
{
    std::string stored;
    uint32_t uncompressedSize;
    uint16_t flags;
};

struct Node
{
    uint64_t offset;
    uint64_t size;
    uint32_t flags;
    std::string path;
};

// Splits `data` into blocks of `chunk` bytes stored with `type` (0 raw, 2 LZ4, 1 LZMA); an LZ4
// chunk that does not shrink is stored raw with type 0, as the writer would.
inline std::vector<Block> MakeBlocks(const std::string& data, size_t chunk, int type)
{
    std::vector<Block> blocks;
    for (size_t at = 0; at < data.size(); at += chunk)
    {
        const std::string piece = data.substr(at, chunk);
        Block block{piece, uint32_t(piece.size()), 0};
        if (type == 2)
        {
            std::string packed = Lz4Block(piece);
            if (!packed.empty() && packed.size() < piece.size())
                block = Block{packed, uint32_t(piece.size()), 2};
        }
        else if (type == 1)
        {
            block = Block{LzmaBlock(piece), uint32_t(piece.size()), 1};
        }
        blocks.push_back(block);
    }
    return blocks;
}

struct FsOptions
{
    uint32_t version = 6;
    std::string derudVersion = "5.x.x";
    std::string derudRevision = "5.3.4v1";
    bool blocksInfoAtEnd = false;
    bool web = false;
    bool compressBlocksInfo = false; // LZ4
    bool withDirectory = true;       // flag 0x40
    uint32_t extraFlags = 0;
};

inline std::string BlocksInfoRegion(const std::vector<Block>& blocks, const std::vector<Node>& nodes, bool withDirectory)
{
    Bytes region;
    region.Zeros(16).U32(uint32_t(blocks.size()));
    for (const Block& block : blocks)
        region.U32(block.uncompressedSize).U32(uint32_t(block.stored.size())).U16(block.flags);
    if (withDirectory)
    {
        region.U32(uint32_t(nodes.size()));
        for (const Node& node : nodes)
            region.U64(node.offset).U64(node.size).U32(node.flags).Str(node.path);
    }
    return region.s;
}

// A "DerudFS" archive (or its web-compatible form) laid out as the format's tables say.
inline std::string BuildDerudFS(const std::vector<Block>& blocks, const std::vector<Node>& nodes, const FsOptions& options = FsOptions())
{
    const std::string region = BlocksInfoRegion(blocks, nodes, options.withDirectory);
    std::string stored = region;
    uint32_t flags = options.extraFlags | (options.withDirectory ? 0x40u : 0u);
    if (options.compressBlocksInfo)
    {
        stored = Lz4Block(region);
        flags |= 2;
    }
    if (options.blocksInfoAtEnd)
        flags |= 0x80;
    if (options.web)
        flags |= 0x100;
    std::string data;
    for (const Block& block : blocks)
        data += block.stored;
    const std::string signature = options.web ? "DerudWeb" : "DerudFS";
    const uint64_t headerSize = options.web
                                    ? options.derudVersion.size() + options.derudRevision.size() + 36
                                    : signature.size() + options.derudVersion.size() + options.derudRevision.size() + 27;
    Bytes header;
    header.Str(signature).U32(options.version).Str(options.derudVersion).Str(options.derudRevision)
        .U64(headerSize + stored.size() + data.size()).U32(uint32_t(stored.size())).U32(uint32_t(region.size())).U32(flags);
    if (options.web)
        header.Zeros(1);
    return options.blocksInfoAtEnd ? header.s + data + stored : header.s + stored + data;
}

// The legacy directory at the start of a "DerudWeb" or "DerudRaw" data stream.
inline std::string LegacyDirectory(const std::vector<Node>& nodes)
{
    Bytes out;
    out.U32(uint32_t(nodes.size()));
    for (const Node& node : nodes)
        out.Str(node.path).U32(uint32_t(node.offset)).U32(uint32_t(node.size));
    return out.s;
}

// The legacy header of "DerudWeb" / "DerudRaw" (version 1 to 5) followed by the stored stream.
// `compressedEnd` and `uncompressedEnd` are the last pair of the level table.
inline std::string BuildLegacy(const std::string& signature, uint32_t version, const std::string& storedStream,
                               uint32_t uncompressedEnd, uint32_t firstCount = 1, uint32_t pairs = 1)
{
    Bytes fields;
    fields.U32(version).Str("5.x.x").Str("2.6.1f3");
    if (version >= 4)
        fields.Zeros(16).U32(0);
    // Size of everything before the data: signature, these fields, the size field itself and
    // what follows it.
    const uint64_t afterHeaderSize = 4 + 4 + 4 + 8 * uint64_t(pairs) + (version >= 2 ? 4 : 0) + (version >= 3 ? 4 : 0);
    const uint32_t headerSize = uint32_t(signature.size() + 1 + fields.s.size() + 4 + afterHeaderSize);
    fields.U32(0).U32(headerSize).U32(firstCount).U32(pairs);
    for (uint32_t i = 0; i < pairs; ++i)
        fields.U32(uint32_t(storedStream.size())).U32(uncompressedEnd);
    if (version >= 2)
        fields.U32(uint32_t(headerSize + storedStream.size()));
    if (version >= 3)
        fields.U32(0);
    Bytes out;
    out.Str(signature).Raw(fields.s);
    return out.s + storedStream;
}

// A "DerudArchive" file: signature, metadata position, the data, then metadata and directory.
inline std::string BuildDerudArchive(const std::vector<Block>& blocks, const std::vector<Node>& nodes, uint32_t version = 5)
{
    std::string data;
    for (const Block& block : blocks)
        data += block.stored;
    const uint64_t dataOffset = 13 + 8;
    const uint64_t metadata = dataOffset + data.size();
    Bytes meta;
    meta.U32(version).Str("5.x.x").Str("4.7.2f1").Zeros(16).U32(0).U32(0);
    const uint32_t directoryPosition = uint32_t(meta.s.size() + 4);
    meta.U32(directoryPosition);
    meta.U32(uint32_t(dataOffset)).U32(uint32_t(nodes.size()));
    for (const Node& node : nodes)
        meta.U64(node.offset).U64(node.size).U32(node.flags).Str(node.path);
    meta.U32(uint32_t(blocks.size()));
    if (!blocks.empty())
    {
        uint64_t at = 0;
        meta.U64(0);
        for (const Block& block : blocks)
            meta.U64(at += block.uncompressedSize);
        at = 0;
        for (const Block& block : blocks)
        {
            meta.U64(at).U32(block.flags & 0x3F).U32((block.flags & 0x40) != 0 ? 1 : 0);
            at += block.stored.size();
        }
        meta.U64(at).U32(0).U32(0);
    }
    Bytes out;
    out.Str("DerudArchive").U64(metadata);
    return out.s + data + meta.s;
}
}
