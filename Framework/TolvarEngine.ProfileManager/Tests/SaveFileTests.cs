using System;
using System.Collections.Generic;
using System.IO;
using System.Linq;
using DerudTesting;
using NUnit.Framework;
using TolvarEngine;
using TolvarEngine.Serialization;
using TolvarTools;
using VuzerAroved;

namespace TolvarEngineProfileManagerTests
{
    // The device services the back end asks for, with what they were asked.
    [Implementation]
    public class TestStorage : IStorageCheck
    {
        public static long Free = long.MaxValue;
        public static int LastAsked = -1;
        public long GetFreeSpace() { return Free; }
        public bool HasFreeSpace(int bytes) { LastAsked = bytes; return Free > bytes; }
    }

    [Implementation]
    public class TestCloudBackup : ICloudBackup
    {
        public static readonly Dictionary<string, bool> Excluded = new Dictionary<string, bool>();
        // Locked: the tests save on several threads at once.
        public void ResetNoBackupFlag(string path) { lock (Excluded) Excluded[path] = false; }
        public void SetNoBackupFlag(string path) { lock (Excluded) Excluded[path] = true; }
    }

    // One record owner: a text and a number, version 2.
    public class Owner
    {
        public string Text = "";
        public int Number;
        public int Resets;
        public int LoadedVersion = -1;

        public RegistrationInfo Registration(string id, int version = 2)
        {
            return new RegistrationInfo("/", "file", id, Load, Save, Reset, version, false, false);
        }

        public void Save(BinaryWriter writer) { VadaSerializer<string>.Write(writer, Text); VadaSerializer<int>.Write(writer, Number); }
        public void Load(BinaryReader reader, int version) { LoadedVersion = version; VadaSerializer<string>.Read(reader, out Text); VadaSerializer<int>.Read(reader, out Number); }
        public void Reset() { Resets++; Text = "reset"; Number = 0; }
    }

    [TestFixture]
    public class SaveFileTests
    {
        string folder;
        ReadWriteData backEnd;

        [SetUp]
        public void MakeFolder()
        {
            folder = Path.Combine(Path.GetTempPath(), "derud-saves-" + Guid.NewGuid().ToString("N"));
            backEnd = new ReadWriteData();
            TestStorage.Free = long.MaxValue;
            TestCloudBackup.Excluded.Clear();
        }

        [TearDown]
        public void RemoveFolder()
        {
            if (System.IO.Directory.Exists(folder))
                System.IO.Directory.Delete(folder, true);
        }

        string FilePath(string name) { return Path.Combine(folder, name + ".sav"); }

        static Dictionary<string, byte[]> Container(string path)
        {
            using (FileStream file = System.IO.File.OpenRead(path))
            using (MemoryStream plain = new MemoryStream())
            {
                EncryptData.Decrypt(file, plain);
                plain.Position = 0;
                Dictionary<string, byte[]> container;
                VadaSerializer<Dictionary<string, byte[]>, string, byte[]>.Read(new BinaryReader(plain), out container);
                return container;
            }
        }

        [Test]
        public void RecordsRoundTripThroughAnEncryptedContainer()
        {
            Owner a = new Owner { Text = "alpha", Number = 7 }, b = new Owner { Text = "beta", Number = -3 };
            string path = FilePath("pair");
            List<RegistrationInfo> list = new List<RegistrationInfo> { a.Registration("a"), b.Registration("b", 5) };
            Assert.AreEqual(ESaveResult.Ok, backEnd.SaveToFile(path, list));
            Dictionary<string, byte[]> container = Container(path);
            Assert.AreEqual(new[] { "a", "b" }, container.Keys.ToArray());
            Assert.AreEqual(new byte[] { 5, 0, 0, 0 }, container["b"].Take(4).ToArray(), "each record starts with its version");
            Assert.IsTrue(TestCloudBackup.Excluded[path], "no registration allows cloud backup");

            Owner a2 = new Owner(), b2 = new Owner();
            Assert.AreEqual(ELoadResult.Ok, backEnd.LoadFromFile(path, new List<RegistrationInfo> { a2.Registration("a"), b2.Registration("b") }));
            Assert.AreEqual("alpha", a2.Text);
            Assert.AreEqual(-3, b2.Number);
            Assert.AreEqual(5, b2.LoadedVersion, "the stored version reaches the owner");
            Assert.AreEqual(0, a2.Resets + b2.Resets);
        }

        [Test]
        public void AFirstLoadResetsEveryRegistrationOnce()
        {
            Owner a = new Owner(), b = new Owner();
            Assert.AreEqual(ELoadResult.FileNotOpened, backEnd.LoadFromFile(FilePath("none"), new List<RegistrationInfo> { a.Registration("a"), b.Registration("b") }));
            Assert.AreEqual(1, a.Resets);
            Assert.AreEqual(1, b.Resets);
            Assert.IsFalse(System.IO.Directory.Exists(folder), "nothing is written by a load");
        }

