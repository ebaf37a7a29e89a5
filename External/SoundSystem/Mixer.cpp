#include "External/SoundSystem/Engine.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <type_traits>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

namespace SoundSystem {

namespace {
constexpr float kQuarterPi = 0.78539816f;

// Element-wise block kernels of the graph. Each element gets the one multiply and the one add
// the scalar form gives it, in the same order, so the output is bit for bit the scalar one;
// four lanes at a time only because the compiler's default cost model leaves loops of unknown
// length scalar and the graph walks every unit's block several times per mix.
// dst[i] += src[i] * k
void AddScaled(float* __restrict dst, const float* __restrict src, float k, size_t n)
{
    size_t i = 0;
#if defined(__SSE2__)
    const __m128 kk = _mm_set1_ps(k);
    for (; i + 4 <= n; i += 4)
        _mm_storeu_ps(dst + i, _mm_add_ps(_mm_loadu_ps(dst + i), _mm_mul_ps(_mm_loadu_ps(src + i), kk)));
#endif
    for (; i < n; ++i)
        dst[i] += src[i] * k;
}

// dst[i] += src[i]
void Add(float* __restrict dst, const float* __restrict src, size_t n)
{
    size_t i = 0;
#if defined(__SSE2__)
    for (; i + 4 <= n; i += 4)
        _mm_storeu_ps(dst + i, _mm_add_ps(_mm_loadu_ps(dst + i), _mm_loadu_ps(src + i)));
#endif
    for (; i < n; ++i)
        dst[i] += src[i];
}

// dst[i] = src[i] * k (dst may be src)
// dst = +0 + src, element by element: Add into a cleared block, in one pass.
void ZeroPlus(float* __restrict dst, const float* __restrict src, size_t n)
{
    size_t i = 0;
#if defined(__SSE2__)
    const __m128 zero = _mm_setzero_ps();
    for (; i + 4 <= n; i += 4)
        _mm_storeu_ps(dst + i, _mm_add_ps(zero, _mm_loadu_ps(src + i)));
#endif
    for (; i < n; ++i)
        dst[i] = 0.0f + src[i];
}

// dst = (+0 + src x k) x g: AddScaled into a cleared block, then Scale by g, in one pass.
void ScaledSumScaled(float* __restrict dst, const float* __restrict src, float k, float g, size_t n)
{
    size_t i = 0;
#if defined(__SSE2__)
    const __m128 zero = _mm_setzero_ps(), kk = _mm_set1_ps(k), gg = _mm_set1_ps(g);
    for (; i + 4 <= n; i += 4)
        _mm_storeu_ps(dst + i, _mm_mul_ps(_mm_add_ps(zero, _mm_mul_ps(_mm_loadu_ps(src + i), kk)), gg));
#endif
    for (; i < n; ++i)
        dst[i] = (0.0f + src[i] * k) * g;
}

void Scale(float* dst, const float* src, float k, size_t n)
{
    size_t i = 0;
#if defined(__SSE2__)
    const __m128 kk = _mm_set1_ps(k);
    for (; i + 4 <= n; i += 4)
        _mm_storeu_ps(dst + i, _mm_mul_ps(_mm_loadu_ps(src + i), kk));
#endif
    for (; i < n; ++i)
        dst[i] = src[i] * k;
}

// Stereo into stereo: out[2k] += ll * l + lr * r, out[2k + 1] += rl * l + rr * r for each frame
// (l, r) of src; two frames at a time with the scalar form's operations in its order.
void MixStereo(float* __restrict out, const float* __restrict src, float ll, float lr, float rl, float rr, unsigned frames)
{
    unsigned k = 0;
#if defined(__SSE2__)
    const __m128 fromLeft = _mm_setr_ps(ll, rl, ll, rl);
    const __m128 fromRight = _mm_setr_ps(lr, rr, lr, rr);
    for (; k + 2 <= frames; k += 2) {
        const __m128 s = _mm_loadu_ps(src + 2 * k);
        const __m128 l = _mm_shuffle_ps(s, s, _MM_SHUFFLE(2, 2, 0, 0));
        const __m128 r = _mm_shuffle_ps(s, s, _MM_SHUFFLE(3, 3, 1, 1));
        const __m128 sum = _mm_add_ps(_mm_mul_ps(fromLeft, l), _mm_mul_ps(fromRight, r));
        _mm_storeu_ps(out + 2 * k, _mm_add_ps(_mm_loadu_ps(out + 2 * k), sum));
    }
#endif
    for (; k < frames; ++k) {
        float l = src[2 * k], r = src[2 * k + 1];
        out[2 * k] += ll * l + lr * r;
        out[2 * k + 1] += rl * l + rr * r;
    }
}

// MixStereo into two outputs from one read of the source: the direct mix and the reverb send.
void MixStereoTwice(float* __restrict out, float* __restrict send, const float* __restrict src, const float (&a)[4], const float (&b)[4], unsigned frames)
{
    unsigned k = 0;
#if defined(__SSE2__)
    const __m128 aLeft = _mm_setr_ps(a[0], a[2], a[0], a[2]), aRight = _mm_setr_ps(a[1], a[3], a[1], a[3]);
    const __m128 bLeft = _mm_setr_ps(b[0], b[2], b[0], b[2]), bRight = _mm_setr_ps(b[1], b[3], b[1], b[3]);
    for (; k + 2 <= frames; k += 2) {
        const __m128 s = _mm_loadu_ps(src + 2 * k);
        const __m128 l = _mm_shuffle_ps(s, s, _MM_SHUFFLE(2, 2, 0, 0));
        const __m128 r = _mm_shuffle_ps(s, s, _MM_SHUFFLE(3, 3, 1, 1));
        const __m128 x = _mm_add_ps(_mm_mul_ps(aLeft, l), _mm_mul_ps(aRight, r));
        const __m128 y = _mm_add_ps(_mm_mul_ps(bLeft, l), _mm_mul_ps(bRight, r));
        _mm_storeu_ps(out + 2 * k, _mm_add_ps(_mm_loadu_ps(out + 2 * k), x));
        _mm_storeu_ps(send + 2 * k, _mm_add_ps(_mm_loadu_ps(send + 2 * k), y));
    }
#endif
    if (k < frames) {
        MixStereo(out + 2 * k, src + 2 * k, a[0], a[1], a[2], a[3], frames - k);
        MixStereo(send + 2 * k, src + 2 * k, b[0], b[1], b[2], b[3], frames - k);
    }
}

// Mono into stereo as the general matrix walk computes it: v = 0 + m * s for each side, then
// out += v * gain; two frames at a time with the same operations in the same order.
void MixMonoIntoStereo(float* __restrict out, const float* __restrict src, float toLeft, float toRight, float gain, unsigned frames)
{
    unsigned k = 0;
#if defined(__SSE2__)
    const __m128 sides = _mm_setr_ps(toLeft, toRight, toLeft, toRight);
    const __m128 g = _mm_set1_ps(gain);
    const __m128 zero = _mm_setzero_ps();
    for (; k + 4 <= frames; k += 4) {
        const __m128 four = _mm_loadu_ps(src + k);
        const __m128 s01 = _mm_unpacklo_ps(four, four);   // (s0, s0, s1, s1)
        const __m128 s23 = _mm_unpackhi_ps(four, four);
        const __m128 v01 = _mm_add_ps(zero, _mm_mul_ps(sides, s01));
        const __m128 v23 = _mm_add_ps(zero, _mm_mul_ps(sides, s23));
        _mm_storeu_ps(out + 2 * k, _mm_add_ps(_mm_loadu_ps(out + 2 * k), _mm_mul_ps(v01, g)));
        _mm_storeu_ps(out + 2 * k + 4, _mm_add_ps(_mm_loadu_ps(out + 2 * k + 4), _mm_mul_ps(v23, g)));
    }
    for (; k + 2 <= frames; k += 2) {
        const __m128 s = _mm_setr_ps(src[k], src[k], src[k + 1], src[k + 1]);
        const __m128 v = _mm_add_ps(zero, _mm_mul_ps(sides, s));
        _mm_storeu_ps(out + 2 * k, _mm_add_ps(_mm_loadu_ps(out + 2 * k), _mm_mul_ps(v, g)));
    }
#endif
    for (; k < frames; ++k) {
        float v0 = 0, v1 = 0;
        v0 += toLeft * src[k];
        v1 += toRight * src[k];
        out[2 * k] += v0 * gain;
        out[2 * k + 1] += v1 * gain;
    }
}

// Positions in a sound advance in 32.32 fixed point: the whole frames above kFracBits, the
// fraction of the way to the next frame below.
constexpr int kFracBits = 32;
constexpr double kFracOne = 4294967296.0;            // 2^32: one whole frame, for the step
constexpr float kFracWeight = 1.0f / 4294967296.0f;  // a fraction's weight of the next frame
// 16-bit samples to float, exactly: the integer times a power of two.
constexpr float kPcm16Scale = 1.0f / 32768.0f;

inline float Weight(uint32_t frac) { return float(frac) * kFracWeight; }

// The mixer's one interpolation: from cur towards next by t, in this order of operations. Every
// path (the frame-by-frame loop and the direct runs, scalar or four lanes at a time) computes
// each output sample with it, so they all give the same bits.
inline float Lerp(float cur, float next, float t) { return cur + (next - cur) * t; }
#if defined(__SSE2__)
inline __m128 Lerp(__m128 cur, __m128 next, __m128 t) { return _mm_add_ps(cur, _mm_mul_ps(_mm_sub_ps(next, cur), t)); }
#endif

inline float Pcm16Sample(const uint8_t* p) { return float(int16_t(uint16_t(p[0] | p[1] << 8))) * kPcm16Scale; }

// Frames read straight from a sound's data, for the resampler's runs between loop and sound
// ends: float or 16-bit (converted as the general fetch converts them), stereo or mono.
// `Load(i, f)` gives frame i; stereo's `Pair(i)` gives frames i and i + 1 as (l, r, l, r), mono's
// `At(i)` one sample. Every frame asked for lies in the data.
struct FloatStereoFrames {
    static constexpr int kChannels = 2;
    const float* data;
    void Frame(uint64_t i, float& l, float& r) const
    {
        l = data[2 * i];
        r = data[2 * i + 1];
    }
    void Load(uint64_t i, float* f) const { Frame(i, f[0], f[1]); }
#if defined(__SSE2__)
    __m128 Pair(uint64_t i) const { return _mm_loadu_ps(data + 2 * i); }
#endif
};

struct Pcm16StereoFrames {
    static constexpr int kChannels = 2;
    const uint8_t* bytes;
    void Frame(uint64_t i, float& l, float& r) const
    {
        l = Pcm16Sample(bytes + 4 * i);
        r = Pcm16Sample(bytes + 4 * i + 2);
    }
    void Load(uint64_t i, float* f) const { Frame(i, f[0], f[1]); }
#if defined(__SSE2__)
    __m128 Pair(uint64_t i) const
    {
        const __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(bytes + 4 * i));
        const __m128i wide = _mm_srai_epi32(_mm_unpacklo_epi16(v, v), 16);
        return _mm_mul_ps(_mm_cvtepi32_ps(wide), _mm_set1_ps(kPcm16Scale));
    }
#endif
};

struct FloatMonoFrames {
    static constexpr int kChannels = 1;
    const float* data;
    float At(uint64_t i) const { return data[i]; }
    void Load(uint64_t i, float* f) const { f[0] = At(i); }
};

struct Pcm16MonoFrames {
    static constexpr int kChannels = 1;
    const uint8_t* bytes;
    float At(uint64_t i) const { return Pcm16Sample(bytes + 2 * i); }
    void Load(uint64_t i, float* f) const { f[0] = At(i); }
};

// `count` output frames interpolated from the data: output k blends frame first + (p >> 32)
// towards the next by the low 32 bits of p = frac + k * step, the values the frame-by-frame loop
// reaches. Stereo two output frames, mono four, at a time where the processor has the lanes.
template <class Frames>
void InterpolateRun(const Frames& frames, uint64_t first, uint32_t frac, uint64_t step, unsigned count, float* __restrict out)
{
    constexpr int kChannels = Frames::kChannels;
    uint64_t p = frac;
    unsigned k = 0;
#if defined(__SSE2__)
    if constexpr (kChannels == 2) {
        for (; k + 2 <= count; k += 2) {
            const uint64_t p1 = p + step;
            const __m128 a = frames.Pair(first + (p >> kFracBits));
            const __m128 b = frames.Pair(first + (p1 >> kFracBits));
            const float t0 = Weight(uint32_t(p)), t1 = Weight(uint32_t(p1));
            const __m128 cur = _mm_movelh_ps(a, b);    // (l, r) of both frames
            const __m128 next = _mm_movehl_ps(b, a);   // and of the frames after them
            _mm_storeu_ps(out + 2 * k, Lerp(cur, next, _mm_setr_ps(t0, t0, t1, t1)));
            p = p1 + step;
        }
    } else {
        for (; k + 4 <= count; k += 4) {
            const uint64_t p1 = p + step, p2 = p1 + step, p3 = p2 + step;
            const uint64_t i0 = first + (p >> kFracBits), i1 = first + (p1 >> kFracBits), i2 = first + (p2 >> kFracBits),
                           i3 = first + (p3 >> kFracBits);
            const __m128 cur = _mm_setr_ps(frames.At(i0), frames.At(i1), frames.At(i2), frames.At(i3));
            const __m128 next = _mm_setr_ps(frames.At(i0 + 1), frames.At(i1 + 1), frames.At(i2 + 1), frames.At(i3 + 1));
            const __m128 t = _mm_mul_ps(_mm_setr_ps(float(uint32_t(p)), float(uint32_t(p1)), float(uint32_t(p2)), float(uint32_t(p3))),
                                        _mm_set1_ps(kFracWeight));
            _mm_storeu_ps(out + k, Lerp(cur, next, t));
            p = p3 + step;
        }
    }
#endif
    for (; k < count; ++k, p += step) {
        float cur[kChannels], next[kChannels];
        frames.Load(first + (p >> kFracBits), cur);
        frames.Load(first + (p >> kFracBits) + 1, next);
        const float t = Weight(uint32_t(p));
        for (int ch = 0; ch < kChannels; ++ch)
            out[kChannels * k + ch] = Lerp(cur[ch], next[ch], t);
    }
}

// How many of `wanted` output frames from cur at `curIndex` and `frac` reach, with the frames
// after them, only frames before `end`: the longest run the data can be read for directly.
uint64_t DirectRunLength(uint64_t curIndex, uint32_t frac, uint64_t step, uint64_t end, uint64_t wanted)
{
    if (end < curIndex + 2)
        return 0;
    // The whole frames cur may move on and still have its next before the end.
    const uint64_t room = std::min<uint64_t>(end - curIndex - 2, uint64_t(1) << 30);
    const uint64_t last = ((room + 1) << kFracBits) - 1;   // the furthest position allowed
    return step > 0 ? std::min<uint64_t>(wanted, (last - frac) / step) : wanted;
}

// The frame a channel's sound stops or wraps at: the loop's end while it loops, else the
// sound's end (never past the data).
uint64_t PlayEnd(const SoundImpl& snd, const ChannelSlot& c)
{
    const bool loop = (c.mode & MODE_LOOP_NORMAL) && c.loopCount != 0;
    return std::min<uint64_t>(loop ? uint64_t(snd.loopEnd) + 1 : snd.lengthFrames, snd.lengthFrames);
}

// No direct reading: every frame through the fetch.
struct NoDirectFrames {};

// Direct reading of `frames` below the end the fetch keeps up to date.
template <class Frames>
struct Direct {
    Frames frames;
    const uint64_t* end;
};

// Gains from a channel's source channels to the output channels.
void PanMatrix(int src, int out, float pan, float m[kMaxChannels][kMaxChannels])
{
    for (int o = 0; o < kMaxChannels; ++o)
        for (int i = 0; i < kMaxChannels; ++i)
            m[o][i] = 0;
    if (out == 1) {
        for (int i = 0; i < src; ++i)
            m[0][i] = 1.0f / float(src);
        return;
    }
    if (src == 1) {
        // Constant power: the centre sends 0.7071 to each side.
        float a = (pan + 1.0f) * kQuarterPi;
        m[0][0] = std::cos(a);
        m[1][0] = std::sin(a);
        return;
    }
    for (int i = 0; i < src && i < out; ++i)
        m[i][i] = 1;
    // Balance for multi-channel sources: one side fades, the other keeps unit gain.
    m[0][0] *= std::min(1.0f, 1.0f - pan);
    m[1][1] *= std::min(1.0f, 1.0f + pan);
}
// Lock order. The mixer holds the system's API lock for the whole block (mixBlock runs under it:
// `mixing` is set only there); while it reads a sound it takes that sound's one lock, its
// stream's mutex for a stream or its data lock for a sample, and never a second sound's. No
// thread takes the API lock while it holds a sound's lock (the stream and loader threads never
// take the API lock). Debug builds check both rules on the mixer.
class SoundReadLock {
public:
    SoundReadLock(const SystemImpl& sys, SoundImpl& snd) : m_Lock(snd.stream ? snd.stream->mutex : snd.dataLock)
    {
        assert(sys.mixing && "a sound is read outside a block, without the API lock");
        assert(!t_Held && "a second sound's lock is taken while one is held");
#if !defined(NDEBUG)
        t_Held = true;
#endif
        (void)sys;
    }
    ~SoundReadLock()
    {
#if !defined(NDEBUG)
        t_Held = false;
#endif
    }
    SoundReadLock(const SoundReadLock&) = delete;
    SoundReadLock& operator=(const SoundReadLock&) = delete;
    std::unique_lock<std::mutex>& Held() { return m_Lock; }

private:
    std::unique_lock<std::mutex> m_Lock;
#if !defined(NDEBUG)
    static thread_local bool t_Held;
#endif
};
#if !defined(NDEBUG)
thread_local bool SoundReadLock::t_Held = false;
#endif

// The next frame of a sample, wrapping at the loop's end (and counting the loop down) or false
// past its end. Caller holds the sound's data lock; `bytesPerFrame` is the sound's, computed once
// per block by the caller.
inline bool FetchSample(SoundImpl* snd, ChannelSlot& c, float* frame, uint64_t* index, uint64_t bytesPerFrame)
{
    if (c.cursor >= PlayEnd(*snd, c)) {
        const bool loop = (c.mode & MODE_LOOP_NORMAL) && c.loopCount != 0;
        if (!loop || snd->lengthFrames == 0)
            return false;
        c.cursor = snd->loopStart;
        if (c.loopCount > 0)
            --c.loopCount;
    }
    const uint8_t* p = snd->data.data() + c.cursor * bytesPerFrame;
    // The common formats inline; the others through the general conversion.
    if (snd->format == SOUND_FORMAT_PCMFLOAT) {
        if (snd->channels == 2)
            std::memcpy(frame, p, sizeof(float) * 2);
        else
            std::memcpy(frame, p, sizeof(float) * size_t(snd->channels));
    } else if (snd->format == SOUND_FORMAT_PCM16) {
        for (int ch = 0; ch < snd->channels; ++ch, p += 2)
            frame[ch] = Pcm16Sample(p);
    } else {
        ToFloat(p, snd->format, frame, size_t(snd->channels));
    }
    *index = c.cursor++;
    return true;
}

// The next frame of a stream's ring. Caller holds the stream's mutex as `lock`.
bool FetchStream(SystemImpl* sys, SoundImpl* snd, ChannelSlot& c, float* frame, uint64_t* index, std::unique_lock<std::mutex>& lock)
{
    StreamState& st = *snd->stream;
    while (st.seekTo >= 0 || (st.read >= st.written && !st.eof)) {
        if (sys->activeOutput != OUTPUT_NOSOUND_NRT) {
            // Real time: a starving stream plays silence rather than stall the mixer.
            std::fill(frame, frame + snd->channels, 0.0f);
            *index = c.cursor;
            return true;
        }
        st.cv.notify_all();
        st.cv.wait(lock);   // non-real-time: the clock waits for the decoder, so output is exact
    }
    if (st.read >= st.written)
        return false;
    const float* p = &st.ring[size_t(st.read % st.capacity) * size_t(snd->channels)];
    std::copy(p, p + snd->channels, frame);
    ++st.read;
    uint64_t i = c.cursor++;
    *index = snd->lengthFrames ? i % snd->lengthFrames : i;
    return true;
}

// A sample's frames straight from its data below the play end; the end itself (wrap, loop
// count, stop) through FetchSample, after which the end is worked out again.
template <class Frames>
struct DirectFetch {
    SoundImpl* snd;
    ChannelSlot* c;
    Frames frames;
    uint64_t bytesPerFrame;
    uint64_t end;

