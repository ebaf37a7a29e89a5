/*
 * Turns the path of an animation curve into a 32-bit attribute, ties it to a renderer, then reads
 * or writes the animated value. GenerateBinding parses the path, BindValue copies the result into
 * the index of a BoundCurve, and the get and set calls work from that target and index alone, so
 * the binding objects hold no state. The two shared instances live in file-level pointers between
 * the initialize and clean-up calls.
 */
#include "Runtime/Graphics/Renderer/RendererAnimationBinding.h"

#include <cstring>

#include "Runtime/Graphics/Renderer/Renderer.h"
#include "Runtime/Interfaces/IAnimation.h"
#include "Runtime/Interfaces/IEnlighten.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Utilities/Word.h"

namespace
{
const char kSlotPrefix[] = "m_Materials.Array.data[";
const char kPropertyPrefix[] = "material.";
RendererAnimationBinding* gSlotBinding = nullptr;
RendererMaterialAnimationBinding* gPropertyBinding = nullptr;
// The bindings' class with the animation module: every renderer.
constexpr int kRendererClassID = 25;

Renderer* AsRenderer(Object* object)
{
    // Gives null both for a null object and for one that is not a renderer, so callers need a
    // single test.
    return object != nullptr && object->IsDerivedFrom(CLASS_Renderer) ? static_cast<Renderer*>(object) : nullptr;
}

bool StartsWith(const std::string& text, const char* prefix)
{
    // compare clamps the length to the text, so a text shorter than the prefix is unequal rather
    // than an error.
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

DuvoraDod::FastPropertyName NameOf(uint32_t attribute)
{
    // Valid only for a bound attribute, whose low 28 bits are a name id. In a generated binding
    // the same bits are a hash.
    return DuvoraDod::FastPropertyName((int32_t)(attribute & RendererMaterialAnimationBinding::kNameMask));
}

// Registered at static start-up and again whenever the name registry starts anew, so the id
// always belongs to the running registry.
DuvoraDod::PersistentFastPropertyName kSLPropEmissionColor("_EmissionColor");
} // namespace

// --- material slots ----------------------------------------------------------------------------

bool RendererAnimationBinding::GenerateBinding(const std::string& path, bool pptrCurve, animation_binding::GenericBinding& out) const
{
    // The bracket test comes on top of the prefix because the number parse below does not need the
    // closing bracket: "data[2" is refused here.
    if (!pptrCurve || path.find(']') == std::string::npos || !StartsWith(path, kSlotPrefix))
        return false;
    const int slot = StringToInt(path.substr(path.find('[') + 1));
    if (slot < 0)
        return false;
    out.attribute = (uint32_t)slot;
    return true;
}

int RendererAnimationBinding::BindValue(Object& target, const animation_binding::GenericBinding& binding,
                                        animation_binding::BoundCurve& out) const
{
    out.targetObject = &target;
    // The slot is not checked against the material count here. The count can change after binding,
    // so the get and set calls check it each time.
    out.index = (int)binding.attribute;
    return kBindMaterialReference;
}

int RendererAnimationBinding::GetPPtrValue(const animation_binding::BoundCurve& bound) const
{
    Renderer* renderer = AsRenderer(bound.targetObject);
    if (renderer == nullptr || bound.index < 0 || bound.index >= renderer->GetMaterialCount())
        return 0;
    return renderer->GetMaterial(bound.index).GetInstanceID();
}

void RendererAnimationBinding::SetPPtrValue(const animation_binding::BoundCurve& bound, int instanceID) const
{
    Renderer* renderer = AsRenderer(bound.targetObject);
    if (renderer == nullptr || bound.index < 0 || bound.index >= renderer->GetMaterialCount())
        return;
    renderer->SetMaterial(PPtr<Derud::Material>(instanceID), bound.index);
}

// --- material properties -----------------------------------------------------------------------

bool RendererMaterialAnimationBinding::GenerateBinding(const std::string& path, bool pptrCurve,
                                                       animation_binding::GenericBinding& out) const
{
    if (pptrCurve || !StartsWith(path, kPropertyPrefix))
        return false;
    // sizeof counts the terminating zero, hence the minus one: 9 characters are dropped, and
    // "material._Color.g" leaves "_Color.g".
    const std::string rest = path.substr(sizeof(kPropertyPrefix) - 1);
    const size_t dot = rest.find('.');
    const std::string name = dot == std::string::npos ? rest : rest.substr(0, dot);
    // Registered so that binding finds the name again by its hash.
    DuvoraDod::FastPropertyName registered;
    registered.Init(name.c_str());
    const uint32_t hash = DuvoraDod::GenerateFastPropertyName28BitHash(name.c_str());
    if (dot == std::string::npos)
    {
        out.attribute = hash | (kFloat << 30);
        return true;
    }
    // Exactly one character must follow the dot. "_Color.g" has its dot at 6 and a size of 8;
    // "_Color." and "_Color.rg" fail.
    if (rest.size() != dot + 2)
        return false;
    static const char kLetters[] = "xyzwrgba";
    const char* found = std::strchr(kLetters, rest[dot + 1]);
    // strchr also matches the string's terminator, so a zero character in the path would otherwise
    // be taken as index 8.
    if (found == nullptr || rest[dot + 1] == '\0')
        return false;
    // The first four letters are vector components, the last four colour ones. For 'g' the index
    // is 5, giving the colour kind and component 5 & 3 = 1, so the top four bits are 0x50000000.
    const uint32_t index = (uint32_t)(found - kLetters);
    const uint32_t kind = index >= 4 ? kColorComponent : kVectorComponent;
    out.attribute = hash | ((index & 3u) << 28) | (kind << 30);
    return true;
}

int RendererMaterialAnimationBinding::BindValue(Object& target, const animation_binding::GenericBinding& binding,
                                                animation_binding::BoundCurve& out) const
{
    DuvoraDod::FastPropertyName name;
    name.InitBy28BitHash(binding.attribute & kNameMask);
    out.targetObject = &target;
    // Swaps the hash for the running registry's id and keeps the top four bits. A whole float has
    // bit 31 set, so its index is negative as an int; the readers cast it back to unsigned and
    // must not treat a negative index as unbound.
    out.index = (int)(((uint32_t)name.index & kNameMask) | (binding.attribute & ~kNameMask));
    return kBindFloatValue;
}

float RendererMaterialAnimationBinding::GetFloatValue(const animation_binding::BoundCurve& bound) const
{
    Renderer* renderer = AsRenderer(bound.targetObject);
    if (renderer == nullptr)
        return 0.0f;
    const uint32_t attribute = (uint32_t)bound.index;
    const DuvoraDod::FastPropertyName name = NameOf(attribute);
    const uint32_t kind = KindOf(attribute);
    const int component = ComponentOf(attribute);
    if (const ShaderPropertySheet* sheet = renderer->GetCustomProperties())
    {
        const ShaderPropertySheet::PropertyType type = kind == kFloat ? ShaderPropertySheet::kFloat : ShaderPropertySheet::kVector;
        // The renderer's own sheet wins over its materials, so a value already animated reads back
        // as written. The kind test skips the loop for the fourth, unused kind.
        for (int i = sheet->GetBegin(type); i < sheet->GetEnd(type) && kind <= kFloat; ++i)
        {
            if (sheet->GetName(i) != name)
                continue;
            if (kind == kFloat)
                return sheet->GetFloatValueInsRGBSpace(i);
            return sheet->GetVectorValueInsRGBSpace(i)[component];
        }
    }
    // Without a sheet entry, the first slot whose material has the property answers. Empty slots
    // are passed over, and 0 is returned when no material has it.
    for (int slot = 0; slot < renderer->GetMaterialCount(); ++slot)
    {
        Derud::Material* material = renderer->GetMaterial(slot).Resolve();
        if (material == nullptr || !material->HasProperty(name))
            continue;
        if (kind == kFloat)
            return material->GetFloat(name);
        if (kind <= kColorComponent)
            return material->GetColor(name)[component];
    }
    return 0.0f;
}

void RendererMaterialAnimationBinding::SetFloatValue(const animation_binding::BoundCurve& bound, float value) const
{
    Renderer* renderer = AsRenderer(bound.targetObject);
    if (renderer == nullptr)
        return;
    const uint32_t attribute = (uint32_t)bound.index;
    const DuvoraDod::FastPropertyName name = NameOf(attribute);
    const uint32_t kind = KindOf(attribute);
    const int component = ComponentOf(attribute);
    // Makes the sheet if there is none and copies it if a render node shares it, so values already
    // queued for drawing stay as they were.
    ShaderPropertySheet& sheet = renderer->GetCustomPropertiesRememberToUpdateHash();
    if (kind <= kColorComponent)
        sheet.SetVectorIndexed(name, component, value, Vector4f(0, 0, 0, 0), false);
    else if (kind == kFloat)
        sheet.SetFloat(name, value, false);
    // Asking for the writable sheet leaves the hash to the caller, and the setters above do not
    // refresh it themselves.
    sheet.ComputeHash();
    // Realtime global illumination hears of an animated emission colour when its blue is written.
    IEnlighten* enlighten = GetIEnlighten();
    // Component 2 is reached by both ".b" and ".z". The dynamic lightmap index must lie in 0 to
    // 65533, so none (-1) sends nothing.
    if (component != 2 || kind > kColorComponent || name != kSLPropEmissionColor || enlighten == nullptr ||
        renderer->GetLightmapIndexInt(kDynamicLightmap) < 0 || renderer->GetLightmapIndexInt(kDynamicLightmap) > 65533)
        return;
    for (int i = sheet.GetBegin(ShaderPropertySheet::kVector); i < sheet.GetEnd(ShaderPropertySheet::kVector); ++i)
        if (sheet.GetName(i) == name)
        {
            // The curve carried one component only, so the whole colour is read back from the
            // sheet before it is passed on.
            const Vector4f c = sheet.GetVectorValueInsRGBSpace(i);
            enlighten->FastUpdateEmissive(*renderer, ColorRGBAf(c.x, c.y, c.z, c.w));
        }
}

void InitializeRendererAnimationBindingInterface()
{
    // A second call changes nothing, and without an animation module both pointers stay null.
    if (GetIAnimation() == nullptr || gSlotBinding != nullptr)
        return;
    gSlotBinding = new RendererAnimationBinding();
    gPropertyBinding = new RendererMaterialAnimationBinding();
    GetIAnimation()->RegisterIAnimationBinding(kRendererClassID, RendererAnimationBinding::kBindingKind, gSlotBinding);
    GetIAnimation()->RegisterIAnimationBinding(kRendererClassID, RendererMaterialAnimationBinding::kBindingKind, gPropertyBinding);
}

void CleanupRendererAnimationBindingInterface()
{
    if (gSlotBinding != nullptr && GetIAnimation() != nullptr)
    {
        // Withdrawn before the deletes below, since the module was given these same pointers.
        GetIAnimation()->RegisterIAnimationBinding(kRendererClassID, RendererAnimationBinding::kBindingKind, nullptr);
        GetIAnimation()->RegisterIAnimationBinding(kRendererClassID, RendererMaterialAnimationBinding::kBindingKind, nullptr);
    }
    delete gSlotBinding;
    delete gPropertyBinding;
    // Cleared so that a later initialize call makes new instances and a repeated clean-up does
    // nothing.
    gSlotBinding = nullptr;
    gPropertyBinding = nullptr;
}

RendererAnimationBinding* GetRendererAnimationBinding()
{
    return gSlotBinding;
}

RendererMaterialAnimationBinding* GetRendererMaterialAnimationBinding()
{
    return gPropertyBinding;
}
