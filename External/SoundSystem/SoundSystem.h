#pragma once
// The audio engine the engine's audio subsystem talks to: a float software mixer with a DSP
// graph, 3D voices, reverb, streams and recording.
//
// Threads: every call is made on the main thread, except createSound, which the engine's loading
// thread may also call. The layer runs a mixer thread (real-time outputs), a stream thread and a
// loader thread of its own; user callbacks say below on which thread they run.
//
// Objects (System, Sound, ChannelGroup, DSP, DSPConnection, Reverb) are owned by the system and
// freed by their `release`. A Channel is a value: a (slot, generation) pair; once the voice in its
// slot has ended or been reused, every call on it answers ERR_INVALID_HANDLE, except the user
// data and end callback calls, which keep working until the end callback has been delivered (the
// next update after the mixer thread ended the voice): an owner that goes first takes both away.

#include <cstddef>
#include <cstdint>

namespace SoundSystem {

// ---- results -------------------------------------------------------------------------------
typedef int Result;
enum : Result {
    OK = 0,
    ERR_CHANNEL_ALLOC = 10,
    ERR_FILE_BAD = 19,
    ERR_FILE_COULDNOTSEEK = 20,
    ERR_FILE_EOF = 22,
    ERR_FILE_NOTFOUND = 23,
    ERR_FORMAT = 25,
    ERR_INTERNAL = 33,
    ERR_INITIALIZED = 59,   // a setting that cannot change while the system runs
    ERR_INVALID_HANDLE = 36,
    ERR_INVALID_PARAM = 37,
    ERR_MEMORY = 43,
    ERR_NOTREADY = 54,
    ERR_OUTPUT_INIT = 60,
    ERR_UNINITIALIZED = 79,
    ERR_UNSUPPORTED = 80,
};
// The text of a result; codes past the table read "Unknown error.".
const char* (ErrorString)(Result result);   // parenthesised: the engine log has a macro of this name

// ---- numbers -------------------------------------------------------------------------------
typedef unsigned int Mode;
enum : Mode {
    MODE_DEFAULT = 0,
    MODE_LOOP_OFF = 0x1,
    MODE_LOOP_NORMAL = 0x2,
    MODE_2D = 0x8,
    MODE_3D = 0x10,
    MODE_HARDWARE = 0x20,   // mixed in software like MODE_SOFTWARE
    MODE_SOFTWARE = 0x40,
    MODE_CREATESTREAM = 0x80,
    MODE_CREATESAMPLE = 0x100,
    MODE_CREATECOMPRESSEDSAMPLE = 0x200,
    MODE_OPENUSER = 0x400,
    MODE_OPENMEMORY = 0x800,
    MODE_OPENRAW = 0x1000,
    MODE_ACCURATETIME = 0x4000,
    MODE_MPEGSEARCH = 0x8000,
    MODE_NONBLOCKING = 0x10000,
    MODE_IGNORETAGS = 0x2000000,
};

enum SoundType : int {
    SOUND_TYPE_UNKNOWN = 0,
    SOUND_TYPE_BANK = 8,
    SOUND_TYPE_TRACKER_IT = 10,
    SOUND_TYPE_TRACKER_MOD = 12,
    SOUND_TYPE_MPEG = 13,
    SOUND_TYPE_OGGVORBIS = 14,
    SOUND_TYPE_RAW = 16,
    SOUND_TYPE_TRACKER_S3M = 17,
    SOUND_TYPE_WAV = 20,
    SOUND_TYPE_TRACKER_XM = 21,
};

enum SoundFormat : int {
    SOUND_FORMAT_NONE = 0,
    SOUND_FORMAT_PCM8 = 1,
    SOUND_FORMAT_PCM16 = 2,
    SOUND_FORMAT_PCM24 = 3,
    SOUND_FORMAT_PCM32 = 4,
    SOUND_FORMAT_PCMFLOAT = 5,
    SOUND_FORMAT_VORBIS = 9,   // compressed in memory, decoded while playing
};

typedef unsigned int TimeUnit;
enum : TimeUnit { TIMEUNIT_MS = 1, TIMEUNIT_PCM = 2, TIMEUNIT_PCMBYTES = 4, TIMEUNIT_RAWBYTES = 8 };

enum DelayType : int { DELAYTYPE_DSPCLOCK_START = 1, DELAYTYPE_DSPCLOCK_END = 2, DELAYTYPE_DSPCLOCK_PAUSE = 3 };

typedef unsigned int Caps;
enum : Caps {
    CAPS_NONE = 0,
    CAPS_OUTPUT_FORMAT_PCM8 = 0x08,
    CAPS_OUTPUT_FORMAT_PCM16 = 0x10,
    CAPS_OUTPUT_FORMAT_PCM24 = 0x20,
    CAPS_OUTPUT_FORMAT_PCM32 = 0x40,
    CAPS_OUTPUT_FORMAT_PCMFLOAT = 0x80,
};

enum OutputType : int {
    OUTPUT_AUTODETECT = 0,
    OUTPUT_DEVICE = 1,       // the speaker facility; answers 0 drivers when there is no device
    OUTPUT_NOSOUND = 2,      // silent, paced by a timer
    OUTPUT_WAVWRITER = 3,    // real-time pace, every block appended to a WAV file
    OUTPUT_NOSOUND_NRT = 4,  // no thread: each update mixes the set number of frames
};

enum SpeakerMode : int {
    SPEAKERMODE_RAW = 0,
    SPEAKERMODE_MONO = 1,
    SPEAKERMODE_STEREO = 2,
    SPEAKERMODE_QUAD = 3,
    SPEAKERMODE_SURROUND = 4,
    SPEAKERMODE_5POINT1 = 5,
    SPEAKERMODE_7POINT1 = 6,
    SPEAKERMODE_PROLOGIC = 7,   // stereo output
};

enum OpenState : int { OPENSTATE_READY = 0, OPENSTATE_LOADING = 1, OPENSTATE_ERROR = 2 };

enum FFTWindow : int {
    FFT_WINDOW_RECT = 0,
    FFT_WINDOW_TRIANGLE = 1,
    FFT_WINDOW_HAMMING = 2,
    FFT_WINDOW_HANNING = 3,
    FFT_WINDOW_BLACKMAN = 4,
    FFT_WINDOW_BLACKMANHARRIS = 5,
};

enum DSPType : int {
    DSP_TYPE_UNKNOWN = 0,
    DSP_TYPE_MIXER = 1,   // pass-through
    DSP_TYPE_LOWPASS = 3,
    DSP_TYPE_HIGHPASS = 5,
    DSP_TYPE_ECHO = 6,
    DSP_TYPE_DISTORTION = 8,
    DSP_TYPE_CHORUS = 12,
    DSP_TYPE_REVERB = 17,
};

// Parameter indices of the built-in units.
enum { LOWPASS_CUTOFF = 0, LOWPASS_RESONANCE = 1 };
enum { HIGHPASS_CUTOFF = 0, HIGHPASS_RESONANCE = 1 };
enum { ECHO_DELAY = 0, ECHO_DECAYRATIO = 1, ECHO_MAXCHANNELS = 2, ECHO_DRYMIX = 3, ECHO_WETMIX = 4 };
enum { DISTORTION_LEVEL = 0 };
enum { CHORUS_DRYMIX = 0, CHORUS_WETMIX1, CHORUS_WETMIX2, CHORUS_WETMIX3, CHORUS_DELAY, CHORUS_RATE, CHORUS_DEPTH };
enum {
    REVERB_DRYLEVEL = 0, REVERB_ROOM, REVERB_ROOMHF, REVERB_DECAYTIME, REVERB_DECAYHFRATIO,
    REVERB_REFLECTIONSLEVEL, REVERB_REFLECTIONSDELAY, REVERB_REVERBLEVEL, REVERB_REVERBDELAY,
    REVERB_DIFFUSION, REVERB_DENSITY, REVERB_HFREFERENCE, REVERB_ROOMLF, REVERB_LFREFERENCE,
};

enum ChannelIndex : int { CHANNEL_FREE = -1, CHANNEL_REUSE = -2 };
enum SystemCallbackType : int { SYSTEM_CALLBACKTYPE_DEVICELISTCHANGED = 0 };
enum ChannelCallbackType : int { CHANNEL_CALLBACKTYPE_END = 0 };

// Memory types passed to the memory callbacks.
enum : unsigned int {
    MEMORY_NORMAL = 0, MEMORY_STREAM_FILE = 1, MEMORY_STREAM_DECODE = 2, MEMORY_SAMPLEDATA = 4,
    MEMORY_DSP_BUFFER = 8, MEMORY_ALL = 0xFFFFFFFF,
};

struct Vector { float x, y, z; };
struct GUID { uint32_t data1; uint16_t data2, data3; uint8_t data4[8]; };

class System;
class Sound;
class Channel;
class ChannelGroup;
class DSP;
class DSPConnection;
class Reverb;

// ---- callbacks -----------------------------------------------------------------------------
// Memory: any thread of the layer. Every block the layer keeps for sample data, stream buffers
// and unit buffers comes from these.
typedef void* (*MemoryAllocCallback)(unsigned int size, unsigned int type);
typedef void* (*MemoryReallocCallback)(void* ptr, unsigned int size, unsigned int type);
typedef void (*MemoryFreeCallback)(void* ptr, unsigned int type);
// Files: the thread that reads the sound (caller of createSound, loader thread, stream thread).
typedef Result (*FileOpenCallback)(const char* name, int unicode, unsigned int* filesize, void** handle, void** userdata);
typedef Result (*FileCloseCallback)(void* handle, void* userdata);
typedef Result (*FileReadCallback)(void* handle, void* buffer, unsigned int sizebytes, unsigned int* bytesread, void* userdata);
typedef Result (*FileSeekCallback)(void* handle, unsigned int pos, void* userdata);
// System and channel callbacks run inside System::update (end also inside Channel::stop).
typedef Result (*SystemCallback)(System* system, SystemCallbackType type, void* data1, void* data2);
typedef Result (*ChannelCallback)(Channel channel, ChannelCallbackType type, void* data1, void* data2);
// Roll-off: inside update, for channels whose 3D state changed. Returns the distance gain.
typedef float (*RolloffCallback)(Channel channel, float distance);
// PCM callbacks of user sounds: inside createSound (non-streamed) or on the stream thread.
typedef Result (*SoundPCMReadCallback)(Sound* sound, void* data, unsigned int datalen);
typedef Result (*SoundPCMSetPosCallback)(Sound* sound, int subsound, unsigned int position, TimeUnit postype);
// Started threads of the layer call this first (name of the thread), so that the engine can
// attach them to its script runtime.
typedef void (*ThreadStartHook)(const char* name);
void SetThreadStartHook(ThreadStartHook hook);
// ... and this last, on the same thread just before it ends (to detach what the start hook
// attached).
typedef void (*ThreadEndHook)(const char* name);
void SetThreadEndHook(ThreadEndHook hook);

// ---- records -------------------------------------------------------------------------------
struct CreateSoundExInfo {
    int cbsize;                     // sizeof(CreateSoundExInfo)
    unsigned int length;            // bytes of data (memory, raw, user sounds)
    unsigned int fileoffset;
    int numchannels;
    int defaultfrequency;
    SoundFormat format;
    unsigned int decodebuffersize;  // frames per PCM read of a user stream
    SoundPCMReadCallback pcmreadcallback;
    SoundPCMSetPosCallback pcmsetposcallback;
    SoundType suggestedsoundtype;
    FileOpenCallback useropen;      // these four win over the system's
    FileCloseCallback userclose;
    FileReadCallback userread;
    FileSeekCallback userseek;
    void* userdata;
};

// Environmental reverb (millibels for levels, seconds for times).
struct ReverbProperties {
    int Instance;
    int Environment;
    float EnvDiffusion;
    int Room;
    int RoomHF;
    int RoomLF;
    float DecayTime;
    float DecayHFRatio;
    float DecayLFRatio;
    int Reflections;
    float ReflectionsDelay;
    int Reverb;
    float ReverbDelay;
    float ModulationTime;
    float ModulationDepth;
    float HFReference;
    float LFReference;
    float Diffusion;
    float Density;
    unsigned int Flags;
};
static_assert(sizeof(ReverbProperties) == 80, "the engine copies this record as 80 bytes");

// What a channel sends: Direct to its group, Room (millibels) to the "SFX Reverb" unit.
struct ReverbChannelProperties {
    int Direct;
    int Room;
    unsigned int Flags;
    DSP* ConnectionPoint;
};

struct DSPState {
    DSP* instance;
    void* plugindata;
};
typedef Result (*DSPCreateCallback)(DSPState* state);
typedef Result (*DSPReleaseCallback)(DSPState* state);
typedef Result (*DSPResetCallback)(DSPState* state);
// Mixer thread. in holds length frames of inchannels; out takes length frames of outchannels.
typedef Result (*DSPReadCallback)(DSPState* state, float* inbuffer, float* outbuffer, unsigned int length, int inchannels, int outchannels);
typedef Result (*DSPSetPositionCallback)(DSPState* state, unsigned int pos);
typedef Result (*DSPSetParamCallback)(DSPState* state, int index, float value);
typedef Result (*DSPGetParamCallback)(DSPState* state, int index, float* value, char* valuestr);

struct DSPParameterDesc {
    float min, max, defaultval;
    char name[16];
    char label[16];
    const char* description;
};

struct DSPDescription {
    char name[32];
    unsigned int version;
    int channels;   // 0: the unit takes its input's channel count
    DSPCreateCallback create;
    DSPReleaseCallback release;
    DSPResetCallback reset;
    DSPReadCallback read;
    DSPSetPositionCallback setposition;
    int numparameters;
    DSPParameterDesc* paramdesc;
    DSPSetParamCallback setparameter;
    DSPGetParamCallback getparameter;
    void* userdata;
};

// Test hooks: the kinds of call a test can make fail once.
enum TestCallKind : int { TESTCALL_PLAYSOUND = 0, TESTCALL_CREATESOUND, TESTCALL_SETSOFTWAREFORMAT, TESTCALL_INIT, TESTCALL_RECORDSTART, TESTCALL_CHANNELSETMODE, TESTCALL_CHANNELGETPOSITION, TESTCALL_COUNT };

// Set before System_Create; the layer allocates its buffers only through these.
Result Memory_Initialize(void* poolmem, int poollen, MemoryAllocCallback useralloc, MemoryReallocCallback userrealloc, MemoryFreeCallback userfree, unsigned int memtypeflags);
Result System_Create(System** system);
Result Debug_SetLevel(unsigned int level);

// ---- objects -------------------------------------------------------------------------------
class System {
public:
    Result release();
    // Settings before init.
    Result setOutput(OutputType output);
    Result getOutput(OutputType* output);
    Result getNumDrivers(int* numdrivers);
    Result getDriverInfo(int id, char* name, int namelen, GUID* guid);
    Result getDriverCaps(int id, Caps* caps, int* controlpaneloutputrate, SpeakerMode* controlpanelspeakermode);
    Result setDriver(int driver);   // also while running
    Result getDriver(int* driver);
    Result setSoftwareChannels(int numsoftwarechannels);
    Result getSoftwareChannels(int* numsoftwarechannels);
    Result setSoftwareFormat(int samplerate, SoundFormat format, int numoutputchannels, int maxinputchannels, int resamplemethod);
    Result getSoftwareFormat(int* samplerate, SoundFormat* format, int* numoutputchannels, int* maxinputchannels, int* resamplemethod, int* bits);
    Result setDSPBufferSize(unsigned int bufferlength, int numbuffers);
    Result getDSPBufferSize(unsigned int* bufferlength, int* numbuffers);
    Result setFileSystem(FileOpenCallback useropen, FileCloseCallback userclose, FileReadCallback userread, FileSeekCallback userseek, int blockalign);
    Result setSpeakerMode(SpeakerMode speakermode);
    Result getSpeakerMode(SpeakerMode* speakermode);
    Result setCallback(SystemCallback callback);
    Result setStreamBufferSize(unsigned int filebuffersize, TimeUnit filebuffersizetype);
    Result set3DRolloffCallback(RolloffCallback callback);
    Result set3DSettings(float dopplerscale, float distancefactor, float rolloffscale);
    Result get3DSettings(float* dopplerscale, float* distancefactor, float* rolloffscale);
    Result setWavWriterPath(const char* path);   // OUTPUT_WAVWRITER's file
    Result init(int maxchannels, unsigned int flags, void* extradriverdata);
    Result close();
    Result update();
    // Frames each update mixes with OUTPUT_NOSOUND_NRT (default: the DSP buffer length).
    Result setNonRealTimeFrames(unsigned int frames);

