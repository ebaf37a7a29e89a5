#include "External/PeerNetwork/StringCompressor.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <queue>
#include <vector>

namespace PeerNetwork
{
namespace
{
// Relative weight of each byte: English letters by their frequency in text, then space, digits
// and punctuation; every other byte stays encodable at weight 1.
std::uint32_t Weight(unsigned c)
{
    static const std::uint32_t kLower[26] = {817, 149, 278, 425, 1270, 223, 202, 609, 697, 15, 77, 403, 241,
                                             675, 751, 193, 10, 599, 633, 906, 276, 98, 236, 15, 197, 7};
    if (c == ' ')
        return 1800;
    if (c >= 'a' && c <= 'z')
        return kLower[c - 'a'];
    if (c >= 'A' && c <= 'Z')
        return kLower[c - 'A'] / 8 + 4;
    if (c >= '0' && c <= '9')
        return 60;
    if (std::strchr(".,:;-_/()'\"!?", static_cast<int>(c)) != nullptr && c != 0)
        return 30;
    if (c >= 32 && c < 127)
        return 8;
    return 1;
}
} // namespace

const StringCompressor& StringCompressor::Instance()
{
    static const StringCompressor compressor;
    return compressor;
}

StringCompressor::StringCompressor()
{
    // Ties are broken by creation order, so every build derives the same codes from the table.
    struct Item
    {
        std::uint64_t weight;
        std::uint32_t order;
        std::int32_t node; // < 0: leaf -(symbol + 1); else internal index into `internal`
        bool operator>(const Item& other) const
        {
            return weight != other.weight ? weight > other.weight : order > other.order;
        }
    };
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> queue;
    std::uint32_t order = 0;
    for (unsigned c = 0; c < 256; ++c)
        queue.push({Weight(c), order++, -static_cast<std::int32_t>(c) - 1});
    std::vector<std::array<std::int32_t, 2>> internal;
    while (queue.size() > 1)
    {
        const Item a = queue.top();
        queue.pop();
        const Item b = queue.top();
        queue.pop();
        internal.push_back({a.node, b.node});
        queue.push({a.weight + b.weight, order++, static_cast<std::int32_t>(internal.size() - 1)});
    }
    // The last internal node made is the root: renumber so that the root is node 0.
    const std::int32_t root = static_cast<std::int32_t>(internal.size() - 1);
    auto renumber = [root](std::int32_t n) { return n < 0 ? n : root - n; };
    for (std::int32_t i = 0; i <= root; ++i)
    {
        m_Children[root - i][0] = renumber(internal[i][0]);
        m_Children[root - i][1] = renumber(internal[i][1]);
    }
    // Walk from the root to assign each leaf its path.
    struct Pending
    {
        std::int32_t node;
        std::uint32_t bits;
        std::uint8_t length;
    };
    std::vector<Pending> stack{{0, 0, 0}};
    while (!stack.empty())
    {
        const Pending p = stack.back();
        stack.pop_back();
        for (std::uint32_t side = 0; side < 2; ++side)
        {
            const std::int32_t child = m_Children[p.node][side];
            const std::uint32_t bits = (p.bits << 1) | side;
            const std::uint8_t length = static_cast<std::uint8_t>(p.length + 1);
            if (child < 0)
                m_Codes[-child - 1] = {bits, length};
            else
                stack.push_back({child, bits, length});
        }
    }
}

void StringCompressor::EncodeString(const char* input, std::size_t maxCharsToWrite, BitStream& output) const
{
    std::size_t count = 0;
    if (input != nullptr && maxCharsToWrite > 0)
        count = strnlen(input, maxCharsToWrite - 1);
    output.Write(static_cast<std::uint32_t>(count));
    for (std::size_t i = 0; i < count; ++i)
    {
        const Code& code = m_Codes[static_cast<unsigned char>(input[i])];
        output.WriteBits(code.bits, code.length);
    }
}

bool StringCompressor::DecodeString(char* output, std::size_t maxCharsToWrite, BitStream& input) const
{
    if (output == nullptr || maxCharsToWrite == 0)
        return false;
    output[0] = '\0';
    const std::size_t start = input.GetReadOffset();
    std::uint32_t count = 0;
    // Every code is at least one bit, so a count beyond the bits left cannot be genuine.
    if (!input.Read(count) || count >= maxCharsToWrite || count > input.GetNumberOfUnreadBits())
    {
        input.SetReadOffset(start);
        return false;
    }
    for (std::uint32_t i = 0; i < count; ++i)
    {
        std::int32_t node = 0;
        while (node >= 0)
        {
            bool bit = false;
            if (!input.ReadBit(bit))
            {
                output[0] = '\0';
                input.SetReadOffset(start);
                return false;
            }
            node = m_Children[node][bit ? 1 : 0];
        }
        output[i] = static_cast<char>(-node - 1);
    }
    output[count] = '\0';
    return true;
}
} // namespace PeerNetwork
