using System;
using System.IO;
using System.Runtime.InteropServices;
using AppSound;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;

namespace AppSoundTests
{
    // A buffer with chosen contents and format, for the conversion steps.
    public class TestBuffer : SoundInfo
    {
        public TestBuffer(int channels, int rate, params float[] samples)
        {
            ChannelCount = channels;
            SampleRate = rate;
            SetRawData(samples);
        }
    }

    [TestFixture]
    public class ConversionTests
    {
        // Clips take their samples only from a running audio engine (the non-real-time output).
        [SetUp]
        public void StartAudio()
        {
            Engine.EnsureApplicationManagers();
            Assert.IsTrue(Engine.StartAudio(44100, 441));
        }

        [TearDown]
        public void StopAudio() { Engine.StopAudio(); }

        static float[] Ramp(int count)
        {
            float[] samples = new float[count];
            for (int i = 0; i < count; ++i)
                samples[i] = i;
            return samples;
        }

        [Test]
        public void MonoAt22050BecomesStereoAt44100BySampleRepetition()
        {
            TestBuffer buffer = new TestBuffer(1, 22050, 0.1f, 0.2f, 0.3f);
            buffer.NormalizeData(0);
            CollectionAssert.AreEqual(new[] { 0.1f, 0.1f, 0.1f, 0.1f, 0.2f, 0.2f, 0.2f, 0.2f, 0.3f, 0.3f, 0.3f, 0.3f }, buffer.RawData);
            Assert.AreEqual(12, buffer.RawDataSize);
            Assert.AreEqual(2, buffer.ChannelCount);
            Assert.AreEqual(44100, buffer.SampleRate);
        }

        // A recorded sound read back from its record: its own samples and format, shared not
        // copied, and a record without samples is an empty buffer. Encoded, it is the record's
        // samples as 16-bit PCM.
        [TestCase(false)]
        [TestCase(true)]
        public void ARecordBecomesABufferOfItsOwnSamplesAndFormat(bool encoded)
        {
            CustomSoundSave record = new CustomSoundSave { Id = 4, Data = new[] { 0.5f, -1f, 1f }, ChannelCount = 1, SampleRate = 22050, BitPerSample = 16 };
            RawSoundInfo buffer = encoded ? new SoundInfo(record) : new RawSoundInfo(record);
            Assert.AreSame(record.Data, buffer.RawData);
            Assert.AreEqual(3, buffer.RawDataSize);
            Assert.AreEqual(1, buffer.ChannelCount);
            Assert.AreEqual(22050, buffer.SampleRate);
            Assert.AreEqual(16, buffer.BitPerSample);
            if (encoded)
            {
                SoundInfo sound = (SoundInfo)buffer;
                sound.InitEncodingData(true);
                CollectionAssert.AreEqual(new byte[] { 0xFF, 0x3F, 0x01, 0x80, 0xFF, 0x7F }, sound.Data);
                Assert.AreEqual(3, sound.SampleCount);
            }
            buffer.NormalizeData(0);
            Assert.AreEqual(new[] { 0.5f, 0.5f, 0.5f, 0.5f }, new[] { buffer.RawData[0], buffer.RawData[1], buffer.RawData[2], buffer.RawData[3] });
            CollectionAssert.AreEqual(new[] { 0.5f, -1f, 1f }, record.Data, "the conversion leaves the record's samples alone");

            RawSoundInfo empty = encoded ? new SoundInfo(new CustomSoundSave()) : new RawSoundInfo(new CustomSoundSave());
            Assert.AreEqual(0, empty.RawDataSize);
            Assert.IsNull(empty.GetAudioClip());
        }

