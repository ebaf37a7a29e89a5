#pragma once

#include <string>
#include <vector>

#include "Runtime/Camera/Lighting/EnlightenSceneMapping.h"
#include "Runtime/Camera/Lighting/LightProbes.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"

// The realtime GI precompute of a scene: its static surfaces become one radiosity system (the
// clusters light bounces between, their unoccluded form factors, the output texels each cluster
// lights), its light probes one probe set, and both are written as the hashed files of the GI
// folder the runtime derives from the scene's path, with the scene mapping that names them.
//
// A surface is cut into flat charts (the triangles sharing a plane); every chart gets a tile of
// output texels sized by its extent (kGITexelSize metres a texel, one to kGIMaxChartTexels a
// side) and one cluster per texel its triangles cover, with a border of one texel repeating the
// tile's edge so the runtime lightmap filters within the chart. The surface's realtime lightmap
// UVs (the mesh's third UV set) place its vertices in its own rectangle of the system, so a
// vertex shared by two charts cannot be placed: such a mesh is refused.
constexpr float kGITexelSize = 0.5f;
constexpr int kGIMaxChartTexels = 8;
// What one system may hold: its form factors grow with the square of the cluster count.
constexpr int kGIMaxClusters = 4096;
constexpr int kGIMaxOutputEdge = 1024;

// One static renderer's surface in world space.
struct GIPrecomputeSurface
{
    std::string name;
    std::vector<Vector3f> positions;
    // Per vertex, saying which side of each triangle faces out; empty: the side from which its
    // corners run counter-clockwise (Cross(b - a, c - a)), as the builder's own meshes are made.
    std::vector<Vector3f> normals;
    std::vector<uint32_t> triangles;
    ColorRGBAf albedo = ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f);
};

struct GIPrecomputeFile
{
    std::string relativePath;  // under the scene's GI folder
    std::string bytes;
};

struct GIPrecomputeResult
{
    std::vector<GIPrecomputeFile> files;
    // Renderer records in surface order (their "renderer" left for the caller), one system, one
    // atlas, and the probe set when there are probes.
    EnlightenSceneMapping mapping;
    std::vector<ProbeSetIndex> probeSets;
    // Per surface: its realtime lightmap UVs (one per vertex, within its own unit square) and
    // its rectangle in the atlas (scale xy, offset zw), the renderer's dynamic lightmap
    // scale-offset; the system lies at the atlas's origin.
    std::vector<std::vector<Vector2f>> lightmapUVs;
    std::vector<Vector4f> atlasST;
    int clusterCount = 0;
};

// The GI folder the runtime reads a scene's data from: "Assets/Scenes/Room.derud" keeps it in
// "Assets/Scenes/GI/Room".
std::string GIFolderForScenePath(const std::string& scenePath);

// False with a message naming the surface when the input cannot be precomputed (no surface, a
// degenerate or open mesh, a vertex shared across charts, too many clusters); nothing of the
// result is then meant to be used.
bool PrecomputeSceneGI(const std::string& scenePath, const std::vector<GIPrecomputeSurface>& surfaces,
                       const std::vector<Vector3f>& probePositions, GIPrecomputeResult& out, std::string& error);

// Writes the files into <dataFolder>/<giFolder>, replacing what an earlier build left there. The
// folder is filled under a temporary name and renamed when whole, so a failed write leaves no
// part of it.
bool WriteGIFolder(const std::string& dataFolder, const std::string& giFolder, const std::vector<GIPrecomputeFile>& files,
                   std::string& error);
