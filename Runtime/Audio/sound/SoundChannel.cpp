/*
 * Carries one playback's settings to the engine, whether or not a channel exists yet. Setters
 * store each value in m_Buffer; without a channel they mark it dirty, and with one they call the
 * engine directly. SetFMODChannel joins the two phases: it hooks up the end callback, reads the
 * base frequency, replays the dirty values, then pushes volume, pitch and pause. m_Held records
 * which values the current channel is known to have, so repeated frame updates can skip engine
 * calls. The playback ends through the engine's end callback, also from inside Stop, and that
 * callback deletes the instance, whose destructor releases the owner, the list nodes and the weak
 * record.
 */
#include "Runtime/Audio/sound/SoundChannel.h"

#include "Runtime/Audio/AudioErrors.h"
#include "Runtime/Audio/sound/SoundManager.h"

#include <cstring>

using namespace SoundSystem;

namespace
{
// A channel the engine ended on its own mixer thread (its sound finished) answers "invalid
// handle" until the next engine update delivers the end and frees this object. That is nobody's
// fault and nothing is left to change: a call on it is a quiet no-op that answers OK. Every other
// failure is reported and returned.
inline Result ChannelCheckResult(Result result, const char* file, int line, const char* callText)
{
    // Because an ended channel answers OK here, callers that need to notice the end must look at
    // the raw result, as IsPlayingOnMainThread does.
    return result == ERR_INVALID_HANDLE ? OK : AudioCheckResult(result, file, line, callText);
}
}

// Macros rather than functions, so that a reported failure carries the file, line and source text
// of the calling setter.
#define CHANNEL_CHECK(call) ChannelCheckResult((call), __FILE__, __LINE__, #call)
// Takes the text separately for calls whose reported wording differs from the code, such as the
// FMOD_ spelling of constants.
#define CHANNEL_CHECK_TEXT(call, text) ChannelCheckResult((call), __FILE__, __LINE__, (text))

SoundChannelInstance::SoundChannelInstance(SoundHandle sound, bool paused)
    : m_Paused(paused)
    , m_Sound(sound)
{
    // Zeroing clears the dirty word, so a channel that arrives before a setter ran gets nothing
    // from the buffer. It also makes getters answer zeros for values that were not set.
    std::memset(&m_Buffer, 0, sizeof m_Buffer);
    m_UserData.Set(this);
    // Created ahead of the thread check because the destructor uses m_WeakData unconditionally,
    // also for an instance whose constructor returned early.
    m_WeakData = WeakPtrSharedData::Create(this, kMemAudio);
    if (!AudioMainThreadCheck("SoundChannelInstance::SoundChannelInstance(SoundHandle, bool)"))
        return;
    // Without a manager the instance still works, but it is missing from the manager's list of
    // channel instances.
    if (SoundManager* manager = GetSoundManager())
        manager->m_ChannelInstances.push_back(m_ManagerNode);
}

SoundChannelInstance::~SoundChannelInstance()
{
    // Off the main thread the owner is not told; the nodes and the record still go.
    if (AudioMainThreadCheck(__PRETTY_FUNCTION__) && m_AudioSource != nullptr)
    {
        SoundChannelOwner* owner = m_AudioSource;
        // Cleared before the call, so that code the owner runs in response no longer finds itself
        // attached to this playback.
        m_AudioSource = nullptr;
        owner->UnbindFromChannelInstance(m_WeakData);
    }
    // Still on an engine channel: one the mixer thread ended, whose end the next update
    // delivers, or one whose end never comes. Either would call back into this freed object.
    if (m_FMODChannel)
    {
        Channel channel = m_FMODChannel;
        // The end callback empties m_FMODChannel before deleting, so this branch runs just when
        // the object goes by another way. The results of the two calls are ignored, since the
        // channel may already be invalid.
        m_FMODChannel = Channel();
        channel->setCallback(nullptr);
        channel->setUserData(nullptr);
    }
    m_SoundNode.RemoveFromList();
    m_PendingNode.RemoveFromList();
    m_ManagerNode.RemoveFromList();
    // The record can outlive this object through references held elsewhere; clearing its target
    // first lets those holders see that the playback is gone. Release then gives up this object's
    // own reference.
    m_WeakData->ClearTarget();
    m_WeakData->Release();
    m_WeakData = nullptr;
    // m_Sound's destructor drops the playback's reference to its sound last.
}

