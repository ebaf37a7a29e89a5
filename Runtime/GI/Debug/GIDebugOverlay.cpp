/*
 * Draws, while the world is playing, the runtime GI texture of one selected object's system on
 * screen, with a box around the object in the world and its UV layout in wireframe over the
 * texture. InitializeClass makes the single manager and hooks a forwarder into the camera code,
 * which leads to RenderOverlays. The selection is an instance id and a system hash, set directly
 * or by stepping through a list built anew from the scene mapping. The hash and the texture type
 * decide when the cached texture is made again. The drawing functions share materials kept by
 * shader name, and draw nothing when a shader can't be found.
 */
#include "Runtime/GI/Debug/GIDebugOverlay.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Camera/Core/CameraSeams.h"
#include "Runtime/Camera/Core/CameraUtil.h"
#include "Runtime/Camera/Lighting/EnlightenSceneMapping.h"
#include "Runtime/Camera/Lighting/LightmapSettings.h"
#include "Runtime/GI/EnlightenRuntime/EnlightenRuntimeManager.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Graphics/GraphicsHelper/DrawUtil.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshRenderer.h"
#include "Runtime/Graphics/Renderer/Renderer.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Input/TimeSinceStartup.h"
#include "Runtime/Interfaces/ITerrainManager.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/Misc/RuntimeStatic.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Assets/ShaderNameRegistry.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Terrain/Terrain.h"
#include "Runtime/Terrain/TerrainManager.h"

// kUVColor serves both the wireframe and the world box. The other two colour just the border round
// the texture: white when it is fitted to the screen, orange when it is drawn at its own size.
const ColorRGBAf kUVColor(125.0f / 255.0f, 176.0f / 255.0f, 250.0f / 255.0f, 95.0f / 255.0f);
const ColorRGBAf kBoxColor(1.0f, 1.0f, 1.0f, 1.0f);
const ColorRGBAf kPixelPerfectBoxColor(242.0f / 255.0f, 184.0f / 255.0f, 68.0f / 255.0f, 1.0f);

