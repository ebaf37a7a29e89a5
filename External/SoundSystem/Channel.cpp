/*
 * Starts, ends and places the voices of a system and implements the Channel handle through which
 * callers control them. A handle is a system, a slot index and a generation; most calls take the
 * system's api lock, resolve the handle to its slot and then read or change that slot. A play
 * checks its arguments, takes a slot, resets it and fills it in. Ending has two steps: endChannel
 * marks the slot, and deliverEnds later runs the callback and frees it under a new generation,
 * which makes old handles stale. The api lock is recursive, so an end callback may call back in on
 * the same thread.
 */
#include "External/SoundSystem/Engine.h"

#include <algorithm>
#include <cmath>

namespace SoundSystem {

using Lock = std::lock_guard<std::recursive_mutex>;

// Turns handles into slots and slots into handles. OK converts to false, so the form "if (Result r
// = ...)" takes its branch on failure.
struct Engine {
    static Channel Make(System* s, uint32_t slot, uint32_t gen) { return Channel(s, slot, gen); }
    static SystemImpl* Sys(const Channel& c) { return static_cast<SystemImpl*>(c.m_System); }
    // The lookup for ordinary calls. A channel that ended is refused even before its slot is
    // freed, except while its own end callback runs, so that the callback can still query it.
    static Result Find(const Channel& c, ChannelSlot** out)
    {
        ChannelSlot* slot = nullptr;
        if (Result held = FindHeld(c, &slot))
            return held;
        if (slot->ended && !slot->inEndCallback)
            return ERR_INVALID_HANDLE;
        *out = slot;
        return OK;
    }
    // The slot a handle names while the slot is still its own: also after the channel ended,
    // until its end has been delivered. What the owner keeps on the channel (its user data and
    // callback) stays reachable there, so that an owner that goes before the end arrives can
    // take both away.
    static Result FindHeld(const Channel& c, ChannelSlot** out)
    {
        SystemImpl* s = Sys(c);
        if (c.m_Slot >= s->slots.size())
            return ERR_INVALID_HANDLE;
        // The generation tells apart the channels that use one slot in turn. A handle to slot 3,
        // generation 7, fails once deliverEnds has moved the slot to generation 8.
        ChannelSlot& slot = s->slots[c.m_Slot];
        if (!slot.inUse || slot.generation != c.m_Generation)
            return ERR_INVALID_HANDLE;
        *out = &slot;
        return OK;
    }

    using Finder = Result (*)(const Channel&, ChannelSlot**);

