#include "Runtime/Shaders/ShaderTags.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Containers/STLAllocator.h"
#include "Runtime/Utilities/Word.h"

namespace shadertag
{
namespace
{
struct compare_string_insensitive
{
    bool operator()(const std::string& a, const std::string& b) const { return StrICmp(a.c_str(), b.c_str()) < 0; }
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

int GetShaderTagID(const std::string& text)
{
    if (s_ShaderTagIDs == nullptr)
        Initialize();
    TagIDMap::iterator it = s_ShaderTagIDs->find(text);
    if (it != s_ShaderTagIDs->end())
        return it->second;
    int id = (int)s_ShaderTagIDs->size();
    s_ShaderTagIDs->insert(std::make_pair(text, id));
    return id;
}

int GetShaderTagID(const char* text)
{
    return GetShaderTagID(std::string(text != nullptr ? text : ""));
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
