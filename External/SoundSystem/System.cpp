/*
 * Carries out the calls on System: settings first, then init, a regular update, and close and
 * release at the end. The state lives in the SystemImpl behind the public pointer, and nearly all
 * access to it goes through one recursive mutex, api, so that calls may nest. Settings that fix
 * buffer sizes or the output type are refused once init has succeeded, because init sizes the
 * buffers and starts the workers and the output from them. From then on update recomputes 3D
 * state, delivers ended channels and watches the device list; in non-real-time mode it also does
 * the mixing.
 */
#include "External/SoundSystem/Engine.h"

#include "Host/Audio/AudioDevices.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace SoundSystem {


namespace {
// Modes without a case of their own, such as SPEAKERMODE_RAW and SPEAKERMODE_PROLOGIC, count as
// two channels.
int SpeakerChannels(SpeakerMode m)
{
    switch (m) {
    case SPEAKERMODE_MONO: return 1;
    case SPEAKERMODE_QUAD: return 4;
    case SPEAKERMODE_SURROUND: return 5;
    case SPEAKERMODE_5POINT1: return 6;
    case SPEAKERMODE_7POINT1: return 8;
    default: return 2;
    }
}

// The one override of the output the layer reads from outside: DERUD_AUDIO_OUTPUT is "device",
// "silent", "wav" or "wav:PATH", or "nrt" or "nrt:PATH" (the non-real-time mix, written to PATH
// as well). The command-line option of the same meaning, "-audio-output VALUE", is read from the
// process's own command line.
bool OutputOverride(OutputType& type, std::string& wavPath, std::string& nrtWavPath)
{
    // The environment is read first and the command line may replace it, so the option wins over
    // the variable.
    std::string value;
    if (const char* env = std::getenv("DERUD_AUDIO_OUTPUT"))
        value = env;
    // The kernel gives the arguments here with a zero byte after each, which lets the layer see
    // them without being handed argv. The file is read in pieces until fread returns 0, since its
    // length is not known beforehand.
    if (FILE* f = std::fopen("/proc/self/cmdline", "rb")) {
        std::string cmd;
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
            cmd.append(buf, n);
        std::fclose(f);
        std::vector<std::string> args;
        size_t p = 0;
        while (p < cmd.size()) {
            size_t e = cmd.find('\0', p);
            // The last argument may lack its closing zero byte and then runs to the end. The text
            // "game\0-audio-output\0silent\0" gives three arguments and the value "silent".
            if (e == std::string::npos)
                e = cmd.size();
            args.push_back(cmd.substr(p, e - p));
            p = e + 1;
        }
        // An option that stands last has no value and is skipped. Comparing i + 1 also keeps an
        // empty list from underflowing the bound. The loop does not stop at a match, so the last
        // of several options counts.
        for (size_t i = 0; i + 1 < args.size(); ++i)
            if (args[i] == "-audio-output")
                value = args[i + 1];
    }
    if (value.empty())
        return false;
    if (value == "device")
        type = OUTPUT_DEVICE;
    else if (value == "silent")
        type = OUTPUT_NOSOUND;
    else if (value == "nrt")
        type = OUTPUT_NOSOUND_NRT;
    else if (value.rfind("nrt:", 0) == 0 && value.size() > 4) {
        // The test asks for at least one character after the colon, so the path is never empty
        // here.
        type = OUTPUT_NOSOUND_NRT;
        nrtWavPath = value.substr(4);
    }
    else if (value.rfind("wav", 0) == 0) {
        type = OUTPUT_WAVWRITER;
        // Without a path after the colon wavPath keeps what setWavWriterPath stored; "wav:out.wav"
        // replaces it with "out.wav".
        if (value.size() > 4 && value[3] == ':')
            wavPath = value.substr(4);
    } else
        return false;
    return true;
}

// The getters that hand out one setting as it is: the out parameter checked first, then read
// under the api lock.
template <typename Out, typename Field>
Result GetSetting(System* system, Out* out, Field SystemImpl::*field)
{
    auto* s = Impl(system);
    if (!out)
        return ERR_INVALID_PARAM;
    std::lock_guard<std::recursive_mutex> l(s->api);
    *out = s->*field;
    return OK;
}

// The setters of one setting that only counts at init: refused once initialized, then a value
// out of range is refused, both under the api lock.
template <typename Field>
Result SetBeforeInit(System* system, Field value, bool inRange, Field SystemImpl::*field)
{
    auto* s = Impl(system);
    std::lock_guard<std::recursive_mutex> l(s->api);
    if (s->initialized)
        return ERR_INITIALIZED;
    if (!inRange)
        return ERR_INVALID_PARAM;
    s->*field = value;
    return OK;
}
}  // namespace