namespace
{
// Owned by InitializeClass and CleanupClass; null before the first and after the second.
OverlayManager* gOverlayManager = nullptr;

// No cleanup function is passed here, because InitializeClass registers the teardown with
// beforeCleanupAllObjects instead.
RegisterRuntimeInitializeAndCleanup s_OverlayManagerRegistration(&OverlayManager::InitializeClass, nullptr, 0);

const char* const kTextureUVShader = "Hidden/GIDebug/TextureUV";
const char* const kUVsAsPositionsShader = "Hidden/GIDebug/UV1sAsPositions";
const char* const kColoredShader = "Unlit/Color";

// Null without lightmap settings. The pointer reaches into the settings object, so callers ask for
// it again on each use and don't keep it.
const EnlightenSceneMapping* SceneMapping()
{
    LightmapSettings* settings = GetLightmapSettingsPtr();
    return settings != nullptr ? &settings->GetEnlightenSceneMapping() : nullptr;
}

DuvoraDod::FastPropertyName Property(const char* name)
{
    DuvoraDod::FastPropertyName id;
    id.Init(name);
    return id;
}

// Materials made on first use, by shader name; kept (by instance id, so a material destroyed
// behind our back is made again) until the manager goes.
std::map<std::string, int>& MaterialIDs()
{
    static std::map<std::string, int> ids;
    return ids;
}

// Null when the shader or the material can't be had; callers then skip their drawing.
Derud::Material* GetMaterial(const char* name)
{
    // A new name gets an id of 0, which stands for "no material yet". The reference writes
    // straight back into the map.
    int& id = MaterialIDs()[name];
    if (id != 0)
        if (Object* existing = InstanceIDToObjectChecked(id, Derud::Material::GetClassIDStatic()))
            return static_cast<Derud::Material*>(existing);
    // An id that no longer resolves is cleared first, so a failed lookup below leaves "none"
    // behind and not a dead id.
    id = 0;
    ScriptMapper* mapper = GetScriptMapperPtr();
    Shader* shader = mapper != nullptr ? mapper->FindShader(name) : nullptr;
    if (shader == nullptr)
        return nullptr;  // looked up again next time
    Derud::Material* material = Derud::Material::CreateMaterial(*shader, 61);
    if (material != nullptr)
        id = material->GetInstanceID();
    return material;
}

// Ids are resolved again here, so a material that is already gone is passed over, as is a name
// whose shader was never found.
void DestroyMaterials()
{
    for (auto& entry : MaterialIDs())
        if (entry.second != 0)
            if (Object* material = InstanceIDToObjectChecked(entry.second, Derud::Material::GetClassIDStatic()))
                DestroySingleObject(material);
    MaterialIDs().clear();
}

// Makes the material's first pass current and returns the channels that the following draw must be
// given.
const ChannelAssigns* SetPass(Derud::Material& material)
{
    return material.SetPassSlow(0, g_SharedPassContext.EnsureInitialized(), 0);
}

// Gives -1 for a name that isn't a builtin vector, which the caller tests before writing.
int BuiltinVectorIndex(const char* name)
{
    int index = -1;
    return IsVectorBuiltinParam(name, &index) ? index : -1;
}

// The unit quad of the orthographic projection, texture coordinates equal to its corners.
void DrawUnitQuad(GfxDevice& device, const ChannelAssigns* channels)
{
    static const float kCorners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    device.ImmediateBegin(kPrimitiveQuads, channels);
    for (const auto& corner : kCorners)
    {
        device.ImmediateColor(1, 1, 1, 1);
        device.ImmediateTexCoordAll(corner[0], corner[1], 0);
        device.ImmediateVertex(corner[0], corner[1], 0);
    }
    device.ImmediateEnd();
}

// The offset helper works on float rects, so the rect goes to float and back; the casts drop any
// fraction.
RectInt OffsetForDevice(GfxDevice& device, const RectInt& rect)
{
    const Rectf adjusted = ApplyViewportOffsetIfNeeded(device, Rectf((float)rect.x, (float)rect.y, (float)rect.width, (float)rect.height));
    return RectInt((int)adjusted.x, (int)adjusted.y, (int)adjusted.width, (int)adjusted.height);
}

// The selection is held as an id and resolved on use, so an object destroyed in the meantime comes
// back as null instead of a dangling pointer. Id 0 means nothing is selected.
Object* ResolveObject(int instanceID)
{
    return instanceID != 0 ? InstanceIDToObjectChecked(instanceID, 0) : nullptr;
}

// A plain function that the camera code can hold as a pointer; it does nothing while there is no
// manager.
void ForwardRenderOverlays()
{
    if (OverlayManager::IsAvailable())
        OverlayManager::Get().RenderOverlays();
}
}

// A positive scale fits the texture into the screen and keeps its aspect; otherwise it keeps its
// own size, whatever the screen's. For a 256 x 128 texture on a 1920 x 1080 screen at scale 1, the
// room is 1910 x 1070, the height min(955, 1070) = 955 and the width 1910. A square texture there
// is bound by the height instead: 1070 x 1070.
OverlayLayout ComputeOverlayLayout(int screenWidth, int screenHeight, int textureWidth, int textureHeight, float scale)
{
    OverlayLayout layout;
    int width = 0, height = 0;
    if (scale > 0.0f)
    {
        if (textureWidth > 0 && textureHeight > 0)
        {
            // The ten pixels are the texture's offset of five, kept free on the far side too.
            const int w0 = (int)(((float)screenWidth - 10.0f + 0.5f) * scale);
            const int h0 = (int)(((float)screenHeight - 10.0f + 0.5f) * scale);
            // The smaller of the two limits wins, and the width is then derived from the cut
            // height, so both sides fit and the aspect holds to about a pixel.
            height = std::min((int)((float)w0 * (float)textureHeight / (float)textureWidth), h0);
            width = (int)((float)height * (float)textureWidth / (float)textureHeight);
        }
        layout.borderColor = kBoxColor;
    }
    else
    {
        width = textureWidth;
        height = textureHeight;
        layout.borderColor = kPixelPerfectBoxColor;
    }
    // A screen under ten pixels, or the 0 x 0 passed when there is no screen manager, gives
    // negative sizes. They become 0, which DoRenderUVOverlay takes as nothing to draw.
    width = std::max(width, 0);
    height = std::max(height, 0);
    layout.texture = RectInt(5, 5, width, height);
    // One pixel wider than the texture on each side, which leaves a thin frame once the texture is
    // drawn on top.
    layout.border = RectInt(4, 4, width + 2, height + 2);
    return layout;
}

// ---------------------------------------------------------------------------------------------
// The manager

OverlayManager::OverlayManager() = default;

