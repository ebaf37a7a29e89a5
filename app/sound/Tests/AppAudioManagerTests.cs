using System.Collections;
using System.Collections.Generic;
using System.IO;
using System.Linq;
using AppMovie;
using AppSound;
using AudioKit;
using DerudTesting;
using NUnit.Framework;
using TolvarEngine;
using VuzerAroved;
using Object = VuzerAroved.Object;

namespace AppSoundTests
{
    // The categories' volumes in the order they were given.
    public class VolumeLogManager : AudioToolkitManager
    {
        public readonly List<string> Given = new List<string>();

        public override void SetCategoryVolume(string category, float volume)
        {
            Given.Add(category + " " + volume.ToString(System.Globalization.CultureInfo.InvariantCulture));
            base.SetCategoryVolume(category, volume);
        }
    }

    [TestFixture]
    public class AppAudioManagerTests : SoundManagerFixture
    {
        readonly List<GameObject> made = new List<GameObject>();

        [TearDown]
        public void DestroyBanks()
        {
            foreach (GameObject gameObject in made)
                if (gameObject != null)
                    Object.DestroyImmediate(gameObject);
            made.Clear();
        }

        static AudioClip Clip(string name, int rate, int seconds, float level)
        {
            AudioClip clip = AudioClip.Create(name, rate * seconds, 1, rate, false);
            float[] data = new float[rate * seconds];
            for (int i = 0; i < data.Length; ++i)
                data[i] = level;
            Assert.IsTrue(clip.SetData(data, 0));
            return clip;
        }

        // A bank prefab as the manager's prefab points at it: inactive, its table only read.
        AudioController Bank(params AudioCategory[] categories)
        {
            GameObject holder = Engine.CreateGameObject("bank");
            made.Add(holder);
            holder.SetActive(false);
            AudioController bank = (AudioController)Engine.AddScriptComponent(holder, typeof(AudioController));
            bank.Categories = categories;
            return bank;
        }

        static AudioCategory Category(string name, params AudioClip[] clips)
        {
            AudioCategory category = new AudioCategory { Name = name, AudioItems = new AudioItem[0] };
            foreach (AudioClip clip in clips)
                AudioController.AddToCategory(category, clip, clip.name);
            return category;
        }

        RawSoundInfo Load(int type, string path)
        {
            Run(audio.LoadAudioInfo(type, path));
            return audio.LoadedAudio;
        }

        static void AssertEmpty(RawSoundInfo sound, string after)
        {
            Assert.IsInstanceOf<SoundInfo>(sound, after);
            Assert.AreEqual(new object[] { 2, 44100, 16 }, new object[] { sound.ChannelCount, sound.SampleRate, sound.BitPerSample }, after);
            CollectionAssert.AreEqual(new[] { 0f, 0f }, sound.RawData, after);
        }

        [Test]
        public void ARecordedSoundLoadsAsStoredAndEveryFailedLoadGivesTheEmptySoundNotThePreviousOne()
        {
            AssertEmpty(Load(EAudioType.None, "ignored"), "no sound");
            int id = CreateSound("Lion", Recording(22050, 1, 0, 0.5f));
            string[] failures = { "-1|x", "0|douze", "0|", "0|99", "7|3" };
            foreach (string failure in failures)
            {
                RawSoundInfo lion = Load(EAudioType.CustomSound, id.ToString());
                Assert.AreEqual(new object[] { 1, 22050, 22050, 0.5f }, new object[] { lion.ChannelCount, lion.SampleRate, lion.RawDataSize, lion.RawData[0] });
                string[] parts = failure.Split('|');
                AssertEmpty(Load(int.Parse(parts[0]), parts[1]), failure);
            }
        }

        // A type that names no kind of sound is told as such, with what the load gives then:
        // the empty sound, not the sound loaded before.
        [Test]
        public void AnUnknownTypeIsToldWithTheEmptySoundStandingIn()
        {
            Load(EAudioType.CustomSound, CreateSound("Lion", Recording(8000, 1, 0, 0.5f)).ToString());
            RawSoundInfo sound = null;
            string[] told = Logged(LogType.Log, () => sound = Load(7, "3")).Where(line => line.Contains("type 7")).ToArray();
            AssertEmpty(sound, "type 7");
            Assert.AreEqual(1, told.Length, string.Join(" | ", told));
            StringAssert.Contains("the empty sound stands in", told[0]);
            StringAssert.DoesNotContain("unchanged", told[0]);
        }