// Copies at most namelen - 1 bytes and always ends them with a zero: "Speakers" with a namelen of
// 5 becomes "Spea". A null buffer or a length of 0 or less means that the caller does not want the
// name.
void CopyDeviceName(const std::string& deviceName, char* name, int namelen)
{
    if (!name || namelen <= 0)
        return;
    size_t n = std::min(deviceName.size(), size_t(namelen - 1));
    std::memcpy(name, deviceName.data(), n);
    name[n] = 0;
}

// A stable identifier: the same device keeps it across runs.
void DeviceGuid(const std::string& deviceName, int id, GUID* guid)
{
    if (!guid)
        return;
    // Clears the whole struct first, so fields not set below are 0 and two GUIDs can be compared
    // byte by byte.
    std::memset(guid, 0, sizeof *guid);
    uint32_t h = 2166136261u;
    // Folds the name into 32 bits, with the multiplication wrapping as unsigned arithmetic does.
    // The cast to uint8_t keeps a negative char from spreading its sign into the upper bits, which
    // would make the result depend on the platform's char.
    for (char c : deviceName)
        h = (h ^ uint8_t(c)) * 16777619u;
    guid->data1 = h;
    // The id tells apart two devices that carry the same name.
    guid->data2 = uint16_t(id);
}

// Builds the fixed part of the graph, the root unit with the master group's head and the reverb
// connected to it, which has to exist before anything else can be attached. The caller gets the
// pointer only after all of that is in place.
Result System_Create(System** system)
{
    if (!system)
        return ERR_INVALID_PARAM;
    // The nothrow form gives null on a failed allocation, which the next check turns into
    // ERR_MEMORY.
    auto* s = new (std::nothrow) SystemImpl();
    if (!s)
        return ERR_MEMORY;
    s->root = s->newUnit(UnitKind::Root, "Root");
    s->sfxReverb = s->newUnit(UnitKind::SfxReverb, "SFX Reverb");
    s->master = s->newGroup("Master");
    s->connect(s->root, s->master->head);
    s->connect(s->root, s->sfxReverb);
    s->ambient.Room = -10000;   // no ambient reverb until one is set
    s->ambient.RoomHF = -10000;
    s->ambient.DecayTime = 1.0f;
    s->ambient.DecayHFRatio = 1.0f;
    s->ambient.Diffusion = 100;
    s->ambient.Density = 100;
    s->ambient.HFReference = 5000;
    s->ambient.LFReference = 250;
    s->ambient.Environment = -1;
    *system = s;
    return OK;
}

