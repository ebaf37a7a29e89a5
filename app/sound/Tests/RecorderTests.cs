using AppSound;
using AppUI;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using Object = VuzerAroved.Object;

namespace AppSoundTests
{
    // The recording screen's state over the WAV-file microphone, one tenth of a second a frame.
    [TestFixture]
    public class RecorderTests
    {
        const float Frame = 0.1f;
        GameObject holder;
        SoundRecorder recorder;

        [SetUp]
        public void StartAudio()
        {
            Engine.EnsureApplicationManagers();
            TestMicrophone.Ensure();
            Assert.IsTrue(Engine.StartAudio(48000, 480));
            holder = new GameObject("recorder");
            holder.SetActive(false);
            recorder = new SoundRecorder(holder.AddComponent<AudioSource>(), holder.AddComponent<MicrophoneInfo>());
            holder.SetActive(true);
        }

        [TearDown]
        public void StopAudio()
        {
            Microphone.End(null);
            Object.DestroyImmediate(holder);
            Engine.StopAudio();
        }

        // Frames until the recorder says the recording or playback ended, at most `limit`.
        int FramesUntilEnd(int limit, int status)
        {
            for (int frame = 1; frame <= limit; ++frame)
                if (recorder.Update(Frame, status))
                    return frame;
            return -1;
        }

        [TestCase(0f, "00:00")]
        [TestCase(7.9f, "00:07")]
        [TestCase(10f, "00:10")]
        [TestCase(125f, "01:25")]
        public void TimesShowWholeSecondsInFourDigitsWithAColon(float seconds, string shown)
        {
            Assert.AreEqual(shown, RecordSoundMenu.FormatTime(seconds));
        }

        [Test]
        public void ARecordingRunToTheLimitStopsByItselfAtTenSeconds()
        {
            recorder.StartRecording(SoundRecorder.Authorised);
            Assert.AreEqual(new object[] { true, true }, new object[] { recorder.IsAvailable, Microphone.IsRecording(null) });
            Assert.AreEqual(new[] { 1, 2 }, new[] { recorder.RecordState, recorder.ListenState });
            Assert.AreEqual(100, FramesUntilEnd(200, SoundRecorder.Authorised));
            Assert.AreEqual(new object[] { 2, 0, 10f, false, 10 * 44100 },
                            new object[] { recorder.RecordState, recorder.ListenState, recorder.RecordedLength, Microphone.IsRecording(null), recorder.Source.clip.samples });
        }

        [Test]
        public void StoppedAtThreePointTwoTheRecordingLastsThatPlusAFrameAndPlaysBackForIt()
        {
            recorder.StartRecording(SoundRecorder.Authorised);
            Assert.AreEqual(-1, FramesUntilEnd(32, SoundRecorder.Authorised));
            recorder.StopRecording(Frame);
            Assert.AreEqual(3.3f, recorder.RecordedLength, 1e-4);
            recorder.StartListening();
            Assert.AreEqual(new[] { 2, 1 }, new[] { recorder.RecordState, recorder.ListenState });
            Assert.AreEqual(recorder.RecordedLength, recorder.Total);
            Assert.AreEqual(33, FramesUntilEnd(100, SoundRecorder.Authorised));
            Assert.AreEqual(new object[] { 0, 1f }, new object[] { recorder.ListenState, recorder.Progress });
        }

        [Test]
        public void WhileTheSystemStillAsksTheButtonWaitsForTheAuthorisation()
        {
            recorder.StartRecording(0);
            Assert.AreEqual(0, recorder.RecordState);
            recorder.Update(Frame, 0);
            Assert.AreEqual(new object[] { 0, 0f }, new object[] { recorder.RecordState, recorder.ElapsedTime });
            recorder.Update(Frame, SoundRecorder.Authorised);
            Assert.AreEqual(new object[] { 1, Frame }, new object[] { recorder.RecordState, recorder.ElapsedTime });
        }

        [Test]
        public void DeletingARecordingReturnsToReadyWithNothingToPlay()
        {
            recorder.StartRecording(SoundRecorder.Authorised);
            FramesUntilEnd(5, SoundRecorder.Authorised);
            recorder.StopRecording(Frame);
            recorder.StartListening();
            recorder.DeleteRecording();
            Assert.AreEqual(new object[] { 0, 2, 0f, null }, new object[] { recorder.RecordState, recorder.ListenState, recorder.Progress, recorder.Source.clip });
        }

        [Test]
        public void StoppingWithNothingRecordedLeavesNothingToPlay()
        {
            recorder.StopRecording(Frame);
            Assert.AreEqual(new[] { 0, 2 }, new[] { recorder.RecordState, recorder.ListenState });
        }

