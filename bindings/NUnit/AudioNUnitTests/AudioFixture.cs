using System;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using NAssert = NUnit.Framework.Assert;
using Object = VuzerAroved.Object;

namespace DerudTests.AudioApi
{
    // Every audio test runs on a fresh audio manager over the non-real-time output: 48000 Hz, 480
    // samples (10 ms) per frame, so DSP times and sample positions are exact.
    public abstract class AudioFixture
    {
        protected const int kRate = 48000;
        protected const int kFramesPerStep = 480;

        [SetUp]
        public void StartAudio()
        {
            Engine.EnsureApplicationManagers();
            NAssert.IsTrue(Engine.StartAudio(kRate, kFramesPerStep));
        }

        [TearDown]
        public void StopAudio()
        {
            foreach (AudioSource source in Object.FindObjectsOfType<AudioSource>())
                Object.DestroyImmediate(source.gameObject);
            Engine.StopAudio();
        }

        // The mixed output of `steps` frames (stereo, interleaved).
        protected static float[] Render(int steps)
        {
            Engine.TakeAudioOutput(new float[2 * kFramesPerStep * 4]);
            float[] all = new float[2 * kFramesPerStep * (steps + 1)];
            int total = 0;
            float[] block = new float[2 * kFramesPerStep * 4];
            for (int i = 0; i < steps; ++i)
            {
                Engine.StepAudioFrames(1);
                int frames = Engine.TakeAudioOutput(block);
                Array.Copy(block, 0, all, total * 2, frames * 2);
                total += frames;
            }
            float[] result = new float[total * 2];
            Array.Copy(all, result, total * 2);
            return result;
        }

        protected static double Rms(float[] samples, int firstFrame, int frames)
        {
            double sum = 0;
            for (int i = firstFrame * 2; i < (firstFrame + frames) * 2; ++i)
                sum += (double)samples[i] * samples[i];
            return Math.Sqrt(sum / (frames * 2));
        }

        protected static int FirstSound(float[] samples)
        {
            for (int f = 0; f * 2 < samples.Length; ++f)
                if (Math.Abs(samples[f * 2]) > 1e-6f)
                    return f;
            return -1;
        }

        // A mono clip of a constant level, made by script.
        protected static AudioClip ConstantClip(int frames, float level)
        {
            AudioClip clip = AudioClip.Create("constant", frames, 1, kRate, false);
            float[] data = new float[frames];
            for (int i = 0; i < frames; ++i)
                data[i] = level;
            NAssert.IsTrue(clip.SetData(data, 0));
            return clip;
        }

        protected static AudioSource NewSource(AudioClip clip)
        {
            GameObject go = new GameObject("Speaker");
            AudioSource source = go.AddComponent<AudioSource>();
            source.playOnAwake = false;
            source.clip = clip;
            return source;
        }

        protected static bool Logged(string text)
        {
            for (int i = 0; i < Engine.LogEntryCount(); ++i)
                if (Engine.LogEntryMessage(i).Contains(text))
                    return true;
            return false;
        }
    }
}
