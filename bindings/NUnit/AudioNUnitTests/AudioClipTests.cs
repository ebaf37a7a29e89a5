using System;
using System.Threading;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using NAssert = NUnit.Framework.Assert;
using Object = VuzerAroved.Object;

namespace DerudTests.AudioApi
{
    [TestFixture]
    public class AudioClipTests : AudioFixture
    {
        [Test]
        public void CreateRefusesBadArgumentsBeforeMakingAClip()
        {
            int before = Object.FindObjectsOfType<AudioClip>().Length;
            NAssert.Throws<ArgumentException>(() => AudioClip.Create("x", 0, 1, 44100, false));
            NAssert.Throws<ArgumentException>(() => AudioClip.Create("x", 10, 0, 44100, false));
            NAssert.Throws<ArgumentException>(() => AudioClip.Create("x", 10, 1, 0, false));
            NAssert.Throws<NullReferenceException>(() => AudioClip.Create(null, 10, 1, 44100, false));
            NAssert.AreEqual(before, Object.FindObjectsOfType<AudioClip>().Length);
        }

        [Test]
        public void NativeLimitsRefuseSizesTheEngineCannotHold()
        {
            // 2^28 frames of 8 channels is 8 GiB of floats: past the engine's 32-bit lengths.
            NAssert.Throws<ArgumentException>(() => AudioClip.Create("huge", 1 << 28, 8, 44100, false));
        }

        // The channel count reaches the sound as 16 bits: 65537 channels make a mono clip.
        [Test]
        public void TheChannelCountIsNarrowedTo16Bits()
        {
            AudioClip clip = AudioClip.Create("narrowed", 100, 65537, kRate, false);
            NAssert.AreEqual(1, clip.channels);
            NAssert.AreEqual(100, clip.samples);
            NAssert.IsTrue(clip.SetData(new float[] {0.5f, -0.25f}, 10));
            float[] back = new float[2];
            NAssert.IsTrue(clip.GetData(back, 10));
            NAssert.AreEqual(new float[] {0.5f, -0.25f}, back);
        }

        // Counts the sound layer does not mix (past its 8 channels, or 0 once narrowed) make a
        // clip whose sound was refused: the refusal is logged, nothing is thrown, nothing reads.
        [TestCase(12, 12, "Error executing")]
        [TestCase(16, 16, "Error executing")]
        [TestCase(65536, 0, "Error executing")]
        public void ChannelCountsTheSoundLayerRefusesLeaveAClipWithoutSound(int channels, int kept, string logged)
        {
            Engine.BeginLogCapture();
            AudioClip clip = AudioClip.Create("refused", 100, channels, kRate, false);
            float[] back = new float[kept > 0 ? kept : 1];
            bool read = clip.GetData(back, 0);
            Engine.EndLogCapture();
            NAssert.IsNotNull(clip);
            NAssert.AreEqual("refused", clip.name);
            NAssert.AreEqual(kept, clip.channels);
            NAssert.IsFalse(read);
            NAssert.IsTrue(Logged(logged), "the sound layer's refusal");
            if (kept == 0)
                NAssert.IsTrue(Logged("AudioClip.GetData failed; AudioClip refused contains no data"));
        }

        // A negative offset is handed to the sound, whose lock refuses it and says so.
        [Test]
        public void ANegativeReadOffsetIsRefusedByTheSoundsLock()
        {
            AudioClip clip = AudioClip.Create("mono", 100, 1, kRate, false);
            float[] back = new float[] {7, 7, 7, 7};
            Engine.BeginLogCapture();
            bool read = clip.GetData(back, -1);
            Engine.EndLogCapture();
            NAssert.IsFalse(read);
            NAssert.IsTrue(Logged("lock(offsetBytes, lengthBytes"), "the failed lock is reported");
            NAssert.AreEqual(new float[] {7, 7, 7, 7}, back);
        }