        [Test]
        public void DeniedAndRestrictedMicrophonesEachExplainThemselvesWithOneCommand()
        {
            PopupData denied = RecordSoundMenu.ErrorPopup(2), restricted = RecordSoundMenu.ErrorPopup(1);
            Assert.AreEqual(new[] { 1, 1 }, new[] { denied.CommandList.Count, restricted.CommandList.Count });
            Assert.AreNotEqual(denied.Title, restricted.Title);
            Assert.AreEqual(new PopupData[] { null, null }, new[] { RecordSoundMenu.ErrorPopup(0), RecordSoundMenu.ErrorPopup(3) });
        }
    }

    // What Done keeps of a recording: the microphone's two seconds of sound out of the ten-second
    // clip, under the typed title.
    [TestFixture]
    public class RecordingKeptTests : SoundManagerFixture
    {
        [Test]
        public void ARecordingStoppedAfterTheMicrophonesSoundKeepsOnlyTheSound()
        {
            GameObject holder = new GameObject("recorder");
            try
            {
                holder.SetActive(false);
                SoundRecorder recorder = new SoundRecorder(holder.AddComponent<AudioSource>(), holder.AddComponent<MicrophoneInfo>());
                holder.SetActive(true);
                recorder.StartRecording(SoundRecorder.Authorised);
                for (int frame = 0; frame < 30; ++frame)
                {
                    Engine.FeedMicrophone(0, frame < 20 ? TestMicrophone.Rate / 10 : 0);
                    Engine.StepAudioFrames(1);
                    recorder.Update(0.1f, SoundRecorder.Authorised);
                }
                recorder.StopRecording(0.1f);
                Assert.AreEqual(10 * TestMicrophone.Rate, recorder.Source.clip.samples, "the clip keeps its full length");
                int id = CreateSound("Voix", recorder.Source.clip);
                sounds.ClearSoundCache();
                CustomSoundSave kept = sounds.LoadSoundById(id);
                Assert.AreEqual(new object[] { "Voix", 1, TestMicrophone.Rate, 2 * TestMicrophone.Rate },
                                new object[] { kept.Title, kept.ChannelCount, kept.SampleRate, kept.Data.Length });
                Assert.AreEqual(-0.25f, kept.Data[kept.Data.Length - 1], 1e-3);
            }
            finally
            {
                Microphone.End(null);
                Object.DestroyImmediate(holder);
            }
        }
    }

    // The recording screen's progress label as the child sees it, over the WAV-file microphone,
    // one tenth of a second a frame: three seconds recorded, then played back to its end or
    // stopped half-way.
    [TestFixture]
    public class RecordingScreenTests
    {
        const float Frame = 0.1f;
        GameObject holder;
        RecordSoundMenu menu;

        [SetUp]
        public void OpenScreen()
        {
            Engine.EnsureApplicationManagers();
            TestMicrophone.Ensure();
            Assert.IsTrue(Engine.StartAudio(48000, 480));
            foreach (System.Type type in new[] { typeof(RecordSoundMenu), typeof(MicrophoneInfo), typeof(UILabel) })
                Engine.EnsureScriptAsset(type);
            Localization.Set("English", new System.Collections.Generic.Dictionary<string, string> { { AppSoundTexts.ProgressKey, "{0} / {1}" } });
            holder = new GameObject("RecordSoundMenu");
            holder.SetActive(false);
            holder.AddComponent<AudioSource>();
            holder.AddComponent<MicrophoneInfo>();
            menu = holder.AddComponent<RecordSoundMenu>();
            GameObject label = new GameObject("Time");
            label.transform.parent = holder.transform;
            menu.ProgressLabel = label.AddComponent<UILabel>();
            holder.SetActive(true);
            Frames(1);
        }

        [TearDown]
        public void CloseScreen()
        {
            Microphone.End(null);
            Object.DestroyImmediate(holder);
            Engine.StopAudio();
        }

        static void Frames(int count)
        {
            for (int i = 0; i < count; ++i)
            {
                Engine.StepTimeFrames(1, Frame);
                Engine.RunScriptFrames(1, Frame);
            }
        }

        [TestCase(-1, "00:03 / 00:03")]
        [TestCase(15, "00:01 / 00:03")]
        public void AfterPlaybackTheLabelCountsAgainstTheRecordingsLength(int playedFrames, string shown)
        {
            Assert.AreEqual("00:00 / 00:10", menu.ProgressLabel.text);
            menu.OnRecordClicked();
            Frames(32);
            menu.OnRecordClicked();
            Frames(1);
            Assert.AreEqual(new object[] { 2, "00:03 / 00:10" }, new object[] { menu.Recorder.RecordState, menu.ProgressLabel.text });
            menu.OnListenClicked();
            if (playedFrames < 0)
            {
                for (int frame = 0; frame < 100 && menu.Recorder.ListenState == 1; ++frame)
                    Frames(1);
            }
            else
            {
                Frames(playedFrames);
                menu.OnListenClicked();
            }
            Frames(2);
            Assert.AreEqual(new object[] { 0, shown }, new object[] { menu.Recorder.ListenState, menu.ProgressLabel.text });
        }
    }
}
