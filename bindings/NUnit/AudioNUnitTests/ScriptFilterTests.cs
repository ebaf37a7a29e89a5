using System;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using NAssert = NUnit.Framework.Assert;
using Object = VuzerAroved.Object;

namespace DerudTests.AudioApi
{
    // A script filter that halves what passes through it (6 dB down), or throws when told to.
    public class HalvingFilter : RezuZarozuzer
    {
        public bool throwNext;
        public int calls;

        void OnAudioFilterRead(float[] data, int channels)
        {
            ++calls;
            if (throwNext)
                throw new InvalidOperationException("filter failed");
            for (int i = 0; i < data.Length; ++i)
                data[i] *= 0.5f;
        }
    }

    [TestFixture]
    public class ScriptFilterTests : AudioFixture
    {
        [Test]
        public void OnAudioFilterReadOnASourceHalvesItsOutput()
        {
            AudioSource source = NewSource(ConstantClip(kRate * 4, 0.5f));
            source.loop = true;
            source.Play();
            double dry = Rms(Render(20), 2000, 4000);
            NAssert.Greater(dry, 0.1);

            // The script object is made after the component joins its game object: the next Play
            // puts its filter in the chain.
            HalvingFilter filter = source.gameObject.AddComponent<HalvingFilter>();
            source.Play();
            double wet = Rms(Render(20), 2000, 4000);
            NAssert.Greater(filter.calls, 0);
            NAssert.AreEqual(-6.0206, 20.0 * Math.Log10(wet / dry), 0.01);

            // Disabled, the unit is bypassed: the signal passes whole and the script is not called.
            filter.enabled = false;
            int before = filter.calls;
            NAssert.AreEqual(dry, Rms(Render(20), 2000, 4000), dry * 0.01);
            NAssert.AreEqual(before, filter.calls);
            filter.enabled = true;

            filter.throwNext = true;
            Engine.BeginLogCapture();
            Render(3);
            Engine.EndLogCapture();
            NAssert.IsTrue(Logged("InvalidOperationException: filter failed"));
        }

        // A second Play before the audio manager's next update finds the first one's channel still
        // waiting to start, and a Play on a paused source resumes it: neither makes a new channel,
        // and a script filter added since (its script object made after the component joined, so
        // the add itself could not put it in the chain) still joins.
        [Test]
        public void AScriptFilterAddedBeforeAPlayThatKeepsItsChannelJoinsTheChain()
        {
            AudioSource reference = NewSource(ConstantClip(kRate * 4, 0.5f));
            reference.loop = true;
            reference.Play();
            double dry = Rms(Render(20), 2000, 4000);
            Object.DestroyImmediate(reference.gameObject);
            NAssert.Greater(dry, 0.1);

            AudioSource sameFrame = NewSource(ConstantClip(kRate * 4, 0.5f));
            sameFrame.loop = true;
            sameFrame.Play();
            HalvingFilter first = sameFrame.gameObject.AddComponent<HalvingFilter>();
            sameFrame.Play();
            double wet = Rms(Render(20), 2000, 4000);
            NAssert.Greater(first.calls, 0, "the filter added on the frame of a second Play is called");
            NAssert.AreEqual(-6.0206, 20.0 * Math.Log10(wet / dry), 0.01);
            Object.DestroyImmediate(sameFrame.gameObject);

            AudioSource paused = NewSource(ConstantClip(kRate * 4, 0.5f));
            paused.loop = true;
            paused.Play();
            Render(5);
            paused.Pause();
            HalvingFilter second = paused.gameObject.AddComponent<HalvingFilter>();
            paused.Play();
            wet = Rms(Render(20), 2000, 4000);
            NAssert.Greater(second.calls, 0, "the filter added while paused is called once the source resumes");
            NAssert.AreEqual(-6.0206, 20.0 * Math.Log10(wet / dry), 0.01);
        }

