using System;
using System.IO;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using NAssert = NUnit.Framework.Assert;
using Object = VuzerAroved.Object;

namespace DerudTests.AudioApi
{
    // Recording over the test backend's WAV-file microphone: a 1 s mono 16-bit tone at 44100 Hz.
    [TestFixture]
    public class MicrophoneTests : AudioFixture
    {
        const int kMicRate = 44100;
        float[] m_Tone;

        static void WriteWav(string path, float[] samples, int rate)
        {
            using (BinaryWriter w = new BinaryWriter(File.Create(path)))
            {
                int bytes = samples.Length * 2;
                w.Write(new char[] {'R', 'I', 'F', 'F'});
                w.Write(36 + bytes);
                w.Write(new char[] {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
                w.Write(16);
                w.Write((short)1);
                w.Write((short)1);
                w.Write(rate);
                w.Write(rate * 2);
                w.Write((short)2);
                w.Write((short)16);
                w.Write(new char[] {'d', 'a', 't', 'a'});
                w.Write(bytes);
                foreach (float s in samples)
                    w.Write((short)Math.Round(s * 32767.0));
            }
        }

        [SetUp]
        public void AddMicrophones()
        {
            m_Tone = new float[kMicRate];
            for (int i = 0; i < m_Tone.Length; ++i)
                m_Tone[i] = (float)(0.5 * Math.Sin(2 * Math.PI * 440 * i / kMicRate));
            string path = Path.Combine(Path.GetTempPath(), "derud-audio-nunit-mic-" + Guid.NewGuid().ToString("N") + ".wav");
            WriteWav(path, m_Tone, kMicRate);
            // The device takes the file's frames when it is added: the file is not needed after.
            try
            {
                NAssert.IsTrue(Engine.AddMicrophoneWav("Test mic", path));
                NAssert.IsTrue(Engine.AddMicrophoneWav("Test mic", path));
            }
            finally
            {
                File.Delete(path);
            }
            NAssert.IsTrue(Engine.StartAudio(kRate, kFramesPerStep));
        }

        [Test]
        public void DeniedAuthorizationListsNothingAndRecordsNothing()
        {
            if (Engine.HasMicrophoneAuthorization())
                NAssert.Ignore("the authorization was granted earlier in this process and is never withdrawn");
            NAssert.AreEqual(0, Microphone.devices.Length);
            NAssert.IsNull(Microphone.Start(null, false, 1, kMicRate));
        }

        [Test]
        public void RecordsTheToneAndPlaysItBack()
        {
            Engine.SetMicrophoneAuthorization(true);
            string[] devices = Microphone.devices;
            NAssert.AreEqual(new string[] {"Test mic", "Test mic 1"}, devices);
            NAssert.AreNotSame(devices, Microphone.devices);
            AudioClip clip = Microphone.Start(null, false, 10, kMicRate);
            NAssert.IsNotNull(clip);
            NAssert.AreEqual("Microphone", clip.name);
            NAssert.AreEqual(10 * kMicRate, clip.samples);
            NAssert.IsTrue(Microphone.IsRecording(null));
            NAssert.IsTrue(Microphone.IsRecording("No such device"));
            Engine.FeedMicrophone(0, kMicRate);
            Engine.StepAudioFrames(1);
            NAssert.AreEqual(kMicRate, Microphone.GetPosition(null));
            Microphone.End(null);
            NAssert.IsFalse(Microphone.IsRecording(null));

            float[] recorded = new float[kMicRate];
            NAssert.IsTrue(clip.GetData(recorded, 0));
            for (int i = 0; i < recorded.Length; ++i)
                NAssert.AreEqual(m_Tone[i], recorded[i], 1.0 / 16000, "sample " + i);

            // Rebuilt into a new clip and played, it reaches the output at the level of the tone
            // itself played the same way.
            double[] levels = new double[2];
            float[][] sources = new float[][] {m_Tone, recorded};
            for (int k = 0; k < 2; ++k)
            {
                AudioClip copy = AudioClip.Create("Recorded", kMicRate, 1, kMicRate, false);
                NAssert.IsTrue(copy.SetData(sources[k], 0));
                AudioSource source = NewSource(copy);
                source.Play();
                levels[k] = Rms(Render(60), 4800, 19200);
                Object.DestroyImmediate(source.gameObject);
            }
            NAssert.Greater(levels[0], 0.2);
            NAssert.AreEqual(levels[0], levels[1], levels[0] * 0.01);
        }
    }
}