        [Test]
        public void StereoAt48000IsRelabelledNotResampled()
        {
            TestBuffer buffer = new TestBuffer(2, 48000, 1, 2, 3, 4);
            buffer.NormalizeData(0);
            CollectionAssert.AreEqual(new float[] { 1, 2, 3, 4 }, buffer.RawData);
            Assert.AreEqual(44100, buffer.SampleRate);
            TestBuffer twice = new TestBuffer(2, 96000, 1, 2, 3, 4, 5, 6, 7, 8);
            twice.NormalizeSampleRate();
            CollectionAssert.AreEqual(new float[] { 1, 2, 5, 6 }, twice.RawData);
            // An odd tail's frame would fall past the end of the halved buffer: dropped.
            TestBuffer odd = new TestBuffer(2, 96000, 1, 2, 3, 4, 5, 6);
            odd.NormalizeSampleRate();
            CollectionAssert.AreEqual(new float[] { 1, 2, 5 }, odd.RawData);
        }

        [TestCase(8000, 6)]
        [TestCase(11025, 4)]
        [TestCase(16000, 3)]
        [TestCase(22050, 2)]
        [TestCase(32000, 1)]
        [TestCase(44100, 0)]
        [TestCase(48000, -1)]
        [TestCase(96000, -2)]
        public void TheSampleRateRatio(int rate, int ratio)
        {
            Assert.AreEqual(ratio, new TestBuffer(2, rate).GetSampleRateRatio());
        }

        [TestCase(0.5f, 44100)]
        [TestCase(0f, 6)]
        [TestCase(-1f, 6)]
        public void NormaliseDataPadsOrCutsToTheDuration(float seconds, int floats)
        {
            TestBuffer buffer = new TestBuffer(2, 44100, 1, 2, 3, 4, 5, 6);
            buffer.NormalizeData(seconds);
            Assert.AreEqual(floats, buffer.RawDataSize);
            Assert.AreEqual(3f, buffer.RawData[2]);
            if (floats > 6)
                Assert.AreEqual(0f, buffer.RawData[floats - 1]);
        }

        [Test]
        public void SlicesRunToTheEndThenPadAndComplete()
        {
            TestBuffer buffer = new TestBuffer(2, 44100, Ramp(200));
            buffer.InitEncodingData(false);
            Assert.AreEqual(80, buffer.InitFrameData(80).Length);
            Assert.AreEqual(80, buffer.InitFrameData(80).Length);
            Assert.IsFalse(buffer.IsCompleted);
            float[] last = buffer.InitFrameData(80);
            Assert.AreEqual(160f, last[0]);
            Assert.AreEqual(199f, last[39]);
            Assert.AreEqual(0f, last[40]);
            Assert.AreEqual(0f, last[79]);
            Assert.IsTrue(buffer.IsCompleted);
            Assert.AreEqual(100, buffer.ReadPosition);
        }

        // Each source frame holds its own index in every channel.
        static float[] FrameRamp(int channels, int frames)
        {
            float[] samples = new float[channels * frames];
            for (int i = 0; i < samples.Length; ++i)
                samples[i] = i / channels;
            return samples;
        }

        // Two slices of 8 output floats (4 stereo frames at 44100 Hz) each: output frame i holds
        // source frame i x rate / 44100 in both channels, so the sound keeps its pitch and
        // duration, and the buffer keeps its own format for the next slice.
        [TestCase(1, 11025)]
        [TestCase(1, 22050)]
        [TestCase(1, 44100)]
        [TestCase(1, 88200)]
        [TestCase(2, 11025)]
        [TestCase(2, 22050)]
        [TestCase(2, 44100)]
        [TestCase(2, 88200)]
        public void ASliceMixedIntoTheExportFormatKeepsPitchAndDuration(int channels, int rate)
        {
            TestBuffer buffer = new TestBuffer(channels, rate, FrameRamp(channels, 40));
            buffer.InitEncodingData(false);
            float[] expected = new float[16];
            for (int i = 0; i < 8; ++i)
                expected[2 * i] = expected[2 * i + 1] = (float)Math.Floor(i * (double)rate / 44100);
            float[] first = buffer.InitFrameData(8);
            float[] second = buffer.InitFrameData(8);
            float[] both = new float[16];
            Array.Copy(first, both, 8);
            Array.Copy(second, 0, both, 8, 8);
            CollectionAssert.AreEqual(expected, both);
            Assert.AreEqual(8, buffer.RawDataFrameSize);
            Assert.AreEqual(8 * rate / 44100, buffer.ReadPosition);
            Assert.AreEqual(channels, buffer.ChannelCount);
            Assert.AreEqual(rate, buffer.SampleRate);
        }

