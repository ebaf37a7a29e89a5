// Scanner of the shader text language, written by hand: a switch on the first byte of a token,
// character classes from one table and keywords from one hash table. It gives what a flex
// scanner of the language's rules gives (longest match, and of two rules matching the same
// length the one listed first, in the rule order below), at a fraction of the cost per token:
// a generated scanner pays a table walk and a backing-up check for every character and a
// dispatch for every match, which made scanning as slow as a whole JSON parse of the same size.
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Shaders/ShaderErrors.h"
#include "Runtime/Shaders/ShaderParser/ParserGlobals.h"
#include "Runtime/Utilities/Word.h"
#include "ShaderGrammar.hpp"

using namespace DuvoraDod;

int yylineno = 1;

namespace
{
// Start conditions. INITIAL and the last four are inclusive (the ordinary keywords stay active
// in them); TEXSTAGE, FOGBLOCK, COLORMATERIALARG and STENCILBLOCK are exclusive.
enum StartCondition
{
    INITIAL = 0,
    TEXSTAGE,
    FOGBLOCK,
    COLORMATERIALARG,
    STENCILBLOCK,
    TEXGENARG,
    BINDTARGET,
    CMPARG,
    COLORMASKARG,
    kStartConditionCount
};

constexpr unsigned kOrdinary = (1u << INITIAL) | (1u << TEXGENARG) | (1u << BINDTARGET) | (1u << CMPARG) | (1u << COLORMASKARG);
constexpr unsigned kInitialAndStage = (1u << INITIAL) | (1u << TEXSTAGE);
constexpr unsigned kCommon = ((1u << kStartConditionCount) - 1) & ~(1u << COLORMATERIALARG);

// Where a keyword leaves the scanner: a start condition, unchanged, or (comparison names)
// INITIAL when read as the argument of ZTest or AlphaTest and unchanged inside Stencil { }.
constexpr int kUnchanged = -1;
constexpr int kLeaveArgument = -2;

// The directives are looked up as words too; they are handled by the scanner, never returned.
enum
{
    kDirectiveLine = 1000,
    kDirectiveWarning,
    kDirectiveError
};

struct KeywordRule
{
    const char* word;
    unsigned states;
    int token;
    int value;
    int then;
};

// In the order of priority: of two rules that match the same text in one start condition the
// first one listed wins.
const KeywordRule kKeywordRules[] = {
    {"vertex", 1u << BINDTARGET, CHANNEL, 0, INITIAL},
    {"color", 1u << BINDTARGET, CHANNEL, 1, INITIAL},
    {"color0", 1u << BINDTARGET, CHANNEL, 1, INITIAL},
    {"normal", 1u << BINDTARGET, CHANNEL, 2, INITIAL},
    {"texcoord", 1u << BINDTARGET, CHANNEL, 3, INITIAL},
    // texcoord0..7 and attr0..15 are added by BuildKeywordTable, after these.

    {"never", (1u << CMPARG) | (1u << STENCILBLOCK), CMPFUNC, 1, kLeaveArgument},
    {"less", (1u << CMPARG) | (1u << STENCILBLOCK), CMPFUNC, 2, kLeaveArgument},
    {"equal", (1u << CMPARG) | (1u << STENCILBLOCK), CMPFUNC, 3, kLeaveArgument},
    {"lequal", (1u << CMPARG) | (1u << STENCILBLOCK), CMPFUNC, 4, kLeaveArgument},
    {"greater", (1u << CMPARG) | (1u << STENCILBLOCK), CMPFUNC, 5, kLeaveArgument},
    {"notequal", (1u << CMPARG) | (1u << STENCILBLOCK), CMPFUNC, 6, kLeaveArgument},
    {"gequal", (1u << CMPARG) | (1u << STENCILBLOCK), CMPFUNC, 7, kLeaveArgument},
    {"always", (1u << CMPARG) | (1u << STENCILBLOCK), CMPFUNC, 8, kLeaveArgument},

    {"spheremap", 1u << TEXGENARG, TEXGENMODE, 0, TEXSTAGE},
    {"eyelinear", 1u << TEXGENARG, TEXGENMODE, 0, TEXSTAGE},
    {"cubereflect", 1u << TEXGENARG, TEXGENMODE, 0, TEXSTAGE},
    {"cubenormal", 1u << TEXGENARG, TEXGENMODE, 0, TEXSTAGE},
    {"objectlinear", 1u << TEXGENARG, TEXGENMODE, 0, TEXSTAGE},

    // Texture stages ("previous alpha" and the other two-word sources are matched by the scanner).
    {"combine", 1u << TEXSTAGE, COMBINE, 0, kUnchanged},
    {"one", 1u << TEXSTAGE, COMBINE_ONE, 0, kUnchanged},
    {"lerp", 1u << TEXSTAGE, LERP, 0, kUnchanged},
    {"dot3", 1u << TEXSTAGE, DOT3, 0, kUnchanged},
    {"dot3rgba", 1u << TEXSTAGE, DOT3RGBA, 0, kUnchanged},
    {"texgen", 1u << TEXSTAGE, TEXGEN, 0, TEXGENARG},
    {"lightmapmode", 1u << TEXSTAGE, LIGHTMAPMODE, 0, kUnchanged},
    {"constantcolor", 1u << TEXSTAGE, CONSTANTCOLOR, 0, kUnchanged},
    {"quad", 1u << TEXSTAGE, QUAD, 0, kUnchanged},
    {"double", 1u << TEXSTAGE, DOUBLE, 0, kUnchanged},
    {"bind", 1u << TEXSTAGE, BIND, 0, kUnchanged},
    {"previous", 1u << TEXSTAGE, TEXSOURCE, 0, kUnchanged},
    {"texture", 1u << TEXSTAGE, TEXSOURCE, 1, kUnchanged},
    {"constant", 1u << TEXSTAGE, TEXSOURCE, 2, kUnchanged},
    {"primary", 1u << TEXSTAGE, TEXSOURCE, 3, kUnchanged},

    {"color", 1u << FOGBLOCK, COLOR, 0, kUnchanged},
    {"range", 1u << FOGBLOCK, RANGE, 0, kUnchanged},
    {"density", 1u << FOGBLOCK, DENSITY, 0, kUnchanged},
    {"mode", 1u << FOGBLOCK, MODE, 0, kUnchanged},
    {"off", 1u << FOGBLOCK, FOGMODE, 0, kUnchanged},
    {"linear", 1u << FOGBLOCK, FOGMODE, 1, kUnchanged},
    {"exp", 1u << FOGBLOCK, FOGMODE, 2, kUnchanged},
    {"exp2", 1u << FOGBLOCK, FOGMODE, 3, kUnchanged},
    {"global", 1u << FOGBLOCK, FOGMODE, -1, kUnchanged},

    {"ref", 1u << STENCILBLOCK, REF, 0, kUnchanged},
    {"readmask", 1u << STENCILBLOCK, READMASK, 0, kUnchanged},
    {"writemask", 1u << STENCILBLOCK, WRITEMASK, 0, kUnchanged},
    {"comp", 1u << STENCILBLOCK, COMP, 0, kUnchanged},
    {"pass", 1u << STENCILBLOCK, STENCIL_PASS, 0, kUnchanged},
    {"fail", 1u << STENCILBLOCK, FAIL, 0, kUnchanged},
    {"zfail", 1u << STENCILBLOCK, ZFAIL, 0, kUnchanged},
    {"compfront", 1u << STENCILBLOCK, COMPFRONT, 0, kUnchanged},
    {"passfront", 1u << STENCILBLOCK, PASSFRONT, 0, kUnchanged},
    {"failfront", 1u << STENCILBLOCK, FAILFRONT, 0, kUnchanged},
    {"zfailfront", 1u << STENCILBLOCK, ZFAILFRONT, 0, kUnchanged},
    {"compback", 1u << STENCILBLOCK, COMPBACK, 0, kUnchanged},
    {"passback", 1u << STENCILBLOCK, PASSBACK, 0, kUnchanged},
    {"failback", 1u << STENCILBLOCK, FAILBACK, 0, kUnchanged},
    {"zfailback", 1u << STENCILBLOCK, ZFAILBACK, 0, kUnchanged},
    {"keep", 1u << STENCILBLOCK, STENCILOP, 0, kUnchanged},
    {"zero", 1u << STENCILBLOCK, STENCILOP, 1, kUnchanged},
    {"replace", 1u << STENCILBLOCK, STENCILOP, 2, kUnchanged},
    {"incrsat", 1u << STENCILBLOCK, STENCILOP, 3, kUnchanged},
    {"decrsat", 1u << STENCILBLOCK, STENCILOP, 4, kUnchanged},
    {"invert", 1u << STENCILBLOCK, STENCILOP, 5, kUnchanged},
    {"incrwrap", 1u << STENCILBLOCK, STENCILOP, 6, kUnchanged},
    {"decrwrap", 1u << STENCILBLOCK, STENCILOP, 7, kUnchanged},

    // Words of INITIAL and the texture stages (sub-program parameter lines); "2d" and "3d"
    // start with a digit and are matched by the number rule.
    {"matrix", kInitialAndStage, MATRIX, 0, kUnchanged},
    {"matrixhalf", kInitialAndStage, MATRIXHALF, 0, kUnchanged},
    {"settexture", kInitialAndStage, SETTEXTURE, 0, TEXSTAGE},
    {"float", kInitialAndStage, FLOAT, 0, kUnchanged},
    {"int", kInitialAndStage, FLOAT, 0, kUnchanged},
    {"vector", kInitialAndStage, VECTOR, 0, kUnchanged},
    {"keywords", kInitialAndStage, KEYWORDS, 0, kUnchanged},
    {"gpuprogramindex", kInitialAndStage, GPUPROGRAMINDEX, 0, kUnchanged},
    {"constbuffer", kInitialAndStage, CONSTBUFFER, 0, kUnchanged},
    {"bindcb", kInitialAndStage, BINDCB, 0, kUnchanged},
    {"setbuffer", kInitialAndStage, SETBUFFER, 0, kUnchanged},
    {"vectorint", kInitialAndStage, VECTORINT, 0, kUnchanged},
    {"scalarint", kInitialAndStage, SCALARINT, 0, kUnchanged},
    {"vectorbool", kInitialAndStage, VECTORBOOL, 0, kUnchanged},
    {"scalarbool", kInitialAndStage, SCALARBOOL, 0, kUnchanged},
    {"vectorhalf", kInitialAndStage, VECTORHALF, 0, kUnchanged},
    {"scalarhalf", kInitialAndStage, SCALARHALF, 0, kUnchanged},
    {"vectorshort", kInitialAndStage, VECTORSHORT, 0, kUnchanged},
    {"scalarshort", kInitialAndStage, SCALARSHORT, 0, kUnchanged},
    {"cube", kInitialAndStage, TEXDIM, 4, TEXSTAGE},
    {"rect", kInitialAndStage, TEXDIM, 2, TEXSTAGE},
    {"any", kInitialAndStage, TEXDIM, 5, TEXSTAGE},

    // Ordinary keywords: INITIAL and the inclusive argument states.
    {"shader", kOrdinary, SHADER, 0, kUnchanged},
    {"pass", kOrdinary, PASS, 0, INITIAL},
    {"usepass", kOrdinary, USEPASS, 0, INITIAL},
    {"grabpass", kOrdinary, GRABPASS, 0, INITIAL},
    {"ztest", kOrdinary, ZTEST, 0, CMPARG},
    {"alphatest", kOrdinary, ALPHATEST, 0, CMPARG},
    {"cull", kOrdinary, CULL, 0, kUnchanged},
    {"blend", kOrdinary, BLEND, 0, INITIAL},
    {"blendop", kOrdinary, BLENDOP, 0, INITIAL},
    {"colormask", kOrdinary, COLORMASK, 0, COLORMASKARG},
    {"separatespecular", kOrdinary, SEPARATESPECULAR, 0, kUnchanged},
    {"subshader", kOrdinary, SUBSHADER, 0, kUnchanged},
    {"color", kOrdinary, COLOR, 0, kUnchanged},
    {"lighting", kOrdinary, LIGHTING, 0, kUnchanged},
    {"alphatomask", kOrdinary, ALPHATOMASK, 0, kUnchanged},
    {"material", kOrdinary, MATERIAL, 0, kUnchanged},
    {"ambient", kOrdinary, AMBIENT, 0, kUnchanged},
    {"diffuse", kOrdinary, DIFFUSE, 0, kUnchanged},
    {"specular", kOrdinary, SPECULAR, 0, kUnchanged},
    {"emission", kOrdinary, EMISSION, 0, kUnchanged},
    {"shininess", kOrdinary, SHININESS, 0, kUnchanged},
    {"properties", kOrdinary, PROPERTIES, 0, kUnchanged},
    {"range", kOrdinary, RANGE, 0, kUnchanged},
    {"colormaterial", kOrdinary, COLORMATERIAL, 0, COLORMATERIALARG},
    {"zwrite", kOrdinary, ZWRITE, 0, kUnchanged},
    {"bindchannels", kOrdinary, BINDCHANNELS, 0, kUnchanged},
    {"bind", kOrdinary, BIND, 0, BINDTARGET},
    {"tags", kOrdinary, TAGS, 0, kUnchanged},
    {"fog", kOrdinary, FOG, 0, FOGBLOCK},
    {"offset", kOrdinary, OFFSET, 0, kUnchanged},
    {"name", kOrdinary, NAME, 0, kUnchanged},
    {"program", kOrdinary, PROGRAM, 0, INITIAL},
    {"category", kOrdinary, CATEGORY, 0, kUnchanged},
    {"fallback", kOrdinary, FALLBACK, 0, kUnchanged},
    {"dependency", kOrdinary, DEPENDENCY, 0, kUnchanged},
    {"lod", kOrdinary, LOD, 0, kUnchanged},
    {"subprogram", kOrdinary, SUBPROGRAM, 0, INITIAL},
    {"customeditor", kOrdinary, CUSTOMEDITOR, 0, kUnchanged},
    {"gpuprogramid", kOrdinary, GPUPROGRAMID, 0, kUnchanged},
    {"on", kOrdinary, TRUE, 0, kUnchanged},
    {"true", kOrdinary, TRUE, 0, kUnchanged},
    {"false", kOrdinary, FALSE, 0, kUnchanged},
    {"off", kOrdinary, FALSE, 0, kUnchanged},
    {"stencil", kOrdinary, STENCIL, 0, STENCILBLOCK},
    {"front", kOrdinary, CULLMODE, 1, kUnchanged},
    {"back", kOrdinary, CULLMODE, 2, kUnchanged},
    {"zero", kOrdinary, BLENDFACTOR, 0, kUnchanged},
    {"one", kOrdinary, BLENDFACTOR, 1, kUnchanged},
    {"dstcolor", kOrdinary, BLENDFACTOR, 2, kUnchanged},
    {"srccolor", kOrdinary, BLENDFACTOR, 3, kUnchanged},
    {"oneminusdstcolor", kOrdinary, BLENDFACTOR, 4, kUnchanged},
    {"srcalpha", kOrdinary, BLENDFACTOR, 5, kUnchanged},
    {"oneminussrccolor", kOrdinary, BLENDFACTOR, 6, kUnchanged},
    {"dstalpha", kOrdinary, BLENDFACTOR, 7, kUnchanged},
    {"oneminusdstalpha", kOrdinary, BLENDFACTOR, 8, kUnchanged},
    {"srcalphasaturate", kOrdinary, BLENDFACTOR, 9, kUnchanged},
    {"oneminussrcalpha", kOrdinary, BLENDFACTOR, 10, kUnchanged},
    {"constantcolor", kOrdinary, BLENDFACTOR, 1, kUnchanged},
    {"oneminusconstantcolor", kOrdinary, BLENDFACTOR, 0, kUnchanged},
    {"constantalpha", kOrdinary, BLENDFACTOR, 1, kUnchanged},
    {"oneminusconstantalpha", kOrdinary, BLENDFACTOR, 0, kUnchanged},
    {"add", kOrdinary, BLENDOPVALUE, 0, kUnchanged},
    {"sub", kOrdinary, BLENDOPVALUE, 1, kUnchanged},
    {"revsub", kOrdinary, BLENDOPVALUE, 2, kUnchanged},
    {"min", kOrdinary, BLENDOPVALUE, 3, kUnchanged},
    {"max", kOrdinary, BLENDOPVALUE, 4, kUnchanged},
    {"logicalclear", kOrdinary, BLENDOPVALUE, 5, kUnchanged},
    {"logicalset", kOrdinary, BLENDOPVALUE, 6, kUnchanged},
    {"logicalcopy", kOrdinary, BLENDOPVALUE, 7, kUnchanged},
    {"logicalcopyinverted", kOrdinary, BLENDOPVALUE, 8, kUnchanged},
    {"logicalnoop", kOrdinary, BLENDOPVALUE, 9, kUnchanged},
    {"logicalinvert", kOrdinary, BLENDOPVALUE, 10, kUnchanged},
    {"logicaland", kOrdinary, BLENDOPVALUE, 11, kUnchanged},
    {"logicalnand", kOrdinary, BLENDOPVALUE, 12, kUnchanged},
    {"logicalor", kOrdinary, BLENDOPVALUE, 13, kUnchanged},
    {"logicalnor", kOrdinary, BLENDOPVALUE, 14, kUnchanged},
    {"logicalxor", kOrdinary, BLENDOPVALUE, 15, kUnchanged},
    {"logicalequiv", kOrdinary, BLENDOPVALUE, 16, kUnchanged},
    {"logicalandreverse", kOrdinary, BLENDOPVALUE, 17, kUnchanged},
    {"logicalandinverted", kOrdinary, BLENDOPVALUE, 18, kUnchanged},
    {"logicalorreverse", kOrdinary, BLENDOPVALUE, 19, kUnchanged},
    {"logicalorinverted", kOrdinary, BLENDOPVALUE, 20, kUnchanged},
    {"multiply", kOrdinary, BLENDOPVALUE, 21, kUnchanged},
    {"screen", kOrdinary, BLENDOPVALUE, 22, kUnchanged},
    {"overlay", kOrdinary, BLENDOPVALUE, 23, kUnchanged},
    {"darken", kOrdinary, BLENDOPVALUE, 24, kUnchanged},
    {"lighten", kOrdinary, BLENDOPVALUE, 25, kUnchanged},
    {"colordodge", kOrdinary, BLENDOPVALUE, 26, kUnchanged},
    {"colorburn", kOrdinary, BLENDOPVALUE, 27, kUnchanged},
    {"hardlight", kOrdinary, BLENDOPVALUE, 28, kUnchanged},
    {"softlight", kOrdinary, BLENDOPVALUE, 29, kUnchanged},
    {"difference", kOrdinary, BLENDOPVALUE, 30, kUnchanged},
    {"exclusion", kOrdinary, BLENDOPVALUE, 31, kUnchanged},
    {"hslhue", kOrdinary, BLENDOPVALUE, 32, kUnchanged},
    {"hslsaturation", kOrdinary, BLENDOPVALUE, 33, kUnchanged},
    {"hslcolor", kOrdinary, BLENDOPVALUE, 34, kUnchanged},
    {"hslluminosity", kOrdinary, BLENDOPVALUE, 35, kUnchanged},

    // Common rules: listed after every keyword.
    {"#line", kCommon, kDirectiveLine, 0, kUnchanged},
    {"#warning", kCommon, kDirectiveWarning, 0, kUnchanged},
    {"#error", kCommon, kDirectiveError, 0, kUnchanged},
};

// Character classes of one byte.
enum : uint8_t
{
    kIdentStart = 1 << 0, // a letter, '_' or '#'
    kIdentPart = 1 << 1,  // an identifier start or a digit
    kDigit = 1 << 2,
    kPropRefPart = 1 << 3, // identifier parts, ' ', '(', ')', ',' and '.'
    kMaskLetter = 1 << 4,  // 0, r, g, b and a in either case
};

struct CharClasses
{
    uint8_t bits[256] = {};
    CharClasses()
    {
        for (int c = 0; c < 256; ++c)
        {
            const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
            const bool digit = c >= '0' && c <= '9';
            uint8_t b = 0;
            if (letter || c == '_' || c == '#')
                b |= kIdentStart | kIdentPart;
            if (digit)
                b |= kIdentPart | kDigit;
            if ((b & kIdentPart) != 0 || c == ' ' || c == '(' || c == ')' || c == ',' || c == '.')
                b |= kPropRefPart;
            if (c == '0' || c == 'r' || c == 'g' || c == 'b' || c == 'a' || c == 'R' || c == 'G' || c == 'B' || c == 'A')
                b |= kMaskLetter;
            bits[c] = b;
        }
    }
};

const CharClasses kClasses;

inline bool Is(unsigned char c, uint8_t cls)
{
    return (kClasses.bits[c] & cls) != 0;
}

// Identifier characters folded to one case: setting bit 5 lower-cases letters and leaves
// digits and '#' alone; '_' becomes 0x7F, which no other identifier character becomes.
inline unsigned char Fold(unsigned char c)
{
    return (unsigned char)(c | 0x20);
}

// Keywords are compared as three 64-bit words of folded text, zero-padded.
constexpr int kLongestKeyword = 24;

struct FoldedWord
{
    uint64_t w[3];
    bool operator==(const FoldedWord& o) const { return w[0] == o.w[0] && w[1] == o.w[1] && w[2] == o.w[2]; }
};

inline uint64_t Load64(const char* p)
{
    uint64_t v;
    std::memcpy(&v, p, sizeof(v));
    return v;
}

// The folded form of the `length` (1 to 24) bytes at p. Reads 24 bytes: the scanner's buffer
// has room after the text for that.
inline FoldedWord FoldWord(const char* p, size_t length)
{
    constexpr uint64_t kCaseBits = 0x2020202020202020ull;
    FoldedWord word;
    for (int i = 0; i < 3; ++i)
    {
        const size_t begin = (size_t)i * 8;
        uint64_t mask = 0;
        if (length >= begin + 8)
            mask = ~0ull;
        else if (length > begin)
            mask = (1ull << (8 * (length - begin))) - 1;
        word.w[i] = (Load64(p + begin) | kCaseBits) & mask;
    }
    return word;
}

inline uint32_t HashWord(const FoldedWord& word)
{
    const uint64_t h = word.w[0] * 0x9E3779B97F4A7C15ull ^ word.w[1] * 0xC2B2AE3D27D4EB4Full ^ word.w[2] * 0x165667B19E3779F9ull;
    return (uint32_t)(h >> 40);
}

struct KeywordResult
{
    int16_t token = 0; // 0: an identifier in this start condition
    int8_t value = 0;
    int8_t then = kUnchanged;
};

struct alignas(64) KeywordEntry
{
    FoldedWord word = {};
    KeywordResult results[kStartConditionCount];
};

// Every keyword once, with what it means in each start condition. The slots (open addressing,
// under a quarter full) hold indexes into the entries, so a lookup touches 2 KB of slots and the
// one entry it finds.
class KeywordTable
{
public:
    KeywordTable()
    {
        for (const KeywordRule& rule : kKeywordRules)
        {
            Add(rule);
            if (std::strcmp(rule.word, "texcoord") == 0)
            {
                // The numbered channel names follow texcoord in the rule order.
                static const char* const kNumbered[] = {"texcoord0", "texcoord1", "texcoord2", "texcoord3", "texcoord4", "texcoord5",
                                                        "texcoord6", "texcoord7", "attr0", "attr1", "attr2", "attr3", "attr4", "attr5",
                                                        "attr6", "attr7", "attr8", "attr9", "attr10", "attr11", "attr12", "attr13",
                                                        "attr14", "attr15"};
                for (int i = 0; i < 24; ++i)
                    Add({kNumbered[i], 1u << BINDTARGET, CHANNEL, 4 + i, INITIAL});
            }
        }
    }

