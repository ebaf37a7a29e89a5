/*
 * Lets float animation curves drive the blend shape weights of skinned renderers. A curve path is
 * first reduced to a hash of the channel name; that hash is then matched against the mesh of one
 * particular renderer, and from there on reads and writes go by the channel index kept in the
 * bound curve. Two conversions translate between curve attributes and serialized property paths.
 * One shared instance, held by a file-level pointer, is registered with the animation module and
 * withdrawn from it before being freed.
 */
#include "Runtime/Graphics/Mesh/SkinnedMesh/BlendShapeAnimationBinding.h"

#include <cstring>

#include "Runtime/Graphics/Mesh/Meshes/MeshBlendShape.h"
#include "Runtime/Graphics/Mesh/SkinnedMesh/SkinnedMeshRenderer.h"
#include "Runtime/Interfaces/IAnimation.h"
#include "Runtime/Utilities/CRC.h"

namespace
{
const char kCurvePrefix[] = "blendShape.";
const char kSerializedPrefix[] = "m_BlendShapeWeights.Array.data[";
BlendshapePropertyBinding* gBinding = nullptr;
// The binding's place with the animation module: skinned renderers, custom type 20.
constexpr int kSkinnedMeshRendererClassID = 137;
constexpr int kBindingKind = 20;

SkinnedMeshRenderer* AsSkinnedRenderer(Object* object)
{
    // Null and an object of another class both give null, so callers need one test only.
    return object && object->IsDerivedFrom(CLASS_SkinnedMeshRenderer) ? static_cast<SkinnedMeshRenderer*>(object) : nullptr;
}

bool StartsWith(const std::string& text, const char* prefix)
{
    // compare cuts the range to the text's length, so a text shorter than the prefix is unequal
    // and nothing is read past its end.
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}
}  // namespace

float BlendshapePropertyBinding::GetFloatValue(const animation_binding::BoundCurve& bound) const
{
    SkinnedMeshRenderer* renderer = AsSkinnedRenderer(bound.targetObject);
    return renderer ? renderer->GetBlendShapeWeight(static_cast<uint32_t>(bound.index)) : 0.0f;
}

void BlendshapePropertyBinding::SetFloatValue(const animation_binding::BoundCurve& bound, float value) const
{
    if (SkinnedMeshRenderer* renderer = AsSkinnedRenderer(bound.targetObject))
        renderer->SetBlendShapeWeight(static_cast<uint32_t>(bound.index), value);
}

bool BlendshapePropertyBinding::GenerateBinding(const std::string& path, bool pptrCurve,
                                                animation_binding::GenericBinding& out) const
{
    if (pptrCurve || !StartsWith(path, kCurvePrefix))
        return false;
    // sizeof counts the terminating zero, hence the minus one: "blendShape.Smile" loses 11
    // characters and "Smile" is hashed.
    const std::string name = path.substr(sizeof(kCurvePrefix) - 1);
    out.attribute = ComputeCRC32(name.data(), name.size());
    return true;
}

int BlendshapePropertyBinding::BindValue(Object& target, const animation_binding::GenericBinding& binding,
                                         animation_binding::BoundCurve& out) const
{
    SkinnedMeshRenderer* renderer = AsSkinnedRenderer(&target);
    Mesh* mesh = renderer ? renderer->GetMesh() : nullptr;
    if (!mesh)
        return -1;
    const int channel = GetChannelIndex(mesh->GetBlendShapeData(), binding.attribute);
    if (channel < 0)
        return -1;
    // The output is written only once a channel has been found, so a failed bind leaves it as it
    // was.
    out.targetObject = &target;
    out.index = channel;
    return kBindBlendShapeWeight;
}

std::string BlendshapePropertyBinding::SerializedPropertyPathToCurveAttribute(Object& target, const std::string& path) const
{
    if (!StartsWith(path, kSerializedPrefix))
        return std::string();
    SkinnedMeshRenderer* renderer = AsSkinnedRenderer(&target);
    Mesh* mesh = renderer ? renderer->GetMesh() : nullptr;
    if (!mesh)
        return std::string();
    const size_t channels = mesh->GetBlendShapeData().channels.size();
    // Digits, at least one, then "]" closing the path; the value is compared with the channel
    // count as it grows, so a long run of digits cannot overflow.
    size_t at = sizeof(kSerializedPrefix) - 1;
    size_t index = 0;
    const size_t first = at;
    while (at < path.size() && path[at] >= '0' && path[at] <= '9')
    {
        index = index * 10 + size_t(path[at] - '0');
        // With 3 channels, "2" is accepted, while "12" passes the 1 and is turned down at 12.
        if (index >= channels)
            return std::string();
        ++at;
    }
    // Turns down an index without digits, a path that ends before the bracket and text after it.
    // The length is tested before path[at] is read.
    if (at == first || at + 1 != path.size() || path[at] != ']')
        return std::string();
    return std::string(kCurvePrefix) + GetChannelName(mesh->GetBlendShapeData(), static_cast<int>(index));
}

std::string BlendshapePropertyBinding::CurveAttributeToSerializedPath(const animation_binding::BoundCurve& bound) const
{
    return std::string(kSerializedPrefix) + std::to_string(bound.index) + "]";
}

void InitializeBlendShapeAnimationBindingInterface()
{
    // A second call keeps the instance that is already registered.
    if (!GetIAnimation() || gBinding)
        return;
    gBinding = new BlendshapePropertyBinding();
    GetIAnimation()->RegisterIAnimationBinding(kSkinnedMeshRendererClassID, kBindingKind, gBinding);
}

void CleanupBlendShapeAnimationBindingInterface()
{
    // Registering null comes before the delete, so the module is not left with a pointer to freed
    // memory.
    if (gBinding != nullptr && GetIAnimation() != nullptr)
        GetIAnimation()->RegisterIAnimationBinding(kSkinnedMeshRendererClassID, kBindingKind, nullptr);
    delete gBinding;
    gBinding = nullptr;
}

BlendshapePropertyBinding* GetBlendShapeAnimationBinding()
{
    return gBinding;
}