// Ends the system and frees it together with the objects it still holds. Neither the System
// pointer nor pointers to those objects may be used afterwards.
Result System::release()
{
    auto* s = Impl(this);
    // Has to come first: close() joins the mixer thread, which could otherwise still be using the
    // units freed below. It takes the lock itself and does nothing on a system that was not
    // initialized.
    close();
    {
        std::lock_guard<std::recursive_mutex> l(s->api);
        // The loop ends only because destroySound takes the sound out of the list; a for loop over
        // the list would be upset by that removal.
        while (!s->sounds.empty())
            s->destroySound(s->sounds.back());
        for (ChannelGroupImpl* g : s->groups)
            delete g;
        s->groups.clear();
        for (DSPImpl* d : s->dsps)
            s->freeUnit(d);
        s->dsps.clear();
        s->freeReleased();
        for (ReverbImpl* r : s->reverbs)
            delete r;
        s->reverbs.clear();
    }
    // Outside the block above on purpose: the mutex is a member of s, and the guard must have
    // unlocked it before it is destroyed.
    delete s;
    return OK;
}

// Hands out a failure planted by testFailNextCall and clears it in the same step, so it hits one
// call and the next goes through. Callers hold the api lock.
Result SystemImpl::takeFailure(TestCallKind kind)
{
    Result r = failNext[kind];
    failNext[kind] = OK;
    return r;
}

Result System::testHoldOpening(int updates)
{
    auto* s = Impl(this);
    std::lock_guard<std::recursive_mutex> l(s->api);
    s->holdOpening = std::max(0, updates);
    return OK;
}

Result System::testFailNextCall(TestCallKind kind, Result result)
{
    auto* s = Impl(this);
    // The kind indexes failNext, so it is checked before use. Passing OK as the result takes back
    // a failure that has not been used up yet.
    if (kind < 0 || kind >= TESTCALL_COUNT)
        return ERR_INVALID_PARAM;
    std::lock_guard<std::recursive_mutex> l(s->api);
    s->failNext[kind] = result;
    return OK;
}

Result System::setOutput(OutputType output)
{
    return SetBeforeInit(this, output, output >= OUTPUT_AUTODETECT && output <= OUTPUT_NOSOUND_NRT, &SystemImpl::output);
}

Result System::getOutput(OutputType* output)
{
    auto* s = Impl(this);
    if (!output)
        return ERR_INVALID_PARAM;
    std::lock_guard<std::recursive_mutex> l(s->api);
    *output = s->initialized ? s->activeOutput : s->output;
    return OK;
}

Result System::getNumDrivers(int* numdrivers)
{
    auto* s = Impl(this);
    if (!numdrivers)
        return ERR_INVALID_PARAM;
    std::lock_guard<std::recursive_mutex> l(s->api);
    OutputType t = s->initialized ? s->activeOutput : s->output;
    // Autodetection counts as a device here, so before init the caller sees the real device list,
    // which may be empty.
    if (t == OUTPUT_AUTODETECT || t == OUTPUT_DEVICE)
        *numdrivers = HostAudio::CurrentBackend().outputCount();
    else
        *numdrivers = 1;   // the silent, file and non-real-time outputs have one driver each
    return OK;
}

Result System::getDriverInfo(int id, char* name, int namelen, GUID* guid)
{
    auto* s = Impl(this);
    std::lock_guard<std::recursive_mutex> l(s->api);
    int count = 0;
    // Locks api a second time on this thread, which the recursive mutex allows. Holding it across
    // both steps keeps the output type from changing between the count and the lookup.
    getNumDrivers(&count);
    if (id < 0 || id >= count)
        return ERR_INVALID_PARAM;
    OutputType t = s->initialized ? s->activeOutput : s->output;
    std::string n = (t == OUTPUT_AUTODETECT || t == OUTPUT_DEVICE) ? HostAudio::CurrentBackend().outputInfo(id).name : std::string("No sound");
    CopyDeviceName(n, name, namelen);
    DeviceGuid(n, id, guid);
    return OK;
}

