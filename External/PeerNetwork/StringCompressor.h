#pragma once

#include <cstddef>
#include <cstdint>

#include "External/PeerNetwork/BitStream.h"

namespace PeerNetwork
{
// Strings on the wire: a 32-bit character count, then one Huffman code per byte from a fixed
// table weighted towards text. Both ends share the table, so nothing of it travels.
class StringCompressor
{
public:
    static const StringCompressor& Instance();

    // Writes at most maxCharsToWrite - 1 bytes of the NUL-terminated input: the same buffer size
    // the reader decodes into, so what is written always fits there.
    void EncodeString(const char* input, std::size_t maxCharsToWrite, BitStream& output) const;

    // Decodes into output (maxCharsToWrite bytes, NUL-terminated on success). Never writes past
    // maxCharsToWrite bytes: a count that would not fit, or codes running past the stream, fail
    // and leave the read position where it was and output holding an empty string.
    bool DecodeString(char* output, std::size_t maxCharsToWrite, BitStream& input) const;

private:
    StringCompressor();

    struct Code
    {
        std::uint32_t bits = 0;
        std::uint8_t length = 0;
    };
    Code m_Codes[256];
    // Decoding tree: node 0 is the root; a child >= 0 is a node index, < 0 is -(symbol + 1).
    std::int32_t m_Children[255][2];
};
} // namespace PeerNetwork
