using System;
using System.IO;
using System.Linq;
using DerudTesting;
using LoggingFramework;
using NUnit.Framework;
using TolvarEngine;
using TolvarTools;

namespace TolvarEngineLoggingTests
{
    [TestFixture]
    public class FileAppenderTests
    {
        string folder;
        Hierarchy hierarchy;

        [SetUp]
        public void MakeFolder()
        {
            LogLog.EmitToStandardError = false;
            folder = Path.Combine(Path.GetTempPath(), "file-appender-" + Guid.NewGuid().ToString("N"));
            System.IO.Directory.CreateDirectory(folder);
            hierarchy = new Hierarchy("files");
            hierarchy.Configured = true;
        }

        [TearDown]
        public void RemoveFolder()
        {
            ApplicationInfo.PersistentDataPathOverride = null;
            LogLog.EmitToStandardError = true;
            if (System.IO.Directory.Exists(folder))
                System.IO.Directory.Delete(folder, true);
            // The inter-process lock's side files, named after this test's log files, in the
            // temporary folder (the lock never removes one: another process may be waiting on it).
            foreach (string lockFile in System.IO.Directory.GetFiles(Path.GetTempPath(), "*" + Path.GetFileName(folder) + "*.lock"))
                System.IO.File.Delete(lockFile);
        }

        FileAppender Appender(string file, LockingModelBase model = null, PathRootFolder root = PathRootFolder.None, bool append = true)
        {
            FileAppender appender = new FileAppender { File = file, PathRoot = root, AppendToFile = append, Layout = new PatternLayout("%message%newline") };
            if (model != null)
                appender.LockingModel = model;
            appender.ActivateOptions();
            return appender;
        }

        void Write(IAppender appender, params string[] lines)
        {
            foreach (string line in lines)
                appender.DoAppend(new LoggingEvent(typeof(FileAppenderTests), hierarchy, "f", Level.Info, line, null));
        }

        static string[] Lines(string path) { return System.IO.File.ReadAllLines(path); }

        [Test]
        public void ARelativeNameIsAnchoredToThePersistentFolderAndARootedOneIgnoresTheRoot()
        {
            ApplicationInfo.PersistentDataPathOverride = folder;
            FileAppender anchored = Appender("Logs/framework.log", root: PathRootFolder.PersistentDataPath);
            string rooted = Path.Combine(folder, "rooted.log");
            FileAppender absolute = Appender(rooted, root: PathRootFolder.PersistentDataPath);
            Write(anchored, "anchored");
            Write(absolute, "rooted");
            anchored.Close();
            absolute.Close();
            Assert.AreEqual(new[] { "anchored" }, Lines(Path.Combine(folder, "Logs", "framework.log")), "the missing folder was made");
            Assert.AreEqual(new[] { "rooted" }, Lines(rooted));
        }

        [Test]
        public void WithoutARootANameBecomesAFullPath()
        {
            string previous = Environment.CurrentDirectory;
            Environment.CurrentDirectory = folder;
            try
            {
                FileAppender appender = Appender("plain.log");
                Assert.AreEqual(Path.Combine(folder, "plain.log"), appender.File);
                appender.Close();
            }
            finally
            {
                Environment.CurrentDirectory = previous;
            }
        }

        [Test]
        public void FilesAreUtf8WithoutAByteOrderMark()
        {
            string path = Path.Combine(folder, "utf8.log");
            FileAppender appender = Appender(path);
            Write(appender, "é");
            appender.Close();
            Assert.AreEqual(new byte[] { 0xC3, 0xA9, (byte)'\n' }, System.IO.File.ReadAllBytes(path));
        }

        [Test]
        public void MinimalLockTruncatesAtTheFirstWriteOnlyAndLeavesTheFileClosed()
        {
            string path = Path.Combine(folder, "minimal.log");
            System.IO.File.WriteAllText(path, "old\n");
            FileAppender appender = Appender(path, new MinimalLock(), append: false);
            Write(appender, "one");
            using (new FileStream(path, FileMode.Open, FileAccess.ReadWrite, FileShare.None)) { }
            Write(appender, "two");
            appender.Close();
            Assert.AreEqual(new[] { "one", "two" }, Lines(path));
        }

        [Test]
        public void ClosingReleasesTheFileSoItCanBeOpenedAgain()
        {
            string path = Path.Combine(folder, "again.log");
            FileAppender first = Appender(path, new ExclusiveLock());
            Write(first, "first");
            first.Close();
            FileAppender second = Appender(path, new ExclusiveLock());
            Write(second, "second");
            second.Close();
            Assert.AreEqual(new[] { "first", "second" }, Lines(path));
        }

