using System;

namespace AppExport
{
    // The sample steps of a frame's sound mix (interleaved stereo floats).
    public static class AudioMixing
    {
        // Adds the first `count` samples of `slice` to `mixed`, saturating at -1 and 1.
        public static void AddClamped(float[] mixed, float[] slice, int count)
        {
            int n = Math.Min(count, Math.Min(mixed.Length, slice.Length));
            for (int j = 0; j < n; ++j)
                mixed[j] = Math.Max(-1f, Math.Min(1f, mixed[j] + slice[j]));
        }

        // A linear ramp from `fadeStart` to `fadeEnd` (each clamped to 0..1) over the first
        // `length` samples; an end of 1 leaves the block as it is, whatever the start.
        public static void Fade(float[] samples, int length, float fadeStart, float fadeEnd)
        {
            float start = Math.Max(0f, Math.Min(1f, fadeStart));
            float end = Math.Max(0f, Math.Min(1f, fadeEnd));
            if (end >= 1f || length <= 0)
                return;
            float d = (end - start) / length;
            for (int k = 0; k < length; ++k)
                samples[k] *= start + k * d;
        }
    }
}