Result System::getDriverCaps(int id, Caps* caps, int* rate, SpeakerMode* mode)
{
    auto* s = Impl(this);
    std::lock_guard<std::recursive_mutex> l(s->api);
    int count = 0;
    getNumDrivers(&count);
    if (id < 0 || id >= count)
        return ERR_INVALID_PARAM;
    OutputType t = s->initialized ? s->activeOutput : s->output;
    // For outputs without a device this stays as constructed, and the rate and mode below come
    // from the defaults of DeviceInfo.
    HostAudio::DeviceInfo info;
    if (t == OUTPUT_AUTODETECT || t == OUTPUT_DEVICE)
        info = HostAudio::CurrentBackend().outputInfo(id);
    if (caps)
        *caps = CAPS_OUTPUT_FORMAT_PCM16 | CAPS_OUTPUT_FORMAT_PCMFLOAT;
    if (rate)
        *rate = info.rate;
    // Rounded down to a layout that the channel count can fill: 6 and 7 channels give 5.1, 8 or
    // more give 7.1, and 2 to 5 give stereo.
    if (mode)
        *mode = info.channels == 1 ? SPEAKERMODE_MONO : info.channels >= 8 ? SPEAKERMODE_7POINT1 : info.channels >= 6 ? SPEAKERMODE_5POINT1 : SPEAKERMODE_STEREO;
    return OK;
}

Result System::setDriver(int driver)
{
    auto* s = Impl(this);
    std::lock_guard<std::recursive_mutex> l(s->api);
    int count = 0;
    getNumDrivers(&count);
    // max(1, count) lets driver 0 be chosen even when no device is present. -1 asks for the
    // default and is stored as 0.
    if (driver < -1 || driver >= std::max(1, count))
        return ERR_INVALID_PARAM;
    if (driver == -1)
        driver = 0;
    // Before init the choice is merely noted, for startOutput to use later; asking for the driver
    // already in use does not interrupt the sound.
    if (!s->initialized || driver == s->driver) {
        s->driver = driver;
        return OK;
    }
    // While running: reopen the output on the new driver; on failure the old one is restored.
    int old = s->driver;
    s->stopOutput();
    s->driver = driver;
    if (s->startOutput() == OK)
        return OK;
    s->stopOutput();
    s->driver = old;
    s->startOutput();
    return ERR_OUTPUT_INIT;
}

Result System::getDriver(int* driver) { return GetSetting(this, driver, &SystemImpl::driver); }

Result System::setSoftwareChannels(int n)
{
    return SetBeforeInit(this, n, n >= 0 && n <= 4095, &SystemImpl::softwareChannels);
}

Result System::getSoftwareChannels(int* n) { return GetSetting(this, n, &SystemImpl::softwareChannels); }

// Checks all arguments before it stores the first, so a refused call leaves the old settings
// whole. SOUND_FORMAT_NONE keeps the current format, and a maxinputchannels within range has no
// further effect.
Result System::setSoftwareFormat(int samplerate, SoundFormat format, int numoutputchannels, int maxinputchannels, int)
{
    auto* s = Impl(this);
    std::lock_guard<std::recursive_mutex> l(s->api);
    if (Result f = s->takeFailure(TESTCALL_SETSOFTWAREFORMAT))
        return f;
    if (s->initialized)
        return ERR_INITIALIZED;
    if (samplerate < 8000 || samplerate > 192000 || numoutputchannels < 0 || numoutputchannels > kMaxChannels || maxinputchannels < 0 || maxinputchannels > 16)
        return ERR_INVALID_PARAM;
    if (format != SOUND_FORMAT_NONE && BytesPerSample(format) == 0)
        return ERR_INVALID_PARAM;
    s->rate = samplerate;
    if (format != SOUND_FORMAT_NONE)
        s->outFormat = format;
    // setSpeakerMode writes the same field, so whichever of the two is called last decides the
    // channel count.
    if (numoutputchannels > 0)
        s->outChannels = numoutputchannels;   // 0: the speaker mode decides
    return OK;
}

