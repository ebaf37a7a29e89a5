/*
 * Plays a clip, a script filter used as a generator, and overlapping one-shots on mixer channels,
 * and keeps those channels in step with the component's stored settings. Play and PlayOneShot
 * share one path: make the groups, wake the output mixer, load the clip, take a channel, hang the
 * filters, push the properties. Channels feed a dry group, which normally hangs below a wet group
 * that carries the filters. After that, UpdateChannels turns position, listener distance and the
 * curves into channel values, and reports when nothing will change until the manager is told. For
 * that to hold, code that changes what the pass reads must call FrameStateChanged. Channels point
 * back at their source, so that link is cut before the source goes.
 */
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/AudioMixer.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Audio/AudioBodyVelocity.h"
#include "Runtime/Audio/AudioErrors.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioEffectInternal.h"
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioLowPassFilter.h"
#include "Runtime/Audio/AudioParameters.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Scripting/RezuZarozuzer.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

using namespace SoundSystem;

namespace
{
// NaN fails both comparisons and comes back unchanged, so callers that must not keep a NaN test
// for it before they clamp.
template<class T>
T Clamp(T v, T lo, T hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

// Replaces whatever the curve held with one key at time 0. A curve in this form is read as a
// constant by SingleKeyValue and CurveValueAtDistance, whatever the distance.
void SetSingleKey(AnimationCurve& curve, float value)
{
    curve.RemoveKeys(curve.GetKeys().begin(), curve.GetKeys().end());
    curve.AddKey(AnimationCurve::Keyframe(0.0f, value));
}

// The value of a curve the inspector edits as one number: its first key, 0 with none.
float SingleKeyValue(const AnimationCurve& curve)
{
    return curve.GetKeyCount() > 0 ? curve.GetKey(0).value : 0.0f;
}

// A value set from script: NaN reads as 0, the rest is clamped into lo..hi.
float ClampedOrZero(float value, float lo, float hi)
{
    return std::isnan(value) ? 0.0f : Clamp(value, lo, hi);
}

// The engine's mixer held off while the main thread writes what a spatializer reads on the
// mixer thread, so a block sees one update whole (nestable: the audio manager's frame pass
// already holds it).
class ScopedMixerHold
{
public:
    ScopedMixerHold()
    {
        // With no audio manager, or no engine yet, the hold does nothing and the caller writes
        // without it.
        AudioManager* manager = GetAudioManagerPtr();
        m_System = manager != nullptr ? manager->GetFMODSystem() : nullptr;
        // m_System doubles as the record that the lock was taken: it is cleared when locking
        // fails, so the destructor unlocks only what this object locked.
        if (m_System != nullptr && m_System->lockDSP() != OK)
            m_System = nullptr;
    }
    ~ScopedMixerHold()
    {
        if (m_System != nullptr)
            m_System->unlockDSP();
    }
    // A copy would unlock the same hold a second time.
    ScopedMixerHold(const ScopedMixerHold&) = delete;
    ScopedMixerHold& operator=(const ScopedMixerHold&) = delete;

private:
    System* m_System = nullptr;
};

// Charged to the audio label, so the copies a caller keeps show in the audio account.
AnimationCurve* StrippedCurveCopy(const AnimationCurve& curve)
{
    // The caller owns the returned curve and has to free it. Invalid keys are stripped from the
    // copy alone, so the stored curve keeps them, and the cache is dropped last because the keys
    // changed beneath it.
    AnimationCurve* copy = DERUD_NEW(AnimationCurve, kMemAudio)();
    copy->Assign(curve.GetKeys().begin(), curve.GetKeys().end());
    copy->StripInvalidKeys();
    copy->InvalidateCache();
    return copy;
}
}

AudioSource::AudioSource(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
{
    // Constructed sources are 3D with full reverb send; Reset makes them 2D.
    SetSingleKey(m_PanLevelCustomCurve, 1.0f);
    SetSingleKey(m_SpreadCustomCurve, 0.0f);
    SetSingleKey(m_ReverbZoneMixCustomCurve, 1.0f);
}

// Cuts the links from outside before anything is freed: channels first, since rolloffCallback
// reaches the source through m_AudioSource and answers 1 once that is null, then the manager's
// record, then the list nodes.
AudioSource::~AudioSource()
{
    // Playbacks still running must not call back into a destroyed source.
    ForEachChannel([](SoundChannelInstance& instance, bool) { instance.m_AudioSource = nullptr; });
    ReleaseSpatializer();
    // The manager's frame records must not keep a destroyed source (a slot is held only while
    // the manager lives: its clean-up clears them).
    if (m_FrameSlot >= 0)
        if (AudioManager* manager = GetAudioManagerPtr())
            manager->RemoveAudioSource(this);
    m_ScheduledNode.RemoveFromList();
    m_Node.RemoveFromList();
    m_Channel.Release();
    while (!m_OneShots.empty())
    {
        // The list links nodes that live inside records allocated by PlayOneShot, so the records
        // are deleted by hand. The node leaves the list first; otherwise the next begin() would
        // read freed memory.
        OneShot* shot = m_OneShots.begin()->GetData();
        shot->node.RemoveFromList();
        DERUD_DELETE(shot, kMemAudio);
    }
}

// Writes the default settings, then leaves the curves to CheckConsistency: emptied here, they come
// back there as a rolloff from 1 to 0, spatial blend 0 (2D), spread 0 and reverb mix 1.
void AudioSource::Reset()
{
    FrameStateChanged();
    Super::Reset();
    m_Pitch = 1.0f;
    m_Volume = 1.0f;
    m_Priority = 128;
    m_Loop = false;
    m_StereoPan = 0.0f;
    m_DopplerLevel = 1.0f;
    m_MinDistance = 1.0f;
    m_MaxDistance = 500.0f;
    m_RolloffMode = kRolloffLogarithmic;
    m_Mute = m_Spatialize = m_BypassEffects = m_BypassListenerEffects = m_BypassReverbZones = m_IgnoreListenerPause = false;
    m_PlayOnAwake = true;
    for (AnimationCurve* curve : {&m_RolloffCustomCurve, &m_PanLevelCustomCurve, &m_SpreadCustomCurve, &m_ReverbZoneMixCustomCurve})
        curve->RemoveKeys(curve->GetKeys().begin(), curve->GetKeys().end());
    CheckConsistency();
}

// Brings loaded, edited or reset fields into the ranges the rest of the code counts on. It changes
// stored values only; AssignProps is what carries them to playing channels.
void AudioSource::CheckConsistency()
{
    FrameStateChanged();
    Super::CheckConsistency();
    m_Volume = std::isnan(m_Volume) ? 0.0f : Clamp(m_Volume, 0.0f, 1.0f);
    m_Pitch = std::isnan(m_Pitch) ? 1.0f : Clamp(m_Pitch, -3.0f, 3.0f);
    m_Priority = Clamp(m_Priority, 0, 256);
    m_DopplerLevel = std::isnan(m_DopplerLevel) ? 1.0f : Clamp(m_DopplerLevel, 0.0f, 5.0f);
    // Written as a negated comparison so that NaN, which fails every comparison, becomes 0
    // together with the negative values. The test on the maximum below is turned round for the
    // same reason.
    m_MinDistance = !(m_MinDistance > 0.0f) ? 0.0f : m_MinDistance;
    // Keeps the maximum above the minimum so the linear rolloff has a range to divide by. With a
    // large minimum the small addend is lost in float rounding (500 + 0.000001 is still 500), so
    // the two can end up equal; EvaluateAttenuation therefore checks for a range of 0 itself.
    if (!(m_MaxDistance >= m_MinDistance + 0.000001f))
        m_MaxDistance = m_MinDistance + 0.000001f;
    if (m_RolloffCustomCurve.GetKeyCount() == 0)
    {
        // The default falls from full gain at the source to silence at the maximum distance, as
        // curve time is distance divided by m_MaxDistance. A lone key is clamped instead, and
        // curves with two or more keys are left as drawn.
        m_RolloffCustomCurve.AddKey(AnimationCurve::Keyframe(0.0f, 1.0f));
        m_RolloffCustomCurve.AddKey(AnimationCurve::Keyframe(1.0f, 0.0f));
    }
    else if (m_RolloffCustomCurve.GetKeyCount() == 1)
        m_RolloffCustomCurve.GetKey(0).value = Clamp(m_RolloffCustomCurve.GetKey(0).value, 0.0f, 1.0f);
    // Pairs a curve with the value it gets when empty and the upper bound for a lone key. Reverb
    // mix may reach 1.1 because RoomLevel turns the part above 1 into a boost.
    struct CurveRule
    {
        AnimationCurve* curve;
        float empty, hi;
    };
    for (CurveRule rule : {CurveRule{&m_PanLevelCustomCurve, 0.0f, 1.0f}, CurveRule{&m_SpreadCustomCurve, 0.0f, 1.0f}, CurveRule{&m_ReverbZoneMixCustomCurve, 1.0f, 1.1f}})
    {
        if (rule.curve->GetKeyCount() == 0)
            rule.curve->AddKey(AnimationCurve::Keyframe(0.0f, rule.empty));
        else if (rule.curve->GetKeyCount() == 1)
            rule.curve->GetKey(0).value = Clamp(rule.curve->GetKey(0).value, 0.0f, rule.hi);
    }
    // Old data knew 2D and 3D only through the clip: a 2D clip makes a 2D source without reverb send.
    if (m_ReadFromOlderData && m_PanLevelCustomCurve.GetKeyCount() == 1)
        if (AudioClip* clip = m_AudioClip; clip != nullptr && !clip->GetLegacy3D())
        {
            // Both curves have a key 0 at this point, since the loop above gave a key to any that
            // was empty.
            m_PanLevelCustomCurve.GetKey(0).value = 0.0f;
            m_ReverbZoneMixCustomCurve.GetKey(0).value = 0.0f;
            m_PanLevelCustomCurve.InvalidateCache();
            m_ReverbZoneMixCustomCurve.InvalidateCache();
        }
}

// Samples OpenAL's inverse distance model, with a reference distance of 1, into the custom rolloff
// curve. With volume 1 and a factor of 1, distance 2 gives 1 / (1 + 1) = 0.5 and distance 4 gives
// 0.25. The source's volume is baked into the keys, and the minimum and maximum volume bound the
// result, the minimum winning if they cross.
void AudioSource::CreateOpenALRolloff(float rolloffFactor, float minVolume, float maxVolume)
{
    FrameStateChanged();
    const float volume = m_Volume;
    auto gain = [&](float distance) {
        // Close to the source the denominator can reach 0 or below (factor 1 at distance 0 gives
        // exactly 0); the gain is then taken as the plain volume, not as an infinite or negative
        // number.
        const float denominator = 1.0f + rolloffFactor * (distance - 1.0f);
        float g = volume * (denominator > 0.0f ? 1.0f / denominator : 1.0f);
        return std::max(std::min(g, maxVolume), minVolume);
    };
    AnimationCurve& curve = m_RolloffCustomCurve;
    curve.RemoveKeys(curve.GetKeys().begin(), curve.GetKeys().end());
    curve.AddKey(AnimationCurve::Keyframe(0.0f, gain(0.0f)));
    // Key distances double, so they lie dense where the gain falls steeply and sparse further out.
    // With a maximum of 500 the loop adds 13 keys, from 0.1 to 409.6, between the key at 0 and the
    // one at the maximum.
    for (float g = 0.1f; g < m_MaxDistance; g *= 2.0f)
    {
        const float step = g / 10.0f;
        // The last two arguments are the slopes to the left and right of the key, measured over a
        // tenth of its distance. Taking them separately keeps the kink where the minimum or
        // maximum volume starts to apply.
        curve.AddKey(AnimationCurve::Keyframe(g, gain(g), (gain(g) - gain(g - step)) / step, (gain(g + step) - gain(g)) / step));
    }
    curve.AddKey(AnimationCurve::Keyframe(m_MaxDistance, gain(m_MaxDistance)));
    // Keyed by distance; the attenuation reads the curve at distance / MaxDistance, as it reads
    // every stored curve since version 3.
    if (m_MaxDistance > 0.0f && std::isfinite(m_MaxDistance))
        ScaleCurveTime(curve, 1.0f / m_MaxDistance);
    // Without the switch to custom mode, EvaluateAttenuation would not look at the curve just
    // built.
    m_RolloffMode = kRolloffCustom;
}

template<class F>
void AudioSource::ForEachChannel(F f)
{
    // Visits the main channel first and then the one-shots; the flag passed to f tells them apart.
    // Records whose playback is gone are skipped. f must not stop a channel, because stopping a
    // one-shot unbinds it and deletes the record this loop is standing on.
    if (m_Channel.IsValid())
        f(*m_Channel.GetInstance(), false);
    for (auto it = m_OneShots.begin(); it != m_OneShots.end(); ++it)
        if (SoundChannelInstance* instance = (*it)->channel.GetInstance())
            f(*instance, true);
}

size_t AudioSource::GetOneShotCount() const
{
    size_t count = 0;
    // The const is cast away just to get iterators; the walk changes nothing. The count is taken
    // anew at each call.
    auto& shots = const_cast<List<ListNode<OneShot>>&>(m_OneShots);
    for (auto it = shots.begin(); it != shots.end(); ++it)
        ++count;
    return count;
}

// ---- playback ---------------------------------------------------------------------------------

void AudioSource::Play(double time)
{
    // Resumes, restarts or starts the main channel, depending on what it finds. A live channel
    // that is paused goes on from where it stood and the time argument is not used; a running one
    // is stopped and begun again. Without a clip, the first script filter on the object is played
    // as the sound. One-shots keep running throughout.
    FrameStateChanged();
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || manager->IsAudioDisabled() || manager->GetFMODSystem() == nullptr)
        return;
    if (!IsAddedToManager())
    {
        WarningStringObject("Can not play a disabled audio source", GetInstanceID());
        return;
    }
    // Comes before any channel is touched, since both the resumed and the new channel are put into
    // m_dryGroup.
    CreateFMODGroups();
    // A mixer that suspended itself while this source was paused must hear the resumed channel.
    ResumeOutputMixer();
    AudioClip* clip = m_AudioClip;
    if (clip != nullptr && clip->GetLoadState() == 0)
        clip->LoadAudioData();
    if (SoundChannelInstance* instance = m_Channel.GetInstance())
    {
        instance->setChannelGroup(m_dryGroup);
        if (instance->m_Paused)
        {
            // The settings are pushed before the pause is lifted, so the channel does not resume
            // with values from before it was paused.
            AssignProps();
            m_Paused = false;
            UpdatePauseState();
            return;
        }
        // Releases m_Channel, and a generator's unit with it, so the branch below takes a fresh
        // channel. One-shots are kept by passing false.
        Stop(false);
    }
    if (!m_Channel.IsValid())
    {
        if (clip == nullptr)
        {
            if (!PlayFilterAsGenerator())
                return;
        }
        else
        {
            m_Channel = clip->AllocateChannel(true, 0);
            if (!m_Channel.IsValid())
                return;
            // The back link is what lets rolloffCallback find this source; without it the channel
            // would get gain 1 at any distance.
            m_Channel->m_AudioSource = this;
        }
    }
    m_Channel->setChannelGroup(m_dryGroup);
    // Filters go first because this may create their units, and the ConfigureFMODGroups call
    // inside AssignProps then switches those units on or off according to m_BypassEffects.
    ApplyFilters();
    AssignProps();
    m_Paused = false;
    // A generator has no position to seek to; the stored one belongs to the clip.
    if (m_PlayingDSP == nullptr)
        m_Channel->SetPositionPCM(m_SamplePosition);
    manager->ScheduleSource(this, time);
}

bool AudioSource::PlayFilterAsGenerator()
{
    // Plays the first filter unit on the object as if it were a clip. That unit must belong to a
    // script filter the listener has not taken; otherwise a warning is logged and false is
    // returned. On success m_PlayingDSP marks the unit, so that Play skips the seek, ApplyFilters
    // leaves it alone and Stop detaches it.
    std::vector<DSP*> dsps;
    if (!GetFilterComponents(dsps, true))
        return false;
    // The list cannot be empty here: GetFilterComponents answers true only when it holds a unit.
    DSP* dsp = dsps.front();
    void* userData = nullptr;
    dsp->getUserData(&userData);
    // A script filter's unit carries its AudioCustomFilter as user data. Null therefore means that
    // the first unit is another kind of filter, which shapes sound but makes none.
    AudioCustomFilter* filter = static_cast<AudioCustomFilter*>(userData);
    if (filter == nullptr)
    {
        Derud::GameObject* go = GetGameObjectPtr();
        WarningString(Format("Only custom filters can be played. Please add a custom filter or an audioclip to the audiosource (%s).",
                             go != nullptr ? go->GetName() : ""));
        return false;
    }
    if (filter->m_Listener != nullptr)
    {
        WarningStringObject("GameObject has both an AudioSource and an AudioListener attached. While built-in filters like lowpass are instantiated separately, the custom script DSP filter components may only be used by either the AudioSource or AudioListener at a time. In this case it was attached to the AudioListener first, so it remains connected to this.",
                            GetInstanceID());
        return false;
    }
    filter->m_Source = this;
    m_PlayingDSP = dsp;
    // An earlier ApplyFilters may have hung the unit on the wet group. It has to leave that chain
    // before it becomes the sound source of its own channel.
    AUDIO_CHECK_TEXT(m_PlayingDSP->remove(), "m_PlayingDSP->remove()");
    System* system = GetAudioManager().GetFMODSystem();
    Channel fmodChannel;
    // The third argument starts the channel paused, so mode, frequency and the source's settings
    // are in place before it is heard.
    const Result result = system->playDSP(CHANNEL_FREE, dsp, true, &fmodChannel);
    if (result == ERR_CHANNEL_ALLOC)
    {
        WarningStringObject("Ran out of virtual channels. Sound will not be played.", GetInstanceID());
        return false;
    }
    if (result != OK)
    {
        ErrorStringObject(Format("Sound could not be played. FMOD Error: %s", AudioResultText(result)), GetInstanceID());
        return false;
    }
    // Loop, 3D and software mixing: the generator runs until stopped and is placed like a clip.
    const Mode mode = Mode(0x52);
    AUDIO_CHECK_TEXT(fmodChannel->setMode(mode), "fmodChannel->setMode (mode)");
    int samplerate = 0;
    AUDIO_CHECK_TEXT(system->getSoftwareFormat(&samplerate, nullptr, nullptr, nullptr, nullptr, nullptr),
                     "GetAudioManager().GetFMODSystem()->getSoftwareFormat(&samplerate, NULL, NULL, NULL, NULL, NULL)");
    // A generator has no sample rate of its own, so it runs at the mixer's output rate, one
    // generated frame for each frame of output at pitch 1.
    AUDIO_CHECK_TEXT(fmodChannel->setFrequency(float(samplerate)), "fmodChannel->setFrequency(samplerate)");
    m_Channel = SoundChannel::Create(SoundHandle(), true);
    // From here on the generator is handled like a clip's channel: volume, pan, pause and distance
    // updates reach it through the same wrapper.
    m_Channel->SetFMODChannel(fmodChannel);
    m_Channel->m_AudioSource = this;
    return true;
}

void AudioSource::ResumeOutputMixer()
{
    // Does nothing for a source without an output group, or with a group that has no mixer.
    if (AudioMixerGroup* group = m_OutputAudioMixerGroup.Resolve())
        if (AudioMixer* mixer = group->GetAudioMixer())
            mixer->ResumeProcessing();
}

void AudioSource::SetOutputAudioMixerGroup(const PPtr<AudioMixerGroup>& group)
{
    // Moves the source's groups below the new output. Channels that are already playing go along
    // with their group, so nothing is restarted. Setting the same group again returns before any
    // rerouting.
    FrameStateChanged();
    if (group == m_OutputAudioMixerGroup)
        return;
    m_OutputAudioMixerGroup = group;
    ConfigureFMODGroups();
}

void AudioSource::PlayOneShot(AudioClip& clip, float volumeScale)
{
    // Starts an extra playback that overlaps the main channel and earlier one-shots, each with a
    // record of its own in m_OneShots. The record lives until its channel is unbound, Stop(true)
    // runs or the source is destroyed.
    FrameStateChanged();
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || manager->IsAudioDisabled() || manager->GetFMODSystem() == nullptr)
        return;
    if (!IsAddedToManager())
    {
        WarningStringObject("Can not play a disabled audio source", GetInstanceID());
        return;
    }
    CreateFMODGroups();
    // As for Play: the mixer wakes even when the clip then gives no channel.
    ResumeOutputMixer();
    if (clip.GetLoadState() == 0)
        clip.LoadAudioData();
    OneShot* shot = DERUD_NEW(OneShot, kMemAudio)();
    shot->channel = clip.AllocateChannel(true, 0);
    SoundChannelInstance* instance = shot->channel.GetInstance();
    if (instance == nullptr)
    {
        // The clip gave no channel. The record was never linked into the list, so deleting it is
        // all the clean-up needed.
        DERUD_DELETE(shot, kMemAudio);
        return;
    }
    instance->m_IsOneShot = true;
    // The scale is kept apart from the channel's m_Volume, so a later SetVolume can replace that
    // one without losing the factor this shot was started with.
    instance->m_OneShotVolume = volumeScale;
    instance->UpdateVolume();
    instance->SetLoop(false);
    instance->m_AudioSource = this;
    ApplyFilters();
    if (m_dryGroup != nullptr)
        instance->setChannelGroup(m_dryGroup);
    Vector3f p = GetWorldPosition();
    Vector pos{p.x, p.y, p.z};
    instance->set3DAttributes(&pos, nullptr);
    // Has to come before AssignProps and UpdatePauseState: both reach one-shots through
    // ForEachChannel, which sees linked records only.
    m_OneShots.push_back(shot->node);
    AssignProps();
    UpdateParameters(shot->channel);
    // Registers the source with the manager even if its main channel never plays. Stop takes it
    // out again once no one-shot is left.
    manager->AddAudioSource(this);
    // The pause flag belongs to the source as a whole, so starting a one-shot also lets a paused
    // main channel run again, unless the listener's pause holds it.
    m_Paused = false;
    UpdatePauseState();
}

