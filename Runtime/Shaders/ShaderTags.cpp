/*
 * Maps tag text to small dense integers and back through one lazily created registry. A lookup
 * hashes the case-folded text once, probes the slot table with that hash and appends the text when
 * the probe ends on an empty slot. An id is the text's position in the name and hash arrays, so
 * growing the table moves slots but never ids. The fixed tags must be registered first, in enum
 * order, for their constants to hold.
 */
#include "Runtime/Shaders/ShaderTags.h"

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Containers/STLAllocator.h"
#include "Runtime/Utilities/Word.h"

namespace shadertag
{
namespace
{
// StrICmp's comparison (ASCII letters folded to lower case, bytes compared unsigned), inline.
inline int FoldedCompare(const char* a, const char* b)
{
    for (;; ++a, ++b)
    {
        unsigned x = (unsigned char)*a;
        unsigned y = (unsigned char)*b;
        // The subtraction wraps for bytes below 'A', so one compare tests both ends: 'Q' gives 16
        // and becomes 'q', '_' gives 30 and stays.
        x += (x - 'A' < 26u) ? 'a' - 'A' : 0;
        y += (y - 'A' < 26u) ? 'a' - 'A' : 0;
        if (x != y || x == 0)
            return (int)x - (int)y;
    }
}

inline unsigned Fold(unsigned char c)
{
    return c + ((unsigned)(c - 'A') < 26u ? 'a' - 'A' : 0);
}

// Ids by text, compared without regard to ASCII case; each id keeps the spelling it was first
// registered with. Open addressing over the folded text's hash, at most half full: every Tags
// pair of every shader text is looked up here, and a search tree of strings took a few string
// compares per lookup.
class TagRegistry
{
public:
    TagRegistry() : m_Slots(64, -1) {}

    int Find(const char* text, uint32_t hash) const
    {
        // The mask needs a power-of-two size, kept by starting at 64 and doubling. The loop ends
        // because at least half the slots are empty.
        for (size_t slot = hash & (m_Slots.size() - 1);; slot = (slot + 1) & (m_Slots.size() - 1))
        {
            const int id = m_Slots[slot];
            if (id < 0)
                return -1;
            if (m_Hashes[id] == hash && FoldedCompare(m_Names[id].c_str(), text) == 0)
                return id;
        }
    }

    int Add(const char* text, uint32_t hash)
    {
        const int id = (int)m_Names.size();
        m_Names.emplace_back(text);
        m_Hashes.push_back(hash);
        // The new name is already counted and stored, so Rehash places it too: the 33rd name makes
        // 66 > 64 and the table grows to 128.
        if (2 * m_Names.size() > m_Slots.size())
            Rehash(2 * m_Slots.size());
        else
            Place(id);
        return id;
    }

    const char* Name(int id) const { return id >= 0 && (size_t)id < m_Names.size() ? m_Names[id].c_str() : nullptr; }

    // FNV-1a over folded bytes. It must fold just as FoldedCompare does, or two spellings of one
    // tag would get two ids.
    static uint32_t Hash(const char* text)
    {
        uint32_t h = 2166136261u;
        for (const unsigned char* p = (const unsigned char*)text; *p != 0; ++p)
            h = (h ^ Fold(*p)) * 16777619u;
        // Slots use only the low bits, so the high half is mixed into them.
        return h ^ (h >> 16);
    }

private:
    void Place(int id)
    {
        size_t slot = m_Hashes[id] & (m_Slots.size() - 1);
        while (m_Slots[slot] >= 0)
            slot = (slot + 1) & (m_Slots.size() - 1);
        m_Slots[slot] = id;
    }

    void Rehash(size_t size)
    {
        m_Slots.assign(size, -1);
        for (int id = 0; id < (int)m_Names.size(); ++id)
            Place(id);
    }

    std::vector<std::string, stl_allocator<std::string, kMemShader>> m_Names;
    std::vector<uint32_t, stl_allocator<uint32_t, kMemShader>> m_Hashes;
    std::vector<int, stl_allocator<int, kMemShader>> m_Slots;
};

TagRegistry* s_ShaderTagIDs = nullptr;

// Position here is the id, so the order must match FixedTag.
const char* const kFixedTags[kFixedTagCount] = {
    "LIGHTMODE", "SHADOWCASTER", "SHADOWCOLLECTOR", "Vertex", "VertexLM", "VertexLMRGBM",
    "true", "QUEUE", "REQUIREOPTIONS", "FORCENOSHADOWCASTING", "IGNOREPROJECTOR", "SHADOWSUPPORT",
};
} // namespace

void Initialize()
{
    if (s_ShaderTagIDs != nullptr)
        return;
    // Set before the loop: GetShaderTagID calls Initialize while the pointer is null and would
    // recurse.
    s_ShaderTagIDs = DERUD_NEW(TagRegistry, kMemShader)();
    for (int i = 0; i < kFixedTagCount; ++i)
        GetShaderTagID(kFixedTags[i]);
}

void Cleanup()
{
    // Ids beyond the fixed ones do not survive this; the next lookup starts a new registry.
    DERUD_DELETE(s_ShaderTagIDs, kMemShader);
    s_ShaderTagIDs = nullptr;
}

bool IsInitialized()
{
    return s_ShaderTagIDs != nullptr;
}

int GetShaderTagID(const char* text)
{
    if (text == nullptr)
        text = "";
    if (s_ShaderTagIDs == nullptr)
        Initialize();
    const uint32_t hash = TagRegistry::Hash(text);
    const int id = s_ShaderTagIDs->Find(text, hash);
    return id >= 0 ? id : s_ShaderTagIDs->Add(text, hash);
}

int GetShaderTagID(const std::string& text)
{
    return GetShaderTagID(text.c_str());
}

const char* GetShaderTagName(int id)
{
    const char* name = s_ShaderTagIDs != nullptr ? s_ShaderTagIDs->Name(id) : nullptr;
    return name != nullptr ? name : "<unknown tag>";
}
} // namespace shadertag
