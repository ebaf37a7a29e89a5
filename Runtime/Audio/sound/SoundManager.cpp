/*
 * Opens sounds through the audio engine, follows them while they load, starts playbacks on them
 * and frees them when they are no longer needed. LoadFMODSound makes an instance,
 * IntegrateFMODSound files it in the loading or loaded list, and SoundManager::Update polls the
 * loading ones, starts channels that waited and deletes disposed sounds. Disposal has two stages:
 * DisposeSound only moves an instance to the disposed list, and DestroyDisposed deletes it later,
 * so code still running on the instance can finish. Sounds opened without blocking become playable
 * only while Update is called regularly.
 */
#include "Runtime/Audio/sound/SoundManager.h"

#include "Runtime/Audio/AudioErrors.h"
#include "Runtime/Audio/SampleClip.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/Misc/MonotonicClock.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/Word.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

using namespace SoundSystem;

namespace
{
SoundManager* gSoundManager = nullptr;
// Kept apart from gSoundManager so that the engine system can be read without the main-thread
// check. The release store in the constructor pairs with the acquire load in
// GetSoundManagerSystem.
std::atomic<System*> gSoundManagerSystem{nullptr};

// The element under an intrusive-list iterator, the iterator moved past it first (the element may
// leave the list next).
template<class Iterator>
auto TakeAndAdvance(Iterator& it)
{
    auto* data = it->GetData();
    ++it;
    return data;
}

double SecondsNow()
{
    // A monotonic clock keeps the flush time limits right when the system time is changed.
    return double(TimeToNanoseconds(GetMonotonicTicks())) * 1e-9;
}

int ClipContext(SampleClip* clip)
{
    return clip != nullptr ? clip->GetInstanceID() : 0;
}

const char* ClipName(SampleClip* clip)
{
    return clip != nullptr ? clip->GetName() : "";
}

// The messages of a failed playSound; false when the channel is dropped, true when it waits.
bool ReportPlayFailure(Result result, SampleClip* clip)
{
    if (result == ERR_CHANNEL_ALLOC)
    {
        WarningStringObject("Ran out of virtual channels. Sound will not be played.", ClipContext(clip));
        return false;
    }
    // Only this result asks for a retry: CreateChannel then keeps the channel in the pending list,
    // and Update tries playSound again on a later pass.
    if (result == ERR_NOTREADY)
    {
        WarningStringObject(Format("Streaming system overload -- deferring playback. FMOD Error: %s", AudioResultText(result)), ClipContext(clip));
        return true;
    }
    ErrorStringObject(Format("Sound could not be played. FMOD Error: %s", AudioResultText(result)), ClipContext(clip));
    return false;
}
}

SoundManager* GetSoundManager()
{
    AUDIO_MAIN_THREAD_CHECK(nullptr);
    return gSoundManager;
}

System* GetSoundManagerSystem()
{
    return gSoundManagerSystem.load(std::memory_order_acquire);
}

// ---- instance -----------------------------------------------------------------------------------

SoundHandle::Instance::Instance()
{
    m_UserData.Set(this);
    // The instance holds a reference to its own record, so a count of 1 means that no handle is
    // left.
    m_WeakData = WeakPtrSharedData::Create(this, kMemAudio);
}

SoundHandle::Instance::~Instance()
{
    // Step 1: end every playback. The end callback frees a stopped channel inside Stop; one whose
    // callback never comes (its voice was stolen and already reused) is freed here.
    while (!m_Channels.empty())
    {
        SoundChannelInstance* channel = m_Channels.begin()->GetData();
        // A channel without an engine voice has nothing to stop, so no end callback would free it.
        // The loop relies on a deleted channel leaving m_Channels.
        if (channel->IsStoppedWhilePending() || !channel->HasFMODChannel())
        {
            DERUD_DELETE(channel, kMemAudio);
            continue;
        }
        // The extra reference keeps the record readable after Stop, which may delete the channel
        // through the end callback. A null target then means the channel is already gone, and
        // deleting it again would be a double free.
        WeakPtrSharedData* record = channel->GetWeakRecord();
        record->AddRef();
        channel->Stop();
        if (record->GetTarget() != nullptr)
            DERUD_DELETE(channel, kMemAudio);
        record->Release();
    }
    if (m_WeakData != nullptr)
    {
        // Handles that outlive the instance read null from here on. Dispose may have given up the
        // record earlier, hence the null test.
        m_WeakData->ClearTarget();
        m_WeakData->Release();
        m_WeakData = nullptr;
    }
    LeaveSiblingRing();
    // While m_FSB is set, m_Sound is at most one of its sub-sounds and goes with it. m_Sound is
    // released by itself only when it is the opened sound.
    if (m_FSB != nullptr)
        AUDIO_CHECK(m_FSB->release());
    else if (m_Sound != nullptr)
        AUDIO_CHECK(m_Sound->release());
    m_Node.RemoveFromList();
    m_PendingChannels.clear();
}

int SoundHandle::Instance::GetReferenceCount() const
{
    // The instance's own reference is included, so two handles give 3. After Dispose the record is
    // gone and the answer is 0, which ReleaseIfNotReferenced does not treat as a reason to queue
    // the instance again.
    return m_WeakData != nullptr ? m_WeakData->GetRefCount() : 0;
}

void SoundHandle::Instance::InsertSiblingAfter(Instance* sibling)
{
    // Siblings form a circular list in which a lone instance links to itself. Inserting C after A
    // in the ring A, B gives A, C, B. The old neighbour's back link is written before
    // m_NextSibling is overwritten, since the neighbour is reached through it.
    sibling->LeaveSiblingRing();
    sibling->m_NextSibling = m_NextSibling;
    sibling->m_PrevSibling = this;
    m_NextSibling->m_PrevSibling = sibling;
    m_NextSibling = sibling;
}