    bool operator()(float* f, uint64_t* i)
    {
        if (c->cursor < end) {
            frames.Load(c->cursor, f);
            *i = c->cursor++;
            return true;
        }
        const bool got = FetchSample(snd, *c, f, i, bytesPerFrame);
        end = PlayEnd(*snd, *c);
        return got;
    }
};

// A channel's interpolation state, in locals for the block (the output cannot alias them).
struct ResampleState {
    float cur[kMaxChannels], next[kMaxChannels];
    uint32_t frac;
    bool curValid, nextValid;
    uint64_t curIndex, nextIndex;

    explicit ResampleState(const ChannelSlot& c)
        : frac(c.frac), curValid(c.curValid), nextValid(c.nextValid), curIndex(c.curIndex), nextIndex(c.nextIndex)
    {
        std::copy(c.cur, c.cur + kMaxChannels, cur);
        std::copy(c.next, c.next + kMaxChannels, next);
    }
    void StoreInto(ChannelSlot& c) const
    {
        std::copy(cur, cur + kMaxChannels, c.cur);
        std::copy(next, next + kMaxChannels, c.next);
        c.frac = frac;
        c.curValid = curValid;
        c.nextValid = nextValid;
        c.curIndex = curIndex;
        c.nextIndex = nextIndex;
    }
};

// The first two frames of a channel that has not played yet.
template <class Fetch>
void Prime(ChannelSlot& c, Fetch& fetch)
{
    if (c.primed)
        return;
    c.curValid = fetch(c.cur, &c.curIndex);
    c.nextValid = c.curValid && fetch(c.next, &c.nextIndex);
    if (!c.nextValid)
        std::fill(c.next, c.next + kMaxChannels, 0.0f);
    c.frac = 0;
    c.primed = true;
}

// While cur and next are consecutive frames the fetch would read from the data, the run of
// output frames that reach no frame at or past the end is interpolated from the data at once;
// the frame-by-frame loop goes on from its end. The output frames made.
template <class Frames>
unsigned InterpolateDirectRun(ChannelSlot& c, ResampleState& s, uint64_t step, unsigned n, float* out, const Direct<Frames>& direct)
{
    if (n == 0 || !s.curValid || !s.nextValid || s.nextIndex != s.curIndex + 1 || c.cursor != s.nextIndex + 1)
        return 0;
    const uint64_t count = DirectRunLength(s.curIndex, s.frac, step, *direct.end, n);
    if (count == 0)
        return 0;
    InterpolateRun(direct.frames, s.curIndex, s.frac, step, unsigned(count), out);
    const uint64_t p = uint64_t(s.frac) + count * step;
    s.curIndex += p >> kFracBits;
    s.frac = uint32_t(p);
    s.nextIndex = s.curIndex + 1;
    c.cursor = s.nextIndex + 1;
    direct.frames.Load(s.curIndex, s.cur);
    direct.frames.Load(s.nextIndex, s.next);
    return unsigned(count);
}

// Up to `n` output frames of the channel's sound at `step` into `out`, until the sound runs out:
// first the direct run (when `direct` reads the data), then frame by frame through `fetch`.
// kChannels fixes the channel count at compile time (0: the sound's, at run time), so that the
// fetch and the copies are inline and of fixed size. The output frames made.
template <int kChannels, class Fetch, class DirectFrames>
unsigned Resample(ChannelSlot& c, int channels, uint64_t step, unsigned n, float* out, Fetch& fetch, const DirectFrames& direct)
{
    const int chs = kChannels > 0 ? kChannels : channels;
    Prime(c, fetch);
    ResampleState s(c);
    unsigned made = 0;
    if constexpr (!std::is_same_v<DirectFrames, NoDirectFrames>)
        made = InterpolateDirectRun(c, s, step, n, out, direct);
    for (; made < n && s.curValid; ++made) {
        const float t = Weight(s.frac);
        float* o = out + size_t(made) * size_t(chs);
        for (int ch = 0; ch < chs; ++ch)
            o[ch] = Lerp(s.cur[ch], s.next[ch], t);
        const uint64_t acc = uint64_t(s.frac) + step;
        s.frac = uint32_t(acc);
        for (uint64_t adv = acc >> kFracBits; adv > 0 && s.curValid; --adv) {
            for (int ch = 0; ch < chs; ++ch)
                s.cur[ch] = s.next[ch];
            s.curValid = s.nextValid;
            s.curIndex = s.nextIndex;
            s.nextValid = s.curValid && fetch(s.next, &s.nextIndex);
            if (!s.nextValid)
                std::fill(s.next, s.next + chs, 0.0f);
        }
    }
    s.StoreInto(c);
    return made;
}

// A sample's frames: read straight from the data for the layouts that have a direct reader
// (stereo and mono, float and 16-bit), through FetchSample for the others.
unsigned ResampleSample(SoundImpl* snd, ChannelSlot& c, uint64_t step, unsigned n, float* out)
{
    const uint64_t bytesPerFrame = snd->bytesPerFrame();
    const uint8_t* bytes = snd->data.data();
    const float* floats = reinterpret_cast<const float*>(bytes);
    auto direct = [&](auto frames) {
        using Frames = decltype(frames);
        DirectFetch<Frames> fetch{snd, &c, frames, bytesPerFrame, PlayEnd(*snd, c)};
        return Resample<Frames::kChannels>(c, Frames::kChannels, step, n, out, fetch, Direct<Frames>{frames, &fetch.end});
    };
    const bool isFloat = snd->format == SOUND_FORMAT_PCMFLOAT, isPcm16 = snd->format == SOUND_FORMAT_PCM16;
    if (snd->channels == 2 && isFloat)
        return direct(FloatStereoFrames{floats});
    if (snd->channels == 2 && isPcm16)
        return direct(Pcm16StereoFrames{bytes});
    if (snd->channels == 1 && isFloat)
        return direct(FloatMonoFrames{floats});
    if (snd->channels == 1 && isPcm16)
        return direct(Pcm16MonoFrames{bytes});
    auto fetch = [&](float* f, uint64_t* i) { return FetchSample(snd, c, f, i, bytesPerFrame); };
    if (snd->channels == 2)
        return Resample<2>(c, 2, step, n, out, fetch, NoDirectFrames{});
    return Resample<0>(c, snd->channels, step, n, out, fetch, NoDirectFrames{});
}

// The part of a block a channel sounds in, from its start, pause and end clocks.
struct ChannelSpan {
    unsigned begin = 0, end = 0;
    bool pauseAfter = false, endAfter = false;
};

// False when the channel has not started by the block's end: it neither sounds nor advances.
bool SpanInBlock(ChannelSlot& c, uint64_t clock, unsigned frames, ChannelSpan& span)
{
    span.begin = 0;
    span.end = frames;
    if (c.hasStart) {
        if (c.startClock >= clock + frames)
            return false;
        if (c.startClock > clock)
            span.begin = unsigned(c.startClock - clock);
        c.hasStart = false;
    }
    if (c.hasPause && c.pauseClock < clock + frames) {
        span.end = std::max(span.begin, std::min(span.end, unsigned(c.pauseClock > clock ? c.pauseClock - clock : 0)));
        span.pauseAfter = true;
    }
    if (c.hasEnd && c.endClock < clock + frames) {
        span.end = std::max(span.begin, std::min(span.end, unsigned(c.endClock > clock ? c.endClock - clock : 0)));
        span.endAfter = true;
    }
    return true;
}
}  // namespace