void AudioSource::Stop(bool stopOneShots)
{
    // Ends the main channel or generator and, if asked, the one-shots. When one-shots are left
    // running, the filters stay on the wet group and the source stays with the manager, since both
    // still serve them.
    FrameStateChanged();
    // Left set, these flags would make a later unpause shift the start or end clock of a channel
    // that was never scheduled.
    m_HasScheduledStartDelay = false;
    m_HasScheduledEndDelay = false;
    if (SoundChannelInstance* instance = m_Channel.GetInstance())
        instance->Stop();
    m_Channel.Release();
    if (stopOneShots)
    {
        // Stopping a one-shot unbinds it (and frees its record) inside the call: collect first,
        // each playback once.
        std::vector<SoundChannel> channels;
        for (auto it = m_OneShots.begin(); it != m_OneShots.end(); ++it)
        {
            // Two records may share one playback; IsSameRecord keeps the list down to one handle
            // for each.
            const SoundChannel& channel = (*it)->channel;
            bool seen = false;
            for (const SoundChannel& other : channels)
                seen = seen || other.IsSameRecord(channel);
            if (!seen)
                channels.push_back(channel);
        }
        // The instance is looked up again for each handle, as stopping one playback can end others
        // on the way.
        for (SoundChannel& channel : channels)
            if (SoundChannelInstance* instance = channel.GetInstance())
                instance->Stop();
        // Frees the records that stopping did not unbind, such as those whose channel had already
        // gone.
        while (!m_OneShots.empty())
        {
            OneShot* shot = m_OneShots.begin()->GetData();
            shot->node.RemoveFromList();
            DERUD_DELETE(shot, kMemAudio);
        }
    }
    if (m_PlayingDSP != nullptr)
    {
        AUDIO_CHECK_TEXT(m_PlayingDSP->remove(), "m_PlayingDSP->remove()");
        void* userData = nullptr;
        AUDIO_CHECK_TEXT(m_PlayingDSP->getUserData(&userData), "m_PlayingDSP->getUserData((void**)&filter)");
        // Gives the script filter back: with m_Source cleared it no longer counts as taken by this
        // source.
        if (AudioCustomFilter* filter = static_cast<AudioCustomFilter*>(userData))
            filter->m_Source = nullptr;
        m_PlayingDSP = nullptr;
    }
    if (m_OneShots.empty())
    {
        std::vector<DSP*> dsps;
        // Passing false makes sure no filter unit is created merely to be removed.
        if (GetFilterComponents(dsps, false))
            for (DSP* dsp : dsps)
                AUDIO_CHECK_TEXT(dsp->remove(), "dsp->remove()");
        if (AudioManager* manager = GetAudioManagerPtr())
            manager->RemoveAudioSource(this);
    }
}