Result System::getSoftwareFormat(int* samplerate, SoundFormat* format, int* numoutputchannels, int* maxinputchannels, int* resamplemethod, int* bits)
{
    auto* s = Impl(this);
    std::lock_guard<std::recursive_mutex> l(s->api);
    if (samplerate)
        *samplerate = s->rate;
    if (format)
        *format = s->outFormat;
    if (numoutputchannels)
        *numoutputchannels = s->outChannels;
    if (maxinputchannels)
        *maxinputchannels = kMaxChannels;
    if (resamplemethod)
        *resamplemethod = 1;   // linear
    // The storage size in bits, so SOUND_FORMAT_PCM24 gives 24 and SOUND_FORMAT_PCMFLOAT gives 32.
    if (bits)
        *bits = BytesPerSample(s->outFormat) * 8;
    return OK;
}

Result System::setDSPBufferSize(unsigned int bufferlength, int numbuffers)
{
    auto* s = Impl(this);
    std::lock_guard<std::recursive_mutex> l(s->api);
    // init multiplies the block length by the channel count to size its buffers, so the length
    // must not change under a running mixer.
    if (s->initialized)
        return ERR_INITIALIZED;
    if (bufferlength < 64 || bufferlength > kMaxBlock || numbuffers < 2 || numbuffers > 16)
        return ERR_INVALID_PARAM;
    s->blockFrames = bufferlength;
    s->numBuffers = numbuffers;
    return OK;
}

Result System::getDSPBufferSize(unsigned int* bufferlength, int* numbuffers)
{
    auto* s = Impl(this);
    std::lock_guard<std::recursive_mutex> l(s->api);
    if (bufferlength)
        *bufferlength = s->blockFrames;
    if (numbuffers)
        *numbuffers = s->numBuffers;
    return OK;
}

Result System::setFileSystem(FileOpenCallback o, FileCloseCallback c, FileReadCallback r, FileSeekCallback k, int)
{
    auto* s = Impl(this);
    std::lock_guard<std::recursive_mutex> l(s->api);
    if ((o || c || r || k) && !(o && c && r && k))
        return ERR_INVALID_PARAM;   // all four or none
    s->files = FileCallbacks{o, c, r, k};
    return OK;
}

Result System::setSpeakerMode(SpeakerMode mode)
{
    auto* s = Impl(this);
    std::lock_guard<std::recursive_mutex> l(s->api);   // both fields in one hold
    Result r = SetBeforeInit(this, mode, mode >= SPEAKERMODE_RAW && mode <= SPEAKERMODE_PROLOGIC, &SystemImpl::speakerMode);
    // Done only when the mode was accepted, so that a refused call leaves mode and channel count
    // matching.
    if (r == OK)
        s->outChannels = SpeakerChannels(mode);
    return r;
}

Result System::getSpeakerMode(SpeakerMode* mode) { return GetSetting(this, mode, &SystemImpl::speakerMode); }

Result System::setCallback(SystemCallback callback)
{
    auto* s = Impl(this);
    std::lock_guard<std::recursive_mutex> l(s->api);
    s->systemCallback = callback;
    return OK;
}

Result System::setStreamBufferSize(unsigned int size, TimeUnit type)
{
    if (size == 0 || (type != TIMEUNIT_MS && type != TIMEUNIT_PCM && type != TIMEUNIT_PCMBYTES && type != TIMEUNIT_RAWBYTES))
        return ERR_INVALID_PARAM;
    return OK;   // each stream keeps a ring of its own length; the file buffer is the decoder's
}

Result System::set3DRolloffCallback(RolloffCallback callback)
{
    auto* s = Impl(this);
    std::lock_guard<std::recursive_mutex> l(s->api);
    s->rolloffCallback = callback;
    // Walks all slots without asking whether they are in use; update() passes over those that are
    // not.
    for (ChannelSlot& c : s->slots)
        s->mark3D(c);
    return OK;
}

