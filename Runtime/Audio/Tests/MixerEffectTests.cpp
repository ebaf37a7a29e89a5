/*
 * Drives the mixer's DSP callbacks directly on interleaved float blocks built in memory and checks
 * the samples written, the gains reached and the meters. A callback finds its unit through the
 * effect state: StateWith wires a state to a unit's data, Fader runs one fader block on it, and
 * Ducking carries a unit from its create to its destroy callback. Units keep gains, envelopes and
 * counters from one call to the next, so within a test the order and lengths of the blocks decide
 * the expected numbers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/mixer/AudioMixerDSPs.h"

using namespace audio::mixer;

namespace
{
constexpr int kRate = 48000;

// The state only points at the unit's data and side chain, so both have to outlive it.
DerudAudioEffectState StateWith(void* effectData, float* sideChain = nullptr)
{
    DerudAudioEffectState state{};
    state.samplerate = kRate;
    state.effectdata = effectData;
    state.sidechainbuffer = sideChain;
    return state;
}

// Interleaved frames of `channels` channels, channel c of frame f = value(f, c).
template<class F>
std::vector<float> Block(unsigned frames, int channels, F value)
{
    // The sizes are widened first so that the product is formed in size_t. With 2 channels,
    // channel 1 of frame 3 lands at 3 * 2 + 1 = 7.
    std::vector<float> b(size_t(frames) * size_t(channels));
    for (unsigned f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c)
            b[size_t(f) * size_t(channels) + size_t(c)] = value(f, c);
    return b;
}

// Returns the gain reached at the end of the block, which the next call on the same data starts
// from. Both vectors must hold at least frames * channels samples, because the callback gets bare
// pointers without a size.
float Fader(ChannelGroupData& data, std::vector<float>& in, std::vector<float>& out, unsigned frames, int channels)
{
    DerudAudioEffectState state = StateWith(&data);
    EXPECT_EQ(0, AudioMixerFaderProcessCallback(&state, in.data(), out.data(), frames, channels, channels));
    return data.currentGain.load();
}

// One ducking unit made through its callbacks, parameters set as the runtime would.
struct Ducking
{
    // The state points at this member and this member at the side-chain storage, so an instance
    // has to stay where it was built and sideChain must not be resized later; refilling it in
    // place is fine.
    EffectRuntime runtime;
    DerudAudioEffectState state;
    std::vector<float> sideChain;

    explicit Ducking(size_t sideChainSamples) : sideChain(sideChainSamples, 0.0f)
    {
        runtime.sideChainBuffer = sideChain.data();
        runtime.sideChainLength = uint32_t(sideChain.size());
        // effectdata goes in as the EffectRuntime, but Get and Gain read it as a DuckingState once
        // the create callback has run, so they are valid only after it.
        state = StateWith(&runtime, sideChain.data());
        AudioMixerDuckingCreateCallback(&state);
    }
    // A destructor body runs before the members are destroyed, so the unit is released while its
    // runtime and side chain still exist.
    ~Ducking() { AudioMixerDuckingDestroyCallback(&state); }
    void Set(int index, float value) { AudioMixerDuckingSetParameterCallback(&state, index, value); }
    float Get(int index) const { return static_cast<DuckingState*>(state.effectdata)->parameters[index].load(); }
    // The frame count is derived from the input size, so channels must not be 0 and should divide
    // that size.
    std::vector<float> Process(std::vector<float> in, int channels)
    {
        std::vector<float> out(in.size());
        AudioMixerDuckingProcessCallback(&state, in.data(), out.data(), unsigned(in.size() / size_t(channels)), channels, channels);
        return out;
    }
    float Gain() const { return static_cast<DuckingState*>(state.effectdata)->gain; }
};
}  // namespace

TEST(MixerEffectTest, FastPowerOfTenAndDecibels)
{
    EXPECT_FLOAT_EQ(1.0f, FastPow10(0.0f));
    // 10^1 is computed as 2^3.322996. The whole part gives 8 and the fraction about 1.2535, so the
    // result is near 10.028: the test pins the approximation, not the true power.
    EXPECT_FLOAT_EQ(8.0f * (1.0f + 0.322996f * (0.6822701f + 0.31772992f * 0.322996f)), FastPow10(1.0f))
        << "2^3.322996: 2^3 times the quadratic of the fraction";
    EXPECT_NEAR(0.50106f, DecibelsToGain(-6.0f), 1e-5f) << "within 0.5 % of the exact 0.501";
    EXPECT_EQ(0.0f, DecibelsToGain(-80.0f)) << "-80 dB and below are silent exactly";
    EXPECT_EQ(0.0f, DecibelsToGain(-200.0f));
    // The cut to zero is a step, not a fade: 0.1 dB above it the gain is still about 0.0001.
    EXPECT_GT(DecibelsToGain(-79.9f), 0.0f);
    EXPECT_FLOAT_EQ(std::ldexp(1.0f, -127), FastPow10(-1000.0f)) << "the exponent is clamped at -127";
    // Stored levels are outside data: huge and NaN exponents stay defined (the conversion of the
    // exponent to int overflowed, found by the mixer fuzz harness).
    EXPECT_EQ(INFINITY, FastPow10(1e35f));
    EXPECT_EQ(INFINITY, FastPow10(INFINITY));
    // NaN ends at the low clamp, so a broken level becomes a tiny finite factor instead of
    // spreading NaN through later sums.
    EXPECT_FLOAT_EQ(std::ldexp(1.0f, -127), FastPow10(NAN));
}

TEST(MixerEffectTest, SetupDerivesTheDetectorConstantsFromTheRate)
{
    ChannelGroupData data;
    SetupChannelGroupData(data, kRate);
    EXPECT_FLOAT_EQ(AudioMeasurement_GetTimeConstant(0.99f, 0.3f * kRate), data.rmsCoefficient);
    EXPECT_FLOAT_EQ(1.0f - AudioMeasurement_GetTimeConstant(0.9f, 1.7f * kRate), data.peakRelease);
    // This factor is applied once per sample. Over one second the exponents add up to -0.5, so a
    // held value falls to roughly 0.316, about 10 dB.
    EXPECT_FLOAT_EQ(FastPow10(-0.5f / kRate), data.holdRelease);
    EXPECT_EQ(2 * kRate, data.holdSamples);
}

TEST(MixerEffectTest, FaderAtUnityLeavesSamplesAndRampsToANewGain)
{
    ChannelGroupData data;
    data.flags = kChannelGroupApplyGain;
    data.gain = 1.0f;
    data.currentGain = 0.25f;
    auto in = Block(64, 2, [](unsigned f, int c) { return 0.01f * float(f) - 0.3f * float(c); });
    // The output starts at 9 so that an untouched buffer cannot pass for a copy of the input.
    auto out = std::vector<float>(in.size(), 9.0f);
    EXPECT_EQ(0.25f, Fader(data, in, out, 64, 2)) << "unity does not touch the reached gain";
    EXPECT_EQ(in, out);

    data.currentGain = 1.0f;
    data.gain = 0.5f;
    auto ones = Block(100, 2, [](unsigned, int) { return 1.0f; });
    out.assign(ones.size(), 0.0f);
    // The step is (0.5 - 1) / 100 = -0.005 per frame, taken after the frame is written: frame 0
    // still gets 1, frame 99 gets 0.505, and the stored gain ends at 0.5 for the next block to
    // continue without a jump.
    EXPECT_NEAR(0.5f, Fader(data, ones, out, 100, 2), 1e-5f) << "the target is reached after the last frame";
    for (unsigned f = 0; f < 100; ++f)
    {
        EXPECT_NEAR(1.0f - 0.005f * float(f), out[f * 2], 1e-5f) << f;
        EXPECT_EQ(out[f * 2], out[f * 2 + 1]) << "one gain for every channel of a frame";
    }
}

TEST(MixerEffectTest, MeterTouchesOnlyTheChannelsItGets)
{
    ChannelGroupData data;
    SetupChannelGroupData(data, kRate);
    data.flags = kChannelGroupMeter;
    auto in = Block(32, 2, [](unsigned, int c) { return c == 0 ? 0.5f : -0.25f; });
    auto out = in;
    Fader(data, in, out, 32, 2);
    EXPECT_EQ(in, out) << "without the gain flag the fader passes its input";
    EXPECT_FLOAT_EQ(0.5f, data.channelMeters[0].peak);
    // The input is -0.25: peaks are magnitudes.
    EXPECT_FLOAT_EQ(0.25f, data.channelMeters[1].peak);
    EXPECT_GT(data.channelMeters[0].rms, data.channelMeters[1].rms);
    EXPECT_FLOAT_EQ(0.5f, data.maxPeak);
    // The other meters must stay at zero, so the meter follows the channel count of the block and
    // not the size of the array.
    for (int c = 2; c < kMaxMeteredChannels; ++c)
    {
        const ChannelMeter& m = data.channelMeters[c];
        EXPECT_EQ(0.0f, m.peak + m.peakHold + m.rms + m.rmsHold) << c;
        EXPECT_EQ(0, m.peakHoldCounter + m.rmsHoldCounter) << c;
    }
}

TEST(MixerEffectTest, HeldPeakStaysForTheHoldTimeThenDecays)
{
    ChannelGroupData data;
    SetupChannelGroupData(data, 100);   // hold 200 samples
    data.flags = kChannelGroupMeter;
    auto spike = Block(1, 1, [](unsigned, int) { return 1.0f; });
    auto silence = Block(200, 1, [](unsigned, int) { return 0.0f; });
    auto out = spike;
    Fader(data, spike, out, 1, 1);
    ASSERT_EQ(1.0f, data.channelMeters[0].peakHold);
    out = silence;
    // These 200 samples use up the hold to its last one; a longer block would already include
    // decay.
    Fader(data, silence, out, 200, 1);
    EXPECT_EQ(1.0f, data.channelMeters[0].peakHold) << "held for exactly holdSamples samples";
    EXPECT_LT(data.channelMeters[0].peak, 1.0f) << "the envelope itself falls meanwhile";
    auto one = Block(1, 1, [](unsigned, int) { return 0.0f; });
    out = one;
    Fader(data, one, out, 1, 1);
    // Sample 201 is the first to decay: 1 * holdRelease, about 0.989 at this rate. The added 1e-16
    // is far below what a float can resolve next to that.
    EXPECT_FLOAT_EQ(data.holdRelease + 1e-16f, data.channelMeters[0].peakHold) << "then it decays";
}

TEST(MixerEffectTest, SilenceDetectorCountsDownOneSecond)
{
    ChannelGroupData data;
    SetupChannelGroupData(data, kRate);
    data.flags = kChannelGroupDetectSilence;
    data.suspendLevel = 0.5f;
    data.suspendCountdown = kRate;
    auto zeros = Block(1024, 2, [](unsigned, int) { return 0.0f; });
    auto out = zeros;
    int blocks = 0;
    float previous = data.suspendLevel;
    // The countdown counts frames, so two channels do not shorten it. 48000 / 1024 is 46.875,
    // which takes 47 blocks or 48128 frames; the last block overshoots by 128 and the countdown
    // has to stop at 0, since a negative value means suspended.
    while (data.suspendCountdown.load() > 0)
    {
        Fader(data, zeros, out, 1024, 2);
        EXPECT_LT(data.suspendLevel.load(), previous);
        previous = data.suspendLevel;
        ++blocks;
    }
    EXPECT_EQ((kRate + 1023) / 1024, blocks) << "one second of processed frames";
    EXPECT_EQ(0, data.suspendCountdown.load());
    data.suspendCountdown = -1;
    Fader(data, zeros, out, 1024, 2);
    EXPECT_EQ(-1, data.suspendCountdown.load()) << "a suspended mixer's countdown stays";
}

TEST(MixerEffectTest, DuckingParametersAreClampedToTheirRange)
{
    Ducking duck(64);
    EXPECT_EQ(2.0f, duck.Get(kDuckRatio)) << "created with the defaults";
    // The rows act on one unit in turn, and each reads back only the parameter it set. NaN needs
    // care in a clamp because every ordered comparison with it is false; here it has to come out
    // as 0.
    const struct
    {
        int index;
        float value, expect;
    } cases[] = {
        {kDuckRatio, 0.0f, 0.2f},      {kDuckRatio, 50.0f, 10.0f},        {kDuckThreshold, 5.0f, 0.0f},
        {kDuckThreshold, -90.0f, -80.0f}, {kDuckKnee, -1.0f, 0.0f},      {kDuckSidechainMix, 2.0f, 1.0f},
        {kDuckAttackTime, NAN, 0.0f},  {kDuckMakeupGain, 41.0f, 40.0f}, {kDuckReleaseTime, 3.0f, 3.0f},
    };
    for (const auto& test : cases)
    {
        duck.Set(test.index, test.value);
        EXPECT_EQ(test.expect, duck.Get(test.index)) << test.index << " = " << test.value;
    }
    duck.Set(7, 1.0f);
    duck.Set(-1, 1.0f);   // ignored
    // The curve divides by the ratio. The stored 0.2 gives a slope of 1 / 0.2 - 1 = 4, where 0
    // would give infinity.
    duck.Set(kDuckRatio, 0.0f);
    auto out = duck.Process(Block(64, 1, [](unsigned, int) { return 0.9f; }), 1);
    for (float v : out)
        EXPECT_TRUE(std::isfinite(v)) << "a ratio of 0 no longer reaches the curve";
}

TEST(MixerEffectTest, DuckingCurve)
{
    auto loud = Block(4800, 1, [](unsigned, int) { return 1.0f; });
    {
        // Ratio 1: never any gain change, whatever the level.
        Ducking duck(0);
        duck.Set(kDuckRatio, 1.0f);
        // This unit has an empty side chain; mix 0 makes the detector listen to the input instead.
        duck.Set(kDuckSidechainMix, 0.0f);
        auto out = duck.Process(loud, 1);
        EXPECT_FLOAT_EQ(1.0f, duck.Gain());
        // The output equals the input, so the default make-up gain adds nothing either.
        EXPECT_FLOAT_EQ(1.0f, out.back());
    }
    {
        // Mix 0: its own loud input is detected; attack 0 follows at once. Knee 0: above the
        // threshold the gain is (1/ratio - 1) x level dB.
        Ducking duck(4800);
        duck.Set(kDuckSidechainMix, 0.0f);
        duck.Set(kDuckAttackTime, 0.0f);
        duck.Set(kDuckKnee, 0.0f);
        duck.Set(kDuckThreshold, -20.0f);
        duck.Set(kDuckRatio, 2.0f);
        duck.Process(loud, 1);
        // (1/2 - 1) * 20 dB = -10 dB, a gain of about 0.316.
        EXPECT_NEAR(-10.0f, 20.0f * std::log10(duck.Gain()), 0.01f) << "20 dB over, ratio 2: 10 dB down";
        float buffer[2] = {0, 0};
        AudioMixerDuckingGetFloatBufferCallback(&duck.state, "", buffer, 2);
        EXPECT_NEAR(0.0f, buffer[0], 0.01f) << "detector at 0 dB";
        EXPECT_NEAR(-10.0f, buffer[1], 0.01f);
        // The start value 7 matches neither reading, so the check also shows that the single value
        // was written.
        float one = 7.0f;
        AudioMixerDuckingGetFloatBufferCallback(&duck.state, "", &one, 1);
        EXPECT_NEAR(0.0f, one, 0.01f) << "never more values than asked for";
    }
    {
        // Knee 0 is a hard corner: just below the threshold nothing changes.
        Ducking duck(0);
        duck.Set(kDuckSidechainMix, 0.0f);
        duck.Set(kDuckAttackTime, 0.0f);
        duck.Set(kDuckKnee, 0.0f);
        duck.Set(kDuckThreshold, 0.0f);
        // 0.9 is about -0.92 dB, close enough under the 0 dB threshold for a soft knee of a few dB
        // to reach it.
        duck.Process(Block(4800, 1, [](unsigned, int) { return 0.9f; }), 1);
        EXPECT_FLOAT_EQ(1.0f, duck.Gain());
    }
    {
        // Mix 1: a silent input ducks under a loud side chain.
        Ducking duck(4800);
        std::fill(duck.sideChain.begin(), duck.sideChain.end(), 1.0f);
        duck.Set(kDuckAttackTime, 0.0f);
        duck.Set(kDuckThreshold, -40.0f);
        // Ratio, mix and knee keep their created values. At ratio 2, a side chain 40 dB over gives
        // about (1/2 - 1) * 40 = -20 dB, a gain of 0.1, so the bound of 0.5 leaves ample room.
        duck.Process(Block(4800, 1, [](unsigned, int) { return 0.0f; }), 1);
        EXPECT_LT(duck.Gain(), 0.5f);
    }
}

TEST(MixerEffectTest, SendRampsIntoTheSideChainAndReceiveAddsIt)
{
    EffectRuntime send;
    std::vector<float> sideChain(8, 0.0f);
    send.sideChainBuffer = sideChain.data();
    // The length counts samples, not frames: 4 stereo frames fill all 8.
    send.sideChainLength = uint32_t(sideChain.size());
    DerudAudioEffectState state = StateWith(&send);
    auto in = Block(4, 2, [](unsigned, int) { return 1.0f; });
    std::vector<float> out(in.size());
    AudioMixerSendProcessCallback(&state, in.data(), out.data(), 4, 2, 2);
    EXPECT_EQ(in, out) << "a send passes its input";
    EXPECT_EQ(std::vector<float>(8, 0.0f), sideChain) << "level 0 after 0 adds nothing";

    send.wetLevel = 1.0f;
    AudioMixerSendProcessCallback(&state, in.data(), out.data(), 4, 2, 2);
    // The level climbs from the stored 0 to 1 by 1/8 per sample, not per frame as in the fader, so
    // the two channels of the first frame get 0 and 1/8.
    for (size_t i = 0; i < 8; ++i)
        EXPECT_FLOAT_EQ(float(i) / 8.0f, sideChain[i]) << "ramps within the block";
    EXPECT_EQ(1.0f, send.sendLevel.load());
    AudioMixerSendProcessCallback(&state, in.data(), out.data(), 4, 2, 2);
    // The level is now steady at 1, so the last element gains 1 on top of its earlier 7/8. The
    // send itself does not clear the slice.
    EXPECT_FLOAT_EQ(1.0f + 7.0f / 8.0f, sideChain[7]) << "sends accumulate within a block";

    // A block longer than the slice writes only the slice.
    std::vector<float> guarded(10, -1.0f);
    send.sideChainBuffer = guarded.data();
    send.sideChainLength = 8;
    std::vector<float> longIn(10, 1.0f), longOut(10);
    // 5 stereo frames are 10 samples for a slice of 8, and the last two elements serve as guards.
    AudioMixerSendProcessCallback(&state, longIn.data(), longOut.data(), 5, 2, 2);
    EXPECT_EQ(-1.0f, guarded[8]);
    EXPECT_EQ(-1.0f, guarded[9]);

    EffectRuntime receive;
    std::vector<float> received(8, 0.5f);
    receive.sideChainBuffer = received.data();
    receive.sideChainLength = 8;
    DerudAudioEffectState receiveState = StateWith(&receive);
    AudioMixerReceiveProcessCallback(&receiveState, in.data(), out.data(), 4, 2, 2);
    EXPECT_EQ(std::vector<float>(8, 1.5f), out);
}
