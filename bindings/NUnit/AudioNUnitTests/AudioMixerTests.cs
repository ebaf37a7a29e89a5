using System;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using VuzerAroved.Audio;
using NAssert = NUnit.Framework.Assert;
using Object = VuzerAroved.Object;

namespace DerudTests.AudioApi
{
    // The script side of the mixer over a mixer the host builds: Master with Music and SFX below
    // it, snapshots "Loud" and "Quiet" (Music at -6 dB), "MusicVolume" exposed.
    [TestFixture]
    public class AudioMixerTests : AudioFixture
    {
        AudioMixer mixer;

        [SetUp]
        public void MakeMixer()
        {
            mixer = Engine.CreateTestMixer("Mix");
            NAssert.IsNotNull(mixer);
        }

        static float MusicVolume(AudioMixer m)
        {
            float value = float.NaN;
            NAssert.IsTrue(m.GetFloat("MusicVolume", out value));
            return value;
        }

        [Test]
        public void FindsGroupsAndSnapshots()
        {
            AudioMixerGroup[] all = mixer.FindMatchingGroups("");
            NAssert.AreEqual(3, all.Length);
            NAssert.AreEqual("Master", all[0].name);
            NAssert.AreEqual(mixer, all[1].audioMixer);
            AudioMixerGroup[] music = mixer.FindMatchingGroups("/Master/Music");
            NAssert.AreEqual(1, music.Length);
            NAssert.AreEqual("Music", music[0].name);
            AudioMixerGroup[] none = mixer.FindMatchingGroups("Nothing");
            NAssert.IsNotNull(none, "an empty array, not null");
            NAssert.AreEqual(0, none.Length);

            AudioMixerSnapshot quiet = mixer.FindSnapshot("Quiet");
            NAssert.IsNotNull(quiet);
            NAssert.AreEqual(mixer, quiet.audioMixer);
            NAssert.IsNull(mixer.FindSnapshot("quiet"));
        }

        [Test]
        public void TransitionToSnapshotChecksItsSnapshotFirst()
        {
            AudioMixer other = Engine.CreateTestMixer("Other");
            NAssert.Throws<ArgumentException>(() => mixer.TransitionToSnapshot(null, 0.0f));
            NAssert.Throws<ArgumentException>(() => mixer.TransitionToSnapshot(other.FindSnapshot("Quiet"), 0.0f));
            Engine.StepAudioFrames(1);
            NAssert.AreEqual(0.0f, MusicVolume(mixer), "nothing reached the engine");

            mixer.TransitionToSnapshot(mixer.FindSnapshot("Quiet"), 0.0f);
            Engine.StepAudioFrames(1);
            NAssert.AreEqual(-6.0f, MusicVolume(mixer));
            other.FindSnapshot("Quiet").TransitionTo(0.0f);
            Engine.StepAudioFrames(1);
            NAssert.AreEqual(-6.0f, MusicVolume(other));
        }

        [Test]
        public void TransitionToSnapshotsChecksItsArguments()
        {
            AudioMixer other = Engine.CreateTestMixer("Other");
            AudioMixerSnapshot loud = mixer.FindSnapshot("Loud"), quiet = mixer.FindSnapshot("Quiet");
            ArgumentException e = NAssert.Throws<ArgumentException>(
                () => mixer.TransitionToSnapshots(new AudioMixerSnapshot[] { loud, null }, new float[] { 1, 1 }, 0));
            NAssert.AreEqual("null Snapshot passed to AudioMixer.TransitionToSnapshots of AudioMixer 'Mix'", e.Message);
            e = NAssert.Throws<ArgumentException>(
                () => mixer.TransitionToSnapshots(new AudioMixerSnapshot[] { other.FindSnapshot("Loud") }, new float[] { 1 }, 0));
            NAssert.AreEqual("Snapshot 'Loud' passed to AudioMixer.TransitionToSnapshots is not a snapshot from AudioMixer 'Mix'", e.Message);
            e = NAssert.Throws<ArgumentException>(() => mixer.TransitionToSnapshots(new AudioMixerSnapshot[] { loud, quiet }, new float[] { 1 }, 0));
            NAssert.AreEqual("Number of items in name and weight lists don't match!", e.Message);
            e = NAssert.Throws<ArgumentException>(() => mixer.TransitionToSnapshots(new AudioMixerSnapshot[] { loud }, null, 0));
            NAssert.AreEqual("Number of items in name and weight lists don't match!", e.Message);

            mixer.TransitionToSnapshots(new AudioMixerSnapshot[] { loud, quiet }, new float[] { 1, 3 }, 0);
            Engine.StepAudioFrames(1);
            NAssert.AreEqual(-4.5f, MusicVolume(mixer), 1e-5f);

            // Two empty lists: every parameter fades to 0.
            mixer.TransitionToSnapshot(quiet, 0);
            Engine.StepAudioFrames(1);
            mixer.TransitionToSnapshots(new AudioMixerSnapshot[0], new float[0], 0);
            Engine.StepAudioFrames(1);
            NAssert.AreEqual(0.0f, MusicVolume(mixer));
            mixer.TransitionToSnapshots(null, null, 0);
        }

