/*
 * Holds the built-in effects, their parameter tables and the reverb core behind one of them.
 * MakeBuiltinEffect picks a class by type and fills params with the table's defaults, so a
 * parameter's place in its table is the index that process reads it by. process works on
 * interleaved frames and picks up parameter changes at the next call. Filter states, delay lines
 * and phases carry over between calls until reset. The reverb effect runs ReverbCore::configure
 * when its settings change, then lets the core produce the wet signal in chunks.
 */
#include "External/SoundSystem/Engine.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace SoundSystem {

namespace {
constexpr float kPi = 3.14159265f;

// snprintf cuts a name or label that is too long for its array; description gets the name as it
// was passed. Callers pass string literals.
DSPParameterDesc P(const char* name, const char* label, float min, float max, float def)
{
    DSPParameterDesc d{};
    d.min = min;
    d.max = max;
    d.defaultval = def;
    std::snprintf(d.name, sizeof d.name, "%s", name);
    std::snprintf(d.label, sizeof d.label, "%s", label);
    d.description = name;
    return d;
}

// A second-order section per channel (RBJ cookbook low- and high-pass).
class Biquad : public BuiltinEffect {
public:
    explicit Biquad(bool high) : m_High(high) {}
    // Clears the filter memory only; the coefficients are worked out again on each process call.
    void reset() override { std::memset(m_Z, 0, sizeof m_Z); }
    void process(const float* in, float* out, unsigned frames, int channels, int rate) override
    {
        // The cutoff must stay below half the sample rate or the filter becomes unstable. At 44100
        // Hz the cap is 21609, so the table's maximum of 22000 is pulled down. The floor on q
        // below keeps alpha finite.
        float fc = std::clamp(params[0], 10.0f, 0.49f * float(rate));
        float q = std::max(0.1f, params[1]);
        float w = 2 * kPi * fc / float(rate), cw = std::cos(w), alpha = std::sin(w) / (2 * q);
        float a0 = 1 + alpha;
        // Low- and high-pass share the denominator and differ only in the b terms. At 0 Hz the
        // low-pass has a gain of 1 and the high-pass 0.
        float b0 = m_High ? (1 + cw) / 2 : (1 - cw) / 2;
        float b1 = m_High ? -(1 + cw) : 1 - cw;
        float b2 = b0, a1 = -2 * cw, a2 = 1 - alpha;
        // a0 is divided out here, so the loop needs no division per sample.
        b0 /= a0; b1 /= a0; b2 /= a0; a1 /= a0; a2 /= a0;
        for (int ch = 0; ch < channels; ++ch) {
            // Each channel runs through the whole block with its own two state values, kept in
            // locals and stored back afterwards so that the next block continues without a click.
            float z1 = m_Z[ch][0], z2 = m_Z[ch][1];
            for (unsigned f = 0; f < frames; ++f) {
                float x = in[size_t(f) * size_t(channels) + size_t(ch)];
                // x is read before out is written at the same index, so in and out may be the same
                // buffer.
                float y = b0 * x + z1;   // transposed direct form II
                z1 = b1 * x - a1 * y + z2;
                z2 = b2 * x - a2 * y;
                out[size_t(f) * size_t(channels) + size_t(ch)] = y;
            }
            m_Z[ch][0] = z1;
            m_Z[ch][1] = z2;
        }
    }

private:
    bool m_High;
    float m_Z[kMaxChannels][2]{};
};

// A feedback delay: one ring of frames holds the input plus the decayed echo, and the output mixes
// the input with what leaves the ring.
class Echo : public BuiltinEffect {
public:
    // An empty line never has the size process needs, so the next call allocates silence and sets
    // m_Pos back to 0.
    void reset() override { m_Line.clear(); }
    void process(const float* in, float* out, unsigned frames, int channels, int rate) override
    {
        // 500 ms at 48000 Hz gives 24000 frames. At least one frame is kept, as m_Pos is taken
        // modulo delay.
        size_t delay = std::max<size_t>(1, size_t(params[ECHO_DELAY] * float(rate) / 1000.0f));
        // A new size drops the echoes still sounding, since the old contents do not fit the new
        // ring.
        if (m_Line.size() != delay * size_t(channels)) {
            m_Line.assign(delay * size_t(channels), 0.0f);
            m_Pos = 0;
        }
        float decay = params[ECHO_DECAYRATIO], dry = params[ECHO_DRYMIX], wet = params[ECHO_WETMIX];
        for (unsigned f = 0; f < frames; ++f) {
            for (int ch = 0; ch < channels; ++ch) {
                size_t i = size_t(f) * size_t(channels) + size_t(ch);
                float& d = m_Line[m_Pos * size_t(channels) + size_t(ch)];
                // The old value must be taken before the slot is overwritten; it is both the echo
                // heard now and the source of the next one. With a decay of 0.5 the repeats come
                // back at 1, 0.5, 0.25 and so on, before the wet mix.
                float delayed = d;
                d = in[i] + delayed * decay;
                out[i] = in[i] * dry + delayed * wet;
            }
            // Advanced once per frame, after all channels have used the slot.
            m_Pos = (m_Pos + 1) % delay;
        }
    }

private:
    std::vector<float> m_Line;
    size_t m_Pos = 0;
};

// A memoryless waveshaper that lifts quiet samples and leaves full scale where it is. At level
// 0.5, k is 2, so 0.5 becomes 1.5 / 2 = 0.75 while 1 stays 3 / 3 = 1. Level 0 gives k = 0 and
// passes the signal unchanged.
class Distortion : public BuiltinEffect {
public:
    void reset() override {}
    void process(const float* in, float* out, unsigned frames, int channels, int) override
    {
        // A level of 1 would divide by zero on the next line; the cap holds k at about 1998.
        float level = std::min(params[0], 0.999f);
        float k = 2 * level / (1 - level);
        size_t n = size_t(frames) * size_t(channels);
        for (size_t i = 0; i < n; ++i)
            out[i] = (1 + k) * in[i] / (1 + k * std::fabs(in[i]));
    }
};

// Three taps read one ring of past input at slowly swinging delays, a third of a cycle apart, and
// are added to the dry signal. Nothing is fed back into the ring.
class Chorus : public BuiltinEffect {
public:
    // m_Pos needs no reset here: clearing the line makes the next process call refit it and zero
    // the position.
    void reset() override
    {
        m_Line.clear();
        m_Phase = 0;
    }
    void process(const float* in, float* out, unsigned frames, int channels, int rate) override
    {
        // A quarter of a second covers the table's extremes: a delay of 100 ms with full depth
        // swings up to 200 ms. The length depends on the rate alone, so changing the delay or
        // depth does not silence the ring.
        size_t len = size_t(0.25f * float(rate));   // longest delay plus depth
        if (m_Line.size() != len * size_t(channels)) {
            m_Line.assign(len * size_t(channels), 0.0f);
            m_Pos = 0;
        }
        float dry = params[CHORUS_DRYMIX];
        float wet[3] = {params[CHORUS_WETMIX1], params[CHORUS_WETMIX2], params[CHORUS_WETMIX3]};
        float base = params[CHORUS_DELAY] * float(rate) / 1000.0f;
        // Depth is a fraction of the delay, not a time. At 48000 Hz the defaults give a base of
        // 1920 frames and a swing of about 58 either way.
        float depth = params[CHORUS_DEPTH] * base;
        float inc = 2 * kPi * params[CHORUS_RATE] / float(rate);
        for (unsigned f = 0; f < frames; ++f) {
            // The input is stored before the taps are read, because a tap at the shortest delay of
            // 1 interpolates towards the slot just written.
            for (int ch = 0; ch < channels; ++ch)
                m_Line[m_Pos * size_t(channels) + size_t(ch)] = in[size_t(f) * size_t(channels) + size_t(ch)];
            for (int ch = 0; ch < channels; ++ch) {
                size_t i = size_t(f) * size_t(channels) + size_t(ch);
                float acc = in[i] * dry;
                for (int t = 0; t < 3; ++t) {
                    float d = base + depth * std::sin(m_Phase + float(t) * 2 * kPi / 3);
                    // The lower bound keeps both interpolation points on written samples, and the
                    // upper one keeps a tap from wrapping past the oldest frame.
                    d = std::clamp(d, 1.0f, float(len - 2));
                    float rp = float(m_Pos) - d;
                    if (rp < 0)
                        rp += float(len);
                    // The modulo also covers rounding: a tiny negative rp plus len can round to
                    // exactly len, which must read slot 0.
                    size_t i0 = size_t(rp) % len, i1 = (i0 + 1) % len;
                    float fr = rp - std::floor(rp);
                    // Linear interpolation between two neighbouring frames; without it a moving
                    // delay would jump by whole samples and crackle.
                    float v = m_Line[i0 * size_t(channels) + size_t(ch)] * (1 - fr) + m_Line[i1 * size_t(channels) + size_t(ch)] * fr;
                    acc += v * wet[t];
                }
                out[i] = acc;
            }
            m_Pos = (m_Pos + 1) % len;
            // The phase moves once per frame, so all channels swing together, and it is wrapped to
            // keep its float precision in long runs.
            m_Phase += inc;
            if (m_Phase > 2 * kPi)
                m_Phase -= 2 * kPi;
        }
    }

private:
    std::vector<float> m_Line;
    size_t m_Pos = 0;
    float m_Phase = 0;
};

// Wraps ReverbCore as an effect: it passes the shape settings on, then mixes the core's wet output
// with the dry input.
class ReverbUnit : public BuiltinEffect {
public:
    // The core keeps its configuration through a reset, so m_Key and m_Rate still describe it and
    // stay as they are.
    void reset() override { m_Core.reset(); }
    void process(const float* in, float* out, unsigned frames, int channels, int rate) override
    {
        float key[5] = {params[REVERB_DECAYTIME], params[REVERB_DECAYHFRATIO], params[REVERB_DIFFUSION], params[REVERB_DENSITY], params[REVERB_REVERBDELAY]};
        // Reconfiguring is skipped while nothing has changed. m_Rate starts at 0, so the first
        // call with a real rate always configures the core.
        if (rate != m_Rate || std::memcmp(key, m_Key, sizeof key)) {
            m_Core.configure(key[0], key[1], key[2], key[3], key[4], rate);
            std::memcpy(m_Key, key, sizeof key);
            m_Rate = rate;
        }
        size_t n = size_t(frames) * size_t(channels);
        m_Wet.resize(n);
        // The wet signal goes to its own buffer, as the mix below still needs the untouched input.
        m_Core.process(in, m_Wet.data(), frames, channels);
        // The levels are not part of the key: they are only gains on the mix, so changing them
        // never touches the reverb's lines.
        float dry = MillibelsToGain(params[REVERB_DRYLEVEL]);
        float wet = MillibelsToGain(params[REVERB_ROOM]) * MillibelsToGain(params[REVERB_REVERBLEVEL]);
        for (size_t i = 0; i < n; ++i)
            out[i] = in[i] * dry + m_Wet[i] * wet;
    }

private:
    ReverbCore m_Core;
    std::vector<float> m_Wet;
    float m_Key[5]{};
    int m_Rate = 0;
};

// Stands in for types without an effect here; its parameter list is empty and the sound goes
// through unchanged.
class PassThrough : public BuiltinEffect {
public:
    void reset() override {}
    void process(const float* in, float* out, unsigned frames, int channels, int) override { std::copy(in, in + size_t(frames) * size_t(channels), out); }
};
}  // namespace