        [Test]
        public void AnIdMissingFromTheFileIsResetAndTheOthersLoad()
        {
            string path = FilePath("one");
            backEnd.SaveToFile(path, new List<RegistrationInfo> { new Owner { Text = "kept" }.Registration("a") });
            Owner a = new Owner(), late = new Owner();
            Assert.AreEqual(ELoadResult.Ok, backEnd.LoadFromFile(path, new List<RegistrationInfo> { a.Registration("a"), late.Registration("late") }));
            Assert.AreEqual("kept", a.Text);
            Assert.AreEqual(1, late.Resets);
        }

        // Damaged files: each fails with ReadFailed, loads nothing and resets nothing.
        [TestCase("truncated", TestName = "ATruncatedFileReadsAsFailed")]
        [TestCase("flipped", TestName = "AFileWithAChangedByteReadsAsFailed")]
        [TestCase("empty", TestName = "AnEmptyFileReadsAsFailed")]
        [TestCase("plain", TestName = "AnUnencryptedFileReadsAsFailed")]
        public void DamagedFiles(string damage)
        {
            string path = FilePath("damaged");
            backEnd.SaveToFile(path, new List<RegistrationInfo> { new Owner { Text = new string('x', 40), Number = 1 }.Registration("a") });
            byte[] bytes = System.IO.File.ReadAllBytes(path);
            switch (damage)
            {
                case "truncated": bytes = bytes.Take(bytes.Length - 5).ToArray(); break;
                case "flipped": bytes[bytes.Length - 1] ^= 0x5a; bytes[3] ^= 0x11; break;
                case "empty": bytes = new byte[0]; break;
                default: bytes = new byte[] { 1, 0, 0, 0, 1, 97, 0, 0, 0, 0 }; break;
            }
            System.IO.File.WriteAllBytes(path, bytes);
            Owner owner = new Owner { Text = "before" };
            ELoadResult result = ELoadResult.Ok;
            Engine.BeginLogCapture();
            try { result = backEnd.LoadFromFile(path, new List<RegistrationInfo> { owner.Registration("a") }); }
            finally { Engine.EndLogCapture(); }
            Assert.AreEqual(ELoadResult.ReadFailed, result);
            Assert.AreEqual("before", owner.Text);
            Assert.AreEqual(0, owner.Resets);
            Assert.AreEqual(bytes, System.IO.File.ReadAllBytes(ReadWriteData.DamagedPath(path)), "the damaged file is kept aside as it was");
            Assert.IsFalse(System.IO.File.Exists(path));
        }

        [Test]
        public void TheFreeSpaceEstimateCountsIdsAndRecordBytesOnly()
        {
            Dictionary<string, byte[]> container = new Dictionary<string, byte[]> { { "abc", new byte[14] }, { "defg", new byte[24] } };
            Assert.AreEqual(45, ReadWriteData.GetSizeRequired(container));
            TestStorage.Free = 45;
            string path = FilePath("full");
            Assert.AreEqual(ESaveResult.NotEnoughSpace, backEnd.WriteFile(path, container));
            Assert.AreEqual(45, TestStorage.LastAsked);
            Assert.IsFalse(System.IO.File.Exists(path));
        }

        [Test]
        public void AMissingSaveMethodWritesNothing()
        {
            RegistrationInfo broken = new Owner().Registration("a");
            broken.saveMethod = null;
            string path = FilePath("broken");
            Engine.BeginLogCapture();
            try { Assert.AreEqual(ESaveResult.MissingSaveMethod, backEnd.SaveToFile(path, new List<RegistrationInfo> { broken })); }
            finally { Engine.EndLogCapture(); }
            Assert.IsFalse(System.IO.File.Exists(path));
        }

        // A backup is never started; one that exists (left by an older version) holds the
        // previous save after each save. Deleting the file takes its copies with it.
        [Test]
        public void AnExistingBackupIsRefreshedNoneIsStartedAndDeletingTakesTheCopies()
        {
            string path = FilePath("backed");
            Owner owner = new Owner { Text = "first" };
            List<RegistrationInfo> list = new List<RegistrationInfo> { owner.Registration("a") };
            backEnd.SaveToFile(path, list);
            owner.Text = "second";
            backEnd.SaveToFile(path, list);
            string backup = ReadWriteData.BackupPath(path);
            Assert.IsFalse(System.IO.File.Exists(backup), "no backup is started");
            System.IO.File.WriteAllText(backup, "older");
            byte[] second = System.IO.File.ReadAllBytes(path);
            owner.Text = "third";
            backEnd.SaveToFile(path, list);
            Assert.AreEqual(second, System.IO.File.ReadAllBytes(backup));
            byte[] third = System.IO.File.ReadAllBytes(path);
            owner.Text = "fourth";
            backEnd.SaveToFile(path, list);
            Assert.AreEqual(third, System.IO.File.ReadAllBytes(backup));
            Assert.AreEqual(new[] { "backed.backup.sav", "backed.sav" }, System.IO.Directory.GetFiles(folder).Select(Path.GetFileName).OrderBy(n => n).ToArray(),
                            "no temporary file is left");
            System.IO.File.WriteAllText(ReadWriteData.DamagedPath(path), "put aside");
            Assert.AreEqual(EDeleteResult.Ok, backEnd.DeleteFile(path, list));
            Assert.IsEmpty(System.IO.Directory.GetFiles(folder), "the file, its backup and its damaged copy are gone");
        }

