#include "Runtime/Shaders/ShaderParser/ShaderParseDriver.h"

#include <cstring>
#include <new>
#include <stdexcept>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Shaders/ShaderErrors.h"
#include "Runtime/Shaders/ShaderParserState.h"
#include "Runtime/Shaders/ShaderParser/ParserGlobals.h"
#include "Runtime/Utilities/Word.h"

namespace DuvoraDod
{
const char* const kShaderParseOutOfMemoryMessage = "out of memory while reading the shader";
ParserShader* g_ParserCurrentShader = nullptr;
ShaderErrors* g_ParserCurrentErrors = nullptr;
int g_ParserCurrentRendererType = 0;
ParserStringStack* g_ParserAllocator = nullptr;
ParserProgram* g_CurrentPrograms[kShaderTypeCount] = {};
bool s_IgnoreCurrentSubProgram = false;
int g_ParserStringFailureCountdown = 0;

namespace
{
// Strings of one parse: a stack of 32768 bytes, enough for ordinary shaders. Longer texts (program
// code held in the text), and every text once the stack is full, come from the heap.
constexpr size_t kParserStringBlockSize = 32768;

// The grammar's temporary records: size classes of 16 bytes up to 512, each a free list, carved
// from 16 KB blocks. Records are freed in no particular order, so a bump pointer alone would not
// reuse them; the free lists do, and a text of any length needs only as many blocks as records
// are alive at once.
class ParserTempPool
{
public:
    ParserTempPool() = default;
    ParserTempPool(const ParserTempPool&) = delete;
    ParserTempPool& operator=(const ParserTempPool&) = delete;
    ~ParserTempPool()
    {
        while (m_Blocks != nullptr)
        {
            UnpoisonParserMemory(m_Blocks, kBlockSize);
            Block* next = m_Blocks->next;
            free_alloc_internal(m_Blocks, kMemShader);
            m_Blocks = next;
        }
    }

    // Under AddressSanitizer a record's class also holds its red zone, and free records are
    // poisoned (their list link is unpoisoned only while it is read).
    static bool Serves(size_t size) { return size != 0 && size + kParserRedZone <= kLargestClass; }

