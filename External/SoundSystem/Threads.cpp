/*
 * Runs the engine's three background threads, its output devices and its recording. In real time
 * mixerLoop pulls blocks from mixBlock under the API lock and passes them to the device ring or a
 * WAV file; in non-real-time mode the caller does the same through nrtMix, without a thread. The
 * loader thread opens queued sounds and registers their streams, which the stream thread then
 * keeps filled with decoded frames. Locks nest from the API lock inwards to loaderMutex or
 * streamsMutex, and from streamsMutex to a stream's own mutex, so neither worker may ask for the
 * API lock while holding one of those.
 */
#include "External/SoundSystem/Engine.h"

#include "Host/Audio/AudioDevices.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace SoundSystem {

using Lock = std::lock_guard<std::recursive_mutex>;

namespace {
constexpr uint32_t kStreamChunk = 2048;   // frames decoded per step of the stream thread

// Writes byte by byte, lowest first, so the file comes out little-endian whatever the host's byte
// order.
void PutLe32(FILE* f, uint32_t v)
{
    uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    std::fwrite(b, 1, 4, f);
}
void PutLe16(FILE* f, uint16_t v)
{
    uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)};
    std::fwrite(b, 1, 2, f);
}
// Used twice per file: with 0 frames at the start to reserve the 44 bytes, then at the close with
// the real count. The seek to the start makes the second call overwrite the first header, and
// after the first call it leaves the position where the samples begin.
void WriteWavHeader(FILE* f, int rate, int channels, uint64_t frames)
{
    // Two bytes per 16-bit sample: 48000 stereo frames give 192000 data bytes and a RIFF size of
    // 192036. The cap keeps 36 + data within 32 bits for very long recordings.
    uint32_t data = uint32_t(std::min<uint64_t>(frames * uint64_t(channels) * 2, 0xFFFFFFF0u - 36));
    std::fseek(f, 0, SEEK_SET);
    std::fwrite("RIFF", 1, 4, f);
    PutLe32(f, 36 + data);
    std::fwrite("WAVEfmt ", 1, 8, f);
    PutLe32(f, 16);
    PutLe16(f, 1);
    PutLe16(f, uint16_t(channels));
    PutLe32(f, uint32_t(rate));
    PutLe32(f, uint32_t(rate * channels * 2));
    PutLe16(f, uint16_t(channels * 2));
    PutLe16(f, 16);
    std::fwrite("data", 1, 4, f);
    PutLe32(f, data);
}
}  // namespace

// ---- outputs -------------------------------------------------------------------------------
Result SystemImpl::startOutput()
{
    switch (activeOutput) {
    case OUTPUT_NOSOUND_NRT:
        // This mode returns without starting the mixer thread: blocks are made only when nrtMix is
        // called, and the file is optional.
        if (!nrtWavPath.empty()) {
            wavFile = std::fopen(nrtWavPath.c_str(), "wb");
            if (!wavFile)
                return ERR_OUTPUT_INIT;
            WriteWavHeader(wavFile, rate, outChannels, 0);
            wavFrames = 0;
        }
        return OK;
    case OUTPUT_WAVWRITER:
        wavFile = std::fopen(wavPath.c_str(), "wb");
        if (!wavFile)
            return ERR_OUTPUT_INIT;
        WriteWavHeader(wavFile, rate, outChannels, 0);
        wavFrames = 0;
        break;
    case OUTPUT_DEVICE: {
        {
            // Drops samples left from an earlier run before the device callback can exist to play
            // them.
            std::lock_guard<std::mutex> l(outMutex);
            outRing.clear();
        }
        device = HostAudio::CurrentBackend().openOutput(driver, rate, outChannels, int(blockFrames), [this](float* dst, size_t frames) {
            // The device's thread: takes what the mixer has queued, silence for the rest.
            std::lock_guard<std::mutex> l(outMutex);
            // Counted in samples, not frames. If a stereo device asks for 1024 frames and 1500
            // samples are queued, it gets those 1500 and then 548 zeros. The notification at the
            // end tells the mixer that the ring has room again.
            size_t n = frames * size_t(outChannels);
            size_t take = std::min(n, outRing.size());
            std::copy(outRing.begin(), outRing.begin() + long(take), dst);
            outRing.erase(outRing.begin(), outRing.begin() + long(take));
            std::fill(dst + take, dst + n, 0.0f);
            outCv.notify_all();
        });
        if (!device)
            return ERR_OUTPUT_INIT;
        break;
    }
    // Other outputs still get the timed mixer thread, so channels advance, but with no device and
    // no file each block is dropped after mixing.
    default:
        break;
    }
    // Set before the thread starts, since mixerLoop leaves as soon as it reads false.
    mixerRun = true;
    mixerThread = std::thread([this] { mixerLoop(); });
    return OK;
}