        [TestCase(typeof(ExclusiveLock))]
        [TestCase(typeof(MinimalLock))]
        [TestCase(typeof(InterProcessLock))]
        public void AnUnopenableFileIsReportedWithCode4AtEveryAttemptAndNothingRaises(Type model)
        {
            string blocker = Path.Combine(folder, "not-a-folder");
            System.IO.File.WriteAllText(blocker, "");
            CollectingErrorHandler handler = new CollectingErrorHandler();
            FileAppender appender = new FileAppender { File = Path.Combine(blocker, "x.log"), Layout = new PatternLayout("%message%newline"), LockingModel = (LockingModelBase)Activator.CreateInstance(model) };
            appender.ErrorHandler = handler;
            Assert.DoesNotThrow(() => appender.ActivateOptions());
            int afterActivation = handler.Codes.Count(c => c == ErrorCode.FileOpenFailure);
            Assert.Greater(afterActivation, 0);
            Assert.DoesNotThrow(() => Write(appender, "dropped"));
            int afterOne = handler.Codes.Count(c => c == ErrorCode.FileOpenFailure);
            Assert.Greater(afterOne, afterActivation, "each event tries again");
            Write(appender, "dropped too");
            Assert.Greater(handler.Codes.Count(c => c == ErrorCode.FileOpenFailure), afterOne);
            Assert.IsFalse(System.IO.File.Exists(Path.Combine(blocker, "x.log")));
            appender.Close();
        }

        // A log path longer than a file name may be still gets its inter-process lock.
        [Test]
        public void TheInterProcessLockTakesALogPathLongerThanAFileName()
        {
            string deep = Path.Combine(folder, new string('d', 200), new string('e', 100));
            System.IO.Directory.CreateDirectory(deep);
            string path = Path.Combine(deep, "inter-process.log");
            CollectingErrorHandler handler = new CollectingErrorHandler();
            FileAppender appender = new FileAppender { File = path, Layout = new PatternLayout("%message%newline"), LockingModel = new InterProcessLock() };
            appender.ErrorHandler = handler;
            appender.ActivateOptions();
            Write(appender, "one", "two");
            appender.Close();
            Assert.AreEqual(0, handler.Codes.Count, string.Join("\n", handler.Messages));
            Assert.AreEqual(new[] { "one", "two" }, Lines(path));
        }

        [Test]
        public void TheLockingStreamNeedsAModelAndALock()
        {
            Assert.Throws<ArgumentNullException>(() => new LockingStream(null));
            LockingStream stream = new LockingStream(new MinimalLock());
            Assert.Throws<LockingStream.LockStateException>(() => stream.WriteByte(1));
            Assert.Throws<LockingStream.LockStateException>(() => { long l = stream.Length; });
            Assert.IsFalse(stream.CanRead);
        }

        [Test]
        public void NestedLocksReachTheModelOnce()
        {
            CountingModel model = new CountingModel();
            LockingStream stream = new LockingStream(model);
            Assert.IsTrue(stream.AcquireLock());
            Assert.IsTrue(stream.AcquireLock());
            stream.WriteByte(7);
            stream.ReleaseLock();
            Assert.AreEqual(0, model.Releases);
            stream.ReleaseLock();
            Assert.AreEqual(new[] { 1, 1 }, new[] { model.Acquires, model.Releases });
            stream.Close();
            Assert.AreEqual(1, model.Closes);
        }

        sealed class CountingModel : LockingModelBase
        {
            public int Acquires, Releases, Closes;
            readonly MemoryStream memory = new MemoryStream();
            public override void OpenFile(string filename, bool append, System.Text.Encoding encoding) { }
            public override void CloseFile() { Closes++; }
            public override Stream AcquireLock() { Acquires++; return memory; }
            public override void ReleaseLock() { Releases++; }
        }

        // Two processes append 10,000 lines each to one file; the mutex keeps every line whole.
        [Test]
        public void TwoProcessesUnderTheInterProcessLockWriteWholeLines()
        {
            string path = Path.Combine(folder, "shared.log");
            string testFolder = Path.GetDirectoryName(typeof(FileAppenderTests).Assembly.Location);
            string managed = Path.GetDirectoryName(typeof(FileAppender).Assembly.Location);
            ChildProcess[] children = new[] { "A", "B" }.Select(tag =>
            {
                ChildProcess child = new ChildProcess("mono", "--debug \"" + Path.Combine(testFolder, "TolvarLoggingFileWriterChild.exe") + "\" \"" + path + "\" 10000 " + tag);
                child.StartInfo.EnvironmentVariables["MONO_PATH"] = managed;
                return child.Start();
            }).ToArray();
            try
            {
                foreach (ChildProcess child in children)
                    Assert.AreEqual(0, child.WaitForExit(), child.CommandLine + ": " + child.Errors);
            }
            finally
            {
                foreach (ChildProcess child in children)
                    child.Dispose();
            }
            string[] lines = Lines(path);
            Assert.AreEqual(20000, lines.Length);
            string padding = new string('x', 100);
            foreach (string tag in new[] { "A", "B" })
            {
                string[] own = lines.Where(l => l.StartsWith(tag + " ")).ToArray();
                Assert.AreEqual(Enumerable.Range(0, 10000).Select(i => tag + " " + i + " " + padding).ToArray(), own);
            }
        }
    }
}
