/*
 * Opens sounds from files, memory, raw data or a user callback, and implements the calls made on
 * an opened sound. createSound checks its arguments and either runs openSound at once or queues
 * the sound for the loader thread. openSound picks a decoder, and finishDecoder either keeps it
 * for streaming or decodes everything into memory. A bank becomes a parent sound whose members are
 * sounds of their own. Calls that need an opened sound begin with SOUND_READY, which takes the
 * system's API lock; sample data has a second lock, shared with the mixer.
 */
#include "External/SoundSystem/Engine.h"

#include <algorithm>
#include <cstring>

namespace SoundSystem {

using Lock = std::lock_guard<std::recursive_mutex>;

namespace {
// Length of a stream's ring in frames. The allocation multiplies it by the channel count, so
// stereo takes 32768 elements.
constexpr uint32_t kStreamRingFrames = 16384;
constexpr uint64_t kMaxSampleBytes = 0x7FFFFFFFull;   // data a sample may hold in memory

// Which decoder a file gets: the suggested type when given, else the data's own magic.
SoundType Sniff(FileSource& src)
{
    // Zeroed because a file shorter than 12 bytes is read only up to its own size; the bytes left
    // at zero then match no magic.
    uint8_t m[12]{};
    if (ReadExact(src, 0, m, std::min<uint32_t>(12, src.size())) != OK)
        return SOUND_TYPE_UNKNOWN;
    src.seek(0);
    // RIFF is a container for several kinds of data, so the form type at byte 8 has to match as
    // well.
    if (!std::memcmp(m, "RIFF", 4) && !std::memcmp(m + 8, "WAVE", 4))
        return SOUND_TYPE_WAV;
    if (!std::memcmp(m, "OggS", 4))
        return SOUND_TYPE_OGGVORBIS;
    if (!std::memcmp(m, "SSBK", 4))
        return SOUND_TYPE_BANK;
    // An MPEG frame starts with 11 set bits: FF FB passes, since FB & E0 is E0, while FF 1B does
    // not. An ID3 tag may stand before the first frame.
    if ((m[0] == 0xFF && (m[1] & 0xE0) == 0xE0) || !std::memcmp(m, "ID3", 3))
        return SOUND_TYPE_MPEG;
    return SOUND_TYPE_UNKNOWN;
}

// User sounds: frames come from the PCM read callback.
class UserDecoder : public Decoder {
public:
    // Keeps a bare pointer to the sound it feeds. That is sound because a stream's decoder is
    // owned by the sound itself, and a sample's decoder ends with finishDecoder.
    explicit UserDecoder(SoundImpl* s) : m_Sound(s) {}
    Result read(uint8_t* dst, uint32_t want, uint32_t* got) override
    {
        *got = 0;
        // A frames value of 0 means no known length, and no limit applies. With frames 1000 and
        // m_Pos 900, a want of 256 becomes 100. The inner min keeps the subtraction from wrapping
        // after a seek past the end.
        if (frames)
            want = uint32_t(std::min<uint64_t>(want, frames - std::min(frames, m_Pos)));   // the record's length ends it
        // The end is reported as OK with *got at 0, not as an error; finishDecoder takes such a
        // short read as the end of the data.
        if (want == 0)
            return OK;
        uint64_t bytes = uint64_t(want) * uint64_t(channels) * uint64_t(BytesPerSample(format));
        // Without a callback the frames are zero bytes and still count as read. If the callback
        // fails, m_Pos stays where it was and *got stays 0.
        if (!m_Sound->info.pcmreadcallback) {
            std::memset(dst, 0, size_t(bytes));
        } else if (Result r = m_Sound->info.pcmreadcallback(m_Sound, dst, unsigned(bytes))) {
            return r;
        }
        m_Pos += want;
        *got = want;
        return OK;
    }
    Result seek(uint64_t frame) override
    {
        // read() limits itself by m_Pos, so it has to follow the seek even when the user gave no
        // position callback.
        m_Pos = frame;
        if (m_Sound->info.pcmsetposcallback)
            return m_Sound->info.pcmsetposcallback(m_Sound, 0, unsigned(frame), TIMEUNIT_PCM);
        return OK;
    }

private:
    SoundImpl* m_Sound;
    // The next frame to read, counted in frames rather than bytes.
    uint64_t m_Pos = 0;
};
}  // namespace

// Takes the decoder's format into the sound, and its data unless it streams.
Result SystemImpl::finishDecoder(SoundImpl* s, std::unique_ptr<Decoder> dec)
{
    s->type = dec->type;
    s->format = dec->format;
    s->channels = dec->channels;
    s->bits = BytesPerSample(dec->format) * 8;
    s->defFrequency = float(dec->rate);
    s->lengthFrames = dec->frames;
    s->rawBytes = dec->rawBytes;
    s->loopStart = 0;
    // loopEnd is inclusive: 1000 frames loop over 0 to 999. An unknown length of 0 is handled
    // apart, since 0 - 1 would wrap to a huge value.
    s->loopEnd = s->lengthFrames ? uint32_t(std::min<uint64_t>(s->lengthFrames - 1, 0xFFFFFFFFu)) : 0;
    if (s->mode & MODE_CREATESTREAM) {
        // A stream decodes nothing here. Its decoder moves into the stream state, which then owns
        // it, and the ring is allocated first so that a failure leaves s->stream unset.
        auto st = std::make_unique<StreamState>();
        st->capacity = kStreamRingFrames;
        if (!st->ring.allocate(size_t(kStreamRingFrames) * size_t(s->channels)))
            return ERR_MEMORY;
        st->decoder = std::move(dec);
        st->loop = (s->mode & MODE_LOOP_NORMAL) != 0;
        st->started = (s->mode & MODE_OPENUSER) == 0;
        s->stream = std::move(st);
        return OK;
    }
    uint64_t bytes = s->lengthFrames * s->bytesPerFrame();
    if (bytes > kMaxSampleBytes)
        return ERR_FORMAT;   // an absurd length is refused before anything is allocated
    if (!s->data.allocate(size_t(bytes)))
        return ERR_MEMORY;
    uint64_t done = 0;
    // Decodes in chunks of up to 65536 frames: 150000 frames take reads of 65536, 65536 and 18928.
    // A decoder error fails the whole open, unlike a short read.
    while (done < s->lengthFrames) {
        uint32_t chunk = uint32_t(std::min<uint64_t>(s->lengthFrames - done, 65536));
        uint32_t got = 0;
        Result r = dec->read(s->data.data() + done * s->bytesPerFrame(), chunk, &got);
        done += got;
        if (r != OK)
            return r;
        if (got < chunk)
            break;   // shorter than its header said (a decoder's estimate): keep what came
    }
    // The length and loop end shrink to the frames that really came. If 900 arrive of a claimed
    // 1000, loopEnd becomes 899, so looping cannot run into frames that were never decoded.
    s->lengthFrames = done;
    s->loopEnd = done ? uint32_t(std::min<uint64_t>(done - 1, 0xFFFFFFFFu)) : 0;
    return OK;
}

// Builds one sub-sound for each entry in the bank's table. Members are opened from pointers into
// the parent's bankBytes, so that buffer gets its final size and contents before the loop. The
// parent receives the list only when every member has opened; at the first failure the members
// built so far are deleted and the parent has none.
Result SystemImpl::openBank(SoundImpl* s, std::unique_ptr<FileSource> src)
{
    std::vector<BankMember> members;
    if (Result r = ReadBankTable(*src, members))
        return r;
    s->bankBytes.resize(src->size());
    if (Result r = ReadExact(*src, 0, s->bankBytes.data(), src->size()))
        return r;
    s->type = SOUND_TYPE_BANK;
    std::vector<SoundImpl*> subs;
    for (const BankMember& m : members) {
        auto* sub = new SoundImpl();
        sub->sys = this;
        sub->parent = s;
        sub->name = m.name;
        // Members open inside their parent's own open, so the non-blocking flag is dropped. The
        // stream and loop flags carry over.
        sub->mode = s->mode & ~Mode(MODE_NONBLOCKING);
        sub->info = s->info;
        auto msrc = MemorySource(s->bankBytes.data() + m.offset, m.size, false);
        std::unique_ptr<Decoder> dec;
        Result r = m.type == SOUND_TYPE_WAV ? OpenWavDecoder(std::move(msrc), dec) : OpenOggDecoder(std::move(msrc), dec);
        if (r == OK)
            r = finishDecoder(sub, std::move(dec));
        if (r != OK) {
            delete sub;
            for (SoundImpl* done : subs)
                delete done;
            return r;
        }
        subs.push_back(sub);
    }
    s->subs = std::move(subs);
    return OK;
}

// Opens the data of `s`. Runs on the caller of createSound or, for non-blocking opens, on the
// loader thread without the API lock: it touches only `s` and the system's settings.
Result SystemImpl::openSound(SoundImpl* s, const char* nameOrData, const CreateSoundExInfo* exinfo, bool)
{
    Mode mode = s->mode;
    if (mode & MODE_OPENUSER) {
        // createSound has checked the channel count but not the rate or format. A format without a
        // sample size would make frameBytes 0, and the division below would fail.
        if (!exinfo || exinfo->numchannels < 1 || exinfo->numchannels > kMaxChannels || exinfo->defaultfrequency < 1 || BytesPerSample(exinfo->format) == 0)
            return ERR_INVALID_PARAM;
        auto dec = std::make_unique<UserDecoder>(s);
        dec->type = SOUND_TYPE_RAW;
        dec->format = exinfo->format;
        dec->channels = exinfo->numchannels;
        dec->rate = exinfo->defaultfrequency;
        uint64_t frameBytes = uint64_t(exinfo->numchannels) * uint64_t(BytesPerSample(exinfo->format));
        // The length is given in bytes: 48000 bytes at 4 bytes a frame are 12000 frames. A
        // remainder is dropped.
        dec->frames = exinfo->length / frameBytes;
        dec->rawBytes = exinfo->length;
        // A length of 0 makes a stream open-ended, since read() then has no limit. A sample needs
        // a count to size its memory.
        if (dec->frames == 0 && !(mode & MODE_CREATESTREAM))
            return ERR_INVALID_PARAM;
        return finishDecoder(s, std::move(dec));
    }
    std::unique_ptr<FileSource> src;
    if (mode & MODE_OPENMEMORY) {
        if (!nameOrData || !exinfo || exinfo->length == 0)
            return ERR_INVALID_PARAM;
        src = MemorySource(nameOrData, exinfo->length, true);
    } else {
        // The caller's four callbacks replace the system's as a set. If one of them is missing,
        // the system's are used for all four.
        FileCallbacks cb = files;
        if (exinfo && exinfo->useropen && exinfo->userclose && exinfo->userread && exinfo->userseek)
            cb = FileCallbacks{exinfo->useropen, exinfo->userclose, exinfo->userread, exinfo->userseek};
        if (Result r = OpenFileSource(cb, nameOrData, src))
            return r;
    }
    // A clip's data may be a slice of a larger resource file: the decoders see only the slice.
    if (exinfo && !(mode & (MODE_OPENMEMORY | MODE_OPENUSER)) && (exinfo->fileoffset || exinfo->length)) {
        if (Result r = SliceOfSource(src, exinfo->fileoffset, exinfo->length))
            return r;
    } else if (exinfo && exinfo->fileoffset) {
        // Only memory opens get here. Their length already gave the size of the block, so just the
        // offset is applied and 0 is passed as the length.
        if (Result r = SliceOfSource(src, exinfo->fileoffset, 0))
            return r;
    }
    std::unique_ptr<Decoder> dec;
    // Raw data has no header to tell its format, so exinfo is required and no type is sniffed.
    if (mode & MODE_OPENRAW) {
        if (!exinfo)
            return ERR_INVALID_PARAM;
        if (Result r = OpenRawDecoder(std::move(src), exinfo->format, exinfo->numchannels, exinfo->defaultfrequency, dec))
            return r;
        return finishDecoder(s, std::move(dec));
    }
    SoundType suggested = exinfo ? exinfo->suggestedsoundtype : SOUND_TYPE_UNKNOWN;
    SoundType type = suggested != SOUND_TYPE_UNKNOWN ? suggested : Sniff(*src);
    src->seek(0);
    switch (type) {
    case SOUND_TYPE_WAV:
        if (Result r = OpenWavDecoder(std::move(src), dec))
            return r;
        break;
    case SOUND_TYPE_OGGVORBIS:
        if (Result r = OpenOggDecoder(std::move(src), dec))
            return r;
        break;
    case SOUND_TYPE_BANK:
        return openBank(s, std::move(src));   // a plain file given as a bank is refused with 25
    default:
        return ERR_FORMAT;   // MPEG, tracker and unknown data have no decoder here
    }
    return finishDecoder(s, std::move(dec));
}

// Opens a sound in one of two ways. The blocking way runs openSound without holding the API lock
// and takes it again only to add the finished sound, so a long decode does not hold up other
// calls. The non-blocking way returns a sound still in the loading state, whose result is later
// seen through getOpenState. Once *sound is known to be valid it is set to null, so the later
// error returns leave null there.
Result System::createSound(const char* nameOrData, Mode mode, CreateSoundExInfo* exinfo, Sound** sound)
{
    auto* s = Impl(this);
    if (!sound)
        return ERR_INVALID_PARAM;
    *sound = nullptr;
    // Refuses a caller whose idea of the struct's size differs, before other fields are read from
    // it.
    if (exinfo && exinfo->cbsize != int(sizeof(CreateSoundExInfo)))
        return ERR_INVALID_PARAM;
    if (!(mode & MODE_OPENUSER) && !nameOrData)
        return ERR_INVALID_PARAM;
    if (exinfo && (mode & (MODE_OPENUSER | MODE_OPENRAW)) && (exinfo->numchannels < 1 || exinfo->numchannels > kMaxChannels))
        return ERR_INVALID_PARAM;
    // When both loop flags are given, MODE_LOOP_OFF wins.
    if ((mode & MODE_LOOP_NORMAL) && (mode & MODE_LOOP_OFF))
        mode &= ~Mode(MODE_LOOP_NORMAL);
    {
        Lock l(s->api);
        if (Result f = s->takeFailure(TESTCALL_CREATESOUND))
            return f;
        if (!s->initialized)
            return ERR_UNINITIALIZED;
    }
    auto* snd = new SoundImpl();
    snd->sys = s;
    // Adds MODE_LOOP_OFF when neither loop flag is given and MODE_2D when neither dimension flag
    // is, so getMode reports at least one flag of each pair.
    snd->mode = mode | ((mode & (MODE_LOOP_NORMAL | MODE_LOOP_OFF)) ? Mode(0) : Mode(MODE_LOOP_OFF)) | ((mode & (MODE_2D | MODE_3D)) ? Mode(0) : Mode(MODE_2D));
    if (exinfo) {
        // Has to be in place before the open: UserDecoder takes its callbacks from this copy, also
        // for streams that read long after the caller's exinfo is gone.
        snd->info = *exinfo;
        snd->userData.store(exinfo->userdata);
    }
    // With the caller's own file callbacks the name is whatever those callbacks understand (an
    // object of the caller's, say), handed to them as given and never read as text.
    const bool callerFile = exinfo && exinfo->useropen && exinfo->userclose && exinfo->userread && exinfo->userseek;
    if (!(mode & (MODE_OPENMEMORY | MODE_OPENUSER)) && nameOrData && !callerFile)
        snd->name = nameOrData;
    if (mode & MODE_NONBLOCKING) {
        // The source is copied now: the caller may free its data as soon as this returns.
        if (mode & MODE_OPENMEMORY) {
            // The comma expression deletes the sound and then yields the error. No list or queue
            // holds the sound yet.
            if (!exinfo || exinfo->length == 0)
                return delete snd, ERR_INVALID_PARAM;
            // Assigned with an explicit length, because sound data may contain zero bytes that
            // would end a C string.
            snd->pending.assign(nameOrData, exinfo->length);
        } else if (callerFile) {
            snd->pendingCallerName = nameOrData;   // the caller keeps it alive while it opens
        } else if (nameOrData) {
            snd->pending = nameOrData;
        }
        // Set before the sound is published, so no other thread finds it looking ready while its
        // data is not open.
        snd->openState.store(OPENSTATE_LOADING);
        {
            // The sound joins the system's list before the loader's queue, since the loader may
            // take it as soon as it is queued. The two locks are held one after the other here,
            // not nested.
            Lock l(s->api);
            snd->holdUpdates = s->holdOpening;
            s->sounds.push_back(snd);
        }
        {
            std::lock_guard<std::mutex> l(s->loaderMutex);
            s->loaderQueue.push_back(snd);
        }
        s->loaderCv.notify_all();
        *sound = snd;
        return OK;
    }
    Result r = s->openSound(snd, nameOrData, exinfo, false);
    // The sound is in no list and has no channels yet, so plain deletes are enough and
    // destroySound's detaching steps are not needed.
    if (r != OK) {
        for (SoundImpl* sub : snd->subs)
            delete sub;
        delete snd;
        return r;
    }
    Lock l(s->api);
    s->sounds.push_back(snd);
    // Streams are registered only once the whole open has succeeded. A streamed bank has no stream
    // of its own; each of its members has one.
    if (snd->stream)
        s->registerStream(snd);
    for (SoundImpl* sub : snd->subs)
        if (sub->stream)
            s->registerStream(sub);
    *sound = snd;
    return OK;
}

Result System::createStream(const char* nameOrData, Mode mode, CreateSoundExInfo* exinfo, Sound** sound)
{
    return createSound(nameOrData, mode | MODE_CREATESTREAM, exinfo, sound);
}

// Detaches the sound from all that points at it and then deletes it. The API lock must be held, as
// release() does. Order matters: members go first, channels are ended and deliverEnds runs while
// c.sound still points to a live sound, and only then are the slots cleared.
void SystemImpl::destroySound(SoundImpl* s)
{
    for (SoundImpl* sub : s->subs)
        destroySound(sub);
    s->subs.clear();
    for (ChannelSlot& c : slots)
        if (c.inUse && c.sound == s && !c.ended)
            endChannel(c, true);
    deliverEnds();
    for (ChannelSlot& c : slots)
        if (c.sound == s)
            c.sound = nullptr;
    // A recording into this sound has to stop, because its target is about to be deleted.
    for (RecordState& r : records)
        if (r.sound == s) {
            r.active = false;
            r.sound = nullptr;
            r.capture.reset();
        }
    if (s->stream)
        unregisterStream(s);
    // A bank's members were never added to this list, so for them the erase removes nothing.
    sounds.erase(std::remove(sounds.begin(), sounds.end(), s), sounds.end());
    delete s;
}

// ---- Sound ---------------------------------------------------------------------------------
Result Sound::release()
{
    auto* s = Impl(this);
    SystemImpl* sys = s->sys;
    Lock l(sys->api);
    if (s->parent)
        return ERR_INVALID_PARAM;   // members go with their bank
    if (s->openState.load() == OPENSTATE_LOADING && !s->releaseRequested) {
        // While this mutex is held the loader cannot take from the queue, so a sound found there
        // has not begun to open and can be destroyed at once. The mutex is taken inside the API
        // lock; code needing both must keep that order to avoid a deadlock.
        std::lock_guard<std::mutex> ll(sys->loaderMutex);
        auto it = std::find(sys->loaderQueue.begin(), sys->loaderQueue.end(), s);
        if (it == sys->loaderQueue.end()) {
            s->releaseRequested = true;   // the loader is opening it: it frees it when done
            return OK;
        }
        sys->loaderQueue.erase(it);
    }
    sys->destroySound(s);
    return OK;
}

Result Sound::getSystemObject(System** system)
{
    if (!system)
        return ERR_INVALID_PARAM;
    *system = Impl(this)->sys;
    return OK;
}

// Begins the body of a Sound method: it declares s and holds the API lock in l until the method
// returns, so it can appear only once in a scope. A sound that is loading or held gives
// ERR_NOTREADY, and one that failed to open gives its own stored error.
#define SOUND_READY                                                        \
    auto* s = Impl(this);                                                   \
    Lock l(s->sys->api);                                                    \
    if (s->openState.load() == OPENSTATE_LOADING || s->holdUpdates > 0)     \
        return ERR_NOTREADY;                                                \
    if (s->openState.load() == OPENSTATE_ERROR)                             \
        return s->openResult;

// Gives the caller a staging copy rather than the live data, so the mixer can go on playing until
// unlock copies it back. Offsets and lengths are in bytes. A range past the end wraps to the start
// and comes as two spans: with 1000 bytes, offset 900 and length 300, the first span has 100 bytes
// and the second 200, with *ptr2 pointing 100 bytes into staging.
Result Sound::lock(unsigned int offset, unsigned int length, void** ptr1, void** ptr2, unsigned int* len1, unsigned int* len2)
{
    SOUND_READY
    if (!ptr1 || !len1)
        return ERR_INVALID_PARAM;
    if (s->stream || !s->data.data() || s->locked)
        return s->locked ? ERR_NOTREADY : ERR_UNSUPPORTED;
    uint64_t total = s->data.size();
    // Spans are checked in 64 bits: a span outside the sound is refused and nothing is written.
    if (uint64_t(offset) >= total || length == 0 || uint64_t(length) > total)
        return ERR_INVALID_PARAM;
    uint64_t first = std::min<uint64_t>(length, total - offset);
    uint64_t second = uint64_t(length) - first;   // wraps to the start of the sound
    // Without ptr2 the caller could not reach the wrapped part, so the call is refused before
    // anything is copied.
    if (second > 0 && !ptr2)
        return ERR_INVALID_PARAM;
    {
        std::lock_guard<std::mutex> dl(s->dataLock);
        s->staging.resize(size_t(length));
        std::memcpy(s->staging.data(), s->data.data() + offset, size_t(first));
        if (second)
            std::memcpy(s->staging.data() + first, s->data.data(), size_t(second));
    }
    s->lockOffset = offset;
    s->lockLength = length;
    s->locked = true;
    *ptr1 = s->staging.data();
    *len1 = unsigned(first);
    if (ptr2)
        *ptr2 = second ? s->staging.data() + first : nullptr;
    if (len2)
        *len2 = unsigned(second);
    return OK;
}

// Copies the staging buffer back into the sound and ends the lock. A refused call leaves the sound
// locked and its data unchanged, so the caller can try again with the right arguments.
Result Sound::unlock(void* ptr1, void* ptr2, unsigned int len1, unsigned int len2)
{
    SOUND_READY
    if (!s->locked || ptr1 != s->staging.data() || uint64_t(len1) + len2 != s->lockLength)
        return ERR_INVALID_PARAM;
    if (len2 && ptr2 != s->staging.data() + len1)
        return ERR_INVALID_PARAM;
    {
        // Published under the data lock: the mixer sees the old or the new data, never a mix.
        std::lock_guard<std::mutex> dl(s->dataLock);
        std::memcpy(s->data.data() + s->lockOffset, s->staging.data(), len1);
        if (len2)
            std::memcpy(s->data.data(), s->staging.data() + len1, len2);
    }
    s->locked = false;
    return OK;
}

// The tests are written as !(x > 0) rather than x <= 0 so that NaN, which fails each comparison,
// is refused too. A volume above 1 is clamped to 1, while a pan or priority out of range is an
// error and changes nothing.
Result Sound::setDefaults(float frequency, float volume, float pan, int priority)
{
    SOUND_READY
    if (!(frequency > 0) || !(volume >= 0) || !(pan >= -1 && pan <= 1) || priority < 0 || priority > 256)
        return ERR_INVALID_PARAM;
    s->defFrequency = frequency;
    s->defVolume = std::min(volume, 1.0f);
    s->defPan = pan;
    s->defPriority = priority;
    return OK;
}

// Null outputs are skipped, so a caller can ask for a single value; getFormat works the same way.
Result Sound::getDefaults(float* frequency, float* volume, float* pan, int* priority)
{
    SOUND_READY
    if (frequency)
        *frequency = s->defFrequency;
    if (volume)
        *volume = s->defVolume;
    if (pan)
        *pan = s->defPan;
    if (priority)
        *priority = s->defPriority;
    return OK;
}

// Works without SOUND_READY, so the name can be read while the sound loads or after its open
// failed. A long name is cut: with namelen 8, up to 7 characters are copied and the terminator
// follows.
Result Sound::getName(char* name, int namelen)
{
    auto* s = Impl(this);
    if (!name || namelen <= 0)
        return ERR_INVALID_PARAM;
    Lock l(s->sys->api);
    size_t n = std::min(s->name.size(), size_t(namelen - 1));
    std::memcpy(name, s->name.data(), n);
    name[n] = 0;
    return OK;
}

Result Sound::getLength(unsigned int* length, TimeUnit type)
{
    SOUND_READY
    if (!length)
        return ERR_INVALID_PARAM;
    uint64_t v = 0;
    switch (type) {
    case TIMEUNIT_PCM: v = s->lengthFrames; break;
    case TIMEUNIT_PCMBYTES: v = s->lengthFrames * s->bytesPerFrame(); break;
    // Uses the default frequency, so setDefaults changes the answer: 44100 frames are 1000 ms at
    // 44100 Hz but 2000 ms at 22050 Hz.
    case TIMEUNIT_MS: v = s->defFrequency > 0 ? uint64_t(double(s->lengthFrames) * 1000.0 / double(s->defFrequency)) : 0; break;
    case TIMEUNIT_RAWBYTES: v = s->rawBytes; break;
    default: return ERR_INVALID_PARAM;
    }
    if (v > 0xFFFFFFFFull)
        return ERR_INVALID_PARAM;   // does not fit the caller's 32 bits
    *length = unsigned(v);
    return OK;
}

Result Sound::getFormat(SoundType* type, SoundFormat* format, int* channels, int* bits)
{
    SOUND_READY
    if (type)
        *type = s->type;
    if (format)
        *format = s->format;
    if (channels)
        *channels = s->channels;
    if (bits)
        *bits = s->bits;
    return OK;
}

Result Sound::getNumSubSounds(int* n)
{
    SOUND_READY
    if (!n)
        return ERR_INVALID_PARAM;
    *n = int(s->subs.size());
    return OK;
}

// The pointer refers to the bank's own member. It becomes invalid when the bank is released, and
// release() on the member itself is refused.
Result Sound::getSubSound(int index, Sound** subsound)
{
    SOUND_READY
    if (!subsound || index < 0 || size_t(index) >= s->subs.size())
        return ERR_INVALID_PARAM;
    *subsound = s->subs[size_t(index)];
    return OK;
}

// Meant for polling a non-blocking open, so it must answer while SOUND_READY would refuse. After a
// failed open it still fills the outputs and then returns the stored error.
Result Sound::getOpenState(OpenState* openstate, unsigned int* percentbuffered, bool* starving)
{
    auto* s = Impl(this);
    Lock l(s->sys->api);
    int st = s->openState.load();
    if (st == OPENSTATE_READY && s->holdUpdates > 0)
        st = OPENSTATE_LOADING;   // held by the test hook
    if (openstate)
        *openstate = OpenState(st);
    if (percentbuffered)
        *percentbuffered = st == OPENSTATE_READY ? 100 : 0;
    if (starving)
        *starving = false;
    return st == OPENSTATE_ERROR ? s->openResult : OK;
}

// Changes only the loop and dimension pairs; other flags are ignored, and a pair with neither flag
// given stays as it was. Setting one flag clears its opposite. If both loop flags are given
// MODE_LOOP_NORMAL wins here, whereas createSound lets MODE_LOOP_OFF win.
Result Sound::setMode(Mode mode)
{
    SOUND_READY
    if (mode & MODE_LOOP_NORMAL)
        s->mode = (s->mode & ~Mode(MODE_LOOP_OFF)) | MODE_LOOP_NORMAL;
    else if (mode & MODE_LOOP_OFF)
        s->mode = (s->mode & ~Mode(MODE_LOOP_NORMAL)) | MODE_LOOP_OFF;
    if (mode & MODE_3D)
        s->mode = (s->mode & ~Mode(MODE_2D)) | MODE_3D;
    else if (mode & MODE_2D)
        s->mode = (s->mode & ~Mode(MODE_3D)) | MODE_2D;
    return OK;
}

Result Sound::getMode(Mode* mode)
{
    SOUND_READY
    if (!mode)
        return ERR_INVALID_PARAM;
    *mode = s->mode;
    return OK;
}

namespace {
// Converts a position to whole frames, rounding down: at 48000 Hz 500 ms is frame 24000, and byte
// 10 at 4 bytes a frame is frame 2. An unsupported unit gives false and leaves *out alone.
bool ToFrames(const SoundImpl* s, unsigned v, TimeUnit t, uint64_t* out)
{
    switch (t) {
    case TIMEUNIT_PCM: *out = v; return true;
    case TIMEUNIT_MS: *out = uint64_t(double(v) * double(s->defFrequency) / 1000.0); return true;
    case TIMEUNIT_PCMBYTES: *out = s->bytesPerFrame() ? v / s->bytesPerFrame() : 0; return true;
    default: return false;
    }
}
}  // namespace

// Each point may use its own unit; both are compared as frames. The end is inclusive, so for 1000
// frames the widest loop is 0 to 999. The start must lie before the end, and a sound of length 0
// accepts no points.
Result Sound::setLoopPoints(unsigned int loopstart, TimeUnit starttype, unsigned int loopend, TimeUnit endtype)
{
    SOUND_READY
    uint64_t a = 0, b = 0;
    if (!ToFrames(s, loopstart, starttype, &a) || !ToFrames(s, loopend, endtype, &b))
        return ERR_INVALID_PARAM;
    if (a >= b || b >= s->lengthFrames)
        return ERR_INVALID_PARAM;
    s->loopStart = uint32_t(a);
    s->loopEnd = uint32_t(b);
    return OK;
}

// Points are stored in frames and not converted back, so only PCM units are accepted here, unlike
// in setLoopPoints.
Result Sound::getLoopPoints(unsigned int* loopstart, TimeUnit starttype, unsigned int* loopend, TimeUnit endtype)
{
    SOUND_READY
    if (starttype != TIMEUNIT_PCM || endtype != TIMEUNIT_PCM)
        return ERR_INVALID_PARAM;
    if (loopstart)
        *loopstart = s->loopStart;
    if (loopend)
        *loopend = s->loopEnd;
    return OK;
}

// Lock-free: PCM callbacks call these on the stream thread.
Result Sound::setUserData(void* userdata)
{
    // The atomic store replaces the API lock, so a callback never waits for a thread that holds
    // it. There is no readiness check either: user data can be set while the sound is still
    // loading.
    Impl(this)->userData.store(userdata);
    return OK;
}

Result Sound::getUserData(void** userdata)
{
    if (!userdata)
        return ERR_INVALID_PARAM;
    *userdata = Impl(this)->userData.load();
    return OK;
}

}  // namespace SoundSystem