        // The save path reuses its buffers: a small save after a large one writes only its own
        // bytes, and a save made from inside a save method leaves both files whole.
        [Test]
        public void SavesOfDifferentSizesAndASaveInsideASaveEachWriteTheirOwnBytes()
        {
            Owner owner = new Owner { Text = new string('L', 200000) };
            List<RegistrationInfo> list = new List<RegistrationInfo> { owner.Registration("a") };
            string large = FilePath("large"), small = FilePath("small"), inner = FilePath("inner");
            Assert.AreEqual(ESaveResult.Ok, backEnd.SaveToFile(large, list));
            owner.Text = "s";
            Assert.AreEqual(ESaveResult.Ok, backEnd.SaveToFile(small, list));
            Assert.AreEqual(EncryptData.EncryptStreamToBytes_Aes(new MemoryStream(PlainOf(small)), EncryptData.FromHex(EncryptData.DefaultSaveKeyHex),
                                                                 EncryptData.FromHex(EncryptData.DefaultSaveVectorHex)),
                            System.IO.File.ReadAllBytes(small), "the file is the ciphertext of its container, no more");

            Owner outer = new Owner { Text = new string('O', 70000), Number = 1 };
            var nested = new RegistrationInfo("/", "file", "outer", outer.Load, writer =>
            {
                ReadWriteData.WriteContainer(inner, new Dictionary<string, byte[]> { { "x", new byte[] { 1, 2, 3 } } });
                outer.Save(writer);
            }, outer.Reset, 2, false, false);
            Assert.AreEqual(ESaveResult.Ok, backEnd.SaveToFile(large, new List<RegistrationInfo> { nested }));
            Assert.AreEqual(new byte[] { 1, 2, 3 }, Container(inner)["x"]);
            Owner loaded = new Owner();
            Assert.AreEqual(ELoadResult.Ok, backEnd.LoadFromFile(large, new List<RegistrationInfo> { loaded.Registration("outer") }));
            Assert.AreEqual(outer.Text, loaded.Text);
            Assert.AreEqual(ELoadResult.Ok, backEnd.LoadFromFile(small, list));
            Assert.AreEqual("s", owner.Text);
        }

        static byte[] PlainOf(string path)
        {
            using (FileStream file = System.IO.File.OpenRead(path))
            using (MemoryStream plain = new MemoryStream())
            {
                EncryptData.Decrypt(file, plain);
                return plain.ToArray();
            }
        }

        // A crash between linking the backup's temporary name and renaming it leaves that name
        // behind; the next save replaces it and still keeps the file it replaces.
        [Test]
        public void ATemporaryBackupLeftByACrashDoesNotStopTheNextBackup()
        {
            string path = FilePath("stale");
            Owner owner = new Owner { Text = "first" };
            List<RegistrationInfo> list = new List<RegistrationInfo> { owner.Registration("a") };
            backEnd.SaveToFile(path, list);
            byte[] first = System.IO.File.ReadAllBytes(path);
            string backup = ReadWriteData.BackupPath(path);
            System.IO.File.WriteAllText(backup, "older");
            System.IO.File.WriteAllText(backup + SafeFile.TempSuffix, "left by a crash");
            owner.Text = "second";
            Assert.AreEqual(ESaveResult.Ok, backEnd.SaveToFile(path, list));
            Assert.AreEqual(first, System.IO.File.ReadAllBytes(backup));
            Assert.IsFalse(System.IO.File.Exists(backup + SafeFile.TempSuffix));
            Assert.AreEqual(ELoadResult.Ok, backEnd.LoadFromFile(path, list));
            Assert.AreEqual("second", owner.Text);
        }

        // A write that fails (here: the temporary file cannot be made) gives 5 and leaves the
        // file and its backup as they were.
        [Test]
        public void AFailedWriteKeepsTheFileAndItsBackup()
        {
            string path = FilePath("kept");
            Owner owner = new Owner { Text = "one" };
            List<RegistrationInfo> list = new List<RegistrationInfo> { owner.Registration("a") };
            backEnd.SaveToFile(path, list);
            System.IO.File.Copy(path, ReadWriteData.BackupPath(path));
            owner.Text = "two";
            backEnd.SaveToFile(path, list);
            byte[] file = System.IO.File.ReadAllBytes(path), backup = System.IO.File.ReadAllBytes(ReadWriteData.BackupPath(path));
            System.IO.Directory.CreateDirectory(path + SafeFile.TempSuffix);
            owner.Text = "three";
            ESaveResult result = ESaveResult.Ok;
            Engine.BeginLogCapture();
            try { result = backEnd.SaveToFile(path, list); }
            finally { Engine.EndLogCapture(); }
            Assert.AreEqual(ESaveResult.WriteFailed, result);
            Assert.AreEqual(file, System.IO.File.ReadAllBytes(path));
            Assert.AreEqual(backup, System.IO.File.ReadAllBytes(ReadWriteData.BackupPath(path)));
        }