// The order matters: the mixer is joined first because it uses the ring and the file without
// expecting them to go away, then the device is closed, and last the header is rewritten with the
// final frame count. A second call finds nothing left to do.
void SystemImpl::stopOutput()
{
    if (mixerThread.joinable()) {
        {
            // Under the ring's lock: the mixer tests the flag under it before each wait, so the
            // notification cannot fall between its test and its wait.
            std::lock_guard<std::mutex> l(outMutex);
            mixerRun = false;
        }
        outCv.notify_all();
        mixerThread.join();
    }
    device.reset();
    if (wavFile) {
        WriteWavHeader(wavFile, rate, outChannels, wavFrames);
        std::fclose(wavFile);
        wavFile = nullptr;
    }
}

void SystemImpl::mixerLoop()
{
    ThreadHookScope hooks("SoundMixer");
    std::vector<float> block(size_t(blockFrames) * size_t(outChannels));
    std::vector<uint8_t> pcm(block.size() * 2);
    // Duration of one block: 1024 frames at 48000 Hz give 21333333 ns.
    auto period = std::chrono::nanoseconds(uint64_t(blockFrames) * 1000000000ull / uint64_t(rate));
    auto next = std::chrono::steady_clock::now();
    while (mixerRun) {
        if (activeOutput == OUTPUT_DEVICE) {
            std::unique_lock<std::mutex> l(outMutex);
            // The mixer adds a block whenever fewer than numBuffers blocks are queued. With
            // 2048-sample blocks and 4 buffers the target is 8192, so a ring holding 8191 samples
            // still grows to 10239.
            size_t target = block.size() * size_t(numBuffers);
            outCv.wait(l, [&] { return !mixerRun || outRing.size() < target; });
        } else {
            // Deadlines advance from the previous deadline, not from the current time, so mixing
            // time does not add up to drift and a late block is followed by shorter waits.
            next += period;
            // Woken by a stop: sleeping to the next block made every stop of a timer output wait
            // for up to a block's period (about 21 ms) before the thread could be joined.
            std::unique_lock<std::mutex> l(outMutex);
            outCv.wait_until(l, next, [&] { return !mixerRun; });
        }
        if (!mixerRun)
            break;
        // The main thread may hold the API lock while it stops this thread: never block on it.
        bool locked = false;
        while (mixerRun && !(locked = api.try_lock()))
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        // Leaving the loop above without the lock means a stop was requested, so there is nothing
        // to unlock.
        if (!locked)
            break;
        mixBlock(block.data(), blockFrames);
        api.unlock();
        // The API lock is already released here, so copying and file writing do not hold up API
        // callers. stopOutput touches the file only after joining this thread.
        if (activeOutput == OUTPUT_DEVICE) {
            std::lock_guard<std::mutex> l(outMutex);
            outRing.insert(outRing.end(), block.begin(), block.end());
        } else if (wavFile) {
            FromFloat(block.data(), SOUND_FORMAT_PCM16, pcm.data(), block.size());
            std::fwrite(pcm.data(), 1, pcm.size(), wavFile);
            wavFrames += blockFrames;
        }
    }
}

