using System.Collections.Generic;
using System.Linq;
using App;
using AppSound;
using AudioKit;
using DerudTesting;
using NUnit.Framework;
using TolvarEngine;
using VuzerAroved;
using Object = VuzerAroved.Object;

namespace AppSoundTests
{
    // Banks registered directly, as the framework's loader would after a load.
    public class TestToolkitManager : AudioToolkitManager
    {
        public void AddLoadedBank(RData reference, AudioController bank) { loadedBanks.Add(reference, bank); }
    }

    [TestFixture]
    public class AudioToolkitManagerTests
    {
        readonly List<GameObject> made = new List<GameObject>();
        TestToolkitManager manager;
        static double clock = 5000;

        GameObject Make(string name)
        {
            GameObject gameObject = Engine.CreateGameObject(name);
            made.Add(gameObject);
            return gameObject;
        }

        static void Step(int frames)
        {
            for (int i = 0; i < frames; ++i)
            {
                Engine.StepAudioFrames(1);
                clock += 0.01;
                Engine.RunScriptFrames(1, 0.01f);
            }
        }

        [SetUp]
        public void StartManager()
        {
            Engine.EnsureApplicationManagers();
            Assert.IsTrue(Engine.StartAudio(48000, 480));
            SystemTime.SetSource(() => clock);
            manager = (TestToolkitManager)Engine.AddScriptComponent(Make("audio manager"), typeof(TestToolkitManager));
            made.Add(manager.MainBank);
        }

        [TearDown]
        public void StopManager()
        {
            foreach (AudioObject audioObject in Object.FindObjectsOfType(typeof(AudioObject)))
                Object.DestroyImmediate(audioObject.gameObject);
            foreach (GameObject gameObject in made)
                if (gameObject != null)
                    Object.DestroyImmediate(gameObject);
            made.Clear();
            ObjectPoolController.Pools.Clear();
            Engine.StopAudio();
            SystemTime.SetSource(null);
        }

        AudioController Bank(string name, string categoryName, params string[] items)
        {
            GameObject holder = Make(name);
            holder.SetActive(false);
            AudioController bank = (AudioController)Engine.AddScriptComponent(holder, typeof(AudioController));
            bank.isAdditionalAudioController = true;
            AudioCategory category = new AudioCategory(bank) { Name = categoryName, AudioItems = new AudioItem[0] };
            bank.Categories = new[] { category };
            foreach (string item in items)
            {
                AudioClip clip = AudioClip.Create(item, 48000 * 5, 1, 48000, false);
                float[] data = new float[48000 * 5];
                for (int i = 0; i < data.Length; ++i)
                    data[i] = 0.5f;
                Assert.IsTrue(clip.SetData(data, 0));
                AudioController.AddToCategory(category, clip, item);
            }
            holder.SetActive(true);
            return bank;
        }

        AudioObject Play(string name) { return (AudioObject)manager.PlaySound(name, Vector3.zero, null, 1, 0, 0); }

        [Test]
        public void WithoutAMainBankInitMakesOneWithAPooledAudioObjectTemplate()
        {
            Assert.IsNotNull(manager.MainController);
            Assert.AreSame(manager.transform, manager.MainController.transform.parent);
            Assert.AreSame(manager.MainController, AudioController.Instance);
            GameObject template = manager.MainController.AudioObjectPrefab;
            Assert.IsNotNull(template.GetComponent<AudioSource>());
            Assert.IsNotNull(template.GetComponent<AudioObject>());
            Assert.IsNotNull(template.GetComponent<PoolableObject>());
            CollectionAssert.IsEmpty(Logged(LogType.Error, () => Assert.AreEqual(1f, manager.GetCategoryVolume(ESoundCategory.Interface.ToString()))));
            Assert.AreEqual(1f, manager.GetCategoryVolume("Default"));
        }

        [Test]
        public void ABankNotMarkedAdditionalIsLoggedAndUsed()
        {
            GameObject plain = Make("plain bank");
            plain.SetActive(false);
            AudioController controller = (AudioController)Engine.AddScriptComponent(plain, typeof(AudioController));
            string[] errors = Logged(LogType.Error, () => Assert.AreSame(controller, manager.GetSoundBankComponent(plain)));
            Assert.AreEqual(1, errors.Length);
            StringAssert.Contains("plain bank", errors[0]);
        }

