/*
 * Feeds the solver from the scene by standing between the runtime manager and the engine's GI
 * functions. The manager calls a method here, which calls the free function of the same name with
 * this object as receiver, and that function calls back with converted lights or rendered images.
 * The callbacks write into the buffers of the system's SystemCoreData, and ApplyAlbedoData finally
 * returns to the manager to queue them for the solver. Rendered images and chart masks are kept by
 * input system hash, so UpdateAlbedo must have run for a system before FastUpdateEmissive can
 * change a colour in it.
 */
#include "Runtime/GI/EnlightenRuntime/EnlightenRuntimeInputs.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Allocator/TempArray.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/LightmapSettings.h"
#include "Runtime/GI/GIEnvironment.h"
#include "Runtime/GI/GILights.h"

namespace
{
// Points into the current settings object, so it is fetched again in each call and not stored.
// Null means there are no lightmap settings.
const EnlightenSceneMapping* CurrentMapping()
{
    LightmapSettings* settings = GetLightmapSettingsPtr();
    return settings != nullptr ? &settings->GetEnlightenSceneMapping() : nullptr;
}

}

void EnlightenRuntimeInputs::ExtractLights(dynamic_array<LightData>& out)
{
    out.clear();
    dynamic_array<Light*> lights(kMemDynamicArray);
    ::ExtractLights(lights, kLightmappingRealtimeOnly);
    // The hash serves as the light's identity: when it changes, the manager's UpdateLights removes
    // the old light and adds it again under the new hash.
    for (Light* light : lights)
        out.push_back(LightData{ComputeHashForLight(*light), light->GetInstanceID()});
}

void EnlightenRuntimeInputs::SetEnlightenLight(const Hash128& hash, int instanceID, Enlighten::CpuUpdateManager& manager)
{
    // The light is looked up by instance id at the moment of use; one that no longer exists is
    // skipped without a message.
    const Light* light = GetLightFromInstanceId(instanceID);
    if (light == nullptr)
        return;
    // The free function answers through UpdateLight, which has no manager parameter, so the target
    // is held here for the length of the call. Outside it the target is null and UpdateLight does
    // nothing.
    m_Target = &manager;
    ::SetEnlightenLight(hash, *light, this);
    m_Target = nullptr;
}

const float* EnlightenRuntimeInputs::GetFalloffTable() const
{
    return m_Runtime.GetFalloffTable()->m_Samples;
}

// Angles arrive as full cone angles in radians: an outer angle of pi / 2 becomes cos(pi / 4),
// about 0.707. A kind that is neither spot nor directional is sent as a point light.
Enlighten::InputLight EnlightenRuntimeInputs::MakeInputLight(const GISolverLight& light)
{
    Enlighten::InputLight input;
    input.m_Id = Hash128ToGuid(light.id);
    switch (light.kind)
    {
        case kGISolverSpotLight: input.m_Type = Enlighten::LIGHT_SPOT; break;
        case kGISolverDirectionalLight: input.m_Type = Enlighten::LIGHT_DIRECTIONAL; break;
        default: input.m_Type = Enlighten::LIGHT_POINT; break;
    }
    input.m_Colour = Geo::v128{light.color.r, light.color.g, light.color.b, light.color.a};
    // The fourth component is 1 for a position and 0 for a direction.
    input.m_Position = Geo::v128{light.position.x, light.position.y, light.position.z, 1.0f};
    input.m_Direction = Geo::v128{light.direction.x, light.direction.y, light.direction.z, 0.0f};
    input.m_Range = light.range;
    if (input.m_Type == Enlighten::LIGHT_SPOT)
    {
        input.m_CosOuterAngle = std::cos(light.outerAngle * 0.5f);
        input.m_CosInnerAngle = std::cos(light.innerAngle * 0.5f);
    }
    // Without a table the samples keep whatever InputLight was constructed with.
    if (light.falloffTable != nullptr)
        std::copy(light.falloffTable, light.falloffTable + Enlighten::InputLightFalloffTable::kSampleCount, input.m_Falloff.m_Samples);
    return input;
}

void EnlightenRuntimeInputs::UpdateLight(const GISolverLight& light)
{
    if (m_Target != nullptr)
        m_Target->EnqueueAddLight(MakeInputLight(light));
}

Hash128 EnlightenRuntimeInputs::ComputeEnvironmentLightingHash()
{
    return ::ComputeEnvironmentLightingHash();
}

bool EnlightenRuntimeInputs::GenerateEnvironmentData(int resolution, Geo::v128* texels)
{
    static_assert(sizeof(Geo::v128) == 4 * sizeof(float), "an environment texel is four floats");
    return texels != nullptr && ::GenerateEnvironmentData(resolution, reinterpret_cast<float*>(texels));
}