// ---- setters ------------------------------------------------------------------------------------

// Off the main thread the buffered value may have changed without reaching the channel.
#define CHANNEL_SETTER_BODY_TEXT(bits, call, text)      \
    if (!AudioMainThreadCheck(__PRETTY_FUNCTION__))     \
    {                                                   \
        m_Held &= ~uint32_t(bits);                      \
        return OK;                                      \
    }                                                   \
    if (!m_FMODChannel)                                 \
    {                                                   \
        m_Buffer.Mark(bits);                            \
        return OK;                                      \
    }                                                   \
    m_Buffer.dirty &= ~(bits);                          \
    return Held(bits, CHANNEL_CHECK_TEXT(call, text))
// The expansion returns on every path, so it has to be a setter's last statement, after the field
// in m_Buffer is written. The call expression is evaluated only once a channel is known to exist,
// which is why it may go through m_FMODChannel without a test of its own.
#define CHANNEL_SETTER_BODY(bits, call) CHANNEL_SETTER_BODY_TEXT(bits, call, #call)

// A setter's value the channel already holds: nothing to do (main thread only, where the
// setter would have reached the channel).
#define CHANNEL_SETTER_UNCHANGED(bits, field, value) \
    if (Holds(bits) && SameBits(field, value) && Thread::CurrentThreadIsMainThread()) \
        return OK;

Result SoundChannelInstance::Update3DAttributes(const Vector& pos, const Vector& vel)
{
    // Both vectors must match, because one engine call carries the pair. The comparison is by
    // bits: a velocity going from 0 to -0 is sent again, while an unchanged NaN is not.
    if (Holds(ParameterBuffer::kPosition3D | ParameterBuffer::kVelocity3D) && SameBits(m_Buffer.position3D, pos) && SameBits(m_Buffer.velocity3D, vel) &&
        Thread::CurrentThreadIsMainThread())
        return OK;
    return set3DAttributes(&pos, &vel);
}

// A null vector means "leave this one alone": its buffered value and its dirty and held bits stay
// as they were. With only pos given, bits is 1 and the velocity keeps its earlier state.
Result SoundChannelInstance::set3DAttributes(const Vector* pos, const Vector* vel)
{
    AUDIO_MAIN_THREAD_CHECK(OK);
    uint32_t bits = 0;
    if (pos != nullptr)
    {
        m_Buffer.position3D = *pos;
        bits |= ParameterBuffer::kPosition3D;
    }
    if (vel != nullptr)
    {
        m_Buffer.velocity3D = *vel;
        bits |= ParameterBuffer::kVelocity3D;
    }
    if (!m_FMODChannel)
    {
        // Mark also raises kAnyBuffered, so it is skipped when both pointers were null and there
        // is nothing to apply.
        if (bits != 0)
            m_Buffer.Mark(bits);
        return OK;
    }
    // The new value goes straight to the channel, so an older buffered one must not be replayed by
    // a later ApplyBufferedParameters.
    m_Buffer.dirty &= ~bits;
    return Held(bits, CHANNEL_CHECK(m_FMODChannel->set3DAttributes(pos, vel)));
}

Result SoundChannelInstance::set3DConeOrientation(Vector* orientation)
{
    if (orientation != nullptr)
        m_Buffer.coneOrientation = *orientation;
    CHANNEL_SETTER_BODY(ParameterBuffer::kConeOrientation, m_FMODChannel->set3DConeOrientation(orientation));
}

Result SoundChannelInstance::set3DDopplerLevel(float dopplerlevel)
{
    m_Buffer.dopplerLevel = dopplerlevel;
    CHANNEL_SETTER_BODY(ParameterBuffer::kDopplerLevel, m_FMODChannel->set3DDopplerLevel(dopplerlevel));
}