void SoundHandle::Instance::LeaveSiblingRing()
{
    // For a lone instance these writes change nothing. Ending with self links lets the method run
    // twice, as happens when Dispose is followed by the destructor.
    m_PrevSibling->m_NextSibling = m_NextSibling;
    m_NextSibling->m_PrevSibling = m_PrevSibling;
    m_PrevSibling = m_NextSibling = this;
}

SoundHandleShared::LoadState SoundHandle::Instance::GetLoadState() const
{
    return m_LoadState;
}

uint32_t SoundHandle::Instance::GetLengthPCM() const
{
    AUDIO_MAIN_THREAD_CHECK(0);
    unsigned length = 0;
    // A sound that is still opening answers 0, and the three queries below follow the same rule,
    // so a caller cannot tell "not loaded" from a real 0 without asking GetLoadState.
    if (m_LoadState != SoundHandleShared::kLoaded || m_Sound == nullptr)
        return 0;
    AUDIO_CHECK_TEXT(m_Sound->getLength(&length, TIMEUNIT_PCM), "instance->m_Sound->getLength(&length, FMOD_TIMEUNIT_PCM)");
    return length;
}

float SoundHandle::Instance::GetLengthMS() const
{
    AUDIO_MAIN_THREAD_CHECK(0.0f);
    unsigned length = 0;
    if (m_LoadState != SoundHandleShared::kLoaded || m_Sound == nullptr)
        return 0.0f;
    AUDIO_CHECK_TEXT(m_Sound->getLength(&length, TIMEUNIT_MS), "instance->m_Sound->getLength(&length, FMOD_TIMEUNIT_MS)");
    // The engine counts whole milliseconds. A float holds them exactly up to 16777216, about 4.66
    // hours, and may round beyond that.
    return float(length);
}

int32_t SoundHandle::Instance::GetNumChannels() const
{
    AUDIO_MAIN_THREAD_CHECK(0);
    int channels = 0;
    if (m_LoadState != SoundHandleShared::kLoaded || m_Sound == nullptr)
        return 0;
    AUDIO_CHECK_TEXT(m_Sound->getFormat(nullptr, nullptr, &channels, nullptr), "instance->m_Sound->getFormat(NULL, NULL, &channels, NULL)");
    return channels;
}

float SoundHandle::Instance::GetFrequency() const
{
    AUDIO_MAIN_THREAD_CHECK(0.0f);
    float frequency = 0;
    if (m_LoadState != SoundHandleShared::kLoaded || m_Sound == nullptr)
        return 0.0f;
    AUDIO_CHECK_TEXT(m_Sound->getDefaults(&frequency, nullptr, nullptr, nullptr), "instance->m_Sound->getDefaults(&frequency, NULL, NULL, NULL)");
    return frequency;
}

namespace
{
int32_t SaturateToInt32(double v)
{
    // Rounds toward zero; 1.0 at full scale must not wrap to the most negative value.
    if (std::isnan(v))
        return 0;
    // Both limits are tested as doubles before the cast, because converting an out-of-range double
    // to int32_t is undefined.
    if (v >= 2147483647.0)
        return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0)
        return std::numeric_limits<int32_t>::min();
    return int32_t(v);
}

