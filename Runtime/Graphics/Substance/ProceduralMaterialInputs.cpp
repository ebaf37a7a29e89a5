// The input operations of procedural materials: find, read and set input values. Setting
// normalises and stores the value and marks the input; generating is asked for separately.
// Main thread only.

#include <cstring>

#include "Runtime/Graphics/Substance/ProceduralInputVisibility.h"
#include "Runtime/Graphics/Substance/ProceduralMaterial.h"
#include "Runtime/Graphics/Substance/SubstanceArchiveData.h"

bool ProceduralMaterial::HasSubstanceProperty(const std::string& name) const
{
    return FindSubstanceInput(name) != nullptr;
}

// The first input with a matching name wins. The result points at the element inside m_Inputs, so
// a write through it changes the material itself.
SubstanceInput* ProceduralMaterial::FindSubstanceInput(const std::string& name)
{
    for (SubstanceInput& input : m_MaterialData.m_Inputs)
        if (input.name == name)
            return &input;
    return nullptr;
}

const SubstanceInput* ProceduralMaterial::FindSubstanceInput(const std::string& name) const
{
    for (const SubstanceInput& input : m_MaterialData.m_Inputs)
        if (input.name == name)
            return &input;
    return nullptr;
}

// Booleans are stored as a float in the first scalar, so the test is a threshold: 1.0 reads as
// true, 0.5 and an unknown name as false.
bool ProceduralMaterial::GetSubstanceBoolean(const std::string& name) const
{
    const SubstanceInput* input = FindSubstanceInput(name);
    return input != nullptr && input->value.scalar[0] > 0.5f;
}

float ProceduralMaterial::GetSubstanceFloat(const std::string& name) const
{
    const SubstanceInput* input = FindSubstanceInput(name);
    return input != nullptr ? input->value.scalar[0] : 0.0f;
}

// Returns all four stored scalars whatever the component count of the input.
// Callback_SetSubstanceInput writes only the counted ones, so the rest carry no set value. An
// unknown name gives zeros, which the caller can't tell from a stored zero.
Vector4f ProceduralMaterial::GetSubstanceVector(const std::string& name) const
{
    const SubstanceInput* input = FindSubstanceInput(name);
    if (input == nullptr)
        return Vector4f(0, 0, 0, 0);
    return Vector4f(input->value.scalar[0], input->value.scalar[1], input->value.scalar[2], input->value.scalar[3]);
}

ColorRGBAf ProceduralMaterial::GetSubstanceColor(const std::string& name) const
{
    const SubstanceInput* input = FindSubstanceInput(name);
    if (input == nullptr)
        return ColorRGBAf(0, 0, 0, 0);
    return ColorRGBAf(input->value.scalar[0], input->value.scalar[1], input->value.scalar[2], input->value.scalar[3]);
}

// Returns the position in enumValues, not the stored number. With item values 10, 20, 30 and a
// stored 20 the result is 1. The result is -1 both for an unknown name and for a stored value that
// no item has.
int ProceduralMaterial::GetSubstanceEnum(const std::string& name) const
{
    const SubstanceInput* input = FindSubstanceInput(name);
    if (input == nullptr)
        return -1;
    const int value = static_cast<int>(input->value.scalar[0]);
    for (size_t i = 0; i < input->enumValues.size(); ++i)
        if (input->enumValues[i].value == value)
            return static_cast<int>(i);
    return -1;
}

Texture2D* ProceduralMaterial::GetSubstanceTexture(const std::string& name) const
{
    const SubstanceInput* input = FindSubstanceInput(name);
    if (input == nullptr || input->internalType != kSubstanceInternalImage)
        return nullptr;
    return input->value.texture.Resolve();
}

// The float, boolean and color setters all end here. Nothing is rounded or clamped at this point:
// Callback_SetSubstanceInput holds those rules. An unknown name, or a missing substance system,
// drops the call silently.
void ProceduralMaterial::SetSubstanceVector(const std::string& name, const Vector4f& vector)
{
    SubstanceInput* input = FindSubstanceInput(name);
    if (input == nullptr)
        return;
    SubstanceValue value;
    value.scalar[0] = vector.x;
    value.scalar[1] = vector.y;
    value.scalar[2] = vector.z;
    value.scalar[3] = vector.w;
    if (SubstanceSystem* system = GetSubstanceSystemPtr())
        system->QueueInput(this, input, value);
}