// The manager owns the cached texture, and the materials live in a map outside it, so both have to
// be released here.
OverlayManager::~OverlayManager()
{
    DestroyCachedTexture();
    DestroyMaterials();
}

void OverlayManager::InitializeClass(void*)
{
    if (gOverlayManager == nullptr)
        gOverlayManager = DERUD_NEW(OverlayManager, kMemGI)();
    SetCameraGIDebugOverlayRenderer(&ForwardRenderOverlays);
    GlobalCallbacks::Get().beforeCleanupAllObjects.Register(&OverlayManager::CleanupClass);
}

// The hook is taken off before the manager is deleted, and the pointer is cleared so that
// IsAvailable turns false. The memory label must match the one used in InitializeClass.
void OverlayManager::CleanupClass()
{
    GlobalCallbacks::Get().beforeCleanupAllObjects.Unregister(&OverlayManager::CleanupClass);
    SetCameraGIDebugOverlayRenderer(nullptr);
    DERUD_DELETE(gOverlayManager, kMemGI);
    gOverlayManager = nullptr;
}

bool OverlayManager::IsAvailable()
{
    return gOverlayManager != nullptr;
}

// Call only when IsAvailable is true; the pointer isn't checked.
OverlayManager& OverlayManager::Get()
{
    return *gOverlayManager;
}

// One entry for each renderer in the mapping, in its order, except that a terrain split into
// chunks is listed once. An entry whose object doesn't resolve stays in the list with a null
// object, so its system can still be stepped to.
std::vector<GIDebugInstance> OverlayManager::BuildInstanceList()
{
    std::vector<GIDebugInstance> list;
    const EnlightenSceneMapping* mapping = SceneMapping();
    if (mapping == nullptr)
        return list;
    for (size_t i = 0; i < mapping->m_Renderers.size(); ++i)
    {
        const EnlightenRendererInformation& entry = mapping->m_Renderers[i];
        Object* object = ResolveObject(entry.renderer.GetInstanceID());
        if (object != nullptr && object->IsDerivedFrom(Terrain::GetClassIDStatic()))
        {
            // Each chunk has its own entry with the same terrain. Only the entry that the main
            // chunk's system points back to is kept: with chunks at 4 to 7 and a rendererIndex of
            // 5, entries 4, 6 and 7 are skipped. If the main system can't be found, they all stay.
            int mainSystem = 0;
            if (mapping->GetTerrainMainChunkSystemId(mainSystem, object->GetInstanceID()) && mainSystem >= 0 &&
                static_cast<size_t>(mainSystem) < mapping->m_Systems.size() && i != mapping->m_Systems[mainSystem].rendererIndex)
                continue;  // one of the terrain's other chunks
        }
        GIDebugInstance instance;
        instance.object = object;
        // An entry with no valid system keeps the hash that the instance was constructed with.
        if (entry.systemId >= 0 && static_cast<size_t>(entry.systemId) < mapping->m_Systems.size())
            instance.systemHash = mapping->m_Systems[entry.systemId].inputSystemHash.hash;
        list.push_back(instance);
    }
    return list;
}

// Clearing the pointer makes a second call harmless and tells RenderOverlays that there is nothing
// to show.
void OverlayManager::DestroyCachedTexture()
{
    if (m_CachedTexture != nullptr)
        DestroySingleObject(m_CachedTexture);
    m_CachedTexture = nullptr;
}

// A null object stores id 0, so nothing is drawn, but the system hash is still taken:
// DoCycleSkipSystems compares against it to move on from there.
void OverlayManager::SelectInstance(const GIDebugInstance& instance)
{
    m_ObjectID = instance.object != nullptr ? instance.object->GetInstanceID() : 0;
    m_SystemHash = instance.systemHash;
}

// Switching the mode either way drops the selection and the texture. Setting it on again while it
// is on keeps the position, but restarts the timer and selects the current entry anew.
void OverlayManager::SetCycleMode(bool on)
{
    if (on != m_CycleMode)
    {
        m_CycleIndex = 0;
        m_ObjectID = 0;
        m_CachedTextureHash = Hash128();
        m_SystemHash = Hash128();
        DestroyCachedTexture();
    }
    m_CycleMode = on;
    if (on)
    {
        m_NextCycleTime = GetTimeSinceStartup() + m_CycleInterval;
        // A skip of 0 selects the entry at the current index at once, without waiting for the
        // first interval.
        DoCycleSkipInstances(0);
    }
}

