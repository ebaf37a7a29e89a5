/*
 * Picks the lights that take part in GI, gives lights and materials content hashes, translates a
 * light into the solver's terms and finds objects by instance id. The hashes are built as chains:
 * each HashInto call is seeded with the result of the one before, so the order of the calls is
 * part of the result, and adding, dropping or moving one changes every such hash.
 * SetEnlightenLight takes the hash from its caller and passes it on as the light's id. No state is
 * kept here; the light manager and the object map are looked up on each call.
 */
#include "Runtime/GI/GILights.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/LightManager.h"
#include "Runtime/Graphics/Renderer/Renderer.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Utilities/SpookyV2.h"

namespace
{
// The cast cuts towards zero, so 1.0 gives 1000.5 and then 1000, while -1.0 gives -999.5 and then
// -999. The results serve only as hash input, where equal inputs giving equal integers is what
// counts.
int32_t Quantise(float v)
{
    return (int32_t)(v * 1000.0f + 0.5f);
}

int GIModeOf(const Light& light)
{
    return light.GetType() == kLightArea ? kLightmappingBakedOnly : light.GetLightmappingMode();
}
}

// HashValueInto passes a value's raw bytes here, so a type with padding would let stray bytes into
// the hash.
void HashInto(Hash128& hash, const void* data, size_t size)
{
    SpookyHash::Hash128(data, size, &hash.hashData.u64[0], &hash.hashData.u64[1]);
}

Vector4f Vector3fToV128(const Vector3f& v, float w)
{
    return Vector4f(v.x, v.y, v.z, w);
}

// The pointers are borrowed from the light manager's list, so the array must not be used after a
// light in it is destroyed.
int ExtractLights(dynamic_array<Light*>& out, int mask, bool includeAll)
{
    LightManager* manager = GetLightManagerPtr();
    if (manager == nullptr)
        return 0;
    int appended = 0;
    for (ListElement& element : manager->GetAllLights())
    {
        Light& light = LightManager::LightOf(element);
        if (light.IsPersistent() || !light.GetEnabled())
            continue;
        const Derud::GameObject* owner = light.GetGameObjectPtr();
        if (owner == nullptr || !owner->IsActive())
            continue;
        const int mode = GIModeOf(light);
        // Every bit of the mode must be in the mask: with mask 6, mode 4 passes, mode 5 is skipped
        // because 5 & 6 is 4, and mode 0 always passes.
        if (!includeAll && (mode & mask) != mode)
            continue;
        out.push_back(&light);
        ++appended;
    }
    return appended;
}

Hash128 QuantisedMatrixHash(const Matrix4x4f& matrix)
{
    int32_t q[16];
    for (int i = 0; i < 16; ++i)
        q[i] = Quantise(matrix.m_Data[i]);
    Hash128 hash;
    HashInto(hash, q, sizeof(q));
    return hash;
}

Hash128 QuantisedVectorHash(const Vector3f& vector)
{
    // The vector (0, 0, -1) becomes {0, 0, -999}, hashed as 12 bytes.
    const int32_t q[3] = {Quantise(vector.x), Quantise(vector.y), Quantise(vector.z)};
    Hash128 hash;
    HashInto(hash, q, sizeof(q));
    return hash;
}

Hash128 ComputeHashForLight(const Light& light)
{
    const SharedLightData& data = light.GetLightData();
    Hash128 hash;
    HashValueInto(hash, (int32_t)data.m_Type);
    // A copy, so clearing the translation below leaves the light's shared data untouched.
    Matrix4x4f worldToLocal = data.m_WorldToLocal;
    if (data.m_Type == kLightDirectional)
    {
        // Only a directional light's rotation lights the scene.
        worldToLocal.m_Data[12] = worldToLocal.m_Data[13] = worldToLocal.m_Data[14] = 0.0f;
        worldToLocal.m_Data[15] = 1.0f;
    }
    HashValueInto(hash, QuantisedMatrixHash(worldToLocal));
    // From here on values go in unrounded, unlike the matrix: an intensity of 1.0 and one of
    // 1.0001 give different hashes.
    HashValueInto(hash, data.m_Range);
    HashValueInto(hash, data.m_SpotAngle);
    HashValueInto(hash, data.m_Color);
    HashValueInto(hash, data.m_Intensity);
    HashValueInto(hash, light.GetBounceIntensity());
    HashValueInto(hash, (int32_t)data.m_Shadows.m_Type);
    // Room for two more 4-byte and one 8-byte property, zero for now, so hashes keep their form.
    HashValueInto(hash, (int32_t)0);
    HashValueInto(hash, (int32_t)0);
    HashValueInto(hash, (int64_t)0);
    return hash;
}

ColorRGBAf GetIndirectIntensity(const Light& light)
{
    // The scale is applied before the conversion to linear, so colour 0.5 with intensity 2 and
    // bounce 1 reaches full linear 1.0.
    const float scale = light.GetIntensity() * light.GetBounceIntensity();
    const ColorRGBAf& color = light.GetColor();
    return ColorRGBAf(GammaToLinearSpace(color.r * scale), GammaToLinearSpace(color.g * scale), GammaToLinearSpace(color.b * scale),
                      color.a * scale);
}

Vector4f GetEnlightenLightDirection(const Light& light)
{
    if (light.GetType() == kLightPoint)
        return Vector4f(0, 0, 0, 0);
    return Vector3fToV128(light.GetLightData().GetForwardAxis(), 0.0f);
}