    // The calls that only hand out or store one field of the slot: the out parameter checked
    // first, then the handle, under the api lock.
    template <typename Out, typename Field>
    static Result Get(const Channel& c, Out* out, Field ChannelSlot::*field, Finder find = &Find)
    {
        if (!out)
            return ERR_INVALID_PARAM;
        return Locked(c, find, [&](ChannelSlot& ch) { *out = ch.*field; });
    }
    // Stores the value as given, with no range check. Setters that must check, clamp or mark the
    // 3D state use CHANNEL_CALL instead.
    template <typename In, typename Field>
    static Result Set(const Channel& c, In value, Field ChannelSlot::*field, Finder find = &Find)
    {
        return Locked(c, find, [&](ChannelSlot& ch) { ch.*field = value; });
    }
    // The step runs with the lock held, and the slot reference must not outlive it. A handle
    // without a system is refused first, because the lock lives in the system.
    template <typename Step>
    static Result Locked(const Channel& c, Finder find, Step step)
    {
        SystemImpl* s = Sys(c);
        if (!s)
            return ERR_INVALID_HANDLE;
        Lock l(s->api);
        ChannelSlot* ch = nullptr;
        if (Result found = find(c, &ch))
            return found;
        step(*ch);
        return OK;
    }
};

// The handle carries the slot's present generation, so it goes stale when the slot is next freed.
Channel SystemImpl::handle(uint32_t slot) { return Engine::Make(this, slot, slots[slot].generation); }

Result SystemImpl::validChannel(const Channel& c, ChannelSlot** slot) { return Engine::Find(c, slot); }

// Only marks the end: the slot stays in use until deliverEnds. A second call returns early, so
// endsPending counts each end once. Caller holds the lock.
void SystemImpl::endChannel(ChannelSlot& c, bool)
{
    if (c.ended)
        return;
    c.ended = true;
    ++endsPending;
    if (c.sound && c.sound->stream) {
        std::lock_guard<std::mutex> l(c.sound->stream->mutex);
        c.sound->stream->loop = false;
    }
}

// End callbacks of the channels that ended, then their slots are free. Caller holds the lock.
void SystemImpl::deliverEnds()
{
    // endsPending ends the scan early, and is read again on each pass because a callback may stop
    // other channels and deliver their ends in a nested call. The inEndCallback test keeps that
    // nested call from running the same callback twice.
    for (uint32_t i = 0; endsPending > 0 && i < slots.size(); ++i) {
        ChannelSlot& c = slots[i];
        if (!c.inUse || !c.ended || c.inEndCallback)
            continue;
        if (c.callback) {
            c.inEndCallback = true;
            c.callback(handle(i), CHANNEL_CALLBACKTYPE_END, nullptr, nullptr);
            c.inEndCallback = false;
        }
        // The reset wipes the whole slot, so the generation is saved first and put back one
        // higher. Without that, an old handle would match the slot's next channel.
        uint32_t gen = c.generation + 1;
        c = ChannelSlot();
        c.generation = gen;
        --endsPending;
    }
}

// Distance gain, pan and doppler of a 3D channel, from the listener. Runs in update.
void SystemImpl::update3D(uint32_t index)
{
    // Leaves its results in rolloffGain, pan3D and dopplerFactor.
    ChannelSlot& c = slots[index];
    c.changed3D = false;
    // The channel's own mode: a channel playing a unit has no sound but may be placed in 3D.
    bool is3D = (c.mode & MODE_3D) != 0;
    if (!is3D) {
        // Neutral values, so that a channel switched from 3D to 2D keeps nothing of its last
        // position.
        c.rolloffGain = 1;
        c.dopplerFactor = 1;
        c.pan3D = 0;
        return;
    }
    Vector rel{c.pos.x - listenerPos.x, c.pos.y - listenerPos.y, c.pos.z - listenerPos.z};
    float dist = std::sqrt(rel.x * rel.x + rel.y * rel.y + rel.z * rel.z);
    if (rolloffCallback) {
        // The callback gets the true distance, not one clamped to the minimum and maximum. A
        // result that is not finite becomes silence.
        c.rolloffGain = rolloffCallback(handle(index), dist);
        if (!std::isfinite(c.rolloffGain))
            c.rolloffGain = 0;
    } else {
        // Inverse roll-off. With minimum 1, scale 1 and distance 4 the gain is 1 / (1 + 3) = 0.25;
        // with scale 2 it is 1 / 7. Below the minimum it stays 1, and past the maximum it falls no
        // further. The inner max keeps the clamp bounds in order.
        float d = std::clamp(dist, c.minDistance, std::max(c.minDistance, c.maxDistance));
        float denom = c.minDistance + rolloffScale * (d - c.minDistance);
        c.rolloffGain = denom > 0 ? std::min(1.0f, c.minDistance / denom) : 1.0f;
    }
    // Right = up x forward (left-handed, +z forward).
    Vector f = listenerFwd, u = listenerUp;
    // With up (0, 1, 0) and forward (0, 0, 1) this gives (1, 0, 0).
    Vector right{u.y * f.z - u.z * f.y, u.z * f.x - u.x * f.z, u.x * f.y - u.y * f.x};
    float rl = std::sqrt(right.x * right.x + right.y * right.y + right.z * right.z);
    // Pan is the cosine between the source's direction and right: a source at (3, 0, 4) with right
    // (1, 0, 0) gives 3 / 5 = 0.6. It stays 0 when the source is at the listener or forward and up
    // are parallel, where the division would be by zero.
    float pan = 0;
    if (dist > 0 && rl > 0)
        pan = (rel.x * right.x + rel.y * right.y + rel.z * right.z) / (dist * rl);
    // Spread widens the image: 0 degrees is a point, 180 centred, 360 mirrored.
    pan *= std::cos(c.spread * 3.14159265f / 360.0f);
    // Rounding can carry the cosine slightly past 1.
    c.pan3D = std::clamp(pan, -1.0f, 1.0f);
    c.dopplerFactor = 1;
    if (dist > 0 && c.dopplerLevel > 0 && dopplerScale > 0) {
        float speed = 340.0f * distanceFactor;
        Vector dir{rel.x / dist, rel.y / dist, rel.z / dist};
        // Both speeds run along the line from listener to source: a positive vl closes the gap, a
        // positive vs widens it.
        float vl = listenerVel.x * dir.x + listenerVel.y * dir.y + listenerVel.z * dir.z;
        float vs = c.vel.x * dir.x + c.vel.y * dir.y + c.vel.z * dir.z;
        float k = dopplerScale * c.dopplerLevel;
        // With speed 340 and k 1, a listener approaching at 34 gives 374 / 340 = 1.1, and a source
        // receding at 34 gives 340 / 374 = 0.91. The lower bound keeps the divisor positive when
        // the source approaches at that speed or faster.
        float factor = (speed + k * vl) / std::max(1e-3f, speed + k * vs);
        c.dopplerFactor = std::clamp(factor, 0.1f, 10.0f);
    }
}

namespace {
// Importance for voice ranking: lower priority number first, then louder.
bool LessImportant(const ChannelSlot& a, const ChannelSlot& b)
{
    if (a.priority != b.priority)
        return a.priority > b.priority;
    if (a.audibility != b.audibility)
        return a.audibility < b.audibility;
    // On a full tie the voice played earlier counts as less important, so it is stolen first.
    return a.order < b.order;
}
}  // namespace

// Finds a slot for a new voice: a free one, else a stolen one, else one that ended and awaits
// delivery. The slot comes back free and not yet claimed; FreshSlot marks it in use. Stealing runs
// the victim's end callback inside the play call. Caller holds the lock.
static Result TakeSlot(SystemImpl* s, int priority, uint32_t* out)
{
    for (uint32_t i = 0; i < s->slots.size(); ++i)
        if (!s->slots[i].inUse) {
            *out = i;
            return OK;
        }
    // A full pool: steal the least important voice that is not more important than the new one.
    int victim = -1;
    for (uint32_t i = 0; i < s->slots.size(); ++i) {
        ChannelSlot& c = s->slots[i];
        if (c.ended)
            continue;
        // Worked out afresh, since ranking needs the present volume, mute, distance and group, and
        // the stored value may be older.
        c.audibility = c.volume * (c.mute ? 0.0f : 1.0f) * c.distanceGain() * s->groupAudibility(c.group);
        // For a new voice of priority 128, voices at 64 are passed over, while those at 128 and
        // 200 may be stolen, 200 first.
        if (c.priority < priority)
            continue;
        if (victim < 0 || LessImportant(c, s->slots[size_t(victim)]))
            victim = int(i);
    }
    if (victim < 0) {
        // Ended voices awaiting update are free after their end callback.
        for (uint32_t i = 0; i < s->slots.size(); ++i)
            if (s->slots[i].ended) {
                s->deliverEnds();
                *out = i;
                return OK;
            }
        // No slot is free or ended, and each live voice has a smaller priority number than the new
        // one.
        return ERR_CHANNEL_ALLOC;
    }
    // Marking alone does not free the slot; delivering the end does, before the index is handed
    // out.
    s->endChannel(s->slots[size_t(victim)], true);
    s->deliverEnds();
    *out = uint32_t(victim);
    return OK;
}

// What both play calls check first: a failure a test asked for, then the state, then the
// arguments. Caller holds the lock.
static Result CheckPlay(SystemImpl* s, ChannelIndex channelid, const void* source)
{
    if (Result f = s->takeFailure(TESTCALL_PLAYSOUND))
        return f;
    if (!s->initialized)
        return ERR_UNINITIALIZED;
    if (!source || (channelid != CHANNEL_FREE && channelid != CHANNEL_REUSE))
        return ERR_INVALID_PARAM;
    return OK;
}

// A taken slot made new for a play, its generation kept so that handles to its last channel stay
// stale: in the master group, paused as asked, the latest played.
static ChannelSlot& FreshSlot(SystemImpl* s, uint32_t index, bool paused)
{
    ChannelSlot& c = s->slots[index];
    uint32_t gen = c.generation;
    c = ChannelSlot();
    c.generation = gen;
    c.inUse = true;
    c.group = s->master;
    c.paused = paused;
    // Counts up with each play, so a larger order means a later one; LessImportant relies on that.
    c.order = ++s->playOrder;
    return c;
}

Result System::playSound(ChannelIndex channelid, Sound* sound, bool paused, Channel* channel)
{
    auto* s = Impl(this);
    SoundImpl* snd = Impl(sound);
    Lock l(s->api);
    if (Result r = CheckPlay(s, channelid, sound))
        return r;
    // A sound with holdUpdates left counts as not ready even when its state says ready. A failed
    // open reports its own error rather than ERR_NOTREADY.
    if (snd->openState.load() != OPENSTATE_READY || snd->holdUpdates > 0)
        return snd->openState.load() == OPENSTATE_ERROR ? snd->openResult : ERR_NOTREADY;
    // Length 0 is let through for a stream only.
    if (snd->channels == 0 || (snd->lengthFrames == 0 && !snd->stream))
        return ERR_FORMAT;   // a bank itself has nothing to play; its members do
    // The old channel ends before a slot is looked for, so its slot can serve the new play. A
    // stale handle is ignored, and the call goes on as with CHANNEL_FREE.
    if (channelid == CHANNEL_REUSE && channel && *channel) {
        ChannelSlot* old = nullptr;
        if (s->validChannel(*channel, &old) == OK)
            s->endChannel(*old, true);
        s->deliverEnds();
    }
    if (snd->stream) {
        // A stream plays on one channel at a time: a new play takes it over from the start.
        for (ChannelSlot& c : s->slots)
            if (c.inUse && !c.ended && c.sound == snd)
                s->endChannel(c, true);
        s->deliverEnds();
        // Locked only now: endChannel takes this same mutex, which is not recursive, so holding it
        // during the loop above would deadlock.
        std::lock_guard<std::mutex> sl(snd->stream->mutex);
        // A ring still holding the start (never played from) needs no seek: the decoder may
        // not be able to seek at all (a user stream without a set-position callback).
        if (snd->stream->read > 0 || snd->stream->seekTo > 0)
            snd->stream->seekTo = 0;
        // Set again from the sound's mode, because ending the earlier channel cleared it.
        snd->stream->loop = (snd->mode & MODE_LOOP_NORMAL) != 0;
        snd->stream->started = true;
        snd->stream->cv.notify_all();
        s->streamsCv.notify_all();
    }
    uint32_t index = 0;
    if (Result r = TakeSlot(s, snd->defPriority, &index))
        return r;
    ChannelSlot& c = FreshSlot(s, index, paused);
    c.sound = snd;
    c.volume = snd->defVolume;
    c.frequency = snd->defFrequency;
    c.pan = snd->defPan;
    c.priority = snd->defPriority;
    c.mode = snd->mode;
    // Computed at once, so the voice has its gain, pan and doppler before the next update.
    s->update3D(index);
    if (channel)
        *channel = s->handle(index);
    return OK;
}

Result System::playDSP(ChannelIndex channelid, DSP* dsp, bool paused, Channel* channel)
{
    auto* s = Impl(this);
    Lock l(s->api);
    if (Result r = CheckPlay(s, channelid, dsp))
        return r;
    uint32_t index = 0;
    if (Result r = TakeSlot(s, 128, &index))
        return r;
    ChannelSlot& c = FreshSlot(s, index, paused);
    // The slot's sound stays null for a unit, which is why setPosition answers ERR_UNSUPPORTED
    // there.
    c.dspSource = Impl(dsp);
    // The output rate, so the unit advances one frame for each output frame.
    c.frequency = float(s->rate);
    s->mark3D(c);
    if (channel)
        *channel = s->handle(index);
    return OK;
}

Result System::getChannel(int channelid, Channel* channel)
{
    auto* s = Impl(this);
    if (!channel)
        return ERR_INVALID_PARAM;
    Lock l(s->api);
    // A channel that ended but whose end is not yet delivered still counts as in use, so a handle
    // is returned, though most calls on it will fail.
    if (channelid < 0 || size_t(channelid) >= s->slots.size() || !s->slots[size_t(channelid)].inUse)
        return ERR_INVALID_PARAM;
    *channel = s->handle(uint32_t(channelid));
    return OK;
}

// ---- Channel -------------------------------------------------------------------------------
#define CHANNEL_CALL                               \
    SystemImpl* s = Engine::Sys(*this);            \
    if (!s)                                        \
        return ERR_INVALID_HANDLE;                 \
    Lock l(s->api);                                \
    ChannelSlot* ch = nullptr;                     \
    if (Result found = Engine::Find(*this, &ch))   \
        return found;

// Returns from the method that uses it. Where it stands before CHANNEL_CALL, a null pointer is
// refused without taking the lock.
#define OUT_PARAM(p) \
    if (!(p))        \
        return ERR_INVALID_PARAM;

// Needs neither lock nor slot, so a stale handle still names its system. A handle without one
// stores null and reports ERR_INVALID_HANDLE.
Result Channel::getSystemObject(System** system) const
{
    if (!system)
        return ERR_INVALID_PARAM;
    *system = m_System;
    return m_System ? OK : ERR_INVALID_HANDLE;
}

Result Channel::stop()
{
    // Harmless inside the channel's own end callback: the lookup still succeeds, endChannel
    // returns at once and deliverEnds skips the slot.
    CHANNEL_CALL
    s->endChannel(*ch, true);
    s->deliverEnds();   // the end callback runs inside stop
    return OK;
}

Result Channel::setPaused(bool paused) { return Engine::Set(*this, paused, &ChannelSlot::paused); }

Result Channel::getPaused(bool* paused) const { return Engine::Get(*this, paused, &ChannelSlot::paused); }

Result Channel::setVolume(float volume)
{
    CHANNEL_CALL
    if (!std::isfinite(volume))
        return ERR_INVALID_PARAM;
    // Finite values out of range are clamped, not refused. NaN has to be caught before, since
    // clamp would pass it through.
    ch->volume = std::clamp(volume, 0.0f, 1.0f);
    return OK;
}

Result Channel::getVolume(float* volume) const { return Engine::Get(*this, volume, &ChannelSlot::volume); }

Result Channel::setFrequency(float frequency)
{
    // The upper limit is 256 times the output rate: 12288000 Hz at 48 kHz.
    CHANNEL_CALL
    if (!std::isfinite(frequency))
        return ERR_INVALID_PARAM;
    // Negative frequencies (reverse play) are not supported by this mixer: held at zero.
    ch->frequency = std::clamp(frequency, 0.0f, float(s->rate) * 256.0f);
    return OK;
}

Result Channel::getFrequency(float* frequency) const { return Engine::Get(*this, frequency, &ChannelSlot::frequency); }

Result Channel::setPan(float pan)
{
    CHANNEL_CALL
    if (!std::isfinite(pan))
        return ERR_INVALID_PARAM;
    ch->pan = std::clamp(pan, -1.0f, 1.0f);
    return OK;
}

Result Channel::getPan(float* pan) const { return Engine::Get(*this, pan, &ChannelSlot::pan); }

Result Channel::setMute(bool mute) { return Engine::Set(*this, mute, &ChannelSlot::mute); }

Result Channel::getMute(bool* mute) const { return Engine::Get(*this, mute, &ChannelSlot::mute); }

Result Channel::setPriority(int priority)
{
    CHANNEL_CALL
    if (priority < 0 || priority > 256)
        return ERR_INVALID_PARAM;
    ch->priority = priority;
    return OK;
}

Result Channel::getPriority(int* priority) const { return Engine::Get(*this, priority, &ChannelSlot::priority); }

// Changes the loop and the 2D/3D choice and ignores other bits. A pair with neither bit given
// stays as it was; with both given, MODE_LOOP_NORMAL and MODE_3D win. Setting one bit clears its
// opposite, so the two never stand together after a change.
Result Channel::setMode(Mode mode)
{
    CHANNEL_CALL
    if (Result f = s->takeFailure(TESTCALL_CHANNELSETMODE))
        return f;
    if (mode & MODE_LOOP_NORMAL)
        ch->mode = (ch->mode & ~Mode(MODE_LOOP_OFF)) | MODE_LOOP_NORMAL;
    else if (mode & MODE_LOOP_OFF)
        ch->mode = (ch->mode & ~Mode(MODE_LOOP_NORMAL)) | MODE_LOOP_OFF;
    if (mode & MODE_3D)
        ch->mode = (ch->mode & ~Mode(MODE_2D)) | MODE_3D;
    else if (mode & MODE_2D)
        ch->mode = (ch->mode & ~Mode(MODE_3D)) | MODE_2D;
    s->mark3D(*ch);
    // A stream keeps its own loop flag, which has to follow the channel's mode. Waiters are woken
    // so that they see the change.
    if (ch->sound && ch->sound->stream) {
        std::lock_guard<std::mutex> sl(ch->sound->stream->mutex);
        ch->sound->stream->loop = (ch->mode & MODE_LOOP_NORMAL) != 0;
        ch->sound->stream->cv.notify_all();
    }
    return OK;
}

Result Channel::getMode(Mode* mode) const { return Engine::Get(*this, mode, &ChannelSlot::mode); }

Result Channel::setLoopCount(int loopcount)
{
    CHANNEL_CALL
    if (loopcount < -1)
        return ERR_INVALID_PARAM;
    ch->loopCount = loopcount;
    return OK;
}

Result Channel::setPosition(unsigned int position, TimeUnit postype)
{
    CHANNEL_CALL
    SoundImpl* snd = ch->sound;
    if (!snd)
        return ERR_UNSUPPORTED;
    uint64_t frame = 0;
    switch (postype) {
    case TIMEUNIT_PCM: frame = position; break;
    // 1500 ms at 44100 Hz is frame 66150. The product is taken in 64 bits because 100000 ms
    // already gives 4410000000, more than 32 bits hold.
    case TIMEUNIT_MS: frame = uint64_t(position) * uint64_t(snd->defFrequency > 0 ? snd->defFrequency : 1) / 1000; break;
    // Rounds down to a whole frame, so a position never falls between the samples of one frame.
    case TIMEUNIT_PCMBYTES: frame = snd->bytesPerFrame() ? position / snd->bytesPerFrame() : 0; break;
    default: return ERR_INVALID_PARAM;
    }
    // The length itself is out of range: of 1000 frames, 999 is the last valid one. With length 0
    // no upper limit is checked.
    if (frame >= snd->lengthFrames && snd->lengthFrames > 0)
        return ERR_INVALID_PARAM;
    if (snd->stream) {
        std::lock_guard<std::mutex> sl(snd->stream->mutex);
        // Only records the request under the stream's mutex and wakes the waiters; the seek itself
        // is not done in this call.
        snd->stream->seekTo = int64_t(frame);
        snd->stream->cv.notify_all();
        s->streamsCv.notify_all();
    }
    ch->cursor = frame;
    // getPosition reads curIndex, so it reports the new place even before the next block is mixed.
    ch->curIndex = frame;
    ch->primed = false;
    return OK;
}

Result Channel::getPosition(unsigned int* position, TimeUnit postype) const
{
    OUT_PARAM(position)
    CHANNEL_CALL
    if (Result f = s->takeFailure(TESTCALL_CHANNELGETPOSITION))
        return f;
    SoundImpl* snd = ch->sound;
    uint64_t frame = ch->curIndex;
    // Capped at the length, so a position equal to the length can be read here though setPosition
    // refuses it.
    if (snd && snd->lengthFrames)
        frame = std::min<uint64_t>(frame, snd->lengthFrames);
    switch (postype) {
    case TIMEUNIT_PCM: *position = unsigned(frame); break;
    // Frame 66150 at 44100 Hz gives 1500 ms. A channel playing a unit has no sound to convert with
    // and reports 0 here and in bytes, but its frame count in PCM.
    case TIMEUNIT_MS: *position = unsigned(snd && snd->defFrequency > 0 ? frame * 1000 / uint64_t(snd->defFrequency) : 0); break;
    case TIMEUNIT_PCMBYTES: *position = unsigned(snd ? frame * snd->bytesPerFrame() : 0); break;
    default: return ERR_INVALID_PARAM;
    }
    return OK;
}

Result Channel::setChannelGroup(ChannelGroup* group)
{
    // Null puts the channel back in the master group, where a new play starts.
    CHANNEL_CALL
    ch->group = group ? Impl(group) : s->master;
    return OK;
}

Result Channel::getChannelGroup(ChannelGroup** group) const { return Engine::Get(*this, group, &ChannelSlot::group); }

Result Channel::setReverbProperties(const ReverbChannelProperties* prop)
{
    OUT_PARAM(prop)
    CHANNEL_CALL
    if (prop->Direct < -10000 || prop->Direct > 1000 || prop->Room < -10000 || prop->Room > 1000)
        return ERR_INVALID_PARAM;
    // Only Direct and Room are range checked; the other fields are stored as given.
    ch->reverb = *prop;
    return OK;
}

Result Channel::getReverbProperties(ReverbChannelProperties* prop) const
{
    return Engine::Get(*this, prop, &ChannelSlot::reverb);
}

Result Channel::setDelay(DelayType delaytype, unsigned int hi, unsigned int lo)
{
    // The halves make one 64-bit clock: hi 1 and lo 5 give 4294967301. A clock of 0 removes that
    // delay, so 0 cannot be used as a time.
    CHANNEL_CALL
    uint64_t clock = uint64_t(hi) << 32 | lo;
    switch (delaytype) {
    case DELAYTYPE_DSPCLOCK_START: ch->hasStart = clock != 0; ch->startClock = clock; break;
    case DELAYTYPE_DSPCLOCK_END: ch->hasEnd = clock != 0; ch->endClock = clock; break;
    case DELAYTYPE_DSPCLOCK_PAUSE: ch->hasPause = clock != 0; ch->pauseClock = clock; break;
    default: return ERR_INVALID_PARAM;
    }
    return OK;
}

Result Channel::getDelay(DelayType delaytype, unsigned int* hi, unsigned int* lo) const
{
    // A delay that is not set reads as 0, the same value that clears it in setDelay. Either half
    // may be null when the caller does not want it.
    CHANNEL_CALL
    uint64_t clock = 0;
    switch (delaytype) {
    case DELAYTYPE_DSPCLOCK_START: clock = ch->hasStart ? ch->startClock : 0; break;
    case DELAYTYPE_DSPCLOCK_END: clock = ch->hasEnd ? ch->endClock : 0; break;
    case DELAYTYPE_DSPCLOCK_PAUSE: clock = ch->hasPause ? ch->pauseClock : 0; break;
    default: return ERR_INVALID_PARAM;
    }
    if (hi)
        *hi = unsigned(clock >> 32);
    if (lo)
        *lo = unsigned(clock);
    return OK;
}

Result Channel::set3DAttributes(const Vector* pos, const Vector* vel)
{
    // A null pointer leaves that vector unchanged, so position and velocity can be set separately.
    CHANNEL_CALL
    if (pos)
        ch->pos = *pos;
    if (vel)
        ch->vel = *vel;
    s->mark3D(*ch);
    return OK;
}

Result Channel::get3DAttributes(Vector* pos, Vector* vel) const
{
    CHANNEL_CALL
    if (pos)
        *pos = ch->pos;
    if (vel)
        *vel = ch->vel;
    return OK;
}

Result Channel::set3DMinMaxDistance(float mindistance, float maxdistance)
{
    // The negated comparisons also refuse NaN, which fails every comparison. The minimum has to be
    // above 0 because it is the numerator of the roll-off in update3D.
    CHANNEL_CALL
    if (!(mindistance > 0) || !(maxdistance >= mindistance))
        return ERR_INVALID_PARAM;
    ch->minDistance = mindistance;
    ch->maxDistance = maxdistance;
    s->mark3D(*ch);
    return OK;
}

Result Channel::get3DMinMaxDistance(float* mindistance, float* maxdistance) const
{
    CHANNEL_CALL
    if (mindistance)
        *mindistance = ch->minDistance;
    if (maxdistance)
        *maxdistance = ch->maxDistance;
    return OK;
}

Result Channel::set3DConeOrientation(const Vector* orientation)
{
    OUT_PARAM(orientation)
    CHANNEL_CALL
    ch->cone = *orientation;
    s->mark3D(*ch);   // recomputed at the next update, the roll-off callback with it
    return OK;
}

Result Channel::get3DConeOrientation(Vector* orientation) const
{
    return Engine::Get(*this, orientation, &ChannelSlot::cone);
}

Result Channel::set3DConeSettings(float insideangle, float outsideangle, float outsidevolume)
{
    CHANNEL_CALL
    if (insideangle < 0 || outsideangle < insideangle || outsideangle > 360 || outsidevolume < 0 || outsidevolume > 1)
        return ERR_INVALID_PARAM;
    return OK;   // cones are accepted and not yet applied
}

Result Channel::set3DDopplerLevel(float level)
{
    // Accepts 0 to 5 and refuses NaN. At 0, update3D leaves the doppler factor at 1.
    CHANNEL_CALL
    if (!(level >= 0 && level <= 5))
        return ERR_INVALID_PARAM;
    ch->dopplerLevel = level;
    s->mark3D(*ch);
    return OK;
}

Result Channel::get3DDopplerLevel(float* level) const { return Engine::Get(*this, level, &ChannelSlot::dopplerLevel); }

Result Channel::set3DPanLevel(float level)
{
    CHANNEL_CALL
    if (!(level >= 0 && level <= 1))
        return ERR_INVALID_PARAM;
    // No mark3D is needed, since update3D does not read panLevel.
    ch->panLevel = level;
    return OK;
}

Result Channel::get3DPanLevel(float* level) const { return Engine::Get(*this, level, &ChannelSlot::panLevel); }

Result Channel::set3DSpread(float angle)
{
    // At 90 degrees update3D multiplies the pan by cos(45 degrees), so a source fully to the right
    // drops from 1 to about 0.71.
    CHANNEL_CALL
    if (!(angle >= 0 && angle <= 360))
        return ERR_INVALID_PARAM;
    ch->spread = angle;
    s->mark3D(*ch);
    return OK;
}

Result Channel::get3DSpread(float* angle) const { return Engine::Get(*this, angle, &ChannelSlot::spread); }

// The owner's user data and callback: reachable until the channel's end has been delivered.
Result Channel::setUserData(void* userdata)
{
    return Engine::Set(*this, userdata, &ChannelSlot::userData, &Engine::FindHeld);
}

Result Channel::getUserData(void** userdata) const
{
    return Engine::Get(*this, userdata, &ChannelSlot::userData, &Engine::FindHeld);
}

Result Channel::setCallback(ChannelCallback callback)
{
    // A null callback removes the old one; deliverEnds then frees the slot without calling
    // anything.
    return Engine::Set(*this, callback, &ChannelSlot::callback, &Engine::FindHeld);
}

Result Channel::isPlaying(bool* isplaying) const
{
    // After the end the handle is refused, so callers get ERR_INVALID_HANDLE and the out parameter
    // is left untouched. False is seen only inside the end callback. A paused channel counts as
    // playing.
    OUT_PARAM(isplaying)
    CHANNEL_CALL
    *isplaying = !ch->ended;
    return OK;
}

Result Channel::isVirtual(bool* isvirtual) const { return Engine::Get(*this, isvirtual, &ChannelSlot::isVirtual); }

Result Channel::getAudibility(float* audibility) const
{
    // Computed on each call with the formula TakeSlot ranks by: volume 0.5, distance gain 0.5 and
    // group 1 give 0.25, and a muted channel gives 0.
    OUT_PARAM(audibility)
    CHANNEL_CALL
    *audibility = ch->volume * (ch->mute ? 0.0f : 1.0f) * ch->distanceGain() * s->groupAudibility(ch->group);
    return OK;
}

// Gives null for a channel started by playDSP.
Result Channel::getCurrentSound(Sound** sound) const { return Engine::Get(*this, sound, &ChannelSlot::sound); }

Result Channel::getIndex(int* index) const
{
    // The number getChannel takes. It names the slot, so a later channel may have the same one.
    OUT_PARAM(index)
    CHANNEL_CALL
    *index = int(m_Slot);
    return OK;
}

}  // namespace SoundSystem