void AudioSource::Pause()
{
    // Pause and UnPause change the source's own flag alone. Whether a channel really stops or runs
    // is settled in UpdatePauseState, where the listener's pause is added, so UnPause during a
    // listener pause stays silent.
    FrameStateChanged();
    m_Paused = true;
    UpdatePauseState();
}

void AudioSource::UnPause()
{
    FrameStateChanged();
    m_Paused = false;
    UpdatePauseState();
}

void AudioSource::UpdatePauseState()
{
    // Combines the two reasons for silence: the manager's pause, which m_IgnoreListenerPause can
    // opt out of, and the source's own flag. Time spent in the manager's pause is measured so that
    // scheduled clocks can be moved by it; time under the source's own pause moves nothing.
    // Calling it again with nothing changed has no further effect on the schedule.
    FrameStateChanged();
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr)
        return;
    bool global = manager->ShouldSourcePause(m_IgnoreListenerPause);
    // m_PauseStartTicks is the clock at which the manager's pause began, and 0 means it is not in
    // force. Testing for 0 keeps the first value when this runs several times during one pause.
    if (global && m_PauseStartTicks == 0)
        m_PauseStartTicks = manager->GetRealDSPTime();
    else if (!global && m_PauseStartTicks != 0)
    {
        if (m_HasScheduledStartDelay || m_HasScheduledEndDelay)
            CorrectScheduledTimeAfterUnpause(manager->GetRealDSPTime() - m_PauseStartTicks);
        m_PauseStartTicks = 0;
    }
    bool paused = global || m_Paused;
    ForEachChannel([paused](SoundChannelInstance& instance, bool) {
        instance.m_Paused = paused;
        instance.UpdatePauseState();
    });
}

void AudioSource::CorrectScheduledTimeAfterUnpause(unsigned long long pausedTicks)
{
    // Moves the scheduled start and end later by the length of the pause: a start at tick 48000
    // after a pause of 24000 ticks becomes 72000. One-shots are not touched, since scheduling
    // applies to the main channel.
    FrameStateChanged();
    SoundChannelInstance* instance = m_Channel.GetInstance();
    if (instance == nullptr)
        return;
    auto shift = [&](DelayType type) {
        uint32_t hi = 0, lo = 0;
        instance->getDelay(type, &hi, &lo);
        // The clock is 64 bits wide but travels as two 32-bit halves. It is joined before adding
        // so the carry is kept: 0xFFFFFF00 + 0x200 gives a high half of 1 and a low half of 0x100.
        unsigned long long ticks = ((unsigned long long)hi << 32 | lo) + pausedTicks;
        instance->setDelay(type, uint32_t(ticks >> 32), uint32_t(ticks));
    };
    if (m_HasScheduledStartDelay)
        shift(DELAYTYPE_DSPCLOCK_START);
    if (m_HasScheduledEndDelay)
        shift(DELAYTYPE_DSPCLOCK_END);
}

bool AudioSource::IsPlaying() const
{
    // A source waiting for its scheduled start counts as playing, and so does one with one-shot
    // records, even if the main channel is idle.
    if (m_ScheduledNode.IsInList() && !m_Paused)
        return true;
    if (GetOneShotCount() > 0 && !m_Paused)
        return true;
    SoundChannelInstance* instance = m_Channel.GetInstance();
    if (instance == nullptr)
        return false;
    bool playing = false;
    if (instance->isPlaying(&playing) != OK)
        return false;
    // As long as the source itself is not paused, a live channel counts as playing, including
    // while the listener's pause holds it silent. The engine's answer matters only for a source
    // that is paused.
    if (!m_Paused)
        return true;
    return playing && !instance->m_Paused;
}

void AudioSource::SetScheduledStartClock(unsigned long long clock)
{
    // Takes an absolute DSP clock value and passes it on as it is, unlike SetScheduledStartTime,
    // which converts from seconds. Without a live channel nothing is stored.
    FrameStateChanged();
    if (SoundChannelInstance* instance = m_Channel.GetInstance())
    {
        instance->setDelay(DELAYTYPE_DSPCLOCK_START, uint32_t(clock >> 32), uint32_t(clock));
        m_HasScheduledStartDelay = true;
    }
}

namespace
{
// Converts seconds into output frames and adds the manager's paused total to get a DSP clock
// value: 1.5 s at 48000 Hz with 4800 paused frames gives 72000 + 4800 = 76800. Times of 0 or less
// and NaN count as 0. The large literal is 2^64 once held in a double, so whatever stays below it
// fits the integer type.
unsigned long long ScheduledTicks(double time)
{
    AudioManager& manager = GetAudioManager();
    double frames = double(manager.GetOutputSampleRate()) * time;
    // Negative, NaN and huge script times must not reach an undefined conversion.
    unsigned long long ticks = !(frames > 0.0) ? 0 : (frames >= 18446744073709551615.0 ? ~0ull : (unsigned long long)frames);
    return ticks + manager.GetTotalPausedSamples();
}
}

