#pragma once

// A terrain's base map made of four plain quarters, for the realtime GI's terrain draws: quarter
// j lies at column j % 2 and row j / 2 of the terrain (row 0 at v = 0). Needs the terrain module
// and a device.

#include <vector>

#include "Runtime/Camera/RenderLoops/Tests/GLESSceneTest.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Terrain/SplatMaterials.h"
#include "Runtime/Terrain/Terrain.h"

namespace terrainbasemap
{
// The terrain's base-map material with its main texture replaced; null when it has none.
inline Derud::Material* PaintQuarters(Terrain& terrain, const ColorRGBA32 (&quarters)[4])
{
    if (terrain.GetSplatMaterials() == nullptr)
        return nullptr;
    terrain.GetSplatMaterials()->UpdateMaterials();
    Derud::Material* base = terrain.TryGetSplatBaseMaterial();
    if (base == nullptr)
        return nullptr;
    Texture2D* map = CreateObjectFromCode<Texture2D>(kDefaultAwakeFromLoad);
    map->InitTexture(8, 8, kTexFormatRGBA32, 0, 1, 1, 0);
    std::vector<ColorRGBA32> texels(64);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            texels[size_t(y * 8 + x)] = quarters[(y / 4) * 2 + x / 4];
    map->SetPixels32(0, 0, 8, 8, 0, texels.data());
    map->Apply(false, false);
    base->SetTexture(gles_scene_test::Name("_MainTex"), map);
    return base;
}
}
