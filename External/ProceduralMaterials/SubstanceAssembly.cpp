/*
 * Converts assemblies and linked data between structures in memory and their little-endian byte
 * forms. Writer appends fields to a byte vector, and Reader takes them back in the same order with
 * a bounds check on each step. The writers and readers are mirror images, so a field added to one
 * side has to be added to the other and to the minimum record sizes. Readers build a local result
 * and move it out at the very end, which is why a refusal leaves the caller's structure empty.
 */
#include "External/ProceduralMaterials/SubstanceAssembly.h"

#include <cstring>

#include "External/ProceduralMaterials/SubstanceTypes.h"

// Returns 0 for a type without numeric components, images included; the engine's push takes 0 as a
// wrong type and its tinting then scales nothing.
int SubstanceInputComponentCount(unsigned type)
{
    switch (type)
    {
        case kSubstanceInputFloat1: case kSubstanceInputInteger1: return 1;
        case kSubstanceInputFloat2: case kSubstanceInputInteger2: return 2;
        case kSubstanceInputFloat3: case kSubstanceInputInteger3: return 3;
        case kSubstanceInputFloat4: case kSubstanceInputInteger4: return 4;
        default: return 0;
    }
}

bool SubstanceInputIsInteger(unsigned type)
{
    return type == kSubstanceInputInteger1 || type == kSubstanceInputInteger2 || type == kSubstanceInputInteger3 ||
           type == kSubstanceInputInteger4;
}

namespace substance
{
namespace
{
// Little-endian, whatever the host.
class Writer
{
public:
    void U8(uint8_t v) { bytes.push_back(v); }
    // The low byte goes first: 0x1234 is stored as 34 12.
    void U16(uint16_t v) { for (int i = 0; i < 2; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i))); }
    void U32(uint32_t v) { for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i))); }
    void F32(float v)
    {
        // The bit pattern is copied rather than converted, so negative zero and NaN values read
        // back and write out to the same bytes.
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        U32(bits);
    }
    void Str(const std::string& s)
    {
        // The length prefix has 16 bits. A longer string is cut to its first 65535 bytes, which
        // keeps the prefix and the bytes after it in agreement.
        const size_t n = s.size() < 0xFFFF ? s.size() : 0xFFFF;
        U16(static_cast<uint16_t>(n));
        bytes.insert(bytes.end(), s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n));
    }
    void Pad(int n) { for (int i = 0; i < n; ++i) bytes.push_back(0); }
    std::vector<uint8_t> bytes;
};

// Walks over bytes it doesn't own, so the buffer must outlive it. The position never passes the
// size, because each method compares with Left() before it advances; that also keeps the
// subtraction in Left() from wrapping. A failed multi-part read may have consumed its first part,
// so callers give up on the first false.
class Reader
{
public:
    Reader(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}
    bool U8(uint8_t& v) { return Take(&v, 1); }
    bool U16(uint16_t& v)
    {
        uint8_t b[2];
        if (!Take(b, 2)) return false;
        v = static_cast<uint16_t>(b[0] | (b[1] << 8));
        return true;
    }
    bool U32(uint32_t& v)
    {
        uint8_t b[4];
        if (!Take(b, 4)) return false;
        v = static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) | (static_cast<uint32_t>(b[2]) << 16) |
            (static_cast<uint32_t>(b[3]) << 24);
        return true;
    }
    bool F32(float& v)
    {
        uint32_t bits;
        if (!U32(bits)) return false;
        std::memcpy(&v, &bits, 4);
        return true;
    }
    bool Str(std::string& s)
    {
        uint16_t n;
        // Left() is taken after the prefix has been consumed, so n is compared with the bytes that
        // can really hold the text.
        if (!U16(n) || n > Left()) return false;
        s.assign(reinterpret_cast<const char*>(m_Data + m_Position), n);
        m_Position += n;
        return true;
    }
    bool Skip(size_t n)
    {
        if (n > Left()) return false;
        m_Position += n;
        return true;
    }
    // Padding and reserved bytes are written as zeros and must read so: one form per content.
    bool Zeros(size_t n)
    {
        if (n > Left()) return false;
        for (size_t i = 0; i < n; ++i)
            if (m_Data[m_Position + i] != 0)
                return false;
        m_Position += n;
        return true;
    }
    // A count is plausible only when that many records of at least `minimum` bytes still fit.
    bool Count(uint32_t& n, size_t minimum)
    {
        // The product is made in 64 bits so that a huge count can't wrap to a small one. With 100
        // bytes left and a minimum of 28, a count of 3 passes (84) and 4 fails (112). Callers
        // resize vectors by the count, so this also bounds their memory by the input's length.
        return U32(n) && static_cast<uint64_t>(n) * minimum <= Left();
    }
    size_t Left() const { return m_Size - m_Position; }
    size_t Position() const { return m_Position; }