Result System::set3DSettings(float doppler, float distance, float rolloff)
{
    auto* s = Impl(this);
    // Written as negated comparisons so that a NaN is refused as well, since it fails every
    // comparison. Doppler and roll-off may be 0, but the distance factor must be above 0.
    if (!(doppler >= 0) || !(distance > 0) || !(rolloff >= 0))
        return ERR_INVALID_PARAM;
    std::lock_guard<std::recursive_mutex> l(s->api);
    s->dopplerScale = doppler;
    s->distanceFactor = distance;
    s->rolloffScale = rolloff;
    // These scales affect all channels, so the listener flag is used: it makes the next update
    // recompute every live channel, not just the marked ones.
    s->listenerChanged = true;
    return OK;
}

Result System::get3DSettings(float* doppler, float* distance, float* rolloff)
{
    auto* s = Impl(this);
    std::lock_guard<std::recursive_mutex> l(s->api);
    if (doppler)
        *doppler = s->dopplerScale;
    if (distance)
        *distance = s->distanceFactor;
    if (rolloff)
        *rolloff = s->rolloffScale;
    return OK;
}

Result System::setWavWriterPath(const char* path)
{
    auto* s = Impl(this);
    if (!path || !*path)
        return ERR_INVALID_PARAM;
    std::lock_guard<std::recursive_mutex> l(s->api);
    s->wavPath = path;
    return OK;
}

Result System::setNonRealTimeFrames(unsigned int frames)
{
    auto* s = Impl(this);
    std::lock_guard<std::recursive_mutex> l(s->api);
    // 0 is allowed and makes update() mix one block of blockFrames.
    s->nrtFrames = frames;
    return OK;
}

// Fixes the output type, sizes the buffers, then starts the workers and last the output. If the
// output does not start, the workers are stopped again and initialized goes back to false, so the
// caller may change settings and try once more.
Result System::init(int maxchannels, unsigned int, void*)
{
    auto* s = Impl(this);
    std::lock_guard<std::recursive_mutex> l(s->api);
    if (Result f = s->takeFailure(TESTCALL_INIT))
        return f;
    if (s->initialized)
        return ERR_INITIALIZED;
    if (maxchannels < 1 || maxchannels > 4095)
        return ERR_INVALID_PARAM;
    OutputType type = s->output;
    // Only the override sets this path, so one left from an earlier init must go. wavPath is kept,
    // because setWavWriterPath may have set it.
    s->nrtWavPath.clear();
    OutputOverride(type, s->wavPath, s->nrtWavPath);
    // Resolved after the override, which may have replaced autodetection. With no device present
    // the system runs silently and init does not fail for that.
    if (type == OUTPUT_AUTODETECT)
        type = HostAudio::CurrentBackend().outputCount() > 0 ? OUTPUT_DEVICE : OUTPUT_NOSOUND;
    s->activeOutput = type;
    s->maxChannels = maxchannels;
    s->slots.assign(size_t(maxchannels), ChannelSlot());
    s->any3DChanged = true;
    s->endsPending = 0;
    // Counted in samples, not frames: 1024 frames on 6 channels make 6144.
    size_t block = size_t(s->blockFrames) * size_t(s->outChannels);
    if (!s->reverbSend.allocate(block) || !s->reverbWet.allocate(block) || !s->silence.allocate(block))
        return ERR_MEMORY;
    // Units and groups can exist before init, the root and the master group at the least, and get
    // their buffers here, now that block length and channel count are fixed.
    for (DSPImpl* d : s->dsps)
        if (!s->ensureBuffers(d))
            return ERR_MEMORY;
    for (ChannelGroupImpl* g : s->groups)
        if (!g->accum.allocate(block) || !g->history.allocate(size_t(kWaveHistory) * size_t(s->outChannels)))
            return ERR_MEMORY;
    // Sized for kMaxBlock, the longest block setDSPBufferSize accepts, so it does not depend on
    // the current settings.
    s->scratch.assign(size_t(kMaxBlock + 4) * 2 * kMaxChannels, 0.0f);
    s->initialized = true;
    s->dspClock.store(0);
    s->startWorkers();
    Result r = s->startOutput();
    if (r != OK) {
        s->stopWorkers();
        s->initialized = false;
        return r;
    }
    // The starting point for update(), which reports a device list change when the count differs
    // from this.
    s->lastDeviceCount = HostAudio::CurrentBackend().outputCount();
    return OK;
}

