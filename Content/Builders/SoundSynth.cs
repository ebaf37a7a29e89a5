using System;

namespace DerudContent.Builders
{
    // The app's sounds, synthesised: tones and chirps under an attack-decay envelope, and note
    // sequences over a drone for the music loops. Mono at one rate; builds repeat sample for sample.
    public static class SoundSynth
    {
        public const int Rate = 22050;

        // A sweep from `startHz` to `endHz` over `seconds`, rising in 5 ms and fading out after.
        public static float[] Chirp(float startHz, float endHz, float seconds, float amplitude)
        {
            int count = (int)Math.Round(seconds * Rate);
            float[] samples = new float[count];
            double phase = 0;
            for (int i = 0; i < count; ++i)
            {
                double t = (double)i / count;
                phase += 2 * Math.PI * (startHz + (endHz - startHz) * t) / Rate;
                samples[i] = (float)(amplitude * Envelope(i, count) * Math.Sin(phase));
            }
            return samples;
        }

        // A burst of seeded noise, for the shutter's click.
        public static float[] Noise(float seconds, float amplitude, uint seed)
        {
            int count = (int)Math.Round(seconds * Rate);
            float[] samples = new float[count];
            for (int i = 0; i < count; ++i)
            {
                seed = seed * 1664525u + 1013904223u;
                samples[i] = (float)(amplitude * Envelope(i, count) * ((int)seed / 2147483648.0));
            }
            return samples;
        }

        // The notes (Hz, each `noteSeconds` long, 0 a rest) over a steady drone: the drone makes
        // the music easy to find in a mix by its frequency.
        public static float[] Loop(float droneHz, float[] notes, float noteSeconds, float amplitude)
        {
            int noteCount = (int)Math.Round(noteSeconds * Rate);
            int count = noteCount * notes.Length;
            float[] samples = new float[count];
            double droneStep = 2 * Math.PI * droneHz / Rate;
            for (int n = 0; n < notes.Length; ++n)
            {
                double step = 2 * Math.PI * notes[n] / Rate;
                for (int i = 0; i < noteCount; ++i)
                {
                    int at = n * noteCount + i;
                    double note = notes[n] > 0 ? 0.5 * Envelope(i, noteCount) * Math.Sin(step * i) : 0;
                    samples[at] = (float)(amplitude * (0.5 * Math.Sin(droneStep * at) + note));
                }
            }
            return samples;
        }

        public static float[] Concat(params float[][] parts)
        {
            int total = 0;
            foreach (float[] part in parts)
                total += part.Length;
            float[] samples = new float[total];
            int at = 0;
            foreach (float[] part in parts)
            {
                Array.Copy(part, 0, samples, at, part.Length);
                at += part.Length;
            }
            return samples;
        }

        public static float[] Silence(float seconds) { return new float[(int)Math.Round(seconds * Rate)]; }

        // 5 ms up, then a linear fall to zero at the end: no click at either edge.
        static double Envelope(int i, int count)
        {
            int attack = Math.Min(count / 2, Rate / 200);
            if (i < attack)
                return (double)i / attack;
            return (double)(count - i) / Math.Max(1, count - attack);
        }
    }
}