Result SoundChannelInstance::set3DMinMaxDistance(float minDist, float maxDist)
{
    m_Buffer.minDistance = minDist;
    m_Buffer.maxDistance = maxDist;
    // The engine wants 0 <= min <= max; the buffered pair is applied as given.
    minDist = minDist > 0.0f ? minDist : 0.0f;
    // Compares against the minimum already raised to 0: (-2, -1) is sent as (0, 0) and (5, 3) as
    // (5, 5).
    maxDist = minDist < maxDist ? maxDist : minDist;
    CHANNEL_SETTER_BODY(ParameterBuffer::kMinMaxDistance, m_FMODChannel->set3DMinMaxDistance(minDist, maxDist));
}

Result SoundChannelInstance::set3DPanLevel(float panlevel)
{
    // This test has to come before the assignment below; afterwards the field would equal the
    // argument and a real change would be dropped.
    CHANNEL_SETTER_UNCHANGED(ParameterBuffer::kPanLevel, m_Buffer.panLevel, panlevel)
    m_Buffer.panLevel = panlevel;
    // Only the direct call gets the clamped level. The buffer keeps the caller's number, so
    // setting 1.5 twice matches the second time although the engine was given 1.
    panlevel = panlevel < 0.0f ? 0.0f : (panlevel > 1.0f ? 1.0f : panlevel);
    CHANNEL_SETTER_BODY(ParameterBuffer::kPanLevel, m_FMODChannel->set3DPanLevel(panlevel));
}

Result SoundChannelInstance::set3DSpread(float spread)
{
    CHANNEL_SETTER_UNCHANGED(ParameterBuffer::kSpread, m_Buffer.spread, spread)
    m_Buffer.spread = spread;
    // As with the pan level, 400 is sent as 360 while the buffer keeps 400 for the next
    // comparison.
    spread = spread < 0.0f ? 0.0f : (spread > 360.0f ? 360.0f : spread);
    CHANNEL_SETTER_BODY(ParameterBuffer::kSpread, m_FMODChannel->set3DSpread(spread));
}

Result SoundChannelInstance::setChannelGroup(ChannelGroup* group)
{
    // The raw pointer is kept until a channel arrives, so the group must still exist when Apply
    // hands it over.
    m_Buffer.channelGroup = group;
    CHANNEL_SETTER_BODY(ParameterBuffer::kChannelGroup, m_FMODChannel->setChannelGroup(group));
}

Result SoundChannelInstance::setDelay(DelayType delaytype, uint32_t delayhi, uint32_t delaylo)
{
    AUDIO_MAIN_THREAD_CHECK(OK);
    // Rejected before the type is used as an index, since both delay arrays have four entries.
    if (int(delaytype) < 0 || int(delaytype) > 3)
        return ERR_INVALID_PARAM;
    m_Buffer.delayHi[delaytype] = delayhi;
    m_Buffer.delayLo[delaytype] = delaylo;
    // Types 0 to 3 take bits 8 to 11, just below kPan at bit 12. A fifth type would collide with
    // it.
    uint32_t bit = ParameterBuffer::kDelayBase << int(delaytype);
    if (!m_FMODChannel)
    {
        m_Buffer.Mark(bit);
        return OK;
    }
    m_Buffer.dirty &= ~bit;
    // Delays are not tracked in m_Held, so setting the same delay again always reaches the engine.
    return CHANNEL_CHECK(m_FMODChannel->setDelay(delaytype, delayhi, delaylo));
}

Result SoundChannelInstance::setMute(bool mute)
{
    m_Buffer.mute = mute;
    CHANNEL_SETTER_BODY(ParameterBuffer::kMute, m_FMODChannel->setMute(mute));
}

Result SoundChannelInstance::setPan(float pan)
{
    CHANNEL_SETTER_UNCHANGED(ParameterBuffer::kPan, m_Buffer.pan, pan)
    m_Buffer.pan = pan;
    CHANNEL_SETTER_BODY(ParameterBuffer::kPan, m_FMODChannel->setPan(pan));
}

