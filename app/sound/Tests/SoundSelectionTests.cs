using System.Collections;
using System.Collections.Generic;
using System.IO;
using System.Linq;
using AppMovie;
using AppSound;
using AppUI;
using AudioKit;
using AppAudioTestSupport;
using DerudTesting;
using NUnit.Framework;
using TolvarEngine;
using VuzerAroved;
using Object = VuzerAroved.Object;

namespace AppSoundTests
{
    // An audio manager of another kit: it notes the bank requests the screens make of it.
    public class OtherKitAudioManager : StandInAudioManager
    {
        public readonly List<string> calls = new List<string>();

        public override void LoadSoundBank(RData bank, System.Action<RData> callback) { calls.Add("load " + bank.ResourcesName); callback(bank); }
        public override void LoadSoundBank<TCat>(RDataAndEnum<TCat> item, System.Action<RDataAndEnum<TCat>> callback) { calls.Add("load " + item.first.ResourcesName + " as " + item.second); callback(item); }
        public override void UnloadSoundBank(RData bank) { calls.Add("unload " + bank.ResourcesName); }
        public override void StopSoundBank(RData bank) { calls.Add("stop " + bank.ResourcesName); }
    }

    [TestFixture]
    public class SoundSelectionTests : SoundManagerFixture
    {
        readonly List<GameObject> made = new List<GameObject>();

        [TearDown]
        public void DestroyMade()
        {
            foreach (GameObject gameObject in made)
                if (gameObject != null)
                    Object.DestroyImmediate(gameObject);
            made.Clear();
            CustomSoundScrollListContent.CurrentPlayingId = -1;
        }

        static AudioCategory Category(string name, params string[] items)
        {
            AudioCategory category = new AudioCategory { Name = name, AudioItems = new AudioItem[0] };
            foreach (string item in items)
                AudioController.AddToCategory(category, new AudioItem { Name = item });
            return category;
        }

        AudioController Bank(params AudioCategory[] categories)
        {
            GameObject holder = new GameObject("bank");
            made.Add(holder);
            holder.SetActive(false);
            AudioController bank = holder.AddComponent<AudioController>();
            bank.Categories = categories;
            return bank;
        }

        static string[] Names(List<AudioItem> items) { return items.ConvertAll(item => item.Name).ToArray(); }

        [Test]
        public void RecordingsAreListedByTitleIgnoringCaseWithTheFramesOnePreselectedAndMissingFilesLeftOut()
        {
            projects.Project.NextCustomSoundId = 10;
            int b = CreateSound("b", Recording(8000, 1, 0, 0.5f)), lost = CreateSound("perdu", Recording(8000, 1, 0, 0.5f));
            int a = CreateSound("A", Recording(8000, 1, 0, 0.5f)), c = CreateSound("c", Recording(8000, 1, 0, 0.5f));
            File.Delete(CustomSoundManager.GetFilePath(lost));
            int preselected;
            List<FileItemData> entries = SoundLists.CustomSoundEntries(projects, a.ToString(), out preselected);
            Assert.AreEqual(new[] { "A", "b", "c" }, entries.ConvertAll(entry => entry.Name).ToArray());
            Assert.AreEqual(new[] { a, b, c }, entries.ConvertAll(entry => entry.Id).ToArray());
            Assert.AreEqual(12, a);
            Assert.AreEqual(entries[0].Index, preselected, "the entry of id 12");
            SoundLists.CustomSoundEntries(projects, string.Empty, out preselected);
            Assert.AreEqual(-1, preselected);
        }

        [Test]
        public void TheTabOfAllSoundsListsEveryItemSortedAndACategoryTabOnlyItsOwn()
        {
            AudioController bank = Bank(Category("Animaux", "zèbre", "Lion"), Category("Gens", "rire", "Applaudir"), Category("Animaux", "Chat"));
            Assert.AreEqual(new[] { "Applaudir", "Chat", "Lion", "rire", "zèbre" }, Names(SoundLists.GetSoundList(bank, SoundLists.AllSoundsKey)));
            Assert.AreEqual(new[] { "Lion", "zèbre" }, Names(SoundLists.GetSoundList(bank, "Animaux")), "the first category of that name");
            Assert.AreEqual(new string[0], Names(SoundLists.GetSoundList(bank, "Aucune")));
            List<ItemData> tabs = SoundLists.CategoryEntries(bank);
            Assert.AreEqual(new[] { SoundLists.AllSoundsKey, "Animaux", "Gens", "Animaux" }, tabs.ConvertAll(tab => tab.Key).ToArray());
            Assert.AreEqual(new[] { 1, 2, 3, 4 }, tabs.ConvertAll(tab => tab.Index).ToArray());
            Assert.AreEqual(new[] { "Lion", "zèbre", "Applaudir", "rire", "Chat" }, Names(SoundLists.GetMusicList(bank)), "sorted inside each category only");
            int preselected;
            SoundLists.ItemEntries(SoundLists.GetMusicList(bank), "rire", out preselected);
            Assert.AreEqual(3, preselected);
        }

