/*
 * Fades lens flares in and out per camera and draws them as textured quads. Flares live in slots
 * whose index is the handle, and each registered camera has a visibility list parallel to those
 * slots. RenderFlares first calls Update, which tests the flares against the screen and the scene
 * in jobs and waits for them. It then packs the elements of visible flares into blocks, has jobs
 * write the quads into a dynamic vertex chunk and hands that chunk to DrawFlareRuns. The slot
 * array must not change while Update's jobs run, as they hold pointers into it and into the
 * visibility list.
 */
#include "Runtime/Camera/Lighting/FlareManager.h"

#include <cmath>
#include <cstddef>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Core/Camera.h"
#include "Runtime/Camera/Core/RenderManager.h"
#include "Runtime/Camera/Lighting/LightSprites.h"
#include "Runtime/Camera/Lighting/RenderSettings.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Mesh/Meshes/MeshVertexFormat.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Interfaces/IRaycast.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Material/DerudPropertySheet.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderPassContext.h"

namespace
{
FlareManager* gFlareManager = nullptr;
Shader* gTestFlareShader = nullptr;

const DuvoraDod::FastPropertyName& FlareTextureProperty()
{
    static const DuvoraDod::FastPropertyName name = [] {
        DuvoraDod::FastPropertyName n;
        n.Init("_FlareTexture");
        return n;
    }();
    return name;
}

// sRGB encoding of the flare's brightness, with single-precision exponents.
float BrightnessToGamma(float b)
{
    // Also keeps negative values away from pow, which gives no number for a negative base with a
    // fractional exponent.
    if (b <= 0.0f)
        return 0.0f;
    if (b <= 0.0031308f)
        return 12.92f * b;
    // For example, 0.5 gives 1.055 * 0.749 - 0.055, about 0.735.
    if (b < 1.0f)
        return 1.055f * std::pow(b, 0.41666669f) - 0.055f;
    if (b == 1.0f)
        return 1.0f;
    // Above 1 a plain power takes over, so bright flares are not capped: 2 gives about 1.37.
    return std::pow(b, 0.45454547f);
}

// On this 64-bit system the job records hold 8-byte pointers: a visibility job's record (function
// and block) is 16 bytes, so the 2000-byte stack rule of the job array, which stays in bytes,
// keeps 124 records on the stack instead of 248. A visibility triple (slot, visibility, viewport
// position) and the geometry-job header follow the pointer size likewise.
static_assert(sizeof(JobDesc) == 2 * sizeof(void*), "a visibility job's record: its function and its block");
// On a 64-bit build this is 16 + 12 + 4 = 32 bytes; the last 4 keep the pointers of the next slot
// in the array aligned.
static_assert(sizeof(FlareManager::UpdateData::Slot) == 2 * sizeof(void*) + sizeof(Vector3f) + (sizeof(void*) == 8 ? 4 : 0),
              "a visibility triple: two pointers and three floats, padded to the pointer size");
static_assert(sizeof(GeometryJobData) == 4 * sizeof(void*), "the geometry-job header: two pointers and two sizes");
static_assert(offsetof(FlareManager::GeometryJob, header) == 0, "the device writes the vertex address into the first word");

// A flare the jobs wrote quads for: its texture and exactly the element count written.
struct VisibleFlare
{
    // Compared by address in DrawFlareRuns to find where a run ends.
    Texture* texture;
    int elements;
};

// Draws the chunk's quads in the flares' order, one draw per run of flares sharing a texture.
void DrawFlareRuns(GfxDevice& device, const DynamicVBOChunkHandle& chunk, Derud::Material& material, int subShader,
                   const VisibleFlare* visible, int visibleCount)
{
    const Matrix4x4f savedView = device.GetViewMatrix();
    const Matrix4x4f savedWorld = device.GetWorldMatrix();
    // The quads were written in camera space, so a view transform here would move them a second
    // time.
    device.SetViewMatrix(Matrix4x4f::identity);
    ShaderPassContext& context = g_SharedPassContext.EnsureInitialized();
    MeshVertexFormat* format = GetMeshVertexFormatManager().GetDefault(lightsprites::kChannelMask);
    const ChannelAssigns* channels = nullptr;
    Texture* runTexture = nullptr;
    // pending counts the vertices gathered for the current run; byteOffset is where that run
    // starts in the chunk.
    uint32_t pending = 0, byteOffset = 0;
    auto drawPending = [&]() {
        if (pending == 0)
            return;
        // No channels means the pass could not be set or none was set yet, so the run is not
        // drawn.
        if (channels != nullptr)
        {
            DynamicVBO::DrawParams params;
            params.stride = lightsprites::kVertexStride;
            params.firstVertex = byteOffset;
            params.vertexCount = pending;
            params.firstIndex = 0;
            // Each quad has 4 vertices and is drawn as two triangles: 20 vertices give 5 quads and
            // 30 indices.
            params.indexCount = pending / 4 * 6;
            device.GetDynamicVBO().DrawChunk(chunk, *channels, lightsprites::kChannelMask,
                                             format->GetVertexDeclaration(channels->GetSourceMap(), nullptr), &params);
        }
        // Advances even when the run was not drawn, because its vertices are in the chunk all the
        // same and later runs must start behind them.
        byteOffset += lightsprites::kVertexStride * pending;
        pending = 0;
    };
    for (int i = 0; i < visibleCount; ++i)
    {
        if (visible[i].texture != runTexture)
        {
            // The finished run has to be drawn before the pass is set again, or it would get the
            // next flare's texture. Flares with textures A, A, B and 3, 2, 4 elements give two
            // draws, of 20 and 16 vertices.
            drawPending();
            runTexture = visible[i].texture;
            ShaderTextureInfo info;
            FillShaderTextureInfo(*runTexture, info);
            // Must be set before SetPassSlow, which is handed this context to set up the pass.
            context.properties.SetTexture(FlareTextureProperty(), &info);
            channels = material.SetPassSlow(0, context, subShader, true);
        }
        pending += 4u * (uint32_t)visible[i].elements;
    }
    drawPending();
    device.SetViewMatrix(savedView);
    device.SetWorldMatrix(savedWorld);
}
}