    const KeywordEntry* Find(const FoldedWord& word) const
    {
        for (uint32_t slot = HashWord(word) & kMask;; slot = (slot + 1) & kMask)
        {
            const uint16_t index = m_Slots[slot];
            if (index == 0)
                return nullptr;
            const KeywordEntry& entry = m_Entries[index - 1];
            if (entry.word == word)
                return &entry;
        }
    }

private:
    static constexpr uint32_t kSlotCount = 1024;
    static constexpr uint32_t kMask = kSlotCount - 1;
    static constexpr size_t kMaxEntries = 256;

    void Add(const KeywordRule& rule)
    {
        char padded[kLongestKeyword + 8] = {};
        const size_t length = std::strlen(rule.word);
        std::memcpy(padded, rule.word, length);
        const FoldedWord word = FoldWord(padded, length);
        KeywordEntry* entry = const_cast<KeywordEntry*>(Find(word));
        if (entry == nullptr)
        {
            if (m_EntryCount == kMaxEntries)
                return; // cannot happen: the rule table is fixed and smaller
            uint32_t slot = HashWord(word) & kMask;
            while (m_Slots[slot] != 0)
                slot = (slot + 1) & kMask;
            entry = &m_Entries[m_EntryCount++];
            m_Slots[slot] = (uint16_t)m_EntryCount;
            entry->word = word;
        }
        for (int state = 0; state < kStartConditionCount; ++state)
        {
            if ((rule.states & (1u << state)) == 0 || entry->results[state].token != 0)
                continue; // an earlier rule already took this word here
            KeywordResult& result = entry->results[state];
            result.token = (int16_t)rule.token;
            result.value = (int8_t)rule.value;
            if (rule.then == kLeaveArgument)
                result.then = (int8_t)(state == CMPARG ? INITIAL : kUnchanged);
            else
                result.then = (int8_t)rule.then;
        }
    }

