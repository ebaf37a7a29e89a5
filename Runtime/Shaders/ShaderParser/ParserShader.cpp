/*
 * Builds and tears down the in-memory model of a parsed shader and supplies the memory blocks
 * behind ParserArena. Arenas draw standard blocks from a process-wide cache guarded by a mutex and
 * return them when destroyed. The model is a tree in which each level deletes the one below it,
 * from shader down to sub-program. Sub-programs are filled by calls whose order matters, since a
 * vector or matrix parameter joins the constant buffer declared last. Channel bindings live both
 * in a target-to-source table and in bit masks, which Bind and MergeWith update together.
 */
#include "Runtime/Shaders/ShaderParser/ParserShader.h"

#include <mutex>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Shaders/ShaderErrors.h"
#include "Runtime/Utilities/Word.h"

namespace DuvoraDod
{
ParserArena* g_ParserModelArena = nullptr;

namespace
{
// Arena blocks are of one size, and a few are kept when an arena is destroyed, for the next
// parse: a parse then takes no memory from the heap for its model, and the pages it writes are
// already mapped. Requests above a quarter block get a block of their own, never kept.
constexpr size_t kArenaBlockSize = 64 * 1024;
// The block's own `next` and `size` are kept in these bytes, so they must fit in 16. A multiple of
// 16 also keeps the space after them 16-aligned.
constexpr size_t kArenaHeader = 16;
constexpr int kKeptArenaBlocks = 32; // 2 MB: the model of a 200 KB text takes about 1.5 MB

// A stack of free blocks: entries 0 to count - 1 are valid, and `mutex` must be held to use
// `blocks` or `count`.
struct KeptArenaBlocks
{
    std::mutex mutex;
    void* blocks[kKeptArenaBlocks];
    int count = 0;
};

// Because the cache is never destroyed, an arena that dies during static destruction can still
// give its blocks back.
KeptArenaBlocks& KeptBlocks()
{
    static KeptArenaBlocks* kept = new KeptArenaBlocks(); // lives to the end of the process
    return *kept;
}

void* TakeArenaBlock()
{
    KeptArenaBlocks& kept = KeptBlocks();
    {
        std::lock_guard<std::mutex> lock(kept.mutex);
        if (kept.count > 0)
        {
            void* block = kept.blocks[--kept.count];
            // Kept blocks are poisoned, and the caller is about to write the block's header.
            UnpoisonParserMemory(block, kArenaBlockSize);
            return block;
        }
    }
    return malloc_internal(kArenaBlockSize, 16, kMemShader, 0, __FILE__, __LINE__);
}

// Standard blocks go to the cache until it holds 32; beyond that, and for other sizes, the block
// returns to the heap.
void GiveBackArenaBlock(void* block, size_t size)
{
    if (size == kArenaBlockSize)
    {
        KeptArenaBlocks& kept = KeptBlocks();
        std::lock_guard<std::mutex> lock(kept.mutex);
        if (kept.count < kKeptArenaBlocks)
        {
            PoisonParserMemory(block, size);
            kept.blocks[kept.count++] = block;
            return;
        }
    }
    // The arena's poisoning must be lifted before the heap gets the memory back, since the heap
    // knows nothing of it.
    UnpoisonParserMemory(block, size);
    free_alloc_internal(block, kMemShader);
}
} // namespace

ParserArena::~ParserArena()
{
    while (m_Blocks != nullptr)
    {
        // Read before the block is given back: afterwards it may be poisoned, freed or in use by
        // another arena.
        Block* next = m_Blocks->next;
        GiveBackArenaBlock(m_Blocks, m_Blocks->size);
        m_Blocks = next;
    }
}

void* ParserArena::AllocateSlow(size_t size, size_t align)
{
    // The extra `align` bytes leave room for rounding the start up. With align 8 and no red zone,
    // a size of 16360 needs 16384 and shares a block, while 16361 gets its own.
    const size_t needed = kArenaHeader + size + kParserRedZone + align;
    const bool own = needed > kArenaBlockSize / 4;
    const size_t blockSize = own ? needed : kArenaBlockSize;
    Block* block = (Block*)(own ? malloc_internal(blockSize, 16, kMemShader, 0, __FILE__, __LINE__) : TakeArenaBlock());
    block->next = m_Blocks;
    block->size = blockSize;
    m_Blocks = block;
    char* begin = (char*)block + kArenaHeader;
    // Rounds up to a multiple of `align`, which must be a power of two: 0x1014 with align 8 gives
    // 0x1018.
    char* p = (char*)(((uintptr_t)begin + (align - 1)) & ~(uintptr_t)(align - 1));
    PoisonParserMemory(begin, blockSize - kArenaHeader);
    UnpoisonParserMemory(p, size);
    // The cursor stays in the current shared block, so the room left there still serves small
    // requests.
    if (own)
        return p;
    m_Cursor = p + size + kParserRedZone;
    m_End = (char*)block + blockSize;
    return p;
}

// Gives back all the arena's blocks at once, so nothing stored in it may be used afterwards.
ParserArenaOwner::~ParserArenaOwner()
{
    DERUD_DELETE(arena, kMemShader);
}

// The position in the table is the bit in m_Flags: HDR is entry 4 and sets 0x10. Both tables must
// keep the same order, so that sRGB sets the same bit as Gamma, 0x20.
const char* const kShaderPropertyFlagNames[6] = {"HideInInspector", "PerRendererData", "NoScaleOffset", "Normal", "HDR", "Gamma"};
const char* const kShaderPropertyFlagSynonyms[6] = {"", "", "", "", "", "sRGB"};

// Source 0 is a real channel, so unbound slots need -1; a zero-filled table would look fully
// bound.
ParserBindChannels::ParserBindChannels()
{
    for (int i = 0; i < kVertexCompCount; ++i)
        m_SourceMap[i] = -1;
}

// Accepts any source for target -1 and for targets 12 to 27. Below that, sources 1 and 2 cross
// over to targets 2 and 1, so (1, 2) passes and (1, 1) fails, and sources 3 to 7 may go to any of
// 3 to 11. A null `errors` makes a refusal silent.
bool CheckChannelBinding(int source, int target, ShaderErrors* errors)
{
    if (source == 0 && target == 0)
        return true;
    if (target == -1)
        return true;
    if (target >= 12 && target <= 27)
        return true;
    if (source == 1 && target == 2)
        return true;
    if (source == 2 && target == 1)
        return true;
    if (source >= 3 && source <= 7 && target >= 3 && target <= 11)
        return true;
    if (errors != nullptr)
        errors->AddShaderError(Format("Invalid channel binding (%d to %d)", source, target).c_str(), 0, false);
    return false;
}

// Bind(3, 4) stores 3 in slot 4, sets 0x10 in the target mask and 0x08 in the source mask. With
// target -1 only the source mask changes. Binding a slot again replaces its source, but the
// earlier source's bit stays set.
void ParserBindChannels::Bind(int source, int target, bool check, ShaderErrors* errors)
{
    if (check && !CheckChannelBinding(source, target, errors))
        return;
    // A target outside the table cannot be stored; only a listed component is.
    if (target >= 0 && target < kVertexCompCount)
    {
        m_SourceMap[target] = source;
        m_TargetMask |= 1u << target;
    }
    if (source >= 0 && source < 32)
        m_SourceMask |= 1u << source;
}

// Slots bound in `other` replace those here; slots it leaves at -1 keep their current source.
void ParserBindChannels::MergeWith(const ParserBindChannels& other)
{
    for (int target = 0; target < kVertexCompCount; ++target)
    {
        int source = other.m_SourceMap[target];
        if (source == -1)
            continue;
        m_SourceMap[target] = source;
        m_TargetMask |= 1u << target;
        if (source >= 0 && source < 32)
            m_SourceMask |= 1u << source;
    }
}

// Attributes that name a flag become bits and are not kept as text; the others go to m_Attributes
// in their original order.
ParserProperty::ParserProperty(const std::string& name, const std::string& description, const std::vector<std::string>& attributes, Type type)
    : m_Name(name), m_Description(description), m_Type(type)
{
    for (size_t a = 0; a < attributes.size(); ++a)
    {
        bool matched = false;
        for (int bit = 0; bit < 6; ++bit)
        {
            if (StrICmp(attributes[a].c_str(), kShaderPropertyFlagNames[bit]) == 0 ||
                (kShaderPropertyFlagSynonyms[bit][0] != 0 && StrICmp(attributes[a].c_str(), kShaderPropertyFlagSynonyms[bit]) == 0))
            {
                m_Flags |= 1u << bit;
                matched = true;
            }
        }
        if (!matched)
            m_Attributes.push_back(attributes[a]);
    }
}

namespace ParserProperties
{
void AddColorProperty(ParserPropertyList& list, const std::string& name, const std::string& description, const std::vector<std::string>& attributes, const float value[4])
{
    list.emplace_back(name, description, attributes, ParserProperty::kColor);
    for (int i = 0; i < 4; ++i)
        list.back().m_DefValue[i] = value[i];
}

void AddVectorProperty(ParserPropertyList& list, const std::string& name, const std::string& description, const std::vector<std::string>& attributes, const float value[4])
{
    list.emplace_back(name, description, attributes, ParserProperty::kVector);
    for (int i = 0; i < 4; ++i)
        list.back().m_DefValue[i] = value[i];
}

void AddFloatProperty(ParserPropertyList& list, const std::string& name, const std::string& description, const std::vector<std::string>& attributes, float value)
{
    list.emplace_back(name, description, attributes, ParserProperty::kFloat);
    list.back().m_DefValue[0] = value;
}

// The default array doubles as storage for the limits: value, minimum, maximum in entries 0 to 2.
void AddRangeProperty(ParserPropertyList& list, const std::string& name, const std::string& description, const std::vector<std::string>& attributes, float value, float minimum, float maximum)
{
    list.emplace_back(name, description, attributes, ParserProperty::kRange);
    list.back().m_DefValue[0] = value;
    list.back().m_DefValue[1] = minimum;
    list.back().m_DefValue[2] = maximum;
}

void AddTextureProperty(ParserPropertyList& list, const std::string& name, const std::string& description, const std::vector<std::string>& attributes, const ParserTextureProperty& texture)
{
    list.emplace_back(name, description, attributes, ParserProperty::kTexture);
    list.back().m_DefTexture = texture;
}
} // namespace ParserProperties

ParserSubProgram::ParserSubProgram() : m_Code(kMemDynamicArray)
{
}

namespace
{
// Room for a usual program's parameters once the first arrives: most sub-programs use only some
// of the lists, and an empty list then costs nothing.
template<typename T>
void PushParam(ParserList<T>& list, const T& value, size_t usual)
{
    // A capacity of zero marks the first use, so the reservation happens once and later growth is
    // left to the list.
    if (list.capacity() == 0)
        list.reserve(usual);
    list.push_back(value);
}
} // namespace

void ParserSubProgram::SetKeywords(const std::vector<std::string>& names)
{
    m_KeywordSet.Reset();
    for (size_t i = 0; i < names.size(); ++i)
        m_KeywordSet.Enable(keywords::Create(names[i].c_str()));
}

// From here on, vector and matrix parameters go into this buffer until another is declared, so
// call it before adding the buffer's values.
void ParserSubProgram::SetConstBuffer(const std::string& name, int size)
{
    ConstantBuffer cb;
    cb.m_Name = name;
    cb.m_Size = size;
    m_ConstantBuffers.push_back(cb);
}

// Records only the name and slot; the name is not looked up among the declared buffers.
void ParserSubProgram::BindCB(const std::string& name, int index)
{
    m_ConstantBufferBindings.push_back(BufferBinding{name, index});
}

// Goes into the last declared buffer if there is one, so loose parameters must be added before the
// first SetConstBuffer call. AddMatrixParam follows the same rule.
void ParserSubProgram::AddVectorParam(int type, int index, int dim, const std::string& name)
{
    VectorParameter p{name, type, index, dim};
    if (!m_ConstantBuffers.empty())
        m_ConstantBuffers.back().m_VectorParams.push_back(p);
    else
        PushParam(m_VectorParams, p, 8);
}

void ParserSubProgram::AddMatrixParam(int type, int index, const std::string& name, int rowCount)
{
    MatrixParameter p{name, type, index, rowCount};
    if (!m_ConstantBuffers.empty())
        m_ConstantBuffers.back().m_MatrixParams.push_back(p);
    else
        PushParam(m_MatrixParams, p, 4);
}

// Unlike vectors and matrices, textures are kept in the sub-program's own list whether or not a
// buffer has been declared.
void ParserSubProgram::AddTextureParam(int index, const std::string& name, int dim, int sampler)
{
    PushParam(m_TextureParams, TextureParameter{name, index, sampler, dim}, 4);
}

void ParserSubProgram::AddBufferParam(int index, const std::string& name)
{
    m_BufferParams.push_back(BufferBinding{name, index});
}

ParserProgram::~ParserProgram()
{
    for (size_t i = 0; i < m_SubPrograms.size(); ++i)
        DeleteParserRecord(m_SubPrograms[i]);
}

ParserPass::ParserPass(const ParserShaderState& state) : ParserBasePass(kNormal), m_State(state)
{
}

ParserPass::ParserPass(ParserShaderState&& state) : ParserBasePass(kNormal), m_State(std::move(state))
{
}

// The pass deletes what its slots hold, so one program must not be placed in two slots or shared
// between passes.
ParserPass::~ParserPass()
{
    for (int i = 0; i < kShaderTypeCount; ++i)
        DeleteParserRecord(m_Programs[i]);
}

ParserSubShader::~ParserSubShader()
{
    for (size_t i = 0; i < m_Passes.size(); ++i)
        DeleteParserRecord(m_Passes[i]);
}

ParserShader::~ParserShader()
{
    for (size_t i = 0; i < m_SubShaders.size(); ++i)
        DeleteParserRecord(m_SubShaders[i]);
}
} // namespace DuvoraDod
