/*
 * Turns one compiled-program record into a ParserSubProgram and writes such records out. Reading
 * uses a single cursor in strict sequence: magic, type, reserved words, keywords, code, channel
 * bindings, constant buffers, resource bindings. A truncated or out-of-range field returns false
 * up to LoadGpuProgramFromData, which drops the half-filled sub-program. No section stores its own
 * offset, so a change to a field's size or position in the reader must be matched in the writer,
 * and the reverse.
 */
#include "Runtime/Shaders/ShaderParser/GpuProgramBlob.h"

#include <cstring>
#include <memory>
#include <string>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/Shaders/ShaderKeywords.h"

using DuvoraDod::ParserSubProgram;

namespace
{
// Bounds-checked cursor over one record. Every read fails (and keeps failing) once fewer bytes
// remain than it needs; lengths are compared as 64-bit sizes so a length word near 2^32 cannot
// wrap the check.
class BlobReader
{
public:
    BlobReader(const unsigned char* begin, const unsigned char* end) : m_Cur(begin), m_End(end) {}

    bool Word(uint32_t& out)
    {
        if (Remaining() < 4)
            return false;
        // A record may start at any address, so the word is copied rather than loaded through a
        // cast pointer, which could be misaligned.
        std::memcpy(&out, m_Cur, 4);
        m_Cur += 4;
        return true;
    }

    bool Int(int& out)
    {
        uint32_t w;
        if (!Word(w))
            return false;
        out = static_cast<int>(w);
        return true;
    }

    // `length` bytes followed by zero padding up to a multiple of 4; the padding must be present.
    bool Bytes(uint32_t length, const unsigned char*& out)
    {
        // Length 5 gives 8 and length 8 stays 8. For 0xFFFFFFFF the 64-bit sum rounds to
        // 0x100000000, where a 32-bit sum would wrap to 0 and pass the check.
        const uint64_t padded = (static_cast<uint64_t>(length) + 3) & ~static_cast<uint64_t>(3);
        if (Remaining() < padded)
            return false;
        // Points into the record itself, so it is valid only as long as the caller's buffer.
        out = m_Cur;
        m_Cur += padded;
        return true;
    }

    // Assigns `out` only after both reads pass. It takes exactly `length` bytes, so the padding is
    // left out and a zero byte inside the text is kept.
    bool String(std::string& out)
    {
        uint32_t length;
        const unsigned char* bytes;
        if (!Word(length) || !Bytes(length, bytes))
            return false;
        out.assign(reinterpret_cast<const char*>(bytes), length);
        return true;
    }

private:
    // Compares the pointers first, so a null or reversed range counts as zero bytes left instead
    // of a huge unsigned difference.
    uint64_t Remaining() const { return m_Cur < m_End ? static_cast<uint64_t>(m_End - m_Cur) : 0; }

