using System;
using System.Collections;
using System.Collections.Generic;
using System.IO;
using App;
using AppMovie;
using AppSound;
using NUnit.Framework;
using TolvarEngine;
using VuzerAroved;

namespace AppSoundTests
{
    [TestFixture]
    public class CustomSoundRecordTests
    {
        static CustomSoundSave ReadBack(byte[] bytes)
        {
            using (BinaryReader reader = new BinaryReader(new MemoryStream(bytes)))
                return (CustomSoundSave)new CustomSoundSave().ReadBinary(reader, 0);
        }

        static byte[] Bytes(CustomSoundSave record)
        {
            MemoryStream stream = new MemoryStream();
            using (BinaryWriter writer = new BinaryWriter(stream))
                record.WriteBinary(writer);
            return stream.ToArray();
        }

        [Test]
        public void ARecordKeepsItsSixFieldsAndNoSamplesReadBackEmpty()
        {
            CustomSoundSave record = new CustomSoundSave { Id = 12, Title = "Rugissement été", Data = new[] { 0.5f, -1f, 0.25f }, ChannelCount = 2, SampleRate = 22050 };
            CustomSoundSave back = ReadBack(Bytes(record));
            Assert.AreEqual(new object[] { 12, "Rugissement été", 2, 16, 22050 }, new object[] { back.Id, back.Title, back.ChannelCount, back.BitPerSample, back.SampleRate });
            CollectionAssert.AreEqual(record.Data, back.Data);
            CustomSoundSave empty = ReadBack(Bytes(new CustomSoundSave()));
            Assert.AreEqual(new object[] { -1, string.Empty, 1, 16, 44100, 0 }, new object[] { empty.Id, empty.Title, empty.ChannelCount, empty.BitPerSample, empty.SampleRate, empty.Data.Length });
        }

        // Id, the title "a" (length byte + one byte), then the float count at offset 6.
        [TestCase(0, 0, "ChannelCount")]
        [TestCase(3, 0, "ChannelCount")]
        [TestCase(1, 1, "SampleRate")]
        [TestCase(1, 2, "BitPerSample")]
        [TestCase(1, 3, "Data")]
        public void AFormatTheExportCannotConvertOrACountPastTheEndIsRefusedNamingTheField(int channels, int damage, string field)
        {
            CustomSoundSave record = new CustomSoundSave { Id = 1, Title = "a", Data = new[] { 0.1f, 0.2f }, ChannelCount = channels };
            if (damage == 1)
                record.SampleRate = 0;
            if (damage == 2)
                record.BitPerSample = 8;
            byte[] bytes = Bytes(record);
            if (damage == 3)
                BitConverter.GetBytes(1 << 28).CopyTo(bytes, 6);
            InvalidDataException refused = Assert.Throws<InvalidDataException>(() => ReadBack(bytes));
            StringAssert.Contains(field, refused.Message);
        }
    }

    [TestFixture]
    public class CustomSoundManagerTests : SoundManagerFixture
    {
        readonly List<string> heard = new List<string>();
        void SoundSaved() { heard.Add("sound saved"); }
        void SaveFailed() { heard.Add("failed"); }

        [SetUp]
        public void Listen()
        {
            heard.Clear();
            Messenger.AddListener(EBroadcastMessage.CustomSoundsSaved.ToString(), SoundSaved);
            Messenger.AddListener(EBroadcastMessage.SaveFailed.ToString(), SaveFailed);
        }

        [TearDown]
        public void StopListening()
        {
            Messenger.RemoveListener(EBroadcastMessage.CustomSoundsSaved.ToString(), SoundSaved);
            Messenger.RemoveListener(EBroadcastMessage.SaveFailed.ToString(), SaveFailed);
        }