        [Test]
        public void ExposedFloats()
        {
            NAssert.IsTrue(mixer.SetFloat("MusicVolume", -12.0f));
            Engine.StepAudioFrames(1);
            NAssert.AreEqual(-12.0f, MusicVolume(mixer));
            NAssert.IsTrue(mixer.ClearFloat("MusicVolume"));
            Engine.StepAudioFrames(1);
            NAssert.AreEqual(0.0f, MusicVolume(mixer));
            float value = 42.0f;
            Engine.BeginLogCapture();
            NAssert.IsFalse(mixer.GetFloat("Unknown", out value));
            NAssert.AreEqual(42.0f, value, "left unchanged");
            NAssert.IsFalse(mixer.SetFloat("Unknown", 1.0f));
            NAssert.IsFalse(mixer.ClearFloat("Unknown"));
            Engine.EndLogCapture();
            NAssert.IsTrue(Logged("Exposed name does not exist: Unknown"));
        }

        [Test]
        public void OutputGroupsRouteAndRefuseLoops()
        {
            AudioMixer other = Engine.CreateTestMixer("Other");
            AudioMixerGroup otherMusic = other.FindMatchingGroups("Music")[0];
            NAssert.IsNull(mixer.outputAudioMixerGroup);
            mixer.outputAudioMixerGroup = otherMusic;
            NAssert.AreEqual(otherMusic, mixer.outputAudioMixerGroup);
            Engine.BeginLogCapture();
            other.outputAudioMixerGroup = mixer.FindMatchingGroups("SFX")[0];
            Engine.EndLogCapture();
            NAssert.IsNull(other.outputAudioMixerGroup, "a loop is refused");
            NAssert.IsTrue(Logged("Cannot set Output Mixer for AudioMixer: Other, creates curcular routing."));
            mixer.outputAudioMixerGroup = null;
            NAssert.IsNull(mixer.outputAudioMixerGroup);
        }

        [Test]
        public void DestroyedMixerObjectsRaise()
        {
            AudioMixerGroup group = mixer.FindMatchingGroups("Music")[0];
            AudioMixerSnapshot snapshot = mixer.FindSnapshot("Loud");
            Object.DestroyImmediate(group);
            Object.DestroyImmediate(snapshot);
            NAssert.Throws<NullReferenceException>(() => { AudioMixer m = group.audioMixer; });
            NAssert.Throws<NullReferenceException>(() => snapshot.TransitionTo(1.0f));
            Object.DestroyImmediate(mixer);
            float value;
            NAssert.Throws<NullReferenceException>(() => mixer.FindMatchingGroups(""));
            NAssert.Throws<NullReferenceException>(() => mixer.SetFloat("MusicVolume", 0));
            NAssert.Throws<NullReferenceException>(() => mixer.GetFloat("MusicVolume", out value));
            NAssert.Throws<NullReferenceException>(() => mixer.TransitionToSnapshots(null, null, 0));
            NAssert.Throws<NullReferenceException>(() => { AudioMixerGroup g = mixer.outputAudioMixerGroup; });
        }

        // A 1 kHz sine through Music: "Quiet" is 6 dB (x 0.501) under "Loud".
        [Test]
        public void SineThroughMusicFollowsTheSnapshots()
        {
            AudioClip clip = AudioClip.Create("sine", kRate, 1, kRate, false);
            float[] data = new float[kRate];
            for (int i = 0; i < kRate; ++i)
                data[i] = 0.5f * (float)Math.Sin(2 * Math.PI * 1000.0 * i / kRate);
            NAssert.IsTrue(clip.SetData(data, 0));
            AudioSource source = NewSource(clip);
            source.loop = true;
            AudioMixerGroup music = mixer.FindMatchingGroups("/Master/Music")[0];
            source.outputAudioMixerGroup = music;
            NAssert.AreEqual(music, source.outputAudioMixerGroup);
            source.Play();
            mixer.FindSnapshot("Loud").TransitionTo(0);
            Render(10);
            double loud = Rms(Render(50), 0, 50 * kFramesPerStep);
            mixer.FindSnapshot("Quiet").TransitionTo(0);
            Render(10);
            double quiet = Rms(Render(50), 0, 50 * kFramesPerStep);
            NAssert.Greater(loud, 0.1);
            NAssert.AreEqual(0.501, quiet / loud, 0.501 * 0.005);
            source.outputAudioMixerGroup = null;
            NAssert.IsNull(source.outputAudioMixerGroup);
        }
    }
}