// The channel's source frames for its span of the block into `src`: its DSP unit's output, or its
// sound resampled to the output rate. The frames made (fewer than the span's when the sound ran
// out inside it).
unsigned SystemImpl::produceSource(ChannelSlot& c, unsigned begin, unsigned n, unsigned frames, float* src)
{
    if (c.dspSource) {
        const float* o = evaluate(c.dspSource, frames);
        std::memcpy(src, o + size_t(begin) * size_t(outChannels), sizeof(float) * n * size_t(outChannels));
        return n;
    }
    if (!c.sound)
        return 0;
    SoundImpl* snd = c.sound;
    const double ratio = double(c.frequency) * double(groupPitch(c.group)) * double(c.dopplerFactor) / double(rate);
    const uint64_t step = uint64_t(std::llround(std::max(0.0, ratio) * kFracOne));
    unsigned made = 0;
    {
        SoundReadLock lock(*this, *snd);
        if (snd->stream) {
            auto fetch = [&](float* f, uint64_t* i) { return FetchStream(this, snd, c, f, i, lock.Held()); };
            made = Resample<0>(c, snd->channels, step, n, src, fetch, NoDirectFrames{});
        } else {
            made = ResampleSample(snd, c, step, n, src);
        }
        if (snd->stream)
            snd->stream->cv.notify_all();
    }
    return made;
}

