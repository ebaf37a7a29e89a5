using System;
using System.IO;
using NUnit.Core;
using NUnit.Core.Filters;

namespace DerudTesting
{
    // The entry point the script test host calls, on the engine's main thread, once the runtime
    // and the engine's assemblies are up. It runs every NUnit test of one assembly in this
    // domain (no separate domain or process: the tests must reach the engine that hosts them).
    public static class TestRunner
    {
        static bool s_CoreStarted;

        // Returns the number of failed tests (errors and tests NUnit could not run count too),
        // or -1 when the assembly could not be loaded or holds no test. The summary file gets
        // "passed N" and "failed N" lines; it is written last, so a run that dies on the way
        // leaves none and the test runner counts the suite as failed.
        public static int Run(string testAssemblyPath, string summaryPath)
        {
            if (!s_CoreStarted)
            {
                // Installs the suite builders and test decorators; without them nothing is found.
                CoreExtensions.Host.InitializeService();
                s_CoreStarted = true;
            }

            ReportingListener listener = new ReportingListener(Console.Out);
            SimpleTestRunner runner = new SimpleTestRunner();
            TestPackage package = new TestPackage(Path.GetFullPath(testAssemblyPath));
            bool loaded;
            try
            {
                loaded = runner.Load(package);
            }
            catch (Exception e)
            {
                Console.WriteLine("Could not load tests from {0}: {1}", testAssemblyPath, e);
                loaded = false;
            }
            // A declared suite without a test is a mistake (a missing attribute, a wrong file list).
            if (!loaded || runner.Test == null || runner.Test.TestCount == 0)
            {
                if (loaded)
                    runner.Unload();
                Console.WriteLine("No tests found in {0}", testAssemblyPath);
                WriteSummary(summaryPath, 0, 1, 0);
                return -1;
            }

            try
            {
                runner.Run(listener, TestFilter.Empty, false, LoggingThreshold.Off);
            }
            finally
            {
                runner.Unload();
            }

            Console.WriteLine("{0}: {1} passed, {2} failed, {3} not run",
                              Path.GetFileName(testAssemblyPath), listener.Passed, listener.Failed, listener.NotRun);
            WriteSummary(summaryPath, listener.Passed, listener.Failed, listener.NotRun);
            return listener.Failed;
        }

        static void WriteSummary(string summaryPath, int passed, int failed, int skipped)
        {
            if (string.IsNullOrEmpty(summaryPath))
                return;
            string folder = Path.GetDirectoryName(summaryPath);
            if (!string.IsNullOrEmpty(folder))
                Directory.CreateDirectory(folder);
            File.WriteAllText(summaryPath, string.Format("passed {0}\nfailed {1}\nskipped {2}\n", passed, failed, skipped));
        }
    }
}
