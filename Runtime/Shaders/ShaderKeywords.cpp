/*
 * Maps shader keyword names to small indexes and converts between keyword sets, name lists and
 * space-separated text. Create and the text parser both end in Register, which finds a name or
 * gives it the next index. Entries are not removed singly, which keeps the indexes dense; Cleanup
 * drops the whole table. Creating, parsing and looking up a name build the table on first use,
 * while asking for the count does not.
 */
#include "Runtime/Shaders/ShaderKeywords.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Containers/STLAllocator.h"
#include "Runtime/Logging/LogAssert.h"

int ShaderKeywordSet::CountEnabled() const
{
    return __builtin_popcount(m_Bits[0]) + __builtin_popcount(m_Bits[1]) + __builtin_popcount(m_Bits[2]) +
           __builtin_popcount(m_Bits[3]);
}

namespace keywords
{
namespace
{
// Orders keys by their text. By default the map would compare addresses, and a lookup with a
// temporary buffer would never match.
struct smaller_cstring
{
    bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
};
typedef std::map<const char*, int, smaller_cstring, stl_allocator<std::pair<const char* const, int>, kMemShader>> KeywordMap;

KeywordMap* s_KeywordMap = nullptr;

// The position is the index, as Initialize registers the names in this order; "SHADOWS_NATIVE" at
// 11 matches kShadowsNative. A duplicate would get its earlier index back and shift all later
// names down by one.
const char* const kBuiltinKeywords[kBuiltinKeywordCount] = {
    "SPOT", "DIRECTIONAL", "DIRECTIONAL_COOKIE", "POINT", "POINT_COOKIE", "SHADOWS_OFF", "SHADOWS_DEPTH",
    "SHADOWS_SCREEN", "SHADOWS_CUBE", "SHADOWS_SOFT", "SHADOWS_SPLIT_SPHERES", "SHADOWS_NATIVE",
    "SHADOWS_SINGLE_CASCADE", "LIGHTMAP_OFF", "LIGHTMAP_ON", "DIRLIGHTMAP_OFF", "DIRLIGHTMAP_COMBINED",
    "DIRLIGHTMAP_SEPARATE", "DYNAMICLIGHTMAP_OFF", "DYNAMICLIGHTMAP_ON", "FOG_LINEAR", "FOG_EXP", "FOG_EXP2",
    "_EMISSION", "VERTEXLIGHT_ON", "SOFTPARTICLES_ON", "HDR_LIGHT_PREPASS_ON", "ENABLE_LOD_FADE", "DERUD_HDR_ON",
    "LOD_FADE_PERCENTAGE", "LOD_FADE_CROSSFADE", "ETC1_EXTERNAL_ALPHA",
};

int Register(const char* name, size_t length)
{
    // The map's keys are NUL-terminated copies; a lookup needs one too.
    char stackBuffer[256];
    // `name` need not be terminated. Up to 255 characters fit the stack buffer with their NUL;
    // from 256 on the heap is used.
    char* key = length < sizeof(stackBuffer) ? stackBuffer : (char*)DERUD_MALLOC(kMemTempAlloc, length + 1);
    std::memcpy(key, name, length);
    key[length] = 0;

    int result;
    KeywordMap::iterator it = s_KeywordMap->find(key);
    if (it != s_KeywordMap->end())
        result = it->second;
    else if (s_KeywordMap->size() < (size_t)ShaderKeywordSet::kMaxKeywords)
    {
        // The map keeps this pointer as its key, so it needs a copy that outlives the lookup
        // buffer. Cleanup frees it.
        char* copy = (char*)DERUD_MALLOC(kMemShader, length + 1);
        std::memcpy(copy, key, length + 1);
        // Read before the insert, when the size equals the next free index: 32 for the first name
        // after the built-in ones.
        result = (int)s_KeywordMap->size();
        s_KeywordMap->insert(std::make_pair((const char*)copy, result));
    }
    else
    {
        // A very long keyword is cut off here, but the list of names is appended to a string and
        // stays complete.
        char header[512];
        std::snprintf(header, sizeof(header),
                      "Maximum number (%i) of shader keywords exceeded, keyword %s will be ignored.\n"
                      "You will have to delete some shaders or make them use less keywords.\n"
                      "Keywords used in project now:",
                      ShaderKeywordSet::kMaxKeywords, key);
        std::string message = header;
        for (KeywordMap::const_iterator k = s_KeywordMap->begin(); k != s_KeywordMap->end(); ++k)
        {
            message += ' ';
            message += k->first;
        }
        LogRepeatingStringWithFlags(message.c_str(), kLogModeError);
        result = ShaderKeywordSet::kMaxKeywords - 1;
    }
    if (key != stackBuffer)
        DERUD_FREE(kMemTempAlloc, key);
    return result;
}
} // namespace

void Initialize()
{
    if (s_KeywordMap != nullptr)
        return;
    // Must be assigned before the loop: Create calls Initialize while the pointer is null, and the
    // two would recurse without end.
    s_KeywordMap = DERUD_NEW(KeywordMap, kMemShader)();
    for (int i = 0; i < kBuiltinKeywordCount; ++i)
        Create(kBuiltinKeywords[i]);
}

void Cleanup()
{
    if (s_KeywordMap == nullptr)
        return;
    // The map does not own its key text, so the copies are freed first. No lookup may run between
    // here and the delete.
    for (KeywordMap::iterator it = s_KeywordMap->begin(); it != s_KeywordMap->end(); ++it)
        DERUD_FREE(kMemShader, (void*)it->first);
    DERUD_DELETE(s_KeywordMap, kMemShader);
    // Allows a later rebuild, in which names beyond the built-in ones may get other indexes. Sets
    // made before Cleanup should not be used after it.
    s_KeywordMap = nullptr;
}

bool IsInitialized()
{
    return s_KeywordMap != nullptr;
}

int Create(const char* name)
{
    if (s_KeywordMap == nullptr)
        Initialize();
    // Null is treated as the empty name, which is registered like any other.
    if (name == nullptr)
        name = "";
    return Register(name, std::strlen(name));
}

const char* GetKeywordName(int index)
{
    if (s_KeywordMap == nullptr)
        Initialize();
    // The map is sorted by name, so finding an index takes a scan. The returned text belongs to
    // the map and is valid until Cleanup.
    for (KeywordMap::const_iterator it = s_KeywordMap->begin(); it != s_KeywordMap->end(); ++it)
        if (it->second == index)
            return it->first;
    return "";
}

int GetKeywordCount()
{
    return s_KeywordMap != nullptr ? (int)s_KeywordMap->size() : 0;
}

void StringToKeywordSet(const DerudStr& text, ShaderKeywordSet& set)
{
    set.Reset();
    if (s_KeywordMap == nullptr)
        Initialize();
    // Only the space separates: tabs and line breaks belong to the names.
    size_t length = text.size();
    size_t start = 0;
    while (start < length)
    {
        size_t end = text.find(' ', start);
        if (end == DerudStr::npos)
            end = length;
        // Skips the empty pieces left by leading or repeated spaces. Unknown names are registered,
        // so parsing can grow the table.
        if (end > start)
            set.Enable(Register(text.data() + start, end - start));
        start = end + 1;
    }
}

void KeywordSetToKeywordNames(const ShaderKeywordSet& set, std::vector<std::string>& names)
{
    names.clear();
    names.reserve(set.CountEnabled());
    for (int i = 0; i < ShaderKeywordSet::kMaxKeywords; ++i)
        if (set.IsEnabled(i))
            names.push_back(GetKeywordName(i));
    // Orders by text instead of by index, so the result does not depend on the order of
    // registration.
    std::sort(names.begin(), names.end());
}

void KeywordNamesToString(const std::vector<std::string>& names, DerudStr& text)
{
    // Sorts a copy, as the caller's list is const. {"B", "A"} and {"A", "B"} both give "A B".
    std::vector<std::string> sorted(names);
    std::sort(sorted.begin(), sorted.end());
    text.clear();
    for (size_t i = 0; i < sorted.size(); ++i)
    {
        if (i != 0)
            text += ' ';
        text.append(sorted[i].data(), sorted[i].size());
    }
}

void KeywordSetToString(const ShaderKeywordSet& set, DerudStr& text)
{
    // Going from text to a set and back normalises it: "B  A B" becomes "A B".
    std::vector<std::string> names;
    KeywordSetToKeywordNames(set, names);
    KeywordNamesToString(names, text);
}
} // namespace keywords