        [Test]
        public void BankItemsAreFoundInCategoryOrderAndMusicLoops()
        {
            AudioClip early = Clip("Rire", 8000, 1, 0.25f), late = Clip("Rire", 8000, 2, 0.75f), tune = Clip("Air", 8000, 1, 0.5f);
            audio.QuarrowSoundBank = Bank(Category("Animaux", Clip("Lion", 8000, 1, 0.1f)), Category("Gens", early), Category("Encore", late, tune));
            audio.QuarrowMusicBank = Bank(Category("Airs", tune));
            RawSoundInfo laugh = Load(EAudioType.QuarrowSound, "Rire");
            Assert.IsInstanceOf<SoundInfo>(laugh);
            Assert.AreEqual(new object[] { 8000, 0.25f }, new object[] { laugh.RawDataSize, laugh.RawData[0] });
            AssertEmpty(Load(EAudioType.QuarrowSound, "rire"), "names are compared exactly");
            RawSoundInfo music = Load(EAudioType.QuarrowMusic, "Air");
            Assert.IsInstanceOf<MusicInfo>(music);
            Assert.AreEqual(new object[] { true, false }, new object[] { music.IsLooping, music.IsCompleted });
            Assert.IsInstanceOf<SoundInfo>(Load(EAudioType.QuarrowSound, "Air"), "the same clip named in the sound bank");
            AssertEmpty(Load(EAudioType.QuarrowMusic, "Rire"), "an item of the other bank");
        }

        // One second of a mono 16-bit PCM WAV at 8000 Hz, each sample at half scale.
        static byte[] Wav()
        {
            MemoryStream stream = new MemoryStream();
            using (BinaryWriter writer = new BinaryWriter(stream))
            {
                writer.Write(System.Text.Encoding.ASCII.GetBytes("RIFF"));
                writer.Write(36 + 16000);
                writer.Write(System.Text.Encoding.ASCII.GetBytes("WAVEfmt "));
                writer.Write(16);
                writer.Write((short)1);
                writer.Write((short)1);
                writer.Write(8000);
                writer.Write(16000);
                writer.Write((short)2);
                writer.Write((short)16);
                writer.Write(System.Text.Encoding.ASCII.GetBytes("data"));
                writer.Write(16000);
                for (int i = 0; i < 8000; ++i)
                    writer.Write((short)16384);
            }
            return stream.ToArray();
        }

        // The device library's files, served from memory under their local URLs.
        [TestCase("a text file", false)]
        [TestCase("a missing file", false)]
        [TestCase("a WAV file", true)]
        public void LibraryMusicLoopsAndAFileThatIsNotAudioGivesItsErrorAndTheEmptySound(string file, bool isAudio)
        {
            string path = Path.Combine(folder, "music.wav");
            Engine.UseMemoryDownloads(true);
            try
            {
                if (file != "a missing file")
                    Engine.ServeDownload(string.Format(ZELAudioManager.LocalFileUrlFormat, path), isAudio ? Wav() : System.Text.Encoding.UTF8.GetBytes("not a sound at all"));
                Load(EAudioType.CustomSound, CreateSound("Lion", Recording(8000, 1, 0, 0.5f)).ToString());
                RawSoundInfo music = Load(EAudioType.LibraryMusic, path);
                Assert.AreEqual(!isAudio, audio.LastLoadError != null, audio.LastLoadError);
                if (!isAudio)
                    AssertEmpty(music, file);
                else
                    Assert.AreEqual(new object[] { typeof(MusicInfo), 8000, 8000 }, new object[] { music.GetType(), music.SampleRate, music.GetSampleCount() });
            }
            finally
            {
                Engine.UseMemoryDownloads(false);
            }
        }

        [Test]
        public void TheSoundVolumeGoesToTwoAndFourAndTheMusicVolumeToFiveSixAndOneInThatOrder()
        {
            VolumeLogManager manager = Add<VolumeLogManager>();
            made.Add(manager.MainBank);
            try
            {
                settings.Settings.SoundVolume = 0.3f;
                settings.Settings.MusicVolume = 0.8f;
                audio.SetVolumes();
                CollectionAssert.AreEqual(new[] { "Interface 0.3", "FranchiseSounds 0.3", "FranchisePreviewMusic 0.8", "FranchiseMusic 0.8", "Music 0.8" }, manager.Given);
                manager.Given.Clear();
                settings.ChangeVolumeConfig(0.5f);
                Assert.AreEqual(5, manager.Given.Count);
                Assert.AreEqual(0.5f, manager.GetCategoryVolume("Music"));
            }
            finally
            {
                Object.DestroyImmediate(manager);
            }
        }

        [Test]
        public void AFrameHoldingForItsSoundLastsTheSoundsLengthAtTheMovieRate()
        {
            int id = CreateSound("Lion", Recording(22050, 2, 1, 0.5f));
            projects.CreateMovie("Film", "Moi", 0, 0);
            int movieId = movies.SelectedMovieId;
            FrameSave frame = null;
            Run(Waiting(movies.CreateFrame(movieId, "Frames/0", made => frame = made, false, null)));
            frames.ChangeFrameDuration(frame.Id, 1, true);
            Run(Waiting(movies.ChangeFrameSound(movieId, frame.Id, EAudioType.CustomSound, id.ToString())));
            Assert.AreEqual(2 * movies.LoadMovieById(movieId).Framerate, frame.Duration);
            Run(Waiting(movies.ChangeFrameSound(movieId, frame.Id, EAudioType.CustomSound, string.Empty)));
            Assert.AreEqual(new object[] { 1, false, -1 }, new object[] { frame.Duration, frame.HoldForSoundLength, frame.AudioType });
        }

        static IEnumerator Waiting(Coroutine routine) { yield return routine; }
    }
}
