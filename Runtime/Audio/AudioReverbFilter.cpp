/*
 * Keeps a reverb effect's settings as fields and sends them to the engine unit. CheckConsistency
 * bounds the fields; Update first lays the selected preset over them through ChangeProperties,
 * then writes the values to the unit by parameter index. SetReverbPreset runs the same path at
 * once, so a new preset reaches an existing unit without waiting for the next Update.
 */
#include "Runtime/Audio/AudioReverbFilter.h"

#include "Runtime/Audio/AudioParameters.h"
#include "Runtime/Serialize/TransferFunctions.h"

using namespace SoundSystem;

AudioReverbFilter::AudioReverbFilter(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
{
    m_Type = DSP_TYPE_REVERB;
}

AudioReverbFilter::~AudioReverbFilter() = default;

void AudioReverbFilter::SetDefaults()
{
    m_DryLevel = 0.0f;
    m_Room = 0.0f;
    m_RoomHF = 0.0f;
    m_RoomRolloff = 10.0f;
    m_DecayTime = 1.0f;
    m_DecayHFRatio = 0.5f;
    m_ReflectionsLevel = -10000.0f;
    m_ReflectionsDelay = 0.0f;
    m_ReverbLevel = 0.0f;
    m_ReverbDelay = 0.04f;
    m_Diffusion = 100.0f;
    m_Density = 100.0f;
    m_HFReference = 5000.0f;
    m_RoomLF = 0.0f;
    m_LFReference = 250.0f;
    m_ReverbPreset = kReverbUserPreset;
}

void AudioReverbFilter::Reset()
{
    Super::Reset();
    SetDefaults();
}

void AudioReverbFilter::CheckConsistency()
{
    Super::CheckConsistency();
    // These levels lie between -10000 and 0: 500 becomes 0, and NaN becomes -10000.
    for (float* level : {&m_DryLevel, &m_Room, &m_RoomHF, &m_RoomLF})
        *level = AudioFilterClamp(*level, -10000.0f, 0.0f);
    // The room roll-off is never sent to the unit; it is kept in the room levels' range.
    m_RoomRolloff = AudioFilterClamp(m_RoomRolloff, -10000.0f, 0.0f);
    m_DecayTime = AudioFilterClamp(m_DecayTime, 0.1f, 20.0f);
    m_DecayHFRatio = AudioFilterClamp(m_DecayHFRatio, 0.1f, 2.0f);
    m_ReflectionsLevel = AudioFilterClamp(m_ReflectionsLevel, -10000.0f, 1000.0f);
    m_ReverbLevel = AudioFilterClamp(m_ReverbLevel, -10000.0f, 2000.0f);
    m_ReverbDelay = AudioFilterClamp(m_ReverbDelay, 0.0f, 0.1f);
    m_Diffusion = AudioFilterClamp(m_Diffusion, 0.0f, 100.0f);
    m_Density = AudioFilterClamp(m_Density, 0.0f, 100.0f);
    m_HFReference = AudioFilterClamp(m_HFReference, 20.0f, 20000.0f);
    m_LFReference = AudioFilterClamp(m_LFReference, 20.0f, 10000.0f);
}

// Copies the preset's record into the fields, converting its integer levels to float. Without a
// record the fields stay as they are, so switching from a table preset to the user preset starts
// from the values the former left behind.
void AudioReverbFilter::ChangeProperties()
{
    const ReverbProperties* preset = GetReverbPresetProperties(m_ReverbPreset);
    if (preset == nullptr)
        return;   // the user preset (and any number outside the table) keeps the fields
    m_Room = float(preset->Room);
    m_RoomHF = float(preset->RoomHF);
    m_RoomLF = float(preset->RoomLF);
    m_DecayTime = preset->DecayTime;
    m_DecayHFRatio = preset->DecayHFRatio;
    m_ReflectionsLevel = float(preset->Reflections);
    m_ReverbLevel = float(preset->Reverb);
    m_ReverbDelay = preset->ReverbDelay;
    m_HFReference = preset->HFReference;
    m_LFReference = preset->LFReference;
    m_Diffusion = preset->Diffusion;
    m_Density = preset->Density;
}

void AudioReverbFilter::Update()
{
    ChangeProperties();
    // Without a unit the fields still take the preset; the values are sent by a later Update once
    // a unit exists.
    if (m_DSP == nullptr)
        return;
    const float values[] = {m_DryLevel, m_Room, m_RoomHF, m_DecayTime, m_DecayHFRatio, m_ReflectionsLevel, m_ReflectionsDelay,
                            m_ReverbLevel, m_ReverbDelay, m_Diffusion, m_Density, m_HFReference, m_RoomLF, m_LFReference};
    // The assertion catches a missing or extra value but not two swapped ones, so a new entry must
    // go at the position of its parameter number.
    static_assert(sizeof(values) / sizeof(values[0]) == REVERB_LFREFERENCE + 1, "one value per unit parameter, in index order");
    for (int index = 0; index <= REVERB_LFREFERENCE; ++index)
        SetParameter(index, values[index]);
}

void AudioReverbFilter::SetReverbPreset(int preset)
{
    m_ReverbPreset = preset;
    ChangeProperties();
    Update();
}

IMPLEMENT_CLASS(AudioReverbFilter)
IMPLEMENT_OBJECT_SERIALIZE(AudioReverbFilter)