int32_t Clamp(int32_t v, int32_t lo, int32_t hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

// Scales by 2 to the power of (bits - 1), rounds toward zero and clamps to the range of the
// format. In PCM16, 0.5 becomes 16384 and -1.0 becomes -32768, while 1.0 gives 32768 and is
// clamped to 32767. Wider samples are written through memcpy or byte by byte, so nothing depends
// on the alignment of the locked region.
void ToSamples(const float* src, uint8_t* dst, size_t samples, SoundFormat format)
{
    for (size_t i = 0; i < samples; ++i)
    {
        switch (format)
        {
        case SOUND_FORMAT_PCM8: dst[i] = uint8_t(int8_t(Clamp(SaturateToInt32(double(src[i]) * 128.0), -128, 127))); break;
        case SOUND_FORMAT_PCM16:
        {
            int16_t s = int16_t(Clamp(SaturateToInt32(double(src[i]) * 32768.0), -32768, 32767));
            std::memcpy(dst + 2 * i, &s, 2);
            break;
        }
        case SOUND_FORMAT_PCM24:
        {
            // Three packed bytes, lowest first: 0.5 gives 4194304, or 0x400000, stored as 00 00
            // 40.
            int32_t s = Clamp(SaturateToInt32(double(src[i]) * 8388608.0), -8388608, 8388607);
            dst[3 * i] = uint8_t(s);
            dst[3 * i + 1] = uint8_t(s >> 8);
            dst[3 * i + 2] = uint8_t(s >> 16);
            break;
        }
        // Float samples are copied bit for bit, so values outside -1.0 to 1.0 are kept, unlike in
        // the integer formats.
        default: std::memcpy(dst + 4 * i, src + i, 4); break;
        }
    }
}

// Reverses ToSamples by dividing by the same full-scale value. A 1.0 stored as PCM16 comes back as
// 32767 / 32768, about 0.99997, while -1.0 returns exactly.
void ToFloats(const uint8_t* src, float* dst, size_t samples, SoundFormat format)
{
    for (size_t i = 0; i < samples; ++i)
    {
        switch (format)
        {
        case SOUND_FORMAT_PCM8: dst[i] = float(int8_t(src[i])) * 0.0078125f; break;
        case SOUND_FORMAT_PCM16:
        {
            int16_t s;
            std::memcpy(&s, src + 2 * i, 2);
            dst[i] = float(s) * (1.0f / 32768.0f);
            break;
        }
        case SOUND_FORMAT_PCM24:
        {
            int32_t s = int32_t(uint32_t(src[3 * i]) | (uint32_t(src[3 * i + 1]) << 8) | (uint32_t(src[3 * i + 2]) << 16));
            // Bit 23 is the sign of a 24-bit sample. The bytes FF FF FF assemble to 16777215, and
            // subtracting 16777216 gives -1.
            if (s & 0x800000)
                s -= 0x1000000;
            dst[i] = float(s) * (1.0f / 8388608.0f);
            break;
        }
        default: std::memcpy(dst + i, src + 4 * i, 4); break;
        }
    }
}

const char kStreamSetText[] = "Cannot set data on streamed samples. If the AudioClip was created via AudioClip.Create and no PCM read callback was provided, the 'stream' argument must be false. For a disk-based AudioClip changing the load type to DecompressOnLoad on the AudioClip will allow modification of the data.";
const char kStreamGetText[] = "Cannot get data from streamed samples. If the AudioClip was created via AudioClip.Create and no PCM read callback was provided, the 'stream' argument must be false. For a disk-based AudioClip changing the load type to DecompressOnLoad on the AudioClip will allow modification of the data.";
const char kCompressedSetText[] = "Cannot set data on compressed samples. Changing the load type to DecompressOnLoad on the AudioClip will fix this.";
const char kCompressedGetText[] = "Cannot get data on compressed samples. Changing the load type to DecompressOnLoad on the AudioClip will fix this.";

// The common part of SetData and GetData: checks, the format, the clamped frame count and the
// locked regions. False (after the message) when nothing may be accessed.
struct SampleAccess
{
    SoundFormat format = SOUND_FORMAT_NONE;
    int numChannels = 0;
    int bitsPerSample = 0;
    // The engine's lock fills both pointers and lengths. The second pair is used when the span
    // runs past the end of the sound and continues at its start.
    void* ptr1 = nullptr;
    void* ptr2 = nullptr;
    unsigned len1 = 0, len2 = 0;
    // The size that was asked for, in bytes; GetData compares the locked regions with it.
    uint64_t lengthBytes = 0;
};

bool BeginSampleAccess(SoundHandle::Instance& instance, bool writing, uint32_t& frames, uint32_t offset, SampleAccess& access)
{
    SampleClip* clip = instance.m_SampleClip;
    // A stream is decoded piece by piece, so there is no complete sample buffer to lock.
    if ((instance.m_Mode & MODE_CREATESTREAM) != 0)
    {
        ErrorStringObject(writing ? kStreamSetText : kStreamGetText, ClipContext(clip));
        return false;
    }
    AUDIO_CHECK_TEXT(instance.m_Sound->getFormat(nullptr, &access.format, &access.numChannels, &access.bitsPerSample),
                     "instance->m_Sound->getFormat(NULL, &format, &numChannels, &bitsPerSample)");
    // ToSamples and ToFloats know these four layouts. A compressed format has no fixed number of
    // bytes per sample, so the byte offsets below would mean nothing for it.
    if (access.format != SOUND_FORMAT_PCM8 && access.format != SOUND_FORMAT_PCM16 && access.format != SOUND_FORMAT_PCM24 && access.format != SOUND_FORMAT_PCMFLOAT)
    {
        ErrorStringObject(writing ? kCompressedSetText : kCompressedGetText, ClipContext(clip));
        return false;
    }
    unsigned clipSampleCount = 0;
    AUDIO_CHECK_TEXT(instance.m_Sound->getLength(&clipSampleCount, TIMEUNIT_PCM), "instance->m_Sound->getLength(&clipSampleCount, FMOD_TIMEUNIT_PCM)");
    // The count is limited to the whole clip, not to what remains after the offset, because a span
    // past the end wraps. In a clip of 1000 frames, 300 frames at offset 900 pass unchanged,
    // whereas a request for 1200 is cut to 1000.
    if (frames > clipSampleCount)
    {
        if (writing)
            WarningStringObject(Format("Data too long to fit the audioclip: %s. %i sample(s) discarded", ClipName(clip), int(frames - clipSampleCount)), ClipContext(clip));
        else
            WarningStringObject(Format("Data longer than the AudioClip: %s. %i sample(s) copied", ClipName(clip), int(clipSampleCount)), ClipContext(clip));
        frames = clipSampleCount;
    }
    // Byte spans in 64 bits: a long sound's offset must not wrap into the data.
    uint64_t frameBytes = uint64_t(access.numChannels) * uint64_t(access.bitsPerSample / 8);
    // For example, 600000000 frames of 8 bytes are 4800000000 bytes, which 32 bits would turn into
    // 505032704. The full value is caught by the limit test below.
    uint64_t offsetBytes = uint64_t(offset) * frameBytes;
    access.lengthBytes = uint64_t(frames) * frameBytes;
    // An empty request or an empty sound ends here, with no lock taken. Refusing a zero frame size
    // also keeps SetData and GetData from dividing by zero bytes per sample.
    if (frames == 0 || frameBytes == 0)
        return false;
    if (offsetBytes > 0xFFFFFFFFull || access.lengthBytes > 0xFFFFFFFFull || offset >= clipSampleCount)
    {
        AudioCheckResult(ERR_INVALID_PARAM, __FILE__, __LINE__, "result = instance->m_Sound->lock(offsetBytes, lengthBytes, &ptr1, &ptr2, &len1, &len2)");
        return false;
    }
    // Once this succeeds the sound is locked, and the caller has to pair the true result with
    // EndSampleAccess.
    Result result = instance.m_Sound->lock(unsigned(offsetBytes), unsigned(access.lengthBytes), &access.ptr1, &access.ptr2, &access.len1, &access.len2);
    if (AUDIO_CHECK_TEXT(result, "result = instance->m_Sound->lock(offsetBytes, lengthBytes, &ptr1, &ptr2, &len1, &len2)") != OK)
        return false;
    return true;
}

void EndSampleAccess(SoundHandle::Instance& instance, SampleAccess& access)
{
    // The engine takes back exactly what its lock returned, so the pointers and lengths must not
    // be altered in between.
    AUDIO_CHECK_TEXT(instance.m_Sound->unlock(access.ptr1, access.ptr2, access.len1, access.len2), "instance->m_Sound->unlock(ptr1, ptr2, len1, len2)");
}
}

