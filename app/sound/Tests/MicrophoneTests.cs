using System;
using System.Collections.Generic;
using System.IO;
using AppSound;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using Object = VuzerAroved.Object;

namespace AppSoundTests
{
    // The test backend's WAV-file microphone, added before each start of the audio output (its
    // stop drops the devices): 2 s at 44100 Hz of silence, +0.25, silence and -0.25, half a second each.
    public static class TestMicrophone
    {
        public const int Rate = 44100;
        public static void Ensure()
        {
            Engine.SetMicrophoneAuthorization(true);
            float[] levels = { 0, 0.25f, 0, -0.25f };
            string path = Path.Combine(Path.GetTempPath(), "derud-sound-mic-" + Guid.NewGuid().ToString("N") + ".wav");
            using (BinaryWriter w = new BinaryWriter(File.Create(path)))
            {
                int bytes = 2 * Rate * 2;
                w.Write(new[] { 'R', 'I', 'F', 'F' });
                w.Write(36 + bytes);
                w.Write(new[] { 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ' });
                w.Write(16);
                w.Write((short)1);
                w.Write((short)1);
                w.Write(Rate);
                w.Write(Rate * 2);
                w.Write((short)2);
                w.Write((short)16);
                w.Write(new[] { 'd', 'a', 't', 'a' });
                w.Write(bytes);
                foreach (float level in levels)
                    for (int i = 0; i < Rate / 2; ++i)
                        w.Write((short)Math.Round(level * 32767.0));
            }
            try
            {
                Assert.IsTrue(Engine.AddMicrophoneWav("Sound test mic", path));
            }
            finally
            {
                File.Delete(path);
            }
        }
    }

    [TestFixture]
    public class MicrophoneTests
    {
        GameObject holder;

        [SetUp]
        public void StartAudio()
        {
            Engine.EnsureApplicationManagers();
            TestMicrophone.Ensure();
            Assert.IsTrue(Engine.StartAudio(48000, 480));
        }

        [TearDown]
        public void StopAudio()
        {
            if (holder != null)
                Object.DestroyImmediate(holder);
            Microphone.End(null);
            Engine.StopAudio();
        }

        // One tenth of a second of the microphone's file, then one frame of that length.
        static void Step()
        {
            Engine.FeedMicrophone(0, TestMicrophone.Rate / 10);
            Engine.StepAudioFrames(1);
            Engine.RunScriptFrames(1, 0.1f);
        }

        [Test]
        public void TheWindowMeanIsOfSignedSamplesAndWrapsRoundTheLoop()
        {
            float[] buffer = { 1, 2, 3, 4, -10, 6 };
            // (positions, window) -> the mean of the window ending at the position.
            Assert.AreEqual(3.5f, AudioPeakDetector.WindowMean(buffer, 4, 2));
            Assert.AreEqual(3.5f, AudioPeakDetector.WindowMean(buffer, 1, 2), "6 and 1 round the end");
            Assert.AreEqual(0f, AudioPeakDetector.WindowMean(new[] { 0.25f, -0.25f }, 0, 2), "not the magnitudes");
        }

        [Test]
        public void ADetectorAtTwoTenthsFiresForPlusAndMinusAQuarterThenCoolsDown()
        {
            holder = new GameObject("peak detector");
            holder.SetActive(false);
            MicrophoneInfo info = holder.AddComponent<MicrophoneInfo>();
            holder.AddComponent<AudioSource>();
            AudioPeakDetector detector = holder.AddComponent<AudioPeakDetector>();
            detector.WindowLength = 0.1f;
            detector.Threshold = 0.2f;
            // The host's frame time is the engine clock's own: two and a half frames of it.
            Assert.Greater(Time.deltaTime, 0f);
            detector.CooldownTime = 2.5f * Time.deltaTime;
            holder.SetActive(true);
            Assert.AreEqual(new object[] { true, 44100 }, new object[] { info.IsAvailable, info.Frequency });
            Engine.RunScriptFrames(1, 0.1f);
            Assert.AreEqual(new[] { 44100, 4410 }, new[] { detector.BufferLength, detector.WindowSampleCount });
            List<int> fired = new List<int>();
            int frame = 0;
            detector.PeakDetected += () => fired.Add(frame);
            Assert.IsTrue(detector.Activate());
            for (frame = 1; frame <= 20; ++frame)
                Step();
            // Silence 1-5, +0.25 6-10, silence 11-15, -0.25 16-20; each detection cools for
            // three frames.
            CollectionAssert.AreEqual(new[] { 6, 10, 16, 20 }, fired);
        }
    }
}