// The order of entries is a contract: process indexes params by it, with fixed numbers in some
// effects and enumerators in others. The tables are static, so the returned references stay valid
// after the call. An unlisted type gets the empty table.
const std::vector<DSPParameterDesc>& BuiltinParameters(DSPType type)
{
    static const std::vector<DSPParameterDesc> none;
    static const std::vector<DSPParameterDesc> lowpass = {P("Cutoff freq", "hz", 10, 22000, 5000), P("Resonance", "", 1, 10, 1)};
    static const std::vector<DSPParameterDesc> highpass = {P("Cutoff freq", "hz", 10, 22000, 5000), P("Resonance", "", 1, 10, 1)};
    static const std::vector<DSPParameterDesc> echo = {P("Delay", "ms", 10, 5000, 500), P("Decay", "", 0, 1, 0.5f), P("Max channels", "", 0, 16, 0),
                                                       P("Drymix", "", 0, 1, 1), P("Wetmix", "", 0, 1, 1)};
    static const std::vector<DSPParameterDesc> distortion = {P("Level", "", 0, 1, 0.5f)};
    static const std::vector<DSPParameterDesc> chorus = {P("Dry mix", "", 0, 1, 0.5f), P("Wet mix tap 1", "", 0, 1, 0.5f), P("Wet mix tap 2", "", 0, 1, 0.5f),
                                                         P("Wet mix tap 3", "", 0, 1, 0.5f), P("Delay", "ms", 0, 100, 40), P("Rate", "hz", 0, 20, 0.8f),
                                                         P("Depth", "", 0, 1, 0.03f)};
    static const std::vector<DSPParameterDesc> reverb = {
        P("Dry Level", "mB", -10000, 0, 0), P("Room", "mB", -10000, 0, -10000), P("Room HF", "mB", -10000, 0, 0), P("Decay Time", "s", 0.1f, 20, 1),
        P("Decay HF Ratio", "", 0.1f, 2, 0.5f), P("Reflections", "mB", -10000, 1000, -10000), P("Reflect Delay", "s", 0, 0.3f, 0.02f),
        P("Reverb", "mB", -10000, 2000, 0), P("Reverb Delay", "s", 0, 0.1f, 0.04f), P("Diffusion", "%", 0, 100, 100), P("Density", "%", 0, 100, 100),
        P("HF Reference", "hz", 20, 20000, 5000), P("Room LF", "mB", -10000, 0, 0), P("LF Reference", "hz", 20, 1000, 250)};
    switch (type) {
    case DSP_TYPE_LOWPASS: return lowpass;
    case DSP_TYPE_HIGHPASS: return highpass;
    case DSP_TYPE_ECHO: return echo;
    case DSP_TYPE_DISTORTION: return distortion;
    case DSP_TYPE_CHORUS: return chorus;
    case DSP_TYPE_REVERB: return reverb;
    default: return none;
    }
}

