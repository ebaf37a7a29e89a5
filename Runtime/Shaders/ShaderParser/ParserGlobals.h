#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "Runtime/Shaders/ShaderParser/ParserPoisoning.h"
#include "Runtime/Shaders/ShaderParser/ParserShader.h"

class ShaderErrors;

// State shared by the scanner, the grammar actions and the parse driver. Set up and cleared by
// PreParseShader around one parse; only one text is parsed at a time, on the thread that loads
// shaders, so these are plain globals without locks.
namespace DuvoraDod
{
// The per-parse string allocator (its allocator name "ALLOC_TEMP_STRINGS"): a stack in one block.
// Token texts usually die in the order they were made (a reduction takes a token's text right
// after the scanner made it), so freeing the top string gives its bytes back, together with
// strings below it that were freed out of order. A string that does not fit is refused (the
// caller takes it from the heap).
class ParserStringStack
{
public:
    explicit ParserStringStack(size_t size);
    ParserStringStack(const ParserStringStack&) = delete;
    ParserStringStack& operator=(const ParserStringStack&) = delete;
    ~ParserStringStack();

    static const char* GetName() { return "ALLOC_TEMP_STRINGS"; }

    // Room for `bytes` bytes, 8-aligned; null when the block has no room left.
    char* Allocate(size_t bytes)
    {
        const size_t need = kHeaderSize + ((bytes + 7) & ~(size_t)7) + kParserRedZone;
        if (m_Block == nullptr || need > m_Size - m_Top)
            return nullptr;
        UnpoisonParserMemory(m_Block + m_Top, kHeaderSize + bytes);
        Header* header = reinterpret_cast<Header*>(m_Block + m_Top);
        header->previous = m_Last;
        header->freed = 0;
        m_Last = (uint32_t)m_Top;
        m_Top += need;
        return m_Block + m_Last + kHeaderSize;
    }

    // False when the text is not one of this stack's strings.
    bool Free(char* text)
    {
        if (m_Block == nullptr || text < m_Block + kHeaderSize || text >= m_Block + m_Size)
            return false;
        const uint32_t offset = (uint32_t)(text - kHeaderSize - m_Block);
        if (offset != m_Last)
        {
            HeaderAt(offset)->freed = 1;
            return true;
        }
        const size_t top = m_Top;
        do
        {
            m_Top = m_Last;
            m_Last = HeaderAt(m_Last)->previous;
        } while (m_Last != kNone && HeaderAt(m_Last)->freed != 0);
        PoisonParserMemory(m_Block + m_Top, top - m_Top);
        return true;
    }

    size_t GetUsedBytes() const { return m_Top; }

private:
    struct Header
    {
        uint32_t previous; // offset of the string below, kNone for the first
        uint32_t freed;
    };
    static constexpr size_t kHeaderSize = sizeof(Header);
    static constexpr uint32_t kNone = 0xFFFFFFFFu;

    Header* HeaderAt(uint32_t offset) { return reinterpret_cast<Header*>(m_Block + offset); }

    char* m_Block = nullptr;
    size_t m_Size = 0;
    size_t m_Top = 0;
    uint32_t m_Last = kNone;
};

extern ParserShader* g_ParserCurrentShader;
extern ShaderErrors* g_ParserCurrentErrors;
extern int g_ParserCurrentRendererType;
extern ParserStringStack* g_ParserAllocator;
extern ParserProgram* g_CurrentPrograms[kShaderTypeCount];
extern bool s_IgnoreCurrentSubProgram;

// A NUL-terminated copy of `length` bytes from the per-parse string allocator. Texts longer than
// what the allocator's block has left come from the heap through its overflow label; null only
// when no memory is left at all (the scanner then reports it as a fatal error).
char* ParserAllocString(const char* text, size_t length);
void ParserFreeString(char* text);
// For tests of an exhausted heap: when positive, the copy that many copies from now fails as if
// no memory were left (the count then stays 0).
extern int g_ParserStringFailureCountdown;

// Memory of the grammar's short-lived records (values, lists and blocks still being read, which
// the reductions free again): per-size free lists in blocks that one parse owns and releases as
// a whole, so the many small records of a text never reach the engine heap. The caller passes
// the size back when freeing. Outside a parse, and for large records, the heap serves.
void* ParserAllocTemp(size_t size);
void ParserFreeTemp(void* memory, size_t size);

// A container allocator over the parse's temporary memory, for containers that die with the
// record holding them.
template<typename T>
struct ParserTempAllocator
{
    typedef T value_type;
    ParserTempAllocator() = default;
    template<typename U>
    ParserTempAllocator(const ParserTempAllocator<U>&) {}
    T* allocate(size_t n)
    {
        void* memory = ParserAllocTemp(n * sizeof(T));
        if (memory == nullptr)
            throw std::bad_alloc();
        return static_cast<T*>(memory);
    }
    void deallocate(T* memory, size_t n) { ParserFreeTemp(memory, n * sizeof(T)); }
    template<typename U>
    bool operator==(const ParserTempAllocator<U>&) const { return true; }
    template<typename U>
    bool operator!=(const ParserTempAllocator<U>&) const { return false; }
};

// Thrown by the scanner's fatal-error hook; PreParseShader catches it and fails the parse, so a
// scanner failure never ends the process.
struct ParserFatalError
{
    const char* message;
};
} // namespace DuvoraDod

// Scanner and grammar entry points (generated by flex and bison).
void SetupLexer(const char* text, size_t length);
void TearDownLexer();
int yylex();
int yyparse();
void yyerror(const char* message);
extern int yylineno;

namespace DuvoraDod
{
// One token of ScanShaderText: its code and the value the scanner gave it.
struct ScannedToken
{
    int token;
    int intValue;
    float floatValue;
    std::string text; // IDENTIFIER, STRING and PROPREF
    int line;         // the scanner's line after the token
};
// Runs the scanner alone over a text (errors of directives and comments go to `errors`); for
// tools and tests. Must not be called during a parse.
std::vector<ScannedToken> ScanShaderText(const char* text, size_t length, ShaderErrors& errors);
} // namespace DuvoraDod
