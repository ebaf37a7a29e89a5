using System.Collections.Generic;
using AudioKit;
using NUnit.Framework;
using VuzerAroved;

namespace AudioKitTests
{
    [TestFixture]
    public class MusicAndServicesTests : AudioKitFixture
    {
        AudioObject PlayMusic(string id) { return AudioController.PlayMusic(id, Vector3.zero, null, 1, 0, 0); }

        void Playlist(int tracks, bool loop, bool shuffle)
        {
            string[] ids = new string[tracks];
            for (int i = 0; i < tracks; ++i)
            {
                ids[i] = "track " + i;
                Item(ids[i], ConstantClip(ids[i], 5, 0.1f));
            }
            AudioController.SetMusicPlaylist(ids);
            controller.loopPlaylist = loop;
            controller.shufflePlaylist = shuffle;
            GameObject ears = Make("listener");
            ears.AddComponent<AudioListener>();
        }

        static int Track(AudioObject music) { return music == null ? -1 : int.Parse(music.audioID.Substring(6)); }

        [TestCase(false, new[] { 0, 1, 2, -1 })]
        [TestCase(true, new[] { 0, 1, 2, 0, 1 })]
        public void AnInOrderPlaylistRunsThroughAndEndsOrStartsOver(bool loop, int[] expected)
        {
            Playlist(3, loop, false);
            List<int> played = new List<int> { Track(AudioController.PlayMusicPlaylist()) };
            for (int i = 1; i < expected.Length; ++i)
            {
                Step(11);
                played.Add(Track(AudioController.PlayNextMusicOnPlaylist()));
            }
            CollectionAssert.AreEqual(expected, played);
        }

        // A track can outlive its controller (a scene change that keeps it). Without a
        // controller each playlist call logs one error and does nothing else: no exception,
        // nothing played, nothing enqueued.
        [Test]
        public void WithoutAControllerEachPlaylistCallLogsAnErrorAndDoesNothingElse()
        {
            Playlist(2, false, false);
            AudioObject first = AudioController.PlayMusicPlaylist();
            Assert.IsNotNull(first);
            Object.DestroyImmediate(controller.gameObject);
            Assert.IsTrue(AudioController.IsPlaylistPlaying(), "the track plays on");
            var calls = new Dictionary<string, System.Func<object>>
            {
                { "set", () => { AudioController.SetMusicPlaylist(new[] { "track 0" }); return null; } },
                { "enqueue", () => AudioController.EnqueueMusic("track 1") },
                { "clear", () => { AudioController.ClearPlaylist(); return null; } },
                { "play", () => AudioController.PlayMusicPlaylist() },
                { "next", () => AudioController.PlayNextMusicOnPlaylist() },
                { "previous", () => AudioController.PlayPreviousMusicOnPlaylist() },
            };
            foreach (KeyValuePair<string, System.Func<object>> call in calls)
            {
                object result = null;
                string[] errors = Logged(LogType.Error, () => result = call.Value());
                Assert.AreEqual(1, errors.Length, call.Key + ": " + string.Join(" | ", errors));
                Assert.AreEqual(call.Key == "enqueue" ? (object)0 : null, result, call.Key);
            }
            Assert.AreSame(first, AudioController.GetCurrentMusic(), "nothing else started");
        }

        [Test]
        public void AShuffledLoopingPlaylistOfEightNeverRepeatsOneOfTheLastSix()
        {
            Playlist(8, true, true);
            VuzerAroved.Random.seed = 99;
            List<int> played = new List<int> { Track(AudioController.PlayMusicPlaylist()) };
            for (int i = 0; i < 60; ++i)
            {
                Step(11);
                played.Add(Track(AudioController.PlayNextMusicOnPlaylist()));
            }
            for (int i = 1; i < played.Count; ++i)
                for (int back = 1; back <= 6 && i - back >= 0; ++back)
                    Assert.AreNotEqual(played[i - back], played[i], "draw " + i);
        }

        [Test]
        public void AShuffledPlaylistWithoutLoopPlaysEachTrackOnceThenEnds()
        {
            Playlist(3, false, true);
            VuzerAroved.Random.seed = 7;
            HashSet<int> played = new HashSet<int> { Track(AudioController.PlayMusicPlaylist()) };
            for (int i = 0; i < 2; ++i)
            {
                Step(11);
                played.Add(Track(AudioController.PlayNextMusicOnPlaylist()));
            }
            CollectionAssert.AreEquivalent(new[] { 0, 1, 2 }, played);
            Step(11);
            Assert.IsNull(AudioController.PlayNextMusicOnPlaylist());
        }