        // After a load that gave 4 the file lies aside, so the next save neither replaces it nor
        // pushes it over the backup.
        [Test]
        public void ADamagedFileIsKeptAsideAndTheNextSaveKeepsTheBackup()
        {
            string path = FilePath("aside");
            Owner owner = new Owner { Text = "good" };
            List<RegistrationInfo> list = new List<RegistrationInfo> { owner.Registration("a") };
            backEnd.SaveToFile(path, list);
            System.IO.File.Copy(path, ReadWriteData.BackupPath(path));
            backEnd.SaveToFile(path, list);
            byte[] backup = System.IO.File.ReadAllBytes(ReadWriteData.BackupPath(path));
            byte[] damaged = System.IO.File.ReadAllBytes(path).Take(7).ToArray();
            System.IO.File.Delete(path);
            System.IO.File.WriteAllBytes(path, damaged);
            string[] errors = LoggedErrors(() => Assert.AreEqual(ELoadResult.ReadFailed, backEnd.LoadFromFile(path, list)));
            Assert.That(errors.Any(e => e.Contains(path)), "the error names the file: " + string.Join(" | ", errors));
            Assert.IsFalse(System.IO.File.Exists(path));
            Assert.AreEqual(damaged, System.IO.File.ReadAllBytes(ReadWriteData.DamagedPath(path)));
            Assert.AreEqual(ESaveResult.Ok, backEnd.SaveToFile(path, list));
            Assert.AreEqual(backup, System.IO.File.ReadAllBytes(ReadWriteData.BackupPath(path)), "the backup still holds the last good save");
        }

        static string[] LoggedErrors(Action action) { return SaveFileFuzzTests.LoggedErrors(action); }

        // Partial loads: no file 3, damaged 4 (aside), unknown id 5, an entry the file lacks
        // resets its owner (0), a stored record loads (0).
        [TestCase("nofile", ELoadResult.FileNotOpened, 0, "", TestName = "APartialLoadOfNoFileIs3AndResetsNothing")]
        [TestCase("damaged", ELoadResult.ReadFailed, 0, "", TestName = "APartialLoadOfADamagedFileIs4")]
        [TestCase("unknown", ELoadResult.NotRegistered, 0, "", TestName = "APartialLoadOfAnUnregisteredIdIs5")]
        [TestCase("missing", ELoadResult.Ok, 1, "reset", TestName = "APartialLoadOfAMissingEntryResetsItsOwner")]
        [TestCase("stored", ELoadResult.Ok, 0, "b1", TestName = "APartialLoadReadsTheStoredRecord")]
        public void PartialLoads(string situation, ELoadResult expected, int resets, string text)
        {
            string path = FilePath("partial-load");
            if (situation != "nofile")
                backEnd.SaveToFile(path, new List<RegistrationInfo> { new Owner { Text = "a1" }.Registration("a"), new Owner { Text = "b1" }.Registration("b") });
            if (situation == "damaged")
                System.IO.File.WriteAllBytes(path, new byte[] { 1, 2, 3 });
            Owner owner = new Owner { Text = "" };
            string id = situation == "missing" ? "c" : "b";
            List<RegistrationInfo> list = new List<RegistrationInfo> { owner.Registration(id) };
            ELoadResult result = ELoadResult.Ok;
            LoggedErrors(() => result = backEnd.LoadPartialFromFile(path, situation == "unknown" ? "zz" : id, list));
            Assert.AreEqual(expected, result);
            Assert.AreEqual(resets, owner.Resets);
            Assert.AreEqual(text, owner.Text);
        }

        // The dictionary a full save stands for, made as a lone record is made: a fresh memory
        // stream, the version, then the owner's bytes.
        static Dictionary<string, byte[]> RecordDictionary(List<RegistrationInfo> list)
        {
            var container = new Dictionary<string, byte[]>();
            foreach (RegistrationInfo registration in list)
            {
                using (MemoryStream buffer = new MemoryStream())
                {
                    BinaryWriter writer = new BinaryWriter(buffer);
                    writer.Write(registration.version);
                    registration.saveMethod(writer);
                    writer.Flush();
                    container.Add(registration.id, buffer.ToArray());
                }
            }
            return container;
        }

