/*
 * Keeps the process-wide list of halos and draws the visible ones of a camera as a single triangle
 * strip. Callers hold an integer handle per halo and push position, colour and size through it;
 * nothing is drawn until RenderRenderable runs for a camera. That method culls on the main thread
 * and copies the survivors into job blocks, which geometry jobs turn into vertices and then free.
 * Because the vertices are already in camera space, the draw itself runs under an identity view
 * matrix.
 */
#include "Runtime/Camera/Lighting/HaloManager.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "Runtime/Camera/Core/Camera.h"
#include "Runtime/Camera/Core/CullResults.h"
#include "Runtime/Camera/Lighting/LightSprites.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Mesh/Meshes/MeshVertexFormat.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Material/Material.h"

// A halo holds no pointer: the same 40 bytes on every system (six floats, a colour, a size, a
// handle and a layer mask), so a job block of 64 is laid out alike everywhere.
static_assert(sizeof(HaloManager::Halo) == 40, "a halo: position, view position, colour, size, handle, layers");
static_assert(offsetof(HaloManager::GeometryJob, header) == 0, "the device writes the vertex address into the first word");

namespace
{
HaloManager* gHaloManager = nullptr;
Shader* gTestHaloShader = nullptr;
// Kept for the process: the manager never destroys it, a lost one is made again.
PPtr<Derud::Material> gHaloMaterial;
}

void InitializeHaloManager()
{
    // Returning without a render manager leaves the pointer null, so a later call can still create
    // the manager.
    if (gHaloManager != nullptr || GetRenderManagerPtr() == nullptr)
        return;
    gHaloManager = new HaloManager();
    GetRenderManager().AddCameraRenderable(gHaloManager, 3000);
}

void CleanupHaloManager()
{
    if (gHaloManager == nullptr)
        return;
    // Unregistered before the delete, or the render manager would keep a pointer to a dead
    // renderable. It may itself be gone by now, hence the check.
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->RemoveCameraRenderable(gHaloManager);
    delete gHaloManager;
    gHaloManager = nullptr;
}

HaloManager* GetHaloManager()
{
    return gHaloManager;
}

void SetHaloShaderForTests(Shader* shader)
{
    gTestHaloShader = shader;
    // Dropping the cached reference makes the next LoadHaloMaterial build a material with the new
    // shader.
    gHaloMaterial = PPtr<Derud::Material>();
}

Derud::Material* LoadHaloMaterial()
{
    if (Derud::Material* material = gHaloMaterial.Resolve())
        return material;
    Derud::Material* material = lightsprites::MakeHiddenMaterial("Hidden/Internal-Halo", gTestHaloShader);
    gHaloMaterial = material;
    return material;
}

int HaloManager::AddHalo()
{
    Halo halo;
    // New halos go to the back and erasing keeps the order, so the last handle is the largest and
    // no two live halos share one. With 1, 2, 3 and 2 deleted the next is 4; with 3 deleted it is
    // 3 again, so a holder must forget a handle once deleted. 0 is not given out and can mean "no
    // halo".
    halo.handle = m_Halos.empty() ? 1 : m_Halos.back().handle + 1;
    m_Halos.push_back(halo);
    return halo.handle;
}

void HaloManager::UpdateHalo(int handle, const Vector3f& position, ColorRGBA32 color, float size, uint32_t layers)
{
    for (Halo& halo : m_Halos)
    {
        if (halo.handle != handle)
            continue;
        halo.position = position;
        halo.color = color;
        halo.size = size;
        halo.layers = layers;
        return;
    }
}

void HaloManager::DeleteHalo(int handle)
{
    auto it = std::find_if(m_Halos.begin(), m_Halos.end(), [handle](const Halo& h) { return h.handle == handle; });
    if (it != m_Halos.end())
        m_Halos.erase(it);
}

