#include "External/SoundSystem/Engine.h"

#include <algorithm>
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

// Stereo frames read straight from a sound's data, for the resampler's run between loop and
// sound ends. `Pair(i)` gives frames i and i + 1 as (l, r, l, r); both must lie in the data.
struct FloatStereoFrames {
    const float* data;
    void Frame(uint64_t i, float& l, float& r) const
    {
        l = data[2 * i];
        r = data[2 * i + 1];
    }
#if defined(__SSE2__)
    __m128 Pair(uint64_t i) const { return _mm_loadu_ps(data + 2 * i); }
#endif
};

// 16-bit frames, converted as the general fetch converts them (exactly: a 16-bit integer and
// a power-of-two scale).
struct Pcm16StereoFrames {
    const uint8_t* bytes;
    static float Sample(const uint8_t* p) { return float(int16_t(uint16_t(p[0] | p[1] << 8))) * (1.0f / 32768.0f); }
    void Frame(uint64_t i, float& l, float& r) const
    {
        l = Sample(bytes + 4 * i);
        r = Sample(bytes + 4 * i + 2);
    }
#if defined(__SSE2__)
    __m128 Pair(uint64_t i) const
    {
        const __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(bytes + 4 * i));
        const __m128i wide = _mm_srai_epi32(_mm_unpacklo_epi16(v, v), 16);
        return _mm_mul_ps(_mm_cvtepi32_ps(wide), _mm_set1_ps(1.0f / 32768.0f));
    }
#endif
};

// `count` output frames of linear interpolation from the data: output k blends frame
// first + (p >> 32) towards the next by the low 32 bits of p = frac + k * step, the values the
// frame-by-frame loop reaches, with its operations (cur + (next - cur) * t) per sample.
template <class Frames>
void InterpolateStereo(const Frames& frames, uint64_t first, uint32_t frac, uint64_t step, unsigned count, float* __restrict out)
{
    uint64_t p = frac;
    unsigned k = 0;
#if defined(__SSE2__)
    for (; k + 2 <= count; k += 2) {
        const uint64_t p1 = p + step;
        const __m128 a = frames.Pair(first + (p >> 32));
        const __m128 b = frames.Pair(first + (p1 >> 32));
        const float t0 = float(uint32_t(p)) * (1.0f / 4294967296.0f);
        const float t1 = float(uint32_t(p1)) * (1.0f / 4294967296.0f);
        const __m128 cur = _mm_movelh_ps(a, b);    // (l, r) of both frames
        const __m128 next = _mm_movehl_ps(b, a);   // and of the frames after them
        const __m128 t = _mm_setr_ps(t0, t0, t1, t1);
        _mm_storeu_ps(out + 2 * k, _mm_add_ps(cur, _mm_mul_ps(_mm_sub_ps(next, cur), t)));
        p = p1 + step;
    }
#endif
    for (; k < count; ++k, p += step) {
        float cur0, cur1, next0, next1;
        frames.Frame(first + (p >> 32), cur0, cur1);
        frames.Frame(first + (p >> 32) + 1, next0, next1);
        const float t = float(uint32_t(p)) * (1.0f / 4294967296.0f);
        out[2 * k] = cur0 + (next0 - cur0) * t;
        out[2 * k + 1] = cur1 + (next1 - cur1) * t;
    }
}

// Mono frames read straight from a sound's data, float or 16-bit (converted as the general
// fetch converts them).
struct FloatMonoFrames {
    const float* data;
    float At(uint64_t i) const { return data[i]; }
};
struct Pcm16MonoFrames {
    const uint8_t* bytes;
    float At(uint64_t i) const { return Pcm16StereoFrames::Sample(bytes + 2 * i); }
};