        static RegistrationInfo Writing(string id, int version, Action<BinaryWriter> save)
        {
            return new RegistrationInfo("/", "file", id, null, save, null, version, false, false);
        }

        // A full save serializes its container while the records are made, in kept buffers: the
        // file is byte for byte the dictionary's, whatever came before on the thread, and each
        // owner writes into a stream of its own as before (position and length 4 after the
        // version).
        [Test]
        public void AFullSaveWritesTheBytesOfTheDictionaryOfItsRecords()
        {
            var random = new System.Random(35);
            Func<int, byte[]> bytes = n => { var b = new byte[n]; random.NextBytes(b); return b; };
            byte[] large = bytes(64 * 1024 - 64), huge = bytes((1 << 20) + 3), small = bytes(5);
            Action<BinaryWriter> ownStream = writer =>
            {
                Assert.AreEqual(4, writer.BaseStream.Position);
                Assert.AreEqual(4, writer.BaseStream.Length);
                writer.Write(small);
                writer.BaseStream.Position = 0;
                writer.Write(-1);
                writer.BaseStream.Seek(0, SeekOrigin.End);
            };
            var cases = new List<RegistrationInfo>[]
            {
                new List<RegistrationInfo>(),
                new List<RegistrationInfo> { Writing("body", 1, w => w.Write(large)) },
                new List<RegistrationInfo> { Writing("", 0, w => { }) },
                new List<RegistrationInfo> { Writing("a", 3, w => w.Write(small)), Writing("b\u00e9\u4e2d", -7, w => w.Write(large)),
                                             Writing("\ud800 lone", 9, w => { for (int i = 0; i < 5000; i++) w.Write(i); }) },
                new List<RegistrationInfo> { Writing("huge", 2, w => w.Write(huge)), Writing("next", 2, w => w.Write(small)) },
                new List<RegistrationInfo> { Writing("small", 1, w => w.Write(small)) },
                new List<RegistrationInfo> { Writing("own", 4, ownStream), Writing("own2", 5, ownStream) },
            };
            string saved = FilePath("saved"), reference = FilePath("reference");
            System.IO.Directory.CreateDirectory(folder);
            for (int round = 0; round < 2; round++)
            {
                foreach (List<RegistrationInfo> list in cases)
                {
                    string what = "ids " + string.Join(",", list.Select(r => r.id).ToArray());
                    Dictionary<string, byte[]> expected = RecordDictionary(list);
                    Assert.AreEqual(ESaveResult.Ok, backEnd.SaveToFile(saved, list), what);
                    Assert.AreEqual(ReadWriteData.GetSizeRequired(expected), TestStorage.LastAsked, what);
                    ReadWriteData.WriteContainer(reference, expected);
                    Assert.AreEqual(System.IO.File.ReadAllBytes(reference), System.IO.File.ReadAllBytes(saved), what);
                }
            }
        }

        // Owners may close the writer they are given (a using block around it), save another file
        // from their save method or load another file from their load method: every file still
        // holds, and every owner still gets, its own records, and the saves after them are whole.
        [Test]
        public void OwnersThatCloseTheirWriterOrSaveAndLoadOtherFilesMeanwhileKeepEveryRecord()
        {
            string outer = FilePath("outer"), inner = FilePath("inner"), partial = FilePath("partial");
            Action<BinaryWriter> closing = w => { using (w) w.Write(41); };
            var innerList = new List<RegistrationInfo> { Writing("in", 2, w => w.Write(new byte[70000])), Writing("in2", 3, closing) };
            var outerList = new List<RegistrationInfo>
            {
                Writing("first", 1, closing),
                Writing("nested", 1, w => { w.Write(5); Assert.AreEqual(ESaveResult.Ok, backEnd.SaveToFile(inner, innerList)); w.Write(6); }),
                Writing("last", 1, w => w.Write(7)),
            };
            for (int round = 0; round < 2; round++)
            {
                Assert.AreEqual(ESaveResult.Ok, backEnd.SaveToFile(outer, outerList), "round " + round);
                Dictionary<string, byte[]> saved = Container(outer);
                Assert.AreEqual(new[] { "first", "nested", "last" }, saved.Keys.ToArray());
                Assert.AreEqual(new byte[] { 1, 0, 0, 0, 41, 0, 0, 0 }, saved["first"]);
                Assert.AreEqual(new byte[] { 1, 0, 0, 0, 5, 0, 0, 0, 6, 0, 0, 0 }, saved["nested"]);
                Assert.AreEqual(new byte[] { 1, 0, 0, 0, 7, 0, 0, 0 }, saved["last"]);
                Dictionary<string, byte[]> nested = Container(inner);
                Assert.AreEqual(4 + 70000, nested["in"].Length);
                Assert.AreEqual(new byte[] { 3, 0, 0, 0, 41, 0, 0, 0 }, nested["in2"]);
            }
            Assert.AreEqual(ESaveResult.Ok, backEnd.SaveToFile(partial, new List<RegistrationInfo> { Writing("p", 1, w => w.Write(1)) }));
            Assert.AreEqual(ESaveResult.Ok, backEnd.SavePartialToFile(partial, "p", new List<RegistrationInfo> { Writing("p", 4, closing) }));
            Assert.AreEqual(new byte[] { 4, 0, 0, 0, 41, 0, 0, 0 }, Container(partial)["p"]);

            var got = new List<string>();
            Func<string, Action<BinaryReader, int>> reading = id => (reader, version) => got.Add(id + ":" + version + ":" + (reader.BaseStream.Length - 4));
            var innerOwners = new List<RegistrationInfo>
            {
                new RegistrationInfo("/", "file", "in", reading("in"), null, () => got.Add("reset in"), 0, false, false),
                new RegistrationInfo("/", "file", "in2", reading("in2"), null, () => got.Add("reset in2"), 0, false, false),
            };
            var outerOwners = new List<RegistrationInfo>
            {
                new RegistrationInfo("/", "file", "first", reading("first"), null, () => got.Add("reset first"), 0, false, false),
                new RegistrationInfo("/", "file", "nested", (reader, version) =>
                {
                    Assert.AreEqual(ELoadResult.Ok, backEnd.LoadFromFile(inner, innerOwners));
                    reading("nested")(reader, version);
                }, null, () => got.Add("reset nested"), 0, false, false),
                new RegistrationInfo("/", "file", "last", reading("last"), null, () => got.Add("reset last"), 0, false, false),
            };
            Assert.AreEqual(ELoadResult.Ok, backEnd.LoadFromFile(outer, outerOwners));
            Assert.AreEqual(new[] { "first:1:4", "in:2:70000", "in2:3:4", "nested:1:8", "last:1:4" }, got.ToArray());
        }