    // Holds the mixer off until the matching unlockDSP: the calls between run against one
    // state under one hold of the API lock instead of one each, and a block is mixed before or
    // after them, never in between. Nestable, on one thread; keep the hold short (the mixer
    // waits for it) and never wait inside it for another thread of the layer.
    Result lockDSP();
    Result unlockDSP();   // ERR_INVALID_PARAM from a thread that holds no lockDSP
    Result getDSPClock(unsigned int* hi, unsigned int* lo);
    Result set3DListenerAttributes(int listener, const Vector* pos, const Vector* vel, const Vector* forward, const Vector* up);
    Result get3DListenerAttributes(int listener, Vector* pos, Vector* vel, Vector* forward, Vector* up);
    Result getChannelsPlaying(int* channels);

    Result createSound(const char* name_or_data, Mode mode, CreateSoundExInfo* exinfo, Sound** sound);
    Result createStream(const char* name_or_data, Mode mode, CreateSoundExInfo* exinfo, Sound** sound);
    Result createDSP(const DSPDescription* description, DSP** dsp);
    Result createDSPByType(DSPType type, DSP** dsp);
    Result createChannelGroup(const char* name, ChannelGroup** channelgroup);
    Result createReverb(Reverb** reverb);
    Result playSound(ChannelIndex channelid, Sound* sound, bool paused, Channel* channel);
    Result playDSP(ChannelIndex channelid, DSP* dsp, bool paused, Channel* channel);
    Result getChannel(int channelid, Channel* channel);
    Result getMasterChannelGroup(ChannelGroup** channelgroup);
    Result setReverbProperties(const ReverbProperties* prop);   // the ambient reverb
    Result getReverbProperties(ReverbProperties* prop);