void HaloManager::RenderRenderable(const CullResults& cullResults, ShaderPassContext& context)
{
    if (m_Halos.empty() || cullResults.shaderReplaceData.replacementShader != nullptr)
        return;
    Derud::Material* material = LoadHaloMaterial();
    Camera* camera = GetRenderManager().GetCurrentCameraPtr();
    if (material == nullptr || material->GetShader() == nullptr || camera == nullptr)
        return;
    const int subShader = material->GetShader()->GetActiveSubShaderIndex();

    GfxDevice& device = GetGfxDevice();
    // Rounded up: 130 halos need (130 + 63) / 64 = 3 blocks. Culling can only lower the number, so
    // the array is large enough.
    const size_t maxJobs = (m_Halos.size() + kHalosPerJob - 1) / kHalosPerJob;
    lightsprites::ScratchArray<GeometryJobInstruction> instructions(maxJobs);
    const uint32_t cullingMask = camera->GetCullingMask();
    const Matrix4x4f& worldToCamera = camera->GetWorldToCameraMatrix();
    const UniqueSmallID fence = device.CreateGeometryJobFence();

    int jobs = 0;
    uint32_t totalVertices = 0;
    GeometryJob* block = nullptr;
    // Turns the filled block into an instruction and clears the pointer, so the next visible halo
    // starts a new block.
    auto closeBlock = [&]() {
        instructions[jobs++] = lightsprites::JobBlockInstruction(fence, block->header, (uint32_t)(block->count * kVerticesPerHalo));
        block = nullptr;
    };
    for (Halo& halo : m_Halos)
    {
        halo.viewPosition = worldToCamera.MultiplyPoint3(halo.position);
        // The camera looks down negative z, so a halo is kept only when its centre is at least its
        // size in front. At size 2, z = -5 stays and z = -1 is dropped.
        if (halo.viewPosition.z > -halo.size || (halo.layers & cullingMask) == 0)
            continue;
        if (block == nullptr)
        {
            block = static_cast<GeometryJob*>(lightsprites::AllocateJobBlock(sizeof(GeometryJob)));
            block->header = GeometryJobData();
            block->count = 0;
        }
        // The job gets a copy, view position included, so the list may change while jobs still
        // run.
        block->halos[block->count++] = halo;
        totalVertices += kVerticesPerHalo;
        if (block->count == kHalosPerJob)
            closeBlock();
    }
    // The last block is usually only partly full and has not been closed by the loop.
    if (block != nullptr)
        closeBlock();
    if (jobs == 0)
        return;

    DynamicVBOChunkHandle chunk;
    device.ScheduleDynamicVBOGeometryJobsInternal(&HaloManager::RenderGeometryJob, instructions.data(), jobs,
                                                  kPrimitiveTriangleStrip, &chunk);
    device.PutGeometryJobFence(fence);

    const Matrix4x4f savedView = device.GetViewMatrix();
    const Matrix4x4f savedWorld = device.GetWorldMatrix();
    device.SetViewMatrix(Matrix4x4f::identity);
    // Without a pass only the draw is skipped: the jobs are already scheduled and still free their
    // blocks.
    if (const ChannelAssigns* channels = material->SetPassSlow(0, context, subShader, true))
    {
        MeshVertexFormat* format = GetMeshVertexFormatManager().GetDefault(lightsprites::kChannelMask);
        DynamicVBO::DrawParams params;
        params.stride = lightsprites::kVertexStride;
        params.firstVertex = 0;
        params.vertexCount = totalVertices;
        device.GetDynamicVBO().DrawChunk(chunk, *channels, lightsprites::kChannelMask,
                                         format->GetVertexDeclaration(channels->GetSourceMap(), nullptr), &params);
    }
    device.SetViewMatrix(savedView);
    device.SetWorldMatrix(savedWorld);
}

void HaloManager::WriteHaloVertices(const Halo& halo, void* out)
{
    const float x = halo.viewPosition.x, y = halo.viewPosition.y, z = halo.viewPosition.z, r = halo.size;
    ColorRGBA32 color = halo.color;
    // Relies on the culling in RenderRenderable: for z above -r the factor would fall below 1.
    // With r = 2 and z = -3 it is 129, and a channel of 200 becomes 200 * 129 >> 8 = 100.
    if (z > -2.0f * r)
    {
        // 1 at distance r up to 256 at 2r: the halo fades in as the camera backs away from it.
        const int f = (int)std::floor(255.0f * -z / r - 255.0f + 0.5f) + 1;
        for (int c = 0; c < 4; ++c)
            color[c] = (uint8_t)((color[c] * f) >> 8);
    }
    color = lightsprites::ToActiveColorSpace(color);

    using lightsprites::Vertex;
    // Adding to z moves the centre a third of the radius towards the camera, so the sprite is a
    // shallow cone, not a flat quad.
    const Vertex C = {x, y, z + 0.333f * r, color, 0.5f, 0.5f};
    const Vertex rim[8] = {
        {x - r, y, z, color, 0.0f, 0.5f},     {x - r, y - r, z, color, 0.0f, 0.0f}, {x, y - r, z, color, 0.5f, 0.0f},
        {x + r, y - r, z, color, 1.0f, 0.0f}, {x + r, y, z, color, 1.0f, 0.5f},     {x + r, y + r, z, color, 1.0f, 1.0f},
        {x, y + r, z, color, 0.5f, 1.0f},     {x - r, y + r, z, color, 0.0f, 1.0f},
    };
    // C, C, then rim and centre alternating round the rim back to L, then C, C: the repeated
    // centres are degenerate triangles that join consecutive halos into one strip.
    Vertex* v = static_cast<Vertex*>(out);
    *v++ = C;
    // Nine steps for eight rim points: the last wraps to rim[0] and closes the fan. 1 + 9 * 2 + 2
    // gives the 21 vertices of kVerticesPerHalo, which the job's output offsets depend on.
    for (int i = 0; i < 9; ++i)
    {
        *v++ = C;
        *v++ = rim[i % 8];
    }
    *v++ = C;
    *v++ = C;
}

void HaloManager::RenderGeometryJob(void* data)
{
    GeometryJob* job = static_cast<GeometryJob*>(data);
    if (job->header.outputVertices != nullptr)
    {
        unsigned char* out = static_cast<unsigned char*>(job->header.outputVertices);
        for (int i = 0; i < job->count; ++i)
            WriteHaloVertices(job->halos[i], out + i * kVerticesPerHalo * lightsprites::kVertexStride);
    }
    // The job is the block's last owner, so it frees it even when there was no vertex memory to
    // write to.
    lightsprites::FreeJobBlock(job);
}