Result SoundChannelInstance::setPriority(int priority)
{
    m_Buffer.priority = priority;
    CHANNEL_SETTER_BODY(ParameterBuffer::kPriority, m_FMODChannel->setPriority(priority));
}

Result SoundChannelInstance::setReverbProperties(const ReverbChannelProperties* reverbproperties)
{
    AUDIO_MAIN_THREAD_CHECK(OK);
    // There is no record to copy, so the buffer is left alone and the null goes to the engine if a
    // channel exists.
    if (reverbproperties == nullptr)
        return m_FMODChannel ? CHANNEL_CHECK(m_FMODChannel->setReverbProperties(reverbproperties)) : OK;
    m_Buffer.reverb = *reverbproperties;
    if (!m_FMODChannel)
    {
        m_Buffer.Mark(ParameterBuffer::kReverb);
        return OK;
    }
    m_Buffer.dirty &= ~uint32_t(ParameterBuffer::kReverb);
    // Stored before the call's outcome is known; a failure makes Held clear kHeldReverb, and the
    // copy is then ignored. It is separate from m_Buffer.reverb because getReverbProperties may
    // refresh it with what the engine reports.
    m_HeldReverb = *reverbproperties;
    return Held(kHeldReverb, CHANNEL_CHECK(m_FMODChannel->setReverbProperties(reverbproperties)));
}

Result SoundChannelInstance::SetPositionPCM(uint32_t position_pcm)
{
    AUDIO_MAIN_THREAD_CHECK(OK);
    m_Buffer.positionPCM = position_pcm;
    if (!m_FMODChannel)
    {
        m_Buffer.Mark(ParameterBuffer::kPositionPCM);
        return OK;
    }
    // Called without CHANNEL_CHECK so that ERR_NOTREADY, an expected answer, is not reported as a
    // failure.
    Result result = m_FMODChannel->setPosition(position_pcm, TIMEUNIT_PCM);
    if (result == ERR_NOTREADY)
    {
        // The stream cannot seek yet: Update retries every frame.
        m_Buffer.Mark(ParameterBuffer::kPositionPCM);
        return OK;
    }
    // Any other outcome settles the request: a different error is reported below but not retried,
    // and the caller still gets OK.
    m_Buffer.dirty &= ~uint32_t(ParameterBuffer::kPositionPCM);
    CHANNEL_CHECK_TEXT(result, "result");
    return OK;
}

Result SoundChannelInstance::SetLoop(bool loop)
{
    m_Buffer.loop = loop;
    CHANNEL_SETTER_BODY_TEXT(ParameterBuffer::kLoop, m_FMODChannel->setMode(loop ? MODE_LOOP_NORMAL : MODE_LOOP_OFF),
                             "m_FMODChannel->setMode(loop ? FMOD_LOOP_NORMAL : FMOD_LOOP_OFF)");
}

// ---- getters ------------------------------------------------------------------------------------

Result SoundChannelInstance::getDelay(DelayType delaytype, uint32_t* delayhi, uint32_t* delaylo) const
{
    // Answered from the buffer alone, channel or not. A type that was not set gives 0 for both
    // halves.
    AUDIO_MAIN_THREAD_CHECK(OK);
    if (int(delaytype) < 0 || int(delaytype) > 3 || delayhi == nullptr || delaylo == nullptr)
        return ERR_INVALID_PARAM;
    *delayhi = m_Buffer.delayHi[delaytype];
    *delaylo = m_Buffer.delayLo[delaytype];
    return OK;
}

Result SoundChannelInstance::isPlaying(bool* playing) const
{
    AUDIO_MAIN_THREAD_CHECK(OK);
    return IsPlayingOnMainThread(playing);
}

Result SoundChannelInstance::IsPlayingOnMainThread(bool* playing) const
{
    *playing = false;
    if (!m_FMODChannel)
        return OK;
    // A channel that ended on the engine's mixer thread answers "invalid handle" until the next
    // engine update delivers its end: the answer callers expect then, not a failure to report.
    const Result result = m_FMODChannel->isPlaying(playing);
    // Passing the invalid handle on lets a caller tell an ended playback from one still waiting
    // for its channel, which gives false with OK.
    return result == ERR_INVALID_HANDLE ? result : AUDIO_CHECK_TEXT(result, "m_FMODChannel->isPlaying(playing)");
}