        SoundScrollListContent PreviewView(string name)
        {
            GameObject holder = Make("preview " + name);
            holder.SetActive(false);
            SoundScrollListContent view = (SoundScrollListContent)Engine.AddScriptComponent(holder, typeof(SoundScrollListContent));
            view.m_Item = new AppUI.ItemData { Text = name };
            holder.SetActive(true);
            return view;
        }

        static int Playing(string name) { return AudioController.GetPlayingAudioObjects(name, true).Count; }

        [Test]
        public void ASecondBankPreviewStopsTheFirstAndPressingThePlayingOneStopsIt()
        {
            Bank("bank", "FranchiseSounds", "Lion", "Chat");
            // Interface sounds play where the listener is.
            Make("listener").AddComponent<AudioListener>();
            SoundScrollListContent lion = PreviewView("Lion"), cat = PreviewView("Chat");
            Step(1);
            try
            {
                lion.OnPreviewClicked();
                Step(5);
                Assert.AreEqual(new object[] { "Lion", 1 }, new object[] { SoundScrollListContent.CurrentAudioObject.audioID, Playing("Lion") });
                cat.OnPreviewClicked();
                Step(50);
                Assert.AreEqual(new object[] { "Chat", 0, 1 }, new object[] { SoundScrollListContent.CurrentAudioObject.audioID, Playing("Lion"), Playing("Chat") });
                cat.OnPreviewClicked();
                Step(50);
                Assert.AreEqual(new object[] { null, 0 }, new object[] { SoundScrollListContent.CurrentAudioObject, Playing("Chat") });
            }
            finally
            {
                SoundScrollListContent.ResetCurrentSound();
            }
        }

        // A tab change stops the preview with its whole bank; its audio object goes back to the
        // pool and plays the next sound asked for. Pressing a preview then must leave that sound
        // playing and start its own.
        [Test]
        public void APreviewStoppedWithItsBankIsForgottenAndItsObjectsNextSoundPlaysOn()
        {
            AudioController franchise = Bank("franchise", "FranchiseSounds", "Lion", "Chat");
            RData reference = new RData("Banks", "franchise", typeof(GameObject));
            reference.RDataGUID = "franchise";
            manager.AddLoadedBank(reference, franchise);
            Make("listener").AddComponent<AudioListener>();
            SoundScrollListContent lion = PreviewView("Lion");
            Step(1);
            try
            {
                lion.OnPreviewClicked();
                Step(5);
                AudioObject preview = SoundScrollListContent.CurrentAudioObject;
                Assert.AreEqual("Lion", preview.audioID);
                manager.StopSoundBank(reference);
                Step(5);
                AudioObject other = Play("Chat");
                Step(5);
                Assert.AreSame(preview, other, "the pool hands the preview's object out again");
                Assert.IsNull(SoundScrollListContent.CurrentAudioObject);

                lion.OnPreviewClicked();
                Step(5);
                Assert.AreEqual(new object[] { "Lion", 1, 1 },
                                new object[] { SoundScrollListContent.CurrentAudioObject.audioID, Playing("Lion"), Playing("Chat") });
            }
            finally
            {
                SoundScrollListContent.ResetCurrentSound();
            }
        }

        [Test]
        public void TheBanksCurrentVolumeLeavesPlayingSoundsAlone()
        {
            AudioController bank = Bank("bank", "Interface", "tap");
            AudioObject played = Play("tap");
            Assert.IsNotNull(played);
            played.primaryAudioSource.volume = 0.3f;
            manager.SetSoundBankVolume(bank, bank.Volume);
            Assert.AreEqual(0.3f, played.primaryAudioSource.volume, 1e-6f);
            manager.SetSoundBankVolume(bank, 0.5f);
            Assert.AreEqual(AudioObject.TransformVolume(0.5f), played.primaryAudioSource.volume, 1e-5f);
        }

        [Test]
        public void PausingPausedSoundsChangesNothingAndUnpausingResumesThem()
        {
            Bank("bank", "Interface", "tap");
            AudioObject played = Play("tap");
            played.Pause();
            manager.PauseSound("tap", 0);
            Assert.IsTrue(played.IsPaused(false));
            manager.UnPauseSound("tap", 0);
            Assert.IsFalse(played.IsPaused(true));
            Assert.IsTrue(played.IsPlaying());
        }