    uint16_t m_Slots[kSlotCount] = {};
    KeywordEntry m_Entries[kMaxEntries];
    size_t m_EntryCount = 0;
};

const KeywordTable kKeywords;

// The scanner's state: one text at a time.
struct Scanner
{
    char* buffer = nullptr;   // the text and two zero bytes
    const char* cursor = nullptr;
    const char* end = nullptr; // the first of the two zero bytes
    int start = INITIAL;
};

Scanner s_Scanner;

inline bool AtEnd()
{
    return s_Scanner.cursor >= s_Scanner.end;
}

// One raw character for the directive and comment code: 0 at the end of the text and for a
// zero byte inside it (which is consumed; the end is not).
int yyinput()
{
    if (AtEnd())
        return 0;
    return (unsigned char)*s_Scanner.cursor++;
}

bool s_FatalError = false;

// Token texts from the per-parse string allocator. When even the heap is exhausted the parse
// is abandoned with a parse error; the grammar then destroys every value on its stack.
char* CopyTokenText(const char* text, size_t length)
{
    char* copy = ParserAllocString(text, length);
    if (copy == nullptr)
    {
        yyerror("out of dynamic memory for a token text");
        s_FatalError = true;
    }
    return copy;
}

// Nested block comments, entered after "/*". False (after reporting) when the text ends inside.
bool ScanBlockComment()
{
    int depth = 1;
    for (;;)
    {
        int c = yyinput();
        if (c == 0)
            break;
        if (c == '\n')
            ++yylineno;
        else if (c == '\r')
        {
            ++yylineno;
            int next = yyinput();
            if (next == 0)
                break;
            if (next == '\r')
                ++yylineno;
        }
        else if (c == '*')
        {
            do
                c = yyinput();
            while (c == '*');
            if (c == 0)
                break;
            if (c == '/')
            {
                if (--depth == 0)
                    return true;
                int next = yyinput();
                if (next == 0)
                    break;
                if (next == '*')
                    ++depth;
            }
        }
        else if (c == '/')
        {
            int next = yyinput();
            if (next == 0)
                break;
            if (next == '*')
                ++depth;
        }
    }
    yyerror("Block comment not closed (EOF in comment)");
    return false;
}

// "#line N": the line after it is line N. False when the text ends in the directive: the
// directive is complete and the token stream ends.
bool ScanLineDirective()
{
    char digits[256];
    int count = 0;
    bool atEnd = false;
    for (;;)
    {
        if (AtEnd())
        {
            atEnd = true;
            break;
        }
        int c = yyinput();
        if (c == ' ' || c == '\t')
            continue;
        if (c >= '0' && c <= '9')
        {
            if (count < 255)
                digits[count++] = (char)c;
            continue;
        }
        break; // the first other character ends the directive and is consumed
    }
    digits[count] = 0;
    yylineno = count > 0 ? StringToInt(digits) : 0;
    return !atEnd;
}

bool ScanErrorOrWarning(bool isWarning)
{
    const char* notTerminated = isWarning ? "#warning not terminated" : "#error not terminated";
    int c;
    do
        c = yyinput();
    while (c == ' ' || c == '\t');
    if (c == 0 || c == '\n' || c == '\r')
    {
        yyerror(notTerminated);
        return false;
    }
    const char* message = s_Scanner.cursor - 1;
    for (;;)
    {
        if (c == 0)
        {
            yyerror(notTerminated);
            return false;
        }
        if (c == '\n' || c == '\r')
            break;
        c = yyinput();
    }
    if (g_ParserCurrentErrors != nullptr)
        g_ParserCurrentErrors->AddShaderError(std::string(message, s_Scanner.cursor - 1 - message).c_str(), yylineno, isWarning);
    return true;
}

// The length of a number at p ('-', '.' or a digit), 0 when none starts there.
size_t NumberLength(const char* p)
{
    const char* q = p;
    if (*q == '-')
        ++q;
    if (Is((unsigned char)*q, kDigit))
    {
        while (Is((unsigned char)*q, kDigit))
            ++q;
        if (*q == '.')
        {
            ++q;
            while (Is((unsigned char)*q, kDigit))
                ++q;
        }
        return (size_t)(q - p);
    }
    if (*q == '.' && Is((unsigned char)q[1], kDigit))
    {
        q += 2;
        while (Is((unsigned char)*q, kDigit))
            ++q;
        return (size_t)(q - p);
    }
    return 0;
}

size_t MaskRunLength(const char* p)
{
    const char* q = p;
    while (Is((unsigned char)*q, kMaskLetter))
        ++q;
    return (size_t)(q - p);
}

int ColorMaskValue(const char* p, size_t length)
{
    int mask = 0;
    for (size_t i = 0; i < length; ++i)
    {
        switch (p[i])
        {
        case 'a': case 'A': mask |= 1; break;
        case 'b': case 'B': mask |= 2; break;
        case 'g': case 'G': mask |= 4; break;
        case 'r': case 'R': mask |= 8; break;
        default: break;
        }
    }
    return mask;
}

// True when p starts with " alpha" in any case: the second word of a two-word texture source.
// (Folding maps only the two cases of a letter onto its lower case.)
bool FollowedByAlpha(const char* p)
{
    return p[0] == ' ' && Fold((unsigned char)p[1]) == 'a' && Fold((unsigned char)p[2]) == 'l' && Fold((unsigned char)p[3]) == 'p' &&
           Fold((unsigned char)p[4]) == 'h' && Fold((unsigned char)p[5]) == 'a';
}

// The two-word texture sources: "previous alpha" 4 ... "primary alpha" 7; -1 for other words.
int TwoWordSource(const char* p, size_t length)
{
    static const char* const kWords[] = {"previous", "texture", "constant", "primary"};
    for (int i = 0; i < 4; ++i)
    {
        if (std::strlen(kWords[i]) != length)
            continue;
        size_t k = 0;
        while (k < length && Fold((unsigned char)p[k]) == (unsigned char)kWords[i][k])
            ++k;
        if (k == length)
            return 4 + i;
    }
    return -1;
}

inline void Enter(int then)
{
    if (then != kUnchanged)
        s_Scanner.start = then;
}

// COLORMATERIALARG: only the two mode words; every other byte is skipped, line breaks too,
// without counting them.
int ScanColorMaterialArgument()
{
    static const char kEmission[] = "emission";
    static const char kAmbientAndDiffuse[] = "ambientanddiffuse";
    for (;;)
    {
        if (AtEnd())
            return 0;
        const char* p = s_Scanner.cursor;
        const char* word = nullptr;
        size_t length = 0;
        if (Fold((unsigned char)*p) == 'e')
            word = kEmission, length = sizeof(kEmission) - 1;
        else if (Fold((unsigned char)*p) == 'a')
            word = kAmbientAndDiffuse, length = sizeof(kAmbientAndDiffuse) - 1;
        if (word != nullptr && (size_t)(s_Scanner.end - p) >= length)
        {
            size_t i = 0;
            while (i < length && Is((unsigned char)p[i], kIdentStart) && Fold((unsigned char)p[i]) == (unsigned char)word[i])
                ++i;
            if (i == length)
            {
                s_Scanner.cursor = p + length;
                s_Scanner.start = INITIAL;
                yylval.intVal = word == kEmission ? 1 : 2;
                return COLORMATERIALMODE;
            }
        }
        ++s_Scanner.cursor;
    }
}
} // namespace