        // The franchise bank's volume category holds no sounds of its own: it is a tab like the
        // others, in bank order, and lists nothing.
        [Test]
        public void ACategoryWithoutSoundsIsATabOfItsOwn()
        {
            AudioController bank = Bank(Category("FranchiseSounds"), Category("Animaux", "Lion"), new AudioCategory { Name = "Vide" }, Category("Gens", "rire"));
            List<ItemData> tabs = SoundLists.CategoryEntries(bank);
            Assert.AreEqual(new[] { SoundLists.AllSoundsKey, "FranchiseSounds", "Animaux", "Vide", "Gens" }, tabs.ConvertAll(tab => tab.Key).ToArray());
            Assert.AreEqual(new[] { 1, 2, 3, 4, 5 }, tabs.ConvertAll(tab => tab.Index).ToArray());
            Assert.AreEqual(new[] { "Lion", "rire" }, Names(SoundLists.GetSoundList(bank, SoundLists.AllSoundsKey)));
            Assert.AreEqual(new string[0], Names(SoundLists.GetSoundList(bank, "FranchiseSounds")));
            Assert.AreEqual(new string[0], Names(SoundLists.GetSoundList(bank, "Vide")));
        }

        FrameSave FrameWithSound(int type, string path)
        {
            projects.CreateMovie("Film", "Moi", 0, 0);
            FrameSave made = null;
            Run(Waiting(movies.CreateFrame(movies.SelectedMovieId, "Frames/0", frame => made = frame, false, null)));
            frames.SelectFrame(made.Id);
            frames.ChangeFrameSound(made.Id, type, path);
            return made;
        }

        static IEnumerator Waiting(Coroutine routine) { yield return routine; }

        // (frame's sound before, the franchise choice, the frame's sound after)
        [TestCase(1, "Lion", "", -1, "")]
        [TestCase(-1, "", null, -1, "")]
        [TestCase(0, "3", null, 0, "3")]
        [TestCase(0, "3", "Rire", 1, "Rire")]
        public void DoneWithAFranchiseChoiceSetsOrRemovesTheFramesSoundAndNoChoiceLeavesIt(int type, string path, string choice, int typeAfter, string pathAfter)
        {
            FrameSave frame = FrameWithSound(type, path);
            QuarrowSoundsMenu.ApplySelection(choice);
            Assert.AreEqual(new object[] { typeAfter, pathAfter }, new object[] { frame.AudioType, frame.AudioPath });
        }

        [Test]
        public void DoneOnTheRecordingsWithNothingSelectedRemovesTheFramesSound()
        {
            FrameSave frame = FrameWithSound(1, "Lion");
            MySoundsMenu.ApplySelection(new FileItemData { Id = 12 });
            Assert.AreEqual(new object[] { 0, "12" }, new object[] { frame.AudioType, frame.AudioPath });
            MySoundsMenu.ApplySelection(null);
            Assert.AreEqual(new object[] { -1, "" }, new object[] { frame.AudioType, frame.AudioPath });
        }

        CustomSoundScrollListContent View(int id)
        {
            GameObject holder = new GameObject("recording " + id);
            made.Add(holder);
            holder.SetActive(false);
            holder.AddComponent<AudioSource>();
            CustomSoundScrollListContent view = holder.AddComponent<CustomSoundScrollListContent>();
            view.m_File = new FileItemData { Id = id };
            holder.SetActive(true);
            return view;
        }

        [Test]
        public void ASecondPreviewStopsTheFirstAndPressingThePlayingOneStopsIt()
        {
            int lion = CreateSound("Lion", Recording(8000, 1, 0, 0.5f)), cat = CreateSound("Chat", Recording(8000, 1, 0, 0.25f));
            CustomSoundScrollListContent first = View(lion), second = View(cat);
            Engine.RunScriptFrames(1, 0.1f);
            first.OnPreviewClicked();
            Assert.AreEqual(new object[] { lion, true }, new object[] { CustomSoundScrollListContent.CurrentPlayingId, first.GetComponent<AudioSource>().isPlaying });
            second.OnPreviewClicked();
            Assert.AreEqual(new object[] { cat, false, true, null },
                            new object[] { CustomSoundScrollListContent.CurrentPlayingId, first.GetComponent<AudioSource>().isPlaying, second.GetComponent<AudioSource>().isPlaying, first.PreviewClip });
            second.OnPreviewClicked();
            Assert.AreEqual(new object[] { -1, false }, new object[] { CustomSoundScrollListContent.CurrentPlayingId, second.GetComponent<AudioSource>().isPlaying });
        }
    