// Pans `produced` source frames of `srcCh` channels into the channel's group at `begin`, and into
// the reverb send when the channel feeds it.
void SystemImpl::mixIntoGroup(ChannelSlot& c, int srcCh, unsigned begin, unsigned frames, const float* src, unsigned produced)
{
    float pan = c.pan;
    const bool is3D = (c.mode & MODE_3D) != 0;
    if (is3D)
        pan = c.pan * (1.0f - c.panLevel) + c.pan3D * c.panLevel;
    float m[kMaxChannels][kMaxChannels];
    // A unit's output already has the output's layout: it passes as it is unless placed in 3D.
    if (c.dspSource && !is3D) {
        for (int o = 0; o < kMaxChannels; ++o)
            for (int i = 0; i < kMaxChannels; ++i)
                m[o][i] = o == i ? 1.0f : 0.0f;
    } else {
        PanMatrix(srcCh, outChannels, pan, m);
    }
    float base = c.mute ? 0.0f : c.volume * c.distanceGain();
    float direct = base * MillibelsToGain(float(c.reverb.Direct));
    float room = base * MillibelsToGain(float(c.reverb.Room));
    if (c.group->accumTick != tick) {
        std::fill(c.group->accum.data(), c.group->accum.data() + size_t(frames) * size_t(outChannels), 0.0f);
        c.group->accumTick = tick;
    }
    float* acc = c.group->accum.data() + size_t(begin) * size_t(outChannels);
    float* send = reverbSend.data() + size_t(begin) * size_t(outChannels);
    bool toReverb = sfxRoomGain > 0 && room > 0;
    if (srcCh == 2 && outChannels == 2) {
        // The common case, stereo into stereo, without the general matrix walk.
        // Gains (ll, lr, rl, rr): left from left, left from right, right from left, right from right.
        const float d[4] = {m[0][0] * direct, m[0][1] * direct, m[1][0] * direct, m[1][1] * direct};
        if (toReverb) {
            const float r[4] = {m[0][0] * room, m[0][1] * room, m[1][0] * room, m[1][1] * room};
            MixStereoTwice(acc, send, src, d, r, produced);
        } else {
            MixStereo(acc, src, d[0], d[1], d[2], d[3], produced);
        }
    } else if (srcCh == 1 && outChannels == 2) {
        MixMonoIntoStereo(acc, src, m[0][0], m[1][0], direct, produced);
        if (toReverb)
            MixMonoIntoStereo(send, src, m[0][0], m[1][0], room, produced);
    } else {
        for (unsigned k = 0; k < produced; ++k) {
            const float* s = src + size_t(k) * size_t(srcCh);
            for (int o = 0; o < outChannels; ++o) {
                float v = 0;
                for (int i = 0; i < srcCh; ++i)
                    v += m[o][i] * s[i];
                acc[size_t(k) * size_t(outChannels) + size_t(o)] += v * direct;
                if (toReverb)
                    send[size_t(k) * size_t(outChannels) + size_t(o)] += v * room;
            }
        }
    }
}

