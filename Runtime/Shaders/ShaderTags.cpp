#include "Runtime/Shaders/ShaderTags.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Containers/STLAllocator.h"
#include "Runtime/Utilities/Word.h"

namespace shadertag
{
namespace
{
// StrICmp's order (ASCII letters folded to lower case, bytes compared unsigned), inline: every
// Tags pair of every shader text looks its two texts up here. Transparent, so a lookup by
// pointer builds no string.
inline int FoldedCompare(const char* a, const char* b)
{
    for (;; ++a, ++b)
    {
        unsigned x = (unsigned char)*a;
        unsigned y = (unsigned char)*b;
        x += (x - 'A' < 26u) ? 'a' - 'A' : 0;
        y += (y - 'A' < 26u) ? 'a' - 'A' : 0;
        if (x != y || x == 0)
            return (int)x - (int)y;
    }
}

struct compare_string_insensitive
{
    typedef void is_transparent;
    bool operator()(const std::string& a, const std::string& b) const { return FoldedCompare(a.c_str(), b.c_str()) < 0; }
    bool operator()(const std::string& a, const char* b) const { return FoldedCompare(a.c_str(), b) < 0; }
    bool operator()(const char* a, const std::string& b) const { return FoldedCompare(a, b.c_str()) < 0; }
};
typedef std::map<std::string, int, compare_string_insensitive, stl_allocator<std::pair<const std::string, int>, kMemShader>> TagIDMap;

TagIDMap* s_ShaderTagIDs = nullptr;

const char* const kFixedTags[kFixedTagCount] = {
    "LIGHTMODE", "SHADOWCASTER", "SHADOWCOLLECTOR", "Vertex", "VertexLM", "VertexLMRGBM",
    "true", "QUEUE", "REQUIREOPTIONS", "FORCENOSHADOWCASTING", "IGNOREPROJECTOR", "SHADOWSUPPORT",
};
} // namespace

void Initialize()
{
    if (s_ShaderTagIDs != nullptr)
        return;
    s_ShaderTagIDs = DERUD_NEW(TagIDMap, kMemShader)();
    for (int i = 0; i < kFixedTagCount; ++i)
        GetShaderTagID(kFixedTags[i]);
}

void Cleanup()
{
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
    TagIDMap::iterator it = s_ShaderTagIDs->find(text);
    if (it != s_ShaderTagIDs->end())
        return it->second;
    int id = (int)s_ShaderTagIDs->size();
    s_ShaderTagIDs->insert(std::make_pair(std::string(text), id));
    return id;
}

int GetShaderTagID(const std::string& text)
{
    return GetShaderTagID(text.c_str());
}

const char* GetShaderTagName(int id)
{
    if (s_ShaderTagIDs != nullptr)
        for (TagIDMap::const_iterator it = s_ShaderTagIDs->begin(); it != s_ShaderTagIDs->end(); ++it)
            if (it->second == id)
                return it->first.c_str();
    return "<unknown tag>";
}
} // namespace shadertag