// Mixes in the caller's thread, split into blocks: 2500 frames with 1024-frame blocks become 1024,
// 1024 and 452. Only the first n frames of the buffer are valid in each round, so capture and file
// output use samples, not block.size().
void SystemImpl::nrtMix(unsigned frames)
{
    std::vector<float> block(size_t(blockFrames) * size_t(outChannels));
    std::vector<uint8_t> pcm;
    while (frames > 0) {
        unsigned n = std::min(frames, blockFrames);
        mixBlock(block.data(), n);
        const size_t samples = size_t(n) * size_t(outChannels);
        if (captureOutput)
            captured.insert(captured.end(), block.begin(), block.begin() + long(samples));
        if (wavFile) {
            pcm.resize(samples * 2);
            FromFloat(block.data(), SOUND_FORMAT_PCM16, pcm.data(), samples);
            std::fwrite(pcm.data(), 1, pcm.size(), wavFile);
            wavFrames += n;
        }
        frames -= n;
    }
}

// Only nrtMix fills the capture buffer. Turning capture off also discards whatever was not yet
// taken.
Result System::testCaptureOutput(bool enable)
{
    auto* s = Impl(this);
    Lock l(s->api);
    s->captureOutput = enable;
    if (!enable)
        s->captured.clear();
    return OK;
}

// Hands out captured audio in order and removes it; the buffer needs room for maxframes times the
// output channel count. With 1000 frames captured and maxframes 600, the first call returns 600
// and the next 400.
Result System::testTakeOutput(float* buffer, unsigned int maxframes, unsigned int* frames)
{
    auto* s = Impl(this);
    if (!buffer || !frames)
        return ERR_INVALID_PARAM;
    Lock l(s->api);
    size_t avail = s->captured.size() / size_t(s->outChannels);
    size_t n = std::min<size_t>(avail, maxframes);
    std::copy(s->captured.begin(), s->captured.begin() + long(n * size_t(s->outChannels)), buffer);
    s->captured.erase(s->captured.begin(), s->captured.begin() + long(n * size_t(s->outChannels)));
    *frames = unsigned(n);
    return OK;
}

// ---- workers -------------------------------------------------------------------------------
void SystemImpl::startWorkers()
{
    // Both flags are set before the threads exist, because each loop tests its flag on entry.
    streamRun = true;
    loaderRun = true;
    streamThread = std::thread([this] { streamLoop(); });
    loaderThread = std::thread([this] { loaderLoop(); });
}

// The caller must hold the API lock exactly once: the lock is recursive, so with a deeper hold the
// unlock below would not let the loader in. The loader goes first, since it can still register
// streams.
void SystemImpl::stopWorkers()
{
    {
        std::lock_guard<std::mutex> l(loaderMutex);
        loaderRun = false;
    }
    loaderCv.notify_all();
    // The loader may be waiting for the API lock that our caller holds: let it through.
    while (true) {
        {
            std::lock_guard<std::mutex> l(loaderMutex);
            if (loaderBusy == 0)
                break;
        }
        api.unlock();
        std::this_thread::yield();
        api.lock();
    }
    if (loaderThread.joinable())
        loaderThread.join();
    {
        std::lock_guard<std::mutex> l(streamsMutex);
        streamRun = false;
    }
    streamsCv.notify_all();
    // Wakes threads waiting on a stream for frames, as no more will be decoded.
    for (SoundImpl* s : streams) {
        std::lock_guard<std::mutex> l(s->stream->mutex);
        s->stream->cv.notify_all();
    }
    if (streamThread.joinable())
        streamThread.join();
}

// The notification lets the stream thread start on the new sound at once instead of after its 10
// ms wait.
void SystemImpl::registerStream(SoundImpl* s)
{
    {
        std::lock_guard<std::mutex> l(streamsMutex);
        streams.push_back(s);
    }
    streamsCv.notify_all();
}

// Once this returns the stream thread no longer reaches the sound, so its stream state may be
// freed.
void SystemImpl::unregisterStream(SoundImpl* s)
{
    std::lock_guard<std::mutex> l(streamsMutex);   // waits for the stream thread's current pass
    streams.erase(std::remove(streams.begin(), streams.end(), s), streams.end());
}