    Result getRecordNumDrivers(int* numdrivers);
    Result getRecordDriverInfo(int id, char* name, int namelen, GUID* guid);
    Result getRecordDriverCaps(int id, Caps* caps, int* minfrequency, int* maxfrequency);
    Result recordStart(int id, Sound* sound, bool loop);
    Result recordStop(int id);
    Result getRecordPosition(int id, unsigned int* position);
    Result isRecording(int id, bool* recording);

    Result setUserData(void* userdata);
    Result getUserData(void** userdata);

    // Test hooks.
    Result testHoldOpening(int updates);                 // non-blocking opens stay loading for N updates
    Result testFailNextCall(TestCallKind kind, Result result);
    Result testCaptureOutput(bool enable);   // keep what the non-real-time output mixes
    Result testTakeOutput(float* buffer, unsigned int maxframes, unsigned int* frames);

protected:
    System() = default;
    ~System() = default;
};

class Sound {
public:
    Result release();
    Result getSystemObject(System** system);
    Result lock(unsigned int offset, unsigned int length, void** ptr1, void** ptr2, unsigned int* len1, unsigned int* len2);
    Result unlock(void* ptr1, void* ptr2, unsigned int len1, unsigned int len2);
    Result setDefaults(float frequency, float volume, float pan, int priority);
    Result getDefaults(float* frequency, float* volume, float* pan, int* priority);
    Result getName(char* name, int namelen);
    Result getLength(unsigned int* length, TimeUnit lengthtype);
    Result getFormat(SoundType* type, SoundFormat* format, int* channels, int* bits);
    Result getNumSubSounds(int* numsubsounds);
    Result getSubSound(int index, Sound** subsound);
    Result getOpenState(OpenState* openstate, unsigned int* percentbuffered, bool* starving);
    Result setMode(Mode mode);
    Result getMode(Mode* mode);
    Result setLoopPoints(unsigned int loopstart, TimeUnit loopstarttype, unsigned int loopend, TimeUnit loopendtype);
    Result getLoopPoints(unsigned int* loopstart, TimeUnit loopstarttype, unsigned int* loopend, TimeUnit loopendtype);
    Result setUserData(void* userdata);
    Result getUserData(void** userdata);

protected:
    Sound() = default;
    ~Sound() = default;
};

class Channel {
public:
    Channel() = default;
    // The engine holds channels where it once held pointers: `channel->stop()` reads as before.
    Channel* operator->() { return this; }
    const Channel* operator->() const { return this; }
    bool operator==(const Channel& o) const { return m_System == o.m_System && m_Slot == o.m_Slot && m_Generation == o.m_Generation; }
    bool operator!=(const Channel& o) const { return !(*this == o); }
    explicit operator bool() const { return m_System != nullptr; }