        // Saves and loads on several threads at once each write and read their own records.
        [Test]
        public void SavesAndLoadsOnSeveralThreadsKeepTheirOwnRecords()
        {
            System.IO.Directory.CreateDirectory(folder);
            const int kThreads = 4, kRounds = 30;
            var failures = new List<string>();
            var threads = new System.Threading.Thread[kThreads];
            for (int t = 0; t < kThreads; t++)
            {
                int thread = t;
                threads[t] = new System.Threading.Thread(() =>
                {
                    var own = new ReadWriteData();
                    string path = FilePath("thread" + thread);
                    try
                    {
                        for (int round = 0; round < kRounds; round++)
                        {
                            int size = 1000 + (thread * 7919 + round * 104729) % 90000;
                            byte[] body = new byte[size];
                            new System.Random(thread * 1000 + round).NextBytes(body);
                            if (own.SaveToFile(path, new List<RegistrationInfo> { Writing("r", round, w => w.Write(body)) }) != ESaveResult.Ok)
                                throw new Exception("save failed");
                            byte[] read = null;
                            int version = -1;
                            var owner = new RegistrationInfo("/", "file", "r", (reader, v) => { version = v; read = reader.ReadBytes(size + 1); }, null, () => { }, 0, false, false);
                            if (own.LoadFromFile(path, new List<RegistrationInfo> { owner }) != ELoadResult.Ok || version != round || !body.SequenceEqual(read))
                                throw new Exception("round " + round + " read back other bytes");
                        }
                    }
                    catch (Exception e)
                    {
                        lock (failures)
                            failures.Add("thread " + thread + ": " + e.Message);
                    }
                });
                threads[t].Start();
            }
            foreach (System.Threading.Thread thread in threads)
                thread.Join();
            Assert.IsEmpty(failures, string.Join("; ", failures.ToArray()));
        }

        // A repeated or null id raises the dictionary's own error once every owner up to it has
        // written, a failing owner's error reaches the caller; nothing is written, and the next
        // save writes only its own records.
        [Test]
        public void ARepeatedIdOrAFailingOwnerWritesNothingAndTheNextSaveIsWhole()
        {
            int calls = 0;
            Action<BinaryWriter> counted = w => { calls++; w.Write(calls); };
            string path = FilePath("failing");
            foreach (var c in new[]
            {
                new { List = new List<RegistrationInfo> { Writing("x", 1, counted), Writing("y", 1, counted), Writing("x", 1, counted) }, Calls = 3 },
                new { List = new List<RegistrationInfo> { Writing("x", 1, counted), Writing(null, 1, counted) }, Calls = 2 },
                new { List = new List<RegistrationInfo> { Writing("x", 1, counted), Writing("y", 1, w => { throw new InvalidOperationException("owner failed"); }) }, Calls = 1 },
            })
            {
                calls = 0;
                Exception expected = null;
                try { RecordDictionary(c.List); }
                catch (Exception e) { expected = e; }
                Assert.IsNotNull(expected);
                calls = 0;
                Exception raised = Assert.Catch(() => backEnd.SaveToFile(path, c.List));
                Assert.AreEqual(expected.GetType(), raised.GetType());
                Assert.AreEqual(expected.Message, raised.Message);
                Assert.AreEqual(c.Calls, calls, "owners called before the error");
                Assert.IsFalse(System.IO.File.Exists(path));
            }
            var good = new List<RegistrationInfo> { Writing("z", 1, w => w.Write(7)) };
            Assert.AreEqual(ESaveResult.Ok, backEnd.SaveToFile(path, good));
            Assert.AreEqual(new[] { "z" }, Container(path).Keys.ToArray());
            Assert.AreEqual(new byte[] { 1, 0, 0, 0, 7, 0, 0, 0 }, Container(path)["z"]);
        }