std::unique_ptr<BuiltinEffect> MakeBuiltinEffect(DSPType type)
{
    std::unique_ptr<BuiltinEffect> e;
    switch (type) {
    case DSP_TYPE_LOWPASS: e = std::make_unique<Biquad>(false); break;
    case DSP_TYPE_HIGHPASS: e = std::make_unique<Biquad>(true); break;
    case DSP_TYPE_ECHO: e = std::make_unique<Echo>(); break;
    case DSP_TYPE_DISTORTION: e = std::make_unique<Distortion>(); break;
    case DSP_TYPE_CHORUS: e = std::make_unique<Chorus>(); break;
    case DSP_TYPE_REVERB: e = std::make_unique<ReverbUnit>(); break;
    default: e = std::make_unique<PassThrough>(); break;
    }
    // Without these defaults params would be empty and the first process call would index past its
    // end.
    for (const DSPParameterDesc& p : BuiltinParameters(type))
        e->params.push_back(p.defaultval);
    return e;
}

// ---- reverb core: four damped combs into two all-passes per side, after a pre-delay ----------
void ReverbCore::configure(float decayTime, float hfRatio, float diffusion, float density, float reverbDelay, int rate)
{
    static const float kCombMs[4] = {29.7f, 37.1f, 41.1f, 43.7f};
    static const float kAllpassMs[2] = {5.0f, 1.7f};
    m_Rate = rate;
    decayTime = std::clamp(decayTime, 0.1f, 20.0f);
    // Density scales the comb lengths from 0.6 at 0 to 1.0 at 100.
    float densityScale = 0.6f + 0.4f * std::clamp(density, 0.0f, 100.0f) / 100.0f;
    for (int side = 0; side < 2; ++side) {
        m_Combs[side].resize(4);
        for (int i = 0; i < 4; ++i) {
            // At 48000 Hz and full density the first comb is 1425 samples long on side 0 and 1448
            // on side 1. The unequal lengths make the two sides differ though both are fed the
            // same mono signal.
            size_t len = size_t(kCombMs[i] * densityScale * float(rate) / 1000.0f) + size_t(side * 23);
            // A line of unchanged length keeps its contents, so a new decay time or diffusion does
            // not cut off the tail. A resized line starts silent from position 0, since the old
            // position could lie outside it.
            if (m_Combs[side][size_t(i)].buf.size() != len) {
                m_Combs[side][size_t(i)].buf.assign(len, 0.0f);
                m_Combs[side][size_t(i)].pos = 0;
            }
        }
        m_Allpass[side].resize(2);
        for (int i = 0; i < 2; ++i) {
            size_t len = size_t(kAllpassMs[i] * float(rate) / 1000.0f) + size_t(side * 7);
            if (m_Allpass[side][size_t(i)].buf.size() != len) {
                m_Allpass[side][size_t(i)].buf.assign(len, 0.0f);
                m_Allpass[side][size_t(i)].pos = 0;
            }
        }
    }
    // Each comb loses 60 dB over the decay time.
    float meanLen = 38.0f * densityScale / 1000.0f;
    // One feedback serves all four combs, based on a mean length of 38 ms. For a decay of 1 s at
    // full density it is 10^-0.114, about 0.77: 2.28 dB lost per pass, over some 26 passes a
    // second.
    m_Feedback = std::pow(10.0f, -3.0f * meanLen / decayTime);
    // A lower ratio damps the highs more: 0.5 gives 0.75 * 0.6 = 0.45, and 2 gives no damping at
    // all.
    m_Damp = std::clamp(1.0f - std::clamp(hfRatio, 0.1f, 2.0f) * 0.5f, 0.0f, 0.9f) * 0.6f;
    // Runs from 0.3 to 0.7 and so stays below 1, which the feedback in runAllpasses needs in order
    // to die away.
    m_AllpassGain = 0.3f + 0.4f * std::clamp(diffusion, 0.0f, 100.0f) / 100.0f;
    // At least one sample, because process treats a length of 0 as not configured and outputs
    // silence.
    size_t pre = std::max<size_t>(1, size_t(std::clamp(reverbDelay, 0.0f, 0.1f) * float(rate)));
    if (pre != m_PreLen) {
        m_PreLen = pre;
        m_PreDelay[0].assign(pre, 0.0f);
        m_PreDelay[1].assign(pre, 0.0f);
        m_PrePos = 0;
    }
}