FlareManager& GetFlareManager()
{
    // Created on first use. Code that may run during shutdown should use GetFlareManagerPtr, which
    // creates nothing.
    if (gFlareManager == nullptr)
        gFlareManager = new FlareManager();
    return *gFlareManager;
}

FlareManager* GetFlareManagerPtr()
{
    return gFlareManager;
}

void CleanupFlareManager()
{
    delete gFlareManager;
    gFlareManager = nullptr;
}

// Takes effect only if called before the manager is created, since the constructor reads the
// shader once.
void SetFlareShaderForTests(Shader* shader)
{
    gTestFlareShader = shader;
}

void RenderCameraFlares(Camera& camera)
{
    // The camera passed in is only used for this layer check; RenderFlares takes the render
    // manager's current camera, so the caller must have made this one current.
    const FlareLayer* layer = camera.GetGameObjectPtr() != nullptr ? camera.GetGameObject().QueryComponent<FlareLayer>() : nullptr;
    if (layer == nullptr || !layer->GetEnabled() || gFlareManager == nullptr)
        return;
    gFlareManager->RenderFlares();
}

FlareManager::FlareManager()
{
    m_Material = lightsprites::MakeHiddenMaterial("Hidden/Internal-Flare", gTestFlareShader);
}

FlareManager::~FlareManager() = default;

Derud::Material* FlareManager::GetMaterial() const
{
    return m_Material.Resolve();
}

// Reuses the first free slot, or adds one at the end: with slots used, free, used it returns 1,
// with three used slots it returns 3. The visibility lists are changed in the same step so that
// they keep the length of m_Flares. Starting at 0 makes the new flare fade in and not inherit the
// value of the slot's former owner.
int FlareManager::AddFlare()
{
    for (size_t i = 0; i < m_Flares.size(); ++i)
    {
        if (m_Flares[i].used)
            continue;
        m_Flares[i].used = true;
        for (auto& camera : m_Visibility)
            camera.second[i] = 0.0f;
        return (int)i;
    }
    m_Flares.push_back(FlareEntry());
    for (auto& camera : m_Visibility)
        camera.second.push_back(0.0f);
    return (int)m_Flares.size() - 1;
}