void AudioSource::SetScheduledStartTime(double time)
{
    // Applies to the current main channel, so it has to follow a Play; with no channel the call is
    // dropped and not remembered. The flag makes a later listener pause push the start back.
    FrameStateChanged();
    SoundChannelInstance* instance = m_Channel.GetInstance();
    if (instance == nullptr)
        return;
    m_HasScheduledStartDelay = true;
    unsigned long long ticks = ScheduledTicks(time);
    instance->setDelay(DELAYTYPE_DSPCLOCK_START, uint32_t(ticks >> 32), uint32_t(ticks));
}

void AudioSource::SetScheduledEndTime(double time)
{
    // Works like the start time but sets the clock at which the channel ends. Both can be set on
    // the same channel, and each has its own flag for the correction after a pause.
    FrameStateChanged();
    SoundChannelInstance* instance = m_Channel.GetInstance();
    if (instance == nullptr)
        return;
    m_HasScheduledEndDelay = true;
    unsigned long long ticks = ScheduledTicks(time);
    instance->setDelay(DELAYTYPE_DSPCLOCK_END, uint32_t(ticks >> 32), uint32_t(ticks));
}

float AudioSource::GetSecPosition() const
{
    // Frames divided by the clip's rate: frame 22050 of a 44100 Hz clip is 0.5 s. No clip, or a
    // rate of 0, gives 0 and avoids the division.
    AudioClip* clip = m_AudioClip;
    if (clip == nullptr || clip->GetFrequency() == 0)
        return 0.0f;
    return float(GetSamplePosition()) / float(clip->GetFrequency());
}

void AudioSource::SetSecPosition(float seconds)
{
    // Half a second in a 44100 Hz clip becomes frame 22050. The product is formed in double and
    // bounded before the cast, because converting a negative, NaN or too large value to unsigned
    // is undefined. Without a clip the position goes to 0.
    FrameStateChanged();
    AudioClip* clip = m_AudioClip;
    double frames = clip != nullptr ? double(clip->GetFrequency()) * double(seconds) : 0.0;
    SetSamplePosition(!(frames > 0.0) ? 0u : (frames >= 4294967295.0 ? 0xFFFFFFFFu : unsigned(frames)));
}

unsigned AudioSource::GetSamplePosition() const
{
    // A live channel knows where it really is; the stored position is the answer only when there
    // is none. If the query does not fill in a value, the result is 0.
    if (SoundChannelInstance* instance = m_Channel.GetInstance())
    {
        unsigned position = 0;
        instance->GetPositionPCM(&position);
        return position;
    }
    return m_SamplePosition;
}

void AudioSource::SetSamplePosition(unsigned frames)
{
    // Seeks a playing channel at once and also stores the frame, which the next Play uses as its
    // starting point. That makes it possible to set a position before playback.
    FrameStateChanged();
    if (SoundChannelInstance* instance = m_Channel.GetInstance())
        instance->SetPositionPCM(frames);
    m_SamplePosition = frames;
}

// ---- routing ------------------------------------------------------------------------------------

void AudioSource::CreateFMODGroups()
{
    // Creates what is lacking and keeps what exists, so it can run at each play. It also brings
    // the spatializer in line with m_Spatialize, then places the groups in the mixer tree and
    // refreshes the channels.
    FrameStateChanged();
    AudioManager& manager = GetAudioManager();
    System* system = manager.GetFMODSystem();
    if (system == nullptr)
        return;
    if (m_dryGroup == nullptr)
        AUDIO_CHECK_TEXT(GetAudioManager().GetFMODSystem()->createChannelGroup("ASrcDryGroup", &m_dryGroup), "GetAudioManager().GetFMODSystem()->createChannelGroup(\"ASrcDryGroup\", &m_dryGroup)");
    if (m_wetGroup == nullptr)
        AUDIO_CHECK_TEXT(GetAudioManager().GetFMODSystem()->createChannelGroup("ASrcWetGroup", &m_wetGroup), "GetAudioManager().GetFMODSystem()->createChannelGroup(\"ASrcWetGroup\", &m_wetGroup)");
    if (!m_Spatialize)
        ReleaseSpatializer();
    else if (m_SpatializerDSP == nullptr)
    {
        if (AudioEffectInternalDefinition* definition = manager.GetCurrentSpatializerDefinition())
        {
            m_SpatializerDSP = definition->CreateDSP(system, nullptr, nullptr, &m_SpatializerData);
            // The spatializer sits on the dry group, so it works on the source's own sound before
            // that reaches the filters on the wet group.
            if (m_SpatializerDSP != nullptr && m_dryGroup != nullptr)
                AUDIO_CHECK_TEXT(m_dryGroup->addDSP(m_SpatializerDSP, nullptr), "m_dryGroup->addDSP(m_SpatializerDSP, 0)");
        }
        else
            WarningStringObject("Failed to initialize spatializer. No plugin has been selected. Please check that the project audio settings and the plugin importer settings have been set up correctly.",
                                GetInstanceID());
    }
    // Needed after creation, as a new group does not yet hang below the wet group or the chosen
    // output.
    ConfigureFMODGroups();
    UpdateParameters();
}

void AudioSource::ReleaseSpatializer()
{
    // Does nothing when there is no spatializer. Both members are cleared before the unit is
    // released, so code testing them no longer finds a unit that is going away.
    m_SpatializerData = nullptr;
    if (m_SpatializerDSP == nullptr)
        return;
    DSP* dsp = m_SpatializerDSP;
    m_SpatializerDSP = nullptr;
    AUDIO_CHECK_TEXT(dsp->release(), "m_SpatializerDSP->release()");
}

void AudioSource::SetSpatialize(bool spatialize)
{
    // Compares the wish with the unit that really exists, not with the old flag. So calling it
    // with the flag's present value, as AssignProps does, still creates a missing unit or drops
    // one left over.
    FrameStateChanged();
    m_Spatialize = spatialize;
    if (spatialize != (m_SpatializerDSP != nullptr))
        CreateFMODGroups();
}

bool AudioSource::SetSpatializerFloat(int index, float value)
{
    // Without a spatializer the value is not kept for later: the call returns false and the caller
    // must set it again once one exists.
    FrameStateChanged();
    return m_SpatializerDSP != nullptr && m_SpatializerDSP->setParameter(index, value) == OK;
}

bool AudioSource::GetSpatializerFloat(int index, float* value) const
{
    return m_SpatializerDSP != nullptr && value != nullptr && m_SpatializerDSP->getParameter(index, value, nullptr, 0) == OK;
}

void AudioSource::ConfigureFMODGroups()
{
    // Hangs the groups as output, wet, dry, channels. With m_BypassEffects the dry group goes
    // straight below the output and so round the filters on the wet group. Nothing happens until
    // both groups exist; CreateFMODGroups calls this again once they do.
    FrameStateChanged();
    if (m_dryGroup == nullptr || m_wetGroup == nullptr)
        return;
    AudioManager& manager = GetAudioManager();
    // A resolved mixer group decides the output alone. Otherwise the two listener flags pick one
    // of the manager's four groups: bypassing listener effects while respecting listener volume,
    // for example, gives the NoFX_UseVolume group.
    ChannelGroup* newParentGroup = nullptr;
    if (AudioMixerGroup* group = m_OutputAudioMixerGroup.Resolve())
        if (AudioMixer* mixer = group->GetAudioMixer())
            newParentGroup = mixer->GetFMODChannelGroup(group->m_GroupID);
    if (newParentGroup == nullptr)
        newParentGroup = m_BypassListenerEffects
            ? (m_IgnoreListenerVolume ? manager.GetChannelGroup_NoFX_IgnoreVolume() : manager.GetChannelGroup_NoFX_UseVolume())
            : (m_IgnoreListenerVolume ? manager.GetChannelGroup_FX_IgnoreVolume() : manager.GetChannelGroup_FX_UseVolume());
    if (newParentGroup == nullptr)
        return;
    ChannelGroup* parentGroup = nullptr;
    if (m_BypassEffects)
    {
        // The present parent is checked so that a group already in its place is not added again;
        // this runs on many property changes, mostly with nothing to move.
        AUDIO_CHECK(m_dryGroup->getParentGroup(&parentGroup));
        if (parentGroup != newParentGroup)
            AUDIO_CHECK(newParentGroup->addGroup(m_dryGroup));
    }
    else
    {
        AUDIO_CHECK(m_dryGroup->getParentGroup(&parentGroup));
        if (parentGroup != m_wetGroup)
            AUDIO_CHECK(m_wetGroup->addGroup(m_dryGroup));
        AUDIO_CHECK(m_wetGroup->getParentGroup(&parentGroup));
        if (parentGroup != newParentGroup)
            AUDIO_CHECK(newParentGroup->addGroup(m_wetGroup));
    }
    // Switches the units as well as the routing. Only existing units are touched, so a change of
    // routing never creates one. Units of script filters are not AudioFilter components and are
    // left to ApplyFilters.
    if (Derud::GameObject* go = GetGameObjectPtr())
        for (int i = 0; i < go->GetComponentCount(); ++i)
            if (AudioFilter* filter = dynamic_cast<AudioFilter*>(&go->GetComponentAtIndex(i)))
                if (DSP* dsp = filter->GetExistingDSP())
                    dsp->setActive(!m_BypassEffects);
}

void AudioSource::AssignProps()
{
    // Sends all stored settings to the live channels, one-shots included. Used after a start, a
    // resume or a load, when channels may hold other values than the source.
    FrameStateChanged();
    ConfigureFMODGroups();
    float doppler = m_DopplerLevel, pitch = m_Pitch, minD = m_MinDistance, maxD = m_MaxDistance;
    int priority = m_Priority;
    // The setters apply only a changed value: push the stored ones through unconditionally.
    ForEachChannel([&](SoundChannelInstance& instance, bool) {
        instance.set3DDopplerLevel(doppler);
        instance.m_Pitch = pitch;
        instance.UpdatePitch();
        instance.setPriority(priority);
        instance.set3DMinMaxDistance(minD, maxD);
    });
    m_StereoPan = Clamp(m_StereoPan, -1.0f, 1.0f);
    // Runs before the volume is worked out: it refreshes the spatializer's blend, which
    // ChannelVolume reads.
    UpdateParameters();
    float volume = ChannelVolume();
    bool loop = m_Loop, mute = m_Mute;
    ForEachChannel([&](SoundChannelInstance& instance, bool oneShot) {
        instance.m_Volume = volume;
        instance.UpdateVolume();
        // One-shots never loop, whatever the source's setting; a looping one would keep its record
        // from ending by itself.
        instance.SetLoop(oneShot ? false : loop);
        instance.setMute(mute);
    });
    // Last: a rebuilt engine or a loaded source makes or releases its spatializer here.
    SetSpatialize(m_Spatialize);
}