void SystemImpl::renderChannel(uint32_t index, unsigned frames)
{
    ChannelSlot& c = slots[index];
    if (!c.inUse || c.ended || c.paused || groupPaused(c.group))
        return;
    ChannelSpan span;
    if (!SpanInBlock(c, dspClock.load(), frames, span))
        return;
    const unsigned n = span.end - span.begin;
    const int srcCh = c.sound ? c.sound->channels : outChannels;
    float* src = scratch.data();
    const unsigned produced = produceSource(c, span.begin, n, frames, src);
    if (!c.isVirtual && produced > 0)
        mixIntoGroup(c, srcCh, span.begin, frames, src, produced);
    if (produced < n)
        endChannel(c, false);   // the sound ran out inside this block
    if (span.pauseAfter) {
        c.paused = true;
        c.hasPause = false;
    }
    if (span.endAfter)
        endChannel(c, false);
}

// A silent output (all +0) is cleared once and then left as it is; a block shorter than the
// buffer leaves the flag off, as it clears only its own part.
void SystemImpl::silenceOutput(DSPImpl* d, size_t n)
{
    if (!d->outSilent)
        std::fill(d->out.data(), d->out.data() + n, 0.0f);
    d->outSilent = n == silence.size();
}

// The inputs first, in order. One that is skipped, or silent under a finite mix, adds nothing:
// in + (+-0) is in, the sum never holding -0 (it starts at +0).
SystemImpl::SoundingInputs SystemImpl::evaluateInputs(DSPImpl* d, unsigned frames)
{
    SoundingInputs sounding;
    d->evaluating = true;
    for (size_t k = 0; k < d->inputs.size(); ++k) {
        ConnectionImpl* c = d->inputs[k];
        const float* s = evaluate(c->input, frames);
        if (c->input->active && c->mix != 0 && !(std::isfinite(c->mix) && (s == silence.data() || c->input->outSilent))) {
            ++sounding.count;
            sounding.input = s;
            sounding.mix = c->mix;
        }
    }
    d->evaluating = false;
    return sounding;
}

