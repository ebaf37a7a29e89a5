#pragma once
// Inner state of the sound system. Only the layer's own files include this.
//
// Locking: one recursive API lock per system. Every public call takes it; the mixer takes it for
// each block it mixes, so a block sees one consistent state and a change lands between blocks.
// The stream and loader threads never take it while decoding (a user PCM callback may call the
// lock-free getters, getUserData among them). Released units are freed only outside a block.
// Under the API lock the mixer takes at most one sound's lock at a time (a stream's mutex or a
// sample's data lock); no one takes the API lock while holding a sound's (SoundReadLock in
// Mixer.cpp checks the order in debug builds).

#include "External/SoundSystem/SoundSystem.h"
#include "Host/Audio/AudioDevices.h"

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace SoundSystem {

constexpr int kMaxChannels = 8;          // per sound and per output
constexpr unsigned kMaxBlock = 8192;     // longest mixing block in frames
constexpr unsigned kWaveHistory = 16384; // frames of each group's last output kept for analysis

// ---- memory (through the callbacks of Memory_Initialize) -----------------------------------
// `viaCallback` tells the free which way the block came: callbacks installed later never see
// a block the default allocator made.
void* MemAlloc(size_t size, unsigned type, bool* viaCallback);
void MemFree(void* p, unsigned type, bool viaCallback);

// A float or byte block allocated through the memory callbacks.
template <class T>
class MemBlock {
public:
    explicit MemBlock(unsigned type = MEMORY_NORMAL) : m_Type(type) {}
    ~MemBlock() { reset(); }
    MemBlock(const MemBlock&) = delete;
    MemBlock& operator=(const MemBlock&) = delete;
    bool allocate(size_t count)
    {
        reset();
        if (count == 0)
            return true;
        m_Ptr = static_cast<T*>(MemAlloc(count * sizeof(T), m_Type, &m_ViaCallback));
        if (!m_Ptr)
            return false;
        m_Count = count;
        for (size_t i = 0; i < count; ++i)
            m_Ptr[i] = T();
        return true;
    }
    void reset()
    {
        if (m_Ptr)
            MemFree(m_Ptr, m_Type, m_ViaCallback);
        m_Ptr = nullptr;
        m_Count = 0;
    }
    T* data() const { return m_Ptr; }
    size_t size() const { return m_Count; }
    T& operator[](size_t i) const { return m_Ptr[i]; }

private:
    T* m_Ptr = nullptr;
    size_t m_Count = 0;
    unsigned m_Type;
    bool m_ViaCallback = false;
};

// ---- sample formats ------------------------------------------------------------------------
int BytesPerSample(SoundFormat f);   // 0 for formats without fixed PCM bytes
void ToFloat(const uint8_t* src, SoundFormat f, float* dst, size_t samples);
void FromFloat(const float* src, SoundFormat f, uint8_t* dst, size_t samples);
float MillibelsToGain(float mb);

// ---- file access ---------------------------------------------------------------------------
struct FileCallbacks {
    FileOpenCallback open = nullptr;
    FileCloseCallback close = nullptr;
    FileReadCallback read = nullptr;
    FileSeekCallback seek = nullptr;
    bool set() const { return open && close && read && seek; }
};

// A byte source a decoder reads: a file through callbacks, stdio, or memory.
class FileSource {
public:
    virtual ~FileSource() = default;
    virtual Result read(void* dst, uint32_t bytes, uint32_t* got) = 0;   // ERR_FILE_EOF when short
    virtual Result seek(uint32_t pos) = 0;
    virtual uint32_t size() const = 0;
    virtual uint32_t tell() const = 0;
};
Result OpenFileSource(const FileCallbacks& cb, const char* name, std::unique_ptr<FileSource>& out);
std::unique_ptr<FileSource> MemorySource(const void* data, uint32_t bytes, bool copy);
// Replaces src by its window [base, base + size) (size 0: to the end); ERR_FILE_BAD past the end.
Result SliceOfSource(std::unique_ptr<FileSource>& src, uint64_t base, uint64_t size);
// Reads all of [pos, pos + bytes) or fails with ERR_FILE_BAD.
Result ReadExact(FileSource& src, uint32_t pos, void* dst, uint32_t bytes);

// ---- decoders ------------------------------------------------------------------------------
// Delivers frames in `format` (PCM bytes, interleaved). Used by one thread at a time.
class Decoder {
public:
    virtual ~Decoder() = default;
    virtual Result read(uint8_t* dst, uint32_t frames, uint32_t* got) = 0;   // got < frames only at the end
    virtual Result seek(uint64_t frame) = 0;
    SoundType type = SOUND_TYPE_UNKNOWN;
    SoundFormat format = SOUND_FORMAT_NONE;
    int channels = 0;
    int rate = 0;
    uint64_t frames = 0;
    uint32_t rawBytes = 0;
};
Result OpenWavDecoder(std::unique_ptr<FileSource> src, std::unique_ptr<Decoder>& out);
Result OpenOggDecoder(std::unique_ptr<FileSource> src, std::unique_ptr<Decoder>& out);
Result OpenRawDecoder(std::unique_ptr<FileSource> src, SoundFormat format, int channels, int rate, std::unique_ptr<Decoder>& out);
struct BankMember {
    SoundType type;
    uint32_t offset, size;
    std::string name;
};
// Our bank: "SSBK", version 1, member count, then per member type, offset, size, 32-byte name.
Result ReadBankTable(FileSource& src, std::vector<BankMember>& members);

struct SystemImpl;
struct SoundImpl;
struct DSPImpl;
struct ChannelGroupImpl;

// ---- streams -------------------------------------------------------------------------------
// The ring a stream's decoder fills on the stream thread and its channel drains on the mixer.
struct StreamState {
    std::mutex mutex;
    std::condition_variable cv;
    MemBlock<float> ring{MEMORY_STREAM_DECODE};   // capacity frames x channels
    uint32_t capacity = 0;
    uint64_t written = 0, read = 0;   // frame counts since the last seek
    bool wrapped = false;             // the decoder was just sent back to the start (stream thread)
    bool eof = false;
    Result error = OK;
    int64_t seekTo = -1;          // pending seek (frame), taken by the stream thread
    bool loop = false;            // wrap at the end (set from the playing channel)
    // A user stream is first read when a channel plays it: its reader is the caller's code,
    // which expects to run only while the sound plays. Other streams fill ahead at once.
    bool started = true;
    std::unique_ptr<Decoder> decoder;
    MemBlock<uint8_t> scratch{MEMORY_STREAM_FILE};   // one decoded chunk
};

// ---- objects -------------------------------------------------------------------------------
struct SoundImpl : Sound {
    SystemImpl* sys = nullptr;
    std::string name;
    Mode mode = 0;
    SoundType type = SOUND_TYPE_UNKNOWN;
    SoundFormat format = SOUND_FORMAT_NONE;
    int channels = 0;
    int bits = 0;
    float defFrequency = 44100, defVolume = 1, defPan = 0;
    int defPriority = 128;
    uint64_t lengthFrames = 0;
    uint32_t rawBytes = 0;
    uint32_t loopStart = 0, loopEnd = 0;   // inclusive frames
    std::atomic<int> openState{OPENSTATE_READY};
    Result openResult = OK;
    int holdUpdates = 0;
    bool releaseRequested = false;
    std::atomic<void*> userData{nullptr};

    // Sample data in `format`; the mixer reads it under dataLock, unlock publishes into it.
    std::mutex dataLock;
    MemBlock<uint8_t> data{MEMORY_SAMPLEDATA};
    std::vector<uint8_t> staging;   // what lock handed out
    uint32_t lockOffset = 0, lockLength = 0;
    bool locked = false;

    std::unique_ptr<StreamState> stream;   // streams only
    std::vector<SoundImpl*> subs;
    SoundImpl* parent = nullptr;
    std::vector<uint8_t> bankBytes;        // a bank's file, its members read from it
    CreateSoundExInfo info{};
    std::string pending;                   // a non-blocking open's name or data, for the loader
    const char* pendingCallerName = nullptr;   // ... or the name the caller's file callbacks take

    uint64_t bytesPerFrame() const { return uint64_t(channels) * uint64_t(BytesPerSample(format)); }
};

struct ConnectionImpl : DSPConnection {
    DSPImpl* input = nullptr;    // the unit read
    DSPImpl* output = nullptr;   // the unit that reads it
    float mix = 1.0f;
};

enum class UnitKind { Custom, Builtin, Fader, ChannelMix, SfxReverb, Root };

class BuiltinEffect {
public:
    virtual ~BuiltinEffect() = default;
    virtual void process(const float* in, float* out, unsigned frames, int channels, int rate) = 0;
    virtual void reset() = 0;
    std::vector<float> params;
};
std::unique_ptr<BuiltinEffect> MakeBuiltinEffect(DSPType type);
// Parameter count and ranges of a built-in type.
const std::vector<DSPParameterDesc>& BuiltinParameters(DSPType type);
// The reverb core shared by the "SFX Reverb" unit and type 17: wet output only, at unit gain.
class ReverbCore {
public:
    void configure(float decayTime, float hfRatio, float diffusion, float density, float reverbDelay, int rate);
    void process(const float* in, float* wet, unsigned frames, int channels);
    void reset();
    static constexpr unsigned kChunk = 256;   // frames through each stage at a time

private:
    struct Line {
        std::vector<float> buf;
        size_t pos = 0;
        float state = 0;
    };
    size_t runPreDelay(int s, const float* mono, float* out, unsigned n);
    void runCombs(int s, float* out, unsigned n);
    void runAllpasses(int s, float* out, unsigned n);
    std::vector<Line> m_Combs[2], m_Allpass[2];
    std::vector<float> m_PreDelay[2];
    size_t m_PrePos = 0, m_PreLen = 0;
    float m_Feedback = 0.7f, m_Damp = 0.2f, m_AllpassGain = 0.5f;
    int m_Rate = 0;
};

struct DSPImpl : DSP {
    SystemImpl* sys = nullptr;
    UnitKind kind = UnitKind::Custom;
    DSPType type = DSP_TYPE_UNKNOWN;
    DSPDescription desc{};
    DSPState state{};
    std::string name;
    std::vector<ConnectionImpl*> inputs, outputs;
    bool active = true, bypass = false;
    std::atomic<void*> userData{nullptr};
    std::unique_ptr<BuiltinEffect> effect;
    ChannelGroupImpl* group = nullptr;   // Fader and ChannelMix units
    // Per block (mixer).
    uint64_t tick = 0;
    bool evaluating = false;   // its inputs are being evaluated (a cycle back here reads silence)
    bool outSilent = false;    // `out` holds +0 in all of its block, written by a silent block
    MemBlock<float> in{MEMORY_DSP_BUFFER}, out{MEMORY_DSP_BUFFER};
    bool released = false;
};

struct ChannelGroupImpl : ChannelGroup {
    SystemImpl* sys = nullptr;
    std::string name;
    DSPImpl* head = nullptr;   // the fader
    DSPImpl* mix = nullptr;    // where channels and child groups mix
    ChannelGroupImpl* parent = nullptr;
    std::vector<ChannelGroupImpl*> children;
    float volume = 1, pitch = 1, audibility = 1;
    bool mute = false, paused = false;
    void* userData = nullptr;
    MemBlock<float> accum{MEMORY_DSP_BUFFER};   // this block's channels
    // The block (SystemImpl::tick) whose channels accum holds: cleared by the first channel the
    // block mixes into it, silent (not read) in a block none does.
    uint64_t accumTick = 0;
    MemBlock<float> history{MEMORY_DSP_BUFFER}; // last kWaveHistory output frames, ring
    uint64_t historyPos = 0;
    uint64_t historySilentFrames = 0;   // the ring's latest frames known silent (up to all of it)
};

struct ReverbImpl : Reverb {
    SystemImpl* sys = nullptr;
    Vector position{0, 0, 0};
    float minDistance = 0, maxDistance = 0;
    ReverbProperties props{};
    bool active = true;
};

struct ChannelSlot {
    uint32_t generation = 1;
    bool inUse = false;
    bool ended = false;        // stopped; end callback and slot release at the next update
    bool inEndCallback = false; // its end callback may still read it
    SoundImpl* sound = nullptr;
    DSPImpl* dspSource = nullptr;
    ChannelGroupImpl* group = nullptr;
    bool paused = false, mute = false;
    float volume = 1, frequency = 44100, pan = 0;
    int priority = 128;
    Mode mode = MODE_LOOP_OFF;
    int loopCount = -1;
    // Play position: cur is the source frame at the integer position, next the one after.
    uint64_t cursor = 0;       // next source frame to fetch
    uint64_t curIndex = 0;     // source frame index of cur
    uint64_t nextIndex = 0;
    uint32_t frac = 0;         // 0.32 fixed fraction between cur and next
    float cur[kMaxChannels]{}, next[kMaxChannels]{};
    bool curValid = false, nextValid = false, primed = false;
    bool hasStart = false, hasEnd = false, hasPause = false;
    uint64_t startClock = 0, endClock = 0, pauseClock = 0;
    ReverbChannelProperties reverb{0, 0, 0, nullptr};
    Vector pos{0, 0, 0}, vel{0, 0, 0}, cone{0, 0, 1};
    float minDistance = 1, maxDistance = 10000, dopplerLevel = 1, panLevel = 1, spread = 0;
    bool changed3D = true;
    float rolloffGain = 1, dopplerFactor = 1, pan3D = 0;
    // The distance law's gain as far as the channel is placed in space: the pan level blends a
    // sound between 2D and 3D, and a 2D sound (level 0) is heard whole however far away it is.
    float distanceGain() const { return 1.0f + (rolloffGain - 1.0f) * panLevel; }
    void* userData = nullptr;
    ChannelCallback callback = nullptr;
    bool isVirtual = false;
    float audibility = 1;
    uint64_t order = 0;        // play order, older first when importance ties
};

struct RecordState {
    bool active = false;
    SoundImpl* sound = nullptr;
    bool loop = false;
    uint32_t position = 0;
    std::unique_ptr<HostAudio::CaptureStream> capture;
};

struct SystemImpl : System {
    std::recursive_mutex api;
    // lockDSP holds: the thread and how deep, changed by the holder only, under `api`. The
    // owner is atomic so that unlockDSP on a thread that holds nothing is refused without
    // waiting for the lock: only the holder can read its own id there.
    std::atomic<std::thread::id> dspLockOwner{};
    int dspLockDepth = 0;
    // Settings.
    OutputType output = OUTPUT_AUTODETECT;
    OutputType activeOutput = OUTPUT_NOSOUND;
    int driver = 0;
    int softwareChannels = 32;
    int rate = 48000;
    SoundFormat outFormat = SOUND_FORMAT_PCMFLOAT;
    int outChannels = 2;
    SpeakerMode speakerMode = SPEAKERMODE_STEREO;
    unsigned blockFrames = 1024;
    int numBuffers = 4;
    unsigned nrtFrames = 0;   // 0: one block per update
    FileCallbacks files;
    SystemCallback systemCallback = nullptr;
    RolloffCallback rolloffCallback = nullptr;
    float dopplerScale = 1, distanceFactor = 1, rolloffScale = 1;
    std::string wavPath = "soundsystem-output.wav";
    // The override's "nrt:PATH": the non-real-time mix also goes to this WAV file (empty: not).
    std::string nrtWavPath;
    void* userData = nullptr;
    bool initialized = false;
    int maxChannels = 0;
    int lastDeviceCount = -1;

    // State.
    std::atomic<uint64_t> dspClock{0};
    Vector listenerPos{0, 0, 0}, listenerVel{0, 0, 0}, listenerFwd{0, 0, 1}, listenerUp{0, 1, 0};
    bool listenerChanged = true;
    std::vector<ChannelSlot> slots;
    // The update walks every slot only when one can need it: some channel's 3D state changed
    // since the last walk (mark3D), or some channel ended and awaits its end callback.
    bool any3DChanged = true;
    uint32_t endsPending = 0;   // slots ended and not yet released; never fewer than there are
    void mark3D(ChannelSlot& c)
    {
        c.changed3D = true;
        any3DChanged = true;
    }
    uint64_t playOrder = 0;
    ChannelGroupImpl* master = nullptr;
    std::vector<ChannelGroupImpl*> groups;
    std::vector<DSPImpl*> dsps;
    std::vector<DSPImpl*> releasedDsps;   // freed outside a block
    std::vector<SoundImpl*> sounds;
    std::vector<ReverbImpl*> reverbs;
    DSPImpl* root = nullptr;
    DSPImpl* sfxReverb = nullptr;
    ReverbCore sfxCore;
    ReverbProperties ambient{};
    ReverbProperties sfxApplied{};
    bool sfxConfigured = false;
    float sfxRoomGain = 0;
    MemBlock<float> reverbSend{MEMORY_DSP_BUFFER};
    MemBlock<float> reverbWet{MEMORY_DSP_BUFFER};
    MemBlock<float> silence{MEMORY_DSP_BUFFER};   // one block of zeros, never written
    std::vector<float> scratch;   // one channel's source frames for a block
    uint64_t tick = 0;
    bool mixing = false;

    // Test hooks.
    int holdOpening = 0;
    Result failNext[TESTCALL_COUNT]{};

    // Output.
    std::unique_ptr<HostAudio::OutputStream> device;
    FILE* wavFile = nullptr;
    uint64_t wavFrames = 0;
    std::mutex outMutex;   // the device ring
    std::condition_variable outCv;
    std::deque<float> outRing;
    bool captureOutput = false;
    std::vector<float> captured;
    std::thread mixerThread;
    std::atomic<bool> mixerRun{false};

    // Streams.
    std::mutex streamsMutex;
    std::condition_variable streamsCv;
    std::vector<SoundImpl*> streams;
    std::thread streamThread;
    bool streamRun = false;

    // Loader.
    std::mutex loaderMutex;
    std::condition_variable loaderCv;
    std::deque<SoundImpl*> loaderQueue;
    int loaderBusy = 0;
    std::thread loaderThread;
    bool loaderRun = false;

    std::vector<RecordState> records;

    // Helpers (Engine.cpp).
    Result takeFailure(TestCallKind kind);
    Result validChannel(const Channel& c, ChannelSlot** slot);
    Channel handle(uint32_t slot);
    void endChannel(ChannelSlot& s, bool now);
    void deliverEnds();
    DSPImpl* newUnit(UnitKind kind, const char* name);
    ConnectionImpl* connect(DSPImpl* output, DSPImpl* input, int index = -1);
    void disconnect(ConnectionImpl* c);
    void freeUnit(DSPImpl* d);
    void freeReleased();
    ChannelGroupImpl* newGroup(const char* name);
    void attachGroup(ChannelGroupImpl* parent, ChannelGroupImpl* child);
    void detachGroup(ChannelGroupImpl* child);
    bool ensureBuffers(DSPImpl* d);
    float groupPitch(ChannelGroupImpl* g) const;
    bool groupPaused(ChannelGroupImpl* g) const;
    float groupAudibility(ChannelGroupImpl* g) const;
    void update3D(uint32_t slot);
    void destroySound(SoundImpl* s);

    // Mixer (Mixer.cpp): one block of `frames` <= blockFrames into `out` (outChannels wide).
    void mixBlock(float* out, unsigned frames);
    const float* evaluate(DSPImpl* d, unsigned frames);
    // What a unit's inputs add this block: how many add something, and the last that does.
    struct SoundingInputs {
        size_t count = 0;
        const float* input = nullptr;
        float mix = 0;
    };
    void silenceOutput(DSPImpl* d, size_t n);
    SoundingInputs evaluateInputs(DSPImpl* d, unsigned frames);
    bool keepsSilence(const DSPImpl* d, float gain) const;
    void sumInputs(DSPImpl* d, unsigned frames, float* in, size_t n);
    void applyUnit(DSPImpl* d, float* in, float* out, unsigned frames, size_t n, float gain);
    void renderChannel(uint32_t index, unsigned frames);
    unsigned produceSource(ChannelSlot& c, unsigned begin, unsigned n, unsigned frames, float* src);
    void mixIntoGroup(ChannelSlot& c, int srcCh, unsigned begin, unsigned frames, const float* src, unsigned produced);
    bool fetchFrame(ChannelSlot& s, float* frame);
    void primeChannel(ChannelSlot& s);
    void applySfxReverb();

    // Sounds (Sound.cpp).
    Result openSound(SoundImpl* s, const char* nameOrData, const CreateSoundExInfo* exinfo, bool onLoader);
    Result finishDecoder(SoundImpl* s, std::unique_ptr<Decoder> dec);
    Result openBank(SoundImpl* s, std::unique_ptr<FileSource> src);

    // Threads (Threads.cpp).
    Result startOutput();
    void stopOutput();
    void startWorkers();
    void stopWorkers();
    void streamLoop();
    void loaderLoop();
    void mixerLoop();
    void nrtMix(unsigned frames);
    void registerStream(SoundImpl* s);
    void unregisterStream(SoundImpl* s);
    void commitRecording();
};

inline SystemImpl* Impl(System* s) { return static_cast<SystemImpl*>(s); }
inline SoundImpl* Impl(Sound* s) { return static_cast<SoundImpl*>(s); }
inline DSPImpl* Impl(DSP* s) { return static_cast<DSPImpl*>(s); }
inline ChannelGroupImpl* Impl(ChannelGroup* s) { return static_cast<ChannelGroupImpl*>(s); }
inline ReverbImpl* Impl(Reverb* s) { return static_cast<ReverbImpl*>(s); }
inline ConnectionImpl* Impl(DSPConnection* s) { return static_cast<ConnectionImpl*>(s); }

// An output or capture device's name and identifier as the driver-info calls hand them out:
// the name cut to fit and always terminated (nothing without room), the identifier made from
// the name and the driver's index (nothing when the pointer is null).
void CopyDeviceName(const std::string& deviceName, char* name, int namelen);
void DeviceGuid(const std::string& deviceName, int id, GUID* guid);

void StartedThread(const char* name);   // names the thread and runs the start hook
void FinishingThread(const char* name); // runs the end hook
// Start and end hooks around a thread function's body.
struct ThreadHookScope {
    explicit ThreadHookScope(const char* threadName) : name(threadName) { StartedThread(name); }
    ~ThreadHookScope() { FinishingThread(name); }
    ThreadHookScope(const ThreadHookScope&) = delete;
    ThreadHookScope& operator=(const ThreadHookScope&) = delete;
    const char* name;
};

}  // namespace SoundSystem