bool SoundHandle::Instance::SetData(const float* samples, uint32_t frames, uint32_t offset)
{
    AUDIO_MAIN_THREAD_CHECK(false);
    if (m_Sound == nullptr || samples == nullptr)
        return false;
    SampleAccess access;
    if (!BeginSampleAccess(*this, true, frames, offset, access))
        return false;
    size_t bytesPerSample = size_t(access.bitsPerSample / 8);
    // Region lengths are in bytes, while first counts single samples over all channels. For stereo
    // PCM16 in a clip of 1000 frames, 300 frames at offset 900 give len1 = 400 and len2 = 800.
    // Then first is 200, and the second region takes its 400 samples from samples + 200.
    size_t first = access.len1 / bytesPerSample;
    ToSamples(samples, static_cast<uint8_t*>(access.ptr1), first, access.format);
    if (access.ptr2 != nullptr)
        ToSamples(samples + first, static_cast<uint8_t*>(access.ptr2), access.len2 / bytesPerSample, access.format);
    EndSampleAccess(*this, access);
    return true;
}

bool SoundHandle::Instance::GetData(float* samples, uint32_t frames, uint32_t offset)
{
    AUDIO_MAIN_THREAD_CHECK(false);
    if (m_Sound == nullptr || samples == nullptr)
        return false;
    SampleAccess access;
    if (!BeginSampleAccess(*this, false, frames, offset, access))
        return false;
    size_t bytesPerSample = size_t(access.bitsPerSample / 8);
    // The caller's array is sized for the request, so nothing is copied when a wrapped lock yields
    // more bytes than were asked for. The unlock below is needed on both paths.
    uint64_t regions = uint64_t(access.len1) + access.len2;
    if (access.ptr2 != nullptr && regions > access.lengthBytes)
        WarningString(Format("Array can not hold the number of samples (%d)", int(regions - access.lengthBytes)));
    else
    {
        size_t first = access.len1 / bytesPerSample;
        ToFloats(static_cast<const uint8_t*>(access.ptr1), samples, first, access.format);
        if (access.ptr2 != nullptr)
            ToFloats(static_cast<const uint8_t*>(access.ptr2), samples + first, access.len2 / bytesPerSample, access.format);
    }
    EndSampleAccess(*this, access);
    return true;
}

// Advances at most one stage per call. A sound opened without blocking that has sub-sounds
// therefore needs at least two passes: one to pick the sub-sound from the ready bank and one to
// find that sub-sound ready. Other open states leave the stage as it is, and a loaded or failed
// sound is not touched.
void SoundHandle::Instance::UpdateLoadState()
{
    OpenState state = OPENSTATE_READY;
    if (m_LoadState == SoundHandleShared::kLoadingBank)
    {
        // A failed open answers its error code together with the error state.
        if (m_FSB == nullptr || (m_FSB->getOpenState(&state, nullptr, nullptr) != OK && state != OPENSTATE_ERROR))
            return;
        if (state == OPENSTATE_READY)
        {
            m_Sound = GetFMODSubSound(m_FSB, m_SubsoundIndex);
            if (m_Sound != nullptr)
                m_LoadState = SoundHandleShared::kLoadingSubSound;
            else
            {
                // Without a sub-sound, the opened sound is itself the playable one. Moving it out
                // of m_FSB means the destructor releases it once, through m_Sound.
                m_Sound = m_FSB;
                m_FSB = nullptr;
                m_LoadState = SoundHandleShared::kLoaded;
            }
        }
        else if (state == OPENSTATE_ERROR)
            m_LoadState = SoundHandleShared::kLoadFailed;
    }
    else if (m_LoadState == SoundHandleShared::kLoadingSubSound)
    {
        if (m_Sound == nullptr || (m_Sound->getOpenState(&state, nullptr, nullptr) != OK && state != OPENSTATE_ERROR))
            return;
        if (state == OPENSTATE_READY)
        {
            // The sub-sound is an engine object separate from the bank, so it needs the record set
            // as well before the instance can be found through it.
            AUDIO_CHECK(m_Sound->setUserData(&m_UserData));
            m_LoadState = SoundHandleShared::kLoaded;
        }
        else if (state == OPENSTATE_ERROR)
            m_LoadState = SoundHandleShared::kLoadFailed;
    }
}

bool SoundHandle::Instance::StartPendingChannel(SoundChannelInstance& channel)
{
    System* system = GetSoundManagerSystem();
    Channel fmodChannel;
    // The voice starts paused so that the buffered parameters, the volume and the pause state are
    // in place before anything is heard. SetFMODChannel comes first so that those calls have an
    // engine channel to act on.
    Result result = system != nullptr ? system->playSound(CHANNEL_FREE, m_Sound, true, &fmodChannel) : ERR_UNINITIALIZED;
    if (result == OK && fmodChannel)
    {
        channel.SetFMODChannel(fmodChannel);
        channel.ApplyBufferedParameters();
        channel.UpdateVolume();
        channel.UpdatePauseState();
        channel.m_PendingNode.RemoveFromList();
        return true;
    }
    // After any failure, not just a not-ready one, the channel stays in the pending list and is
    // tried again by the next Update.
    ReportPlayFailure(result == OK ? ERR_INTERNAL : result, m_SampleClip);
    return false;
}