// Units that turn silence into silence: the mixes without channels this block, the root, a
// fader of a finite gain without sign bit (+0 x -g would be -0).
bool SystemImpl::keepsSilence(const DSPImpl* d, float gain) const
{
    return (d->kind == UnitKind::ChannelMix && d->group->accumTick != tick) || d->kind == UnitKind::Root ||
           (d->kind == UnitKind::Fader && !std::signbit(gain) && std::isfinite(gain));
}

// The inputs' sum into `in` (cleared first): this block's outputs, or silence in a cycle.
void SystemImpl::sumInputs(DSPImpl* d, unsigned frames, float* in, size_t n)
{
    std::fill(in, in + n, 0.0f);
    for (size_t k = 0; k < d->inputs.size(); ++k) {
        ConnectionImpl* c = d->inputs[k];
        const float* s = evaluate(c->input, frames);
        const float mix = c->mix;
        if (!c->input->active || mix == 0)
            continue;
        AddScaled(in, s, mix, n);
    }
}

// The unit's own work from the summed inputs `in` to `out`; every case writes all of `out`.
void SystemImpl::applyUnit(DSPImpl* d, float* in, float* out, unsigned frames, size_t n, float gain)
{
    switch (d->kind) {
    case UnitKind::ChannelMix:
        // A group no channel mixed into this block adds nothing (in + 0 is in).
        if (d->group->accumTick == tick)
            Add(in, d->group->accum.data(), n);
        break;
    case UnitKind::SfxReverb:
        Add(in, reverbSend.data(), n);
        if (sfxRoomGain > 0 && !d->bypass) {
            sfxCore.process(in, out, frames, outChannels);
            Scale(out, out, sfxRoomGain, n);
        } else {
            std::fill(out, out + n, 0.0f);
        }
        break;
    case UnitKind::Fader:
        Scale(out, in, gain, n);
        break;
    case UnitKind::Custom:
        if (d->bypass || !d->desc.read) {
            std::copy(in, in + n, out);
        } else {
            // A read callback need not write every sample: what it leaves is silence.
            std::fill(out, out + n, 0.0f);
            if (d->desc.read(&d->state, in, out, frames, outChannels, outChannels) != OK)
                std::fill(out, out + n, 0.0f);
        }
        break;
    case UnitKind::Builtin:
        if (d->bypass || !d->effect) {
            std::copy(in, in + n, out);
        } else {
            std::fill(out, out + n, 0.0f);
            d->effect->process(in, out, frames, outChannels, rate);
        }
        break;
    case UnitKind::Root:
        break;
    }
}

