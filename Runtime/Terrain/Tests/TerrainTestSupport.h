#pragma once

#include <gtest/gtest.h>

#include "Runtime/Graphics/Texture/Tests/TextureTestSupport.h"
#include "Runtime/Shaders/Tests/ShaderTestEnvironment.h"
#include "Runtime/Terrain/TerrainData.h"

// A terrain data asset over the recording device (textures for the layers), in an object model
// of its own, with the log captured.
class TerrainDataTest : public TextureTest
{
protected:
    TerrainData& MakeData(int resolution = 33, Vector3f size = Vector3f(32.0f, 10.0f, 32.0f))
    {
        TerrainData* data = CreateObjectFromCode<TerrainData>(kDefaultAwakeFromLoad);
        data->GetHeightmap().SetResolution(resolution);
        data->GetHeightmap().SetSize(size);
        return *data;
    }
    int Count(const char* text) const { return log.Count(text); }
};