void FlareManager::UpdateFlare(int handle, Flare* flare, const Vector3f& position, bool infinite, float brightness,
                               const ColorRGBAf& color, float fadeSpeed, uint32_t ignoreLayers)
{
    if (handle < 0 || handle >= (int)m_Flares.size())
        return;
    FlareEntry& entry = m_Flares[handle];
    // Kept as an instance id and resolved at each draw, so the slot holds no pointer to the asset.
    entry.flare = flare != nullptr ? flare->GetInstanceID() : 0;
    entry.position = position;
    entry.infinite = infinite;
    entry.brightness = brightness;
    entry.color = color;
    entry.fadeSpeed = fadeSpeed;
    entry.ignoreLayers = ignoreLayers;
}

void FlareManager::DeleteFlare(int handle)
{
    // Only marks the slot free. Removing it from the array would shift the later slots and break
    // the handles other flares hold.
    if (handle >= 0 && handle < (int)m_Flares.size())
        m_Flares[handle].used = false;
}

void FlareManager::AddCamera(Camera& camera)
{
    // Adding a camera again replaces its list, so its flares fade in from 0 once more. The key is
    // the camera's address, so the entry has to be removed before the camera is destroyed.
    m_Visibility[&camera] = std::vector<float>(m_Flares.size(), 0.0f);
}

void FlareManager::RemoveCamera(Camera& camera)
{
    m_Visibility.erase(&camera);
}

const std::vector<float>* FlareManager::GetVisibility(const Camera& camera) const
{
    auto it = m_Visibility.find(&camera);
    return it != m_Visibility.end() ? &it->second : nullptr;
}

void FlareManager::Update()
{
    RenderManager* renderManager = GetRenderManagerPtr();
    Camera* camera = renderManager != nullptr ? renderManager->GetCurrentCameraPtr() : nullptr;
    if (camera == nullptr)
        return;
    // Cameras without a registered list are skipped, so no raycasts are spent on them.
    auto found = m_Visibility.find(camera);
    if (found == m_Visibility.end())
        return;
    std::vector<float>& visibility = found->second;

    // Outside play mode a whole second passes per call, so at the default fade speed of 3 a flare
    // appears or disappears in one update.
    float delta = 1.0f;
    if (IsWorldPlaying())
        if (const TimeManager* time = GetTimeManagerPtr())
            delta = time->GetDeltaTime();
    const float farClip = camera->GetFar();
    const Vector3f cameraPosition = camera->GetPosition();

    // One record per slot is enough, since a block is only opened for a used flare and so holds at
    // least one.
    lightsprites::ScratchArray<JobDesc> jobs(m_Flares.size());
    int jobCount = 0;
    UpdateData* block = nullptr;
    for (size_t i = 0; i < m_Flares.size(); ++i)
    {
        const FlareEntry& entry = m_Flares[i];
        if (!entry.used)
            continue;
        // A full block is closed only when another flare needs room, so the last block, full or
        // partial, is left for the check after the loop.
        if (block != nullptr && block->count == kSlotsPerJob)
        {
            jobs[jobCount++] = JobDesc{&FlareManager::UpdateFunction, block};
            block = nullptr;
        }
        if (block == nullptr)
        {
            block = static_cast<UpdateData*>(lightsprites::AllocateJobBlock(sizeof(UpdateData)));
            block->count = 0;
            block->farClip = farClip;
            block->cameraPosition = cameraPosition;
            block->step = delta;
        }
        UpdateData::Slot& slot = block->slots[block->count++];
        slot.entry = &entry;
        slot.visibility = &visibility[i];
        // For an infinite flare the position is the direction its light travels, so subtracting it
        // from the camera position gives a point towards the source. The projection is done here
        // so that the jobs need no access to the camera.
        slot.viewport = camera->WorldToViewportPoint(entry.infinite ? cameraPosition - entry.position : entry.position);
    }
    if (block != nullptr)
        jobs[jobCount++] = JobDesc{&FlareManager::UpdateFunction, block};
    if (jobCount == 0)
        return;
    // The wait is needed: the jobs write straight into this camera's list, which RenderFlares
    // reads right after. Each slot belongs to one job, so no two jobs write the same value.
    JobFence fence;
    ScheduleDifferentJobsConcurrent(fence, jobs.data(), jobCount, 0);
    CompleteFenceInternal(fence);
}

