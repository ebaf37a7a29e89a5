#pragma once

#include <map>
#include <string>

// Tag names and values of shaders, subshaders and passes as small integers from one
// case-insensitive registry (names and values share the id space). No lock: one thread at a time.
namespace shadertag
{
enum FixedTag
{
    kLightMode = 0,
    kShadowCaster = 1,
    kShadowCollector = 2,
    kVertex = 3,
    kVertexLM = 4,
    kVertexLMRGBM = 5,
    kTrue = 6,
    kQueue = 7,
    kRequireOptions = 8,
    kForceNoShadowCasting = 9,
    kIgnoreProjector = 10,
    kShadowSupport = 11,
    kFixedTagCount = 12,
};

void Initialize();
void Cleanup();
bool IsInitialized();
// The id of `text` (any case), registering the text as written when new.
int GetShaderTagID(const std::string& text);
int GetShaderTagID(const char* text);
// The text as first registered, or "<unknown tag>".
const char* GetShaderTagName(int id);
} // namespace shadertag

namespace DuvoraDod
{
// Tags of a subshader or pass: tag name id to tag value id.
typedef std::map<int, int> TagMap;
} // namespace DuvoraDod