    Result getSystemObject(System** system) const;
    Result stop();
    Result setPaused(bool paused);
    Result getPaused(bool* paused) const;
    Result setVolume(float volume);
    Result getVolume(float* volume) const;
    Result setFrequency(float frequency);
    Result getFrequency(float* frequency) const;
    Result setPan(float pan);
    Result getPan(float* pan) const;
    Result setMute(bool mute);
    Result getMute(bool* mute) const;
    Result setPriority(int priority);
    Result getPriority(int* priority) const;
    Result setMode(Mode mode);
    Result getMode(Mode* mode) const;
    Result setLoopCount(int loopcount);
    Result setPosition(unsigned int position, TimeUnit postype);
    Result getPosition(unsigned int* position, TimeUnit postype) const;
    Result setChannelGroup(ChannelGroup* group);
    Result getChannelGroup(ChannelGroup** group) const;
    Result setReverbProperties(const ReverbChannelProperties* prop);
    Result getReverbProperties(ReverbChannelProperties* prop) const;
    Result setDelay(DelayType delaytype, unsigned int delayhi, unsigned int delaylo);
    Result getDelay(DelayType delaytype, unsigned int* delayhi, unsigned int* delaylo) const;
    Result set3DAttributes(const Vector* pos, const Vector* vel);
    Result get3DAttributes(Vector* pos, Vector* vel) const;
    Result set3DMinMaxDistance(float mindistance, float maxdistance);
    Result get3DMinMaxDistance(float* mindistance, float* maxdistance) const;
    Result set3DConeOrientation(const Vector* orientation);
    Result get3DConeOrientation(Vector* orientation) const;
    Result set3DConeSettings(float insideangle, float outsideangle, float outsidevolume);
    Result set3DDopplerLevel(float level);
    Result get3DDopplerLevel(float* level) const;
    Result set3DPanLevel(float level);
    Result get3DPanLevel(float* level) const;
    Result set3DSpread(float angle);
    Result get3DSpread(float* angle) const;
    Result setUserData(void* userdata);
    Result getUserData(void** userdata) const;
    Result setCallback(ChannelCallback callback);
    Result isPlaying(bool* isplaying) const;
    Result isVirtual(bool* isvirtual) const;
    Result getAudibility(float* audibility) const;
    Result getCurrentSound(Sound** sound) const;
    Result getIndex(int* index) const;

private:
    friend struct Engine;
    Channel(System* system, uint32_t slot, uint32_t generation) : m_System(system), m_Slot(slot), m_Generation(generation) {}
    System* m_System = nullptr;
    uint32_t m_Slot = 0;
    uint32_t m_Generation = 0;
};

class ChannelGroup {
public:
    Result release();
    Result getSystemObject(System** system);
    Result setVolume(float volume);
    Result getVolume(float* volume);
    Result setMute(bool mute);
    Result getMute(bool* mute);
    Result setPitch(float pitch);
    Result getPitch(float* pitch);
    Result setPaused(bool paused);
    Result setAudibilityFactor(float factor);   // ranks voices only; the group's gain is its fader's
    Result getAudibilityFactor(float* factor);
    Result addGroup(ChannelGroup* group);
    Result getNumGroups(int* numgroups);
    Result getGroup(int index, ChannelGroup** group);
    Result getParentGroup(ChannelGroup** group);
    Result getNumChannels(int* numchannels);
    Result getChannel(int index, Channel* channel);
    Result getDSPHead(DSP** dsp);
    Result addDSP(DSP* dsp, DSPConnection** connection);
    Result getName(char* name, int namelen);
    Result getWaveData(float* wavearray, int numvalues, int channeloffset);
    Result getSpectrum(float* spectrumarray, int numvalues, int channeloffset, FFTWindow windowtype);
    Result setUserData(void* userdata);
    Result getUserData(void** userdata);

protected:
    ChannelGroup() = default;
    ~ChannelGroup() = default;
};

class DSP {
public:
    Result release();
    Result getSystemObject(System** system);
    Result addInput(DSP* target, DSPConnection** connection);
    Result disconnectFrom(DSP* target);
    Result disconnectAll(bool inputs, bool outputs);
    Result remove();
    Result getNumInputs(int* numinputs);
    Result getNumOutputs(int* numoutputs);
    Result getInput(int index, DSP** input, DSPConnection** inputconnection);
    Result getOutput(int index, DSP** output, DSPConnection** outputconnection);
    Result setActive(bool active);
    Result getActive(bool* active);
    Result setBypass(bool bypass);
    Result getBypass(bool* bypass);
    Result reset();
    Result setParameter(int index, float value);
    Result getParameter(int index, float* value, char* valuestr, int valuestrlen);
    Result getNumParameters(int* numparams);
    Result getInfo(char* name, unsigned int* version, int* channels, int* configwidth, int* configheight);
    Result getType(DSPType* type);
    Result setUserData(void* userdata);
    Result getUserData(void** userdata);

protected:
    DSP() = default;
    ~DSP() = default;
};

class DSPConnection {
public:
    Result getInput(DSP** input);
    Result getOutput(DSP** output);
    Result setMix(float volume);
    Result getMix(float* volume);

protected:
    DSPConnection() = default;
    ~DSPConnection() = default;
};

class Reverb {
public:
    Result release();
    Result set3DAttributes(const Vector* position, float mindistance, float maxdistance);
    Result get3DAttributes(Vector* position, float* mindistance, float* maxdistance);
    Result setProperties(const ReverbProperties* properties);
    Result getProperties(ReverbProperties* properties);
    Result setActive(bool active);
    Result getActive(bool* active);

protected:
    Reverb() = default;
    ~Reverb() = default;
};

}  // namespace SoundSystem