bool SetEnlightenLight(const Hash128& hash, const Light& light, IGILightReceiver* receiver)
{
    // On every false return the receiver gets no call, so a light it was given earlier is neither
    // updated nor removed by this.
    if (receiver == nullptr || light.GetBounceIntensity() == 0.0f)
        return false;
    GISolverLight solver;
    switch (light.GetType())
    {
        case kLightSpot: solver.kind = kGISolverSpotLight; break;
        case kLightDirectional: solver.kind = kGISolverDirectionalLight; break;
        case kLightPoint: solver.kind = kGISolverPointLight; break;
        default: return false;
    }
    // The id follows the content: once a property in the hash changes, the same light arrives
    // under a new id.
    solver.id = hash;
    solver.color = GetIndirectIntensity(light);
    solver.position = Vector3fToV128(light.GetLightData().GetWorldPosition(), 1.0f);
    solver.direction = GetEnlightenLightDirection(light);
    solver.range = light.GetRange();
    solver.falloffTable = receiver->GetFalloffTable();
    if (solver.kind == kGISolverSpotLight)
    {
        const float kPi = 3.1415927f;
        const float angle = light.GetSpotAngle();
        // Dividing by 360 below halves the angle as it converts to radians. A 90 degree spot gets
        // an outer angle of 1.571 and an inner one of 2 x atan(0.71875), about 1.246.
        solver.outerAngle = angle * kPi / 180.0f;
        // The inner cone where the spot's falloff starts, as the direct lighting draws it.
        solver.innerAngle = (float)(2.0 * std::atan(0.71875 * std::tan((double)angle * (double)kPi / 360.0)));
    }
    // The solver light is a local, so a receiver that queues the update has to copy it.
    receiver->UpdateLight(solver);
    return true;
}

namespace gi
{
bool HasBakedEmissive(const Derud::Material& material)
{
    const unsigned flags = material.GetGlobalIlluminationFlags();
    // The black flag wins: flags 2 count as baked emissive, flags 6 do not.
    return (flags & kBakedEmissive) != 0 && (flags & kEmissiveIsBlack) == 0;
}

bool HasRealtimeEmissive(const Derud::Material& material)
{
    const unsigned flags = material.GetGlobalIlluminationFlags();
    return (flags & kRealtimeEmissive) != 0 && (flags & kEmissiveIsBlack) == 0;
}

namespace
{
// Hashes the name's characters, so the result rests on the text alone. A null name leaves the hash
// at its starting value.
Hash128 NameHash(DuvoraDod::FastPropertyName name)
{
    Hash128 hash;
    const char* text = name.GetName();
    if (text != nullptr)
        HashInto(hash, text, std::strlen(text));
    return hash;
}
}

Hash128 ComputeAllPropsHash(const Derud::Material* material)
{
    if (material == nullptr)
        return Hash128();
    const DerudPropertySheet& sheet = material->GetSavedProperties();
    // Textures, floats and colours share one list, each entry a hash of the name and then the
    // value, so a value cannot move to another name unnoticed.
    dynamic_array<Hash128> properties;
    for (const auto& [name, env] : sheet.m_TexEnvs)
    {
        Hash128 hash = NameHash(name);
        HashValueInto(hash, env.m_Scale);
        HashValueInto(hash, env.m_Offset);
        properties.push_back(hash);
    }
    for (const auto& [name, value] : sheet.m_Floats)
    {
        Hash128 hash = NameHash(name);
        HashValueInto(hash, value);
        properties.push_back(hash);
    }
    for (const auto& [name, value] : sheet.m_Colors)
    {
        Hash128 hash = NameHash(name);
        HashValueInto(hash, value);
        properties.push_back(hash);
    }
    // Sorted, so the order the properties were entered in does not count.
    std::sort(properties.begin(), properties.end());
    Hash128 hash;
    // The sorted hashes go in as one block, 48 bytes for three properties.
    HashInto(hash, properties.data(), properties.size() * sizeof(Hash128));
    HashValueInto(hash, (uint32_t)material->GetGlobalIlluminationFlags());
    const DerudStr& keywords = material->GetShaderKeywordsString();
    // The keyword string counts byte for byte, so the same keywords in another order give another
    // hash.
    HashInto(hash, keywords.c_str(), keywords.size());
    return hash;
}
}

Object* GetObjectFromInstanceId(int instanceID)
{
    // The map may not exist yet, so it is tested before the lookup.
    if (Object::GetIDToPointerMap() == nullptr)
        return nullptr;
    return Object::IDToPointer(instanceID);
}

namespace
{
Object* ExactlyOfClass(int instanceID, int classID)
{
    Object* object = GetObjectFromInstanceId(instanceID);
    // The exact class match is what lets the callers use static_cast without a further check; a
    // null passes through the cast as null.
    return object != nullptr && object->GetClassID() == classID ? object : nullptr;
}
}

Renderer* GetRendererFromInstanceId(int instanceID)
{
    return static_cast<Renderer*>(ExactlyOfClass(instanceID, CLASS_MeshRenderer));
}

Object* GetTerrainFromInstanceId(int instanceID)
{
    return ExactlyOfClass(instanceID, CLASS_Terrain);
}

Light* GetLightFromInstanceId(int instanceID)
{
    return static_cast<Light*>(ExactlyOfClass(instanceID, CLASS_Light));
}