// Silences the lines but keeps their lengths, positions and coefficients. Positions can stay where
// they are, since it does not matter where reading starts in a silent ring.
void ReverbCore::reset()
{
    for (int side = 0; side < 2; ++side) {
        for (Line& l : m_Combs[side]) {
            std::fill(l.buf.begin(), l.buf.end(), 0.0f);
            l.state = 0;
        }
        for (Line& l : m_Allpass[side])
            std::fill(l.buf.begin(), l.buf.end(), 0.0f);
        std::fill(m_PreDelay[side].begin(), m_PreDelay[side].end(), 0.0f);
    }
}

namespace {
// The chunk's frames summed to one channel, divided by the channel count.
void Downmix(const float* src, unsigned n, int channels, float* mono)
{
    const size_t chs = size_t(channels);
    for (unsigned f = 0; f < n; ++f) {
        float m = 0;
        for (size_t ch = 0; ch < chs; ++ch)
            m += src[size_t(f) * chs + ch];
        mono[f] = m / float(channels);
    }
}

// The two sides out to the channels: their mean for one channel, else left and right by turn.
void WriteSides(const float (&side)[2][ReverbCore::kChunk], unsigned n, int channels, float* dst)
{
    const size_t chs = size_t(channels);
    for (unsigned f = 0; f < n; ++f)
        for (size_t ch = 0; ch < chs; ++ch)
            dst[size_t(f) * chs + ch] = channels == 1 ? 0.5f * (side[0][f] + side[1][f]) : side[ch & 1][f];
}
}  // namespace