// Systems have two names. The input system hash, taken as a guid, leads to the radiosity hash, and
// that one finds the data. A zero hash means the manager has no such system loaded, and data
// without a core counts as absent.
SystemCoreData* EnlightenRuntimeInputs::DataOfInputSystem(const Hash128& inputSystemHash)
{
    const Hash128 radiosity = m_Runtime.GetSystemHash(Hash128ToGuid(inputSystemHash));
    if (radiosity == Hash128())
        return nullptr;
    SystemCoreData* data = m_Runtime.GetDataManager().GetSystemData(radiosity);
    return data != nullptr && data->systemCore != nullptr ? data : nullptr;
}

bool EnlightenRuntimeInputs::UpdateAlbedo(const Geo::GeoGuid& inputSystem, bool updateEmissive, bool includeBakedEmissive)
{
    const Hash128 hash = GuidToHash128(inputSystem);
    SystemCoreData* data = DataOfInputSystem(hash);
    const EnlightenSceneMapping* mapping = CurrentMapping();
    int width = 0, height = 0;
    if (data == nullptr || mapping == nullptr || !data->GetAlbedoSize(width, height))
        return false;
    // The entry is reused from one update to the next, so its object list is emptied before it is
    // collected again.
    AlbedoSystem& system = m_AlbedoSystems[hash];
    system.system = hash;
    system.albedoWidth = width;
    system.albedoHeight = height;
    system.objects.clear();
    if (!CollectAlbedoObjects(*mapping, hash, system.objects))
        return false;
    system.chartMask = nullptr;
    if (data->chartMask != nullptr && data->chartMask->texels != nullptr)
    {
        // AlbedoSystem keeps a pointer to this view, so the view lives in a map of its own:
        // std::map entries do not move when others are added.
        ChartMaskView& view = m_ChartMasks[hash];
        view = ChartMaskView{data->chartMask->texels, data->chartMask->width, data->chartMask->height};
        system.chartMask = &view;
    }
    return ::UpdateAlbedo(system, updateEmissive, includeBakedEmissive, this);
}

// Finds the first renderer record with this instance hash and a valid system, then recolours that
// system's kept images instead of rendering the materials again.
bool EnlightenRuntimeInputs::FastUpdateEmissive(const Geo::GeoGuid& instance, SystemCoreData* data, const ColorRGBAf& colour)
{
    const EnlightenSceneMapping* mapping = CurrentMapping();
    if (data == nullptr || mapping == nullptr)
        return false;
    const Hash128 instanceHash = GuidToHash128(instance);
    for (const EnlightenRendererInformation& info : mapping->m_Renderers)
    {
        if (info.instanceHash.hash != instanceHash || info.systemId < 0 || static_cast<size_t>(info.systemId) >= mapping->m_Systems.size())
            continue;
        auto system = m_AlbedoSystems.find(mapping->m_Systems[info.systemId].inputSystemHash.hash);
        if (system == m_AlbedoSystems.end())
            return false;  // its materials were never rendered: the next render brings the colour
        return ::FastUpdateEmissive(instanceHash, &system->second, colour, this);
    }
    return false;
}

// The range must be above zero. With range 5 and a peak of 1.25, m is 0.25 and 63.75 rounds up to
// 64, so scale is about 1.255; the peak is stored as 254 and a channel of 0.5 as 102.
void EnlightenRuntimeInputs::EncodeEmissiveAsRgbm(const uint8_t* texels, int count, float range, uint32_t* out)
{
    for (int i = 0; i < count; ++i)
    {
        const uint8_t* t = texels + static_cast<size_t>(i) * 4;
        float e[3];
        for (int c = 0; c < 3; ++c)
            e[c] = DecodeGIEmissive(t[c], range);
        const float peak = std::max(e[0], std::max(e[1], e[2]));
        uint8_t rgbm[4] = {0, 0, 0, 0};
        if (t[3] != 0 && peak > 0.0f)
        {
            const float m = std::min(1.0f, peak / range);
            // Rounding up keeps scale at or above the peak, so the brightest channel does not run
            // past 255. The lower limit of 1 keeps the division below away from zero.
            rgbm[3] = static_cast<uint8_t>(std::clamp(std::ceil(m * 255.0f), 1.0f, 255.0f));
            const float scale = range * (rgbm[3] / 255.0f);
            for (int c = 0; c < 3; ++c)
                rgbm[c] = static_cast<uint8_t>(std::clamp(e[c] / scale * 255.0f + 0.5f, 0.0f, 255.0f));
        }
        std::memcpy(out + i, rgbm, 4);
    }
}

uint32_t* EnlightenRuntimeInputs::AlbedoTextureDataFor(const GIAlbedoInputs& inputs, SystemCoreData*& data)
{
    data = DataOfInputSystem(inputs.system);
    int width = 0, height = 0;
    // The size test protects StoreAlbedo, which copies by the inputs' size into an image allocated
    // for the system's size.
    if (data == nullptr || inputs.albedo == nullptr || !data->GetAlbedoSize(width, height) || width != inputs.width || height != inputs.height)
        return nullptr;
    return data->GetAlbedoTextureData();
}

bool EnlightenRuntimeInputs::StoreAlbedo(const GIAlbedoInputs& inputs)
{
    SystemCoreData* data = nullptr;
    uint32_t* image = AlbedoTextureDataFor(inputs, data);
    if (image == nullptr)
        return false;
    std::memcpy(image, inputs.albedo, static_cast<size_t>(inputs.width) * inputs.height * 4);
    return true;
}

