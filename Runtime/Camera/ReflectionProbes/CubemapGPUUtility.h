#pragma once

class RenderTexture;
class Texture;

// GPU filters of cube render textures, drawn face by face and level by level with full-screen
// quads through the hidden shaders "Hidden/CubeBlend", "Hidden/CubeCopy" and "Hidden/CubeBlur"
// (found by name until found; their materials then live for the whole run). Main thread.

// Mixes a and b by t (limited to 0 ... 1) into every mip level of target; false, drawing
// nothing, while "Hidden/CubeBlend" is missing.
bool CubemapGPUBlend(Texture* a, Texture* b, float t, RenderTexture* target);

// Blurs a's level 0 down its mip chain, ping-ponging with b (same configuration), levels
// firstMip to lastMip of the faces of faceMask; with finish, once the chain reaches 1 x 1, a's
// levels 1 and below become the remapped glossiness steps of the blurred chain. Nothing without
// a or b, or while "Hidden/CubeCopy" or "Hidden/CubeBlur" is missing.
void CubemapGPUConvolution(RenderTexture* a, RenderTexture* b, bool skipPreCopy, int faceMask, unsigned int firstMip,
                           unsigned int lastMip, bool finish);

// The level of the blurred chain that level `level` of a cube `width` texels wide samples when
// the convolution finishes.
float CubemapRemapLOD(int width, int level);