// The caller's handle may come back pointing at a different instance, when each playback needs one
// of its own. A channel that cannot start yet joins two lists: m_PendingChannels until its voice
// starts, and m_Channels as a playback belonging to this sound.
SoundChannel SoundHandle::Instance::CreateChannel(SoundHandle& handle, bool paused)
{
    AUDIO_MAIN_THREAD_CHECK(SoundChannel());
    if (m_LoadState == SoundHandleShared::kLoadFailed)
        return SoundChannel();
    // A disposed instance can still exist for a while, because DisposeSound only queues it for
    // deletion.
    if (m_Disposed)
    {
        ErrorString("Error: Trying to play disposed sound!\n");
        return SoundChannel();
    }
    SoundManager* manager = GetSoundManager();
    // The first playback uses this instance. Only a further one, asked for while m_Channels still
    // has an entry, opens the resource again.
    if ((m_Flags & kInstancePerPlayback) != 0 && !m_Channels.empty() && manager != nullptr)
    {
        SoundHandle fresh = manager->GetHandle(m_Resource, m_SubsoundIndex, m_Mode, m_Flags, m_SampleClip, true);
        Instance* instance = fresh.GetInstance();
        if (instance == nullptr)
            return SoundChannel();
        // The ring ties these instances together so that DynamicUnload can reach the others from
        // whichever one it is given.
        InsertSiblingAfter(instance);
        if (instance->m_LoadState == SoundHandleShared::kLoadFailed)
        {
            manager->DisposeSound(instance);
            return SoundChannel();
        }
        // This drops the caller's reference to the current instance and may queue that instance
        // for disposal. It is not deleted here, and the code below works only with the new one.
        handle = fresh;
        // The recursion goes one level deep: the new instance has no channels yet, so it does not
        // open another.
        if (instance->m_LoadState == SoundHandleShared::kLoaded)
            return instance->CreateChannel(handle, paused);
        SoundChannel channel = SoundChannel::Create(fresh, paused);
        instance->m_PendingChannels.push_back(channel->m_PendingNode);
        instance->m_Channels.push_back(channel->m_SoundNode);
        return channel;
    }
    SoundChannel channel = SoundChannel::Create(handle, paused);
    if (m_LoadState != SoundHandleShared::kLoaded)
    {
        m_PendingChannels.push_back(channel->m_PendingNode);
        m_Channels.push_back(channel->m_SoundNode);
        return channel;
    }
    System* system = GetSoundManagerSystem();
    Channel fmodChannel;
    Result result = system != nullptr ? system->playSound(CHANNEL_FREE, m_Sound, true, &fmodChannel) : ERR_UNINITIALIZED;
    if (result == OK && fmodChannel)
    {
        channel->SetFMODChannel(fmodChannel);
        m_Channels.push_back(channel->m_SoundNode);
        return channel;
    }
    // A not-ready result keeps the channel queued for a retry in Update. After other failures the
    // playback object is deleted, because it is on neither list of this sound and the destructor
    // would not reach it.
    if (ReportPlayFailure(result == OK ? ERR_INTERNAL : result, m_SampleClip))
    {
        m_PendingChannels.push_back(channel->m_PendingNode);
        m_Channels.push_back(channel->m_SoundNode);
        return channel;
    }
    DERUD_DELETE(channel.GetInstance(), kMemAudio);
    return SoundChannel();
}

void SoundHandle::Instance::ReleaseIfNotReferenced()
{
    if (!AudioMainThreadCheck(__PRETTY_FUNCTION__))
        return;
    // Only the instance's own reference is left at 1. A sound that is still loading is not queued
    // below; Update looks at the count again when loading completes.
    if (GetReferenceCount() != 1)
        return;
    if (m_LoadState == SoundHandleShared::kLoaded || m_LoadState == SoundHandleShared::kLoadFailed)
    {
        if (SoundManager* manager = GetSoundManager())
            manager->DisposeSound(this);
    }
}

void SoundHandle::Instance::Dispose()
{
    AUDIO_MAIN_THREAD_CHECK();
    // Stopping playbacks may drop other handles. This one keeps the count above 1 meanwhile, so
    // ReleaseIfNotReferenced cannot queue the instance halfway through. When it goes at the end,
    // the target is already cleared and only the record's count changes.
    SoundHandle keep(this);
    // Stopping one playback delivers every end the engine still held, which frees those
    // playbacks too (the next one of this list among them): each is reached through its record.
    std::vector<SoundChannel> channels;
    for (SoundManager::ChannelList::iterator it = m_Channels.begin(); it != m_Channels.end(); ++it)
        channels.push_back(SoundChannel(it->GetData()));
    for (SoundChannel& channel : channels)
        if (SoundChannelInstance* instance = channel.GetInstance())
            instance->Stop();
    // m_WeakData is emptied first, so from here GetReferenceCount answers 0 and the destructor
    // skips the record. Clearing the target makes the remaining handles read null at once,
    // although the instance itself lives on until it is taken from the disposed list.
    WeakPtrSharedData* record = m_WeakData;
    m_WeakData = nullptr;
    record->ClearTarget();
    record->Release();
    LeaveSiblingRing();
    if (SoundManager* manager = GetSoundManager())
        manager->DisposeSound(this);
}

// ---- free functions ----------------------------------------------------------------------------

Result LoadFMODSound(SoundHandle::Instance** out, const char* path, Mode mode, SampleClip* clip, uint32_t length, uint32_t offset, CreateSoundExInfo* exinfo)
{
    if (out == nullptr)
        return ERR_INVALID_PARAM;
    CreateSoundExInfo local;
    if (exinfo == nullptr)
    {
        // Used when the caller brings no settings. Length and file offset then select the part of
        // the file that holds the sound.
        std::memset(&local, 0, sizeof local);
        local.cbsize = sizeof local;
        local.length = length;
        local.fileoffset = offset;
        // The bank type is suggested only for a blocking open. A non-blocking createSound returns
        // before the data is examined, so a wrong suggestion would not show up as ERR_FORMAT in
        // time for the second attempt below.
        if ((mode & MODE_NONBLOCKING) == 0)
            local.suggestedsoundtype = SOUND_TYPE_BANK;
        exinfo = &local;
    }
    SoundHandle::Instance* instance = DERUD_NEW(SoundHandle::Instance, kMemAudio)();
    // A provisional state, which IntegrateFMODSound replaces with the one its caller passes.
    instance->m_LoadState = (mode & MODE_NONBLOCKING) != 0 ? SoundHandleShared::kLoadingBank : SoundHandleShared::kLoadingSubSound;
    instance->m_Mode = mode;
    instance->m_SampleClip = clip;
    // The record is attached before createSound so that callbacks running during the open can
    // already find the instance. This writes into the caller's exinfo, which afterwards still
    // points at this instance's record.
    exinfo->userdata = &instance->m_UserData;

    System* system = GetSoundManagerSystem();
    Sound* sound = nullptr;
    Result result = system != nullptr ? system->createSound(path, mode, exinfo, &sound) : ERR_UNINITIALIZED;
    if (result == ERR_FORMAT)
    {
        // Not a bank: open it as whatever it is.
        exinfo->suggestedsoundtype = SOUND_TYPE_UNKNOWN;
        // ERR_FORMAT can only have come from the first createSound call, so system is not null
        // here.
        result = system->createSound(path, mode, exinfo, &sound);
    }
    if (result != OK)
    {
        // A name the caller's own file callbacks take (a download) is no text to print.
        const char* resource = (mode & MODE_OPENMEMORY) != 0 ? "(memory)" : exinfo->useropen != nullptr ? "(user file)" : path != nullptr ? path : "";
        ErrorString(Format("Error: Cannot create FMOD::Sound instance for resource %s, (%s)", resource, AudioResultText(result)));
        DERUD_DELETE(instance, kMemAudio);
        *out = nullptr;
        return result;
    }
    if (sound != nullptr)
        sound->setUserData(&instance->m_UserData);
    // The opened sound starts out in m_FSB. The caller decides whether one of its sub-sounds or
    // the sound itself becomes m_Sound, and it owns the instance from here on.
    instance->m_FSB = sound;
    instance->m_Sound = nullptr;
    *out = instance;
    return OK;
}