// One side's pre-delay over the chunk, from the pass's start position; the position it ends at.
size_t ReverbCore::runPreDelay(int s, const float* mono, float* out, unsigned n)
{
    // Works on a copy of the position and leaves m_PrePos alone, because the other side must start
    // from the same place.
    float* pre = m_PreDelay[s].data();
    size_t prePos = m_PrePos;
    for (unsigned f = 0; f < n; ++f) {
        // Read before write, so a sample comes out exactly m_PreLen frames after it went in.
        out[f] = pre[prePos];
        pre[prePos] = mono[f];
        if (++prePos == m_PreLen)
            prePos = 0;
    }
    return prePos;
}

namespace
{
// One damped comb's step: the sample leaving the line out, the line fed with x and the damped
// echo. Inlined, the four lines' positions and states stay in registers over the chunk.
inline float CombStep(float* line, size_t length, size_t& pos, float& state, float x, float keep, float damp, float feedback)
{
    const float y = line[pos];
    // A one-pole low-pass in the feedback path: keep and damp add up to 1, so low notes pass in
    // full while highs lose a little more on each trip round the line.
    state = y * keep + state * damp;
    line[pos] = x + state * feedback;
    if (++pos == length)
        pos = 0;
    return y;
}
}  // namespace

// One side's four damped combs together, in place over the chunk, their mean out.
void ReverbCore::runCombs(int s, float* out, unsigned n)
{
    constexpr float kCombMean = 0.25f;  // one over the four combs
    const float damp = m_Damp, keep = 1 - m_Damp, feedback = m_Feedback;
    // configure must have sized the four combs before this; process checks for that.
    Line* combs = m_Combs[s].data();
    float* b0 = combs[0].buf.data();
    float* b1 = combs[1].buf.data();
    float* b2 = combs[2].buf.data();
    float* b3 = combs[3].buf.data();
    const size_t l0 = combs[0].buf.size(), l1 = combs[1].buf.size(), l2 = combs[2].buf.size(), l3 = combs[3].buf.size();
    size_t p0 = combs[0].pos, p1 = combs[1].pos, p2 = combs[2].pos, p3 = combs[3].pos;
    float s0 = combs[0].state, s1 = combs[1].state, s2 = combs[2].state, s3 = combs[3].state;
    for (unsigned f = 0; f < n; ++f) {
        const float x = out[f];
        float acc = 0;
        acc += CombStep(b0, l0, p0, s0, x, keep, damp, feedback);
        acc += CombStep(b1, l1, p1, s1, x, keep, damp, feedback);
        acc += CombStep(b2, l2, p2, s2, x, keep, damp, feedback);
        acc += CombStep(b3, l3, p3, s3, x, keep, damp, feedback);
        out[f] = acc * kCombMean;
    }
    // Positions and states go back to the lines, or the next chunk would start again from the old
    // ones.
    combs[0].pos = p0, combs[1].pos = p1, combs[2].pos = p2, combs[3].pos = p3;
    combs[0].state = s0, combs[1].state = s1, combs[2].state = s2, combs[3].state = s3;
}