Result SoundChannelInstance::get3DConeOrientation(Vector* orientation) const
{
    AUDIO_MAIN_THREAD_CHECK(OK);
    *orientation = m_Buffer.coneOrientation;
    if (!m_FMODChannel)
        return OK;
    return CHANNEL_CHECK(m_FMODChannel->get3DConeOrientation(orientation));
}

Result SoundChannelInstance::getReverbProperties(ReverbChannelProperties* reverbproperties) const
{
    AUDIO_MAIN_THREAD_CHECK(OK);
    *reverbproperties = m_Buffer.reverb;
    if (!m_FMODChannel)
        return OK;
    // Holds is false without a channel, so a record left from an earlier one cannot be returned
    // here.
    if (Holds(kHeldReverb))
    {
        *reverbproperties = m_HeldReverb;
        return OK;
    }
    const Result result = CHANNEL_CHECK(m_FMODChannel->getReverbProperties(reverbproperties));
    if (result == OK)
        m_HeldReverb = *reverbproperties;
    // A successful read teaches the instance what the channel has: the next get is answered
    // locally, and HoldsFrameValues can compare the room level.
    m_Held = result == OK ? m_Held | kHeldReverb : m_Held & ~kHeldReverb;
    return result;
}

Result SoundChannelInstance::GetPositionPCM(uint32_t* position_pcm) const
{
    AUDIO_MAIN_THREAD_CHECK(OK);
    // Filled before the channel is asked, as every getter here: a channel that ended on the
    // mixer thread answers OK (see ChannelCheckResult) without writing anything.
    *position_pcm = m_Buffer.positionPCM;
    if (!m_FMODChannel)
        return OK;
    return CHANNEL_CHECK_TEXT(m_FMODChannel->getPosition(position_pcm, TIMEUNIT_PCM),
                              "m_FMODChannel->getPosition(position_pcm, FMOD_TIMEUNIT_PCM)");
}

// ---- channel assignment -------------------------------------------------------------------------

void SoundChannelInstance::SetFMODChannel(Channel fmodchannel)
{
    AUDIO_MAIN_THREAD_CHECK();
    m_FMODChannel = fmodchannel;
    // Both flags describe the previous channel. Left set, they would make setters skip values the
    // new channel has not received.
    m_Held = 0;
    m_HasRolloffGain = false;
    if (!fmodchannel)
        return;
    // Set before the callback, which finds the instance through this pointer. The engine keeps the
    // address of a member, so the instance must stay where it is while attached.
    CHANNEL_CHECK(fmodchannel->setUserData(&m_UserData));
    CHANNEL_CHECK(fmodchannel->setCallback(FMODChannelCallback));
    // Must precede ApplyBufferedParameters, whose UpdatePitch multiplies by this value. With a
    // base of 44100 and a pitch of 1.5 the channel is set to 66150.
    CHANNEL_CHECK(fmodchannel->getFrequency(&m_BaseFrequency));
    ApplyBufferedParameters();
}

void SoundChannelInstance::ApplyBufferedParameters()
{
    AUDIO_MAIN_THREAD_CHECK();
    if (!m_FMODChannel)
        return;
    m_Buffer.Apply(m_FMODChannel);
    UpdateVolume();
    UpdatePitch();
    // Pause comes last, so a channel handed over paused has its other values before it can start
    // to sound.
    UpdatePauseState();
}