Result System::close()
{
    auto* s = Impl(this);
    {
        // The lock is held just for this look at the flag and dropped before the output is
        // stopped. A system that is not initialized gives OK, so closing twice does no harm.
        std::lock_guard<std::recursive_mutex> l(s->api);
        if (!s->initialized)
            return OK;
    }
    s->stopOutput();   // joins the mixer thread: it must not hold the API lock meanwhile
    std::lock_guard<std::recursive_mutex> l(s->api);
    for (size_t i = 0; i < s->records.size(); ++i)
        recordStop(int(i));
    // The mixer is gone by now, so channels still playing cannot end by themselves and are ended
    // here.
    for (ChannelSlot& c : s->slots)
        if (c.inUse && !c.ended)
            s->endChannel(c, false);
    // Has to happen now: after this update() refuses to run, and ends still waiting would not be
    // delivered.
    s->deliverEnds();
    s->stopWorkers();
    s->initialized = false;
    return OK;
}

Result System::update()
{
    auto* s = Impl(this);
    std::lock_guard<std::recursive_mutex> l(s->api);
    if (!s->initialized)
        return ERR_UNINITIALIZED;
    // Opens held by the test hook count down here.
    for (SoundImpl* snd : s->sounds)
        if (snd->holdUpdates > 0)
            --snd->holdUpdates;
    // Roll-off and doppler of the channels whose 3D state changed (the roll-off callback runs here).
    // Cleared before the walk: a roll-off callback that changes a channel it has passed
    // leaves that channel for the next update, as it always did.
    if (s->any3DChanged || s->listenerChanged) {
        s->any3DChanged = false;
        for (uint32_t i = 0; i < s->slots.size(); ++i)
            if (s->slots[i].inUse && !s->slots[i].ended && (s->slots[i].changed3D || s->listenerChanged))
                s->update3D(i);
    }
    // Cleared after the walk, since the loop reads it for each slot; clearing it earlier would
    // leave unmarked channels with stale 3D values.
    s->listenerChanged = false;
    // Without a device to set the pace, each update moves the sound on by this many frames, on the
    // caller's thread. It comes before deliverEnds, so a channel that ends in this mix can be
    // reported in the same update.
    if (s->activeOutput == OUTPUT_NOSOUND_NRT)
        s->nrtMix(s->nrtFrames ? s->nrtFrames : s->blockFrames);
    s->commitRecording();
    s->deliverEnds();
    s->freeReleased();
    // The device list: a change calls the system callback here, on the caller's thread.
    if (s->activeOutput == OUTPUT_DEVICE) {
        int count = HostAudio::CurrentBackend().outputCount();
        if (count != s->lastDeviceCount) {
            // Stored before the callback runs, so an update() called from inside it does not
            // report the same change again. The callback runs with the api lock held; calls back
            // into the system work on this thread, while other threads wait.
            s->lastDeviceCount = count;
            if (s->systemCallback)
                s->systemCallback(this, SYSTEM_CALLBACKTYPE_DEVICELISTCHANGED, nullptr, nullptr);
        }
    }
    return OK;
}

// Returns with the api mutex still locked, so other threads' calls that need it wait until
// unlockDSP. Calls may nest, and each needs its own unlockDSP on the same thread.
Result System::lockDSP()
{
    auto* s = Impl(this);
    s->api.lock();
    // The depth needs no atomic, as the mutex just taken guards it. The owner is noted at the
    // first level only: two nested calls take the depth to 2 and store the id once.
    if (s->dspLockDepth++ == 0)
        s->dspLockOwner.store(std::this_thread::get_id());
    return OK;
}