    const unsigned char* m_Cur;
    const unsigned char* m_End;
};

struct SubProgramDeleter
{
    void operator()(ParserSubProgram* p) const { DERUD_DELETE(p, kMemShader); }
};
typedef std::unique_ptr<ParserSubProgram, SubProgramDeleter> SubProgramPtr;

// Vector sizes and matrix row counts index four-wide tables in the parameter setters.
bool IsValidDimension(uint32_t n)
{
    return n >= 1 && n <= 4;
}

// Consumes the whole entry before checking it. Where the value ends up depends on the
// sub-program's state: the constant buffer declared last, or the loose lists when there is none
// yet.
bool ReadValueParameter(BlobReader& in, ParserSubProgram& sub)
{
    std::string name;
    uint32_t type, rows, cols, isMatrix, unused, index;
    if (!in.String(name) || !in.Word(type) || !in.Word(rows) || !in.Word(cols) || !in.Word(isMatrix) || !in.Word(unused) ||
        !in.Word(index))
        return false;
    // Only the dimension in use is checked: a matrix goes by its row word and a vector by its
    // column word, whatever the other one says.
    if (isMatrix != 0)
    {
        if (!IsValidDimension(rows))
            return false;
        sub.AddMatrixParam(static_cast<int>(type), static_cast<int>(index), name, static_cast<int>(rows));
    }
    else
    {
        if (!IsValidDimension(cols))
            return false;
        sub.AddVectorParam(static_cast<int>(type), static_cast<int>(index), static_cast<int>(cols), name);
    }
    return true;
}

// Expects no constant buffer to be declared yet. With a count of 2, the parameters of entry 0 land
// in the sub-program's own lists, then SetConstBuffer declares entry 1 and its parameters go
// there.
bool ReadConstantBuffers(BlobReader& in, ParserSubProgram& sub)
{
    uint32_t count;
    if (!in.Word(count))
        return false;
    // The count is not compared with the record's length. Each pass consumes at least twelve
    // bytes, so an oversized count fails once the bytes run out.
    for (uint32_t i = 0; i < count; ++i)
    {
        std::string name;
        uint32_t size, paramCount;
        if (!in.String(name) || !in.Word(size) || !in.Word(paramCount))
            return false;
        // The first buffer is the program's loose parameters: only later ones are declared.
        if (i > 0)
            sub.SetConstBuffer(name, static_cast<int>(size));
        for (uint32_t p = 0; p < paramCount; ++p)
            if (!ReadValueParameter(in, sub))
                return false;
    }
    return true;
}

// Reads all of an entry before looking at its kind, which is what lets an unknown kind be skipped
// without losing the start of the next entry.
bool ReadResourceBindings(BlobReader& in, ParserSubProgram& sub)
{
    enum { kTexture = 0, kConstantBuffer = 1, kBuffer = 2 };
    // Upper 24 bits of a texture's extra word all set: the texture has no sampler.
    const uint32_t kNoSampler = 0xFFFFFF;

    uint32_t count;
    if (!in.Word(count))
        return false;
    for (uint32_t i = 0; i < count; ++i)
    {
        std::string name;
        uint32_t kind, index, extra;
        if (!in.String(name) || !in.Word(kind) || !in.Word(index) || !in.Word(extra))
            return false;
        switch (kind)
        {
        case kTexture:
        {
            // An extra word of 0x00000302 means dimension 2 with sampler 3; 0xFFFFFF02 means
            // dimension 2 without a sampler, passed on as -1.
            const uint32_t dim = extra & 0xFF;
            const uint32_t sampler = extra >> 8;
            if (dim > kTexDimAny)
                return false;
            sub.AddTextureParam(static_cast<int>(index), name, static_cast<int>(dim),
                                sampler == kNoSampler ? -1 : static_cast<int>(sampler));
            break;
        }
        case kConstantBuffer:
            sub.BindCB(name, static_cast<int>(index));
            break;
        case kBuffer:
            if (index >= static_cast<uint32_t>(kGpuProgramBufferBindings))
                return false;
            sub.AddBufferParam(static_cast<int>(index), name);
            break;
        default:
            // Kinds this runtime does not know are skipped, keeping the rest of the record usable.
            break;
        }
    }
    return true;
}

// Expects a fresh sub-program: the keyword set is reset, but channels, buffers and parameters are
// added to whatever is already there.
bool ReadRecord(BlobReader& in, ParserSubProgram& sub, bool wrapCode)
{
    uint32_t magic, type, reserved;
    if (!in.Word(magic) || magic != kGpuProgramBlobMagic || !in.Word(type))
        return false;
    for (int i = 0; i < 3; ++i)
        if (!in.Word(reserved))
            return false;
    sub.m_GpuProgramType = static_cast<int>(type);

    uint32_t keywordCount;
    if (!in.Word(keywordCount))
        return false;
    sub.m_KeywordSet.Reset();
    for (uint32_t i = 0; i < keywordCount; ++i)
    {
        std::string keyword;
        if (!in.String(keyword))
            return false;
        sub.m_KeywordSet.Enable(keywords::Create(keyword.c_str()));
    }

    uint32_t codeLength;
    const unsigned char* code;
    if (!in.Word(codeLength) || !in.Bytes(codeLength, code))
        return false;
    // Wrapping points m_Code at the record's own bytes, so a write through m_Code would then
    // change the caller's record.
    if (wrapCode)
        sub.m_Code.assign_external(const_cast<unsigned char*>(code), codeLength);
    else
    {
        sub.m_Code.resize_uninitialized(codeLength);
        if (codeLength != 0)
            std::memcpy(sub.m_Code.data(), code, codeLength);
    }

    uint32_t sourceBits, bindingCount;
    if (!in.Word(sourceBits) || !in.Word(bindingCount))
        return false;
    for (uint32_t i = 0; i < bindingCount; ++i)
    {
        uint32_t source, target;
        if (!in.Word(source) || !in.Word(target))
            return false;
        // Both index fixed tables downstream (channel names, input slots); -1 is "read, unbound".
        if (source >= kShaderChannelCount)
            return false;
        if (target != 0xFFFFFFFFu && target >= kVertexCompCount)
            return false;
        // The pair check is off, so combinations that CheckChannelBinding would refuse pass here
        // if both numbers are in their tables. A target word of 0xFFFFFFFF becomes -1: Bind marks
        // the source as read and stores no slot.
        sub.m_Channels.Bind(static_cast<int>(source), static_cast<int>(target), false, nullptr);
    }
    // Combined with OR because Bind has already set bits for the listed channels; this word can
    // add channels that have no pair.
    sub.m_Channels.m_SourceMask |= sourceBits;

    return ReadConstantBuffers(in, sub) && ReadResourceBindings(in, sub);
}
} // namespace

// Looks at the first two words only, so a non-zero result does not mean that the rest of the
// record will load.
int GetGpuProgramTypeFromData(const unsigned char* begin, const unsigned char* end)
{
    BlobReader in(begin, end);
    uint32_t magic, type;
    if (!in.Word(magic) || magic != kGpuProgramBlobMagic || !in.Word(type))
        return 0;
    return static_cast<int>(type);
}

