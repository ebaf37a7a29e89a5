using System;
using System.Collections.Generic;
using System.IO;
using System.Linq;
using DerudTesting;
using NUnit.Framework;
using TolvarEngine;
using TolvarEngine.Serialization;

namespace TolvarEngineProfileManagerTests
{
    // A record owner that reads straight into its fields, as real owners do, and tells whether a
    // load stopped halfway: Loading stays set when the body ran out or was refused mid-way.
    public class FieldOwner
    {
        public string Text = "start";
        public int Number = 1;
        public List<int> Values = new List<int> { 1, 2 };
        public bool Loading;
        public int Loads;
        public int Resets;

        public RegistrationInfo Registration(string id)
        {
            return new RegistrationInfo("/", "file", id, Load, Save, Reset, 3, false, false);
        }

        public void Save(BinaryWriter writer)
        {
            VadaSerializer<string>.Write(writer, Text);
            VadaSerializer<int>.Write(writer, Number);
            VadaSerializer<List<int>, int>.Write(writer, Values);
        }

        public void Load(BinaryReader reader, int version)
        {
            Loading = true;
            VadaSerializer<string>.Read(reader, out Text);
            VadaSerializer<int>.Read(reader, out Number);
            VadaSerializer<List<int>, int>.Read(reader, out Values);
            Loading = false;
            Loads++;
        }

        public void Reset()
        {
            Loading = false;
            Resets++;
            Text = "reset";
            Number = 0;
            Values = new List<int>();
        }
    }

    // Save files as they arrive from a device: truncated, with bytes changed, random, or a
    // container whose records are damaged after decryption. Inputs come from a fixed seed, so a
    // failure names the same round each run. Whatever the bytes, the back end answers with a
    // result code and no exception, leaves no owner half-loaded, changes no file on a load, and
    // never writes over a file it could not read.
    [TestFixture]
    public class SaveFileFuzzTests
    {
        string folder;
        ReadWriteData backEnd;

        [SetUp]
        public void MakeFolder()
        {
            folder = Path.Combine(Path.GetTempPath(), "derud-save-fuzz-" + Guid.NewGuid().ToString("N"));
            System.IO.Directory.CreateDirectory(folder);
            backEnd = new ReadWriteData();
            TestStorage.Free = long.MaxValue;
        }

        [TearDown]
        public void RemoveFolder()
        {
            if (System.IO.Directory.Exists(folder))
                System.IO.Directory.Delete(folder, true);
        }

        static byte[] Encrypt(byte[] plain)
        {
            using (MemoryStream input = new MemoryStream(plain))
            using (MemoryStream output = new MemoryStream())
            {
                EncryptData.Encrypt(input, output);
                return output.ToArray();
            }
        }

        static byte[] Decrypt(byte[] file)
        {
            using (MemoryStream input = new MemoryStream(file))
            using (MemoryStream output = new MemoryStream())
            {
                EncryptData.Decrypt(input, output);
                return output.ToArray();
            }
        }

        // A container laid out by hand: its records as given, in order (so an id can repeat).
        static byte[] HandMadeContainer(params KeyValuePair<string, byte[]>[] records)
        {
            using (MemoryStream plain = new MemoryStream())
            {
                BinaryWriter writer = new BinaryWriter(plain);
                writer.Write(records.Length);
                foreach (KeyValuePair<string, byte[]> record in records)
                {
                    VadaSerializer<string>.Write(writer, record.Key);
                    VadaSerializer<byte[]>.Write(writer, record.Value);
                }
                writer.Flush();
                return plain.ToArray();
            }
        }

        static KeyValuePair<string, byte[]> Record(string id, params byte[] body) { return new KeyValuePair<string, byte[]>(id, body); }

        // The corpus: two files the back end writes itself (one record; three records with a
        // long text and a list) and hand-made containers (no records, a record of a version
        // only, a repeated id, a record whose list count claims more than the body holds).
        List<KeyValuePair<string, byte[]>> Corpus()
        {
            List<KeyValuePair<string, byte[]>> corpus = new List<KeyValuePair<string, byte[]>>();
            string one = Path.Combine(folder, "corpus-one.sav");
            Assert.AreEqual(ESaveResult.Ok, backEnd.SaveToFile(one, new List<RegistrationInfo> { new FieldOwner { Text = "one" }.Registration("a") }));
            corpus.Add(new KeyValuePair<string, byte[]>("written one record", System.IO.File.ReadAllBytes(one)));
            string three = Path.Combine(folder, "corpus-three.sav");
            FieldOwner rich = new FieldOwner { Text = new string('t', 70), Number = -5, Values = Enumerable.Range(0, 12).ToList() };
            Assert.AreEqual(ESaveResult.Ok, backEnd.SaveToFile(three, new List<RegistrationInfo>
            {
                new FieldOwner().Registration("a"), rich.Registration("b"), new FieldOwner { Text = "" }.Registration("c")
            }));
            corpus.Add(new KeyValuePair<string, byte[]>("written three records", System.IO.File.ReadAllBytes(three)));
            corpus.Add(new KeyValuePair<string, byte[]>("no records", Encrypt(HandMadeContainer())));
            corpus.Add(new KeyValuePair<string, byte[]>("a version only", Encrypt(HandMadeContainer(Record("a", 3, 0, 0, 0)))));
            corpus.Add(new KeyValuePair<string, byte[]>("a repeated id", Encrypt(HandMadeContainer(Record("a", 3, 0, 0, 0, 1, 65, 7, 0, 0, 0, 0, 0, 0, 0),
                                                                                                     Record("a", 3, 0, 0, 0)))));
            corpus.Add(new KeyValuePair<string, byte[]>("a list count past the body", Encrypt(HandMadeContainer(Record("b", 3, 0, 0, 0, 0, 2, 0, 0, 0, 255, 255, 255, 127, 1)))));
            return corpus;
        }