// Reads the stored image, not inputs.albedo, so StoreAlbedo has to run first for the same inputs.
bool EnlightenRuntimeInputs::InitialiseAlbedo(const GIAlbedoInputs& inputs)
{
    SystemCoreData* data = nullptr;
    uint32_t* image = AlbedoTextureDataFor(inputs, data);
    if (image == nullptr)
        return false;
    const int width = inputs.width, height = inputs.height;
    Enlighten::TextureSampler sampler;
    sampler.m_Texels = image;
    sampler.m_Width = width;
    sampler.m_Height = height;
    sampler.m_RowPitch = width * 4;
    return Enlighten::InitialiseAlbedoBufferFromTexture(data->GetDynamicMaterialWorkspace(), data->materialData, sampler, 0,
                                                         data->GetAlbedoBuffer());
}

bool EnlightenRuntimeInputs::InitialiseEmissive(const GIAlbedoInputs& inputs)
{
    SystemCoreData* data = DataOfInputSystem(inputs.system);
    int width = 0, height = 0;
    // Written as a negated comparison so that a NaN range is refused along with zero and negative
    // ones.
    if (data == nullptr || inputs.emissive == nullptr || !(inputs.emissiveRange > 0.0f) || !data->GetAlbedoSize(width, height) ||
        width != inputs.width || height != inputs.height)
        return false;
    uint32_t* image = data->GetEmissiveTextureData();
    if (image == nullptr)
        return false;
    EncodeEmissiveAsRgbm(inputs.emissive, width * height, inputs.emissiveRange, image);
    Enlighten::TextureSampler sampler;
    sampler.m_Texels = image;
    sampler.m_Width = width;
    sampler.m_Height = height;
    sampler.m_RowPitch = width * 4;
    // The clusters of material instances given a colour emit it; the workspace keeps the colours.
    return Enlighten::InitialiseEmissiveBufferFromTexture(data->GetDynamicMaterialWorkspace(), data->materialData, sampler, inputs.emissiveRange, 0,
                                                           data->GetEmissiveBuffer());
}

// Tells the renderer beforehand whether the later steps have somewhere to write. The albedo image
// and buffer count only when albedo is asked for; the emissive ones and the workspace are needed
// in both cases.
bool EnlightenRuntimeInputs::PrepareSurfaceBuffers(const Hash128& system, bool albedo)
{
    SystemCoreData* data = DataOfInputSystem(system);
    if (data == nullptr || data->materialData == nullptr)
        return false;
    if (albedo && (data->GetAlbedoTextureData() == nullptr || data->GetAlbedoBuffer() == nullptr))
        return false;
    return data->GetEmissiveTextureData() != nullptr && data->GetEmissiveBuffer() != nullptr && data->GetDynamicMaterialWorkspace() != nullptr;
}

bool EnlightenRuntimeInputs::SetMaterialEmissiveColour(const Hash128& system, const Hash128& instance, const ColorRGBAf& linearColor)
{
    SystemCoreData* data = DataOfInputSystem(system);
    Enlighten::DynamicMaterialWorkspace* workspace = data != nullptr ? data->GetDynamicMaterialWorkspace() : nullptr;
    if (workspace == nullptr || data->GetEmissiveBuffer() == nullptr)
        return false;
    const uint32_t bytes = Enlighten::CalcMaterialGuidsLookupWorkspaceSize(data->materialData);
    if (bytes == 0)
        return false;
    // Rounds the byte count up to whole vectors: 20 bytes need (20 + 15) / 16 = 2 of them. Using
    // vectors as elements also gives the workspace their alignment.
    TempArray<Geo::v128> lookup((bytes + sizeof(Geo::v128) - 1) / sizeof(Geo::v128));
    if (lookup.data == nullptr)
        return false;
    const Geo::GeoGuid material = Hash128ToGuid(instance);
    const Geo::v128 colour{linearColor.r, linearColor.g, linearColor.b, linearColor.a};
    // The order matters: the material's emission is made dynamic first, and a failure there skips
    // setting the colour.
    return Enlighten::InitialiseMaterialEmissiveAsDynamic(data->materialData, workspace, lookup.data, material, Geo::kInvalidGuid, Geo::kInvalidGuid) &&
           Enlighten::SetMaterialEmissiveColour(data->materialData, workspace, lookup.data, material, Geo::kInvalidGuid, Geo::kInvalidGuid, colour);
}

bool EnlightenRuntimeInputs::ApplyAlbedoData(const Hash128& system)
{
    return m_Runtime.ApplyAlbedoData(Hash128ToGuid(system));
}

const AlbedoSystem* EnlightenRuntimeInputs::GetAlbedoSystem(const Hash128& inputSystemHash) const
{
    auto found = m_AlbedoSystems.find(inputSystemHash);
    return found != m_AlbedoSystems.end() ? &found->second : nullptr;
}
