#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/GI/GISolverInputs.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Utilities/Hash128.h"

class Image;
class ImageReference;
class EnlightenSceneMapping;
namespace Derud { class Material; }
namespace DuvoraDod { class Pass; }

// The surface inputs of the realtime GI: every object of a radiosity system drawn with its
// material's "META" pass into a target whose pixels are the system's lightmap texels, read back,
// dilated within each chart, halved by box filtering and handed to the solver's albedo and
// emissive buffers. Main thread.

struct AlbedoRendererObject
{
    int instanceID = 0;                               // a mesh renderer or a terrain
    Vector4f lightmapST = Vector4f(1, 1, 0, 0);       // the dynamic lightmap UVs inside the system
    Vector4f terrainChunkST = Vector4f(1, 1, 0, 0);   // a terrain's chunk inside the terrain's UVs
};

// What to draw: bits.
enum GIRenderType
{
    kGIRenderAlbedo = 1,
    kGIRenderRealtimeEmissive = 2,
    kGIRenderBakedEmissive = 4,
    kGIRenderStaticLightmapUVs = 8,
};

enum eRenderTextureType
{
    kAlbedoRenderTexture = 0,
    kEmissiveRenderTexture = 1,
};

// One chart id per texel of the rendered image (twice the albedo size each way): dilation only
// averages texels of one chart. A view of the GI data's chart mask ({texels, width, height}).
struct ChartMaskView
{
    const int32_t* chartIds = nullptr;
    int width = 0;
    int height = 0;
};

// One system as the albedo update needs it; the caller keeps the images between updates.
struct AlbedoSystem
{
    Hash128 system;
    int albedoWidth = 0;
    int albedoHeight = 0;
    dynamic_array<AlbedoRendererObject> objects;
    const ChartMaskView* chartMask = nullptr;
    std::vector<uint8_t> albedoTexels;    // RGBA, albedo size
    std::vector<uint8_t> emissiveTexels;
};

// The renderers that the scene mapping names for the system, each with its lightmap placement
// inside it. False when the mapping does not hold the system.
bool CollectAlbedoObjects(const EnlightenSceneMapping& mapping, const Hash128& system, dynamic_array<AlbedoRendererObject>& out);

// Renders the system's albedo (and emissive, or zeros) at twice its size, keeps the images in
// the system and initialises the solver's buffers from them. False, leaving the system's images
// as they were, when the solver lacks a buffer or the material data (checked before rendering)
// or the albedo render fails; a failed emissive render keeps the new albedo.
bool UpdateAlbedo(AlbedoSystem& system, bool updateEmissive, bool includeBakedEmissive, IGIAlbedoReceiver* receiver);
// Makes one material instance's emission dynamic with this (gamma) colour, then initialises the
// emissive buffer again from the system's unchanged emissive image.
bool FastUpdateEmissive(const Hash128& material, AlbedoSystem* system, const ColorRGBAf& color, IGIAlbedoReceiver* receiver);

// Sends the albedo of every system in the set, in order, with an error for each that fails, and
// empties the set. True when the set held anything (the input textures then changed).
bool IssueAlbedoUpdates(dynamic_array<Hash128>& systems, IGIAlbedoReceiver& receiver);

bool RenderAlbedo(int width, int height, const dynamic_array<AlbedoRendererObject>& objects, uint8_t* outTexels, int downsamplePasses,
                  int dilationPasses, unsigned renderType, bool postprocess, const ChartMaskView* chartMask);
bool RenderEmissive(int width, int height, const dynamic_array<AlbedoRendererObject>& objects, uint8_t* outTexels, int downsamplePasses,
                    int dilationPasses, unsigned renderType, bool postprocess, const ChartMaskView* chartMask);
// The read-back image is RGBA after the swizzle.
bool RenderObjects(eRenderTextureType target, int width, int height, const dynamic_array<AlbedoRendererObject>& objects, unsigned renderType,
                   Image& image);
void RenderAllTheObjects(unsigned renderType, const dynamic_array<AlbedoRendererObject>& objects, eRenderTextureType target);

// The last "META" pass of the active sub-shader: (null, -1) when there is none.
DuvoraDod::Pass* GetMetaShaderPass(const Derud::Material& material, int& passIndex);
int GetMetaShaderPassIndex(const Derud::Material& material);

// Dilates, then downsamples, the RGBA image into out; without post-processing copies it.
void PostprocessAlbedo(const ImageReference& image, uint8_t* outTexels, int downsamplePasses, int dilationPasses, bool postprocess,
                       const ChartMaskView* chartMask);
void PostprocessEmissive(const ImageReference& image, uint8_t* outTexels, int downsamplePasses, int dilationPasses, bool postprocess,
                         const ChartMaskView* chartMask);
void DilateAndDownsample(const ImageReference& image, int downsamplePasses, int dilationPasses, uint8_t* outTexels, const ChartMaskView* chartMask);
// One pass from source to target (4 bytes a texel); the two pointers are swapped on return so
// the result is in `source`. Covered texels (alpha non-zero) are copied, empty ones filled from
// their covered neighbours of the same chart, or left as the target held them.
void Dilate(ColorRGBA32*& source, ColorRGBA32*& target, int width, int height, int stride, const ChartMaskView* chartMask);
// The alpha-weighted mean of the covered neighbours; with chart ids (pointing at the texel being
// filled) only the neighbours of its chart.
void Extrapolate(const ColorRGBA32* source, ColorRGBA32* target, const int* offsets, int count, const int32_t* chartIds = nullptr);
// 2 x 2 box filter in place: row y / 2, column x / 2, with stride / 2.
void Downsample(ColorRGBA32* texels, int width, int height, int stride);
// ARGB bytes to RGBA: (b0, b1, b2, b3) becomes (b1, b2, b3, b0).
void Swizzle(uint8_t* texels, int width, int height);
