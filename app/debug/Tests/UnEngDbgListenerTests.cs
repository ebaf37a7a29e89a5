using System;
using System.Collections.Generic;
using System.IO;
using System.Linq;
using AppDebug;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;

namespace AppDebugTests
{
    // A listener whose file fills up after its opening line.
    public class FillingListener : UnEngDbgListener
    {
        public static MemoryStream LastStream;

        // A stream of fixed size refuses the write that does not fit.
        protected override TextWriter OpenLog(string filePath)
        {
            LastStream = new MemoryStream(new byte[200]);
            return new StreamWriter(LastStream);
        }
    }

    [TestFixture]
    public class UnEngDbgListenerTests : DebugFixture
    {
        readonly List<string> files = new List<string>();

        [TearDown]
        public void RemoveFiles()
        {
            foreach (string file in files)
                if (File.Exists(file) || IsLink(file))
                    File.Delete(file);
            files.Clear();
        }

        static bool IsLink(string path) { return (new FileInfo(path).Attributes & FileAttributes.ReparsePoint) != 0; }

        // The file name is the test's own, in the suite's own data folder.
        string NewLogName()
        {
            string name = "engine-log-" + Guid.NewGuid().ToString("N") + ".txt";
            files.Add(Path.Combine(Application.persistentDataPath, name));
            return name;
        }

        T Listen<T>(string fileName, bool stackTraces) where T : UnEngDbgListener
        {
            GameObject holder = Make("log listener");
            holder.SetActive(false);
            T listener = (T)Engine.AddScriptComponent(holder, typeof(T));
            listener.logFileName = fileName;
            listener.logStackTrace = stackTraces;
            holder.SetActive(true);
            return listener;
        }

        static string[] Lines(string path)
        {
            using (FileStream shared = new FileStream(path, FileMode.Open, FileAccess.Read, FileShare.ReadWrite))
            using (StreamReader reader = new StreamReader(shared))
                return reader.ReadToEnd().Split(new[] { Environment.NewLine }, StringSplitOptions.None);
        }

        [TestCase(false, 1)]
        [TestCase(true, 2)]
        public void AMessageTakesOneLineAndItsStackTraceAnother(bool stackTraces, int lines)
        {
            string name = NewLogName();
            UnEngDbgListener listener = Listen<UnEngDbgListener>(name, stackTraces);
            string path = files[0];
            int before = Lines(path).Length;
            listener.OnVuzerArovedDebugLog("hello", "at Somewhere()", LogType.Warning);
            string[] after = Lines(path);
            Assert.AreEqual(before + lines, after.Length);
            Assert.AreEqual("[Warning] hello", after[before - 1]);
            if (stackTraces)
                Assert.AreEqual("at Somewhere()", after[before]);
        }

        [Test]
        public void TheFileOpensWithALineGetsEveryEngineMessageAndClosesWithALine()
        {
            string name = NewLogName();
            UnEngDbgListener listener = Listen<UnEngDbgListener>(name, false);
            VuzerAroved.Debug.Log("copied " + name);
            Engine.DestroyImmediate(listener.gameObject.GetInstanceID());
            VuzerAroved.Debug.Log("after the end");
            string[] lines = Lines(files[0]);
            StringAssert.StartsWith("=== engine log opened ", lines[0]);
            Assert.AreEqual("[Log] copied " + name, lines[1]);
            StringAssert.StartsWith("=== engine log closed ", lines[2]);
            Assert.AreEqual(new[] { "" }, lines.Skip(3).ToArray(), "nothing after the closing line");
        }

        // The log capture of the test host keeps messages from the script log event, so the
        // warning is seen by a second handler of that event.
        static List<string> Warned(Action body)
        {
            List<string> warnings = new List<string>();
            Application.LogCallback record = (message, stackTrace, type) =>
            {
                if (type == LogType.Warning)
                    warnings.Add(message);
            };
            Application.logMessageReceived += record;
            try { body(); }
            finally { Application.logMessageReceived -= record; }
            return warnings;
        }

        [Test]
        public void AFullDiskMidRunClosesTheFileWarnsOnceAndStopsCopying()
        {
            FillingListener listener = Listen<FillingListener>(NewLogName(), true);
            Assert.IsTrue(listener.IsWriting, "the opening line fits");
            List<string> warnings = Warned(() =>
            {
                for (int i = 0; i < 5; ++i)
                    VuzerAroved.Debug.Log("a message long enough to fill the disk " + new string('x', 80));
                Engine.RunScriptFrames(2, 0.02f);
            });
            Assert.AreEqual(1, warnings.Count, string.Join("\n", warnings.ToArray()));
            StringAssert.Contains(files[0], warnings[0]);
            Assert.IsFalse(listener.IsWriting);
            Assert.IsFalse(FillingListener.LastStream.CanWrite, "the file is closed");
            Assert.IsEmpty(Warned(() =>
            {
                VuzerAroved.Debug.Log("later");
                Engine.RunScriptFrames(1, 0.02f);
                Engine.DestroyImmediate(listener.gameObject.GetInstanceID());
            }), "no second warning, at a frame or at the end");
        }

        [Test]
        public void AFileThatCannotBeWrittenAtAllIsReportedOnceAndNothingIsCopied()
        {
            string name = NewLogName();
            string link = files[0];
            ChildProcess ln = ChildProcess.Run("ln", "-s /dev/full " + link);
            Assert.AreEqual(0, ln.ExitCode, ln.Errors);
            UnEngDbgListener listener = null;
            List<string> warnings = Warned(() => listener = Listen<UnEngDbgListener>(name, true));
            Assert.AreEqual(1, warnings.Count);
            StringAssert.Contains(link, warnings[0]);
            Assert.IsFalse(listener.IsWriting);
            Assert.IsEmpty(Warned(() => VuzerAroved.Debug.Log("not copied")));
        }
    }
}