void ProceduralMaterial::SetSubstanceFloat(const std::string& name, float value)
{
    SetSubstanceVector(name, Vector4f(value, 0, 0, 0));
}

void ProceduralMaterial::SetSubstanceBoolean(const std::string& name, bool value)
{
    SetSubstanceVector(name, Vector4f(value ? 1.0f : 0.0f, 0, 0, 0));
}

void ProceduralMaterial::SetSubstanceColor(const std::string& name, const ColorRGBAf& color)
{
    SetSubstanceVector(name, Vector4f(color.r, color.g, color.b, color.a));
}

// Takes a position in the list, the counterpart of GetSubstanceEnum, and queues the item's value:
// with item values 10, 20, 30, index 2 queues 30. An index outside the list changes nothing.
void ProceduralMaterial::SetSubstanceEnum(const std::string& name, int index)
{
    SubstanceInput* input = FindSubstanceInput(name);
    if (input == nullptr || index < 0 || index >= static_cast<int>(input->enumValues.size()))
        return;
    SubstanceValue value;
    value.scalar[0] = static_cast<float>(input->enumValues[static_cast<size_t>(index)].value);
    if (SubstanceSystem* system = GetSubstanceSystemPtr())
        system->QueueInput(this, input, value);
}

void ProceduralMaterial::SetSubstanceTexture(const std::string& name, Texture2D* texture)
{
    // k counts the texture inputs ahead of the match, because textureInputs has entries for
    // texture inputs only. For the inputs float, texture A, texture B, setting B finds k = 1,
    // although B is at position 2 in m_Inputs.
    size_t k = 0;
    SubstanceInput* found = nullptr;
    for (SubstanceInput& input : m_MaterialData.m_Inputs)
    {
        if (input.name == name)
        {
            found = &input;
            break;
        }
        if (input.type == kProceduralPropertyTexture)
            ++k;
    }
    if (found == nullptr || found->type != kProceduralPropertyTexture || k >= m_MaterialData.textureInputs.size())
        return;
    // The instance id is written at once, while the texture reference goes through the queue. A
    // null texture is stored as id 0.
    m_MaterialData.textureInputs[k].textureID = texture != nullptr ? texture->GetInstanceID() : 0;
    SubstanceValue value;
    value.texture = PPtr<Texture2D>(texture);
    if (SubstanceSystem* system = GetSubstanceSystemPtr())
        system->QueueInput(this, found, value);
}