Result System::unlockDSP()
{
    auto* s = Impl(this);
    // Read without the lock, which is why the owner is atomic. The check must come before the
    // unlock, because unlocking a mutex that another thread holds is undefined.
    if (s->dspLockOwner.load() != std::this_thread::get_id())
        return ERR_INVALID_PARAM;   // holds none (the holder's id is set only by the holder)
    // The owner is cleared while the mutex is still held; done after the unlock, it could wipe out
    // the id of a thread that had just taken it.
    if (--s->dspLockDepth == 0)
        s->dspLockOwner.store(std::thread::id());
    s->api.unlock();
    return OK;
}

Result System::getDSPClock(unsigned int* hi, unsigned int* lo)
{
    auto* s = Impl(this);
    // Loaded once, so both halves belong to the same moment: 0x100000005 gives hi 1 and lo 5. No
    // lock is taken, so a caller can read the clock while another thread holds api.
    uint64_t c = s->dspClock.load();
    if (hi)
        *hi = unsigned(c >> 32);
    if (lo)
        *lo = unsigned(c & 0xFFFFFFFFu);
    return OK;
}

Result System::set3DListenerAttributes(int listener, const Vector* pos, const Vector* vel, const Vector* forward, const Vector* up)
{
    auto* s = Impl(this);
    if (listener != 0)
        return ERR_INVALID_PARAM;
    std::lock_guard<std::recursive_mutex> l(s->api);
    // The channels' 3D state depends on these four alone: a listener set to where it already
    // is (every frame while it stands still) leaves them as they are.
    auto store = [s](Vector& held, const Vector* given) {
        // A null pointer means leave this one alone. The comparison is by bytes, so 0.0 against
        // -0.0 counts as a change and costs no more than one extra recomputation.
        if (given == nullptr || std::memcmp(&held, given, sizeof held) == 0)
            return;
        held = *given;
        s->listenerChanged = true;
    };
    store(s->listenerPos, pos);
    store(s->listenerVel, vel);
    store(s->listenerFwd, forward);
    store(s->listenerUp, up);
    return OK;
}

Result System::get3DListenerAttributes(int listener, Vector* pos, Vector* vel, Vector* forward, Vector* up)
{
    auto* s = Impl(this);
    if (listener != 0)
        return ERR_INVALID_PARAM;
    std::lock_guard<std::recursive_mutex> l(s->api);
    if (pos)
        *pos = s->listenerPos;
    if (vel)
        *vel = s->listenerVel;
    if (forward)
        *forward = s->listenerFwd;
    if (up)
        *up = s->listenerUp;
    return OK;
}

Result System::getChannelsPlaying(int* channels)
{
    auto* s = Impl(this);
    if (!channels)
        return ERR_INVALID_PARAM;
    std::lock_guard<std::recursive_mutex> l(s->api);
    int n = 0;
    // Adds 1 for a true condition and 0 otherwise. A channel that has ended but still occupies its
    // slot is not counted.
    for (const ChannelSlot& c : s->slots)
        n += c.inUse && !c.ended;
    *channels = n;
    return OK;
}

Result System::setReverbProperties(const ReverbProperties* prop)
{
    auto* s = Impl(this);
    if (!prop)
        return ERR_INVALID_PARAM;
    std::lock_guard<std::recursive_mutex> l(s->api);
    // The whole struct is copied, so the caller's own may go out of scope after the call.
    s->ambient = *prop;
    return OK;
}

Result System::getReverbProperties(ReverbProperties* prop) { return GetSetting(this, prop, &SystemImpl::ambient); }

Result System::setUserData(void* userdata)
{
    Impl(this)->userData = userdata;
    return OK;
}

Result System::getUserData(void** userdata)
{
    if (!userdata)
        return ERR_INVALID_PARAM;
    *userdata = Impl(this)->userData;
    return OK;
}

}  // namespace SoundSystem