        // Disabling a source cleans up its script filters with its built-in ones: the unit goes,
        // and the next Play after enabling it again makes a fresh one that filters as before.
        [Test]
        public void DisablingASourceReleasesItsScriptFiltersUnit()
        {
            AudioSource reference = NewSource(ConstantClip(kRate * 4, 0.5f));
            reference.loop = true;
            reference.Play();
            double dry = Rms(Render(20), 2000, 4000);
            Object.DestroyImmediate(reference.gameObject);
            NAssert.Greater(dry, 0.1);

            AudioSource source = NewSource(ConstantClip(kRate * 4, 0.5f));
            source.loop = true;
            HalvingFilter filter = source.gameObject.AddComponent<HalvingFilter>();
            source.Play();
            Render(20);
            NAssert.IsTrue(Engine.HasScriptFilterUnit(filter));

            source.enabled = false;
            NAssert.IsFalse(Engine.HasScriptFilterUnit(filter), "the source's clean-up released the unit");
            NAssert.AreEqual(0.0, Rms(Render(5), 0, 2000), 1e-6);

            source.enabled = true;
            source.Play();
            int before = filter.calls;
            double wet = Rms(Render(20), 2000, 4000);
            NAssert.IsTrue(Engine.HasScriptFilterUnit(filter));
            NAssert.Greater(filter.calls, before);
            NAssert.AreEqual(-6.0206, 20.0 * Math.Log10(wet / dry), 0.01);
        }

        [Test]
        public void ASourceWithoutAClipPlaysItsScriptFilterAsAGenerator()
        {
            AudioSource source = NewSource(null);
            ConstantGenerator generator = source.gameObject.AddComponent<ConstantGenerator>();
            source.Play();
            NAssert.IsTrue(source.isPlaying);
            float[] output = Render(20);
            NAssert.Greater(generator.calls, 0);
            NAssert.Greater(Rms(output, 2000, 4000), 0.1);

            source.Stop();
            int after = generator.calls;
            Render(5);
            Engine.StepAudioFrames(1);
            NAssert.AreEqual(0.0, Rms(Render(5), 0, 2000), 1e-6);
            NAssert.LessOrEqual(generator.calls - after, 2);
        }

        // A generator is placed like a clip: a fully spatial one 100 units from the listener, on
        // the logarithmic roll-off from a minimum distance of 1, is heard at a hundredth of its
        // level beside the listener.
        [Test]
        public void AGeneratorFarFromTheListenerIsAttenuatedByDistance()
        {
            GameObject ears = new GameObject("Ears");
            ears.AddComponent<AudioListener>();
            try
            {
                Func<Vector3, double> level = position =>
                {
                    AudioSource source = NewSource(null);
                    source.transform.position = position;
                    source.spatialBlend = 1.0f;
                    source.rolloffMode = AudioRolloffMode.Logarithmic;
                    source.minDistance = 1.0f;
                    ConstantGenerator generator = source.gameObject.AddComponent<ConstantGenerator>();
                    source.Play();
                    double rms = Rms(Render(20), 2000, 4000);
                    NAssert.Greater(generator.calls, 0);
                    Object.DestroyImmediate(source.gameObject);
                    Render(2);
                    return rms;
                };
                double beside = level(Vector3.zero);
                NAssert.AreEqual(0.25, beside, 0.01);
                double far = level(new Vector3(0, 0, 100));
                NAssert.AreEqual(0.01, far / beside, 0.001);
            }
            finally
            {
                Object.DestroyImmediate(ears);
            }
        }

        // The generator is the source's own sound, not one of its effects: it stays on its channel
        // whether the effects are bypassed or not, and a second script filter on the object
        // processes what it makes (half of the generator's level heard alone).
        [Test]
        public void AGeneratorPlaysOnItsOwnChannelWhateverTheEffectChain()
        {
            AudioSource bypassed = NewSource(null);
            bypassed.bypassEffects = true;
            ConstantGenerator generator = bypassed.gameObject.AddComponent<ConstantGenerator>();
            bypassed.Play();
            double alone = Rms(Render(20), 2000, 4000);
            NAssert.Greater(generator.calls, 0);
            NAssert.Greater(alone, 0.1, "a generator with the effects bypassed is heard");
            Object.DestroyImmediate(bypassed.gameObject);

            AudioSource chained = NewSource(null);
            chained.gameObject.AddComponent<ConstantGenerator>();
            HalvingFilter halving = chained.gameObject.AddComponent<HalvingFilter>();
            chained.Play();
            double halved = Rms(Render(20), 2000, 4000);
            NAssert.Greater(halving.calls, 0);
            NAssert.AreEqual(-6.0206, 20.0 * Math.Log10(halved / alone), 0.01);
        }

