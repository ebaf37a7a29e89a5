#pragma once

// What a terrain hands the physics module (through IPhysics) to build or patch a height field:
// rows run along the terrain's sample x axis, columns along y; sample (row, column) at index
// row × columns + column. Each sample is 4 bytes: the 16-bit height, then the material bytes
// 0x80 (material 0 with the tessellation flag) and 0.
struct TerrainHeightFieldDescription
{
    enum Format
    {
        kS16TessellationMaterial = 1
    };
    int rows = 0;
    int columns = 0;
    int format = kS16TessellationMaterial;
    const void* samples = nullptr;
    int sampleStride = 4;
    float thickness = 0.0f;
    float convexEdgeThreshold = 4.0f;
    int flags = 0;
};