void FlareManager::UpdateFunction(void* data)
{
    UpdateData* block = static_cast<UpdateData*>(data);
    IRaycast* raycast = GetRaycastInterface();
    for (int i = 0; i < block->count; ++i)
    {
        const UpdateData::Slot& slot = block->slots[i];
        const FlareEntry& entry = *slot.entry;
        const Vector3f& v = slot.viewport;
        // With speed 3 and a frame of 0.02 seconds the step is 0.06: about 17 updates to fade in
        // fully and 34 to fade out.
        const float step = entry.fadeSpeed * block->step;
        float target = 1.0f;
        // Written so that a position that is not a number (a camera without a rectangle) is
        // off screen rather than visible.
        if (!entry.infinite && !(v.z < block->farClip))
            target = 0.0f;
        else if (!(v.x > 0.0f && v.x < 1.0f && v.y > 0.0f && v.y < 1.0f))
            target = 0.0f;
        else if (raycast != nullptr)
        {
            Vector3f direction;
            float distance;
            if (entry.infinite)
            {
                // The ray runs against the light, from the camera towards the source. With no real
                // distance to the source, a fixed length stands in for it.
                direction = -entry.position;
                distance = 10000.0f;
            }
            else
            {
                const Vector3f toSource = entry.position - block->cameraPosition;
                distance = Magnitude(toSource);
                // A source exactly at the camera would divide by zero; any unit direction does, as
                // the ray length is 0.
                direction = distance > 0.0f ? toSource / distance : Vector3f(0.0f, 0.0f, 1.0f);
            }
            RaycastHit hit;
            // Any hit before the source hides the flare. The inverted mask leaves out the ignored
            // layers: ignoring 6 tests all layers but 1 and 2.
            if (raycast->Raycast(Ray(block->cameraPosition, direction), distance, (int)~entry.ignoreLayers, 0, hit))
                target = 0.0f;
        }
        float& visibility = *slot.visibility;
        // Flares fade out at half the rate at which they fade in.
        if (target > visibility)
            visibility = std::min(1.0f, visibility + step);
        else if (target < visibility)
            visibility = std::max(0.0f, visibility - 0.5f * step);
    }
    // The job owns its block, so Update must not touch a block once it has been scheduled.
    lightsprites::FreeJobBlock(block);
}

// Gives image k of the layout as uMin, uMax, vMin, vMax, with v growing upwards. hx and hy are
// half a texel; the inset keeps bilinear filtering from picking up neighbouring images.
void FlareManager::ImageRect(int layout, unsigned k, float hx, float hy, float r[4])
{
    float& uMin = r[0];
    float& uMax = r[1];
    float& vMin = r[2];
    float& vMax = r[3];
    if (layout == 0)
    {
        // Layout 0 has one wide image in the top half and a grid of two columns and two rows below
        // it. Image 4 gives j = 3, column 1, row 1: u from 0.5 to 1 and v from 0 to 0.25, before
        // the inset.
        if (k == 0)
        {
            uMin = hx, uMax = 1.0f - hx, vMin = 0.5f + hy, vMax = 1.0f - hy;
            return;
        }
        const unsigned j = k - 1, col = j % 2, row = j / 2;
        uMin = 0.5f * col + hx, uMax = 0.5f * (col + 1) - hx;
        vMin = 0.5f - 0.25f * (row + 1) + hy, vMax = 0.5f - 0.25f * row - hy;
        return;
    }
    if (layout == 1)
    {
        // Layout 1 has a wide image on top, two medium ones stacked at the lower left and small
        // ones at the lower right. Image 6 gives j = 3, column 1, row 1: u from 0.75 to 1 and v
        // from 0.25 to 0.375, before the inset.
        if (k == 0)
            uMin = 0.0f, uMax = 1.0f - hx, vMin = 0.5f + hy, vMax = 1.0f;
        else if (k == 1)
            uMin = 0.0f, uMax = 0.5f - hx, vMin = 0.25f + hy, vMax = 0.5f;
        else if (k == 2)
            uMin = 0.0f, uMax = 0.5f - hx, vMin = hy, vMax = 0.25f;
        else
        {
            const unsigned j = k - 3, col = j % 2, row = j / 2;
            uMin = 0.5f + 0.25f * col + hx, uMax = 0.5f + 0.25f * (col + 1) - hx;
            vMin = 0.5f - 0.125f * (row + 1) + hy, vMax = 0.5f - 0.125f * row - hy;
        }
        return;
    }
    // A square grid of N x N cells, row by row from the top left; a negative layout reads as
    // the whole texture.
    const unsigned n = layout >= 2 ? (unsigned)(layout - 1) : 1u;
    // Layout 4 gives n = 3, so image 5 is column 2, row 1: u from 2/3 to 1 and v from 1/3 to 2/3,
    // before the inset.
    const unsigned col = k % n, row = k / n;
    const float cell = 1.0f / (float)n;
    uMin = col * cell + hx, uMax = (col + 1) * cell - hx;
    vMin = 1.0f - (row + 1) * cell + hy, vMax = 1.0f - row * cell - hy;
}