        [Test]
        public void OneSecondOfStereoRoundTripsBitExact()
        {
            AudioClip clip = AudioClip.Create("stereo", 44100, 2, 44100, false);
            NAssert.AreEqual(44100, clip.samples);
            NAssert.AreEqual(2, clip.channels);
            NAssert.AreEqual(44100, clip.frequency);
            NAssert.AreEqual(1.0f, clip.length);
            NAssert.AreEqual(AudioDataLoadState.Loaded, clip.loadState);
            float[] data = new float[88200];
            for (int i = 0; i < data.Length; ++i)
                data[i] = (float)Math.Sin(i * 0.001) * 0.9f;
            NAssert.IsTrue(clip.SetData(data, 0));
            float[] back = new float[88200];
            NAssert.IsTrue(clip.GetData(back, 0));
            for (int i = 0; i < data.Length; ++i)
                if (data[i] != back[i])
                    NAssert.Fail("sample " + i + ": " + data[i] + " read back as " + back[i]);
        }

        [Test]
        public void DataEdgeCases()
        {
            AudioClip clip = AudioClip.Create("stereo", 100, 2, kRate, false);
            ArgumentException offset = NAssert.Throws<ArgumentException>(() => clip.SetData(new float[2], 100));
            NAssert.AreEqual("AudioClip.SetData failed; invalid offsetSamples", offset.Message);
            NAssert.Throws<ArgumentException>(() => clip.SetData(new float[2], -1));
            ArgumentException empty = NAssert.Throws<ArgumentException>(() => clip.SetData(new float[0], 0));
            NAssert.AreEqual("AudioClip.SetData failed; invalid data", empty.Message);
            NAssert.Throws<NullReferenceException>(() => clip.SetData(null, 0));
            NAssert.Throws<NullReferenceException>(() => clip.GetData(null, 0));
            NAssert.IsFalse(clip.GetData(new float[4], -1));
            // Five floats of a stereo clip read two whole frames; the fifth stays as it was.
            NAssert.IsTrue(clip.SetData(new float[] {1, 2, 3, 4, 5, 6}, 0));
            float[] five = new float[] {9, 9, 9, 9, 9};
            NAssert.IsTrue(clip.GetData(five, 0));
            NAssert.AreEqual(new float[] {1, 2, 3, 4, 9}, five);
        }

        [Test]
        public void NonStreamedReaderRunsInsideCreateOnTheCallingThread()
        {
            int calls = 0;
            int readerThread = -1;
            AudioClip clip = AudioClip.Create("read", 1000, 1, kRate, false, data =>
            {
                ++calls;
                readerThread = Thread.CurrentThread.ManagedThreadId;
                for (int i = 0; i < data.Length; ++i)
                    data[i] = 0.25f;
            });
            NAssert.Greater(calls, 0);
            NAssert.AreEqual(Thread.CurrentThread.ManagedThreadId, readerThread);
            float[] back = new float[1000];
            NAssert.IsTrue(clip.GetData(back, 0));
            NAssert.AreEqual(0.25f, back[0]);
            NAssert.AreEqual(0.25f, back[999]);
        }

        [Test]
        public void StreamedReaderRunsOnlyWhilePlayingAndOffTheMainThread()
        {
            int calls = 0;
            int readerThread = -1;
            AudioClip clip = AudioClip.Create("stream", kRate * 4, 1, kRate, true, data =>
            {
                Interlocked.Increment(ref calls);
                readerThread = Thread.CurrentThread.ManagedThreadId;
                for (int i = 0; i < data.Length; ++i)
                    data[i] = 0.5f;
            });
            Engine.StepAudioFrames(5);
            NAssert.AreEqual(0, Thread.VolatileRead(ref calls), "read before playing");
            AudioSource source = NewSource(clip);
            source.Play();
            // The stream thread fills ahead of the mixer: wait on the reader, not on time.
            for (int i = 0; i < 2000 && Thread.VolatileRead(ref calls) == 0; ++i)
            {
                Engine.StepAudioFrames(1);
                Thread.Sleep(1);
            }
            NAssert.Greater(Thread.VolatileRead(ref calls), 0);
            NAssert.AreNotEqual(Thread.CurrentThread.ManagedThreadId, readerThread);
        }

        // The clip is handed to the log as the context; the log's script-exception path does not
        // keep a context yet, so the test reads the message.
        [Test]
        public void AThrowingReaderIsLoggedAndTheClipStillMade()
        {
            Engine.BeginLogCapture();
            AudioClip clip = AudioClip.Create("throws", 500, 1, kRate, false, data => { throw new InvalidOperationException("reader failed"); });
            Engine.EndLogCapture();
            NAssert.IsNotNull(clip);
            NAssert.AreEqual(500, clip.samples);
            NAssert.IsTrue(Logged("InvalidOperationException: reader failed"));
        }
    }
}