// One switch on a token's first byte, kept whole: each case is a rule of the language, read in
// the rule order above, and the cases share the cursor they advance.
int yylex()
{
    Scanner& sc = s_Scanner;
    for (;;)
    {
        if (sc.start == COLORMATERIALARG)
            return ScanColorMaterialArgument();
        const char* p = sc.cursor;
        if (p >= sc.end)
            return 0;
        const unsigned char c = (unsigned char)*p;
        switch (c)
        {
        case ' ':
        case '\t':
            ++p;
            while (*p == ' ' || *p == '\t')
                ++p;
            sc.cursor = p;
            continue;
        case '\n':
            sc.cursor = p + (p[1] == '\r' ? 2 : 1);
            ++yylineno;
            continue;
        case '\r':
            sc.cursor = p + (p[1] == '\n' ? 2 : 1);
            ++yylineno;
            continue;
        case '"':
        {
            const char* close = (const char*)std::memchr(p + 1, '"', (size_t)(sc.end - (p + 1)));
            if (close == nullptr)
            {
                // No closing quote: the quote is a character of its own.
                sc.cursor = p + 1;
                return '"';
            }
            for (const char* q = p + 1; q < close; ++q)
                yylineno += *q == '\n';
            sc.cursor = close + 1;
            yylval.strVal = CopyTokenText(p + 1, (size_t)(close - p - 1));
            return s_FatalError ? YYerror : STRING;
        }
        case '/':
            if (p[1] == '/')
            {
                p += 2;
                while (p < sc.end && *p != '\n' && *p != '\r')
                    ++p;
                sc.cursor = p;
                continue;
            }
            if (p[1] == '*')
            {
                sc.cursor = p + 2;
                if (!ScanBlockComment())
                    return 0;
                continue;
            }
            sc.cursor = p + 1;
            return '/';
        case '[':
            if (Is((unsigned char)p[1], kIdentStart))
            {
                const char* q = p + 2;
                while (Is((unsigned char)*q, kPropRefPart))
                    ++q;
                if (*q == ']')
                {
                    sc.cursor = q + 1;
                    yylval.strVal = CopyTokenText(p + 1, (size_t)(q - p - 1));
                    return s_FatalError ? YYerror : PROPREF;
                }
            }
            sc.cursor = p + 1;
            return '[';
        case '}':
            if (sc.start == TEXSTAGE || sc.start == STENCILBLOCK || sc.start == FOGBLOCK)
                sc.start = INITIAL;
            sc.cursor = p + 1;
            return '}';
        case '-':
        case '.':
        case '0': case '1': case '2': case '3': case '4':
        case '5': case '6': case '7': case '8': case '9':
        {
            if ((c == '2' || c == '3') && Fold((unsigned char)p[1]) == 'd' && (sc.start == INITIAL || sc.start == TEXSTAGE))
            {
                sc.cursor = p + 2;
                sc.start = TEXSTAGE;
                yylval.intVal = c - '0';
                return TEXDIM;
            }
            const size_t length = NumberLength(p);
            if (c == '0' && sc.start == COLORMASKARG)
            {
                const size_t maskLength = MaskRunLength(p);
                if (maskLength >= length)
                {
                    sc.cursor = p + maskLength;
                    sc.start = INITIAL;
                    yylval.intVal = ColorMaskValue(p, maskLength);
                    return COLORMASKVALUE;
                }
            }
            if (length == 0)
            {
                sc.cursor = p + 1;
                return c;
            }
            sc.cursor = p + length;
            yylval.floatVal = SimpleStringToFloat(p);
            return NUMBER;
        }
        default:
            break;
        }

        if (Is(c, kIdentStart))
        {
            const char* q = p + 1;
            while (Is((unsigned char)*q, kIdentPart))
                ++q;
            const size_t length = (size_t)(q - p);
            if (sc.start == COLORMASKARG && Is(c, kMaskLetter) && MaskRunLength(p) == length)
            {
                sc.cursor = q;
                sc.start = INITIAL;
                yylval.intVal = ColorMaskValue(p, length);
                return COLORMASKVALUE;
            }
            if (length <= (size_t)kLongestKeyword)
            {
                if (sc.start == TEXSTAGE && FollowedByAlpha(q))
                {
                    const int source = TwoWordSource(p, length);
                    if (source >= 0)
                    {
                        sc.cursor = q + 6;
                        yylval.intVal = source;
                        return TEXSOURCE;
                    }
                }
                if (const KeywordEntry* entry = kKeywords.Find(FoldWord(p, length)))
                {
                    const KeywordResult& result = entry->results[sc.start];
                    if (result.token != 0)
                    {
                        sc.cursor = q;
                        switch (result.token)
                        {
                        case kDirectiveLine:
                            if (!ScanLineDirective())
                                return 0;
                            continue;
                        case kDirectiveWarning:
                        case kDirectiveError:
                            if (!ScanErrorOrWarning(result.token == kDirectiveWarning))
                                return 0;
                            continue;
                        default:
                            Enter(result.then);
                            yylval.intVal = result.value;
                            return result.token;
                        }
                    }
                }
            }
            sc.cursor = q;
            yylval.strVal = CopyTokenText(p, length);
            return s_FatalError ? YYerror : IDENTIFIER;
        }

        // Any other single byte is a token of its own; a zero byte inside the text ends it.
        sc.cursor = p + 1;
        return c;
    }
}

