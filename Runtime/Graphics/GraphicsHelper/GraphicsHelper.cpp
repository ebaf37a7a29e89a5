/*
 * Clears the current target, draws textured unit quads and binds render targets. Clear chooses
 * between the device's own clear and a quad, which is needed when the device can't limit a clear
 * to a viewport that covers part of the surface. The quad path takes its material from a cache
 * shared by all clears, selects a pass from the clear flags and draws in immediate mode, saving
 * the matrices and wireframe state around the draw. SetRenderTargets also changes the surfaces it
 * is given, using up their load and store actions.
 */
#include "Runtime/Graphics/GraphicsHelper/GraphicsHelper.h"

#include <algorithm>

#include "Runtime/Camera/Core/CameraUtil.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/SavedMatrices.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Material/Material.h"

namespace
{
// One pass for each combination of the three flag bits, 0 to 7.
constexpr int kClearPassCount = 8;

// When null, the built-in shader is used.
Shader* s_TestClearShader = nullptr;
// The clear shader's material, made on first use and again when the shader changes.
PPtr<Derud::Material> s_ClearMaterial;

Derud::Material* GetClearMaterial()
{
    Shader* shader = s_TestClearShader != nullptr ? s_TestClearShader : Shader::GetScreenClearShader();
    if (shader == nullptr)
        return nullptr;
    Derud::Material* material = s_ClearMaterial.Resolve();
    // Comparing shaders lets a change made through SetClearShaderForTests take effect at the next
    // clear, with no need to reset the cache.
    if (material == nullptr || material->GetShader() != shader)
    {
        material = Derud::Material::CreateMaterial(*shader, 0);
        s_ClearMaterial = material;
    }
    return material;
}
}

namespace GraphicsHelper
{
void Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil, ShaderPassContext& context)
{
    GfxDevice& device = GetGfxDevice();
    const RectInt viewport = device.GetViewport();
    // On a 128 x 128 surface, a viewport of 64 x 48 at (32, 16) fails this test, and so does a
    // full-size one that doesn't start at (0, 0).
    const bool whole = viewport.x == 0 && viewport.y == 0 && viewport.width == device.GetActiveRenderSurfaceWidth() &&
                       viewport.height == device.GetActiveRenderSurfaceHeight();
    if (!GetGraphicsCaps().hasViewportClear && !whole)
        ClearByDrawingQuad(clearFlags, color, depth, stencil, context);
    else
        device.Clear(clearFlags, color, depth, stencil);
}

void ClearByDrawingQuad(uint32_t clearFlags, const ColorRGBAf& color, float, uint32_t, ShaderPassContext& context)
{
    Derud::Material* material = GetClearMaterial();
    // The count is checked before a pass is selected, so each index from 0 to 7 is known to exist.
    if (material == nullptr || material->GetPassCount() != kClearPassCount)
        return;
    GfxDevice& device = GetGfxDevice();
    // Colour and stencil together are 1 + 4, so they select pass 5. Higher flag bits are masked
    // off.
    const ChannelAssigns* channels = material->SetPassSlow(int(clearFlags & 7), context, 0);
    if (channels == nullptr)
        return;
    const bool wireframe = device.GetWireframe();
    // In wireframe the quad would draw only its edges and leave the inside uncleared.
    device.SetWireframe(false);
    {
        // The inner block ends the life of this object, which puts the matrices back before the
        // wireframe state is restored.
        SavedMatrices saved(device);
        LoadFullScreenOrthoMatrix(-1.0f, 100.0f, false, device);
        device.SetWorldMatrix(Matrix4x4f::identity);
        device.ImmediateBegin(kPrimitiveQuads, channels);
        // Immediate mode applies the current colour to the vertices that follow, so it is set once
        // before all four.
        device.ImmediateColor(color.r, color.g, color.b, color.a);
        device.ImmediateVertex(0, 0, -100);
        device.ImmediateVertex(0, 1, -100);
        device.ImmediateVertex(1, 1, -100);
        device.ImmediateVertex(1, 0, -100);
        device.ImmediateEnd();
    }
    device.SetWireframe(wireframe);
}

void DrawQuad(GfxDevice& device, const ChannelAssigns* channels, bool flipV, float u, float v)
{
    // Flipping exchanges the two v values and leaves u alone: for v = 0.5, bottom and top go from
    // 0 and 0.5 to 0.5 and 0.
    const float bottom = flipV ? v : 0.0f;
    const float top = flipV ? 0.0f : v;
    device.ImmediateBegin(kPrimitiveQuads, channels);
    device.ImmediateColor(1, 1, 1, 1);
    // Each coordinate has to precede its vertex. The corners run around the edge of the square; in
    // a crossed order the quad would fold over itself.
    device.ImmediateTexCoordAll(0, bottom, 0);
    device.ImmediateVertex(0, 0, 0.1f);
    device.ImmediateTexCoordAll(0, top, 0);
    device.ImmediateVertex(0, 1, 0.1f);
    device.ImmediateTexCoordAll(u, top, 0);
    device.ImmediateVertex(1, 1, 0.1f);
    device.ImmediateTexCoordAll(u, bottom, 0);
    device.ImmediateVertex(1, 0, 0.1f);
    device.ImmediateEnd();
}

void SetClearShaderForTests(Shader* shader)
{
    s_TestClearShader = shader;
}
}

void GraphicsHelper::SetRenderTargets(GfxDevice& device, int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth,
                                      int mipLevel, CubemapFace face, uint32_t flags)
{
    GfxRenderTargetSetup setup;
    // A count of 12 becomes 8 and -1 becomes 0. The colors array must hold at least the clamped
    // number of entries.
    setup.colorCount = std::clamp(count, 0, int(kMaxSupportedRenderTargets));
    setup.mipLevel = mipLevel;
    setup.cubemapFace = face;
    setup.flags = flags;
    for (int i = 0; i < setup.colorCount; ++i)
    {
        setup.color[i] = colors[i];
        // An invalid handle keeps its slot, so later surfaces stay at their own index; it just has
        // no actions to take.
        if (!colors[i].IsValid())
            continue;
        // The actions are read before they are reset. A surface listed twice therefore passes its
        // own actions to the first slot, and load and store to the second.
        setup.colorLoadAction[i] = colors[i]->loadAction;
        setup.colorStoreAction[i] = colors[i]->storeAction;
        colors[i]->loadAction = kLoadActionLoad;
        colors[i]->storeAction = kStoreActionStore;
    }
    setup.depth = depth;
    if (depth.IsValid())
    {
        setup.depthLoadAction = depth->loadAction;
        setup.depthStoreAction = depth->storeAction;
        depth->loadAction = kLoadActionLoad;
        depth->storeAction = kStoreActionStore;
    }
    device.SetRenderTargets(setup);
    // The face and mip are noted after the targets are set, from the same set-up.
    device.NoteActiveFaceAndMip((CubemapFace)setup.cubemapFace, setup.mipLevel);
}
