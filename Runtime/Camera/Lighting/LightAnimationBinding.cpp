/*
 * Lets animation curves read and write a light's properties as floats. A property name is hashed
 * into a binding, the hash passes into the bound curve, and each read or write looks it up again
 * in a table that the constructor fills. Reads take the value from the light's shared record,
 * while writes go through the light itself. The set-up and clean-up functions at the end own the
 * single instance and its registration.
 */
#include "Runtime/Camera/Lighting/LightAnimationBinding.h"

#include <cstring>

#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Interfaces/IAnimation.h"
#include "Runtime/Utilities/CRC.h"

namespace
{
constexpr int kLightClassID = 108;
constexpr int kBindingKind = 25;

// The values are positions in the name table below and so also what PropertyOf returns; the two
// lists must change together. The four colour channels must stay adjacent and in this order,
// because SetFloatValue turns them into a channel number by subtraction.
enum Property
{
    kColorR,
    kColorG,
    kColorB,
    kColorA,
    kCookieSize,
    kDrawHalo,
    kIntensity,
    kRange,
    kShadowStrength,
    kShadowBias,
    kShadowNormalBias,
    kSpotAngle,
};

const char* const kNames[LightPropertyBinding::kPropertyCount] = {
    "m_Color.r", "m_Color.g", "m_Color.b", "m_Color.a", "m_CookieSize", "m_DrawHalo", "m_Intensity", "m_Range",
    "m_Shadows.m_Strength", "m_Shadows.m_Bias", "m_Shadows.m_NormalBias", "m_SpotAngle",
};

// Owned here. The animation module is handed the bare pointer, so it has to be withdrawn there
// before the delete.
LightPropertyBinding* gBinding = nullptr;

Light* AsLight(Object* object)
{
    return object != nullptr && object->IsDerivedFrom(CLASS_Light) ? static_cast<Light*>(object) : nullptr;
}

uint32_t HashOf(const char* name)
{
    return ComputeCRC32(name, std::strlen(name));
}
}  // namespace

LightPropertyBinding::LightPropertyBinding()
{
    for (int i = 0; i < kPropertyCount; ++i)
        m_Hashes[i] = HashOf(kNames[i]);
}

int LightPropertyBinding::PropertyOf(uint32_t hash) const
{
    for (int i = 0; i < kPropertyCount; ++i)
    {
        if (m_Hashes[i] == hash)
            return i;
    }
    return -1;
}

float LightPropertyBinding::GetFloatValue(const animation_binding::BoundCurve& bound) const
{
    Light* light = AsLight(bound.targetObject);
    if (light == nullptr)
        return 0.0f;
    const SharedLightData& data = light->GetLightData();
    switch (PropertyOf((uint32_t)bound.index))
    {
        case kColorR: return data.m_Color.r;
        case kColorG: return data.m_Color.g;
        case kColorB: return data.m_Color.b;
        case kColorA: return data.m_Color.a;
        case kCookieSize: return data.m_CookieSize;
        case kDrawHalo: return data.m_DrawHalo ? 1.0f : 0.0f;
        case kIntensity: return data.m_Intensity;
        case kRange: return data.m_Range;
        case kShadowStrength: return data.m_Shadows.m_Strength;
        case kShadowBias: return data.m_Shadows.m_Bias;
        case kShadowNormalBias: return data.m_Shadows.m_NormalBias;
        case kSpotAngle: return data.m_SpotAngle;
        // An unknown hash comes out of PropertyOf as -1 and lands here, so it reads as 0 just as a
        // target that is no light does.
        default: return 0.0f;
    }
}

void LightPropertyBinding::SetFloatValue(const animation_binding::BoundCurve& bound, float value) const
{
    Light* light = AsLight(bound.targetObject);
    if (light == nullptr)
        return;
    const int property = PropertyOf((uint32_t)bound.index);
    if (property >= kColorR && property <= kColorA)
    {
        // The light takes its colour whole, so one channel is changed in a copy that carries the
        // other three along. For "m_Color.b" the property is 2, and 2 - 0 picks channels[2], the
        // blue one.
        ColorRGBAf color = light->GetColor();
        float* channels[4] = {&color.r, &color.g, &color.b, &color.a};
        *channels[property - kColorR] = value;
        light->SetColor(color);
        return;
    }
    switch (property)
    {
        case kCookieSize:
            light->SetCookieSize(value);
            break;
        case kDrawHalo:
            // The flag is written straight into the record, so the light has to unshare first, or
            // render jobs holding the old record would see it change. SetupHalo comes last because
            // it acts on the new flag.
            light->UnshareLightData();
            light->GetLightData().m_DrawHalo = value != 0.0f;
            light->SetupHalo();
            break;
        case kIntensity:
            light->SetIntensity(value);
            break;
        case kRange:
            light->SetRange(value);
            break;
        case kShadowStrength:
            light->SetShadowStrength(value);
            break;
        case kShadowBias:
            light->SetShadowBias(value);
            break;
        case kShadowNormalBias:
            light->SetShadowNormalBias(value);
            break;
        case kSpotAngle:
            light->SetSpotAngle(value);
            break;
        default:
            break;
    }
}

bool LightPropertyBinding::GenerateBinding(const std::string& attribute, bool, animation_binding::GenericBinding& out) const
{
    out.attribute = ComputeCRC32(attribute.data(), attribute.size());
    return PropertyOf(out.attribute) >= 0;
}

int LightPropertyBinding::BindValue(Object& target, const animation_binding::GenericBinding& binding,
                                    animation_binding::BoundCurve& out) const
{
    if (binding.isPPtrCurve || AsLight(&target) == nullptr)
        return -1;
    const int property = PropertyOf(binding.attribute);
    if (property < 0)
        return -1;
    out.targetObject = &target;
    // The hash may not fit a positive int, but the cast back to uint32_t in the read and write
    // paths restores the same 32 bits.
    out.index = (int)binding.attribute;
    return property == kDrawHalo ? animation_binding::kBindBoolProperty : kBindFloatProperty;
}

void InitializeLightAnimationBindingInterface()
{
    // A repeated call keeps the existing instance, so the pointer already registered stays valid.
    if (GetIAnimation() == nullptr || gBinding != nullptr)
        return;
    gBinding = new LightPropertyBinding();
    GetIAnimation()->RegisterIAnimationBinding(kLightClassID, kBindingKind, gBinding);
}

void CleanupLightAnimationBindingInterface()
{
    if (gBinding != nullptr && GetIAnimation() != nullptr)
        GetIAnimation()->RegisterIAnimationBinding(kLightClassID, kBindingKind, nullptr);
    delete gBinding;
    gBinding = nullptr;
}

LightPropertyBinding* GetLightAnimationBinding()
{
    return gBinding;
}