// Moves the index by skip entries, wrapping at both ends. With 5 entries, index 1 and skip -8, the
// remainder is -3, the sum -2 and the result 3; from index 3, skip 4 gives 7 and then 2.
void OverlayManager::DoCycleSkipInstances(int skip)
{
    const std::vector<GIDebugInstance> list = BuildInstanceList();
    const int count = static_cast<int>(list.size());
    if (count < 1)
        return;
    int index = m_CycleIndex + skip % count;  // the remainder keeps the sign of skip
    if (index >= count)
        index -= count;
    if (index < 0)
        index += count;
    // One wrap isn't enough when the list has shrunk: an old index of 9 in a list of 3 becomes 6
    // and is held at 2.
    index = std::min(std::max(index, 0), count - 1);
    m_CycleIndex = index;
    // The index has moved even if the object is null, so the old selection stays for now and the
    // next step goes past the gap.
    if (list[index].object != nullptr)
        SelectInstance(list[index]);
}

// Each step goes to the nearest entry, in the direction of skip, whose system differs from the
// selected one; neighbours in the same system are passed over.
void OverlayManager::DoCycleSkipSystems(int skip)
{
    const std::vector<GIDebugInstance> list = BuildInstanceList();
    const int count = static_cast<int>(list.size());
    if (count == 0 || skip == 0)
        return;
    const int step = skip > 0 ? 1 : -1;
    // A list that shrank since the last step starts from its last entry.
    m_CycleIndex = std::min(std::max(m_CycleIndex, 0), count - 1);
    // Script code may ask for billions of steps (int.MinValue has no 32-bit magnitude). After
    // the first step the walk depends on the index alone, so once an index comes round again
    // the steps left are taken modulo that loop: never more than about twice the list.
    long long remaining = skip > 0 ? static_cast<long long>(skip) : -static_cast<long long>(skip);
    // For each index, the number of the step that first landed on it, or -1.
    std::vector<long long> reachedAt(static_cast<size_t>(count), -1);
    for (long long taken = 1; remaining > 0; ++taken)
    {
        const int start = m_CycleIndex;
        int index = start;
        for (;;)
        {
            index += step;
            if (index >= count)
                index = 0;
            if (index < 0)
                index = count - 1;
            // Also ends the walk for a list of one entry, where the first move wraps straight back
            // to the start.
            if (index == start)
                return;  // every entry belongs to the current system
            if (list[index].systemHash != m_SystemHash)
                break;
        }
        m_CycleIndex = index;
        SelectInstance(list[index]);
        --remaining;
        // With three entries of different systems, index 0 and skip 10, the steps land on 1, 2, 0
        // and 1 again. The fourth finds index 1 reached at step 1, a loop of 3, and the 6 steps
        // left become 6 % 3 = 0. The walk ends at 1, as ten single steps would.
        long long& reached = reachedAt[static_cast<size_t>(index)];
        if (reached >= 0)
            remaining %= taken - reached;
        else
            reached = taken;
    }
}

void OverlayManager::ResetTextures()
{
    // The hash has to go with the texture: UpdateCachedTexture compares hashes alone and would
    // otherwise take the destroyed texture for current.
    m_CachedTextureHash = Hash128();
    DestroyCachedTexture();
}

// Makes the texture again only when the runtime's hash for this system and type has changed. The
// new hash is stored even if no texture came back, so creation isn't tried again until the hash
// changes.
void OverlayManager::UpdateCachedTexture()
{
    EnlightenRuntimeManager* runtime = EnlightenRuntimeManager::Get();
    if (runtime == nullptr)
        return;
    const Hash128 hash = runtime->GetRuntimeTextureHash(m_SystemHash, m_TexType);
    if (hash == m_CachedTextureHash)
        return;
    // Must come before the assignment below, which would otherwise lose the only pointer to the
    // old texture.
    DestroyCachedTexture();
    m_CachedTexture = runtime->CreateRuntimeTexture(m_SystemHash, m_TexType);
    m_CachedTextureHash = hash;
}

