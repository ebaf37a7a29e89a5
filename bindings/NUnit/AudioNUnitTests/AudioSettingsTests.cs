using System;
using System.Collections.Generic;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using NAssert = NUnit.Framework.Assert;
using Object = VuzerAroved.Object;

namespace DerudTests.AudioApi
{
    [TestFixture]
    public class AudioSettingsTests : AudioFixture
    {
        [Test]
        public void DspTimeFollowsTheRenderedSamples()
        {
            NAssert.AreEqual(kRate, AudioSettings.outputSampleRate);
            double before = AudioSettings.dspTime;
            Engine.StepAudioFrames(10);
            NAssert.AreEqual(10 * kFramesPerStep / (double)kRate, AudioSettings.dspTime - before, 1e-9);
        }

        [Test]
        public void ConfigurationRoundTripsAndResetRaisesTheEventInsideTheCall()
        {
            AudioConfiguration config = AudioSettings.GetConfiguration();
            NAssert.AreEqual(kRate, config.sampleRate);
            NAssert.Greater(config.dspBufferSize, 0);
            List<bool> raised = new List<bool>();
            AudioSettings.AudioConfigurationChangeHandler handler = changed => raised.Add(changed);
            AudioSettings.OnAudioConfigurationChanged += handler;
            try
            {
                NAssert.IsTrue(AudioSettings.Reset(config));
                NAssert.AreEqual(new List<bool> {false}, raised);
            }
            finally
            {
                AudioSettings.OnAudioConfigurationChanged -= handler;
            }
            NAssert.IsTrue(AudioSettings.Reset(config));
            NAssert.AreEqual(1, raised.Count, "a removed handler is not called");
        }

        [Test]
        public void AHandlerThatResetsIsCutAfterTwoNestedRaises()
        {
            int calls = 0;
            AudioSettings.AudioConfigurationChangeHandler handler = changed =>
            {
                ++calls;
                AudioSettings.Reset(AudioSettings.GetConfiguration());
            };
            AudioSettings.OnAudioConfigurationChanged += handler;
            Engine.BeginLogCapture();
            try
            {
                AudioSettings.Reset(AudioSettings.GetConfiguration());
            }
            finally
            {
                AudioSettings.OnAudioConfigurationChanged -= handler;
                Engine.EndLogCapture();
            }
            NAssert.AreEqual(2, calls);
            NAssert.IsTrue(Logged("It appears that OnAudioConfigurationChanged is being called recursively and therefore the calls have been aborted after two recursions. Use the deviceWasChanged argument to only call AudioSettings.SetConfiguration in response to device changes."));
        }

        [Test]
        public void ListenerVolumePauseAndOutput()
        {
            AudioListener.volume = 0.5f;
            NAssert.AreEqual(0.5f, AudioListener.volume);
            AudioListener.pause = true;
            NAssert.IsTrue(AudioListener.pause);
            AudioListener.pause = false;
            float[] samples = new float[256];
            AudioListener.GetOutputData(samples, 0);
            ArgumentException bad = NAssert.Throws<ArgumentException>(() => AudioListener.GetOutputData(samples, 2));
            NAssert.AreEqual("AudioListener.GetOutputDataHelper failed; invalid channel", bad.Message);
            NAssert.Throws<NullReferenceException>(() => AudioListener.GetOutputData(null, 0));
#pragma warning disable 618
            float[] a = AudioListener.GetOutputData(256, 0);
            float[] b = AudioListener.GetOutputData(256, 0);
#pragma warning restore 618
            NAssert.AreEqual(256, a.Length);
            NAssert.AreNotSame(a, b);
        }
    }
}