namespace {
// One step of a stream: seek if asked, then decode a chunk into its ring when there is room.
bool FillStream(SoundImpl* s)
{
    StreamState& st = *s->stream;
    int64_t seek = -1;
    bool loop;
    {
        std::lock_guard<std::mutex> l(st.mutex);
        if (!st.started)
            return false;
        if (st.seekTo >= 0) {
            seek = st.seekTo;
            st.seekTo = -1;
            // Restarting both counters drops the frames buffered from before the seek, and
            // clearing eof lets a stream that had ended play again.
            st.read = st.written = 0;
            st.wrapped = false;
            st.eof = false;
            st.error = OK;
        }
        loop = st.loop;
        // read and written are running frame counts, so their difference is what is buffered. With
        // capacity 8192, written 10000 and read 3000, 1192 frames are free, less than a chunk, so
        // the stream waits. A ring smaller than kStreamChunk would never be filled this way.
        if (seek < 0 && (st.eof || st.capacity - (st.written - st.read) < kStreamChunk))
            return false;
    }
    if (seek >= 0 && st.decoder->seek(uint64_t(seek)) != OK) {
        std::lock_guard<std::mutex> l(st.mutex);
        st.eof = true;
        st.error = ERR_FILE_COULDNOTSEEK;
        st.cv.notify_all();
        return true;
    }
    size_t frameBytes = size_t(s->channels) * size_t(BytesPerSample(st.decoder->format));
    if (st.scratch.size() != kStreamChunk * frameBytes && !st.scratch.allocate(kStreamChunk * frameBytes)) {
        std::lock_guard<std::mutex> l(st.mutex);
        st.eof = true;
        st.error = ERR_MEMORY;
        st.cv.notify_all();
        return true;
    }
    uint32_t got = 0;
    Result r = st.decoder->read(st.scratch.data(), kStreamChunk, &got);
    // A short read marks the end. A 4096-frame file reads 2048, 2048, then 0, and only the third
    // read counts as the end; wrapped is still false there, so a loop goes back to the start and
    // is not taken for an empty one.
    bool atEnd = r == OK && got < kStreamChunk;
    // A loop over no frames at all (an empty data chunk) would wrap for ever and never fill the
    // ring: the non-real-time mixer, which waits for frames, would never return. Nothing read
    // straight after a wrap is such a loop; it ends, as the same stream does when it does not loop.
    const bool emptyLoop = atEnd && loop && got == 0 && st.wrapped;
    if (atEnd && loop && !emptyLoop)
        r = st.decoder->seek(0);
    std::vector<float> frames(size_t(got) * size_t(s->channels));
    ToFloat(st.scratch.data(), st.decoder->format, frames.data(), frames.size());
    std::lock_guard<std::mutex> l(st.mutex);
    if (st.seekTo >= 0)
        return true;   // a seek came meanwhile: this chunk is stale
    for (uint32_t f = 0; f < got; ++f) {
        // The index wraps per frame, so a chunk may run over the ring's end. The room checked
        // earlier still holds, because readers only free more of it meanwhile.
        float* dst = &st.ring[size_t((st.written + f) % st.capacity) * size_t(s->channels)];
        std::copy(&frames[size_t(f) * size_t(s->channels)], &frames[size_t(f) * size_t(s->channels)] + s->channels, dst);
    }
    st.written += got;
    st.wrapped = atEnd && loop && !emptyLoop;
    // The result may come from the read or from the seek back to the start; frames already decoded
    // were added above and remain playable.
    if (r != OK) {
        st.eof = true;   // a failing read ends the stream cleanly; its channel ends with it
        st.error = r;
    } else if (atEnd && (!loop || emptyLoop)) {
        st.eof = true;
    }
    st.cv.notify_all();
    return true;
}
}  // namespace