Sound* GetFMODSubSound(Sound* sound, int index)
{
    int numSubSounds = 0;
    if (AUDIO_CHECK(sound->getNumSubSounds (&numSubSounds)) != OK)
        numSubSounds = 0;
    // Null stands both for a sound without sub-sounds and, below, for an index that cannot be
    // fetched. GetHandle and UpdateLoadState then use the opened sound itself.
    if (numSubSounds == 0)
        return nullptr;
    Sound* subsound = nullptr;
    if (sound->getSubSound(index, &subsound) != OK)
        return nullptr;
    return subsound;
}

Result StartFMODRecord(System* system, int recordDriver, SoundHandle::Instance* instance, bool loop)
{
    if (system == nullptr || instance == nullptr)
        return ERR_INVALID_PARAM;
    return system->recordStart(recordDriver, instance->m_FSB != nullptr ? instance->m_FSB : instance->m_Sound, loop);
}

// Deletes at once instead of going through the disposed list. The destructor ends the playbacks
// and takes the instance off the list it is on.
void DestroySoundHandleInstance(SoundHandle::Instance* instance)
{
    if (instance != nullptr)
        DERUD_DELETE(instance, kMemAudio);
}

SampleClip* GetParentSampleClipFromInstance(SoundHandle::Instance* instance)
{
    return instance != nullptr ? instance->m_SampleClip : nullptr;
}

// ---- manager ------------------------------------------------------------------------------------

SoundManager::SoundManager(System* system)
    : m_System(system)
{
    gSoundManager = this;
    gSoundManagerSystem.store(system, std::memory_order_release);
    GlobalCallbacks::Get().exitPlayMode.Register(&SoundManager::OnExitPlayModeStatic);
}

SoundManager::~SoundManager()
{
    GlobalCallbacks::Get().exitPlayMode.Unregister(&SoundManager::OnExitPlayModeStatic);
    // Loading sounds get up to m_FlushTimeLimit seconds to finish, with Update polling them and
    // the sleep leaving time for the open to proceed. FlushDisposedSounds starts a clock of its
    // own, so the whole wait can reach about twice the limit.
    double start = SecondsNow();
    while (!m_LoadingSounds.empty() && SecondsNow() - start < m_FlushTimeLimit)
    {
        Update();
        if (m_System != nullptr)
            m_System->update();
        if (!m_LoadingSounds.empty())
            Thread::Sleep(0.01);
    }
    // DisposeSound moves the first node to the disposed list, which is what shortens these lists
    // and ends the loops.
    while (!m_LoadingSounds.empty())
        DisposeSound(m_LoadingSounds.begin()->GetData());
    while (!m_LoadedSounds.empty())
        DisposeSound(m_LoadedSounds.begin()->GetData());
    FlushDisposedSounds();
    m_ModifiedClips.clear();
    // Playbacks that belong to no sound any more (their sound went first) go with the manager.
    while (!m_ChannelInstances.empty())
        DERUD_DELETE(m_ChannelInstances.begin()->GetData(), kMemAudio);
    // The globals are cleared last because the steps above still reach the manager and the system
    // through them, for example when a waiting channel is started inside Update.
    if (gSoundManager == this)
    {
        gSoundManager = nullptr;
        gSoundManagerSystem.store(nullptr, std::memory_order_release);
    }
}

SoundHandle SoundManager::GetHandle(const StreamedResource& resource, int subsoundIndex, Mode mode, uint32_t flags, SampleClip* clip, bool)
{
    AUDIO_MAIN_THREAD_CHECK(SoundHandle());
    // Every call makes a new instance: clips never share one, so unloading one leaves the other.
    SoundHandle::Instance* instance = nullptr;
    // LoadFMODSound takes 32-bit values. A silent cast would read the wrong part of the file: an
    // offset of 4294967296 would become 0.
    if (resource.m_Offset > 0xFFFFFFFFull || resource.m_Size > 0xFFFFFFFFull)
    {
        ErrorString(Format("Error: Cannot create FMOD::Sound instance for resource %s, (%s)", resource.m_Source.c_str(), AudioResultText(ERR_INVALID_PARAM)));
        return SoundHandle();
    }
    if (LoadFMODSound(&instance, resource.m_Source.c_str(), mode, clip, uint32_t(resource.m_Size), uint32_t(resource.m_Offset), nullptr) != OK)
        return SoundHandle();
    SoundHandleShared::LoadState state = SoundHandleShared::kLoadingBank;
    // A blocking open is complete at this point, so the sub-sound is chosen now. For a
    // non-blocking one, UpdateLoadState makes the same choice later from the stored index.
    if ((mode & MODE_NONBLOCKING) == 0)
    {
        instance->m_Sound = GetFMODSubSound(instance->m_FSB, subsoundIndex);
        if (instance->m_Sound == nullptr)
        {
            instance->m_Sound = instance->m_FSB;
            instance->m_FSB = nullptr;
        }
        state = SoundHandleShared::kLoaded;
    }
    return IntegrateFMODSound(instance, resource, flags, subsoundIndex, state);
}