        // Music keeps its clip's format: a mono 22050 Hz clip plays at its pitch slice after
        // slice, and loops at its own length.
        [Test]
        public void AMonoMusicAt22050KeepsItsPitchAcrossSlicesAndLoops()
        {
            AudioClip clip = AudioClip.Create("mono music", 50, 1, 22050, false);
            float[] frames = new float[50];
            for (int i = 0; i < 50; ++i)
                frames[i] = i / 100f;
            Assert.IsTrue(clip.SetData(frames, 0));
            MusicInfo music = new MusicInfo(clip);
            music.InitFrameData(80);
            music.InitFrameData(80);
            float[] third = music.InitFrameData(80);
            Assert.AreEqual(80, third.Length);
            Assert.AreEqual(0.40f, third[0], 1e-4f);
            Assert.AreEqual(0.40f, third[3], 1e-4f);
            Assert.AreEqual(0.41f, third[4], 1e-4f);
            Assert.AreEqual(0.49f, third[39], 1e-4f);
            Assert.AreEqual(0.00f, third[40], 1e-4f);
            Assert.AreEqual(0.09f, third[79], 1e-4f);
            Assert.AreEqual(10, music.ReadPosition);
            Assert.AreEqual(1, music.ChannelCount);
            Assert.AreEqual(22050, music.SampleRate);
        }

        [Test]
        public void AnEncodingNotYetComputedCountsNoFrames()
        {
            TestBuffer buffer = new TestBuffer(2, 44100, Ramp(20));
            Assert.AreEqual(0, buffer.GetSampleCount());
            Assert.IsTrue(buffer.IsCompleted);
        }

        // (sample, low byte, high byte); beyond -1..1 saturates.
        [TestCase(1.0f, 0xFF, 0x7F)]
        [TestCase(-1.0f, 0x01, 0x80)]
        [TestCase(0.5f, 0xFF, 0x3F)]
        [TestCase(-0.00001f, 0x00, 0x00)]
        [TestCase(1.5f, 0xFF, 0x7F)]
        [TestCase(-3.0f, 0x00, 0x80)]
        public void SixteenBitEncodingIsLittleEndianAndSaturates(float sample, int low, int high)
        {
            TestBuffer buffer = new TestBuffer(2, 44100, sample, 0);
            buffer.InitEncodingData(true);
            Assert.AreEqual(4, buffer.Data.Length);
            Assert.AreEqual(low, buffer.Data[0]);
            Assert.AreEqual(high, buffer.Data[1]);
        }

        [TestCase(44100, 15)]
        [TestCase(44541, 16)]
        public void TheFrameCountDurationRoundsUp(int monoSamples, int frames)
        {
            TestBuffer buffer = new TestBuffer(1, 44100, new float[monoSamples]);
            Assert.AreEqual(frames, buffer.GetFrameCountDuration(15));
            Assert.AreEqual(monoSamples, buffer.SampleCount);
        }

        [Test]
        public void RemovingPaddingKeepsUpToTheLastSoundAndAllZerosWhole()
        {
            TestBuffer buffer = new TestBuffer(2, 44100, 0, 1, 0, 2, 0, 0, 0);
            buffer.RemovePadding();
            CollectionAssert.AreEqual(new float[] { 0, 1, 0, 2 }, buffer.RawData);
            TestBuffer silent = new TestBuffer(2, 44100, 0, 0);
            silent.RemovePadding();
            Assert.AreEqual(2, silent.RawDataSize);
        }