        [Test]
        public void ATrackThatEndsStartsTheNextAfterTheTrackDelay()
        {
            Playlist(2, false, false);
            controller.playlistTrackDelay = 0.5f;
            category.AudioItems[0].subItems[0].Clip = ConstantClip("short", 0.2f, 0.1f);
            AudioController.PlayMusicPlaylist();
            Step(40);
            AudioObject next = AudioController.GetCurrentMusic();
            Assert.AreEqual(1, Track(next));
            Assert.IsTrue(AudioController.IsPlaylistPlaying());
        }

        [Test]
        public void ANewMusicCrossFadesAndTheFirstStartsWithoutFade()
        {
            controller.musicCrossFadeTime = 1;
            Item("a", ConstantClip("a", 5, 0.1f));
            Item("b", ConstantClip("b", 5, 0.1f));
            AudioObject first = PlayMusic("a");
            Assert.IsFalse(first.isFadingIn);
            Step(10);
            AudioObject second = PlayMusic("b");
            Assert.IsTrue(first.isFadingOutOrScheduled);
            Assert.IsTrue(second.isFadingIn);
            Assert.AreSame(second, AudioController.GetCurrentMusic());
            Step(110);
            Assert.IsFalse(first.IsPlaying());
        }

        [Test]
        public void PauseAllAndUnpauseAllLeaveADisabledMusicPaused()
        {
            Item("tune", ConstantClip("tune", 5, 0.1f));
            Item("effect", ConstantClip("effect", 5, 0.1f));
            AudioObject music = PlayMusic("tune");
            AudioObject effect = PlayHere("effect", 1);
            AudioController.PauseAll(0);
            Assert.IsTrue(music.IsPaused(true) && effect.IsPaused(true));
            controller.musicEnabled = false;
            Assert.IsFalse(AudioController.UnpauseMusic(0));
            AudioController.UnpauseAll(0);
            Assert.IsTrue(music.IsPaused(true));
            Assert.IsFalse(effect.IsPaused(true));
            controller.musicEnabled = true;
            Assert.IsTrue(music.IsPlaying());
        }

        [Test]
        public void ALoopSequenceWhoseLastLoopsPlaysThroughAndHoldsTheLast()
        {
            AudioItem item = Item("last loops", ConstantClip("a", 1.2f, 0.1f), ConstantClip("b", 1.2f, 0.2f), ConstantClip("c", 1.2f, 0.4f));
            item.Loop = LoopMode.PlaySequenceAndLoopLast;
            item.PickMode = AudioPickSubItemMode.StartLoopSequenceWithFirst;
            AudioObject played = PlayHere("last loops", 1);
            Step(600);
            Assert.IsTrue(played.IsPlaying());
            Assert.AreEqual(2, played.subItem._subItemID);
            Assert.IsTrue(played.primaryAudioSource.loop);
        }

        [Test]
        public void AnIntroLoopOutroSequenceHoldsTheMiddleUntilToldToFinish()
        {
            AudioItem item = Item("intro loop outro", ConstantClip("intro", 1.2f, 0.1f), ConstantClip("loop", 1.2f, 0.2f), ConstantClip("outro", 1.2f, 0.4f));
            item.Loop = LoopMode.IntroLoopOutroSequence;
            item.PickMode = AudioPickSubItemMode.StartLoopSequenceWithFirst;
            AudioObject played = PlayHere("intro loop outro", 1);
            Step(600);
            Assert.AreEqual(1, played.subItem._subItemID);
            Assert.IsTrue(played.primaryAudioSource.loop);
            played.FinishSequence();
            Step(400);
            Assert.IsFalse(played.IsPlaying(), "the outro played and the object ended");
            Assert.IsTrue(played.GetComponent<PoolableObject>().IsDeactivated());
        }

        [Test]
        public void ACompletionCallbackThatPlaysAgainKeepsTheObject()
        {
            Item("once", ConstantClip("once", 0.1f, 0.1f));
            Item("again", ConstantClip("again", 0.1f, 0.1f));
            AudioObject played = PlayHere("once", 1);
            int calls = 0;
            played.SetPlayingCompleteCallback(o => { if (calls++ == 0) o.PlayNow("again", 0, 1, 0); });
            Step(15);
            Assert.AreEqual(1, calls);
            Assert.IsTrue(played.IsPlaying());
            Assert.AreEqual("again", played.audioID);
            Step(15);
            Assert.IsTrue(played.GetComponent<PoolableObject>().IsDeactivated());
        }

        [Test]
        public void PlayAfterStartsWhenTheObjectEnds()
        {
            Item("first", ConstantClip("first", 0.5f, 0.1f));
            Item("second", ConstantClip("second", 0.5f, 0.1f));
            Step(1);
            AudioObject first = PlayHere("first", 1);
            double now = AudioSettings.dspTime;
            AudioObject second = first.PlayAfter("second", 0.25, 1, 0);
            Assert.AreEqual(now + 0.5 + 0.25, second.scheduledPlayingAtDspTime, 1e-6);
            first.Stop(0);
            Step(1);
            AudioObject third = AudioController.PlayAfter("first", first, 0.25, 1, 0);
            Assert.AreEqual(AudioSettings.dspTime + 0.25, third.scheduledPlayingAtDspTime, 1e-6);
        }