void SoundChannelInstance::ParameterBuffer::Apply(Channel channel)
{
    // Mark raises kAnyBuffered with every bit, so one test skips the whole list when nothing was
    // buffered. Values sent from here are not entered in m_Held, so the first setter call
    // afterwards reaches the engine even with an equal value.
    if (!IsDirty(kAnyBuffered))
        return;
    dirty &= ~uint32_t(kAnyBuffered);
    // Tests and clears in one step, before the engine call, so each buffered value is sent once.
    auto take = [this](uint32_t bits) {
        bool was = (dirty & bits) != 0;
        dirty &= ~bits;
        return was;
    };
    if (take(kMute))
        CHANNEL_CHECK(channel->setMute(mute));
    if (take(kLoop))
        channel->setMode(loop ? MODE_LOOP_NORMAL : MODE_LOOP_OFF);
    if (take(kPositionPCM))
        CHANNEL_CHECK_TEXT(channel->setPosition(positionPCM, TIMEUNIT_PCM), "channel->setPosition(position_pcm, FMOD_TIMEUNIT_PCM)");
    if (take(kChannelGroup))
        CHANNEL_CHECK_TEXT(channel->setChannelGroup(channelGroup), "channel->setChannelGroup(group)");
    if (take(kPriority))
        CHANNEL_CHECK(channel->setPriority(priority));
    if (take(kReverb))
        CHANNEL_CHECK_TEXT(channel->setReverbProperties(&reverb), "channel->setReverbProperties(&reverbproperties)");
    if (take(kDelayBase << DELAYTYPE_DSPCLOCK_START))
        CHANNEL_CHECK_TEXT(channel->setDelay(DELAYTYPE_DSPCLOCK_START, delayHi[DELAYTYPE_DSPCLOCK_START], delayLo[DELAYTYPE_DSPCLOCK_START]),
                         "channel->setDelay(FMOD_DELAYTYPE_DSPCLOCK_START, delayhi[FMOD_DELAYTYPE_DSPCLOCK_START], delaylo[FMOD_DELAYTYPE_DSPCLOCK_START])");
    if (take(kDelayBase << DELAYTYPE_DSPCLOCK_END))
        CHANNEL_CHECK_TEXT(channel->setDelay(DELAYTYPE_DSPCLOCK_END, delayHi[DELAYTYPE_DSPCLOCK_END], delayLo[DELAYTYPE_DSPCLOCK_END]),
                         "channel->setDelay(FMOD_DELAYTYPE_DSPCLOCK_END, delayhi[FMOD_DELAYTYPE_DSPCLOCK_END], delaylo[FMOD_DELAYTYPE_DSPCLOCK_END])");
    if (take(kDelayBase << DELAYTYPE_DSPCLOCK_PAUSE))
        CHANNEL_CHECK_TEXT(channel->setDelay(DELAYTYPE_DSPCLOCK_PAUSE, delayHi[DELAYTYPE_DSPCLOCK_PAUSE], delayLo[DELAYTYPE_DSPCLOCK_PAUSE]),
                         "channel->setDelay(FMOD_DELAYTYPE_DSPCLOCK_PAUSE, delayhi[FMOD_DELAYTYPE_DSPCLOCK_PAUSE], delaylo[FMOD_DELAYTYPE_DSPCLOCK_PAUSE])");
    if (take(kPan))
        CHANNEL_CHECK(channel->setPan(pan));
    if (IsDirty(kPosition3D))
    {
        // One call carries both vectors, so both bits go together. A velocity that was not set
        // goes out as the zero vector from the constructor.
        dirty &= ~uint32_t(kPosition3D | kVelocity3D);
        CHANNEL_CHECK_TEXT(channel->set3DAttributes(&position3D, &velocity3D), "channel->set3DAttributes(&pos, &vel)");
    }
    if (take(kConeOrientation))
        CHANNEL_CHECK_TEXT(channel->set3DConeOrientation(&coneOrientation), "channel->set3DConeOrientation(&orientation)");
    if (take(kDopplerLevel))
        CHANNEL_CHECK_TEXT(channel->set3DDopplerLevel(dopplerLevel), "channel->set3DDopplerLevel(dopplerlevel)");
    if (take(kMinMaxDistance))
        CHANNEL_CHECK_TEXT(channel->set3DMinMaxDistance(minDistance, maxDistance), "channel->set3DMinMaxDistance(minDist, maxDist)");
    if (take(kPanLevel))
        CHANNEL_CHECK_TEXT(channel->set3DPanLevel(panLevel), "channel->set3DPanLevel(panlevel)");
    if (take(kSpread))
        CHANNEL_CHECK_TEXT(channel->set3DSpread(spread), "channel->set3DSpread(spread)");
}