void FlareManager::WriteElementQuad(const GeometryJob::Place& place, void* out)
{
    const Vector3f& p = place.position;
    const Flare::FlareElement& e = place.element;
    // The unit direction from the screen centre to the source, used by rotating elements. At the
    // centre it has no meaning, so the x axis is used and the division by zero avoided.
    float dx = 1.0f, dy = 0.0f;
    const float length = std::sqrt(p.x * p.x + p.y * p.y);
    if (length > 0.00001f)
        dx = p.x / length, dy = p.y / length;
    float rect[4];
    ImageRect(place.layout, e.m_ImageIndex, place.halfTexelX, place.halfTexelY, rect);
    const float uMin = rect[0], uMax = rect[1], vMin = rect[2], vMax = rect[3];

    // p.z is negative in front of the camera, so s is too; the corner order accounts for it.
    float s = 0.01f * e.m_Size * p.z;
    if (e.m_Zoom)
        s *= place.brightness;
    // Equal a and b give an upright square. Otherwise (a, b) lies along the line to the centre and
    // turns the quad with it; 1.4, about the square root of 2, keeps the half diagonal nearly the
    // same.
    const float a = e.m_Rotate ? 1.4f * s * dx : s;
    const float b = e.m_Rotate ? 1.4f * s * dy : s;
    // Slides the element along the line through the centre at the source's depth: with p.x = 4,
    // position 1.5 gives -2, on the far side.
    const float cx = (1.0f - e.m_Position) * p.x, cy = (1.0f - e.m_Position) * p.y;

    // The brightness already contains visibility and fog, so this factor is what fades the colour.
    // m_Fade only matters together with the light colour; elements that use their own colour are
    // multiplied by it regardless.
    const float g = BrightnessToGamma(place.brightness);
    ColorRGBAf c;
    if (e.m_UseLightColor)
        c = place.color * e.m_Color * (e.m_Fade ? g : 1.0f);
    else
        c = e.m_Color * g;
    const ColorRGBA32 color = lightsprites::ToActiveColorSpace(lightsprites::Quantise(c));

    lightsprites::Vertex* v = static_cast<lightsprites::Vertex*>(out);
    // With the negative s of an upright quad, cx - a and cy - b are the right and top edges, hence
    // uMax and vMax here.
    v[0] = {cx - a, cy - b, p.z, color, uMax, vMax};
    v[1] = {cx + b, cy - a, p.z, color, uMin, vMax};
    v[2] = {cx + a, cy + b, p.z, color, uMin, vMin};
    v[3] = {cx - b, cy + a, p.z, color, uMax, vMin};
}

void FlareManager::RenderGeometryJob(void* data)
{
    GeometryJob* job = static_cast<GeometryJob*>(data);
    // Without a vertex address nothing is written, but the block is still freed below.
    if (job->header.outputVertices != nullptr)
    {
        unsigned char* out = static_cast<unsigned char*>(job->header.outputVertices);
        for (int i = 0; i < job->count; ++i)
            WriteElementQuad(job->places[i], out + i * 4 * lightsprites::kVertexStride);
    }
    lightsprites::FreeJobBlock(job);
}

