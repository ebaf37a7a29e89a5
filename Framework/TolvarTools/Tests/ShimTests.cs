using System;
using System.IO;
using System.Text;
using NUnit.Framework;
using TolvarTools;

namespace TolvarToolsTests
{
    [TestFixture]
    public class ShimTests
    {
        [Test]
        public void MissingFilesGiveTheMinimumTime()
        {
            Assert.AreEqual(DateTime.MinValue, TolvarTools.File.GetLastWriteTime("/nonexistent/file"));
            Assert.AreEqual(DateTime.MinValue, TolvarTools.File.GetLastWriteTimeUtc("/nonexistent/file"));
        }

        [Test]
        public void MoveReplacesTheDestinationAndAFailedMoveKeepsIt()
        {
            using (TempFolder folder = new TempFolder())
            {
                string source = folder.File("source"), destination = folder.File("destination");
                System.IO.File.WriteAllText(source, "new");
                System.IO.File.WriteAllText(destination, "old");
                TolvarTools.File.Move(source, destination);
                Assert.AreEqual("new", System.IO.File.ReadAllText(destination));
                Assert.IsFalse(System.IO.File.Exists(source));

                // Onto itself: nothing is deleted.
                TolvarTools.File.Move(destination, destination);
                Assert.AreEqual("new", System.IO.File.ReadAllText(destination));

                // The source is gone: the move fails and the destination is whole.
                Assert.Throws<FileNotFoundException>(() => TolvarTools.File.Move(source, destination));
                Assert.AreEqual("new", System.IO.File.ReadAllText(destination));

                // The source is a folder: the move fails and the destination is whole.
                string sourceFolder = folder.File("sub");
                System.IO.Directory.CreateDirectory(sourceFolder);
                Assert.Catch<Exception>(() => TolvarTools.File.Move(sourceFolder, destination));
                Assert.AreEqual("new", System.IO.File.ReadAllText(destination));

                TolvarTools.File.CreateAndWriteAllBytes(folder.File("bytes"), new byte[] { 1, 2, 3 });
                Assert.AreEqual(3, TolvarTools.File.GetLength(folder.File("bytes")));
                Assert.IsTrue(TolvarTools.Directory.CreateDirectory(folder.File("a/b")));
                Assert.AreEqual("bytes", TolvarTools.File.GetFileName(folder.File("bytes.bin"), false));
                Assert.AreEqual("bytes.bin", TolvarTools.File.GetFileName(folder.File("bytes.bin"), true));
                Assert.IsFalse(TolvarTools.File.Exists(folder.File("BYTES")), "exact case on this machine");
            }
        }

        // A rename cannot cross file systems: a move from the memory file system onto a file of
        // the temporary folder's still replaces it whole, and takes the source away. A move onto
        // a folder where nothing can be written fails and keeps the source.
        [Test]
        public void AMoveAcrossFileSystemsReplacesTheDestinationOrLosesNothing()
        {
            if (!System.IO.Directory.Exists("/dev/shm"))
                Assert.Ignore("no memory file system here");
            string memory = Path.Combine("/dev/shm", "tolvartools-" + Guid.NewGuid().ToString("N"));
            System.IO.Directory.CreateDirectory(memory);
            try
            {
                using (TempFolder folder = new TempFolder())
                {
                    string source = Path.Combine(memory, "source"), destination = folder.File("destination");
                    System.IO.File.WriteAllText(source, "new");
                    System.IO.File.WriteAllText(destination, "old");
                    DateTime written = new DateTime(2020, 1, 2, 3, 4, 5, DateTimeKind.Utc);
                    System.IO.File.SetLastWriteTimeUtc(source, written);
                    TolvarTools.File.Move(source, destination);
                    Assert.AreEqual("new", System.IO.File.ReadAllText(destination));
                    Assert.AreEqual(written, System.IO.File.GetLastWriteTimeUtc(destination));
                    Assert.IsFalse(System.IO.File.Exists(source));
                    Assert.AreEqual(new[] { destination }, System.IO.Directory.GetFiles(folder.Path), "no copy left beside it");

                    System.IO.File.WriteAllText(source, "kept");
                    Assert.Catch<Exception>(() => TolvarTools.File.Move(source, "/proc/version"));
                    Assert.AreEqual("kept", System.IO.File.ReadAllText(source));
                }
            }
            finally
            {
                System.IO.Directory.Delete(memory, true);
            }
        }

        // A mutex named longer than a file name may be (a deep log path) still gets a lock file:
        // a bounded one, the same for the same name and another for another name. A short name
        // keeps its plain file.
        [Test]
        public void ALongMutexNameHasABoundedLockFileOfItsOwn()
        {
            string stem = "tolvartools-" + Guid.NewGuid().ToString("N") + new string('x', 300);
            string[] names = { stem + "a", stem + "b", stem + "a", "tolvartools-" + Guid.NewGuid().ToString("N") };
            string[] files = new string[names.Length];
            try
            {
                for (int i = 0; i < names.Length; i++)
                {
                    using (InterProcessMutex mutex = new InterProcessMutex(names[i]))
                    {
                        mutex.WaitOne();
                        mutex.ReleaseMutex();
                        files[i] = mutex.LockFilePath;
                    }
                    Assert.IsTrue(System.IO.File.Exists(files[i]), names[i]);
                    Assert.LessOrEqual(Encoding.UTF8.GetByteCount(Path.GetFileName(files[i])), 255);
                }
                Assert.AreNotEqual(files[0], files[1]);
                Assert.AreEqual(files[0], files[2]);
                Assert.AreEqual(Path.Combine(Path.GetTempPath(), names[3] + ".lock"), files[3]);
            }
            finally
            {
                foreach (string file in files)
                    if (file != null && System.IO.File.Exists(file))
                        System.IO.File.Delete(file);
            }
        }