// Cycling comes first, so that the object and the texture looked up afterwards belong to the same
// selection.
void OverlayManager::RenderOverlays()
{
    if (!IsWorldPlaying() || !EnlightenRuntimeManager::IsAvailable())
        return;
    if (m_CycleMode && !m_PauseCycleMode)
    {
        const double now = GetTimeSinceStartup();
        if (now > m_NextCycleTime)
        {
            // Counted from now and not from the missed time, so a long pause costs one step and
            // not a burst of them.
            m_NextCycleTime = now + m_CycleInterval;
            DoCycleSkipInstances(1);
        }
    }
    Object* object = ResolveObject(m_ObjectID);
    if (object == nullptr)
        return;
    UpdateCachedTexture();
    Texture2D* texture = m_CachedTexture;
    if (texture == nullptr)
        return;
    // The overlay's filter mode is only borrowed for the drawing; the texture's own is put back at
    // the end.
    const int ownFilterMode = texture->GetFilterMode();
    texture->SetFilterMode(m_FilterMode);
    // Any renderer gets a world box, but only mesh renderers and terrains get a UV layout in
    // DoRenderUVOverlay.
    if (object->IsDerivedFrom(Renderer::GetClassIDStatic()))
    {
        AABB box;
        static_cast<Renderer*>(object)->GetWorldAABB(box);
        DoRenderBoundingBox(box);
    }
    else if (object->IsDerivedFrom(Terrain::GetClassIDStatic()))
    {
        Terrain& terrain = *static_cast<Terrain*>(object);
        TerrainManager* terrains = GetTerrainManager();
        DoRenderBoundingBox(terrains != nullptr ? terrains->GetWorldAABB(terrain) : terrain.GetWorldAABB());
    }
    DoRenderUVOverlay(texture, kDynamicLightmap, object, m_TexType, 1.0f);
    texture->SetFilterMode(ownFilterMode);
}

// ---------------------------------------------------------------------------------------------
// Drawing

RestoreVPAndMatrices::RestoreVPAndMatrices(GfxDevice& device)
    : m_Device(device),
      m_Viewport(device.GetViewport()),
      m_World(device.GetWorldMatrix()),
      m_View(device.GetViewMatrix()),
      m_Projection(device.GetProjectionMatrix())
{
}

// Runs on each way out of DoRenderUVOverlay, so its early returns leave the camera's viewport and
// matrices as they were.
RestoreVPAndMatrices::~RestoreVPAndMatrices()
{
    m_Device.SetViewport(m_Viewport);
    m_Device.SetWorldMatrix(m_World);
    m_Device.SetViewMatrix(m_View);
    m_Device.SetProjectionMatrix(m_Projection);
}

// Both vectors get the same value, so callers needn't know which of them the shader reads. The
// indices are looked up once, on the first call.
void SetStaticAndDynamicLightmapScaleAndOffset(const Vector4f& scaleOffset)
{
    static const int kStatic = BuiltinVectorIndex("derud_LightmapST");
    static const int kDynamic = BuiltinVectorIndex("derud_DynamicLightmapST");
    BuiltinShaderParamValues& values = GetGfxDevice().GetBuiltinParamValues();
    if (kStatic >= 0)
        values.SetVectorParam(kStatic, scaleOffset);
    if (kDynamic >= 0)
        values.SetVectorParam(kDynamic, scaleOffset);
}

const ChannelAssigns* ApplyTextureUVShader(Texture* texture, GITextureType texType, const Vector4f& scaleOffset)
{
    Derud::Material* material = GetMaterial(kTextureUVShader);
    if (material == nullptr)
        return nullptr;
    const bool gamma = GetActiveColorSpace() != kLinearColorSpace;
    // These values stay for every texture type that the switch doesn't name.
    float decode = -1.0f, toLinear = 0.0f;
    switch (static_cast<int>(texType))
    {
        case kGIEmissiveTexture:
            decode = 97.0f;
            // The conversion is asked for only when the active colour space isn't linear, and only
            // for the emissive and irradiance types.
            toLinear = gamma ? 1.0f : 0.0f;
            break;
        case kGIIrradianceTexture:
            decode = 5.0f;
            toLinear = gamma ? 1.0f : 0.0f;
            break;
        case 5:
            decode = 5.0f;
            break;
        default:
            break;
    }
    const bool staticUV1 = texType == 5 || texType == 6;
    material->SetTexture(Property("_MainTex"), texture);
    material->SetFloat(Property("_StaticUV1"), staticUV1 ? 1.0f : 0.0f);
    material->SetColor(Property("_Decode_HDR"), ColorRGBAf(decode, 1.0f, 0.0f, 0.0f));
    material->SetFloat(Property("_ConvertToLinearSpace"), toLinear);
    SetStaticAndDynamicLightmapScaleAndOffset(scaleOffset);
    return SetPass(*material);
}