private:
    bool Take(void* out, size_t n)
    {
        if (n > Left()) return false;
        std::memcpy(out, m_Data + m_Position, n);
        m_Position += n;
        return true;
    }
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_Position = 0;
};

// The smallest input record: identifier 4, length of an empty name 2, type with padding 4, four
// floats 16, together 26 bytes. A minimum larger than what the writer can produce would refuse
// valid data.
constexpr size_t kMinInputBytes = 4 + 2 + 4 + 16;
// Identifier, kind with padding, parameter, two colours and two input identifiers: 28 bytes. The
// linked form adds 8 for the size and seed inputs.
constexpr size_t kOutputBytes = 4 + 4 + 4 + 8 + 8;
constexpr size_t kMinGraphBytes = 2 + 4 + 4;
constexpr size_t kMinLinkedInputBytes = 4 + 2 + 4 + 16;
// Three leading numbers, four channels of 16 bytes and the levels flag: 80 bytes.
constexpr size_t kCreatedBytes = 12 + 4 * 16 + 4;

void WriteOutput(Writer& w, const GraphOutput& o, bool linked)
{
    w.U32(o.uid);
    w.U8(o.kind);
    w.Pad(3);
    w.U32(o.param);
    for (uint8_t c : o.colorA) w.U8(c);
    for (uint8_t c : o.colorB) w.U8(c);
    w.U32(o.tintInput);
    w.U32(o.imageInput);
    if (linked)
    {
        w.U32(o.sizeInput);
        w.U32(o.seedInput);
    }
}

bool ReadOutput(Reader& r, GraphOutput& o, bool linked)
{
    if (!r.U32(o.uid) || !r.U8(o.kind) || !r.Zeros(3) || !r.U32(o.param))
        return false;
    for (uint8_t& c : o.colorA)
        if (!r.U8(c)) return false;
    for (uint8_t& c : o.colorB)
        if (!r.U8(c)) return false;
    if (!r.U32(o.tintInput) || !r.U32(o.imageInput))
        return false;
    if (linked && (!r.U32(o.sizeInput) || !r.U32(o.seedInput)))
        return false;
    // A kind past the enumeration is refused here, so decoded outputs hold one of the five known
    // kinds.
    return o.kind < kSourceKindCount;
}

bool ReadHeader(Reader& r, uint32_t magic, uint16_t version)
{
    uint32_t m;
    uint16_t v;
    return r.U32(m) && r.U16(v) && r.Zeros(2) && m == magic && v == version;
}
}

std::vector<uint8_t> WriteAssembly(const Assembly& assembly)
{
    Writer w;
    w.U32(kAssemblyMagic);
    w.U16(kAssemblyVersion);
    w.U16(0);
    w.U32(static_cast<uint32_t>(assembly.graphs.size()));
    for (const Graph& graph : assembly.graphs)
    {
        w.Str(graph.name);
        w.U32(static_cast<uint32_t>(graph.inputs.size()));
        for (const GraphInput& input : graph.inputs)
        {
            w.U32(input.uid);
            w.Str(input.name);
            w.U8(input.type);
            w.Pad(3);
            for (float v : input.values) w.F32(v);
        }
        w.U32(static_cast<uint32_t>(graph.outputs.size()));
        for (const GraphOutput& output : graph.outputs)
            WriteOutput(w, output, false);
    }
    // The vector is a member of w and not a local variable itself, so without the move it would be
    // copied.
    return std::move(w.bytes);
}

bool ReadAssembly(const uint8_t* data, size_t size, Assembly& out)
{
    out.graphs.clear();
    if (data == nullptr)
        return false;
    Reader r(data, size);
    Assembly result;
    uint32_t graphCount;
    if (!ReadHeader(r, kAssemblyMagic, kAssemblyVersion) || !r.Count(graphCount, kMinGraphBytes))
        return false;
    result.graphs.resize(graphCount);
    for (Graph& graph : result.graphs)
    {
        uint32_t inputCount, outputCount;
        if (!r.Str(graph.name) || !r.Count(inputCount, kMinInputBytes))
            return false;
        graph.inputs.resize(inputCount);
        for (GraphInput& input : graph.inputs)
        {
            if (!r.U32(input.uid) || !r.Str(input.name) || !r.U8(input.type) || !r.Zeros(3))
                return false;
            for (float& v : input.values)
                if (!r.F32(v)) return false;
        }
        if (!r.Count(outputCount, kOutputBytes))
            return false;
        graph.outputs.resize(outputCount);
        for (GraphOutput& output : graph.outputs)
            if (!ReadOutput(r, output, false))
                return false;
    }
    // Bytes after the last graph are refused: they would be lost on writing back.
    if (r.Left() != 0)
        return false;
    out = std::move(result);
    return true;
}