        SoundScrollListContent BankSoundView(string name)
        {
            GameObject holder = new GameObject("bank sound " + name);
            made.Add(holder);
            holder.SetActive(false);
            SoundScrollListContent view = holder.AddComponent<SoundScrollListContent>();
            view.m_Item = new ItemData { Text = name, Name = name, Key = name };
            view.PreviewIcon = holder.AddComponent<UISprite>();
            view.IdleSpriteName = "idle";
            view.PlayingSpriteName = "playing";
            view.PreviewIcon.spriteName = "playing";
            holder.SetActive(true);
            return view;
        }

        // A screen that lists a recording and a bank sound at once: both views hear every stop,
        // each takes only its own kind, even where a bank sound's name reads as a recording's id.
        [Test]
        public void RecordingAndBankSoundViewsHearTheirOwnStopsSideBySide()
        {
            int lion = CreateSound("Lion", Recording(8000, 1, 0, 0.5f));
            CustomSoundScrollListContent recording = View(lion);
            SoundScrollListContent bankSound = BankSoundView(lion.ToString());
            Engine.RunScriptFrames(1, 0.1f);
            recording.OnPreviewClicked();
            Assert.IsTrue(recording.GetComponent<AudioSource>().isPlaying);

            SoundScrollListContent.StopSound(lion.ToString());
            Assert.AreEqual(new object[] { "idle", true }, new object[] { bankSound.PreviewIcon.spriteName, recording.GetComponent<AudioSource>().isPlaying },
                            "the bank sound stops, the recording plays on");

            bankSound.PreviewIcon.spriteName = "playing";
            recording.StopSound(lion);
            Assert.AreEqual(new object[] { "playing", false }, new object[] { bankSound.PreviewIcon.spriteName, recording.GetComponent<AudioSource>().isPlaying },
                            "the recording stops, the bank sound's view is left alone");
        }

        // A press that plays nothing, for want of an audio manager or of the sound in the one
        // there is, throws and logs nothing, leaves no current preview and the icon idle.
        [TestCase(false)]
        [TestCase(true)]
        public void ABankSoundPreviewThatPlaysNothingLeavesTheViewIdle(bool withManager)
        {
            if (withManager)
                Add<OtherKitAudioManager>();
            SoundScrollListContent view = BankSoundView("Lion");
            Engine.RunScriptFrames(1, 0.1f);
            view.PreviewIcon.spriteName = "idle";
            string[] errors = Logged(LogType.Error, view.OnPreviewClicked);
            CollectionAssert.IsEmpty(errors);
            Assert.AreEqual(new object[] { "idle", null }, new object[] { view.PreviewIcon.spriteName, SoundScrollListContent.CurrentAudioObject });
        }

        // The sound screens reach whatever audio manager is registered through the framework's
        // operations: another kit's gets the bank loaded with its category, stopped and
        // unloaded. Without one they open, change tabs and close with a warning each time and no
        // exception.
        [TestCase(false)]
        [TestCase(true)]
        public void TheSoundScreensReachAnyAudioManagerAndWarnWithoutOne(bool otherKit)
        {
            OtherKitAudioManager other = otherKit ? Add<OtherKitAudioManager>() : null;
            Assert.AreEqual(otherKit, AudioManager.IsInstantiated);
            RDataAndSoundCategory entry = new RDataAndSoundCategory { first = new RData("Sound", "FranchiseSounds", typeof(GameObject)), second = ESoundCategory.FranchiseSounds };
            int loaded = 0;
            string[] warnings = Logged(LogType.Warning, () =>
            {
                SoundMenus.LoadBank(entry, bank => loaded++);
                SoundMenus.StopBank(entry.first);
                SoundMenus.ReleaseBank(entry.first);
            });
            Assert.AreEqual(otherKit ? 0 : 3, warnings.Length, string.Join("|", warnings));
            if (!otherKit)
                StringAssert.Contains("absent", warnings.Last());
            Assert.AreEqual(otherKit ? 1 : 0, loaded, "the list is built only when a bank loaded");
            if (otherKit)
            {
                string bank = entry.first.ResourcesName;
                Assert.AreEqual(new[] { "load " + bank + " as FranchiseSounds", "stop " + bank, "stop " + bank, "unload " + bank }, other.calls.ToArray());
            }
        }
    }
}
