using System;
using System.IO;
using System.Threading;
using NUnit.Framework;

namespace DerudTesting.SelfTests
{
    // The suites' child processes: output read whole, and a hang ended at the deadline with the
    // child and what it started gone and the command named.
    [TestFixture]
    public class ChildProcessTests
    {
        string folder;

        [SetUp]
        public void MakeFolder()
        {
            folder = Path.Combine(Path.GetTempPath(), "derud-child-" + Guid.NewGuid().ToString("N"));
            Directory.CreateDirectory(folder);
        }

        [TearDown]
        public void RemoveFolder()
        {
            Directory.Delete(folder, true);
        }

        // A process is gone once it is reaped or a zombie waiting for its reaper (it runs no more).
        static bool Gone(int pid)
        {
            try
            {
                string stat = File.ReadAllText("/proc/" + pid + "/stat");
                return stat.Substring(stat.LastIndexOf(')') + 2, 1) == "Z";
            }
            catch (IOException)
            {
                return true;
            }
        }

        static void WaitUntil(Func<bool> condition, string what)
        {
            for (int wait = 0; !condition(); ++wait)
            {
                Assert.Less(wait, 60000, what);
                Thread.Sleep(1);
            }
        }

        [TestCase("printf out; printf err >&2; exit 3", "out", "err", 3)]
        // Standard input is closed: a child reading it ends instead of waiting.
        [TestCase("cat; echo read all", "read all\n", "", 0)]
        [TestCase("kill -TERM $$", "", "", 128 + 15)]
        public void AFinishedChildGivesItsOutputErrorsAndStatus(string script, string output, string errors, int status)
        {
            ChildProcess run = ChildProcess.Run("sh", "-c '" + script + "'");
            Assert.AreEqual(output, run.Output);
            Assert.AreEqual(errors, run.Errors);
            Assert.AreEqual(status, run.ExitCode);
        }

        [Test]
        public void AChildWritingMoreThanAPipeHoldsIsReadWhole()
        {
            ChildProcess run = ChildProcess.Run("sh", "-c 'head -c 3000000 /dev/zero; head -c 200000 /dev/zero >&2'");
            Assert.AreEqual(0, run.ExitCode);
            Assert.AreEqual(3000000, run.OutputBytes.Length);
            Assert.AreEqual(200000, run.Errors.Length);
        }

        [Test]
        public void AChildPastItsDeadlineIsKilledWithWhatItStartedAndNamed()
        {
            string pids = Path.Combine(folder, "pids");
            using (ChildProcess child = new ChildProcess("sh", "-c 'sleep 1000 & echo $! > " + pids + ".part; mv " + pids + ".part " + pids + "; wait'"))
            {
                child.DeadlineSeconds = 1;
                child.Start();
                WaitUntil(() => File.Exists(pids), "the shell starts its sleep");
                int shell = child.Id, sleep = int.Parse(File.ReadAllText(pids).Trim());
                ChildDeadlineException thrown = Assert.Throws<ChildDeadlineException>(() => child.WaitForExit());
                StringAssert.Contains("sh -c 'sleep 1000 &", thrown.Message);
                StringAssert.Contains("after 1 s", thrown.Message);
                Assert.IsTrue(child.HasExited);
                Assert.IsTrue(Gone(shell), "the shell is gone");
                WaitUntil(() => Gone(sleep), "the shell's sleep is killed with it");
            }
        }

        [Test]
        public void ARunningChildIsKilledWhenDisposed()
        {
            string pids = Path.Combine(folder, "pids");
            int sleep;
            using (ChildProcess child = new ChildProcess("sh", "-c 'sleep 1000 & echo $! > " + pids + ".part; mv " + pids + ".part " + pids + "; wait'").Start())
            {
                WaitUntil(() => File.Exists(pids), "the shell starts its sleep");
                sleep = int.Parse(File.ReadAllText(pids).Trim());
                Assert.IsFalse(child.HasExited);
            }
            WaitUntil(() => Gone(sleep), "the shell's sleep is killed with it");
        }
    }
}