const float* SystemImpl::evaluate(DSPImpl* d, unsigned frames)
{
    float* out = d->out.data();
    if (d->tick == tick)
        // Done this block; a cycle back to a unit still being evaluated reads silence.
        return d->evaluating ? silence.data() : out;
    d->tick = tick;
    size_t n = size_t(frames) * size_t(outChannels);
    if (!d->active) {
        silenceOutput(d, n);
        return out;   // skipped, and so is what feeds only it
    }
    const SoundingInputs sounding = evaluateInputs(d, frames);
    const bool inputsSilent = sounding.count == 0;
    const float gain = d->bypass ? 1.0f : d->group && d->group->mute ? 0.0f : d->group ? d->group->volume : 1.0f;
    if (inputsSilent && keepsSilence(d, gain)) {
        silenceOutput(d, n);
        return out;
    }
    d->outSilent = false;
    // The usual group: its mix takes only its channels, its fader only its mix. The same
    // operations as the sums below, in one pass: (+0 + accum) and (+0 + input x mix) x gain.
    if (d->kind == UnitKind::ChannelMix && inputsSilent) {
        ZeroPlus(out, d->group->accum.data(), n);
        return out;
    }
    if (d->kind == UnitKind::Fader && sounding.count == 1) {
        ScaledSumScaled(out, sounding.input, sounding.mix, gain, n);
        return out;
    }
    // A unit whose output is the sum of its inputs sums straight into its output (the same
    // additions in the same order); the others sum into `in` and write `out` from it.
    const bool sumsIntoOut = d->kind == UnitKind::ChannelMix || d->kind == UnitKind::Root;
    float* in = sumsIntoOut ? out : d->in.data();
    sumInputs(d, frames, in, n);
    applyUnit(d, in, out, frames, n, gain);
    return out;
}

// The "SFX Reverb" settings: the active 3D reverbs weighed by the listener's distance, the
// ambient reverb filling what they leave.
void SystemImpl::applySfxReverb()
{
    float total = 0, roomGain = 0, decay = 0, hf = 0, diffusion = 0, density = 0, delay = 0;
    auto add = [&](const ReverbProperties& p, float w) {
        total += w;
        roomGain += w * MillibelsToGain(float(p.Room));
        decay += w * p.DecayTime;
        hf += w * p.DecayHFRatio;
        diffusion += w * p.Diffusion;
        density += w * p.Density;
        delay += w * p.ReverbDelay;
    };
    for (ReverbImpl* r : reverbs) {
        if (!r->active)
            continue;
        float dx = r->position.x - listenerPos.x, dy = r->position.y - listenerPos.y, dz = r->position.z - listenerPos.z;
        float d = std::sqrt(dx * dx + dy * dy + dz * dz);
        float w = d <= r->minDistance ? 1.0f : d >= r->maxDistance ? 0.0f : (r->maxDistance - d) / std::max(1e-6f, r->maxDistance - r->minDistance);
        if (w > 0)
            add(r->props, w);
    }
    if (total < 1)
        add(ambient, 1 - total);
    sfxRoomGain = roomGain / total;
    ReverbProperties p{};
    p.DecayTime = decay / total;
    p.DecayHFRatio = hf / total;
    p.Diffusion = diffusion / total;
    p.Density = density / total;
    p.ReverbDelay = delay / total;
    if (!sfxConfigured || std::fabs(p.DecayTime - sfxApplied.DecayTime) > 1e-3f || std::fabs(p.DecayHFRatio - sfxApplied.DecayHFRatio) > 1e-3f ||
        std::fabs(p.Diffusion - sfxApplied.Diffusion) > 1e-2f || std::fabs(p.Density - sfxApplied.Density) > 1e-2f || std::fabs(p.ReverbDelay - sfxApplied.ReverbDelay) > 1e-4f) {
        sfxCore.configure(p.DecayTime, p.DecayHFRatio, p.Diffusion, p.Density, p.ReverbDelay, rate);
        sfxApplied = p;
        sfxConfigured = true;
    }
}

