/*
 * Drives one engine reverb object from a zone's transform, distances and preset. AddToManager
 * calls Init, which creates or reactivates the object and sends it everything through
 * SetFMODValues; after that Update refreshes position and distances. ChangeProperties copies the
 * chosen preset into the fields, and GetReverbProperty turns preset or fields into the record the
 * engine takes. SetFMODValues and Update return early when the reverb or the engine is missing, so
 * the fields can be set before either exists.
 */
#include "Runtime/Audio/AudioReverbZone.h"

#include "Runtime/Audio/AudioErrors.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioParameters.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/TransferFunctions.h"

using namespace SoundSystem;

namespace
{
int ClampInt(int value, int lo, int hi)
{
    return value < lo ? lo : (value > hi ? hi : value);
}

// The running engine, or null with audio disabled or not set up.
System* ZoneSystem()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || manager->IsAudioDisabled())
        return nullptr;
    return manager->GetFMODSystem();
}
}

AudioReverbZone::AudioReverbZone(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
{
    // The in-class initialisers leave the reverb properties at zero; this loads them from preset
    // 1, so a new zone starts with that preset's values.
    SetDefaults();
}

AudioReverbZone::~AudioReverbZone()
{
    m_Node.RemoveFromList();
}

void AudioReverbZone::SetDefaults()
{
    m_MinDistance = 10.0f;
    m_MaxDistance = 15.0f;
    m_ReverbPreset = 1;
    ChangeProperties();
}

void AudioReverbZone::Reset()
{
    Super::Reset();
    SetDefaults();
}

void AudioReverbZone::CheckConsistency()
{
    Super::CheckConsistency();
    VerifyValues();
}

void AudioReverbZone::VerifyValues()
{
    m_MinDistance = std::isnan(m_MinDistance) || m_MinDistance < 0.0f ? 0.0f : m_MinDistance;
    // The minimum is settled first because it is the floor for the maximum: with a minimum of 20
    // and a maximum of 15, both end at 20. A NaN maximum also falls to the minimum.
    m_MaxDistance = std::isnan(m_MaxDistance) || m_MaxDistance < m_MinDistance ? m_MinDistance : m_MaxDistance;
    m_Room = ClampInt(m_Room, -10000, 0);
    m_RoomHF = ClampInt(m_RoomHF, -10000, 0);
    m_RoomLF = ClampInt(m_RoomLF, -10000, 0);
    m_DecayTime = AudioFilterClamp(m_DecayTime, 0.1f, 20.0f);
    m_DecayHFRatio = AudioFilterClamp(m_DecayHFRatio, 0.1f, 2.0f);
    m_Reflections = ClampInt(m_Reflections, -10000, 1000);
    m_ReflectionsDelay = AudioFilterClamp(m_ReflectionsDelay, 0.0f, 0.3f);
    m_Reverb = ClampInt(m_Reverb, -10000, 2000);
    m_ReverbDelay = AudioFilterClamp(m_ReverbDelay, 0.0f, 0.1f);
    m_HFReference = AudioFilterClamp(m_HFReference, 1000.0f, 20000.0f);
    m_LFReference = AudioFilterClamp(m_LFReference, 20.0f, 1000.0f);
    m_RoomRolloffFactor = AudioFilterClamp(m_RoomRolloffFactor, 0.0f, 10.0f);
    m_Diffusion = AudioFilterClamp(m_Diffusion, 0.0f, 100.0f);
    m_Density = AudioFilterClamp(m_Density, 0.0f, 100.0f);
}

ReverbProperties AudioReverbZone::GetReverbProperty(int preset) const
{
    if (const ReverbProperties* record = GetReverbPresetProperties(preset))
        return *record;
    ReverbProperties props = *GetReverbPresetProperties(0);
    props.Room = m_Room;
    props.RoomHF = m_RoomHF;
    props.RoomLF = m_RoomLF;
    props.DecayTime = m_DecayTime;
    props.DecayHFRatio = m_DecayHFRatio;
    props.Reflections = m_Reflections;
    props.ReflectionsDelay = m_ReflectionsDelay;
    props.Reverb = m_Reverb;
    props.ReverbDelay = m_ReverbDelay;
    props.HFReference = m_HFReference;
    props.LFReference = m_LFReference;
    props.Diffusion = m_Diffusion;
    props.Density = m_Density;
    return props;
}

void AudioReverbZone::ChangeProperties()
{
    // Under the user preset the record is built from these same fields, so copying it back changes
    // none of them; a table preset replaces whatever was set.
    ReverbProperties props = GetReverbProperty(m_ReverbPreset);
    m_Room = props.Room;
    m_RoomHF = props.RoomHF;
    m_RoomLF = props.RoomLF;
    m_DecayTime = props.DecayTime;
    m_DecayHFRatio = props.DecayHFRatio;
    m_Reflections = props.Reflections;
    m_ReflectionsDelay = props.ReflectionsDelay;
    m_Reverb = props.Reverb;
    m_ReverbDelay = props.ReverbDelay;
    m_HFReference = props.HFReference;
    m_LFReference = props.LFReference;
    m_Diffusion = props.Diffusion;
    m_Density = props.Density;
    m_RoomRolloffFactor = 0.0f;
}

void AudioReverbZone::SetReverbPreset(int preset)
{
    if (preset == m_ReverbPreset)
        return;
    m_ReverbPreset = preset;
    ChangeProperties();
}

void AudioReverbZone::SetMinDistance(float distance)
{
    // The raw value is stored first and VerifyValues then repairs it together with the maximum:
    // from 10 and 15, setting 20 gives 20 and 20. The corrected pair goes to the engine.
    m_MinDistance = distance;
    VerifyValues();
    SetFMODValues();
}

void AudioReverbZone::SetMaxDistance(float distance)
{
    m_MaxDistance = distance;
    VerifyValues();
    SetFMODValues();
}

void AudioReverbZone::Init()
{
    System* system = ZoneSystem();
    if (system == nullptr)
        return;
    if (m_FMODReverb == nullptr)
    {
        Result result = system->createReverb(&m_FMODReverb);
        if (result != OK)
        {
            ErrorString(AudioResultText(result));
            // The pointer is nulled so that later null tests hold whatever the failed call wrote
            // to it; SetFMODValues below then does nothing.
            m_FMODReverb = nullptr;
        }
    }
    if (m_FMODReverb != nullptr)
        m_FMODReverb->setActive(true);
    GetAudioManager().FixMasterGroupRouting();
    SetFMODValues();
    system->update();
}

void AudioReverbZone::Set3DAttributes()
{
    Derud::GameObject* go = GetGameObjectPtr();
    // A zone with no game object or no transform is placed at the origin.
    Transform* transform = go != nullptr ? go->QueryComponent<Transform>() : nullptr;
    Vector3f p = transform != nullptr ? transform->GetPosition() : Vector3f(0, 0, 0);
    Vector position{p.x, p.y, p.z};
    m_FMODReverb->set3DAttributes(&position, m_MinDistance, m_MaxDistance);
}

void AudioReverbZone::SetFMODValues()
{
    if (m_FMODReverb == nullptr || ZoneSystem() == nullptr)
        return;
    Set3DAttributes();
    ReverbProperties props = GetReverbProperty(m_ReverbPreset);
    m_FMODReverb->setProperties(&props);
}

void AudioReverbZone::Update()
{
    if (m_FMODReverb == nullptr || ZoneSystem() == nullptr)
        return;
    // A moving zone follows its transform.
    Set3DAttributes();
}

void AudioReverbZone::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Loaded data may pair a table preset with differing property values, so the preset is applied
    // before anything is sent. If no reverb exists yet, SetFMODValues returns early and Init sends
    // the values instead.
    ChangeProperties();
    SetFMODValues();
}

void AudioReverbZone::AddToManager()
{
    // The zone is handed to the manager even when Init made no reverb; the null tests in Update
    // and SetFMODValues cover that state.
    Init();
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->AddAudioReverbZone(this);
}

void AudioReverbZone::RemoveFromManager()
{
    if (m_FMODReverb != nullptr && ZoneSystem() != nullptr)
        m_FMODReverb->setActive(false);
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->RemoveAudioReverbZone(this);
}

void AudioReverbZone::Cleanup()
{
    if (m_FMODReverb != nullptr)
        m_FMODReverb->release();
    // Nulling the pointer makes a second Cleanup, such as the one from MainThreadCleanup, do
    // nothing, and lets Init create a new reverb.
    m_FMODReverb = nullptr;
}

void AudioReverbZone::MainThreadCleanup()
{
    Cleanup();
    if (m_Node.IsInList())
        m_Node.RemoveFromList();
    Super::MainThreadCleanup();
}

IMPLEMENT_CLASS(AudioReverbZone)
IMPLEMENT_OBJECT_SERIALIZE(AudioReverbZone)