        [Test]
        public void AStereoClipIsReadWholeAndMadeBackWithItsFrameCount()
        {
            AudioClip clip = AudioClip.Create("stereo", 4, 2, 44100, false);
            Assert.IsTrue(clip.SetData(new float[] { 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f }, 0));
            SoundInfo sound = new SoundInfo(clip);
            Assert.AreEqual(8, sound.RawDataSize);
            Assert.AreEqual(0.8f, sound.RawData[7], 1e-4f);
            AudioClip back = sound.GetAudioClip();
            Assert.AreEqual(4, back.samples);
            Assert.AreEqual(2, back.channels);
            Assert.IsNull(new TestBuffer(2, 44100).GetAudioClip());
        }

        [Test]
        public void ALoopingMusicSliceWrapsToTheStart()
        {
            AudioClip clip = AudioClip.Create("music", 100, 2, 44100, false);
            float[] frames = new float[200];
            for (int i = 0; i < 100; ++i)
                frames[2 * i] = frames[2 * i + 1] = i / 100f;
            Assert.IsTrue(clip.SetData(frames, 0));
            MusicInfo music = new MusicInfo(clip);
            music.InitFrameData(80);
            music.InitFrameData(80);
            float[] third = music.InitFrameData(80);
            Assert.AreEqual(0.80f, third[0], 1e-4f);
            Assert.AreEqual(0.99f, third[38], 1e-4f);
            Assert.AreEqual(0.00f, third[40], 1e-4f);
            Assert.AreEqual(0.19f, third[78], 1e-4f);
            Assert.AreEqual(20, music.ReadPosition);
            Assert.IsFalse(music.IsCompleted);
        }
    }

    [TestFixture]
    public class WavTests
    {
        string folder;

        [SetUp]
        public void MakeFolder()
        {
            folder = Path.Combine(Path.GetTempPath(), "wav-tests-" + Guid.NewGuid().ToString("N"));
            Directory.CreateDirectory(folder);
        }

        [TearDown]
        public void RemoveFolder() { Directory.Delete(folder, true); }

        static byte[] Canonical(short channels, int rate, byte[] samples)
        {
            MemoryStream stream = new MemoryStream();
            BinaryWriter writer = new BinaryWriter(stream);
            writer.Write(System.Text.Encoding.ASCII.GetBytes("RIFF"));
            writer.Write(36 + samples.Length);
            writer.Write(System.Text.Encoding.ASCII.GetBytes("WAVEfmt "));
            writer.Write(16);
            writer.Write((short)1);
            writer.Write(channels);
            writer.Write(rate);
            writer.Write(rate * channels * 2);
            writer.Write((short)(channels * 2));
            writer.Write((short)16);
            writer.Write(System.Text.Encoding.ASCII.GetBytes("data"));
            writer.Write(samples.Length);
            writer.Write(samples);
            return stream.ToArray();
        }

        [Test]
        public void TheCanonicalHeaderIsReadAtItsOffsets()
        {
            WavSound wav = new WavSound(Canonical(2, 22050, new byte[] { 1, 2, 3, 4 }));
            Assert.AreEqual(44, wav.DataIndex);
            Assert.AreEqual(4, wav.DataSize);
            CollectionAssert.AreEqual(new byte[] { 1, 2, 3, 4 }, wav.Data);
            Assert.AreEqual(2, wav.ChannelCount);
            Assert.AreEqual(22050, wav.SampleRate);
            Assert.AreEqual(88200, wav.ByteRate);
            Assert.AreEqual(4, wav.BlockAlign);
            Assert.AreEqual(16, wav.BitsPerSample);
            Assert.AreEqual(1, wav.AudioFormat);
            Assert.AreEqual(16, wav.FormatChunkSize);
            Assert.AreEqual(40, wav.ChunkSize);
        }

