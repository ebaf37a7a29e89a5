using System;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using NAssert = NUnit.Framework.Assert;
using Object = VuzerAroved.Object;

#pragma warning disable 618 // obsolete members are tested as they are

namespace DerudTests.AudioApi
{
    [TestFixture]
    public class AudioFilterScriptTests : AudioFixture
    {
        [Test]
        public void ReverbZoneClampsEveryWriteAndKeepsAnUnchangedPreset()
        {
            GameObject go = new GameObject("Zone");
            AudioReverbZone zone = go.AddComponent<AudioReverbZone>();
            try
            {
                NAssert.AreEqual(AudioReverbPreset.Generic, zone.reverbPreset);
                zone.reverbPreset = AudioReverbPreset.User;
                zone.room = 500;
                NAssert.AreEqual(0, zone.room);
                zone.decayHFRatio = 0;
                NAssert.AreEqual(0.1f, zone.decayHFRatio);
                zone.minDistance = 12;
                zone.maxDistance = 3;
                NAssert.AreEqual(12.0f, zone.maxDistance);
                zone.roomRolloffFactor = 4;
                zone.reverbPreset = AudioReverbPreset.User;
                NAssert.AreEqual(4.0f, zone.roomRolloffFactor, "an unchanged preset changes nothing");
                zone.reverbPreset = AudioReverbPreset.Generic;
                NAssert.AreEqual(0.0f, zone.roomRolloffFactor);
                NAssert.AreEqual(-1000, zone.room);
            }
            finally
            {
                Object.DestroyImmediate(go);
            }
        }

        [Test]
        public void FilterPropertiesAsTheEngineStoresThem()
        {
            AudioSource source = NewSource(null);
            GameObject go = source.gameObject;
            AudioEchoFilter echo = go.AddComponent<AudioEchoFilter>();
            echo.delay = 499.9f;
            NAssert.AreEqual(499.0f, echo.delay);
            echo.delay = -5;
            NAssert.AreEqual(0.0f, echo.delay);

            AudioChorusFilter chorus = go.AddComponent<AudioChorusFilter>();
            chorus.feedback = 0.5f;
            NAssert.AreEqual(0.0f, chorus.feedback);
            chorus.depth = 0.25f;
            NAssert.AreEqual(0.25f, chorus.depth);

            AudioReverbFilter reverb = go.AddComponent<AudioReverbFilter>();
            NAssert.AreEqual(AudioReverbPreset.User, reverb.reverbPreset);
            reverb.decayTime = 7.5f;
            NAssert.AreEqual(7.5f, reverb.decayTime);
            reverb.reverbPreset = AudioReverbPreset.Off;
            NAssert.AreEqual(1.0f, reverb.decayTime);

            AudioLowPassFilter lowPass = go.AddComponent<AudioLowPassFilter>();
            lowPass.cutoffFrequency = 5;
            NAssert.AreEqual(10.0f, lowPass.cutoffFrequency, 0.01f);
            lowPass.cutoffFrequency = 30000;
            NAssert.AreEqual(22000.0f, lowPass.cutoffFrequency, 0.01f);
            AnimationCurve curve = lowPass.customCutoffCurve;
            NAssert.AreEqual(1, curve.length);
            NAssert.AreNotSame(curve, lowPass.customCutoffCurve);
            Engine.BeginLogCapture();
            lowPass.customCutoffCurve = new AnimationCurve();
            Engine.EndLogCapture();
            NAssert.IsTrue(Logged("AudioLowPassFilter.customCutoffCurve must be passed an AnimationCurve with at least 1 element."));
            NAssert.AreEqual(1, lowPass.customCutoffCurve.length);

            Object.DestroyImmediate(echo);
            NAssert.Throws<NullReferenceException>(() => { float d = echo.delay; });
        }
    }
}
