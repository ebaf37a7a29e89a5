/*
 * Implements the mixer's built-in effects as callbacks over interleaved float blocks, plus the
 * static definitions that expose them. Each callback finds its record in the state's effectdata,
 * so one function serves many instances; with a null record it passes audio through or does
 * nothing. Sends add into a side-chain buffer that receives and the ducking compressor read, so a
 * target hears what has been added by the time its own callback runs. Gains, levels and detectors
 * carry over from block to block in those records, which is why changes are ramped from the
 * previous value.
 */
#include "Runtime/Audio/mixer/AudioMixerDSPs.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Audio/AudioManager.h"

namespace audio
{
namespace mixer
{
// At a fraction of 1 the quadratic reaches 2, the same as the next exponent at fraction 0, so the
// curve has no jump between octaves. For x = -0.3, y is about -0.997, giving i = -1 and f = 0.003,
// and the result is about 0.501.
float FastPow10(float x)
{
    // Stored levels reach here unchecked: the exponent is kept where the conversion to int is
    // defined (past 128 the result is infinite anyway; NaN counts as the lowest level).
    float y = 3.322996f * x;
    // The test is negated so that NaN, for which each comparison is false, takes this branch as
    // well.
    if (!(y >= -127.0f))
        y = -127.0f;
    else if (y > 128.0f)
        y = 128.0f;
    const float i = std::floor(y);
    const float f = y - i;
    return std::ldexp(1.0f + f * (0.6822701f + 0.31772992f * f), int(i));
}

float DecibelsToGain(float decibels)
{
    // A NaN level fails the comparison and gives silence. -6 dB becomes FastPow10(-0.3), about
    // 0.501.
    return decibels > -80.0f ? FastPow10(0.05f * decibels) : 0.0f;
}

// The constants are per sample, so they hold for this sample rate only and must be computed again
// if it changes.
void SetupChannelGroupData(ChannelGroupData& data, int sampleRate)
{
    const float sr = float(sampleRate);
    data.rmsCoefficient = AudioMeasurement_GetTimeConstant(0.99f, 0.3f * sr);
    data.peakRelease = 1.0f - AudioMeasurement_GetTimeConstant(0.9f, 1.7f * sr);
    // Applied once per sample, this takes a held value down to about a third in one second.
    data.holdRelease = FastPow10(-0.5f / sr);
    // Two seconds of hold: 96000 samples at 48 kHz.
    data.holdSamples = int32_t(2.0f * sr);
}

namespace
{
// In-place processing needs no copy; memmove also allows buffers that overlap.
void CopyThrough(const float* in, float* out, size_t samples)
{
    if (in != out)
        std::memmove(out, in, samples * sizeof(float));
}

// One detector with its held value: a new maximum holds for holdSamples samples, then decays.
inline void Hold(float value, float& held, int32_t& counter, const ChannelGroupData& d)
{
    // An equal value does not restart the hold. The small constant added during decay keeps the
    // value out of the denormal range, where arithmetic can be very slow.
    if (value > held)
    {
        held = value;
        counter = d.holdSamples;
    }
    else if (counter > 0)
        --counter;
    else
        held = held * d.holdRelease + 1e-16f;
}

// Runs on the fader's output, so the meters show the level after the gain. RMS values are kept as
// mean squares, with no root taken. The four maxima are overwritten on each frame: after the block
// they describe the detectors at its last frame, across the metered channels.
void Meter(ChannelGroupData& d, const float* out, unsigned frames, int channels)
{
    // Channels past the eighth are not metered, but indexing below still steps by the full channel
    // count to stay on frame boundaries.
    const int metered = std::min(channels, kMaxMeteredChannels);
    const float a = d.rmsCoefficient;
    for (unsigned f = 0; f < frames; ++f)
    {
        float maxRms = 0, maxRmsHold = 0;
        for (int c = 0; c < metered; ++c)
        {
            ChannelMeter& m = d.channelMeters[c];
            const float x = out[size_t(f) * size_t(channels) + size_t(c)];
            m.rms += (x * x - m.rms) * a + 1e-16f;
            Hold(m.rms, m.rmsHold, m.rmsHoldCounter, d);
            maxRms = std::max(maxRms, m.rms);
            maxRmsHold = std::max(maxRmsHold, m.rmsHold);
        }
        d.maxRms = maxRms;
        d.maxRmsHold = maxRmsHold;
    }
    for (unsigned f = 0; f < frames; ++f)
    {
        float maxPeak = 0, maxPeakHold = 0;
        for (int c = 0; c < metered; ++c)
        {
            ChannelMeter& m = d.channelMeters[c];
            const float x = std::fabs(out[size_t(f) * size_t(channels) + size_t(c)]);
            // The peak rises at once and falls by a constant factor per sample.
            m.peak = x >= m.peak ? x : m.peak * d.peakRelease + 1e-16f;
            Hold(m.peak, m.peakHold, m.peakHoldCounter, d);
            maxPeak = std::max(maxPeak, m.peak);
            maxPeakHold = std::max(maxPeakHold, m.peakHold);
        }
        d.maxPeak = maxPeak;
        d.maxPeakHold = maxPeakHold;
    }
}

// Unlike the meter, this looks at all channels, so sound in a ninth channel still counts as sound.
void DetectSilence(ChannelGroupData& d, const float* out, unsigned frames, int channels)
{
    const float a = d.rmsCoefficient;
    float level = d.suspendLevel.load(std::memory_order_relaxed);
    for (unsigned f = 0; f < frames; ++f)
    {
        float p = 0;
        for (int c = 0; c < channels; ++c)
            p = std::max(p, std::fabs(out[size_t(f) * size_t(channels) + size_t(c)]));
        level += (p * p - level) * a + 1e-16f;
    }
    d.suspendLevel.store(level, std::memory_order_relaxed);
    // The main thread may re-arm or suspend meanwhile: count down only the value we read.
    int32_t countdown = d.suspendCountdown.load(std::memory_order_relaxed);
    // A failed exchange reloads countdown, so the loop retries with the other thread's value and
    // stops if that is 0 or -1. The result is held at 0: 1000 samples left and a block of 1024
    // give 0, never the -1 that marks suspension. Limiting frames first keeps the cast to int32_t
    // from turning negative.
    while (countdown >= 1 &&
           !d.suspendCountdown.compare_exchange_weak(countdown, std::max<int32_t>(0, countdown - int32_t(std::min(frames, 0x7FFFFFFFu))),
                                                     std::memory_order_relaxed))
    {
    }
}

// The zero fill and the size minus one leave a terminating NUL even when a name or unit is cut.
// The description is kept as a pointer, so it must outlive the definition, as a string literal
// does.
DerudAudioEffectParameterDefinition MakeParameter(const char* name, const char* unit, float min, float max, float def, float scale,
                                                  float exponent, const char* description)
{
    DerudAudioEffectParameterDefinition p{};
    std::strncpy(p.name, name, sizeof p.name - 1);
    std::strncpy(p.unit, unit, sizeof p.unit - 1);
    p.description = description;
    p.min = min;
    p.max = max;
    p.defaultval = def;
    p.displayscale = scale;
    p.displayexponent = exponent;
    return p;
}

// Entries must stay in the order of DuckingParameter, because the callbacks index this table with
// those values. The ranges are also what the set-parameter callback clamps to, and the lower limit
// of Ratio keeps the division in the process callback finite.
DerudAudioEffectParameterDefinition* DuckingParameters()
{
    static DerudAudioEffectParameterDefinition parameters[kDuckParameterCount] = {
        MakeParameter("Threshold", "dB", -80, 0, -10, 1, 1, "Sidechain threshold above which ducking is applied"),
        MakeParameter("Ratio", "%", 0.2f, 10, 2, 1, 1, "Ducking ratio"),
        MakeParameter("Attack Time", "s", 0, 10, 0.1f, 1, 3, "Attack time for sidechain level detector"),
        MakeParameter("Release Time", "s", 0, 10, 0.3f, 1, 3, "Release time for sidechain level detector"),
        MakeParameter("Make-up Gain", "dB", -80, 40, 0, 1, 1, "Make-up gain"),
        MakeParameter("Knee", "dB", 0, 50, 10, 1, 1, "Sharpness of compression curve knee"),
        MakeParameter("Sidechain Mix", "%", 0, 1, 1, 100, 1,
                      "Sidechain/source mix. If set to 100% the compressor detects level entirely from sidechain signal."),
    };
    return parameters;
}

// Callbacks not assigned here or by the caller stay null through the zero fill.
DerudAudioEffectDefinition MakeDefinition(const char* name, uint32_t flags, DerudAudioEffect_ProcessCallback process)
{
    DerudAudioEffectDefinition d{};
    d.structsize = sizeof(DerudAudioEffectDefinition);
    d.paramstructsize = sizeof(DerudAudioEffectParameterDefinition);
    d.flags = flags;
    std::strncpy(d.name, name, sizeof d.name - 1);
    d.process = process;
    return d;
}
}  // namespace

const DerudAudioEffectDefinition& GetDuckingDefinition()
{
    static const DerudAudioEffectDefinition definition = [] {
        DerudAudioEffectDefinition d = MakeDefinition("Duck Volume", kDerudAudioEffectFlags_IsSideChainTarget, AudioMixerDuckingProcessCallback);
        d.create = AudioMixerDuckingCreateCallback;
        d.release = AudioMixerDuckingDestroyCallback;
        d.setfloatparameter = AudioMixerDuckingSetParameterCallback;
        d.getfloatbuffer = AudioMixerDuckingGetFloatBufferCallback;
        d.numparameters = kDuckParameterCount;
        d.paramdefs = DuckingParameters();
        return d;
    }();
    return definition;
}

const DerudAudioEffectDefinition& GetReceiveDefinition()
{
    static const DerudAudioEffectDefinition definition =
        MakeDefinition("Receive", kDerudAudioEffectFlags_IsSideChainTarget, AudioMixerReceiveProcessCallback);
    return definition;
}

const DerudAudioEffectDefinition& GetSendDefinition()
{
    static const DerudAudioEffectDefinition definition = MakeDefinition("Send", 0, AudioMixerSendProcessCallback);
    return definition;
}

const DerudAudioEffectDefinition& GetEmbeddedFaderDefinition()
{
    static const DerudAudioEffectDefinition definition = MakeDefinition("EmbeddedFader", 0, AudioMixerFaderProcessCallback);
    return definition;
}

// Shares its callback with the embedded fader; what an instance does depends on the flags in its
// ChannelGroupData.
const DerudAudioEffectDefinition& GetVUFaderDefinition()
{
    static const DerudAudioEffectDefinition definition = MakeDefinition("VUFader", 0, AudioMixerFaderProcessCallback);
    return definition;
}

// Both buffers are walked with the output channel count, so the input must have the same layout.
int AudioMixerFaderProcessCallback(DerudAudioEffectState* state, float* in, float* out, unsigned int length, int, int outChannels)
{
    const size_t samples = size_t(length) * size_t(outChannels);
    auto* d = static_cast<ChannelGroupData*>(state->effectdata);
    if (d == nullptr || outChannels <= 0)
    {
        CopyThrough(in, out, samples);
        return 0;
    }
    const uint32_t flags = d->flags.load(std::memory_order_relaxed);
    const float gain = d->gain.load(std::memory_order_relaxed);
    // Without the flag, or with a target within 0.001 of unity, the block is copied unchanged. The
    // length test guards the division for the step.
    if ((flags & kChannelGroupApplyGain) && std::fabs(gain - 1.0f) >= 0.001f && length > 0)
    {
        float g = d->currentGain.load(std::memory_order_relaxed);
        // The gain moves linearly once per frame, equal for all its channels, to avoid a click.
        // From 0.75 to 0.25 over four frames the factors are 0.75, 0.625, 0.5 and 0.375; the
        // stored 0.25 starts the next block.
        const float step = (gain - g) / float(length);
        for (unsigned f = 0; f < length; ++f)
        {
            for (int c = 0; c < outChannels; ++c)
                out[size_t(f) * size_t(outChannels) + size_t(c)] = in[size_t(f) * size_t(outChannels) + size_t(c)] * g;
            g += step;
        }
        d->currentGain.store(g, std::memory_order_relaxed);
    }
    else
        CopyThrough(in, out, samples);
    if (flags & kChannelGroupMeter)
        Meter(*d, out, length, outChannels);
    if (flags & kChannelGroupDetectSilence)
        DetectSilence(*d, out, length, outChannels);
    return 0;
}

// The side-chain length must be read before effectdata is replaced, since the EffectRuntime is no
// longer reachable from the state afterwards. The new record belongs to the state until the
// destroy callback deletes it.
int AudioMixerDuckingCreateCallback(DerudAudioEffectState* state)
{
    auto* runtime = static_cast<EffectRuntime*>(state->effectdata);
    auto* ducking = new DuckingState();
    const DerudAudioEffectParameterDefinition* parameters = DuckingParameters();
    for (int i = 0; i < kDuckParameterCount; ++i)
        ducking->parameters[i].store(parameters[i].defaultval, std::memory_order_relaxed);
    ducking->sideChainLength = runtime != nullptr ? runtime->sideChainLength : 0;
    state->effectdata = ducking;
    return 0;
}

int AudioMixerDuckingDestroyCallback(DerudAudioEffectState* state)
{
    delete static_cast<DuckingState*>(state->effectdata);
    // Clearing the pointer makes later ducking callbacks take their null path.
    state->effectdata = nullptr;
    return 0;
}

int AudioMixerDuckingSetParameterCallback(DerudAudioEffectState* state, int index, float value)
{
    auto* ducking = static_cast<DuckingState*>(state->effectdata);
    // Unknown indices are ignored, yet still report 0.
    if (ducking == nullptr || index < 0 || index >= kDuckParameterCount)
        return 0;
    const DerudAudioEffectParameterDefinition& p = DuckingParameters()[index];
    // NaN becomes the minimum: no comparison holds for it, and it must not reach the detector.
    float clamped = value >= p.min ? value : p.min;
    if (clamped > p.max)
        clamped = p.max;
    ducking->parameters[index].store(clamped, std::memory_order_relaxed);
    return 0;
}

int AudioMixerDuckingGetFloatBufferCallback(DerudAudioEffectState* state, const char*, float* buffer, int numSamples)
{
    auto* ducking = static_cast<DuckingState*>(state->effectdata);
    if (ducking == nullptr || buffer == nullptr)
        return 0;
    // The detector level and the gain: never more values than the caller has room for.
    if (numSamples >= 1)
        buffer[0] = 10.0f * std::log10(ducking->envelope);
    if (numSamples >= 2)
        buffer[1] = 20.0f * std::log10(ducking->gain);
    return 0;
}

// One envelope follows all channels of the interleaved stream, so they share a detector and the
// stereo image is not split into separate compressors.
int AudioMixerDuckingProcessCallback(DerudAudioEffectState* state, float* in, float* out, unsigned int length, int inChannels, int)
{
    auto* s = static_cast<DuckingState*>(state->effectdata);
    const size_t n = size_t(length) * size_t(std::max(inChannels, 0));
    if (s == nullptr)
    {
        CopyThrough(in, out, n);
        return 0;
    }
    auto param = [&](int i) { return s->parameters[i].load(std::memory_order_relaxed); };
    const double sr = double(state->samplerate), ch = double(inChannels);
    // The envelope steps once per sample of any channel, so times are scaled by the channel count:
    // 0.1 s at 48 kHz stereo is 9600 steps.
    const double attack = double(param(kDuckAttackTime)) * sr * ch;
    const double release = double(param(kDuckReleaseTime)) * sr * ch;
    // After that many steps 1% of the distance to a constant level remains. A zero time gives 1,
    // which follows the level at once.
    const float ca = attack > 0 ? float(1.0 - std::pow(0.01, 1.0 / attack)) : 1.0f;
    const float cr = release > 0 ? float(1.0 - std::pow(0.01, 1.0 / release)) : 1.0f;
    const float knee = param(kDuckKnee);
    const float M = std::pow(10.0f, 0.05f * param(kDuckMakeupGain));
    // The envelope is a power, so threshold and knee use 0.1 per dB, while the make-up gain is an
    // amplitude and uses 0.05. Multiplying by T makes 1 mean "at the threshold".
    const float T = std::pow(10.0f, -0.1f * param(kDuckThreshold));
    const float K1 = std::pow(10.0f, -0.1f * knee), K2 = 1.0f / K1;
    // Exponent from power ratio to amplitude gain. Ratio 2 gives -0.25: 20 dB over the threshold
    // is r = 100 and g = 0.316, or -10 dB, leaving 10 dB over.
    const float E = 0.5f * (1.0f / param(kDuckRatio) - 1.0f);
    // Chosen so the knee curve meets the straight part: at r = K2, y is twice the knee and F * y *
    // y equals 0.1 * E * knee, the exponent of r^E. With a knee of 0, K1 equals K2 and the middle
    // branch is never taken, so the divisor 1 merely avoids dividing by zero.
    const float F = 0.025f * E / (knee > 0 ? knee : 1.0f);
    const float mix = param(kDuckSidechainMix);
    const float* sideChain = state->sidechainbuffer;
    const size_t sideChainSamples = sideChain != nullptr ? std::min<size_t>(n, s->sideChainLength) : 0;
    for (size_t i = 0; i < n; ++i)
    {
        const float input = in[i];
        // Samples without side-chain data count as silence, so at full mix they let the envelope
        // fall and the ducking release.
        const float sc = i < sideChainSamples ? sideChain[i] : 0.0f;
        const float x = input + (sc - input) * mix;
        const float e = x * x + 1e-11f;
        s->envelope += (e - s->envelope) * (e > s->envelope ? ca : cr) + 1e-16f;
        const float r = s->envelope * T;
        float g;
        if (r < K1)
            g = M;
        else if (r < K2)
        {
            // Distance in dB above the lower knee edge, from 0 to twice the knee.
            const float y = 10.0f * std::log10(r) + knee;
            g = M * std::pow(10.0f, F * y * y);
        }
        else
            g = M * std::pow(r, E);
        s->gain = g;
        out[i] = input * g;
    }
    return 0;
}

// The dry signal passes unchanged; the send is only a side effect on the target's buffer.
int AudioMixerSendProcessCallback(DerudAudioEffectState* state, float* in, float* out, unsigned int length, int inChannels, int)
{
    const size_t n = size_t(length) * size_t(std::max(inChannels, 0));
    CopyThrough(in, out, n);
    auto* r = static_cast<EffectRuntime*>(state->effectdata);
    if (r == nullptr || n == 0)
        return 0;
    const float target = r->wetLevel.load(std::memory_order_relaxed);
    float level = r->sendLevel.load(std::memory_order_relaxed);
    // The ramp steps per sample, not per frame. An empty block has already returned, so n is not
    // zero here.
    const float step = (target - level) / float(n);
    float* sideChain = r->sideChainBuffer;
    const size_t room = sideChain != nullptr ? std::min<size_t>(n, r->sideChainLength) : 0;
    for (size_t i = 0; i < n; ++i)
    {
        // Adding instead of assigning lets several sends share one buffer.
        if (i < room)
            sideChain[i] += in[i] * level;
        level += step;
    }
    // Storing the target itself drops the rounding error of the repeated additions, and the level
    // arrives even when there is no buffer.
    r->sendLevel.store(target, std::memory_order_relaxed);
    return 0;
}

// Adds the collected sends at full level, as each send has already applied its own. The buffer is
// only read here, not cleared, and samples past its length pass through unchanged.
int AudioMixerReceiveProcessCallback(DerudAudioEffectState* state, float* in, float* out, unsigned int length, int inChannels, int)
{
    const size_t n = size_t(length) * size_t(std::max(inChannels, 0));
    auto* r = static_cast<EffectRuntime*>(state->effectdata);
    const float* sideChain = r != nullptr ? r->sideChainBuffer : nullptr;
    const size_t room = sideChain != nullptr ? std::min<size_t>(n, r->sideChainLength) : 0;
    for (size_t i = 0; i < n; ++i)
        out[i] = in[i] + (i < room ? sideChain[i] : 0.0f);
    return 0;
}
}  // namespace mixer
}  // namespace audio