    void* Allocate(size_t size)
    {
        const size_t cls = ClassOf(size);
        const size_t bytes = (cls + 1) * kGranule;
        if (FreeRecord* record = m_Free[cls])
        {
            UnpoisonParserMemory(record, sizeof(FreeRecord));
            m_Free[cls] = record->next;
            PoisonParserMemory(record, bytes);
            UnpoisonParserMemory(record, size);
            return record;
        }
        if ((size_t)(m_End - m_Cursor) < bytes)
        {
            Block* block = (Block*)malloc_internal(kBlockSize, 16, kMemShader, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
            if (block == nullptr)
                return nullptr;
            block->next = m_Blocks;
            m_Blocks = block;
            m_Cursor = (char*)block + kGranule;
            m_End = (char*)block + kBlockSize;
            PoisonParserMemory(m_Cursor, (size_t)(m_End - m_Cursor));
        }
        void* memory = m_Cursor;
        m_Cursor += bytes;
        UnpoisonParserMemory(memory, size);
        return memory;
    }

    void Free(void* memory, size_t size)
    {
        const size_t cls = ClassOf(size);
        FreeRecord* record = (FreeRecord*)memory;
        UnpoisonParserMemory(record, sizeof(FreeRecord));
        record->next = m_Free[cls];
        m_Free[cls] = record;
        PoisonParserMemory(record, (cls + 1) * kGranule);
    }

private:
    static constexpr size_t kGranule = 16;
    static constexpr size_t kLargestClass = 512;
    static constexpr size_t kBlockSize = 16384;
    static size_t ClassOf(size_t size) { return (size + kParserRedZone - 1) / kGranule; }
    struct FreeRecord
    {
        FreeRecord* next;
    };
    struct Block
    {
        Block* next;
    };
    FreeRecord* m_Free[kLargestClass / kGranule] = {};
    Block* m_Blocks = nullptr;
    char* m_Cursor = nullptr;
    char* m_End = nullptr;
};

ParserTempPool* g_ParserTempPool = nullptr;

// States popped during a parse, kept for the next push: assigning over one reuses its tag nodes
// and name instead of allocating a new state for every block of the text.
std::vector<ParserShaderState*>* g_SpareShaderStates = nullptr;

void DeleteSpareShaderStates()
{
    if (g_SpareShaderStates == nullptr)
        return;
    for (ParserShaderState* state : *g_SpareShaderStates)
        DERUD_DELETE(state, kMemShader);
    DERUD_DELETE(g_SpareShaderStates, kMemShader);
    g_SpareShaderStates = nullptr;
}
} // namespace

void* ParserAllocTemp(size_t size)
{
    if (g_ParserTempPool != nullptr && ParserTempPool::Serves(size))
        return g_ParserTempPool->Allocate(size);
    return malloc_internal(size != 0 ? size : 1, 16, kMemShader, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
}

void ParserFreeTemp(void* memory, size_t size)
{
    if (memory == nullptr)
        return;
    if (g_ParserTempPool != nullptr && ParserTempPool::Serves(size))
        g_ParserTempPool->Free(memory, size);
    else
        free_alloc_internal(memory, kMemShader);
}

ParserDeviceCaps& GetParserDeviceCaps()
{
    static ParserDeviceCaps caps;
    return caps;
}

ParserStringStack::ParserStringStack(size_t size)
{
    if (size >= kNone)
        return;
    m_Block = (char*)malloc_internal(size, 16, kMemShader, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
    m_Size = m_Block != nullptr ? size : 0;
    PoisonParserMemory(m_Block, m_Size);
}

ParserStringStack::~ParserStringStack()
{
    if (m_Block == nullptr)
        return;
    UnpoisonParserMemory(m_Block, m_Size);
    free_alloc_internal(m_Block, kMemShader);
}

char* ParserAllocString(const char* text, size_t length)
{
    if (g_ParserStringFailureCountdown > 0 && --g_ParserStringFailureCountdown == 0)
        return nullptr;
    char* copy = nullptr;
    if (g_ParserAllocator != nullptr)
        copy = g_ParserAllocator->Allocate(length + 1);
    if (copy == nullptr)
        copy = (char*)malloc_internal(length + 1, 16, kMemShader, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
    if (copy == nullptr)
        return nullptr;
    std::memcpy(copy, text, length);
    copy[length] = 0;
    return copy;
}

void ParserFreeString(char* text)
{
    if (text == nullptr)
        return;
    if (g_ParserAllocator != nullptr && g_ParserAllocator->Free(text))
        return;
    free_alloc_internal(text, kMemShader);
}

void PushShaderState()
{
    ParserShaderState* top = TopParserState();
    if (g_SpareShaderStates != nullptr && !g_SpareShaderStates->empty())
    {
        ParserShaderState* state = g_SpareShaderStates->back();
        g_SpareShaderStates->pop_back();
        if (top != nullptr)
            *state = *top;
        else
            *state = ParserShaderState();
        PushParserState(state);
        return;
    }
    PushParserState(top != nullptr ? DERUD_NEW(ParserShaderState, kMemShader)(*top) : DERUD_NEW(ParserShaderState, kMemShader)());
}

void PopShaderState()
{
    // The bottom (default) state belongs to the driver.
    if (ParserStateStackSize() <= 1)
        return;
    ParserShaderState* top = PopParserState();
    if (g_SpareShaderStates != nullptr)
        g_SpareShaderStates->push_back(top);
    else
        DERUD_DELETE(top, kMemShader);
}

ParserShaderState* TopShaderState()
{
    return TopParserState();
}

void CreateDefaultShaderState(ParserShaderState& s)
{
    s.m_ZTest = FloatVal(4.0f);
    s.m_ZWrite = FloatVal(1.0f);
    s.m_AlphaTestFunc = 0;
    s.m_AlphaTestValue = FloatVal(0.0f);
    s.m_Shininess = FloatVal(0.0f);
    s.m_Culling = FloatVal(2.0f);
    s.m_OffsetFactor = FloatVal(0.0f);
    s.m_OffsetUnits = FloatVal(0.0f);
    s.m_AlphaToMask = FloatVal(0.0f);
    s.m_SrcBlend = s.m_SrcBlendAlpha = FloatVal(1.0f);
    s.m_DstBlend = s.m_DstBlendAlpha = FloatVal(0.0f);
    s.m_BlendOp = s.m_BlendOpAlpha = FloatVal(0.0f);
    s.m_ColorMask = FloatVal(15.0f);
    const float color[4] = {0.0f, 0.0f, 0.0f, 1.1f};
    for (int i = 0; i < 4; ++i)
    {
        s.m_Color.val[i] = FloatVal(color[i]);
        float material = i == 3 ? 1.0f : 0.0f;
        s.m_Diffuse.val[i] = s.m_Ambient.val[i] = s.m_Specular.val[i] = s.m_Emission.val[i] = FloatVal(material);
        s.m_FogColor.val[i] = FloatVal(0.0f);
    }
    s.m_StencilRef = FloatVal(0.0f);
    s.m_StencilReadMask = s.m_StencilWriteMask = FloatVal(255.0f);
    ParsedStencilOp op;
    op.pass = op.fail = op.zFail = FloatVal(0.0f);
    op.comp = FloatVal(8.0f);
    s.m_StencilOp = s.m_StencilOpFront = s.m_StencilOpBack = op;
    s.m_FogStart = FloatVal(0.0f, FastPropertyName(GetFastPropertyIndexByName("derud_FogStart")));
    s.m_FogEnd = FloatVal(0.0f, FastPropertyName(GetFastPropertyIndexByName("derud_FogEnd")));
    s.m_FogDensity = FloatVal(0.0f, FastPropertyName(GetFastPropertyIndexByName("derud_FogDensity")));
    s.m_FogColor.ref = FastPropertyName(GetFastPropertyIndexByName("derud_FogColor"));
    s.m_FogMode = -1;
    s.m_GpuProgramID = -1;
    s.m_ColorMaterial = 0;
    s.m_LOD = 0;
}

bool ComputeIgnoreCurrentSubProgram(int renderer, const char* name)
{
    if (name == nullptr || name[0] == 0)
        return false;
    const char* platform = nullptr;
    switch (renderer)
    {
    case 0: platform = "opengl"; break;
    case 1: platform = "d3d9"; break;
    case 2: platform = "d3d11"; break;
    case 3: platform = "ps3"; break;
    case 6: platform = "xbox360"; break;
    case 12: platform = "psp2"; break;
    case 13: platform = "ps4"; break;
    case 14: platform = "xboxone"; break;
    case kRendererGLES20:
    case kRendererGLES3x:
    case kRendererGLCore:
    {
        const std::vector<std::string>& names = GetParserDeviceCaps().shaderNames;
        for (size_t i = 0; i < names.size(); ++i)
            if (!names[i].empty() && std::strstr(name, names[i].c_str()) != nullptr)
                return false;
        return true;
    }
    default:
        return false;
    }
    return std::strstr(name, platform) == nullptr;
}

void DestroyParsedShader(ParserShader* shader)
{
    DERUD_DELETE(shader, kMemShader);
}

namespace
{
void ClearParserPrograms()
{
    for (int i = 0; i < kShaderTypeCount; ++i)
    {
        DeleteParserRecord(g_CurrentPrograms[i]);
        g_CurrentPrograms[i] = nullptr;
    }
    s_IgnoreCurrentSubProgram = false;
}
} // namespace

ParserShader* PreParseShader(const char* text, size_t length, int renderer, ShaderErrors& errors)
{
    if (text == nullptr)
        length = 0;
    if (length >= 3 && (unsigned char)text[0] == 0xEF && (unsigned char)text[1] == 0xBB && (unsigned char)text[2] == 0xBF)
    {
        text += 3;
        length -= 3;
    }
    g_ParserCurrentRendererType = renderer;

    // A parse that ended badly before may have left states; a parse always starts from one.
    while (ParserStateStackSize() > 0)
        DERUD_DELETE(PopParserState(), kMemShader);
    // The model's records, lists and tag maps (the state stack's too, which die first) live in
    // an arena the shader owns, in every build (the sanitizer builds poison what it holds back).
    ParserArena* arena = DERUD_NEW(ParserArena, kMemShader)();
    g_ParserModelArena = arena;
    ParserShaderState* bottom = DERUD_NEW(ParserShaderState, kMemShader)();
    CreateDefaultShaderState(*bottom);
    PushParserState(bottom);

    g_LastParsedShaderName().clear();
    g_LastParsedShaderName().reserve(99);
    g_ParserCurrentErrors = &errors;
    ClearParserPrograms();
    g_ParserCurrentShader = DERUD_NEW(ParserShader, kMemShader)();
    g_ParserCurrentShader->m_Memory.arena = arena;
    g_ParserAllocator = DERUD_NEW(ParserStringStack, kMemShader)(kParserStringBlockSize);
    g_ParserTempPool = DERUD_NEW(ParserTempPool, kMemShader)();
    g_SpareShaderStates = DERUD_NEW(std::vector<ParserShaderState*>, kMemShader)();

    int result = 1;
    try
    {
        SetupLexer(text != nullptr ? text : "", length);
        result = yyparse();
    }
    catch (const ParserFatalError& fatal)
    {
        yyerror(fatal.message);
        result = 1;
    }
    catch (const std::bad_alloc&)
    {
        // A grammar action's container could not grow: the parse fails like any other (the
        // model built so far is the shader's and goes with it below), and the process goes on.
        yyerror(kShaderParseOutOfMemoryMessage);
        result = 1;
    }
    catch (const std::length_error&)
    {
        yyerror(kShaderParseOutOfMemoryMessage);
        result = 1;
    }
    TearDownLexer();

    ParserShader* shader = g_ParserCurrentShader;
    ClearParserPrograms();
    g_ParserModelArena = nullptr;
    DERUD_DELETE(g_ParserAllocator, kMemShader);
    g_ParserAllocator = nullptr;
    DeleteSpareShaderStates();
    g_ParserCurrentShader = nullptr;
    g_ParserCurrentErrors = nullptr;

    while (ParserStateStackSize() > 0)
        DERUD_DELETE(PopParserState(), kMemShader);
    ClearParserStateStack();
    // Last: the stack's states are gone, and no temporary record outlives the parse.
    DERUD_DELETE(g_ParserTempPool, kMemShader);
    g_ParserTempPool = nullptr;

    if (result != 0)
    {
        DERUD_DELETE(shader, kMemShader);
        return nullptr;
    }
    return shader;
}
} // namespace DuvoraDod