bool ReadGpuProgramFromData(const unsigned char* begin, const unsigned char* end, ParserSubProgram& out, bool wrapCode)
{
    if (begin == nullptr || end == nullptr || end < begin)
        return false;
    BlobReader in(begin, end);
    return ReadRecord(in, out, wrapCode);
}

ParserSubProgram* LoadGpuProgramFromData(const unsigned char* begin, const unsigned char* end, bool wrapCode)
{
    // The smart pointer frees the partly filled object on the failure path; release() hands it to
    // the caller only after a full read.
    SubProgramPtr sub(DERUD_NEW(ParserSubProgram, kMemShader)());
    if (!ReadGpuProgramFromData(begin, end, *sub, wrapCode))
        return nullptr;
    return sub.release();
}

namespace
{
void PutWord(std::vector<uint8_t>& out, uint32_t word)
{
    uint8_t bytes[4];
    std::memcpy(bytes, &word, 4);
    out.insert(out.end(), bytes, bytes + 4);
}

// Pads by the total size of `out`, so it matches BlobReader::Bytes only while `out` is a multiple
// of four on entry. A 5-byte text becomes the word 5, its bytes and three zeros.
void PutPadded(std::vector<uint8_t>& out, const std::string& text)
{
    PutWord(out, (uint32_t)text.size());
    out.insert(out.end(), text.begin(), text.end());
    while (out.size() % 4 != 0)
        out.push_back(0);
}
} // namespace

std::vector<uint8_t> WriteGpuProgramRecord(int type, const std::vector<std::string>& keywords, const std::string& code)
{
    return WriteGpuProgramRecord(type, keywords, code, GpuProgramRecordBindings());
}

// Casts numbers without range checks, so the caller must keep them within the limits ReadRecord
// enforces or the record will not load.
std::vector<uint8_t> WriteGpuProgramRecord(int type, const std::vector<std::string>& keywords, const std::string& code,
                                           const GpuProgramRecordBindings& bindings)
{
    std::vector<uint8_t> out;
    PutWord(out, kGpuProgramBlobMagic);
    PutWord(out, (uint32_t)type);
    for (int reserved = 0; reserved < 3; ++reserved)
        PutWord(out, 0);
    PutWord(out, (uint32_t)keywords.size());
    for (const std::string& keyword : keywords)
        PutPadded(out, keyword);
    PutPadded(out, code);
    // Channels 0 and 3 give 0x9. A channel must lie in 0 to 31 for the shift to be defined.
    uint32_t sourceBits = 0;
    for (const auto& [channel, component] : bindings.channels)
        sourceBits |= 1u << channel;
    PutWord(out, sourceBits);
    PutWord(out, (uint32_t)bindings.channels.size());
    for (const auto& [channel, component] : bindings.channels)
    {
        PutWord(out, (uint32_t)channel);
        PutWord(out, (uint32_t)component);
    }
    if (bindings.constantBuffer.empty())
        PutWord(out, 0);
    else
    {
        // The loose parameters first (none), then the block.
        PutWord(out, 2);
        PutPadded(out, "");
        PutWord(out, 0);
        PutWord(out, 0);
        PutPadded(out, bindings.constantBuffer);
        PutWord(out, (uint32_t)bindings.constantBufferSize);
        PutWord(out, (uint32_t)bindings.values.size());
        for (const GpuProgramRecordValue& v : bindings.values)
        {
            PutPadded(out, v.name);
            PutWord(out, (uint32_t)v.type);
            // A vector writes one row and puts its size in the column word. A matrix writes
            // `columns` in both words, so only square matrices can be expressed.
            PutWord(out, v.matrix ? (uint32_t)v.columns : 1u);
            PutWord(out, (uint32_t)v.columns);
            PutWord(out, v.matrix ? 1u : 0u);
            PutWord(out, 0);
            PutWord(out, (uint32_t)v.offset);
        }
    }
    // The constant block counts as a resource too: two textures and a block give 3. The count must
    // equal the entries written below, or the reader stops early or runs off the end.
    const uint32_t resources = (uint32_t)bindings.textures.size() + (bindings.constantBuffer.empty() ? 0u : 1u);
    PutWord(out, resources);
    for (const GpuProgramRecordTexture& t : bindings.textures)
    {
        PutPadded(out, t.name);
        PutWord(out, 0);
        PutWord(out, (uint32_t)t.slot);
        PutWord(out, (uint32_t)t.dimension | (t.sampler < 0 ? 0xFFFFFFu : (uint32_t)t.sampler) << 8);
    }
    // Ties the block's name to its slot through the reader's BindCB; the block's layout was
    // written separately above.
    if (!bindings.constantBuffer.empty())
    {
        PutPadded(out, bindings.constantBuffer);
        PutWord(out, 1);
        PutWord(out, (uint32_t)bindings.constantBufferSlot);
        PutWord(out, 0);
    }
    return out;
}