        // What deciphering and parsing the bytes as a stream gives: each record, or the error.
        static string StreamOutcome(byte[] bytes)
        {
            try
            {
                MemoryStream plain = new MemoryStream();
                EncryptData.Decrypt(new MemoryStream(bytes), plain);
                Dictionary<string, byte[]> container;
                VadaSerializer<Dictionary<string, byte[]>, string, byte[]>.Read(new BinaryReader(plain), out container);
                return string.Join(" ", container.Select(e => e.Key + "=" + BitConverter.ToString(e.Value)).ToArray());
            }
            catch (Exception e)
            {
                return "error: " + e.Message;
            }
        }

        // A load reads the file into buffers kept per thread: what the owners get, or the reason
        // logged for a 4, is what deciphering the file as a stream gives, whatever the bytes and
        // whatever the thread read before (larger, damaged or past the kept size).
        [Test]
        public void ALoadGivesWhatDecipheringTheFileAsAStreamGives()
        {
            var random = new System.Random(36);
            Func<int, byte[]> bytes = n => { var b = new byte[n]; random.NextBytes(b); return b; };
            string path = FilePath("loaded");
            System.IO.Directory.CreateDirectory(folder);
            var files = new List<byte[]>();
            foreach (List<RegistrationInfo> list in new[]
            {
                new List<RegistrationInfo> { Writing("a", 1, w => w.Write(bytes(64 * 1024 - 64))) },
                new List<RegistrationInfo> { Writing("a", 2, w => w.Write(bytes(3))), Writing("b", 3, w => w.Write(bytes(40))) },
                new List<RegistrationInfo> { Writing("b", 4, w => w.Write(bytes((1 << 20) + 100))) },
                new List<RegistrationInfo> { Writing("a", 5, w => { }) },
            })
            {
                ReadWriteData.WriteContainer(path, RecordDictionary(list));
                byte[] file = System.IO.File.ReadAllBytes(path);
                files.Add(file);
                foreach (int cut in new[] { 0, 15, 16, file.Length - 16, file.Length - 1 })
                    files.Add(file.Take(Math.Max(0, cut)).ToArray());
                for (int flip = 0; flip < 6; flip++)
                {
                    byte[] damaged = (byte[])file.Clone();
                    damaged[flip % 2 == 0 ? damaged.Length - 1 - random.Next(Math.Min(32, damaged.Length)) : random.Next(damaged.Length)] ^= (byte)(1 + random.Next(255));
                    files.Add(damaged);
                }
                files.Add(file);
            }
            files.Add(bytes(4096));
            files.Add(new byte[] { 1, 0, 0, 0, 1, (byte)'a', 0, 0, 0, 0 });
            foreach (byte[] file in files)
            {
                string expected = StreamOutcome(file);
                var got = new List<string>();
                Func<string, RegistrationInfo> owner = id => new RegistrationInfo("/", "file", id,
                    (reader, version) => got.Add(id + "=" + BitConverter.ToString(BitConverter.GetBytes(version).Concat(reader.ReadBytes(1 << 21)).ToArray())),
                    null, () => { }, 0, false, false);
                System.IO.File.WriteAllBytes(path, file);
                ELoadResult result;
                var logged = new List<string>();
                Engine.BeginLogCapture();
                try
                {
                    result = backEnd.LoadFromFile(path, new List<RegistrationInfo> { owner("a"), owner("b") });
                }
                finally
                {
                    Engine.EndLogCapture();
                }
                for (int i = 0; i < Engine.LogEntryCount(); i++)
                    logged.Add(Engine.LogEntryMessage(i));
                string what = file.Length + " bytes";
                if (expected.StartsWith("error: "))
                {
                    Assert.AreEqual(ELoadResult.ReadFailed, result, what);
                    Assert.That(logged.Any(m => m.Contains(path) && m.Contains(" could not be loaded" + expected.Substring("error".Length))), what + ": " + expected + " in " + string.Join(" | ", logged.ToArray()));
                    System.IO.File.Delete(ReadWriteData.DamagedPath(path));
                }
                else
                {
                    Assert.AreEqual(ELoadResult.Ok, result, what);
                    Assert.AreEqual(expected, string.Join(" ", got.ToArray()), what);
                }
            }
        }