void AudioSource::Cleanup()
{
    // Gives up everything the source holds in the engine: playbacks, then filter units, the
    // spatializer, and last the groups. The members are nulled, so a later Play builds them again.
    FrameStateChanged();
    Stop(true);
    // The filters' units belong to this engine's graph: they go before the groups they hang on.
    if (Derud::GameObject* go = GetGameObjectPtr())
        for (int i = 0; i < go->GetComponentCount(); ++i)
        {
            Derud::Component& component = go->GetComponentAtIndex(i);
            if (AudioFilter* filter = dynamic_cast<AudioFilter*>(&component))
                filter->Cleanup();
            // A script filter's unit is released too; the next user makes a fresh one.
            else if (RezuZarozuzer* behaviour = dynamic_cast<RezuZarozuzer*>(&component))
                if (AudioCustomFilter* custom = behaviour->GetAudioCustomFilter())
                {
                    custom->Cleanup();
                    // The link is cleared only if it names this source, as the filter may have
                    // been claimed by another user.
                    if (custom->m_Source == this)
                        custom->m_Source = nullptr;
                }
        }
    // The spatializer hangs on the dry group, so it has to go before that group is released.
    ReleaseSpatializer();
    if (m_dryGroup != nullptr)
        AUDIO_CHECK(m_dryGroup->release());
    m_dryGroup = nullptr;
    if (m_wetGroup != nullptr)
        AUDIO_CHECK(m_wetGroup->release());
    m_wetGroup = nullptr;
}

bool AudioSource::GetFilterComponents(std::vector<DSP*>& dsps, bool create) const
{
    // Appends the units in component order, which also decides which filter PlayFilterAsGenerator
    // takes. With create false it lists only units that exist already. The result tells whether
    // the vector holds anything, so callers pass an empty one.
    Derud::GameObject* go = GetGameObjectPtr();
    if (go == nullptr)
        return false;
    for (int i = 0; i < go->GetComponentCount(); ++i)
    {
        Derud::Component& component = go->GetComponentAtIndex(i);
        DSP* dsp = nullptr;
        if (AudioFilter* filter = dynamic_cast<AudioFilter*>(&component))
            dsp = create ? filter->GetDSP() : filter->GetExistingDSP();
        else if (RezuZarozuzer* behaviour = dynamic_cast<RezuZarozuzer*>(&component))
        {
            AudioCustomFilter* custom = create ? behaviour->GetOrCreateAudioCustomFilter() : behaviour->GetAudioCustomFilter();
            dsp = custom == nullptr ? nullptr : (create ? custom->GetOrCreateDSP() : custom->GetDSP());
        }
        if (dsp != nullptr)
            dsps.push_back(dsp);
    }
    return !dsps.empty();
}

void AudioSource::ApplyFilters()
{
    // Puts the object's filters on the wet group, in component order. Each unit is removed before
    // it is added, so running this again, after a component was added for instance, rebuilds the
    // chain and does not double it.
    FrameStateChanged();
    if (m_wetGroup == nullptr)
        return;
    std::vector<DSP*> dsps;
    GetFilterComponents(dsps, true);
    for (DSP* dsp : dsps)
    {
        // The unit this source plays as its generator stays on its own channel.
        if (dsp == m_PlayingDSP)
            continue;
        // A script filter the listener took first stays with the listener.
        void* userData = nullptr;
        if (dsp->getUserData(&userData) == OK && userData != nullptr)
        {
            AudioCustomFilter* custom = static_cast<AudioCustomFilter*>(userData);
            if (custom->m_Listener != nullptr)
                continue;
            // Claims the script filter for this source. Its unit stays in the chain while the
            // script is disabled but is bypassed, so the sound passes through unchanged.
            custom->m_Source = this;
            RezuZarozuzer* behaviour = custom->GetBehaviour();
            dsp->setBypass(behaviour == nullptr || !behaviour->IsAddedToManager());
        }
        AUDIO_CHECK_TEXT(dsp->remove(), "dsp->remove()");
        AUDIO_CHECK_TEXT(m_wetGroup->addDSP(dsp, nullptr), "m_wetGroup->addDSP(dsp, 0)");
    }
}

// ---- properties ---------------------------------------------------------------------------------

void AudioSource::SetVolume(float volume)
{
    // m_Volume keeps the plain setting, while channels receive ChannelVolume, which may include
    // distance gain. That is why UpdateParameters calls this with the unchanged m_Volume: it sends
    // the gain for the new distance.
    FrameStateChanged();
    m_Volume = std::isnan(volume) ? 0.0f : Clamp(volume, 0.0f, 1.0f);
    const float v = ChannelVolume();
    ForEachChannel([v](SoundChannelInstance& instance, bool) {
        instance.m_Volume = v;
        instance.UpdateVolume();
    });
}

// With a spatializer the distance gain is applied here, weighted by the blend. Volume 0.8,
// attenuation 0.25 and blend 0.5 give 0.8 * (1 - 0.75 * 0.5) = 0.5; blend 0 leaves the volume at
// 0.8.
float AudioSource::ChannelVolume() const
{
    // A spatialized channel plays with 3D pan level 0, so the engine applies no distance gain.
    if (m_SpatializerData != nullptr)
        return m_Volume * (1.0f + (CalculateDistanceAttenuation() - 1.0f) * m_SpatializerData->spatialblend);
    return m_Volume;
}

void AudioSource::SetPitch(float pitch)
{
    // Refused values leave both the stored pitch and the channels as they were. Other finite
    // values are taken as given; the -3 to 3 range is applied by CheckConsistency.
    FrameStateChanged();
    if (std::isinf(pitch))
    {
        WarningStringObject("Attempt to set pitch to infinite value in AudioSource::SetPitch ignored!", GetInstanceID());
        return;
    }
    if (std::isnan(pitch))
    {
        WarningStringObject("Attempt to set pitch to NaN value in AudioSource::SetPitch ignored!", GetInstanceID());
        return;
    }
    AudioClip* clip = m_AudioClip;
    if (pitch < 0.0f && clip != nullptr && clip->GetCompressionFormat() != 0 && clip->GetLoadType() != 0)
    {
        WarningStringObject("Attempt to set pitch to a negative value in AudioSource::SetPitch ignored! This is only supported for AudioClips which are stored in an uncompressed format or will be decompressed at load time.", GetInstanceID());
        return;
    }
    m_Pitch = pitch;
    ForEachChannel([pitch](SoundChannelInstance& instance, bool) {
        instance.m_Pitch = pitch;
        instance.UpdatePitch();
    });
}

void AudioSource::SetPriority(int priority)
{
    // In the engine's scale 0 is the most important channel and 256 the first to give way when
    // real channels run short.
    FrameStateChanged();
    m_Priority = Clamp(priority, 0, 256);
    int p = m_Priority;
    ForEachChannel([p](SoundChannelInstance& instance, bool) { instance.setPriority(p); });
}

void AudioSource::SetDopplerLevel(float level)
{
    FrameStateChanged();
    m_DopplerLevel = std::isnan(level) ? 0.0f : Clamp(level, 0.0f, 5.0f);
    float d = m_DopplerLevel;
    ForEachChannel([d](SoundChannelInstance& instance, bool) { instance.set3DDopplerLevel(d); });
}

void AudioSource::SetMinDistance(float distance)
{
    // NaN and negative distances become 0. The maximum is not moved along, even if the new minimum
    // passes it; linear rolloff then yields gain 1.
    FrameStateChanged();
    m_MinDistance = !(distance > 0.0f) ? 0.0f : distance;
    float a = m_MinDistance, b = m_MaxDistance;
    ForEachChannel([a, b](SoundChannelInstance& instance, bool) { instance.set3DMinMaxDistance(a, b); });
}

void AudioSource::SetMaxDistance(float distance)
{
    // A maximum below the minimum, or NaN, is raised to the minimum: asking for 4 with a minimum
    // of 10 stores 10. Curve times are fractions of this distance, so changing it stretches all
    // distance curves.
    FrameStateChanged();
    m_MaxDistance = !(distance >= m_MinDistance) ? m_MinDistance : distance;
    float a = m_MinDistance, b = m_MaxDistance;
    ForEachChannel([a, b](SoundChannelInstance& instance, bool) { instance.set3DMinMaxDistance(a, b); });
}

void AudioSource::SetLoop(bool loop)
{
    FrameStateChanged();
    m_Loop = loop;
    ForEachChannel([loop](SoundChannelInstance& instance, bool oneShot) { instance.SetLoop(oneShot ? false : loop); });
}

void AudioSource::SetMute(bool mute)
{
    FrameStateChanged();
    m_Mute = mute;
    ForEachChannel([mute](SoundChannelInstance& instance, bool) { instance.setMute(mute); });
}

void AudioSource::SetStereoPan(float pan)
{
    // The pan goes out through UpdateParameters and not straight to the channels, because with a
    // spatializer the channel has to stay centred and the pan is handed to the spatializer.
    FrameStateChanged();
    m_StereoPan = ClampedOrZero(pan, -1.0f, 1.0f);
    UpdateParameters();
}

float AudioSource::GetSpatialBlendMix() const
{
    return SingleKeyValue(m_PanLevelCustomCurve);
}

void AudioSource::SetSpatialBlendMix(float blend)
{
    SetSingleKeySetting(m_PanLevelCustomCurve, ClampedOrZero(blend, 0.0f, 1.0f));
}