// InterpolateStereo for one channel.
template <class Frames>
void InterpolateMono(const Frames& frames, uint64_t first, uint32_t frac, uint64_t step, unsigned count, float* __restrict out)
{
    uint64_t p = frac;
    unsigned k = 0;
#if defined(__SSE2__)
    for (; k + 4 <= count; k += 4) {
        const uint64_t p1 = p + step, p2 = p1 + step, p3 = p2 + step;
        const uint64_t i0 = first + (p >> 32), i1 = first + (p1 >> 32), i2 = first + (p2 >> 32), i3 = first + (p3 >> 32);
        const __m128 cur = _mm_setr_ps(frames.At(i0), frames.At(i1), frames.At(i2), frames.At(i3));
        const __m128 next = _mm_setr_ps(frames.At(i0 + 1), frames.At(i1 + 1), frames.At(i2 + 1), frames.At(i3 + 1));
        const __m128 t = _mm_mul_ps(_mm_setr_ps(float(uint32_t(p)), float(uint32_t(p1)), float(uint32_t(p2)), float(uint32_t(p3))),
                                    _mm_set1_ps(1.0f / 4294967296.0f));
        _mm_storeu_ps(out + k, _mm_add_ps(cur, _mm_mul_ps(_mm_sub_ps(next, cur), t)));
        p = p3 + step;
    }
#endif
    for (; k < count; ++k, p += step) {
        const uint64_t i = first + (p >> 32);
        const float cur = frames.At(i), next = frames.At(i + 1);
        const float t = float(uint32_t(p)) * (1.0f / 4294967296.0f);
        out[k] = cur + (next - cur) * t;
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
    const uint64_t last = ((room + 1) << 32) - 1;   // the furthest position allowed
    return step > 0 ? std::min<uint64_t>(wanted, (last - frac) / step) : wanted;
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
}  // namespace

// Caller holds the sound's data lock (samples) or stream mutex (streams, as `streamLock`).
// `bytesPerFrame` is the sound's, computed once per block by the caller.
static inline bool FetchSample(SoundImpl* snd, ChannelSlot& c, float* frame, uint64_t* index, uint64_t bytesPerFrame)
{
    bool loop = (c.mode & MODE_LOOP_NORMAL) && c.loopCount != 0;
    uint64_t end = loop ? uint64_t(snd->loopEnd) + 1 : snd->lengthFrames;
    if (c.cursor >= end || c.cursor >= snd->lengthFrames) {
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
            frame[ch] = float(int16_t(uint16_t(p[0] | p[1] << 8))) * (1.0f / 32768.0f);
    } else {
        ToFloat(p, snd->format, frame, size_t(snd->channels));
    }
    *index = c.cursor++;
    return true;
}

static bool FetchStream(SystemImpl* sys, SoundImpl* snd, ChannelSlot& c, float* frame, uint64_t* index, std::unique_lock<std::mutex>& lock)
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

void SystemImpl::renderChannel(uint32_t index, unsigned frames)
{
    ChannelSlot& c = slots[index];
    if (!c.inUse || c.ended || c.paused || groupPaused(c.group))
        return;
    uint64_t clock = dspClock.load();
    unsigned begin = 0, end = frames;
    if (c.hasStart) {
        if (c.startClock >= clock + frames)
            return;   // not yet: it neither sounds nor advances
        if (c.startClock > clock)
            begin = unsigned(c.startClock - clock);
        c.hasStart = false;
    }
    bool pauseAfter = false, endAfter = false;
    if (c.hasPause && c.pauseClock < clock + frames) {
        end = std::max(begin, std::min(end, unsigned(c.pauseClock > clock ? c.pauseClock - clock : 0)));
        pauseAfter = true;
    }
    if (c.hasEnd && c.endClock < clock + frames) {
        end = std::max(begin, std::min(end, unsigned(c.endClock > clock ? c.endClock - clock : 0)));
        endAfter = true;
    }
    unsigned n = end - begin;
    int srcCh = c.sound ? c.sound->channels : outChannels;
    float* src = scratch.data();
    unsigned produced = 0;
    if (c.dspSource) {
        const float* o = evaluate(c.dspSource, frames);
        std::memcpy(src, o + size_t(begin) * size_t(outChannels), sizeof(float) * n * size_t(outChannels));
        produced = n;
    } else if (c.sound) {
        SoundImpl* snd = c.sound;
        double ratio = double(c.frequency) * double(groupPitch(c.group)) * double(c.dopplerFactor) / double(rate);
        uint64_t step = uint64_t(std::llround(std::max(0.0, ratio) * 4294967296.0));
        std::unique_lock<std::mutex> streamLock;
        std::unique_lock<std::mutex> dataLock;
        if (snd->stream)
            streamLock = std::unique_lock<std::mutex>(snd->stream->mutex);
        else
            dataLock = std::unique_lock<std::mutex>(snd->dataLock);
        // One loop per kind of source and for stereo, so the per-frame fetch and copies are
        // inline and of fixed size; the arithmetic is the same in every form.
        // `direct` reads the data straight while every frame a run reaches lies before
        // `*direct.end` (NoDirectFrames: never).
        auto resample = [&](auto fetch, auto fixedChannels, auto direct) {
            constexpr int kFixed = decltype(fixedChannels)::value;
            const int chs = kFixed > 0 ? kFixed : srcCh;
            if (!c.primed) {
                c.curValid = fetch(c.cur, &c.curIndex);
                c.nextValid = c.curValid && fetch(c.next, &c.nextIndex);
                if (!c.nextValid)
                    std::fill(c.next, c.next + kMaxChannels, 0.0f);
                c.frac = 0;
                c.primed = true;
            }
            // The interpolation state in locals for the block (the output cannot alias them).
            float cur[kMaxChannels], next[kMaxChannels];
            std::copy(c.cur, c.cur + kMaxChannels, cur);
            std::copy(c.next, c.next + kMaxChannels, next);
            uint32_t frac = c.frac;
            bool curValid = c.curValid, nextValid = c.nextValid;
            uint64_t curIndex = c.curIndex, nextIndex = c.nextIndex;
            unsigned made = 0;
            if constexpr (kFixed == 2) {
                // Stereo: the two channels' state in scalars.
                float cur0 = cur[0], cur1 = cur[1], next0 = next[0], next1 = next[1];
                if constexpr (!std::is_same_v<decltype(direct), NoDirectFrames>) {
                    // While cur and next are consecutive frames the fetch would read from the
                    // data, the run of output frames that reach no frame at or past the end is
                    // computed from the data at once; the loop below goes on from its end.
                    if (made < n && curValid && nextValid && nextIndex == curIndex + 1 && c.cursor == nextIndex + 1) {
                        const uint64_t count = DirectRunLength(curIndex, frac, step, *direct.end, n - made);
                        if (count > 0) {
                            InterpolateStereo(direct.frames, curIndex, frac, step, unsigned(count), src + 2 * size_t(made));
                            const uint64_t p = uint64_t(frac) + count * step;
                            curIndex += p >> 32;
                            frac = uint32_t(p);
                            nextIndex = curIndex + 1;
                            c.cursor = nextIndex + 1;
                            direct.frames.Frame(curIndex, cur0, cur1);
                            direct.frames.Frame(nextIndex, next0, next1);
                            made += unsigned(count);
                        }
                    }
                }
                for (; made < n && curValid; ++made) {
                    float t = float(frac) * (1.0f / 4294967296.0f);
                    src[2 * made] = cur0 + (next0 - cur0) * t;
                    src[2 * made + 1] = cur1 + (next1 - cur1) * t;
                    uint64_t acc = uint64_t(frac) + step;
                    frac = uint32_t(acc);
                    for (uint64_t adv = acc >> 32; adv > 0 && curValid; --adv) {
                        cur0 = next0;
                        cur1 = next1;
                        curValid = nextValid;
                        curIndex = nextIndex;
                        float fetched[2] = {0.0f, 0.0f};
                        nextValid = curValid && fetch(fetched, &nextIndex);
                        next0 = nextValid ? fetched[0] : 0.0f;
                        next1 = nextValid ? fetched[1] : 0.0f;
                    }
                }
                cur[0] = cur0, cur[1] = cur1, next[0] = next0, next[1] = next1;
            } else if constexpr (kFixed == 1) {
                // Mono: the stereo form for one channel.
                float cur0 = cur[0], next0 = next[0];
                if constexpr (!std::is_same_v<decltype(direct), NoDirectFrames>) {
                    if (made < n && curValid && nextValid && nextIndex == curIndex + 1 && c.cursor == nextIndex + 1) {
                        const uint64_t count = DirectRunLength(curIndex, frac, step, *direct.end, n - made);
                        if (count > 0) {
                            InterpolateMono(direct.frames, curIndex, frac, step, unsigned(count), src + made);
                            const uint64_t p = uint64_t(frac) + count * step;
                            curIndex += p >> 32;
                            frac = uint32_t(p);
                            nextIndex = curIndex + 1;
                            c.cursor = nextIndex + 1;
                            cur0 = direct.frames.At(curIndex);
                            next0 = direct.frames.At(nextIndex);
                            made += unsigned(count);
                        }
                    }
                }
                for (; made < n && curValid; ++made) {
                    float t = float(frac) * (1.0f / 4294967296.0f);
                    src[made] = cur0 + (next0 - cur0) * t;
                    uint64_t acc = uint64_t(frac) + step;
                    frac = uint32_t(acc);
                    for (uint64_t adv = acc >> 32; adv > 0 && curValid; --adv) {
                        cur0 = next0;
                        curValid = nextValid;
                        curIndex = nextIndex;
                        float fetched[kMaxChannels] = {};
                        nextValid = curValid && fetch(fetched, &nextIndex);
                        next0 = nextValid ? fetched[0] : 0.0f;
                    }
                }
                cur[0] = cur0, next[0] = next0;
            } else {
                for (; made < n && curValid; ++made) {
                    float t = float(frac) * (1.0f / 4294967296.0f);
                    float* o = src + size_t(made) * size_t(chs);
                    for (int ch = 0; ch < chs; ++ch)
                        o[ch] = cur[ch] + (next[ch] - cur[ch]) * t;
                    uint64_t acc = uint64_t(frac) + step;
                    frac = uint32_t(acc);
                    for (uint64_t adv = acc >> 32; adv > 0 && curValid; --adv) {
                        for (int ch = 0; ch < chs; ++ch)
                            cur[ch] = next[ch];
                        curValid = nextValid;
                        curIndex = nextIndex;
                        nextValid = curValid && fetch(next, &nextIndex);
                        if (!nextValid)
                            std::fill(next, next + chs, 0.0f);
                    }
                }
            }
            produced += made;
            std::copy(cur, cur + kMaxChannels, c.cur);
            std::copy(next, next + kMaxChannels, c.next);
            c.frac = frac;
            c.curValid = curValid;
            c.nextValid = nextValid;
            c.curIndex = curIndex;
            c.nextIndex = nextIndex;
        };
        if (snd->stream) {
            resample([&](float* f, uint64_t* i) { return FetchStream(this, snd, c, f, i, streamLock); },
                     std::integral_constant<int, 0>(), NoDirectFrames{});
        } else {
            const uint64_t bytesPerFrame = snd->bytesPerFrame();
            auto fetch = [&](float* f, uint64_t* i) { return FetchSample(snd, c, f, i, bytesPerFrame); };
            if (srcCh == 2 && snd->format == SOUND_FORMAT_PCMFLOAT) {
                // Frames before the loop end or the sound's end read straight from the data;
                // the end itself (wrap, loop count, stop) goes through FetchSample, after which
                // the limit is worked out again.
                const float* frames = reinterpret_cast<const float*>(snd->data.data());
                auto limit = [&] {
                    const bool loop = (c.mode & MODE_LOOP_NORMAL) && c.loopCount != 0;
                    return std::min<uint64_t>(loop ? uint64_t(snd->loopEnd) + 1 : snd->lengthFrames, snd->lengthFrames);
                };
                uint64_t fastEnd = limit();
                auto fetchFloatStereo = [&](float* f, uint64_t* i) {
                    if (c.cursor < fastEnd) {
                        std::memcpy(f, frames + 2 * c.cursor, sizeof(float) * 2);
                        *i = c.cursor++;
                        return true;
                    }
                    const bool got = fetch(f, i);
                    fastEnd = limit();
                    return got;
                };
                resample(fetchFloatStereo, std::integral_constant<int, 2>(), Direct<FloatStereoFrames>{{frames}, &fastEnd});
            } else if (srcCh == 2 && snd->format == SOUND_FORMAT_PCM16) {
                // The same for 16-bit frames, converted as FetchSample converts them.
                const uint8_t* bytes = snd->data.data();
                auto limit = [&] {
                    const bool loop = (c.mode & MODE_LOOP_NORMAL) && c.loopCount != 0;
                    return std::min<uint64_t>(loop ? uint64_t(snd->loopEnd) + 1 : snd->lengthFrames, snd->lengthFrames);
                };
                uint64_t fastEnd = limit();
                auto fetchPcm16Stereo = [&](float* f, uint64_t* i) {
                    if (c.cursor < fastEnd) {
                        const uint8_t* p = bytes + 4 * c.cursor;
                        f[0] = float(int16_t(uint16_t(p[0] | p[1] << 8))) * (1.0f / 32768.0f);
                        f[1] = float(int16_t(uint16_t(p[2] | p[3] << 8))) * (1.0f / 32768.0f);
                        *i = c.cursor++;
                        return true;
                    }
                    const bool got = fetch(f, i);
                    fastEnd = limit();
                    return got;
                };
                resample(fetchPcm16Stereo, std::integral_constant<int, 2>(), Direct<Pcm16StereoFrames>{{bytes}, &fastEnd});
            } else if (srcCh == 2) {
                resample(fetch, std::integral_constant<int, 2>(), NoDirectFrames{});
            } else if (srcCh == 1 && (snd->format == SOUND_FORMAT_PCMFLOAT || snd->format == SOUND_FORMAT_PCM16)) {
                // Mono float and 16-bit: runs before the loop or sound end straight from the data,
                // the end itself through FetchSample, after which the limit is worked out again.
                uint64_t fastEnd = std::min<uint64_t>((c.mode & MODE_LOOP_NORMAL) && c.loopCount != 0 ? uint64_t(snd->loopEnd) + 1 : snd->lengthFrames, snd->lengthFrames);
                auto fetchMono = [&](float* f, uint64_t* i) {
                    const bool got = fetch(f, i);
                    fastEnd = std::min<uint64_t>((c.mode & MODE_LOOP_NORMAL) && c.loopCount != 0 ? uint64_t(snd->loopEnd) + 1 : snd->lengthFrames, snd->lengthFrames);
                    return got;
                };
                if (snd->format == SOUND_FORMAT_PCMFLOAT)
                    resample(fetchMono, std::integral_constant<int, 1>(), Direct<FloatMonoFrames>{{reinterpret_cast<const float*>(snd->data.data())}, &fastEnd});
                else
                    resample(fetchMono, std::integral_constant<int, 1>(), Direct<Pcm16MonoFrames>{{snd->data.data()}, &fastEnd});
            } else {
                resample(fetch, std::integral_constant<int, 0>(), NoDirectFrames{});
            }
        }
        if (snd->stream)
            snd->stream->cv.notify_all();
    }
    if (!c.isVirtual && produced > 0) {
        float pan = c.pan;
        if (c.sound && (c.mode & MODE_3D))
            pan = c.pan * (1.0f - c.panLevel) + c.pan3D * c.panLevel;
        float m[kMaxChannels][kMaxChannels];
        if (c.dspSource) {
            for (int o = 0; o < kMaxChannels; ++o)
                for (int i = 0; i < kMaxChannels; ++i)
                    m[o][i] = o == i ? 1.0f : 0.0f;
        } else {
            PanMatrix(srcCh, outChannels, pan, m);
        }
        float base = c.mute ? 0.0f : c.volume * c.rolloffGain;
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
    if (produced < n)
        endChannel(c, false);   // the sound ran out inside this block
    if (pauseAfter) {
        c.paused = true;
        c.hasPause = false;
    }
    if (endAfter)
        endChannel(c, false);
}

const float* SystemImpl::evaluate(DSPImpl* d, unsigned frames)
{
    float* out = d->out.data();
    if (d->tick == tick)
        // Done this block; a cycle back to a unit still being evaluated reads silence.
        return d->evaluating ? silence.data() : out;
    d->tick = tick;
    size_t n = size_t(frames) * size_t(outChannels);
    // A silent output (all +0) is cleared once and then left as it is; a block shorter than
    // the buffer leaves the flag off, as it clears only its own part.
    auto silenceOut = [&] {
        if (!d->outSilent)
            std::fill(out, out + n, 0.0f);
        d->outSilent = n == silence.size();
    };
    if (!d->active) {
        silenceOut();
        return out;   // skipped, and so is what feeds only it
    }
    // The inputs first, in order. One that is skipped, or silent under a finite mix, adds
    // nothing: in + (+-0) is in, the sum never holding -0 (it starts at +0).
    d->evaluating = true;
    size_t sounding = 0;   // inputs that add something
    const float* soundingInput = nullptr;
    float soundingMix = 0;
    for (size_t k = 0; k < d->inputs.size(); ++k) {
        ConnectionImpl* c = d->inputs[k];
        const float* s = evaluate(c->input, frames);
        if (c->input->active && c->mix != 0 && !(std::isfinite(c->mix) && (s == silence.data() || c->input->outSilent))) {
            ++sounding;
            soundingInput = s;
            soundingMix = c->mix;
        }
    }
    d->evaluating = false;
    const bool inputsSilent = sounding == 0;
    // Units that turn silence into silence: the mixes without channels this block, the root,
    // a fader of a finite gain without sign bit (+0 x -g would be -0).
    const float gain = d->bypass ? 1.0f : d->group && d->group->mute ? 0.0f : d->group ? d->group->volume : 1.0f;
    if (inputsSilent && ((d->kind == UnitKind::ChannelMix && d->group->accumTick != tick) || d->kind == UnitKind::Root ||
                         (d->kind == UnitKind::Fader && !std::signbit(gain) && std::isfinite(gain)))) {
        silenceOut();
        return out;
    }
    d->outSilent = false;
    // The usual group: its mix takes only its channels, its fader only its mix. The same
    // operations as the sums below, in one pass: (+0 + accum) and (+0 + input x mix) x gain.
    if (d->kind == UnitKind::ChannelMix && inputsSilent) {
        ZeroPlus(out, d->group->accum.data(), n);
        return out;
    }
    if (d->kind == UnitKind::Fader && sounding == 1) {
        ScaledSumScaled(out, soundingInput, soundingMix, gain, n);
        return out;
    }
    // A unit whose output is the sum of its inputs sums straight into its output (the same
    // additions in the same order); the others sum into `in` and write `out` from it. Every
    // case below writes all of `out`.
    const bool sumsIntoOut = d->kind == UnitKind::ChannelMix || d->kind == UnitKind::Root;
    float* in = sumsIntoOut ? out : d->in.data();
    std::fill(in, in + n, 0.0f);
    for (size_t k = 0; k < d->inputs.size(); ++k) {
        ConnectionImpl* c = d->inputs[k];
        const float* s = evaluate(c->input, frames);   // this block's, or silence in a cycle
        const float mix = c->mix;
        if (!c->input->active || mix == 0)
            continue;
        AddScaled(in, s, mix, n);
    }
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
        c.audibility = (c.mute ? 0.0f : c.volume) * c.rolloffGain * groupAudibility(c.group);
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