// Normalises the value in place, so the caller's copy changes too, then stores it and marks the
// input if needed. The order matters: the comparison with the stored value must see the normalised
// one, or setting an out-of-range number twice would count as a change both times.
void ProceduralMaterial::Callback_SetSubstanceInput(SubstanceInput* input, SubstanceValue& value)
{
    if (input == nullptr)
        return;
    const int n = GetSubstanceInputComponentCount(input->internalType);
    if (input->type == kProceduralPropertyEnum && !input->enumValues.empty())
    {
        // An enum accepts only values from its list; any other falls back to the first item. With
        // item values 10 and 20, a 15 becomes 10.
        const int v = static_cast<int>(value.scalar[0]);
        bool known = false;
        for (const SubstanceEnumItem& item : input->enumValues)
            known = known || item.value == v;
        if (!known)
            value.scalar[0] = static_cast<float>(input->enumValues[0].value);
    }
    else if ((input->flags & kSubstanceInputHasRange) == 0)
    {
        // Without a range only integer types are adjusted: 2.6 becomes 3 and 2.4 becomes 2. Floats
        // pass unchanged.
        if (IsSubstanceInputIntegerType(input->internalType))
            for (int i = 0; i < n; ++i)
                value.scalar[i] = static_cast<float>(static_cast<int>(value.scalar[i] + 0.5f));
    }
    else if (IsSubstanceInputIntegerType(input->internalType))
    {
        // The limits are cut to integers and the value is rounded before it is clamped. With
        // limits 0 and 8, 9.7 rounds to 10 and is stored as 8.
        const int lo = static_cast<int>(input->minimum), hi = static_cast<int>(input->maximum);
        for (int i = 0; i < n; ++i)
        {
            const int v = static_cast<int>(value.scalar[i] + 0.5f);
            value.scalar[i] = static_cast<float>(v < lo ? lo : (v > hi ? hi : v));
        }
    }
    else
        for (int i = 0; i < n; ++i)
        {
            if (value.scalar[i] < input->minimum)
                value.scalar[i] = input->minimum;
            else if (value.scalar[i] > input->maximum)
                value.scalar[i] = input->maximum;
        }

    // Setting a texture marks the input even when it is the same texture as before. A numeric
    // input is marked only when one of its first n scalars differs bitwise, and a type with no
    // components is never marked.
    bool mark = true;
    if (input->type == kProceduralPropertyTexture)
    {
        if (value.texture != input->value.texture)
            input->value.texture = value.texture;
    }
    else if (n == 0 || std::memcmp(value.scalar, input->value.scalar, sizeof(float) * static_cast<size_t>(n)) == 0)
        mark = false;
    else
        std::memcpy(input->value.scalar, value.scalar, sizeof(float) * static_cast<size_t>(n));

    if (mark)
    {
        input->flags |= kSubstanceInputModified;
        // Under the two caching behaviours a single changed input also sets the inputs-changed
        // flag and forces every input, not just this one.
        const int behavior = m_MaterialData.m_LoadingBehavior;
        if (behavior == kProceduralCache || behavior == kProceduralDoNothingAndCache)
        {
            m_MaterialData.m_Flags |= kProceduralInputsChanged;
            ForceEveryInput();
        }
    }

    // This step does not depend on mark: setting a size or seed input to its present value gets
    // here as well. The flag is cleared first, so later sets skip this block unless something
    // raises the flag again.
    if ((m_MaterialData.m_Flags & kProceduralConstSizeAndSeed) != 0 && input->IsSpecialSizeOrSeed())
    {
        m_MaterialData.m_Flags &= ~kProceduralConstSizeAndSeed;
        Clean();
        GiveArchiveDataFromPackage();
        // IsAlreadyLoadingOrQueueIfNot must stay the first operand, since the call itself queues
        // the load; with the broken test in front, a broken material would never be queued. The
        // count rises only if this call queued the load and the material is not broken.
        const int behavior = m_MaterialData.m_LoadingBehavior;
        // The load queued here ends in a generation pass, which gives one back: it is owed.
        if (behavior != kProceduralDoNothing && behavior != kProceduralDoNothingAndCache)
            if (SubstanceSystem* system = GetSubstanceSystemPtr())
                if (!system->IsAlreadyLoadingOrQueueIfNot(this) && (m_MaterialData.m_Flags & kProceduralBroken) == 0)
                    ++m_PendingGenerations;
    }
}

bool ProceduralMaterial::IsSubstancePropertyCached(const std::string& name) const
{
    const SubstanceInput* input = FindSubstanceInput(name);
    return input != nullptr && (input->flags & kSubstanceInputCached) != 0;
}

// Changes just the flag: the input is not marked as modified and no generation is asked for.
void ProceduralMaterial::CacheSubstanceProperty(const std::string& name, bool cached)
{
    SubstanceInput* input = FindSubstanceInput(name);
    if (input == nullptr)
        return;
    if (cached)
        input->flags |= kSubstanceInputCached;
    else
        input->flags &= ~kSubstanceInputCached;
}

bool ProceduralMaterial::IsProceduralInputVisible(const std::string& name) const
{
    // The leading :: selects the free function. Without it, the name would resolve to this member,
    // which takes different arguments.
    return ::IsProceduralInputVisible(this, DerudStr(name.c_str()));
}

void ProceduralMaterial::UpdateAnimation(float time)
{
    // The rate is in milliseconds and the times in seconds; a rate below 1 turns the animation
    // off.
    if (m_AnimationUpdateRate < 1)
        return;
    const float last = m_LastAnimationTime;
    // With a rate of 40 and a last update at 2.0, the next one comes at the first time past 2.04.
    // A clock that has gone back, say to 0, updates at once instead of waiting to catch up with
    // the old time.
    if (last > time || last + static_cast<float>(m_AnimationUpdateRate) / 1000.0f < time)
    {
        m_LastAnimationTime = time;
        SetSubstanceVector("$time", Vector4f(time, 0, 0, 0));
        RebuildTextures();
    }
}