        [Test]
        public void ARecordingOfTenSecondsEndingInSixOfSilenceKeepsFourAndComesBackAfterARestart()
        {
            int first = CreateSound("Lion", Recording(44100, 4, 6, 0.5f));
            int second = CreateSound("Chat", Recording(22050, 1, 0, 0.25f));
            Assert.AreEqual(new[] { first + 1, first + 2 }, new[] { second, projects.Project.NextCustomSoundId });
            CollectionAssert.AreEqual(new[] { "sound saved", "sound saved" }, heard);
            Assert.IsTrue(File.Exists(CustomSoundManager.GetFilePath(first)), CustomSoundManager.GetFilePath(first));
            Assert.IsFalse(sounds.SoundCache.ContainsKey(first), "a new record is not cached");
            RestartProjectManagers();
            Assert.AreEqual(new[] { "Lion", "Chat" }, new[] { projects.GetCustomSoundTitle(first), projects.GetCustomSoundTitle(second) });
            CustomSoundSave lion = sounds.LoadSoundById(first);
            Assert.AreEqual(new object[] { first, "Lion", 1, 16, 44100, 4 * 44100 },
                            new object[] { lion.Id, lion.Title, lion.ChannelCount, lion.BitPerSample, lion.SampleRate, lion.Data.Length });
            Assert.AreEqual(22050, sounds.LoadSoundById(second).SampleRate);
        }

        [Test]
        public void ACachedLoadReadsNoFileAndSelectingNoneTouchesNothing()
        {
            int id = CreateSound("Lion", Recording(8000, 1, 0, 0.5f));
            CustomSoundSave loaded = sounds.LoadSoundById(id);
            File.Delete(CustomSoundManager.GetFilePath(id));
            Assert.AreSame(loaded, sounds.LoadSoundById(id));
            Assert.AreSame(loaded, sounds.SelectSound(id));
            Assert.IsNull(sounds.SelectSound(-1));
            Assert.IsNull(sounds.CurrentSound);
            Assert.IsTrue(sounds.SoundCache.ContainsKey(id));
        }

        // A damaged or missing file gives the default record, so every caller has one to read.
        [TestCase("missing")]
        [TestCase("garbage")]
        [TestCase("three channels")]
        public void AnUnreadableFileGivesTheDefaultRecord(string damage)
        {
            int id = CreateSound("Lion", Recording(8000, 1, 0, 0.5f));
            string path = CustomSoundManager.GetFilePath(id);
            if (damage == "missing")
                File.Delete(path);
            if (damage == "garbage")
                File.WriteAllBytes(path, new byte[] { 1, 2, 3, 4, 5 });
            if (damage == "three channels")
                sounds.Save(new CustomSoundSave { Id = id, Title = "x", Data = new[] { 0.5f }, ChannelCount = 3 });
            sounds.ClearSoundCache();
            CustomSoundSave record = sounds.LoadSoundById(id);
            Assert.AreEqual(new object[] { -1, string.Empty, null }, new object[] { record.Id, record.Title, record.Data });
            Assert.AreSame(record, sounds.CurrentSound);
            Assert.IsFalse(sounds.SoundCache.ContainsKey(id));
        }

        [Test]
        public void DeletingASoundRemovesItsFileAndItsTitle()
        {
            int id = CreateSound("Lion", Recording(8000, 1, 0, 0.5f));
            sounds.LoadSoundById(id);
            projects.DeleteCustomSound(id);
            Assert.IsFalse(File.Exists(CustomSoundManager.GetFilePath(id)));
            Assert.IsFalse(projects.IsCustomSoundInProject(id));
            Assert.IsFalse(sounds.SoundCache.ContainsKey(id));
            Assert.IsNull(sounds.CurrentSound);
        }

        int FrameWithSound(int movieId, string path)
        {
            FrameSave made = null;
            Run(Waiting(movies.CreateFrame(movieId, "Frames/0", frame => made = frame, false, null)));
            frames.ChangeFrameSound(made.Id, EAudioType.CustomSound, path);
            frames.SaveUnsavedModifications();
            return made.Id;
        }