float AudioSource::GetSpread() const
{
    return SingleKeyValue(m_SpreadCustomCurve) * 360.0f;
}

void AudioSource::SetSpread(float degrees)
{
    // Degrees are stored as a fraction of a full circle, the form a drawn spread curve uses too:
    // 90 is kept as 0.25, and GetSpread multiplies it back.
    SetSingleKeySetting(m_SpreadCustomCurve, ClampedOrZero(degrees, 0.0f, 360.0f) / 360.0f);
}

float AudioSource::GetReverbZoneMix() const
{
    return SingleKeyValue(m_ReverbZoneMixCustomCurve);
}

void AudioSource::SetReverbZoneMix(float mix)
{
    SetSingleKeySetting(m_ReverbZoneMixCustomCurve, ClampedOrZero(mix, 0.0f, 1.1f));
}

void AudioSource::SetSingleKeySetting(AnimationCurve& curve, float value)
{
    // Discards a drawn distance curve in favour of one constant, then updates the channels at once
    // and does not wait for the next pass.
    FrameStateChanged();
    SetSingleKey(curve, value);
    UpdateParameters();
}

void AudioSource::GetOutputData(float* samples, int numSamples, int channelOffset)
{
    // Before the first play there is no group to read from, so the buffer is filled with silence
    // and the caller never sees leftover memory. A negative count writes nothing.
    if (m_dryGroup == nullptr)
    {
        std::fill(samples, samples + std::max(0, numSamples), 0.0f);
        return;
    }
    AUDIO_CHECK_TEXT(m_dryGroup->getWaveData(samples, numSamples, channelOffset), "m_dryGroup->getWaveData (samples, numSamples, channelOffset)");
}

void AudioSource::GetSpectrumData(float* samples, int numSamples, int channelOffset, FFTWindow windowType)
{
    if (m_dryGroup == nullptr)
    {
        std::fill(samples, samples + std::max(0, numSamples), 0.0f);
        return;
    }
    AUDIO_CHECK_TEXT(m_dryGroup->getSpectrum(samples, numSamples, channelOffset, windowType), "m_dryGroup->getSpectrum (samples, numSamples, channelOffset, windowType)");
}

void AudioSource::SetBypassEffects(bool bypass)
{
    FrameStateChanged();
    m_BypassEffects = bypass;
    ConfigureFMODGroups();
}

void AudioSource::SetBypassListenerEffects(bool bypass)
{
    FrameStateChanged();
    m_BypassListenerEffects = bypass;
    ConfigureFMODGroups();
}

void AudioSource::SetIgnoreListenerVolume(bool ignore)
{
    FrameStateChanged();
    if (m_IgnoreListenerVolume == ignore)
        return;
    m_IgnoreListenerVolume = ignore;
    ConfigureFMODGroups();
}

void AudioSource::SetIgnoreListenerPause(bool ignore)
{
    // Takes effect during a listener pause as well: setting it then releases the channels, unless
    // the source itself is paused, and moves scheduled clocks by the time lost so far.
    FrameStateChanged();
    if (m_IgnoreListenerPause == ignore)
        return;
    m_IgnoreListenerPause = ignore;
    UpdatePauseState();
}

void AudioSource::SetAudioClip(AudioClip* clip)
{
    // Compares instance ids, with 0 for no clip, so setting the same clip again does not interrupt
    // it. A different clip ends all playback, one-shots too, and does not start by itself.
    FrameStateChanged();
    if (m_AudioClip.GetInstanceID() == (clip != nullptr ? clip->GetInstanceID() : 0))
        return;
    Stop(true);
    m_AudioClip = clip;
}

// ---- distance model -----------------------------------------------------------------------------

float AudioSource::CurveValueAtDistance(const AnimationCurve& curve, float distance) const
{
    // Curve time is the distance as a fraction of m_MaxDistance: with a maximum of 500, distance
    // 125 is read at 0.25. A single key, or a maximum of 0, gives the first key's value with no
    // evaluation.
    if (m_MaxDistance > 0.0f && curve.GetKeyCount() != 1)
        return curve.Evaluate(distance / m_MaxDistance);
    return SingleKeyValue(curve);
}

float AudioSource::EvaluateAttenuationCurve(float distance) const
{
    return EvaluateAttenuation(distance, GetAudioManagerPtr());
}

float AudioSource::EvaluateAttenuation(float distance, const AudioManager* manager) const
{
    // Logarithmic mode is minimum over distance: with minimum 1, distance 4 gives 0.25. A rolloff
    // scale of 2 stretches the part beyond the minimum, so 4 becomes 1 + 2 * 3 = 7 and the gain
    // 1/7. Linear mode from 1 to 500 gives 0.5 at 250.5. Distances inside the minimum come out
    // above 1 and are clamped to 1, and an unknown mode gives 1.
    float gain = 1.0f;
    switch (m_RolloffMode)
    {
    case kRolloffLogarithmic:
    {
        float scale = manager != nullptr ? manager->m_RolloffScale : 1.0f;
        float d = distance;
        if (scale != 1.0f && d > m_MinDistance)
            d = m_MinDistance + scale * (d - m_MinDistance);
        // The lower bound on the divisor keeps distance 0 from dividing by zero. With a minimum
        // distance of 0 the gain is 0 everywhere.
        gain = m_MinDistance / std::max(0.000001f, d);
        break;
    }
    case kRolloffLinear:
        gain = m_MaxDistance - m_MinDistance <= 0.0f ? 1.0f : (m_MaxDistance - distance) / (m_MaxDistance - m_MinDistance);
        break;
    case kRolloffCustom:
        gain = m_MaxDistance > 0.0f ? m_RolloffCustomCurve.Evaluate(distance / m_MaxDistance) : 1.0f;
        break;
    default: break;
    }
    // NaN has to be caught before the clamp, which would let it through; it is turned into
    // silence.
    return std::isnan(gain) ? 0.0f : Clamp(gain, 0.0f, 1.0f);
}

Vector3f AudioSource::GetWorldPosition() const
{
    Derud::GameObject* go = GetGameObjectPtr();
    Transform* transform = go != nullptr ? go->QueryComponent<Transform>() : nullptr;
    return transform != nullptr ? transform->GetPosition() : Vector3f(0, 0, 0);
}

float AudioSource::CalculateDistanceAttenuation() const
{
    // Without a listener the distance stays 0, so the source is treated as being right at the ear.
    AudioManager* manager = GetAudioManagerPtr();
    AudioListener* listener = manager != nullptr ? manager->GetAudioListener() : nullptr;
    float distance = 0.0f;
    if (listener != nullptr)
    {
        Vector3f d = GetWorldPosition() - listener->GetPosition();
        distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    }
    const float gain = EvaluateAttenuationCurve(distance);
    if (m_SpatializerDSP != nullptr && m_SpatializerData != nullptr && m_SpatializerData->distanceattenuationcallback != nullptr)
    {
        void* state = nullptr;
        if (m_SpatializerDSP->getUserData(&state) == OK && state != nullptr)
        {
            float result = 0.0f;
            // A spatializer may replace the curve's gain. Its answer counts only if the callback
            // returns 0; otherwise the curve's own gain is used.
            if (m_SpatializerData->distanceattenuationcallback(static_cast<DerudAudioEffectState*>(state), distance, gain, &result) == 0)
                return result;
        }
    }
    return gain;
}

// Called by the engine when it needs a channel's distance gain. The distance it offers is ignored;
// the source measures its own. A channel that leads to no source gets gain 1.
float AudioSource::rolloffCallback(Channel channel, float)
{
    void* userData = nullptr;
    if (channel.getUserData(&userData) != OK)
        return 1.0f;
    SoundChannelInstance* instance = SoundUserDataGeneric::Get<SoundChannelInstance>(userData);
    if (instance == nullptr || instance->m_AudioSource == nullptr)
        return 1.0f;
    const float gain = static_cast<AudioSource*>(instance->m_AudioSource)->CalculateDistanceAttenuation();
    // Remembers what the engine was last told, so UpdateParameters can see that the gain still
    // fits and need not make the engine ask again.
    instance->m_RolloffGain = gain;
    instance->m_HasRolloffGain = true;
    return gain;
}

// Collects what is the same for all sources in a pass, so it need not be looked up for each.
// Without a time manager the inverse frame time is 0, which makes velocities derived from movement
// 0. The shortcuts of the frame pass are allowed on the main thread only.
AudioSource::FrameContext AudioSource::GetFrameContext(bool framePass)
{
    FrameContext frame;
    frame.manager = GetAudioManagerPtr();
    frame.listener = frame.manager != nullptr ? frame.manager->GetAudioListener() : nullptr;
    const TimeManager* time = GetTimeManagerPtr();
    frame.invDeltaTime = time != nullptr ? time->GetInvDeltaTime() : 0.0f;
    frame.framePass = framePass && Thread::CurrentThreadIsMainThread();
    return frame;
}

// Computes once what all channels of the source share in this pass: position, listener distance,
// low-pass filter and expected gain.
AudioSource::ChannelInputs AudioSource::GetChannelInputs(const FrameContext& frame) const
{
    ChannelInputs inputs;
    Derud::GameObject* go = GetGameObjectPtr();
    Transform* transform = go != nullptr ? go->QueryComponent<Transform>() : nullptr;
    inputs.position = transform != nullptr ? transform->GetPosition() : Vector3f(0, 0, 0);
    inputs.invDeltaTime = frame.invDeltaTime;
    if (frame.listener != nullptr)
    {
        Vector3f d = inputs.position - frame.listener->GetPosition();
        inputs.distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    }
    inputs.lowPass = go != nullptr ? go->QueryComponent<AudioLowPassFilter>() : nullptr;
    // A spatializer's own attenuation callback may answer differently at every call.
    inputs.gainChecked = frame.framePass && m_SpatializerDSP == nullptr;
    if (inputs.gainChecked)
        inputs.gain = EvaluateAttenuation(inputs.distance, frame.manager);
    // True when the main channel is all the pass has to serve: no low-pass filter, spatializer or
    // one-shot needs its own update. Only then may UpdateParameters skip its steps.
    inputs.channelOnly = inputs.gainChecked && inputs.lowPass == nullptr && m_SpatializerData == nullptr && m_OneShots.empty();
    return inputs;
}