const ChannelAssigns* ApplyColoredShader(const ColorRGBAf& color)
{
    Derud::Material* material = GetMaterial(kColoredShader);
    if (material == nullptr)
        return nullptr;
    material->SetColor(Property("_Color"), color);
    return SetPass(*material);
}

// Lightmap types other than static and dynamic give null, which stops the mesh and terrain
// overlays before they draw.
const ChannelAssigns* ApplyUVsAsPositionsShader(const ColorRGBAf& color, const Vector4f& scaleOffset, LightmapType type)
{
    if (type != kStaticLightmap && type != kDynamicLightmap)
        return nullptr;
    Derud::Material* material = GetMaterial(kUVsAsPositionsShader);
    if (material == nullptr)
        return nullptr;
    material->SetColor(Property("_Color"), color);
    material->SetFloat(Property("_StaticUV1"), type == kStaticLightmap ? 1.0f : 0.0f);
    SetStaticAndDynamicLightmapScaleAndOffset(scaleOffset);
    return SetPass(*material);
}

// Expects the pass and the world matrix to be set already, as DoRenderBoundingBox does; it only
// sends lines.
void RenderBoundingBox(GfxDevice& device, const AABB& box)
{
    const Vector3f centre = box.GetCenter();
    // One percent larger about the centre, so an extent of 10 becomes 10.1 and the lines stay
    // clear of faces that lie on the bounds.
    const Vector3f extent = box.GetExtent() * 1.01f;
    const Vector3f lo = centre - extent, hi = centre + extent;
    // The bottom and top faces, each one list of four segments.
    for (float y : {lo.y, hi.y})
    {
        const Vector3f corners[4] = {Vector3f(lo.x, y, lo.z), Vector3f(hi.x, y, lo.z), Vector3f(hi.x, y, hi.z), Vector3f(lo.x, y, hi.z)};
        device.ImmediateBegin(kPrimitiveLines, nullptr);
        for (int i = 0; i < 4; ++i)
        {
            const Vector3f& a = corners[i];
            // The remainder closes the loop: 0-1, 1-2, 2-3, 3-0.
            const Vector3f& b = corners[(i + 1) % 4];
            device.ImmediateColor(1, 1, 1, 1);
            device.ImmediateVertex(a.x, a.y, a.z);
            device.ImmediateColor(1, 1, 1, 1);
            device.ImmediateVertex(b.x, b.y, b.z);
        }
        device.ImmediateEnd();
    }
    // The four vertical edges, a list each.
    const float xs[4] = {lo.x, hi.x, hi.x, lo.x};
    // Read together with xs, entry by entry, these go round the same four corners as the faces
    // above.
    const float zs[4] = {lo.z, lo.z, hi.z, hi.z};
    for (int i = 0; i < 4; ++i)
    {
        device.ImmediateBegin(kPrimitiveLines, nullptr);
        device.ImmediateColor(1, 1, 1, 1);
        device.ImmediateVertex(xs[i], lo.y, zs[i]);
        device.ImmediateColor(1, 1, 1, 1);
        device.ImmediateVertex(xs[i], hi.y, zs[i]);
        device.ImmediateEnd();
    }
}

void DoRenderBoundingBox(const AABB& box)
{
    GfxDevice& device = GetGfxDevice();
    // A copy, because the device's matrix is replaced on the next line. The box is already in
    // world space and needs the identity, while the camera's view and projection stay in force.
    const Matrix4x4f world = device.GetWorldMatrix();
    device.SetWorldMatrix(Matrix4x4f::identity);
    if (ApplyColoredShader(kUVColor) != nullptr)
        RenderBoundingBox(device, box);
    device.SetWorldMatrix(world);
}

