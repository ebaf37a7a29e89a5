/*
 * Builds one fixed package in memory and, through WriteAssembly, its serialized bytes, so tests of
 * the structure and tests of the format start from the same known values. Outputs refer to inputs
 * by uid, not by position, so the uids inside a graph have to agree.
 */
#pragma once

#include <vector>

#include "External/ProceduralMaterials/SubstanceAssembly.h"
#include "External/ProceduralMaterials/SubstanceTypes.h"

// A small package for tests: graph "Tiles" with a checker output (uid 100) tinted by "Tint"
// and a gradient output (uid 101); graph "Grain" with a noise output (uid 200) and an image
// output (uid 201) fed by "Mask". Sizes are 16 x 16 ("$outputsize" 4, 4).
namespace proceduraltest
{
inline substance::Assembly MakeAssembly()
{
    using namespace substance;
    Assembly assembly;
    Graph tiles;
    tiles.name = "Tiles";
    // The two values are powers of two: 4 stands for 1 << 4 = 16 pixels.
    tiles.inputs.push_back({10, "$outputsize", kSubstanceInputInteger2, {4, 4, 0, 0}});
    tiles.inputs.push_back({11, "$randomseed", kSubstanceInputInteger1, {0, 0, 0, 0}});
    tiles.inputs.push_back({12, "Tint", kSubstanceInputFloat4, {1, 1, 1, 1}});
    tiles.inputs.push_back({13, "Cells", kSubstanceInputInteger1, {4, 0, 0, 0}});
    GraphOutput checker;
    checker.uid = 100;
    checker.kind = kSourceChecker;
    checker.param = 4;
    // The two colours differ in all four channels, alpha included, so swapped cells or swapped
    // channels change the result.
    checker.colorA[0] = 200, checker.colorA[1] = 40, checker.colorA[2] = 10, checker.colorA[3] = 255;
    checker.colorB[0] = 20, checker.colorB[1] = 220, checker.colorB[2] = 240, checker.colorB[3] = 128;
    // The uid of "Tint", whose index in the list is 2. Its default of four ones is white.
    checker.tintInput = 12;
    tiles.outputs.push_back(checker);
    GraphOutput gradient;
    gradient.uid = 101;
    gradient.kind = kSourceGradient;
    gradient.colorA[0] = 0, gradient.colorA[1] = 0, gradient.colorA[2] = 0, gradient.colorA[3] = 255;
    gradient.colorB[0] = 255, gradient.colorB[1] = 128, gradient.colorB[2] = 0, gradient.colorB[3] = 255;
    tiles.outputs.push_back(gradient);
    // push_back copies the graph, so inputs and outputs have to be added before this line.
    assembly.graphs.push_back(tiles);

    Graph grain;
    grain.name = "Grain";
    grain.inputs.push_back({20, "$outputsize", kSubstanceInputInteger2, {4, 4, 0, 0}});
    grain.inputs.push_back({21, "$randomseed", kSubstanceInputInteger1, {7, 0, 0, 0}});
    grain.inputs.push_back({22, "Mask", kSubstanceInputImage, {0, 0, 0, 0}});
    GraphOutput noise;
    noise.uid = 200;
    noise.kind = kSourceNoise;
    noise.param = 4;
    grain.outputs.push_back(noise);
    GraphOutput image;
    image.uid = 201;
    image.kind = kSourceImage;
    image.imageInput = 22;
    grain.outputs.push_back(image);
    assembly.graphs.push_back(grain);
    return assembly;
}

inline std::vector<uint8_t> MakeAssemblyBytes()
{
    return substance::WriteAssembly(MakeAssembly());
}
}
