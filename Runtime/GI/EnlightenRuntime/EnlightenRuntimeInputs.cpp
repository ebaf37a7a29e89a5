#include "Runtime/GI/EnlightenRuntime/EnlightenRuntimeInputs.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/LightmapSettings.h"
#include "Runtime/GI/GIEnvironment.h"
#include "Runtime/GI/GILights.h"

namespace
{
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
    for (Light* light : lights)
        out.push_back(LightData{ComputeHashForLight(*light), light->GetInstanceID()});
}

void EnlightenRuntimeInputs::SetEnlightenLight(const Hash128& hash, int instanceID, Enlighten::CpuUpdateManager& manager)
{
    const Light* light = GetLightFromInstanceId(instanceID);
    if (light == nullptr)
        return;
    m_Target = &manager;
    ::SetEnlightenLight(hash, *light, this);
    m_Target = nullptr;
}

const float* EnlightenRuntimeInputs::GetFalloffTable() const
{
    return m_Runtime.GetFalloffTable()->m_Samples;
}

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
    input.m_Position = Geo::v128{light.position.x, light.position.y, light.position.z, 1.0f};
    input.m_Direction = Geo::v128{light.direction.x, light.direction.y, light.direction.z, 0.0f};
    input.m_Range = light.range;
    if (input.m_Type == Enlighten::LIGHT_SPOT)
    {
        input.m_CosOuterAngle = std::cos(light.outerAngle * 0.5f);
        input.m_CosInnerAngle = std::cos(light.innerAngle * 0.5f);
    }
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
        ChartMaskView& view = m_ChartMasks[hash];
        view = ChartMaskView{data->chartMask->texels, data->chartMask->width, data->chartMask->height};
        system.chartMask = &view;
    }
    return ::UpdateAlbedo(system, updateEmissive, includeBakedEmissive, this);
}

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
    const std::vector<Geo::v128> exact = DynamicEmissionTexels(inputs);
    if (exact.empty())
        return Enlighten::InitialiseEmissiveBufferFromTexture(data->GetDynamicMaterialWorkspace(), data->materialData, sampler, inputs.emissiveRange,
                                                               0, data->GetEmissiveBuffer());
    Enlighten::LinearTextureSampler colours;
    colours.m_Texels = exact.data();
    colours.m_Width = width;
    colours.m_Height = height;
    colours.m_RowPitch = width * static_cast<int>(sizeof(Geo::v128));
    return Enlighten::InitialiseEmissiveBufferFromTexture(data->GetDynamicMaterialWorkspace(), data->materialData, sampler, colours,
                                                           inputs.emissiveRange, 0, data->GetEmissiveBuffer());
}

// The solver knows clusters, not renderers: a renderer's emission is the colour of the texels it
// covers in its rectangle of the system's lightmap (its placement in the mapping). The colour is
// kept apart and handed to the solver, as the number it is, beside the rendered image each time
// the solver's emission is made from it.
bool EnlightenRuntimeInputs::SetMaterialEmissiveColour(const Hash128& system, const Hash128& instance, const ColorRGBAf& linearColor)
{
    auto found = m_AlbedoSystems.find(system);
    const EnlightenSceneMapping* mapping = CurrentMapping();
    if (found == m_AlbedoSystems.end() || mapping == nullptr)
        return false;
    const AlbedoSystem& albedo = found->second;
    const size_t texels = static_cast<size_t>(albedo.albedoWidth) * albedo.albedoHeight;
    if (texels == 0 || albedo.emissiveTexels.size() != texels * 4)
        return false;
    for (const EnlightenRendererInformation& info : mapping->m_Renderers)
        if (info.instanceHash.hash == instance)
        {
            m_DynamicEmission[system][instance] = linearColor;
            return true;
        }
    return false;
}

std::vector<Geo::v128> EnlightenRuntimeInputs::DynamicEmissionTexels(const GIAlbedoInputs& inputs) const
{
    const int w = inputs.width, h = inputs.height;
    auto colours = m_DynamicEmission.find(inputs.system);
    const EnlightenSceneMapping* mapping = CurrentMapping();
    if (colours == m_DynamicEmission.end() || colours->second.empty() || mapping == nullptr || inputs.albedo == nullptr || w <= 0 || h <= 0)
        return {};
    std::vector<Geo::v128> out(static_cast<size_t>(w) * h);
    for (const EnlightenRendererInformation& info : mapping->m_Renderers)
    {
        auto colour = colours->second.find(info.instanceHash.hash);
        if (colour == colours->second.end())
            continue;
        const ColorRGBAf& c = colour->second;
        const Geo::v128 texel{c.r, c.g, c.b, 1.0f};
        const Vector4f st = info.dynamicLightmapSTInSystem;
        const int x0 = std::clamp(static_cast<int>(std::floor(st.z * w)), 0, w), x1 = std::clamp(static_cast<int>(std::ceil((st.z + st.x) * w)), 0, w);
        const int y0 = std::clamp(static_cast<int>(std::floor(st.w * h)), 0, h), y1 = std::clamp(static_cast<int>(std::ceil((st.w + st.y) * h)), 0, h);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
            {
                const size_t at = static_cast<size_t>(y) * w + x;
                if (inputs.albedo[at * 4 + 3] != 0)
                    out[at] = texel;
            }
    }
    return out;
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