        [Test]
        public void CategoriesAndItemsChangeAtRunTime()
        {
            AudioCategory added = AudioController.NewCategory("Voices");
            Assert.AreSame(added, AudioController.GetCategory("Voices"));
            AudioController.AddToCategory(added, ConstantClip("hello", 1, 0.1f), "hello");
            Assert.IsTrue(AudioController.IsValidAudioID("hello"));
            Assert.IsNotNull(PlayHere("hello", 1));
            AudioController.AddToCategory(added, ConstantClip("bye", 1, 0.1f), "bye");
            Assert.IsTrue(AudioController.RemoveAudioItem("bye"), "never looked up since it was added");
            Assert.IsFalse(AudioController.IsValidAudioID("bye"));
            Assert.IsFalse(AudioController.RemoveAudioItem("nobody"));
            string[] errors = Logged(LogType.Error, () => AudioController.RemoveCategory("nothing"));
            Assert.AreEqual(1, errors.Length);
            AudioController.RemoveCategory("Voices");
            Assert.IsNull(AudioController.GetCategory("Voices"));
            string[] warnings = Logged(LogType.Warning, () => Assert.AreEqual(0f, AudioController.GetCategoryVolume("Voices")));
            StringAssert.Contains("Voices", warnings[0]);
        }

        [Test]
        public void AStopOfAnIdWithoutPlayingObjectsIsFalseAndAnUnknownIdWarns()
        {
            Item("quiet", ConstantClip("quiet", 1, 0.1f));
            CollectionAssert.IsEmpty(Logged(LogType.Warning, () => Assert.IsFalse(AudioController.Stop("quiet"))));
            string[] warnings = Logged(LogType.Warning, () => Assert.IsFalse(AudioController.Stop("unknown")));
            StringAssert.Contains("unknown", warnings[0]);
        }

        [Test]
        public void ACategoryVolumeReachesPlayingObjectsOfItsSubCategories()
        {
            AudioCategory child = AudioController.NewCategory("Child");
            child.parentCategory = category;
            AudioController.AddToCategory(child, ConstantClip("child", 2, 0.1f), "child sound");
            AudioObject played = PlayHere("child sound", 1);
            AudioController.SetCategoryVolume("Effects", 0.5f);
            Assert.AreEqual(AudioObject.TransformVolume(0.5f), played.primaryAudioSource.volume, 1e-5f);
            Assert.AreEqual(1, AudioController.GetPlayingAudioObjectsInCategory("Effects", false).Count);
        }

        AudioController Bank(string categoryName, float volume)
        {
            GameObject holder = Make("bank");
            holder.SetActive(false);
            AudioController bank = Add<AudioController>(holder);
            bank.isAdditionalAudioController = true;
            bank.Categories = new[] { new AudioCategory(bank) { Name = categoryName, Volume = volume, AudioItems = new AudioItem[0] } };
            holder.SetActive(true);
            return bank;
        }

        [Test]
        public void ABankJoiningTakesThePrimarysCategoryVolumesAndBothChangeTogether()
        {
            category.Volume = 0.25f;
            AudioController bank = Bank("Effects", 1);
            Assert.AreEqual(0.25f, bank.Categories[0].Volume, "copied at the join");
            AudioController.AddToCategory(bank.Categories[0], ConstantClip("banked", 1, 0.1f), "banked");
            Assert.IsTrue(AudioController.IsValidAudioID("banked"));
            AudioController.SetCategoryVolume("Effects", 0.6f);
            Assert.AreEqual(0.6f, category.Volume);
            Assert.AreEqual(0.6f, bank.Categories[0].Volume);
            bank.gameObject.SetActive(false);
            Assert.IsFalse(AudioController.IsValidAudioID("banked"), "the bank left with its items");
        }

        [Test]
        public void OutputESoundIdListsTheSelectedCategorysItems()
        {
            Item("first", ConstantClip("first", 1, 0.1f));
            Item("second", ConstantClip("second", 1, 0.1f));
            string[] lines = AllLogged(() => controller.OutputESoundId());
            Assert.IsTrue(System.Array.Exists(lines, line => line.Contains("first") && line.Contains("second")), string.Join(" | ", lines));
        }

        static string[] AllLogged(System.Action body)
        {
            DerudTesting.Engine.BeginLogCapture();
            try { body(); }
            finally { DerudTesting.Engine.EndLogCapture(); }
            List<string> captured = new List<string>();
            for (int i = 0; i < DerudTesting.Engine.LogEntryCount(); ++i)
                captured.Add(DerudTesting.Engine.LogEntryMessage(i));
            return captured.ToArray();
        }
    }
}
