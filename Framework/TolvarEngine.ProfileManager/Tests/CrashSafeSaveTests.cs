using System;
using System.Collections.Generic;
using System.IO;
using System.Linq;
using System.Text;
using DerudTesting;
using NUnit.Framework;
using TolvarEngine;
using TolvarEngine.Serialization;

namespace TolvarEngineProfileManagerTests
{
    // Saves written by a child process that is killed mid-way or stopped by a file-size limit:
    // the file and its backup always read whole, as one generation or the next.
    [TestFixture]
    public class CrashSafeSaveTests
    {
        string folder;

        [SetUp]
        public void MakeFolder()
        {
            folder = Path.Combine(Path.GetTempPath(), "derud-crash-saves-" + Guid.NewGuid().ToString("N"));
            System.IO.Directory.CreateDirectory(folder);
        }

        [TearDown]
        public void RemoveFolder()
        {
            if (System.IO.Directory.Exists(folder))
                System.IO.Directory.Delete(folder, true);
        }

        static ChildProcess Child(string shellPrefix, string arguments)
        {
            string testFolder = Path.GetDirectoryName(typeof(CrashSafeSaveTests).Assembly.Location);
            string managed = Path.GetDirectoryName(typeof(ReadWriteData).Assembly.Location);
            string command = "mono --debug \"" + Path.Combine(testFolder, "TolvarSaveWriterChild.exe") + "\" " + arguments;
            ChildProcess child = new ChildProcess("bash", "-c \"" + shellPrefix + "exec " + command.Replace("\"", "\\\"") + "\"");
            child.StartInfo.EnvironmentVariables["MONO_PATH"] = managed;
            return child.Start();
        }

        static int SavesDone(string countFile)
        {
            try
            {
                int count;
                return int.TryParse(System.IO.File.ReadAllText(countFile), out count) ? count : 0;
            }
            catch (IOException)
            {
                return 0;
            }
        }

        // The generation a save file holds, or -1 when it does not read whole.
        static int GenerationOf(string path)
        {
            try
            {
                using (FileStream file = System.IO.File.OpenRead(path))
                using (MemoryStream plain = new MemoryStream())
                {
                    EncryptData.Decrypt(file, plain);
                    plain.Position = 0;
                    Dictionary<string, byte[]> container;
                    VadaSerializer<Dictionary<string, byte[]>, string, byte[]>.Read(new BinaryReader(plain), out container);
                    byte[] body = container["gen"];
                    int generation = BitConverter.ToInt32(body, 0);
                    Dictionary<string, byte[]> expected = SaveWriterChild.Generation(generation, body.Length);
                    bool whole = body.SequenceEqual(expected["gen"]) && Encoding.UTF8.GetString(container["tag"]) == "generation " + generation;
                    return whole ? generation : -1;
                }
            }
            catch (Exception)
            {
                return -1;
            }
        }

        [Test]
        public void AChildKilledWhileSavingLeavesTheOldOrTheNewContent()
        {
            string path = Path.Combine(folder, "killed.sav");
            // A backup to refresh: the saves keep one only where one exists.
            ReadWriteData.WriteContainer(ReadWriteData.BackupPath(path), SaveWriterChild.Generation(0, 100));
            Random random = new Random(35);
            int last = -1;
            for (int round = 0; round < 20; ++round)
            {
                using (ChildProcess child = Child(string.Empty, "loop \"" + path + "\" " + (round * 100000)))
                {
                    // In the loop for a few saves, then killed (SIGKILL) at a random point of one. A
                    // kill between the two renames leaves the backup a second name of the file.
                    int saves = random.Next(1, 4);
                    string count = path + ".count";
                    for (int wait = 0; SavesDone(count) < saves; ++wait)
                    {
                        Assert.IsFalse(child.HasExited, "round " + round + ": the child stopped");
                        Assert.Less(wait, 60000, "round " + round + ": the child saves nothing");
                        System.Threading.Thread.Sleep(1);
                    }
                    System.Threading.Thread.Sleep(random.Next(0, 15));
                    child.Kill();
                }
                System.IO.File.Delete(path + ".count");
                int generation = GenerationOf(path);
                Assert.That(generation >= round * 100000, "round " + round + ": the file holds " + generation);
                Assert.That(generation > last, "round " + round + ": older than the last round's save");
                last = generation;
                string backup = ReadWriteData.BackupPath(path);
                Assert.That(GenerationOf(backup) >= 0 && GenerationOf(backup) <= generation, "round " + round + ": the backup holds " + GenerationOf(backup));
            }
        }

        [Test]
        public void ASaveOverTheFileSizeLimitKeepsTheFileAndTheBackupAndLeavesNoTemporaryFile()
        {
            string path = Path.Combine(folder, "limited.sav");
            ReadWriteData.WriteContainer(path, SaveWriterChild.Generation(1, 100));
            System.IO.File.Copy(path, ReadWriteData.BackupPath(path));
            ReadWriteData.WriteContainer(path, SaveWriterChild.Generation(2, 100));
            byte[] file = System.IO.File.ReadAllBytes(path), backup = System.IO.File.ReadAllBytes(ReadWriteData.BackupPath(path));
            // 5 blocks of 1 KiB; the signal is ignored so that the write fails with EFBIG instead.
            using (ChildProcess child = Child("ulimit -f 5; trap '' XFSZ; ", "once \"" + path + "\" 3 65536"))
                Assert.AreEqual(5, child.WaitForExit(), child.Errors);
            Assert.AreEqual(file, System.IO.File.ReadAllBytes(path));
            Assert.AreEqual(backup, System.IO.File.ReadAllBytes(ReadWriteData.BackupPath(path)));
            Assert.AreEqual(new[] { "limited.backup.sav", "limited.sav" }, System.IO.Directory.GetFiles(folder).Select(Path.GetFileName).OrderBy(n => n).ToArray());
        }
    }
}