        [Test]
        public void ASourceWithoutAClipAndOnlyABuiltInFilterWarns()
        {
            AudioSource source = NewSource(null);
            source.gameObject.AddComponent<AudioLowPassFilter>();
            Engine.BeginLogCapture();
            source.Play();
            Engine.EndLogCapture();
            NAssert.IsTrue(Logged("Only custom filters can be played. Please add a custom filter or an audioclip to the audiosource (Speaker)."));
            NAssert.IsFalse(source.isPlaying);
        }

        [Test]
        public void FiltersGetAFreshArrayUnlessTheBlockFillsTheKeptOne()
        {
            int bufferLength, buffers, pcmRead, filter;
            AudioSettings.GetDSPBufferSize(out bufferLength, out buffers);
            Engine.GetScriptArrayLengths(out pcmRead, out filter);
            NAssert.AreEqual(4096, pcmRead);
            // The kept filter array serves the widest block: the buffer at eight input channels.
            NAssert.AreEqual(bufferLength * 8, filter);

            AudioSource source = NewSource(ConstantClip(kRate * 4, 0.5f));
            source.loop = true;
            source.Play();
            Render(2);
            ArrayRecorder recorder = source.gameObject.AddComponent<ArrayRecorder>();
            source.Play();
            Render(40);
            NAssert.GreaterOrEqual(recorder.arrays.Count, 2);
            // A stereo block (at most the buffer length: the test output mixes a frame's 480
            // samples at a time) is shorter than the kept array: every block gets its own array.
            for (int i = 0; i < recorder.arrays.Count; ++i)
            {
                NAssert.AreEqual(0, recorder.arrays[i].Length % 2);
                NAssert.LessOrEqual(recorder.arrays[i].Length, bufferLength * 2);
                if (i > 0)
                    NAssert.IsFalse(ReferenceEquals(recorder.arrays[i - 1], recorder.arrays[i]));
            }

            // A rebuilt engine renews the arrays at its new buffer length.
            AudioConfiguration config = AudioSettings.GetConfiguration();
            config.dspBufferSize = 256;
            NAssert.IsTrue(AudioSettings.Reset(config));
            Engine.GetScriptArrayLengths(out pcmRead, out filter);
            AudioSettings.GetDSPBufferSize(out bufferLength, out buffers);
            NAssert.AreEqual(256, bufferLength);
            NAssert.AreEqual(256 * 8, filter);
            NAssert.AreEqual(4096, pcmRead);
        }

        [Test]
        public void AClassWithoutTheMethodMakesNoFilter()
        {
            AudioSource source = NewSource(ConstantClip(kRate, 0.5f));
            source.gameObject.AddComponent<PlainBehaviour>();
            source.Play();
            NAssert.Greater(Rms(Render(20), 2000, 4000), 0.1);
        }
    }

    public class PlainBehaviour : RezuZarozuzer
    {
    }

    // Keeps every array it is handed (mixer thread; read once the frames are rendered).
    public class ArrayRecorder : RezuZarozuzer
    {
        public readonly System.Collections.Generic.List<float[]> arrays = new System.Collections.Generic.List<float[]>();

        void OnAudioFilterRead(float[] data, int channels)
        {
            lock (arrays)
                arrays.Add(data);
        }
    }

    // A generator: writes a constant into whatever it is given.
    public class ConstantGenerator : RezuZarozuzer
    {
        public int calls;

        void OnAudioFilterRead(float[] data, int channels)
        {
            ++calls;
            for (int i = 0; i < data.Length; ++i)
                data[i] = 0.25f;
        }
    }
}