        // Every third round cut short, then 1 to 4 bytes overwritten.
        static byte[] Damaged(byte[] input, Random random, int round)
        {
            byte[] bytes = input;
            if (round % 3 == 0)
                bytes = bytes.Take(random.Next(bytes.Length + 1)).ToArray();
            else
                bytes = (byte[])bytes.Clone();
            for (int k = 0; k < 1 + round % 4 && bytes.Length > 0; ++k)
                bytes[random.Next(bytes.Length)] = (byte)random.Next(256);
            return bytes;
        }

        // Loads the bytes as a file into three owners; checks what must hold whatever they were.
        void LoadChecked(byte[] bytes, string what)
        {
            string path = Path.Combine(folder, "fuzz.sav");
            System.IO.File.WriteAllBytes(path, bytes);
            FieldOwner[] owners = { new FieldOwner(), new FieldOwner(), new FieldOwner() };
            List<RegistrationInfo> list = new List<RegistrationInfo> { owners[0].Registration("a"), owners[1].Registration("b"), owners[2].Registration("c") };
            ELoadResult result = ELoadResult.Ok;
            Engine.BeginLogCapture();
            try
            {
                result = backEnd.LoadFromFile(path, list);
            }
            catch (Exception e)
            {
                Assert.Fail(what + ": the load threw " + e);
            }
            finally
            {
                Engine.EndLogCapture();
            }
            Assert.That(result == ELoadResult.Ok || result == ELoadResult.ReadFailed, what + ": " + result);
            // Only a load that failed may stop inside an owner, and it stops there: the owners
            // after it are neither loaded nor reset.
            int stopped = Array.FindIndex(owners, o => o.Loading);
            if (stopped >= 0)
            {
                Assert.AreEqual(ELoadResult.ReadFailed, result, what + ": owner " + stopped + " was left half-loaded by a load that succeeded");
                for (int i = stopped + 1; i < owners.Length; ++i)
                    Assert.AreEqual("start 0 0", owners[i].Text + " " + owners[i].Loads + " " + owners[i].Resets, what + ": owner " + i + " after the failure was touched");
            }
            if (result == ELoadResult.ReadFailed)
            {
                Assert.IsFalse(System.IO.File.Exists(path), what + ": a file that gave 4 is moved aside");
                Assert.AreEqual(bytes, System.IO.File.ReadAllBytes(ReadWriteData.DamagedPath(path)), what + ": the file kept aside changed");
            }
            else
            {
                Assert.AreEqual(bytes, System.IO.File.ReadAllBytes(path), what + ": a load changed the file");
            }

            foreach (string id in new[] { "a", "b" })
            {
                System.IO.File.WriteAllBytes(path, bytes);
                FieldOwner one = new FieldOwner();
                Engine.BeginLogCapture();
                try
                {
                    backEnd.LoadPartialFromFile(path, id, new List<RegistrationInfo> { one.Registration(id) });
                }
                catch (Exception e)
                {
                    Assert.Fail(what + ": the partial load of " + id + " threw " + e);
                }
                finally
                {
                    Engine.EndLogCapture();
                }
                Assert.IsFalse(one.Loading, what + ": the partial load of " + id + " left its owner half-loaded");
            }
        }

        // A partial save over the bytes: refused without touching a file it cannot read, or
        // written whole so that the saved record reads back.
        void SavePartialChecked(byte[] bytes, string what)
        {
            string path = Path.Combine(folder, "partial.sav");
            System.IO.File.WriteAllBytes(path, bytes);
            FieldOwner saved = new FieldOwner { Text = "saved", Number = 42 };
            ESaveResult result = ESaveResult.Ok;
            Engine.BeginLogCapture();
            try
            {
                result = backEnd.SavePartialToFile(path, "b", new List<RegistrationInfo> { saved.Registration("b") });
            }
            catch (Exception e)
            {
                Assert.Fail(what + ": the partial save threw " + e);
            }
            finally
            {
                Engine.EndLogCapture();
            }
            if (result != ESaveResult.Ok)
            {
                Assert.AreEqual(ESaveResult.ReadFailed, result, what);
                Assert.AreEqual(bytes, System.IO.File.ReadAllBytes(path), what + ": a refused save changed the file");
                return;
            }
            FieldOwner back = new FieldOwner();
            Assert.AreEqual(ELoadResult.Ok, backEnd.LoadPartialFromFile(path, "b", new List<RegistrationInfo> { back.Registration("b") }), what);
            Assert.AreEqual("saved", back.Text, what);
            Assert.AreEqual(42, back.Number, what);
        }