        static IEnumerator Waiting(Coroutine routine) { yield return routine; }

        [Test]
        public void ChangingThreeToSevenMovesTheFileTheRecordTheTitleAndTheFramesThatUseIt()
        {
            projects.Project.NextCustomSoundId = 3;
            CreateSound("Lion", Recording(8000, 1, 0, 0.5f));
            projects.CreateMovie("Film", "Moi", 0, 0);
            int movieId = movies.SelectedMovieId;
            int user = FrameWithSound(movieId, "3"), other = FrameWithSound(movieId, "30");
            Assert.IsTrue(projects.ChangeSoundId(3, 7));
            Assert.IsFalse(File.Exists(CustomSoundManager.GetFilePath(3)));
            Assert.IsTrue(File.Exists(CustomSoundManager.GetFilePath(7)));
            Assert.AreEqual(new object[] { false, "Lion" }, new object[] { projects.IsCustomSoundInProject(3), projects.GetCustomSoundTitle(7) });
            Assert.AreEqual(new[] { "7", "30" }, new[] { frames.LoadFrameById(user).AudioPath, frames.LoadFrameById(other).AudioPath });
            Assert.IsTrue(sounds.SoundCache.ContainsKey(7), "served from the cache");
            sounds.ClearSoundCache();
            Assert.AreEqual(7, sounds.LoadSoundById(7).Id);
        }

        // A move that would overwrite, or an id that is not the project's, changes nothing.
        [TestCase("file at the target")]
        [TestCase("target in the index")]
        [TestCase("source not in the index")]
        public void ARefusedChangeLeavesTheIndexTheCacheAndBothFiles(string clash)
        {
            projects.Project.NextCustomSoundId = 3;
            CreateSound("Lion", Recording(8000, 1, 0, 0.5f));
            byte[] before = File.ReadAllBytes(CustomSoundManager.GetFilePath(3));
            string target = CustomSoundManager.GetFilePath(7);
            int from = 3;
            if (clash == "file at the target")
                File.WriteAllBytes(target, new byte[] { 9 });
            if (clash == "target in the index")
                projects.Project.CustomSoundInfoList[7] = "Chat";
            if (clash == "source not in the index")
                from = 4;
            CustomSoundSave cached = sounds.LoadSoundById(3);
            Assert.IsFalse(projects.ChangeSoundId(from, 7));
            Assert.AreEqual(new object[] { 3, "Lion", true }, new object[] { cached.Id, projects.GetCustomSoundTitle(3), sounds.Registrations.ContainsKey(3) });
            Assert.AreSame(cached, sounds.SoundCache[3]);
            Assert.IsFalse(sounds.SoundCache.ContainsKey(7));
            CollectionAssert.AreEqual(before, File.ReadAllBytes(CustomSoundManager.GetFilePath(3)));
            Assert.AreEqual(clash == "file at the target", File.Exists(target));
        }

        [Test]
        public void AnImportedSoundJoinsTheIndexAndMovesTheNextIdPastItAndAnUnreadableOneStaysOut()
        {
            int id = CreateSound("Lion", Recording(8000, 1, 0, 0.5f));
            sounds.RegisterSound(9);
            sounds.Save(new CustomSoundSave { Id = 9, Title = "Importé", Data = new[] { 0.5f } });
            RestartProjectManagers();
            Assert.IsTrue(projects.ImportCustomSound(9));
            Assert.AreEqual(new object[] { "Importé", 10, 9 }, new object[] { projects.GetCustomSoundTitle(9), projects.Project.NextCustomSoundId, sounds.CurrentSound.Id });
            Assert.IsFalse(projects.ImportCustomSound(12));
            CollectionAssert.AreEquivalent(new[] { id, 9 }, projects.GetCustomSoundIdList());
            Assert.AreEqual(10, projects.Project.NextCustomSoundId);
        }
    }
}