std::vector<uint8_t> WriteLinked(const Linked& linked)
{
    Writer w;
    w.U32(kLinkedMagic);
    w.U16(kLinkedVersion);
    w.U16(0);
    w.U32(0);  // whole size, patched below
    w.U32(static_cast<uint32_t>(linked.inputs.size()));
    for (const LinkedInput& input : linked.inputs)
    {
        w.U32(input.uid);
        w.Str(input.name);
        w.U8(input.type);
        w.U8(input.constant ? 1 : 0);
        w.Pad(2);
        for (float v : input.values) w.F32(v);
    }
    w.U32(static_cast<uint32_t>(linked.sources.size()));
    for (const GraphOutput& source : linked.sources)
        WriteOutput(w, source, true);
    w.U32(static_cast<uint32_t>(linked.outputs.size()));
    for (const CreatedOutput& output : linked.outputs)
    {
        w.U32(output.uid);
        w.U32(output.format);
        w.U32(output.mipmaps);
        for (const ChannelEntry& c : output.channels)
        {
            w.U32(c.source);
            w.U32(c.component);
            w.F32(c.level0);
            w.F32(c.level1);
        }
        w.U32(output.levels);
    }
    const uint32_t total = static_cast<uint32_t>(w.bytes.size());
    // The size field starts at byte 8, after the magic (4), the version (2) and two zero bytes. It
    // can be filled in only now that the records have been appended.
    for (int i = 0; i < 4; ++i)
        w.bytes[8 + i] = static_cast<uint8_t>(total >> (8 * i));
    return std::move(w.bytes);
}

bool ReadLinked(const uint8_t* data, size_t size, Linked& out)
{
    out = Linked();
    if (data == nullptr)
        return false;
    // The header first, on its own: with size 0 it says how far the rest may be read. A size
    // shorter than the header bounds the header's read too.
    Reader head(data, size != 0 && size < 12 ? size : 12);
    uint32_t total;
    if (!ReadHeader(head, kLinkedMagic, kLinkedVersion) || !head.U32(total) || total < 12)
        return false;
    // A buffer longer than the header's size is accepted, and the bytes past that size are
    // ignored.
    if (size != 0 && total > size)
        return false;
    // From here the header's size is the bound. When the caller passes size 0, the buffer must
    // really hold that many bytes.
    Reader r(data, total);
    r.Skip(12);
    Linked result;
    uint32_t count;
    if (!r.Count(count, kMinLinkedInputBytes))
        return false;
    result.inputs.resize(count);
    for (LinkedInput& input : result.inputs)
    {
        uint8_t constant;
        // The flag must be exactly 0 or 1; another value would become true and be written back as
        // 1, a different byte.
        if (!r.U32(input.uid) || !r.Str(input.name) || !r.U8(input.type) || !r.U8(constant) || !r.Zeros(2) || constant > 1)
            return false;
        input.constant = constant != 0;
        for (float& v : input.values)
            if (!r.F32(v)) return false;
    }
    if (!r.Count(count, kOutputBytes + 8))
        return false;
    result.sources.resize(count);
    for (GraphOutput& source : result.sources)
        if (!ReadOutput(r, source, true))
            return false;
    if (!r.Count(count, kCreatedBytes))
        return false;
    result.outputs.resize(count);
    for (CreatedOutput& output : result.outputs)
    {
        if (!r.U32(output.uid) || !r.U32(output.format) || !r.U32(output.mipmaps))
            return false;
        // The component is later used as an offset into a four-byte pixel, so 3 is the largest
        // that may pass.
        for (ChannelEntry& c : output.channels)
            if (!r.U32(c.source) || !r.U32(c.component) || !r.F32(c.level0) || !r.F32(c.level1) || c.component > 3)
                return false;
        if (!r.U32(output.levels))
            return false;
    }
    if (r.Left() != 0)
        return false;
    out = std::move(result);
    return true;
}
}