        [Test]
        public void APartialSaveRewritesOneRecordAndOnAMissingFileSavesAll()
        {
            Owner a = new Owner { Text = "a1" }, b = new Owner { Text = "b1" };
            List<RegistrationInfo> list = new List<RegistrationInfo> { a.Registration("a"), b.Registration("b") };
            string path = FilePath("partial");
            Assert.AreEqual(ESaveResult.Ok, backEnd.SavePartialToFile(path, "a", list));
            Assert.AreEqual(2, Container(path).Count, "a missing file gets the whole list");
            a.Text = "a2";
            b.Text = "b2";
            Assert.AreEqual(ESaveResult.Ok, backEnd.SavePartialToFile(path, "b", list));
            Owner a3 = new Owner(), b3 = new Owner();
            backEnd.LoadFromFile(path, new List<RegistrationInfo> { a3.Registration("a"), b3.Registration("b") });
            Assert.AreEqual("a1", a3.Text);
            Assert.AreEqual("b2", b3.Text);
        }
    }

    // The single-record save method over a profile manager whose folder is the test's.
    [TestFixture]
    public class QuickSaveTests
    {
        GameObject host;
        ProfileManager profiles;
        string folder;

        [SetUp]
        public void StartProfiles()
        {
            folder = Path.Combine(Path.GetTempPath(), "derud-quick-" + Guid.NewGuid().ToString("N"));
            host = Engine.CreateGameObject("profiles");
            profiles = (ProfileManager)Engine.AddScriptComponent(host, typeof(ProfileManager));
            profiles.SetFolders(folder);
        }

        [TearDown]
        public void StopProfiles()
        {
            Engine.DestroyImmediate(host.GetInstanceID());
            if (System.IO.Directory.Exists(folder))
                System.IO.Directory.Delete(folder, true);
        }

        [Test]
        public void ARegisteredFileSavesLoadsAndResolvesUnderTheDataFolder()
        {
            Owner owner = new Owner { Text = "quick", Number = 3 };
            ProfileManager.InstanceQuick.Register("settings", owner.Load, owner.Save, owner.Reset, 2, false, true);
            try
            {
                Assert.AreEqual(ELoadResult.FileNotOpened, ProfileManager.InstanceQuick.LoadDataFromFile("settings", false));
                Assert.AreEqual(1, owner.Resets);
                owner.Text = "quick";
                Assert.AreEqual(ESaveResult.Ok, ProfileManager.InstanceQuick.SaveDataToFile("settings", false));
                string path = ProfileManager.InstanceQuick.PathOf("settings", false);
                Assert.AreEqual(folder + "/settings" + ProfileTexts.QuickSuffix + ProfileTexts.DefaultFileSuffix, path);
                Assert.IsTrue(System.IO.File.Exists(path));
                Assert.IsFalse(TestCloudBackup.Excluded[path], "the registration allows cloud backup");
                Assert.AreEqual(EFileExistsResult.Exists, ProfileManager.InstanceQuick.FileExists("settings", false));
                owner.Text = "";
                Assert.AreEqual(ELoadResult.Ok, ProfileManager.InstanceQuick.LoadDataFromFile("settings", false));
                Assert.AreEqual("quick", owner.Text);
                Assert.AreEqual(EDeleteResult.Ok, ProfileManager.InstanceQuick.DeleteFile("settings", false));
                Assert.AreEqual(EDeleteResult.FileNotFound, ProfileManager.InstanceQuick.DeleteFile("settings", false));
            }
            finally
            {
                ProfileManager.InstanceQuick.Unregister("settings", false);
            }
        }

        [Test]
        public void AnUnregisteredFileIsReportedWithItsResultCodes()
        {
            Engine.BeginLogCapture();
            try
            {
                Assert.AreEqual(ELoadResult.NotRegistered, ProfileManager.InstanceQuick.LoadDataFromFile("nobody", false));
                Assert.AreEqual(ESaveResult.NotRegistered, ProfileManager.InstanceQuick.SaveDataToFile("nobody", false));
                Assert.AreEqual(EDeleteResult.NotRegistered, ProfileManager.InstanceQuick.DeleteFile("nobody", false));
                Assert.AreEqual(EFileExistsResult.NotRegistered, ProfileManager.InstanceQuick.FileExists("nobody", false));
            }
            finally
            {
                Engine.EndLogCapture();
            }
            Assert.IsFalse(System.IO.Directory.Exists(folder));
        }

        [Test]
        public void AFolderWithBackslashesResolvesLikeOneWithSlashes()
        {
            Assert.AreEqual(SaveMethodGlobal.GetGlobalPath("a/b/", "f"), SaveMethodGlobal.GetGlobalPath("a\\b\\", "f"));
            Assert.AreEqual("a/b/", SaveMethodGlobal.GetPath("a\\b"));
            Assert.AreEqual("/", SaveMethodGlobal.GetPath("/"));
        }
    }
}
