#pragma once

// A terrain scene as the player would hold it, for the goldens and the benchmark: generated
// heights (rolling hills), two generated texture layers blended by height and a band, grass on
// a patch of the map, a sun and a terrain game object over it. Needs an object model, a device
// and the content's shaders found by name (ScriptMapper).
#include <cmath>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Terrain/Terrain.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainManager.h"

namespace terrain_scene
{
// 16 x 16 texels of one colour with a deterministic speckle, so tiling shows.
inline Texture2D& MakeLayerTexture(ColorRGBA32 base, int speckle)
{
    Texture2D* texture = CreateObjectFromCode<Texture2D>(kDefaultAwakeFromLoad);
    texture->InitTexture(16, 16, kTexFormatRGBA32, 0, 1, 1, 0);
    std::vector<ColorRGBA32> pixels(256);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
        {
            const int d = ((x * 7 + y * 13) % 5 - 2) * speckle;
            auto c = [d](int v) { return (uint8_t)std::max(0, std::min(255, v + d)); };
            pixels[size_t(y * 16 + x)] = ColorRGBA32(c(base.r), c(base.g), c(base.b), 255);
        }
    texture->SetPixels32(0, 0, 16, 16, 0, pixels.data());
    texture->Apply(false, false);
    return *texture;
}

// A grass blade texture: opaque in a tapering middle, transparent at the sides.
inline Texture2D& MakeGrassTexture()
{
    Texture2D* texture = CreateObjectFromCode<Texture2D>(kDefaultAwakeFromLoad);
    texture->InitTexture(16, 16, kTexFormatRGBA32, 0, 1, 1, 0);
    std::vector<ColorRGBA32> pixels(256);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
        {
            const float half = 7.0f * (1.0f - (float)y / 16.0f) + 1.0f;
            const bool inside = std::fabs((float)x - 7.5f) < half;
            pixels[size_t(y * 16 + x)] = ColorRGBA32(90, 170, 60, inside ? 255 : 0);
        }
    texture->SetPixels32(0, 0, 16, 16, 0, pixels.data());
    texture->Apply(false, false);
    return *texture;
}

inline float HillHeight(int x, int y, int resolution)
{
    const float u = (float)x / float(resolution - 1), v = (float)y / float(resolution - 1);
    return 0.35f + 0.25f * std::sin(u * 9.0f) * std::cos(v * 7.0f) + 0.15f * std::sin((u + v) * 17.0f);
}

// `resolution` samples a side over `size` metres; two layers (grass low, rock high and along a
// band); grass on the near third when `grass` is set.
inline TerrainData& MakeTerrainData(int resolution, const Vector3f& size, bool grass)
{
    TerrainData& data = *CreateObjectFromCode<TerrainData>(kDefaultAwakeFromLoad);
    Heightmap& heightmap = data.GetHeightmap();
    heightmap.SetResolution(resolution);
    heightmap.SetSize(size);
    const int n = heightmap.GetWidth();
    std::vector<float> heights(size_t(n) * size_t(n));
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            heights[size_t(y) * size_t(n) + size_t(x)] = HillHeight(x, y, n);
    heightmap.SetHeights(0, 0, n, n, heights.data(), false);

    SplatDatabase& splats = data.GetSplatDatabase();
    std::vector<SplatPrototype> layers(2);
    layers[0].texture = &MakeLayerTexture(ColorRGBA32(70, 140, 50, 255), 12);
    layers[1].texture = &MakeLayerTexture(ColorRGBA32(140, 120, 100, 255), 20);
    layers[0].tileSize = layers[1].tileSize = Vector2f(8.0f, 8.0f);
    splats.SetSplatPrototypes(layers);
    splats.SetAlphamapResolution(64);
    const int a = splats.GetAlphamapResolution();
    std::vector<float> weights(size_t(a) * size_t(a) * 2);
    for (int y = 0; y < a; ++y)
        for (int x = 0; x < a; ++x)
        {
            const float h = HillHeight(x * (n - 1) / (a - 1), y * (n - 1) / (a - 1), n);
            float rock = std::max(0.0f, std::min(1.0f, (h - 0.4f) * 5.0f));
            if (std::abs(x - y) < 3)
                rock = 1.0f;
            weights[(size_t(y) * size_t(a) + size_t(x)) * 2 + 0] = 1.0f - rock;
            weights[(size_t(y) * size_t(a) + size_t(x)) * 2 + 1] = rock;
        }
    splats.SetAlphamaps(0, 0, a, a, weights.data());

    if (grass)
    {
        DetailDatabase& details = data.GetDetailDatabase();
        std::vector<DetailPrototype> prototypes(1);
        prototypes[0].prototypeTexture = &MakeGrassTexture();
        prototypes[0].renderMode = DetailTerrainLit;
        prototypes[0].minWidth = 0.6f;
        prototypes[0].maxWidth = 1.0f;
        prototypes[0].minHeight = 0.6f;
        prototypes[0].maxHeight = 1.0f;
        details.SetDetailPrototypes(prototypes);
        details.SetDetailResolution(128, 16);
        std::vector<int> map(size_t(128 * 40), 0);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 128; ++x)
                map[size_t(y * 128 + x)] = ((x * 3 + y * 5) % 7 < 3) ? 2 : 0;
        details.SetLayer(0, 0, 128, 40, 0, map.data());
    }
    return data;
}

inline Derud::GameObject& MakeSun()
{
    Derud::GameObject& sun = CreateGameObject("Sun", "Transform", nullptr);
    sun.QueryComponent<Transform>()->SetLocalEulerAngles(Vector3f(45, -30, 0));
    Light& light = *static_cast<Light*>(AddComponent(sun, "Light", nullptr));
    light.SetType(kLightDirectional);
    light.SetColor(ColorRGBAf(1, 0.95f, 0.85f, 1));
    light.SetRenderMode(kLightRenderModeImportant);
    return sun;
}

inline Terrain& MakeTerrain(TerrainData& data, const Vector3f& position = Vector3f(0, 0, 0))
{
    Derud::GameObject& go = CreateGameObject("Terrain", "Transform", "Terrain", nullptr);
    go.QueryComponent<Transform>()->SetPosition(position);
    Terrain& terrain = *go.QueryComponent<Terrain>();
    terrain.SetMaterialType(Terrain::kMaterialTypeLegacyDiffuse);
    terrain.SetTerrainData(PPtr<TerrainData>(&data));
    return terrain;
}

// The module's manager for the test's life (the module's initialisation does not run there).
struct ScopedTerrainManager
{
    ScopedTerrainManager() : previous(GetTerrainManager()) { SetTerrainManager(&manager); }
    ~ScopedTerrainManager() { SetTerrainManager(previous); }
    TerrainManager manager;
    TerrainManager* previous;
};
}