void FlareManager::RenderFlares()
{
    Derud::Material* material = m_Material.Resolve();
    RenderManager* renderManager = GetRenderManagerPtr();
    Camera* camera = renderManager != nullptr ? renderManager->GetCurrentCameraPtr() : nullptr;
    if (material == nullptr || material->GetShader() == nullptr || camera == nullptr)
        return;
    const int subShader = material->GetShader()->GetActiveSubShaderIndex();
    const float nearClip = camera->GetNear();

    // Runs before the visibility is read, so the draw uses this frame's values.
    Update();
    auto found = m_Visibility.find(camera);
    if (found == m_Visibility.end())
        return;
    const std::vector<float>& visibility = found->second;
    const Matrix4x4f& worldToCamera = camera->GetWorldToCameraMatrix();
    const RenderSettings* settings = GetRenderSettingsPtr();

    lightsprites::ScratchArray<GeometryJobInstruction> instructions(m_Flares.size());
    lightsprites::ScratchArray<VisibleFlare> visible(m_Flares.size());
    GfxDevice& device = GetGfxDevice();
    const UniqueSmallID fence = device.CreateGeometryJobFence();

    int jobs = 0, visibleCount = 0;
    GeometryJob* block = nullptr;
    // Turns the open block into a job instruction and reserves 4 vertices per quad, so 64 elements
    // ask for 256. Call it only while a block is open.
    auto closeBlock = [&]() {
        instructions[jobs++] = lightsprites::JobBlockInstruction(fence, block->header, (uint32_t)(4 * block->quads));
        block = nullptr;
    };
    for (size_t i = 0; i < m_Flares.size(); ++i)
    {
        const FlareEntry& entry = m_Flares[i];
        // Flares that are still fading out pass this test, so they are drawn until they reach
        // exactly 0.
        if (!entry.used || !(visibility[i] > 0.0f))
            continue;
        Flare* flare = PPtr<Flare>(entry.flare).Resolve();
        Texture* texture = flare != nullptr ? flare->GetTexture() : nullptr;
        if (texture == nullptr)
            continue;
        const std::vector<Flare::FlareElement>& elements = flare->GetElements();
        int count = (int)elements.size();
        if (count > kElementsPerJob)
        {
            // One job block holds 64 elements and a flare is never split: the rest is left out.
            if (flare->TakeTooManyElementsWarning())
                WarningStringObject("Lens flare has more than 64 elements; only the first 64 are drawn", flare->GetInstanceID());
            count = kElementsPerJob;
        }
        if (count == 0)
            continue;

        Vector3f p;
        // An infinite source is placed at twice the near distance towards the light, 0.6 units for
        // a near plane of 0.3, so that it is not clipped when straight ahead. MultiplyVector3
        // leaves out the camera's translation, as this is a direction.
        if (entry.infinite)
            p = -worldToCamera.MultiplyVector3(entry.position * (2.0f * nearClip));
        else
            p = worldToCamera.MultiplyPoint3(entry.position);
        float brightness = visibility[i] * entry.brightness;
        if (flare->GetUseFog() && settings != nullptr)
            brightness *= 1.0f - settings->CalcFogFactor(p.z);

        // Keeps a flare's elements in one block: with 40 elements stored and 30 to come, the block
        // closes at 40 and a new one starts. The cap above makes every flare fit an empty block.
        if (block != nullptr && block->count + count > kElementsPerJob)
            closeBlock();
        if (block == nullptr)
        {
            block = static_cast<GeometryJob*>(lightsprites::AllocateJobBlock(sizeof(GeometryJob)));
            block->header = GeometryJobData();
            block->count = block->quads = 0;
        }
        const float halfTexelX = 0.5f * texture->GetTexelSizeX(), halfTexelY = 0.5f * texture->GetTexelSizeY();
        for (int k = 0; k < count; ++k)
        {
            // Elements are copied by value, so the geometry job does not read the flare asset or
            // the slot array.
            GeometryJob::Place& place = block->places[block->count++];
            place.element = elements[k];
            place.brightness = brightness;
            place.color = entry.color;
            place.layout = flare->GetTextureLayout();
            place.position = p;
            place.halfTexelX = halfTexelX;
            place.halfTexelY = halfTexelY;
        }
        block->quads += count;
        // Must be appended in the same order and with the same count as the quads, since
        // DrawFlareRuns finds each run's vertices by adding up these counts.
        visible[visibleCount++] = VisibleFlare{texture, count};
    }
    if (block != nullptr)
        closeBlock();
    // With no blocks there are no quads to schedule or draw.
    if (jobs == 0)
        return;

    DynamicVBOChunkHandle chunk;
    device.ScheduleDynamicVBOGeometryJobsInternal(&FlareManager::RenderGeometryJob, instructions.data(), jobs, kPrimitiveQuads, &chunk);
    device.PutGeometryJobFence(fence);

    DrawFlareRuns(device, chunk, *material, subShader, visible.data(), visibleCount);
}
