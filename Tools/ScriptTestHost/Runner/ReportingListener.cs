using System;
using System.IO;
using NUnit.Core;

namespace DerudTesting
{
    // Counts and prints the result of every test case. Suites are not counted: a fixture whose
    // set-up fails has its cases reported failed one by one by NUnit itself, and a suite failure
    // with no case under it (a fixture NUnit cannot build) is counted as one failure.
    public sealed class ReportingListener : EventListener
    {
        readonly TextWriter m_Out;

        public int Passed { get; private set; }
        public int Failed { get; private set; }
        // Ignored, skipped and inconclusive tests: neither passed nor failed.
        public int NotRun { get; private set; }

        public ReportingListener(TextWriter output)
        {
            m_Out = output;
        }

        public void RunStarted(string name, int testCount)
        {
            m_Out.WriteLine("[ RUN ALL  ] {0} test(s) from {1}", testCount, name);
        }

        public void RunFinished(TestResult result)
        {
        }

        public void RunFinished(Exception exception)
        {
            // The run itself broke: whatever it did not report cannot count as passed.
            m_Out.WriteLine("[  BROKEN  ] the run ended with {0}", exception);
            Failed++;
        }

        public void TestStarted(TestName testName)
        {
        }

        public void TestFinished(TestResult result)
        {
            switch (result.ResultState)
            {
                case ResultState.Success:
                    Passed++;
                    m_Out.WriteLine("[       OK ] {0}", result.FullName);
                    break;
                case ResultState.Failure:
                case ResultState.Error:
                case ResultState.NotRunnable:
                case ResultState.Cancelled:
                    Failed++;
                    m_Out.WriteLine("[  FAILED  ] {0} ({1})", result.FullName, result.ResultState);
                    if (!string.IsNullOrEmpty(result.Message))
                        m_Out.WriteLine(result.Message);
                    if (!string.IsNullOrEmpty(result.StackTrace))
                        m_Out.WriteLine(result.StackTrace);
                    break;
                default:
                    NotRun++;
                    m_Out.WriteLine("[ NOT RUN  ] {0} ({1}) {2}", result.FullName, result.ResultState, result.Message);
                    break;
            }
        }

        public void SuiteStarted(TestName testName)
        {
        }

        public void SuiteFinished(TestResult result)
        {
            bool failed = result.ResultState == ResultState.Failure || result.ResultState == ResultState.Error
                          || result.ResultState == ResultState.NotRunnable;
            if (failed && !result.HasResults && result.Test.TestCount == 0)
            {
                Failed++;
                m_Out.WriteLine("[  FAILED  ] suite {0} ({1})", result.FullName, result.ResultState);
                if (!string.IsNullOrEmpty(result.Message))
                    m_Out.WriteLine(result.Message);
            }
            else if (failed && (result.FailureSite == FailureSite.SetUp || result.FailureSite == FailureSite.TearDown))
            {
                // A fixture whose set-up failed: its tests were counted, the cause is said here once.
                m_Out.WriteLine("[  SET-UP  ] suite {0} ({1})", result.FullName, result.ResultState);
                m_Out.WriteLine(result.Message);
                if (!string.IsNullOrEmpty(result.StackTrace))
                    m_Out.WriteLine(result.StackTrace);
            }
        }

        public void UnhandledException(Exception exception)
        {
            // A thread the test started threw after the test had finished; NUnit blames no test.
            Failed++;
            m_Out.WriteLine("[  FAILED  ] unhandled exception: {0}", exception);
        }

        public void TestOutput(TestOutput testOutput)
        {
            m_Out.Write(testOutput.Text);
        }
    }
}