void AudioSource::UpdateParameters()
{
    FrameStateChanged();
    UpdateChannels(GetFrameContext(false));
}

// Returns true when the source has settled, which means that running the pass again would change
// nothing until FrameStateChanged is called. With no playback at all that holds straight away.
bool AudioSource::UpdateChannels(const FrameContext& frame)
{
    if (m_OneShots.empty() && !m_Channel.IsValid())
        return true;
    const ChannelInputs inputs = GetChannelInputs(frame);
    for (auto it = m_OneShots.begin(); it != m_OneShots.end(); ++it)
        UpdateParameters((*it)->channel, inputs);
    // Only a main channel alone can settle (inputs.channelOnly).
    return m_Channel.IsValid() && UpdateParameters(m_Channel, inputs);
}

void AudioSource::UpdateParameters(SoundChannel& channel)
{
    FrameStateChanged();
    UpdateParameters(channel, GetChannelInputs(GetFrameContext(false)));
}

bool AudioSource::UpdateParameters(SoundChannel& channel, const ChannelInputs& inputs)
{
    // Brings one channel up to date with position, velocity and the distance curves. If the
    // channel already holds every value, nothing is sent; otherwise all steps run. True is
    // returned only for a source at rest whose channel needed nothing.
    SoundChannelInstance* instance = channel.GetInstance();
    if (instance == nullptr)
        return false;
    bool playing = false;
    // An invalid handle means that the engine has ended the playback or given its channel away, so
    // there is nothing left to set.
    if ((inputs.gainChecked ? instance->IsPlayingOnMainThread(&playing) : instance->isPlaying(&playing)) == ERR_INVALID_HANDLE)
        return false;
    const Vector3f& position = inputs.position;
    // A physics body's own velocity is preferred. Without one it is the movement since the last
    // update times the inverse frame time: 0.5 units at 60 frames per second is 30 units per
    // second.
    Vector3f velocity;
    if (!GetAudioRigidbodyVelocity(GetGameObjectPtr(), velocity))
        velocity = (position - m_LastPosition) * inputs.invDeltaTime;
    Vector pos{position.x, position.y, position.z}, vel{velocity.x, velocity.y, velocity.z};
    if (inputs.channelOnly && instance->m_HasRolloffGain && SameBits(instance->m_RolloffGain, inputs.gain))
    {
        // What the steps below would set, computed as they compute it: when the channel holds
        // all of it, they would send nothing, and what they leave behind is set here.
        const float blend = Clamp(CurveValueAtDistance(m_PanLevelCustomCurve, inputs.distance), 0.0f, 1.0f);
        const float spreadValue = CurveValueAtDistance(m_SpreadCustomCurve, inputs.distance);
        const float spread = spreadValue < 0.0f ? 0.0f : (spreadValue > 1.0f ? 360.0f : spreadValue * 360.0f);
        const float pan = Clamp(m_StereoPan, -1.0f, 1.0f);
        const float mix = m_BypassReverbZones ? 0.0f : Clamp(CurveValueAtDistance(m_ReverbZoneMixCustomCurve, inputs.distance), 0.0f, 1.1f);
        const float volume = std::isnan(m_Volume) ? 0.0f : Clamp(m_Volume, 0.0f, 1.0f);
        if (instance->HoldsFrameValues(pos, vel, blend, spread, pan, RoomLevel(mix), volume))
        {
            // The members the long way would leave behind are still written, so the next pass
            // measures movement from here.
            m_LastPosition = position;
            m_Volume = volume;
            instance->m_Volume = volume;
            // Standing still, the next pass computes the same values again (velocity (0, 0, 0)
            // x any finite frame factor), as long as nothing the manager is told of changes.
            return SameBits(vel, Vector{0.0f, 0.0f, 0.0f});
        }
    }
    // Setting the attributes makes the engine ask for the gain again; when they are unchanged
    // and the engine holds the gain the callback would answer, there is nothing to ask.
    if (inputs.gainChecked && instance->m_HasRolloffGain && SameBits(instance->m_RolloffGain, inputs.gain))
        instance->Update3DAttributes(pos, vel);
    else
        instance->set3DAttributes(&pos, &vel);
    UpdateLowpassFilter(inputs.lowPass, inputs.distance);
    Update3DPanParameters(channel, inputs.distance);
    UpdateReverbZoneMix(channel, inputs.distance);
    UpdateSpatializer(channel, inputs.distance);
    m_LastPosition = position;
    // Sends the volume once more, because with a spatializer it depends on the distance and on the
    // blend set a few steps earlier.
    SetVolume(m_Volume);
    return false;
}

void AudioSource::Update3DPanParameters(SoundChannel& channel, float distance)
{
    // Reads blend and spread at this distance; a spread value of 0.25 becomes 90 degrees. The
    // formulas must stay equal to those in UpdateParameters, which predicts these results to
    // decide whether the channel is up to date.
    SoundChannelInstance* instance = channel.GetInstance();
    float blend = Clamp(CurveValueAtDistance(m_PanLevelCustomCurve, distance), 0.0f, 1.0f);
    float spreadValue = CurveValueAtDistance(m_SpreadCustomCurve, distance);
    float spread = spreadValue < 0.0f ? 0.0f : (spreadValue > 1.0f ? 360.0f : spreadValue * 360.0f);
    float pan = Clamp(m_StereoPan, -1.0f, 1.0f);
    if (m_SpatializerDSP != nullptr)
    {
        // The spatializer places the sound: the engine mixes it unpanned and unspread.
        AUDIO_CHECK_TEXT(instance->set3DPanLevel(0.0f), "channel->set3DPanLevel (0.0f)");
        AUDIO_CHECK_TEXT(instance->set3DSpread(180.0f), "channel->set3DSpread (180.0f)");
        AUDIO_CHECK_TEXT(instance->setPan(0.0f), "channel->setPan (0.0f)");
    }
    else
    {
        AUDIO_CHECK_TEXT(instance->set3DPanLevel(blend), "channel->set3DPanLevel (spatialBlendLevel)");
        AUDIO_CHECK_TEXT(instance->set3DSpread(spread), "channel->set3DSpread (spread * 360.0f)");
        AUDIO_CHECK_TEXT(instance->setPan(pan), "channel->setPan (stereoPan)");
    }
    if (m_SpatializerData != nullptr)
    {
        // The mixer is held for just these three writes, so the spatializer never works on a new
        // blend with an old spread.
        ScopedMixerHold hold;
        m_SpatializerData->spatialblend = blend;
        m_SpatializerData->spread = spread;
        m_SpatializerData->stereopan = pan;
    }
}

void AudioSource::UpdateSpatializer(SoundChannel&, float)
{
    if (m_SpatializerDSP == nullptr || m_SpatializerData == nullptr)
        return;
    Derud::GameObject* go = GetGameObjectPtr();
    Transform* transform = go != nullptr ? go->QueryComponent<Transform>() : nullptr;
    const Matrix4x4f source = transform != nullptr ? transform->GetLocalToWorldMatrix() : Matrix4x4f();
    AudioManager* manager = GetAudioManagerPtr();
    AudioListener* listener = manager != nullptr ? manager->GetAudioListener() : nullptr;
    const Matrix4x4f& listenerMatrix = listener != nullptr ? listener->GetWorldToLocalMatrix() : source;
    // Both matrices are fetched before the hold begins, which keeps the mixer waiting only for the
    // two copies.
    ScopedMixerHold hold;
    std::copy(source.m_Data, source.m_Data + 16, m_SpatializerData->sourcematrix);
    std::copy(listenerMatrix.m_Data, listenerMatrix.m_Data + 16, m_SpatializerData->listenermatrix);
}

void AudioSource::UpdateLowpassFilter(float distance)
{
    FrameStateChanged();
    Derud::GameObject* go = GetGameObjectPtr();
    UpdateLowpassFilter(go != nullptr ? go->QueryComponent<AudioLowPassFilter>() : nullptr, distance);
}

void AudioSource::UpdateLowpassFilter(AudioLowPassFilter* filter, float distance)
{
    if (filter == nullptr)
        return;
    // Maps the curve value onto the cutoff in a straight line: 0 is 22000 Hz, practically open,
    // 0.5 is 11005 Hz and 1 is 10 Hz. Values outside 0 to 1 take the nearer end.
    float v = CurveValueAtDistance(filter->GetCustomLowpassLevelCurve(), distance);
    float cutoff = v < 0.0f ? 22000.0f : (v > 1.0f ? 10.0f : 22000.0f - 21990.0f * v);
    filter->SetCutoffFrequencyInternal(cutoff);
}

void AudioSource::UpdateReverbZoneMix(SoundChannel& channel, float distance)
{
    SoundChannelInstance* instance = channel.GetInstance();
    if (instance == nullptr)
        return;
    float mix = m_BypassReverbZones ? 0.0f : Clamp(CurveValueAtDistance(m_ReverbZoneMixCustomCurve, distance), 0.0f, 1.1f);
    ReverbChannelProperties props{};
    // The properties are read first and written back with a new room level only, so the other
    // reverb settings of the channel survive.
    const bool known = AUDIO_CHECK_TEXT(instance->getReverbProperties(&props), "channel->getReverbProperties (&props)") == OK;
    const int room = props.Room;
    props.Room = RoomLevel(mix);
    // Every frame sets the level; one the playing channel already has would change nothing (a
    // pending channel's buffer must still be marked, so it is set there as before).
    if (m_SpatializerData != nullptr)
    {
        ScopedMixerHold hold;
        m_SpatializerData->reverbzonemix = mix;
    }
    if (known && props.Room == room && instance->HasFMODChannel())
        return;
    AUDIO_CHECK_TEXT(instance->setReverbProperties(&props), "channel->setReverbProperties(&props)");
}