SoundHandle SoundManager::IntegrateFMODSound(SoundHandle::Instance* instance, const StreamedResource& resource, uint32_t flags, int subsoundIndex, SoundHandleShared::LoadState state)
{
    AUDIO_MAIN_THREAD_CHECK(SoundHandle());
    if (instance == nullptr)
        return SoundHandle();
    instance->m_Flags = flags;
    instance->m_SubsoundIndex = subsoundIndex;
    instance->m_LoadState = state;
    instance->m_Resource = resource;
    // A node belongs to one list at a time, and the state decides whether Update will poll the
    // instance or treat it as playable.
    instance->m_Node.RemoveFromList();
    if (state == SoundHandleShared::kLoaded)
        m_LoadedSounds.push_back(instance->m_Node);
    else
        m_LoadingSounds.push_back(instance->m_Node);
    if (Sound* sound = instance->m_FSB != nullptr ? instance->m_FSB : instance->m_Sound)
        SetLoopPointsForClip(instance->m_SampleClip, sound);
    // For a new instance this is the first counted handle. If the caller lets it go, a loaded
    // sound is queued for disposal straight away.
    return SoundHandle(instance);
}

SoundHandle SoundManager::GetHandleFromFMODSound(SoundHandle::Instance* instance, uint32_t flags, SampleClip*)
{
    AUDIO_MAIN_THREAD_CHECK(SoundHandle());
    if (instance == nullptr)
        return SoundHandle();
    Sound* sound = instance->m_FSB != nullptr ? instance->m_FSB : instance->m_Sound;
    if (sound == nullptr)
        return SoundHandle();
    // When a loaded instance already holds this engine sound, the caller gets a handle to that
    // instance, which avoids two instances releasing the same engine sound.
    for (InstanceList::iterator it = m_LoadedSounds.begin(); it != m_LoadedSounds.end(); ++it)
    {
        if ((*it)->m_Sound == sound)
            return SoundHandle(it->GetData());
    }
    instance->m_Sound = sound;
    instance->m_FSB = nullptr;
    // The empty resource and the index -1 record that there is no file to reopen and no sub-sound
    // was selected.
    return IntegrateFMODSound(instance, StreamedResource(), flags, -1, SoundHandleShared::kLoaded);
}

Result SoundManager::CreateSoundInternal(const char* name, Mode mode, CreateSoundExInfo* exinfo, SoundHandle& out, uint32_t flags, SampleClip* clip)
{
    AUDIO_MAIN_THREAD_CHECK(ERR_INTERNAL);
    SoundHandle::Instance* instance = nullptr;
    Result result = LoadFMODSound(&instance, name, mode, clip, 0, 0, exinfo);
    if (result != OK)
    {
        // A failure also empties the caller's handle, which lets go of whatever sound it held
        // before.
        out = SoundHandle();
        return result;
    }
    // No sub-sound is looked for here: the opened sound becomes the playable one and goes directly
    // to the loaded list.
    instance->m_Sound = instance->m_FSB;
    instance->m_FSB = nullptr;
    out = IntegrateFMODSound(instance, StreamedResource(), flags, -1, SoundHandleShared::kLoaded);
    return result;
}

void SoundManager::UpdateChannels()
{
    AUDIO_MAIN_THREAD_CHECK();
    // The iterator moves on after the call, so a channel's Update has to leave that channel in
    // this list.
    for (ChannelList::iterator it = m_ChannelInstances.begin(); it != m_ChannelInstances.end(); ++it)
        (*it)->Update();
}

void SoundManager::StartPendingChannels(SoundHandle::Instance& instance)
{
    for (ChannelList::iterator it = instance.m_PendingChannels.begin(); it != instance.m_PendingChannels.end();)
    {
        SoundChannelInstance* channel = TakeAndAdvance(it);
        // A channel stopped before it started leaves the pending list but stays in m_Channels,
        // where the instance's destructor frees it.
        if (channel->IsStoppedWhilePending())
        {
            channel->m_PendingNode.RemoveFromList();
            continue;
        }
        instance.StartPendingChannel(*channel);
    }
}

void SoundManager::Update()
{
    AUDIO_MAIN_THREAD_CHECK();
    // Playbacks are updated first, then load states are polled and waiting channels started. The
    // disposed list is worked off last, when no loop here still holds an iterator into a list that
    // a deletion could change.
    UpdateChannels();

    for (InstanceList::iterator it = m_LoadingSounds.begin(); it != m_LoadingSounds.end();)
    {
        SoundHandle::Instance* instance = TakeAndAdvance(it);
        instance->UpdateLoadState();
        if (instance->m_LoadState == SoundHandleShared::kLoaded)
        {
            if (instance->m_PendingChannels.empty())
            {
                m_LoadedSounds.push_back(instance->m_Node);
                // Its last handle went while it loaded: nobody can play it.
                if (instance->GetReferenceCount() == 1 && instance->m_Channels.empty())
                    DisposeSound(instance);
                continue;
            }
            // Settled before StartPendingChannels, which unlinks started and stopped channels
            // alike. With one stopped and one live channel the sound moves to the loaded list;
            // when all of them had been stopped, it goes to the disposed list.
            bool anyLive = false;
            for (ChannelList::iterator c = instance->m_PendingChannels.begin(); c != instance->m_PendingChannels.end(); ++c)
                anyLive = anyLive || !(*c)->IsStoppedWhilePending();
            StartPendingChannels(*instance);
            if (!anyLive)
                DisposeSound(instance);
            else
                m_LoadedSounds.push_back(instance->m_Node);
        }
        else if (instance->m_LoadState == SoundHandleShared::kLoadFailed)
            DisposeSound(instance);
    }

    // Channels deferred on a loaded sound (stream overload, or a start that failed) retry here.
    for (InstanceList::iterator it = m_LoadedSounds.begin(); it != m_LoadedSounds.end(); ++it)
    {
        if (!(*it)->m_PendingChannels.empty())
            StartPendingChannels(*it->GetData());
    }

    DestroyDisposed(false);
}