        [Test]
        public void StoppingABankStopsItsPausedSoundsAndNoOthers()
        {
            AudioController franchise = Bank("franchise", "FranchiseSounds", "roar");
            Bank("interface", "Interface", "tap");
            RData reference = new RData("Banks", "franchise", typeof(GameObject));
            reference.RDataGUID = "franchise";
            manager.AddLoadedBank(reference, franchise);
            AudioObject roar = Play("roar");
            AudioObject tap = Play("tap");
            roar.Pause();
            manager.StopSoundBank(reference, 0);
            Assert.IsFalse(roar.IsPlaying());
            Assert.IsFalse(roar.IsPaused(true));
            Assert.IsTrue(tap.IsPlaying());
            RData absent = new RData("Banks", "absent", typeof(GameObject));
            absent.RDataGUID = "absent";
            manager.PauseSoundBank(absent, 0);
            Assert.IsTrue(tap.IsPlaying());
        }

        [Test]
        public void NamedSoundsPlayAndStopThroughTheFrameworksManager()
        {
            Bank("bank", "Interface", "tap");
            AudioManager framework = MonoSingleton<AudioManager>.Instance;
            Assert.AreSame(manager, framework);
            IAudioObject played = framework.PlaySound("tap", 1, 0, 0);
            Assert.IsNull(played, "no listener for the listener-relative form");
            GameObject ears = Make("listener");
            ears.AddComponent<AudioListener>();
            played = framework.PlaySound("tap", 1, 0, 0);
            Assert.IsNotNull(played);
            Assert.IsTrue(played.IsPlaying());
            framework.StopSound("tap");
            Step(1);
            Assert.IsFalse(played.IsPlaying());
        }

        // A screen plays, pauses and stops music, sounds and whole banks, and sets the overall
        // volume, through the framework's manager without knowing the kit.
        [Test]
        public void MusicSoundsBanksAndTheOverallVolumeGoThroughTheFrameworksManager()
        {
            AudioController franchise = Bank("franchise", "FranchiseMusic", "song", "roar");
            RData reference = new RData("Banks", "franchise", typeof(GameObject));
            reference.RDataGUID = "franchise";
            manager.AddLoadedBank(reference, franchise);
            AudioManager framework = MonoSingleton<AudioManager>.Instance;
            Assert.AreSame(manager, framework);

            IAudioObject song = framework.PlayMusic("song", Vector3.zero, null, 1, 0, 0);
            Assert.IsNotNull(song);
            Assert.IsTrue(song.IsPlaying());
            framework.PauseMusic(0);
            Assert.IsTrue(framework.IsMusicPaused);
            Assert.IsTrue(song.IsPaused(true));
            framework.UnPauseMusic(0);
            Assert.IsFalse(framework.IsMusicPaused);
            framework.StopMusic(0);
            Step(1);
            Assert.IsFalse(song.IsPlaying());

            IAudioObject roar = framework.PlaySound("roar", Vector3.zero, null, 1, 0, 0);
            framework.PauseSound("roar", 0);
            Assert.IsTrue(roar.IsPaused(false));
            framework.UnPauseSound("roar", 0);
            Assert.IsTrue(roar.IsPlaying() && !roar.IsPaused(true));
            framework.PauseAll(0);
            Assert.IsTrue(roar.IsPaused(false));
            framework.UnPauseAll(0);
            Assert.IsFalse(roar.IsPaused(true));
            framework.StopSoundBank(reference);
            Step(1);
            Assert.IsFalse(roar.IsPlaying(), "the bank's sounds stop with it");

            Assert.AreSame(franchise, framework.GetSoundBank(reference));
            Assert.AreSame(reference, framework.GetSoundBankRData(franchise));
            framework.SetMasterVolume(0.5f);
            Assert.AreEqual(0.5f, framework.GetMasterVolume());
            framework.SetMasterVolume(1f);
        }

        static string[] Logged(LogType type, System.Action body)
        {
            Engine.BeginLogCapture();
            try { body(); }
            finally { Engine.EndLogCapture(); }
            return Enumerable.Range(0, Engine.LogEntryCount()).Where(i => Engine.LogEntryType(i) == (int)type).Select(Engine.LogEntryMessage).ToArray();
        }
    }
}