void DoRenderMeshRendererUVOverlay(LightmapType type, MeshRenderer* renderer)
{
    if (renderer == nullptr)
        return;
    // Scale 1 and offset 0: the UVs as they are, kept when the mapping has no entry for the
    // renderer.
    Vector4f st(1, 1, 0, 0);
    if (type == kDynamicLightmap)
    {
        const EnlightenSceneMapping* mapping = SceneMapping();
        if (const EnlightenRendererInformation* info = mapping != nullptr ? mapping->GetRendererInformation(renderer->GetInstanceID()) : nullptr)
            st = mapping->GetDynamicLightmapSTInSystem(renderer, *info);
    }
    else if (type == kStaticLightmap && renderer->GetStaticBatchIndex() == 0)
    {
        // A renderer with a static batch index other than 0 doesn't get here and keeps the
        // identity transform.
        st = renderer->GetLightmapST(kStaticLightmap);
    }
    const ChannelAssigns* channels = ApplyUVsAsPositionsShader(kUVColor, st, type);
    if (channels == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    // Switched on only after the last early return, so it is always switched off again below.
    device.SetWireframe(true);
    for (int i = 0; i < renderer->GetMaterialCount(); ++i)
        renderer->Render(renderer->GetSubsetIndex(i), *channels);
    device.SetWireframe(false);
}

// Draws the terrain through its Enlighten proxy mesh, and nothing if there is none. For the
// dynamic type, the transform within the system replaces the terrain's own when the mapping knows
// the terrain.
void DoRenderTerrainUVOverlay(LightmapType type, Terrain* terrain)
{
    if (terrain == nullptr)
        return;
    Vector4f st = terrain->GetLightmapSTConsideringDynamicUVRect(type);
    if (type == kDynamicLightmap)
    {
        const EnlightenSceneMapping* mapping = SceneMapping();
        if (const EnlightenRendererInformation* info = mapping != nullptr ? mapping->GetRendererInformation(terrain->GetInstanceID()) : nullptr)
            st = info->dynamicLightmapSTInSystem;
    }
    ITerrainManager* terrains = GetITerrainManager();
    Mesh* mesh = terrains != nullptr ? terrains->GetEnlightenProxyMesh(terrain) : nullptr;
    if (mesh == nullptr)
        return;
    const ChannelAssigns* channels = ApplyUVsAsPositionsShader(kUVColor, st, type);
    if (channels == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    device.SetWireframe(true);
    DrawUtil::DrawMeshRaw(*channels, *mesh, 0);
    device.SetWireframe(false);
}

void DoRenderUVOverlay(Texture2D* texture, LightmapType type, Object* object, GITextureType texType, float scale)
{
    if (texture == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    // Has to come before the first change to the device, since it saves the state it finds here.
    RestoreVPAndMatrices restore(device);
    ScreenManager* screen = GetScreenManagerPtr();
    const OverlayLayout layout = ComputeOverlayLayout(screen != nullptr ? screen->GetWidth() : 0, screen != nullptr ? screen->GetHeight() : 0,
                                                      texture->GetDataWidth(), texture->GetDataHeight(), scale);
    if (layout.texture.width <= 0 || layout.texture.height <= 0)
        return;
    const RectInt textureRect = OffsetForDevice(device, layout.texture);
    const RectInt borderRect = OffsetForDevice(device, layout.border);
    Matrix4x4f projection;
    // Both axes run from 0 to 1, so the unit quad fills whatever viewport is set, and the viewport
    // alone places the border and the texture.
    projection.SetOrtho(0.0f, 1.0f, 1.0f, 0.0f, -1.0f, 1.0f);
    device.SetProjectionMatrix(projection);
    device.SetViewMatrix(Matrix4x4f::identity);
    device.SetWorldMatrix(Matrix4x4f::identity);

    const ChannelAssigns* channels = ApplyColoredShader(layout.borderColor);
    if (channels == nullptr)
        return;
    device.SetViewport(borderRect);
    // The border is a filled quad, so it has to be drawn before the texture that covers its
    // middle.
    DrawUnitQuad(device, channels);
    channels = ApplyTextureUVShader(texture, texType, Vector4f(1, 1, 0, 0));
    if (channels == nullptr)
        return;
    device.SetViewport(textureRect);
    DrawUnitQuad(device, channels);

    // At its own size the texture is shown without the UV layout. Otherwise the layout is drawn in
    // the viewport and projection still set for the texture, which is what lines the two up.
    if (object == nullptr || !(scale > 0.0f))
        return;
    if (object->IsDerivedFrom(MeshRenderer::GetClassIDStatic()))
        DoRenderMeshRendererUVOverlay(type, static_cast<MeshRenderer*>(object));
    else if (object->IsDerivedFrom(Terrain::GetClassIDStatic()))
        DoRenderTerrainUVOverlay(type, static_cast<Terrain*>(object));
}