        [Test]
        public void TheCorpusLoadsAsWritten()
        {
            foreach (KeyValuePair<string, byte[]> input in Corpus())
            {
                LoadChecked(input.Value, input.Key);
                SavePartialChecked(input.Value, input.Key);
            }
        }

        // Rounds of damaged copies of every corpus file, each loaded and every fourth saved over.
        void DamagedRounds(int seed, int rounds, string kind, Func<byte[], Random, int, byte[]> damage)
        {
            Random random = new Random(seed);
            foreach (KeyValuePair<string, byte[]> input in Corpus())
            {
                for (int round = 0; round < rounds; ++round)
                {
                    byte[] bytes = damage(input.Value, random, round);
                    string what = input.Key + ", " + kind + " damaged, round " + round;
                    LoadChecked(bytes, what);
                    if (round % 4 == 0)
                        SavePartialChecked(bytes, what);
                }
            }
        }

        [Test]
        public void DamagedFilesKeepTheProperties()
        {
            DamagedRounds(1729, 40, "file", Damaged);
        }

        // Damage after decryption, encrypted again: the container and the records reach the
        // readers, where the cipher would otherwise refuse most damage first.
        [Test]
        public void DamagedContainersKeepTheProperties()
        {
            DamagedRounds(4096, 60, "container", (file, random, round) => Encrypt(Damaged(Decrypt(file), random, round)));
        }

        [Test]
        public void RandomBytesKeepTheProperties()
        {
            Random random = new Random(77);
            for (int round = 0; round < 40; ++round)
            {
                byte[] bytes = new byte[random.Next(0, 200)];
                random.NextBytes(bytes);
                LoadChecked(bytes, "random file, round " + round);
                byte[] plain = new byte[random.Next(0, 80)];
                random.NextBytes(plain);
                LoadChecked(Encrypt(plain), "random container, round " + round);
            }
        }

        // A record its owner cannot read (the body ends inside the text) stops the load there:
        // the owners before it keep what they loaded; it and every later one (a loadable record,
        // one the file lacks) are neither loaded nor reset, and the result says the file was not
        // read whole. The error names the file and the record.
        [Test]
        public void ARecordItsOwnerCannotReadStopsTheLoadThere()
        {
            FieldOwner good = new FieldOwner { Text = "good", Number = 9 };
            byte[] goodBody;
            using (MemoryStream buffer = new MemoryStream())
            {
                BinaryWriter writer = new BinaryWriter(buffer);
                writer.Write(3);
                good.Save(writer);
                writer.Flush();
                goodBody = buffer.ToArray();
            }
            string path = Path.Combine(folder, "one-bad.sav");
            System.IO.File.WriteAllBytes(path, Encrypt(HandMadeContainer(Record("a", goodBody), Record("b", 3, 0, 0, 0, 20, 65, 66), Record("c", goodBody))));
            FieldOwner a = new FieldOwner(), b = new FieldOwner(), c = new FieldOwner(), late = new FieldOwner();
            ELoadResult result = ELoadResult.Ok;
            string[] errors = LoggedErrors(() => result = backEnd.LoadFromFile(path, new List<RegistrationInfo>
            {
                a.Registration("a"), b.Registration("b"), c.Registration("c"), late.Registration("late")
            }));
            Assert.AreEqual(ELoadResult.ReadFailed, result);
            Assert.AreEqual("good 9 1", a.Text + " " + a.Number + " " + a.Loads, "loaded before the failure");
            Assert.AreEqual(new[] { 0, 0, 0, 0 }, new[] { a.Resets, b.Resets, c.Resets, late.Resets }, "nobody is reset");
            Assert.AreEqual("start 0 start 0", c.Text + " " + c.Loads + " " + late.Text + " " + late.Loads, "nothing loaded after the failure");
            Assert.AreEqual(1, errors.Length, string.Join("\n", errors));
            StringAssert.Contains("record b of one-bad", errors[0]);
        }

        internal static string[] LoggedErrors(Action body)
        {
            Engine.BeginLogCapture();
            try { body(); }
            finally { Engine.EndLogCapture(); }
            return Enumerable.Range(0, Engine.LogEntryCount()).Where(i => Engine.LogEntryType(i) == (int)VuzerAroved.LogType.Error)
                             .Select(Engine.LogEntryMessage).ToArray();
        }
    }
}
