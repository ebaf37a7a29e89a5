using System;
using System.Collections.Generic;
using System.IO;
using System.Linq;
using System.Text;
using App;
using AppScreens;
using DerudTesting;
using NUnit.Framework;
using TolvarEngine;
using VuzerAroved;

namespace AppScreensTests
{
    // The archive copied out of a resource and unpacked into a data folder inside a folder of the
    // test's own, whose other contents tell whether anything was written outside.
    [TestFixture]
    public class ZipFileLoaderTests
    {
        const string Resource = "TestDemoArchive";
        string root;
        string data;
        string sources;
        GameObject holder;
        ZipFileLoader loader;
        readonly List<bool> results = new List<bool>();

        [SetUp]
        public void MakeFolders()
        {
            root = Path.Combine(Path.GetTempPath(), "derud-zip-" + Guid.NewGuid().ToString("N"));
            data = Path.Combine(root, "data");
            sources = Path.Combine(root, "sources");
            Directory.CreateDirectory(data);
            Directory.CreateDirectory(sources);
            Engine.EnsureApplicationManagers();
            Engine.SetFreeDiskSpace(1L << 40);
            Engine.ClearResources();
            holder = Engine.CreateGameObject("zip loader");
            loader = (ZipFileLoader)Engine.AddScriptComponent(holder, typeof(ZipFileLoader));
            loader.targetFolder = data;
            results.Clear();
        }

        [TearDown]
        public void RemoveFolders()
        {
            Engine.DestroyImmediate(holder.GetInstanceID());
            Engine.ClearResources();
            Engine.UseDocumentsDiskSpace();
            if (Directory.Exists(root))
                Directory.Delete(root, true);
        }

        public static void Tool(string folder, string file, string arguments)
        {
            using (ChildProcess tool = new ChildProcess(file, arguments))
            {
                tool.StartInfo.WorkingDirectory = folder;
                tool.Start().WaitForExit();
                Assert.AreEqual(0, tool.ExitCode, file + " " + arguments + ": " + tool.Errors);
            }
        }

        void WriteSource(string relative, string text)
        {
            string path = Path.Combine(sources, relative);
            Directory.CreateDirectory(Path.GetDirectoryName(path));
            File.WriteAllText(path, text);
        }

        // An archive made by the zip tool from the sources folder, with the given options.
        byte[] Zipped(string arguments)
        {
            Tool(sources, "zip", "-q -X " + arguments);
            byte[] bytes = File.ReadAllBytes(Path.Combine(sources, "out.zip"));
            File.Delete(Path.Combine(sources, "out.zip"));
            return bytes;
        }

        // Loads the archive and runs frames until the callback; answers the frames it took.
        int Extract(byte[] archive)
        {
            Engine.ClearResources();
            Engine.AddResource(Resource, Engine.CreateTextAsset("DemoArchive", archive));
            int frames = 0;
            loader.LoadFile(Resource, failed => results.Add(failed));
            while (results.Count == 0 && frames < 10000)
            {
                Engine.RunScriptFrames(1, 0.1f);
                ++frames;
            }
            Assert.AreEqual(1, results.Count, "one callback");
            Engine.RunScriptFrames(2, 0.1f);
            Assert.AreEqual(1, results.Count, "and no second one");
            return frames;
        }

        string[] WrittenUnder(string folder)
        {
            return Directory.GetFileSystemEntries(folder, "*", SearchOption.AllDirectories)
                            .Select(path => path.Substring(folder.Length + 1)).OrderBy(path => path, StringComparer.Ordinal).ToArray();
        }

        [Test]
        public void FolderEntriesMakeFoldersAndEachEntryTakesOneFrameWithItsFileMarkedOutOfTheBackup()
        {
            WriteSource("Movie0/Movie.sav", "movie");
            WriteSource("Movie0/Frame3/Frame.jpg", "picture");
            Directory.CreateDirectory(Path.Combine(sources, "Movie0/Empty"));
            WriteSource("CustomSounds/0.sav", "sound");
            byte[] archive = Zipped("-r out.zip Movie0 CustomSounds");
            int frames = Extract(archive);
            Assert.IsFalse(results[0], "extracted");
            // zip stores Movie0/, Movie0/Frame3/, Movie0/Empty/ and CustomSounds/ as folder entries.
            Assert.AreEqual(7, frames, "one frame per entry; the callback on the frame after the last");
            Assert.AreEqual(new[] { "CustomSounds", "CustomSounds/0.sav", "Movie0", "Movie0/Empty", "Movie0/Frame3", "Movie0/Frame3/Frame.jpg", "Movie0/Movie.sav" },
                            WrittenUnder(data), "the archive copy is gone and no partial file is left");
            Assert.AreEqual("picture", File.ReadAllText(Path.Combine(data, "Movie0/Frame3/Frame.jpg")));
            if (Engine.KeepsUserAttributes(data))
                foreach (string file in new[] { "CustomSounds/0.sav", "Movie0/Frame3/Frame.jpg", "Movie0/Movie.sav" })
                    Assert.AreEqual("1", Engine.BackupMarkOf(Path.Combine(data, file)), file);
        }

