using System;
using AppExport;
using AppSound;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;

namespace AppExportTests
{
    [TestFixture]
    public class SoundMixingTests : RecordingEncoderFixture
    {
        // Ten stereo sample frames a block: twenty floats.
        const float BlockSeconds = 10 / 44100f;
        const int BlockFloats = 20;

        // Music plays from its clip, which only a running audio engine holds.
        [SetUp]
        public void StartAudio() { Assert.IsTrue(Engine.StartAudio(44100, 441)); }

        [TearDown]
        public void StopAudio() { Engine.StopAudio(); }

        float[] Mix(float fadeStart = 0, float fadeEnd = 1, int frameIndex = 0)
        {
            RunToEnd(encoder.MixAudio(BlockSeconds, fadeStart, fadeEnd, "frame.caf", false, frameIndex));
            return encoder.Blocks[encoder.Blocks.Count - 1];
        }

        static float[] Filled(int count, Func<int, float> value)
        {
            float[] samples = new float[count];
            for (int i = 0; i < count; ++i)
                samples[i] = value(i);
            return samples;
        }

        [Test]
        public void ABlockWithoutMusicOrClipsIsSilenceOfTheFramesLength()
        {
            CollectionAssert.AreEqual(new float[BlockFloats], Mix());
            CollectionAssert.AreEqual(new byte[2 * BlockFloats], encoder.EncodedBlocks[0]);
            CollectionAssert.AreEqual(new[] { "audio frame.caf False 0" }, encoder.Calls);
        }

        [Test]
        public void FullScaleClipsSaturateInsteadOfWrapping()
        {
            encoder.AddAudioClip(new Samples(Filled(BlockFloats, i => i % 2 == 0 ? 1f : -1f)));
            encoder.AddAudioClip(new Samples(Filled(BlockFloats, i => i % 2 == 0 ? 0.5f : -0.5f)));
            CollectionAssert.AreEqual(Filled(BlockFloats, i => i % 2 == 0 ? 1f : -1f), Mix());
            byte[] encoded = encoder.EncodedBlocks[0];
            Assert.AreEqual(0x7F, encoded[1]);
            Assert.AreEqual(0x80, encoded[3]);
        }

        [TestCase(1f, 0f)]
        [TestCase(0f, 0f)]
        [TestCase(0f, 1f)]
        [TestCase(0.5f, 1f)]
        [TestCase(2f, -1f)]
        public void FadesRampLinearlyOverTheBlockUnlessTheyEndAtFullLevel(float fadeStart, float fadeEnd)
        {
            encoder.AddAudioClip(new Samples(Filled(BlockFloats, i => 0.5f)));
            float[] block = Mix(fadeStart, fadeEnd);
            float start = Math.Max(0, Math.Min(1, fadeStart));
            float end = Math.Max(0, Math.Min(1, fadeEnd));
            float d = (end - start) / BlockFloats;
            for (int k = 0; k < BlockFloats; ++k)
                Assert.AreEqual(end >= 1 ? 0.5f : 0.5f * (start + k * d), block[k], 1e-6f, "sample " + k);
        }

        [Test]
        public void MusicRunsOnAcrossBlocksAndStartsAgainWithoutAGap()
        {
            AudioClip clip = Made(AudioClip.Create("music", 15, 2, 44100, false));
            Assert.IsTrue(clip.SetData(Filled(30, i => (i / 2) / 100f), 0));
            encoder.SetMusic(new MusicInfo(clip));
            float[] first = Mix();
            float[] second = Mix();
            CollectionAssert.AreEqual(Filled(BlockFloats, i => (i / 2) / 100f), first);
            CollectionAssert.AreEqual(Filled(BlockFloats, i => ((10 + i / 2) % 15) / 100f), second);
        }

        [Test]
        public void AClipLongerThanItsFramePlaysIntoTheNextThenLeavesTheMusicAlone()
        {
            AudioClip clip = Made(AudioClip.Create("music", 40, 2, 44100, false));
            Assert.IsTrue(clip.SetData(Filled(80, i => 0.25f), 0));
            encoder.SetMusic(new MusicInfo(clip));
            Samples sound = new Samples(Filled(30, i => 0.5f));
            encoder.AddAudioClip(sound);
            float[] first = Mix();
            Assert.AreEqual(1, encoder.activeClips.Count);
            float[] second = Mix();
            CollectionAssert.AreEqual(Filled(BlockFloats, i => 0.75f), first);
            CollectionAssert.AreEqual(Filled(BlockFloats, i => i < 10 ? 0.75f : 0.25f), second);
            Assert.IsEmpty(encoder.activeClips, "the clip ended inside the second block");
            CollectionAssert.AreEqual(Filled(BlockFloats, i => 0.25f), Mix());
        }

        [Test]
        public void AClipAddedTwiceWhilePlayingIsMixedOnce()
        {
            Samples sound = new Samples(Filled(2 * BlockFloats, i => 0.25f));
            encoder.AddAudioClip(sound);
            Mix();
            encoder.AddAudioClip(sound);
            Assert.AreEqual(1, encoder.activeClips.Count);
            CollectionAssert.AreEqual(Filled(BlockFloats, i => 0.25f), Mix());
        }

        [Test]
        public void ClipsAreNormalisedAndEncodedWhenAdded()
        {
            Samples mono = new Samples(0.5f, -0.5f);
            mono.ChannelCount = 1;
            mono.SampleRate = 22050;
            encoder.AddAudioClip(mono);
            Assert.AreEqual(2, mono.ChannelCount);
            Assert.AreEqual(44100, mono.SampleRate);
            Assert.AreEqual(2 * mono.RawDataSize, mono.Data.Length);
        }

        [Test]
        public void AnEncoderNotInitialisedTakesNoClips()
        {
            encoder.isInitialized = false;
            encoder.AddAudioClip(new Samples(1f, 1f));
            Assert.IsEmpty(encoder.activeClips);
        }
    }
}