void SetupLexer(const char* text, size_t length)
{
    TearDownLexer();
    // The text, the two zero bytes that end it, and zero bytes for the keyword compare, which
    // reads a word's 24 bytes at once.
    constexpr size_t kPadding = kLongestKeyword + 8;
    char* buffer = (char*)malloc_internal(length + kPadding, 16, kMemShader, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
    if (buffer == nullptr)
        throw ParserFatalError{"out of dynamic memory in yy_scan_bytes()"};
    if (length != 0)
        std::memcpy(buffer, text, length);
    std::memset(buffer + length, 0, kPadding);
    s_Scanner.buffer = buffer;
    s_Scanner.cursor = buffer;
    s_Scanner.end = buffer + length;
    s_Scanner.start = INITIAL;
    s_FatalError = false;
    yylineno = 1;
}

void TearDownLexer()
{
    if (s_Scanner.buffer != nullptr)
        free_alloc_internal(s_Scanner.buffer, kMemShader);
    s_Scanner = Scanner();
    s_FatalError = false;
}

std::vector<DuvoraDod::ScannedToken> DuvoraDod::ScanShaderText(const char* text, size_t length, ShaderErrors& errors)
{
    std::vector<ScannedToken> tokens;
    ShaderErrors* previousErrors = g_ParserCurrentErrors;
    g_ParserCurrentErrors = &errors;
    try
    {
        SetupLexer(text, length);
        for (;;)
        {
            yylval.intVal = 0;
            int token = yylex();
            if (token == 0 || token == YYerror)
                break;
            ScannedToken scanned{token, 0, 0.0f, std::string(), 0};
            if (token == IDENTIFIER || token == STRING || token == PROPREF)
            {
                scanned.text = yylval.strVal;
                ParserFreeString(yylval.strVal);
            }
            else if (token == NUMBER)
                scanned.floatValue = yylval.floatVal;
            else
                scanned.intValue = yylval.intVal;
            scanned.line = yylineno;
            tokens.push_back(scanned);
        }
    }
    catch (const ParserFatalError& fatal)
    {
        yyerror(fatal.message);
    }
    TearDownLexer();
    g_ParserCurrentErrors = previousErrors;
    return tokens;
}
