/*
 * Holds one process-wide hash table from texture ids to pointer-sized values behind static
 * functions. Reads and writes go through GetMap, which builds the table on first use, so a lookup
 * after Uninitialize starts again from an empty table.
 */
#include "Runtime/GfxDevice/TextureIdMap.h"

#include "Runtime/Containers/dense_hash_map.h"

namespace
{
struct IdHash
{
    // Widening through uint32_t keeps a negative id from being sign-extended. The shift drops the
    // product's low 16 bits, the least mixed part of a multiplicative hash.
    size_t operator()(int32_t id) const { return static_cast<size_t>(static_cast<uint32_t>(id)) * 0x9E3779B97F4A7C15ull >> 16; }
};
typedef dense_hash_map<int32_t, uintptr_t, IdHash> Map;

Map* s_Map = nullptr;

Map& GetMap()
{
    if (!s_Map)
        TextureIdMap::Initialize();
    return *s_Map;
}
}

void TextureIdMap::Initialize()
{
    if (s_Map)
        return;
    s_Map = new Map(32);
    s_Map->set_empty_key(-1);
    s_Map->set_deleted_key(-2);
    // Grown when half full, shrunk below a fifth.
    s_Map->max_load_factor(0.5f);
    s_Map->min_load_factor(0.2f);
}

void TextureIdMap::Uninitialize()
{
    delete s_Map;
    s_Map = nullptr;
}

void TextureIdMap::UpdateTexture(TextureID id, uintptr_t native)
{
    if (id.m_ID == -1 || id.m_ID == -2)
        return;  // the table's marker keys can never be stored
    GetMap()[id.m_ID] = native;
}

void TextureIdMap::RemoveTexture(TextureID id)
{
    if (id.m_ID == -1 || id.m_ID == -2)
        return;
    GetMap().erase(id.m_ID);
}

uintptr_t TextureIdMap::QueryNativeTexture(TextureID id)
{
    if (id.m_ID == -1 || id.m_ID == -2)
        return 0;
    Map& m = GetMap();
    auto it = m.find(id.m_ID);
    return it == m.end() ? 0 : it->second;
}

size_t TextureIdMap::Size()
{
    return GetMap().size();
}