        [Test]
        public void CurrentDirectoryIsTheEnginesDataPath()
        {
            string before = System.IO.Directory.GetCurrentDirectory();
            try
            {
                System.IO.Directory.SetCurrentDirectory("/");
                Assert.AreEqual(ApplicationInfo.dataPath, TolvarTools.Directory.GetCurrentDirectory());
                Assert.AreEqual(ApplicationInfo.persistentDataPath, FilesUtils.GetRootFolder());
                Assert.AreNotEqual("/", TolvarTools.Directory.GetCurrentDirectory());
            }
            finally
            {
                System.IO.Directory.SetCurrentDirectory(before);
            }
        }

        // The facade gives what the engine's Application gives when read by reflection (the
        // way it was read before each member got a typed getter), and the overrides still win.
        [Test]
        public void ApplicationAnswersAreTheEnginesOwn()
        {
            Type application = typeof(VuzerAroved.Object).Assembly.GetType("VuzerAroved.Application");
            Assert.IsNotNull(application);
            Func<string, object> engine = name => application.GetProperty(name, System.Reflection.BindingFlags.Public | System.Reflection.BindingFlags.Static).GetValue(null, null);
            for (int round = 0; round < 2; round++)
            {
                Assert.AreEqual(engine("isPlaying"), ApplicationInfo.isPlaying);
                Assert.AreEqual(engine("isEditor"), ApplicationInfo.isEditor);
                Assert.AreEqual(engine("isWebPlayer"), ApplicationInfo.isWebPlayer);
                Assert.AreEqual(engine("dataPath"), ApplicationInfo.dataPath);
                Assert.AreEqual(engine("persistentDataPath"), ApplicationInfo.persistentDataPath);
            }
            bool? before = ApplicationInfo.IsEditorOverride;
            try
            {
                ApplicationInfo.IsEditorOverride = !(bool)engine("isEditor");
                Assert.AreEqual(!(bool)engine("isEditor"), ApplicationInfo.isEditor);
            }
            finally
            {
                ApplicationInfo.IsEditorOverride = before;
            }
            Assert.AreEqual(engine("isEditor"), ApplicationInfo.isEditor);
        }

        [Test]
        public void PlatformAnswers()
        {
            Assert.AreEqual(EnvironmentUtils.GetFolderPath("Personal"), EnvironmentUtils.GetFolderPath("pERSONAL"));
            Assert.Throws<ArgumentException>(() => EnvironmentUtils.GetFolderPath("NoSuchFolder"));
            Assert.AreNotEqual(0, TolvarTools.Process.GetCurrentThreadId());
            Assert.AreEqual(string.Empty, TolvarTools.Process.GetCurrentThreadIdentity());
            Assert.IsNull(EnvironmentUtils.GetVariable("PATH", 1));
            Assert.IsNotNull(EnvironmentUtils.GetVariable("PATH", 0));
            CallContextUtils.SetData("tolvar.test", 5);
            Assert.AreEqual(5, CallContextUtils.GetData("tolvar.test"));
            Assert.IsTrue(RegexUtils.CreateRegex("a+b").IsMatch("caab"));
        }

        [Test]
        public void StringComparisons()
        {
            Assert.AreEqual(0, "Hello".CompareInvariant("hELLO"));
            Assert.AreNotEqual(0, "Hello".CompareInvariant(0, "hELLO", 0, 5));
            Assert.AreEqual(0, "xHello".CompareInvariant(1, "Hello", 0, 5));
            Assert.IsTrue("Abc".EqualsExt("aBC", true));
            Assert.IsFalse("Abc".EqualsExt("aBC", false));
            // Ordinal: the dotted and dotless i are different characters whatever the culture.
            Assert.IsFalse("i".EqualsExt("ı", true));
            Assert.AreEqual("abc", " a b c ".RemoveWhiteSpaces());
            Assert.AreSame(string.Intern("tolvar"), new string("tolvar".ToCharArray()).GetIntern());
        }

        class KeptWriter : CloseableTextWriter
        {
            public readonly StringBuilder Text = new StringBuilder();
            public KeptWriter() : base(System.Globalization.CultureInfo.InvariantCulture) { }
            public override Encoding Encoding { get { return Encoding.UTF8; } }
            public override void Write(char value) { Text.Append(value); }
        }

        [Test]
        public void CloseableTextWriterSurvivesClose()
        {
            KeptWriter writer = new KeptWriter();
            writer.Write("a");
            TextWriterUtils.CloseTextWriter(writer);
            writer.Write("b");
            Assert.AreEqual("ab", writer.Text.ToString());
        }
    }
}