void SoundManager::DestroyDisposed(bool includeLoading)
{
    // Each restart follows a deletion, and the destructor unlinks the node, so the walk ends once
    // only skipped instances remain.
    for (InstanceList::iterator it = m_DisposedSounds.begin(); it != m_DisposedSounds.end();)
    {
        SoundHandle::Instance* instance = TakeAndAdvance(it);
        SoundHandleShared::LoadState state = instance->m_LoadState;
        // DisposeSound leaves m_LoadState as it was, so a sound queued while still opening can be
        // told apart here. It is deleted in that state only with includeLoading.
        if (includeLoading || state == SoundHandleShared::kLoaded || state == SoundHandleShared::kLoadFailed)
        {
            DERUD_DELETE(instance, kMemAudio);
            // Destroying stops channels, whose end callbacks may touch the list: start again.
            it = m_DisposedSounds.begin();
        }
    }
}

void SoundManager::DisposeSound(SoundHandle::Instance* instance)
{
    // The flag turns a second request into a no-op, whichever of Update, ReleaseIfNotReferenced or
    // Dispose comes first, and it also makes CreateChannel refuse new playbacks.
    if (instance == nullptr || instance->m_Disposed)
        return;
    instance->m_Node.RemoveFromList();
    m_DisposedSounds.push_back(instance->m_Node);
    instance->m_Disposed = true;
}

void SoundManager::FlushDisposedSounds()
{
    AUDIO_MAIN_THREAD_CHECK();
    double start = SecondsNow();
    while (!m_DisposedSounds.empty())
    {
        // Update ends with DestroyDisposed, which is what empties the list. It runs before the
        // time test, so at least one pass is made even with a limit of 0.
        Update();
        if (m_System != nullptr)
            m_System->update();
        if (m_DisposedSounds.empty())
            break;
        if (SecondsNow() - start >= m_FlushTimeLimit)
        {
            // A sound that never finishes opening would hold shut-down forever.
            WarningString(Format("Sounds still loading after %.0f seconds are released while loading", m_FlushTimeLimit));
            DestroyDisposed(true);
            break;
        }
        Thread::Sleep(0.01);
    }
}

void SoundManager::RegisterModifiedClip(SampleClip* clip)
{
    AUDIO_MAIN_THREAD_CHECK();
    if (clip == nullptr)
        return;
    // Unlinking first keeps a clip in the list only once, however often it is modified; a repeated
    // call moves it to the end.
    clip->m_ModifiedNode.RemoveFromList();
    m_ModifiedClips.push_back(clip->m_ModifiedNode);
}

void SoundManager::DynamicUnload(SoundHandle::Instance* instance)
{
    AUDIO_MAIN_THREAD_CHECK();
    if (instance == nullptr)
        return;
    // Dispose takes the instance out of its ring: remember the next one first.
    SoundHandle::Instance* next = instance->m_NextSibling;
    instance->Dispose();
    while (next != instance)
    {
        SoundHandle::Instance* current = next;
        // Read before Dispose, which leaves current linked to itself. For the ring A, B, C started
        // at A: A is disposed, then B with next = C. C is now alone and links to itself, so next
        // becomes A and the loop ends after C.
        next = current->m_NextSibling == current ? instance : current->m_NextSibling;
        current->Dispose();
    }
}

void SoundManager::UnloadDynamicClip(SampleClip* clip)
{
    AUDIO_MAIN_THREAD_CHECK();
    if (clip == nullptr)
        return;
    if (SoundHandle::Instance* instance = clip->GetSoundHandle().GetInstance())
        DynamicUnload(instance);
    // Once unloaded, the clip has no changed data to restore, so OnExitPlayMode must not visit it.
    clip->m_ModifiedNode.RemoveFromList();
}

void SoundManager::OnExitPlayMode()
{
    AUDIO_MAIN_THREAD_CHECK();
    List<ListNode<SampleClip>> clips;
    // The list is taken over as a whole. A clip that registers again while reloading lands in
    // m_ModifiedClips for the next exit; on a shared list it could keep this loop running.
    clips.swap(m_ModifiedClips);
    while (!clips.empty())
    {
        SampleClip* clip = clips.begin()->GetData();
        clip->m_ModifiedNode.RemoveFromList();
        if (clip->GetPreloadAudioData() || !clip->IsDynamicallyLoaded())
            clip->Reload();
        else
            clip->UnloadAudioData();
    }
}

void SoundManager::OnExitPlayModeStatic()
{
    // The callback is registered as a plain function without an object, so the manager is looked
    // up when it fires.
    if (SoundManager* manager = GetSoundManager())
        manager->OnExitPlayMode();
}

void SoundManager::SetLoopPointsForClip(SampleClip* clip, Sound* sound)
{
    // Format 7's decoded data starts with the encoder's 2112-frame priming delay.
    if (clip == nullptr || sound == nullptr || clip->GetCompressionFormat() != 7)
        return;
    // At 44100 Hz and 2 seconds the end is 88200 + 2112 = 90312. The sum is formed in float, which
    // is exact for whole frames up to 16777216, about 380 seconds at that rate.
    double end = double(float(clip->m_Frequency) * clip->m_Length + 2112.0f);
    // An end outside the unsigned range, or a NaN, becomes 0, because converting such a value
    // would be undefined.
    unsigned loopEnd = end > 0.0 && end < 4294967295.0 ? unsigned(end) : 0;
    sound->setLoopPoints(2112, TIMEUNIT_PCM, loopEnd, TIMEUNIT_PCM);
}