void SystemImpl::streamLoop()
{
    ThreadHookScope hooks("SoundStream");
    // Held through each pass and given up only in wait_for, which keeps the list and its sounds in
    // place while FillStream works on them.
    std::unique_lock<std::mutex> l(streamsMutex);
    while (streamRun) {
        bool work = false;
        // Each stream gets at most one chunk per pass, so one with an empty ring cannot starve the
        // others.
        for (SoundImpl* s : streams)
            work |= FillStream(s);
        if (!work)
            streamsCv.wait_for(l, std::chrono::milliseconds(10));
    }
}

void SystemImpl::loaderLoop()
{
    ThreadHookScope hooks("SoundLoader");
    std::unique_lock<std::mutex> l(loaderMutex);
    while (true) {
        loaderCv.wait(l, [&] { return !loaderRun || !loaderQueue.empty(); });
        // Tests the queue and not the flag, so sounds queued before a stop are still opened before
        // the thread ends.
        if (loaderQueue.empty())
            break;
        SoundImpl* s = loaderQueue.front();
        loaderQueue.pop_front();
        // Marks an open in progress for stopWorkers while the mutex is released, which lets other
        // threads queue sounds during a slow open.
        ++loaderBusy;
        l.unlock();
        const CreateSoundExInfo* info = s->info.cbsize ? &s->info : nullptr;
        // For a sound opened from memory the copy in `pending` stays after the open: its memory
        // stream reads from it.
        const Result r = openSound(s, s->pendingCallerName ? s->pendingCallerName : s->pending.c_str(), info, true);
        {
            Lock al(api);
            // The result is stored before the state, so whoever sees the state change finds the
            // result already in place.
            s->openResult = r;
            s->openState.store(r == OK ? OPENSTATE_READY : OPENSTATE_ERROR);
            if (r == OK) {
                if (s->stream)
                    registerStream(s);
                for (SoundImpl* sub : s->subs)
                    if (sub->stream)
                        registerStream(sub);
            }
            // A release requested during the open is carried out here, after the streams are
            // registered; the sound must not be touched afterwards.
            if (s->releaseRequested)
                destroySound(s);
        }
        l.lock();
        // With more sounds queued the mutex stays held until the next one is counted, so
        // stopWorkers does not see zero between two of them.
        --loaderBusy;
    }
}

// ---- recording -----------------------------------------------------------------------------
Result System::getRecordNumDrivers(int* numdrivers)
{
    if (!numdrivers)
        return ERR_INVALID_PARAM;
    *numdrivers = HostAudio::CurrentBackend().captureCount();
    return OK;
}

Result System::getRecordDriverInfo(int id, char* name, int namelen, GUID* guid)
{
    HostAudio::Backend& b = HostAudio::CurrentBackend();
    if (id < 0 || id >= b.captureCount())
        return ERR_INVALID_PARAM;
    std::string n = b.captureInfo(id).name;
    CopyDeviceName(n, name, namelen);
    DeviceGuid(n, id, guid);
    if (guid)
        guid->data3 = 1;   // capture devices differ from outputs of the same name
    return OK;
}

// Gives the same fixed answer for every valid id; each output pointer may be null.
Result System::getRecordDriverCaps(int id, Caps* caps, int* minfrequency, int* maxfrequency)
{
    HostAudio::Backend& b = HostAudio::CurrentBackend();
    if (id < 0 || id >= b.captureCount())
        return ERR_INVALID_PARAM;
    if (caps)
        *caps = CAPS_OUTPUT_FORMAT_PCM16;
    if (minfrequency)
        *minfrequency = 8000;
    if (maxfrequency)
        *maxfrequency = 96000;
    return OK;
}