        [Test]
        public void ExtractingTwiceReplacesTheFiles()
        {
            WriteSource("Movie0/Movie.sav", "first");
            Extract(Zipped("-r out.zip Movie0"));
            results.Clear();
            File.WriteAllText(Path.Combine(data, "Movie0/Movie.sav"), "a longer text the user's copy held");
            WriteSource("Movie0/Movie.sav", "second");
            Extract(Zipped("-r out.zip Movie0"));
            Assert.IsFalse(results[0]);
            Assert.AreEqual("second", File.ReadAllText(Path.Combine(data, "Movie0/Movie.sav")));
        }

        // Each archive fails as a whole: the callback says so, nothing appears beside the data
        // folder, no file is written into it and the archive copy is removed.
        static IEnumerable<TestCaseData> RefusedArchives()
        {
            byte[] hello = Encoding.ASCII.GetBytes("hello");
            yield return new TestCaseData(new ZipBytes().Add("../x", "outside")).SetName("a parent name");
            yield return new TestCaseData(new ZipBytes().Add("a/../../x", "outside")).SetName("a parent inside a name");
            yield return new TestCaseData(new ZipBytes().Add("a\\..\\x", "outside")).SetName("a parent between backslashes");
            yield return new TestCaseData(new ZipBytes().Add("..\\x", "outside")).SetName("a backslashed parent");
            yield return new TestCaseData(new ZipBytes().Add("ok", "fine").Add("a/../../x", "outside")).SetName("a parent after a good entry");
            yield return new TestCaseData(new ZipBytes().Add("x", hello, 5, 0x12345678)).SetName("a wrong CRC");
            yield return new TestCaseData(new ZipBytes().Add("x", new byte[5000], 100, 0)).SetName("more bytes than declared");
            yield return new TestCaseData(new ZipBytes().Add("x", hello, 6, 0)).SetName("fewer bytes than declared");
            yield return new TestCaseData(new ZipBytes().Add("x", hello, (uint)DemoArchive.MaxUnpackedBytes + 1, 0)).SetName("a declared size past the cap");
            ZipBytes many = new ZipBytes();
            for (int i = 0; i <= DemoArchive.MaxEntries; ++i)
                many.Add("f" + i, "");
            yield return new TestCaseData(many).SetName("too many entries");
        }

        void AssertRefused()
        {
            Assert.IsTrue(results[0], "failed");
            Assert.AreEqual(new[] { "data", "sources" }, WrittenUnder(root).Where(path => !path.StartsWith("sources/", StringComparison.Ordinal)).ToArray(), "nothing outside");
            Assert.IsFalse(Directory.GetFiles(data, "*", SearchOption.AllDirectories).Any(path => !path.EndsWith("/ok", StringComparison.Ordinal)), "nothing refused inside");
        }

        [TestCaseSource("RefusedArchives")]
        public void AnArchiveBreakingARuleFailsAndWritesNothing(ZipBytes archive)
        {
            Extract(archive.ToArray());
            AssertRefused();
        }

        [Test]
        public void AnAbsoluteNameIsRefused()
        {
            string outside = Path.Combine(root, "abs");
            Extract(new ZipBytes().Add(outside, "outside").Add("/" + outside.TrimStart('/') + "2", "outside").ToArray());
            AssertRefused();
            Assert.IsFalse(File.Exists(outside));
        }

        [Test]
        public void ATruncatedArchiveFails()
        {
            WriteSource("Movie0/Movie.sav", new string('m', 10000));
            byte[] whole = Zipped("-r out.zip Movie0");
            Extract(whole.Take(whole.Length / 2).ToArray());
            AssertRefused();
        }

        [Test]
        public void AnEncryptedEntryFails()
        {
            WriteSource("secret.txt", new string('s', 1000));
            Extract(Zipped("-P password out.zip secret.txt"));
            AssertRefused();
        }

        [Test]
        public void ABombPastTheCapFailsBeforeInflating()
        {
            using (FileStream zeros = new FileStream(Path.Combine(sources, "zeros"), FileMode.Create))
                zeros.SetLength(DemoArchive.MaxUnpackedBytes + 4096);
            byte[] bomb = Zipped("out.zip zeros");
            File.Delete(Path.Combine(sources, "zeros"));
            Assert.Less(bomb.Length, 1 << 20);
            Extract(bomb);
            AssertRefused();
        }

        [Test]
        public void AMissingResourceOrTooLittleSpaceFailsAtOnce()
        {
            loader.LoadFile("TestMissingArchive", failed => results.Add(failed));
            Assert.AreEqual(new[] { true }, results.ToArray());
            ulong heard = 0;
            Action<ulong> diskFull = bytes => heard = bytes;
            Messenger.AddListener<ulong>(EBroadcastMessage.DiskFull.ToString(), diskFull);
            try
            {
                Engine.SetFreeDiskSpace(1000);
                results.Clear();
                Engine.AddResource(Resource, Engine.CreateTextAsset("DemoArchive", new ZipBytes().Add("x", "y").ToArray()));
                loader.LoadFile(Resource, failed => results.Add(failed));
                Assert.AreEqual(new[] { true }, results.ToArray());
                Assert.AreNotEqual(0UL, heard, "the disk-full message");
                Assert.IsEmpty(WrittenUnder(data));
            }
            finally
            {
                Messenger.RemoveListener<ulong>(EBroadcastMessage.DiskFull.ToString(), diskFull);
            }
        }
    }
}