// One side's two all-passes in turn, in place over the chunk.
void ReverbCore::runAllpasses(int s, float* out, unsigned n)
{
    const float gain = m_AllpassGain;
    Line* passes = m_Allpass[s].data();
    float* a0 = passes[0].buf.data();
    float* a1 = passes[1].buf.data();
    const size_t m0 = passes[0].buf.size(), m1 = passes[1].buf.size();
    size_t q0 = passes[0].pos, q1 = passes[1].pos;
    for (unsigned f = 0; f < n; ++f) {
        float acc = out[f];
        const float c0 = a0[q0];
        // With a gain of 0.7, an impulse of 1 gives -0.7 at once and leaves 1 in the line; a line
        // length later 1 comes out and 0.7 is stored, so one echo becomes a dense, fading series.
        const float y0 = c0 - acc * gain;
        a0[q0] = acc + c0 * gain;
        if (++q0 == m0)
            q0 = 0;
        // The second stage takes the first one's output, so their echoes multiply.
        acc = y0;
        const float c1 = a1[q1];
        const float y1 = c1 - acc * gain;
        a1[q1] = acc + c1 * gain;
        if (++q1 == m1)
            q1 = 0;
        out[f] = y1;
    }
    passes[0].pos = q0, passes[1].pos = q1;
}

// Writes the wet signal only; the caller mixes in the dry. Input of any channel count is summed to
// mono, run through two sides and spread over the channels again.
void ReverbCore::process(const float* in, float* wet, unsigned frames, int channels)
{
    // Before configure has run there are no lines to read, so the output is silence.
    if (m_Rate == 0 || m_PreLen == 0) {
        std::fill(wet, wet + size_t(frames) * size_t(channels), 0.0f);
        return;
    }
    // A chunk of frames at a time through each stage in turn (pre-delay, the combs together,
    // the all-passes), each stage's lines and state in locals: every sample meets the same
    // operations in the same order as it would frame by frame through all of them.
    const size_t chs = size_t(channels);
    for (unsigned done = 0; done < frames;) {
        // The last chunk may be shorter, and zero frames skip the loop entirely.
        const unsigned n = std::min(kChunk, frames - done);
        float mono[kChunk], side[2][kChunk];
        Downmix(in + size_t(done) * chs, n, channels, mono);
        size_t prePos = m_PrePos;
        for (int s = 0; s < 2; ++s) {
            prePos = runPreDelay(s, mono, side[s], n);
            runCombs(s, side[s], n);
            runAllpasses(s, side[s], n);
        }
        // Stored only after both sides have run from the same start. They end at the same
        // position, as both use the same n and m_PreLen.
        m_PrePos = prePos;
        WriteSides(side, n, channels, wet + size_t(done) * chs);
        done += n;
    }
}

}  // namespace SoundSystem