void SoundChannelInstance::UpdateVolume()
{
    AUDIO_MAIN_THREAD_CHECK();
    if (!m_FMODChannel)
        return;
    // HoldsFrameValues composes the volume the same way, and the two must stay in step. For a
    // one-shot, 0.5 and 0.5 give 0.25.
    float mixVolume = m_IsOneShot ? m_Volume * m_OneShotVolume : m_Volume;
    if (Holds(kHeldVolume) && SameBits(m_HeldVolume, mixVolume))
        return;
    // If the engine call fails, Held clears kHeldVolume, so the next update sends the volume again
    // even when it is unchanged.
    m_HeldVolume = mixVolume;
    Held(kHeldVolume, CHANNEL_CHECK(m_FMODChannel->setVolume(mixVolume)));
}

void SoundChannelInstance::UpdatePitch()
{
    AUDIO_MAIN_THREAD_CHECK();
    if (!m_FMODChannel)
        return;
    CHANNEL_CHECK(m_FMODChannel->setFrequency(m_Pitch * m_BaseFrequency));
}

void SoundChannelInstance::UpdatePauseState()
{
    AUDIO_MAIN_THREAD_CHECK();
    if (!m_FMODChannel)
        return;
    bool paused = m_Paused;
    CHANNEL_CHECK(m_FMODChannel->setPaused(paused));
}

void SoundChannelInstance::Stop()
{
    AUDIO_MAIN_THREAD_CHECK();
    // The owner lets go at once, whether or not this object goes inside the call: a channel the
    // mixer thread ended stays until the next update delivers its end, and its owner may be
    // destroyed before then.
    if (m_AudioSource != nullptr)
    {
        SoundChannelOwner* owner = m_AudioSource;
        // Also keeps the destructor, which may run inside the stop below, from telling the owner a
        // second time.
        m_AudioSource = nullptr;
        owner->UnbindFromChannelInstance(m_WeakData);
    }
    // A waiting playback has no channel whose end callback could free it, so the stop is only
    // recorded here for IsStoppedWhilePending. It must be read before the stop call, after which
    // this object may be gone.
    if (IsPending())
        m_StoppedWhilePending = true;
    if (m_FMODChannel)
    {
        // The end callback runs inside stop and frees this object: only the local copy is used.
        Channel channel = m_FMODChannel;
        CHANNEL_CHECK_TEXT(channel->stop(), "m_FMODChannel->stop()");
    }
}

void SoundChannelInstance::Update()
{
    AUDIO_MAIN_THREAD_CHECK();
    if (!m_FMODChannel || !m_Buffer.IsDirty(ParameterBuffer::kPositionPCM))
        return;
    // A failure leaves the bit set and is not reported, so the seek is tried again on the next
    // Update.
    if (m_FMODChannel->setPosition(m_Buffer.positionPCM, TIMEUNIT_PCM) == OK)
        m_Buffer.dirty &= ~uint32_t(ParameterBuffer::kPositionPCM);
}

Result SoundChannelInstance::FMODChannelCallback(Channel fmodchannel, ChannelCallbackType type, void*, void*)
{
    AUDIO_MAIN_THREAD_CHECK(OK);
    void* userData = nullptr;
    AUDIO_CHECK_TEXT(fmodchannel->getUserData(&userData), "fmodchannel->getUserData ((void**)&userData)");
    SoundChannelInstance* instance = SoundUserDataGeneric::Get<SoundChannelInstance>(userData);
    // Other callback types are ignored, as is a channel whose user data no longer leads to an
    // instance.
    if (instance == nullptr || type != CHANNEL_CALLBACKTYPE_END)
        return OK;
    AUDIO_CHECK_TEXT(fmodchannel->setUserData(nullptr), "fmodchannel->setUserData(NULL)");
    // Emptied before the delete, so that the destructor does not try to detach from a channel that
    // is already ending.
    instance->m_FMODChannel = Channel();
    DERUD_DELETE(instance, kMemAudio);
    return OK;
}