        // (bytes kept of a canonical file, or -1 for a data size raised past the end; the field named)
        [TestCase(3, "ChunkSize")]
        [TestCase(30, "ByteRate")]
        [TestCase(40, "DataIndex")]
        [TestCase(46, "DataSize")]
        [TestCase(-1, "DataSize")]
        public void ATruncatedOrOverlongFileNamesTheField(int kept, string field)
        {
            byte[] whole = Canonical(1, 8000, new byte[] { 1, 2, 3, 4, 5, 6 });
            byte[] bytes;
            if (kept < 0)
            {
                bytes = whole;
                bytes[40] = 0xFF;
            }
            else
            {
                bytes = new byte[kept];
                Array.Copy(whole, bytes, kept);
            }
            InvalidDataException refused = Assert.Throws<InvalidDataException>(() => new WavSound(bytes));
            StringAssert.Contains(field, refused.Message);
        }

        [StructLayout(LayoutKind.Sequential)]
        struct SfInfo
        {
            public long frames;
            public int samplerate;
            public int channels;
            public int format;
            public int sections;
            public int seekable;
        }

        const int SfmWrite = 0x20;
        const int SfFormatWav16 = 0x010000 | 0x0002;

        [DllImport("libsndfile.so.1")]
        static extern IntPtr sf_open(string path, int mode, ref SfInfo info);

        [DllImport("libsndfile.so.1")]
        static extern long sf_write_short(IntPtr file, short[] samples, long items);

        [DllImport("libsndfile.so.1")]
        static extern int sf_close(IntPtr file);

        static void WriteWithLibsndfile(string path, short[] samples, int rate)
        {
            SfInfo info = new SfInfo { samplerate = rate, channels = 1, format = SfFormatWav16 };
            IntPtr file = sf_open(path, SfmWrite, ref info);
            Assert.AreNotEqual(IntPtr.Zero, file, "libsndfile could not open " + path);
            Assert.AreEqual(samples.Length, sf_write_short(file, samples, samples.Length));
            Assert.AreEqual(0, sf_close(file));
        }

        [Test]
        public void FilesWrittenBySoxAndLibsndfileParseAlike()
        {
            WavSound fromSox = new WavSound(File.ReadAllBytes(SoxTone()));
            short[] samples = new short[fromSox.DataSize / 2];
            Buffer.BlockCopy(fromSox.Data, 0, samples, 0, fromSox.DataSize);
            string path = Path.Combine(folder, "libsndfile.wav");
            WriteWithLibsndfile(path, samples, 8000);
            WavSound fromLibsndfile = new WavSound(File.ReadAllBytes(path));
            Assert.AreEqual(fromSox.ChannelCount, fromLibsndfile.ChannelCount);
            Assert.AreEqual(fromSox.SampleRate, fromLibsndfile.SampleRate);
            Assert.AreEqual(fromSox.ByteRate, fromLibsndfile.ByteRate);
            Assert.AreEqual(fromSox.BlockAlign, fromLibsndfile.BlockAlign);
            Assert.AreEqual(fromSox.BitsPerSample, fromLibsndfile.BitsPerSample);
            CollectionAssert.AreEqual(fromSox.Data, fromLibsndfile.Data);
        }

        string SoxTone()
        {
            string path = Path.Combine(folder, "tone.wav");
            ChildProcess sox = ChildProcess.Run("sox", "-n -r 8000 -c 1 -b 16 -e signed-integer " + path + " synth 0.01 sine 440");
            Assert.AreEqual(0, sox.ExitCode, sox.Errors);
            return path;
        }

        [Test]
        public void AFileWrittenBySoxParsesLikeTheCanonicalOne()
        {
            byte[] bytes = File.ReadAllBytes(SoxTone());
            WavSound wav = new WavSound(bytes);
            Assert.AreEqual(1, wav.ChannelCount);
            Assert.AreEqual(8000, wav.SampleRate);
            Assert.AreEqual(16, wav.BitsPerSample);
            Assert.AreEqual(160, wav.DataSize);
            Assert.AreEqual(bytes.Length - 160, wav.DataIndex);
        }
    }
}