void SystemImpl::mixBlock(float* out, unsigned frames)
{
    mixing = true;
    ++tick;
    size_t n = size_t(frames) * size_t(outChannels);
    std::fill(reverbSend.data(), reverbSend.data() + n, 0.0f);
    applySfxReverb();
    // Voices past the software count are virtual: silent, still advancing.
    std::vector<uint32_t> live;
    for (uint32_t i = 0; i < slots.size(); ++i) {
        ChannelSlot& c = slots[i];
        if (!c.inUse || c.ended)
            continue;
        c.audibility = (c.mute ? 0.0f : c.volume) * c.distanceGain() * groupAudibility(c.group);
        live.push_back(i);
    }
    if (live.size() > size_t(softwareChannels)) {
        std::stable_sort(live.begin(), live.end(), [&](uint32_t a, uint32_t b) {
            const ChannelSlot& x = slots[a];
            const ChannelSlot& y = slots[b];
            if (x.priority != y.priority)
                return x.priority < y.priority;
            if (x.audibility != y.audibility)
                return x.audibility > y.audibility;
            return x.order < y.order;
        });
    }
    for (size_t k = 0; k < live.size(); ++k)
        slots[live[k]].isVirtual = k >= size_t(softwareChannels);
    for (uint32_t i : live)
        renderChannel(i, frames);
    const float* r = evaluate(root, frames);
    std::copy(r, r + n, out);
    // Each group's last output, for wave data and spectra.
    for (ChannelGroupImpl* g : groups) {
        const float* h = g->head->tick == tick ? g->head->out.data() : nullptr;
        // A silent block into a ring that holds nothing but silence leaves it as it is.
        const bool silentBlock = h == nullptr || g->head->outSilent;
        if (silentBlock && g->historySilentFrames >= kWaveHistory) {
            g->historyPos += frames;
            continue;
        }
        g->historySilentFrames = silentBlock ? std::min<uint64_t>(kWaveHistory, g->historySilentFrames + frames) : 0;
        // The ring takes the block in at most two runs: up to its end, then from its start.
        for (unsigned f = 0; f < frames;) {
            const size_t at = size_t(g->historyPos % kWaveHistory);
            const unsigned run = unsigned(std::min<size_t>(frames - f, kWaveHistory - at));
            float* dst = g->history.data() + at * size_t(outChannels);
            const size_t count = size_t(run) * size_t(outChannels);
            if (h)
                std::memcpy(dst, h + size_t(f) * size_t(outChannels), count * sizeof(float));
            else
                std::fill(dst, dst + count, 0.0f);
            f += run;
            g->historyPos += run;
        }
    }
    dspClock.fetch_add(frames);
    mixing = false;
    freeReleased();
    streamsCv.notify_all();
}

// ---- analysis ------------------------------------------------------------------------------
Result ChannelGroup::getWaveData(float* wave, int numvalues, int channeloffset)
{
    auto* g = Impl(this);
    SystemImpl* s = g->sys;
    std::lock_guard<std::recursive_mutex> l(s->api);
    if (!wave || numvalues <= 0 || numvalues > int(kWaveHistory) || channeloffset < 0 || channeloffset >= s->outChannels)
        return ERR_INVALID_PARAM;
    if (!g->history.data())
        return ERR_UNINITIALIZED;
    uint64_t startPos = g->historyPos >= uint64_t(numvalues) ? g->historyPos - uint64_t(numvalues) : 0;
    int missing = int(uint64_t(numvalues) - (g->historyPos - startPos));
    for (int i = 0; i < missing; ++i)
        wave[i] = 0;
    for (uint64_t p = startPos; p < g->historyPos; ++p)
        wave[missing + int(p - startPos)] = g->history[size_t(p % kWaveHistory) * size_t(s->outChannels) + size_t(channeloffset)];
    return OK;
}

namespace {
void Fft(std::vector<float>& re, std::vector<float>& im)
{
    size_t n = re.size();
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j) {
            std::swap(re[i], re[j]);
            std::swap(im[i], im[j]);
        }
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        double ang = -2.0 * 3.14159265358979323846 / double(len);
        for (size_t i = 0; i < n; i += len)
            for (size_t k = 0; k < len / 2; ++k) {
                float wr = float(std::cos(ang * double(k))), wi = float(std::sin(ang * double(k)));
                size_t a = i + k, b = i + k + len / 2;
                float xr = re[b] * wr - im[b] * wi, xi = re[b] * wi + im[b] * wr;
                re[b] = re[a] - xr;
                im[b] = im[a] - xi;
                re[a] += xr;
                im[a] += xi;
            }
    }
}

float Window(FFTWindow type, size_t i, size_t n)
{
    double x = double(i) / double(n - 1), pi = 3.14159265358979323846;
    switch (type) {
    case FFT_WINDOW_TRIANGLE: return float(1.0 - std::fabs(2.0 * x - 1.0));
    case FFT_WINDOW_HAMMING: return float(0.54 - 0.46 * std::cos(2 * pi * x));
    case FFT_WINDOW_HANNING: return float(0.5 - 0.5 * std::cos(2 * pi * x));
    case FFT_WINDOW_BLACKMAN: return float(0.42 - 0.5 * std::cos(2 * pi * x) + 0.08 * std::cos(4 * pi * x));
    case FFT_WINDOW_BLACKMANHARRIS:
        return float(0.35875 - 0.48829 * std::cos(2 * pi * x) + 0.14128 * std::cos(4 * pi * x) - 0.01168 * std::cos(6 * pi * x));
    default: return 1.0f;
    }
}
}  // namespace

// numvalues bins from 0 to half the output rate (an FFT of 2 x numvalues of the last output);
// a full-scale sine reads close to 1 in its bin.
Result ChannelGroup::getSpectrum(float* spectrum, int numvalues, int channeloffset, FFTWindow windowtype)
{
    if (!spectrum || numvalues < 64 || numvalues > 8192 || (numvalues & (numvalues - 1)) || windowtype < FFT_WINDOW_RECT || windowtype > FFT_WINDOW_BLACKMANHARRIS)
        return ERR_INVALID_PARAM;
    size_t n = size_t(numvalues) * 2;
    std::vector<float> re(n), im(n, 0.0f);
    if (Result r = getWaveData(re.data(), int(n), channeloffset))
        return r;
    double sum = 0;
    for (size_t i = 0; i < n; ++i) {
        float w = Window(windowtype, i, n);
        re[i] *= w;
        sum += w;
    }
    Fft(re, im);
    for (int k = 0; k < numvalues; ++k)
        spectrum[k] = float(2.0 * std::sqrt(double(re[size_t(k)]) * re[size_t(k)] + double(im[size_t(k)]) * im[size_t(k)]) / sum);
    return OK;
}

}  // namespace SoundSystem