Result System::recordStart(int id, Sound* sound, bool loop)
{
    auto* s = Impl(this);
    Lock l(s->api);
    if (Result f = s->takeFailure(TESTCALL_RECORDSTART))
        return f;
    if (!s->initialized)
        return ERR_UNINITIALIZED;
    HostAudio::Backend& b = HostAudio::CurrentBackend();
    if (id < 0 || id >= b.captureCount() || !sound)
        return ERR_INVALID_PARAM;
    SoundImpl* snd = Impl(sound);
    // commitRecording writes straight into the sound's sample memory, so the sound must be fully
    // open, not streamed, and at least one frame long.
    if (snd->openState.load() != OPENSTATE_READY || snd->stream || !snd->data.data() || snd->lengthFrames == 0)
        return ERR_INVALID_PARAM;
    if (size_t(id) >= s->records.size())
        s->records.resize(size_t(id) + 1);
    RecordState& r = s->records[size_t(id)];
    // Closes any earlier capture on this id before opening the new one. The capture is asked for
    // the sound's own default rate, since commitRecording converts channels and format but not the
    // rate.
    r.capture.reset();
    r.capture = b.openCapture(id, int(snd->defFrequency), snd->channels);
    if (!r.capture) {
        r.active = false;
        return ERR_OUTPUT_INIT;
    }
    r.active = true;
    r.sound = snd;
    r.loop = loop;
    r.position = 0;
    return OK;
}

Result System::recordStop(int id)
{
    auto* s = Impl(this);
    Lock l(s->api);
    if (id < 0)
        return ERR_INVALID_PARAM;
    if (size_t(id) < s->records.size()) {
        // Collects what the microphone delivered since the last update before the capture closes,
        // or the tail would be lost. This commits every active recording, not just this one.
        s->commitRecording();
        RecordState& r = s->records[size_t(id)];
        r.active = false;
        r.capture.reset();
    }
    return OK;
}

// In frames, as of the last commit; after a full one-shot recording it equals the sound's length,
// and it is 0 for an id never used.
Result System::getRecordPosition(int id, unsigned int* position)
{
    auto* s = Impl(this);
    if (!position || id < 0)
        return ERR_INVALID_PARAM;
    Lock l(s->api);
    *position = size_t(id) < s->records.size() ? s->records[size_t(id)].position : 0;
    return OK;
}

Result System::isRecording(int id, bool* recording)
{
    auto* s = Impl(this);
    if (!recording || id < 0)
        return ERR_INVALID_PARAM;
    Lock l(s->api);
    *recording = size_t(id) < s->records.size() && s->records[size_t(id)].active;
    return OK;
}

// Frames the microphone delivered go into their sounds here, in update.
void SystemImpl::commitRecording()
{
    std::vector<float> in, conv;
    for (RecordState& r : records) {
        if (!r.active || !r.capture || !r.sound)
            continue;
        SoundImpl* snd = r.sound;
        int capCh = r.capture->channels();
        size_t bpf = size_t(snd->bytesPerFrame());
        // Drains the capture in chunks of up to 4096 frames until it is empty or a one-shot
        // recording is full; the rest of that chunk is then dropped.
        while (r.active) {
            in.resize(4096 * size_t(capCh));
            size_t got = r.capture->read(in.data(), 4096);
            if (got == 0)
                break;
            std::lock_guard<std::mutex> dl(snd->dataLock);
            conv.resize(size_t(snd->channels));
            for (size_t f = 0; f < got && r.active; ++f) {
                // Missing channels repeat the last captured one, so a mono microphone fills both
                // sides of a stereo sound; surplus captured channels are ignored.
                for (int ch = 0; ch < snd->channels; ++ch)
                    conv[size_t(ch)] = in[f * size_t(capCh) + size_t(std::min(ch, capCh - 1))];
                FromFloat(conv.data(), snd->format, snd->data.data() + size_t(r.position) * bpf, size_t(snd->channels));
                // For a 1000-frame sound, writing frame 999 brings the position to 1000: a loop
                // continues at 0, a one-shot stops there, so the write offset stays inside the
                // sound's data.
                if (++r.position >= snd->lengthFrames) {
                    if (r.loop) {
                        r.position = 0;
                    } else {
                        r.active = false;   // a full one-shot recording stops at its end
                        r.position = uint32_t(snd->lengthFrames);
                    }
                }
            }
        }
    }
}

}  // namespace SoundSystem
