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
    public class AudioSourceTests : AudioFixture
    {
        [Test]
        public void ACreatedClipPlaysThroughASource()
        {
            AudioSource source = NewSource(ConstantClip(kRate, 0.5f));
            NAssert.IsFalse(source.isPlaying);
            source.Play();
            NAssert.IsTrue(source.isPlaying);
            float[] output = Render(20);
            NAssert.AreEqual(0, FirstSound(output));
            // A 2D mono source at 0.5 reaches both sides at equal level.
            NAssert.Greater(Rms(output, 1000, 4000), 0.1);
            source.Stop();
            Engine.StepAudioFrames(1);
            NAssert.IsFalse(source.isPlaying);
        }

        [Test]
        public void PlayScheduledStartsExactlyHalfASecondOfSamplesLater()
        {
            AudioSource source = NewSource(ConstantClip(kRate, 0.5f));
            Engine.StepAudioFrames(3);
            double start = AudioSettings.dspTime;
            source.PlayScheduled(start + 0.5);
            float[] output = Render(70);
            NAssert.AreEqual(kRate / 2, FirstSound(output));
        }

        [Test]
        public void PlayDelayedAndTheDeprecatedSampleDelay()
        {
            AudioSource source = NewSource(ConstantClip(kRate, 0.5f));
            source.PlayDelayed(0.25f);
            NAssert.AreEqual(kRate / 4, FirstSound(Render(40)));
            source.Stop();
            Engine.BeginLogCapture();
            source.Play(44100);   // one second at 44100 Hz whatever the output rate
            Engine.EndLogCapture();
            NAssert.IsTrue(Logged("Delayed playback via the optional argument of Play is deprecated. Use PlayDelayed instead!"));
            NAssert.AreEqual(kRate, FirstSound(Render(110)));
        }

        [Test]
        public void SetScheduledEndTimeStopsThePlayback()
        {
            AudioSource source = NewSource(ConstantClip(kRate * 2, 0.5f));
            source.Play();
            source.SetScheduledEndTime(AudioSettings.dspTime + 0.1);
            float[] output = Render(30);
            NAssert.Greater(Math.Abs(output[2 * (kRate / 10 - 10)]), 0.1f);
            NAssert.AreEqual(0.0f, output[2 * (kRate / 10 + 10)]);
        }

        [Test]
        public void PropertiesClampAndRefuseAsTheEngineSays()
        {
            AudioSource source = NewSource(null);
            source.volume = 2.0f;
            NAssert.AreEqual(1.0f, source.volume);
            source.spatialBlend = -1.0f;
            NAssert.AreEqual(0.0f, source.spatialBlend);
            source.spread = 720.0f;
            NAssert.AreEqual(360.0f, source.spread);
            source.reverbZoneMix = 2.0f;
            NAssert.AreEqual(1.1f, source.reverbZoneMix, 1e-6f);
            source.pitch = 1.5f;
            Engine.BeginLogCapture();
            source.pitch = float.NaN;
            source.pitch = float.PositiveInfinity;
            float unsupported = source.minVolume;
            Engine.EndLogCapture();
            NAssert.AreEqual(1.5f, source.pitch);
            NAssert.AreEqual(0.0f, unsupported);
            NAssert.IsTrue(Logged("Attempt to set pitch to NaN value from script ignored!"));
            NAssert.IsTrue(Logged("Attempt to set pitch to infinite value from script ignored!"));
            NAssert.IsTrue(Logged("minVolume is not supported anymore. Use min-, maxDistance and rolloffMode instead."));
        }

        [Test]
        public void CustomCurvesAreStoredEndingAtTimeOneAndReadAsCopies()
        {
            AudioSource source = NewSource(null);
            source.SetCustomCurve(AudioSourceCurveType.Spread, new AnimationCurve(new Keyframe(0, 0), new Keyframe(50, 1)));
            AnimationCurve copy = source.GetCustomCurve(AudioSourceCurveType.Spread);
            NAssert.AreEqual(2, copy.length);
            NAssert.AreEqual(1.0f, copy.keys[1].time);
            Engine.BeginLogCapture();
            source.SetCustomCurve(AudioSourceCurveType.Spread, new AnimationCurve());
            NAssert.IsNull(source.GetCustomCurve((AudioSourceCurveType)7));
            Engine.EndLogCapture();
            NAssert.IsTrue(Logged("AudioSource.SetCustomCurve must be passed an AnimationCurve with at least 1 element."));
            NAssert.IsTrue(Logged("Unknown AudioSourceCurveType passed to AudioSource.GetCustomCurve."));
        }

        // Each of the four curves comes back as the source's own copy: the keys as stored (ending
        // at time 1, slopes scaled with the times), a curve of the script's that changes nothing
        // in the source, freed when the script lets go of it.
        [Test]
        public void EachCustomCurveComesBackAsAnIndependentCopy()
        {
            AudioSource source = NewSource(null);
            AudioSourceCurveType[] types = {AudioSourceCurveType.CustomRolloff, AudioSourceCurveType.SpatialBlend,
                                            AudioSourceCurveType.ReverbZoneMix, AudioSourceCurveType.Spread};
            for (int i = 0; i < types.Length; ++i)
            {
                float top = 0.2f * (i + 1);
                var curve = new AnimationCurve(new Keyframe(0, top, 0, -0.01f), new Keyframe(20, 0.1f, -0.01f, 0));
                curve.preWrapMode = WrapMode.PingPong;
                source.SetCustomCurve(types[i], curve);
                AnimationCurve copy = source.GetCustomCurve(types[i]);
                NAssert.IsNotNull(copy, types[i].ToString());
                NAssert.AreEqual(2, copy.length, types[i].ToString());
                NAssert.AreEqual(0.0f, copy.keys[0].time, types[i].ToString());
                NAssert.AreEqual(top, copy.keys[0].value, types[i].ToString());
                NAssert.AreEqual(-0.2f, copy.keys[0].outTangent, 1e-6f, types[i].ToString());
                NAssert.AreEqual(1.0f, copy.keys[1].time, types[i].ToString());
                NAssert.AreEqual(0.1f, copy.keys[1].value, types[i].ToString());
                NAssert.AreEqual(new AnimationCurve().preWrapMode, copy.preWrapMode, types[i].ToString());
                copy.MoveKey(1, new Keyframe(1, 0.9f));
                NAssert.AreEqual(0.1f, source.GetCustomCurve(types[i]).keys[1].value, types[i].ToString());
            }
            GC.Collect();
            GC.WaitForPendingFinalizers();
        }

        [Test]
        public void ADisabledSourceDoesNotPlay()
        {
            AudioSource source = NewSource(ConstantClip(1000, 0.5f));
            source.enabled = false;
            Engine.BeginLogCapture();
            source.Play();
            Engine.EndLogCapture();
            NAssert.IsTrue(Logged("Can not play a disabled audio source"));
            NAssert.IsFalse(source.isPlaying);
        }

        [Test]
        public void PlayOneShotWithANullClipDoesNothing()
        {
            AudioSource source = NewSource(null);
            source.PlayOneShot(null);
            NAssert.IsFalse(source.isPlaying);
        }

        [Test]
        public void PlayClipAtPointWithANullClipRaisesBeforeMakingAnything()
        {
            int before = Object.FindObjectsOfType<GameObject>().Length;
            NAssert.Throws<NullReferenceException>(() => AudioSource.PlayClipAtPoint(null, Vector3.zero));
            NAssert.AreEqual(before, Object.FindObjectsOfType<GameObject>().Length);
        }

        [Test]
        public void PlayClipAtPointPlaysA3DOneShotObjectAtThePoint()
        {
            AudioClip clip = ConstantClip(kRate * 2, 0.5f);
            AudioSource.PlayClipAtPoint(clip, new Vector3(1, 2, 3), 0.5f);
            GameObject shot = GameObject.Find("One shot audio");
            NAssert.IsNotNull(shot);
            NAssert.AreEqual(new Vector3(1, 2, 3), shot.transform.position);
            AudioSource source = shot.GetComponent<AudioSource>();
            NAssert.AreSame(clip, source.clip);
            NAssert.IsTrue(source.isPlaying);
            NAssert.AreEqual(1.0f, source.spatialBlend);
            NAssert.AreEqual(0.5f, source.volume);
            // Its destruction waits for the clip's length: not among the calls due now.
            Engine.RunDueDelayedCalls();
            NAssert.IsTrue(shot != null);
        }

        [Test]
        public void ADestroyedSourceRaises()
        {
            AudioSource source = NewSource(null);
            Object.DestroyImmediate(source);
            NAssert.Throws<NullReferenceException>(() => { float v = source.volume; });
            NAssert.Throws<NullReferenceException>(() => source.Play());
        }
    }
}