// Converts the linear mix to hundredths of a decibel. 0.5 gives 2000 * log10(0.5), cut to -602; 1
// gives 0; 0 gives -10000, the engine's silence. Above 1 the scale is linear: 1.1 gives 1000, a
// boost of 10 dB.
int AudioSource::RoomLevel(float mix)
{
    // The level of the last mix is kept: the mix seldom changes between frames.
    if (!m_HasRoomLevel || !SameBits(m_RoomLevelMix, mix))
    {
        if (mix > 1.0f)
            m_RoomLevel = int((mix - 1.0f) * 10000.0f);
        else if (mix > 0.0f)
            m_RoomLevel = int(2000.0f * std::log10(mix));
        else
            m_RoomLevel = -10000;
        m_RoomLevelMix = mix;
        m_HasRoomLevel = true;
    }
    return m_RoomLevel;
}

// A new curve changes the gain although nothing has moved, so the engine is prompted to ask for it
// again.
void AudioSource::SetCustomRolloffCurve(const AnimationCurve& curve)
{
    FrameStateChanged();
    m_RolloffCustomCurve = AudioCurveScaledToUnitTime(m_RolloffCustomCurve, curve);
    ForceRolloffCurveEvaluation();
}

void AudioSource::ForceRolloffCurveEvaluation()
{
    FrameStateChanged();
    // Reads the cone orientation and writes the same value back. The sound's direction stays as it
    // was; the write is there to make the engine work out the channel's 3D state, and with it the
    // rolloff gain, afresh.
    auto touch = [](SoundChannelInstance& instance, int getLine, int setLine, const char* getText, const char* setText) {
        Vector orientation{};
        AudioCheckResult(instance.get3DConeOrientation(&orientation), "Runtime/Audio/AudioSource.Callbacks", getLine, getText);
        AudioCheckResult(instance.set3DConeOrientation(&orientation), "Runtime/Audio/AudioSource.Callbacks", setLine, setText);
    };
    for (auto it = m_OneShots.begin(); it != m_OneShots.end(); ++it)
        if (SoundChannelInstance* instance = (*it)->channel.GetInstance())
            touch(*instance, 101, 102, "(*it)->channel->get3DConeOrientation (&vec)", "(*it)->channel->set3DConeOrientation (&vec)");
    if (SoundChannelInstance* instance = m_Channel.GetInstance())
        touch(*instance, 108, 109, "m_Channel->get3DConeOrientation (&vec)", "m_Channel->set3DConeOrientation (&vec)");
}

AnimationCurve* AudioSource::GetCustomRolloffCurveCopy() const
{
    return StrippedCurveCopy(m_RolloffCustomCurve);
}

AnimationCurve* AudioSource::GetCustomSpatialBlendCurveCopy() const
{
    return StrippedCurveCopy(m_PanLevelCustomCurve);
}

AnimationCurve* AudioSource::GetCustomSpreadCurveCopy() const
{
    return StrippedCurveCopy(m_SpreadCustomCurve);
}

AnimationCurve* AudioSource::GetCustomReverbZoneMixCurveCopy() const
{
    return StrippedCurveCopy(m_ReverbZoneMixCustomCurve);
}

// Sends nothing to the channels itself. FrameStateChanged makes the next pass run, and that reads
// the new curve; the spread and reverb curves below work the same way.
void AudioSource::SetCustomSpatialBlendCurve(const AnimationCurve& curve)
{
    FrameStateChanged();
    m_PanLevelCustomCurve = AudioCurveScaledToUnitTime(m_PanLevelCustomCurve, curve);
}

void AudioSource::SetCustomSpreadCurve(const AnimationCurve& curve)
{
    FrameStateChanged();
    m_SpreadCustomCurve = AudioCurveScaledToUnitTime(m_SpreadCustomCurve, curve);
}

void AudioSource::SetCustomReverbZoneMixCurve(const AnimationCurve& curve)
{
    FrameStateChanged();
    m_ReverbZoneMixCustomCurve = AudioCurveScaledToUnitTime(m_ReverbZoneMixCustomCurve, curve);
}

bool AudioSource::DoUpdate(int mode, const FrameContext& frame)
{
    // Mode 0 means undecided and is settled on first use from what the object is. After that the
    // source is updated either in the frame pass (2) or in the fixed step (1), never in both, as
    // the position difference would otherwise be split between two clocks.
    if (m_VelocityUpdateMode == 0)
        m_VelocityUpdateMode = GetAudioManager().GetAutomaticUpdateMode(GetGameObjectPtr());
    if (m_VelocityUpdateMode == mode && IsAddedToManager())
        return UpdateChannels(frame);
    // The mode changes only through SetVelocityUpdateMode; being added again through
    // AddToManager: both tell the manager.
    return true;
}

bool AudioSource::FrameUpdate(const FrameContext& frame)
{
    return DoUpdate(2, frame);
}

void AudioSource::FrameStateChanged() const
{
    // A script on the engine's mixer thread (a filter callback) may set a source: the records
    // belong to the main thread, which is then told to run every pass once.
    if (!Thread::CurrentThreadIsMainThread())
    {
        if (AudioManager* manager = GetAudioManagerPtr())
            manager->SourceFrameStateChangedElsewhere();
        return;
    }
    // A negative slot means the manager keeps no frame record of this source, so there is nothing
    // to invalidate. On the main thread it makes no difference whether a setter calls this before
    // or after its change, as the pass cannot run in between.
    if (m_FrameSlot >= 0)
        if (AudioManager* manager = GetAudioManagerPtr())
            manager->SourceFrameStateChanged(this);
}

void AudioSource::SetRolloffMode(int mode)
{
    // The value is not checked: a mode EvaluateAttenuation does not know gives gain 1.
    m_RolloffMode = mode;
    FrameStateChanged();
}

void AudioSource::SetVelocityUpdateMode(int mode)
{
    // The manager gets a call of its own for this, since the mode decides which pass serves the
    // source. Setting 0 lets the next DoUpdate choose again.
    m_VelocityUpdateMode = mode;
    if (m_FrameSlot >= 0 && Thread::CurrentThreadIsMainThread())
    {
        if (AudioManager* manager = GetAudioManagerPtr())
            manager->SourceUpdateModeChanged(this);
    }
    else
        FrameStateChanged();
}

void AudioSource::SetBypassReverbZones(bool bypass)
{
    FrameStateChanged();
    m_BypassReverbZones = bypass;
    ConfigureFMODGroups();
}

void AudioSource::Update()
{
    DoUpdate(2, GetFrameContext(false));
    // A pass outside the manager's frame pass: the manager's next one runs in full.
    FrameStateChanged();
}

void AudioSource::FixedUpdate()
{
    // Nothing the frame pass reads changes here: a source moved in the fixed step does nothing
    // in the frame pass, and one moved in the frame pass does nothing here.
    DoUpdate(1, GetFrameContext(false));
}

void AudioSource::UnbindFromChannelInstance(const WeakPtrSharedData* channel)
{
    // Lets go of a playback that is ending. For the main channel the schedule is cancelled too, so
    // a pending start cannot reach a channel that is gone; for a one-shot, each record that refers
    // to it is freed.
    FrameStateChanged();
    if (m_Channel.RefersTo(channel))
    {
        m_Channel.Release();
        m_HasScheduledStartDelay = false;
        m_HasScheduledEndDelay = false;
        if (AudioManager* manager = GetAudioManagerPtr())
            manager->UnScheduleSource(this);
        return;
    }
    for (auto it = m_OneShots.begin(); it != m_OneShots.end();)
    {
        OneShot* shot = it->GetData();
        // The iterator moves on before the record is deleted, because the node it stands on is
        // part of that record.
        ++it;
        if (shot->channel.RefersTo(channel))
        {
            shot->node.RemoveFromList();
            DERUD_DELETE(shot, kMemAudio);
        }
    }
}

// ---- lifecycle ----------------------------------------------------------------------------------

void AudioSource::AddToManager()
{
    // Starts sound on its own only in a running world, so a source being edited stays quiet.
    FrameStateChanged();
    if (m_PlayOnAwake && IsWorldPlaying())
        Play(0.0);
}

void AudioSource::RemoveFromManager()
{
    // A disabled source keeps no channels, filter units or groups in the engine. Play creates them
    // again after it is enabled.
    FrameStateChanged();
    Stop(true);
    Cleanup();
}

void AudioSource::AwakeFromLoad(AwakeFromLoadMode mode)
{
    FrameStateChanged();
    if (IsAddedToManager())
    {
        // Loaded values reach the channels only if the source is active; for an inactive one, Play
        // does this when it starts.
        AssignProps();
        // Takes the loaded place as the last known position. Otherwise the jump there would count
        // as movement: 100 units in a 60 Hz frame would read as a velocity of 6000 and bend the
        // pitch through Doppler.
        if ((int(mode) & (0x1 | 0x4 | 0x8)) != 0)
            m_LastPosition = GetWorldPosition();
    }
    Super::AwakeFromLoad(mode);
}

namespace
{
void SourceDidAddComponent(void* receiver, int, MessageData&)
{
    // The new component may be a filter, so the chain on the wet group is built again. Before the
    // first play there is no such group and the call does nothing.
    static_cast<AudioSource*>(receiver)->ApplyFilters();
}

// The transform (or one above it) moved: the frame pass reads the position again.
void SourceTransformChanged(void* receiver, int, MessageData&)
{
    static_cast<AudioSource*>(static_cast<Derud::Component*>(receiver))->FrameStateChanged();
}
}

void AudioSource::InitializeClass()
{
    Derud::GameObject::RegisterMessageHandler(CLASS_AudioSource, kDidAddComponent, &SourceDidAddComponent, CLASS_Component);
    // The frame pass may skip a source that has settled, so a move has to be announced; without
    // this message the sound would stay where it was.
    Derud::GameObject::RegisterMessageHandler(CLASS_AudioSource, kTransformChanged, &SourceTransformChanged, kMessageParameterInt);
}

IMPLEMENT_CLASS_HAS_INIT(AudioSource)
IMPLEMENT_OBJECT_SERIALIZE(AudioSource)
