#define DERUD_ASSERTIONS

using System;
using System.IO;
using System.Runtime.CompilerServices;
using NUnit.Framework;
using DerudTesting;
using VuzerAroved;
using Debug = VuzerAroved.Debug;

namespace DerudTests.DebugLog
{
    // Debug from script code to the native log, through the static logger and its default handler.
    [TestFixture]
    public class DebugLogTests
    {
        ILogHandler m_DefaultHandler;

        [SetUp]
        public void KeepDefaultHandler()
        {
            m_DefaultHandler = Debug.logger.logHandler;
        }

        [TearDown]
        public void RestoreLogger()
        {
            Debug.logger.logHandler = m_DefaultHandler;
            Debug.logger.logEnabled = true;
            Debug.logger.filterLogType = LogType.Log;
        }

        [Test]
        public void DefaultLoggerIsEnabledOverTheNativeHandler()
        {
            Assert.IsInstanceOf<DebugLogHandler>(Debug.logger.logHandler);
            Assert.IsTrue(Debug.logger.logEnabled);
            Assert.AreEqual(LogType.Log, Debug.logger.filterLogType);
            Assert.AreSame(Debug.logger, Debug.logger);
        }

        [Test]
        public void EveryFamilyReachesTheNativeLogWithItsMode()
        {
            using (CapturedLog log = new CapturedLog())
            {
                Debug.Log("family log");
                Debug.LogWarning("family warning");
                Debug.LogError("family error");
                Debug.LogAssertion("family assertion");
                Debug.LogException(new InvalidOperationException("family exception"));
                AssertOne(log, "family log", LogType.Log, 0x4400);
                AssertOne(log, "family warning", LogType.Warning, 0x4200);
                AssertOne(log, "family error", LogType.Error, 0x4100);
                AssertOne(log, "family assertion", LogType.Assert, 0x204000);
                // Exceptions are logged past the preprocessor: no mode to read, only the type.
                CapturedEntry exception = AssertOne(log, "family exception", LogType.Exception, -1);
                Assert.AreEqual("InvalidOperationException: family exception", exception.message);
            }
        }

        [Test]
        public void ContextObjectGivesItsInstanceID()
        {
            GameObject context = Engine.CreateGameObject("log context");
            try
            {
                using (CapturedLog log = new CapturedLog())
                {
                    Debug.LogFormat(context, "context {0}", "format");
                    Debug.LogWarning("context warning", context);
                    Debug.LogError("no context", null);
                    Assert.AreEqual(context.GetInstanceID(), AssertOne(log, "context format", LogType.Log, 0x4400).instanceID);
                    Assert.AreEqual(context.GetInstanceID(), AssertOne(log, "context warning", LogType.Warning, 0x4200).instanceID);
                    Assert.AreEqual(0, AssertOne(log, "no context", LogType.Error, 0x4100).instanceID);
                }
            }
            finally
            {
                Engine.DestroyImmediate(context.GetInstanceID());
            }
        }

        [Test]
        public void TidyTraceStartsAtTheDebugMemberAndNamesTheCaller()
        {
            using (CapturedLog log = new CapturedLog())
            {
                Debug.LogWarning("tidy trace"); int line = CurrentLine();
                string trace = AssertOne(log, "tidy trace", LogType.Warning, 0x4200).stackTrace;
                string[] lines = trace.Split('\n');
                Assert.AreEqual("VuzerAroved.Debug:LogWarning(Object)", lines[0], trace);
                StringAssert.StartsWith("DerudTests.DebugLog.DebugLogTests:TidyTraceStartsAtTheDebugMemberAndNamesTheCaller() (at ", lines[1], trace);
                StringAssert.EndsWith("DebugLogTests.cs:" + line + ")", lines[1], trace);
                StringAssert.DoesNotContain("DebugLogHandler", trace);
            }
        }

        static int CurrentLine([CallerLineNumber] int line = 0)
        {
            return line;
        }

        [Test]
        public void FilterWarningDropsLogOnly()
        {
            Debug.logger.filterLogType = LogType.Warning;
            using (CapturedLog log = new CapturedLog())
            {
                Debug.Log("filtered log");
                Debug.LogWarning("filtered warning");
                Debug.LogError("filtered error");
                Debug.LogAssertion("filtered assertion");
                Debug.LogException(new Exception("filtered exception"));
                Assert.AreEqual(0, log.Matching("filtered log").Count);
                Assert.AreEqual(4, log.Matching("filtered").Count);
            }
        }

        [Test]
        public void FilterErrorLetsErrorsAndExceptionsOnly()
        {
            Debug.logger.filterLogType = LogType.Error;
            using (CapturedLog log = new CapturedLog())
            {
                Debug.LogAssertion("only assertion");
                Debug.LogWarning("only warning");
                Debug.LogError("only error");
                Debug.LogException(new Exception("only exception"));
                Assert.AreEqual(2, log.Matching("only").Count);
                Assert.AreEqual(1, log.Matching("only error").Count);
                Assert.AreEqual(1, log.Matching("only exception").Count);
            }
        }

        [Test]
        public void DisabledLoggerLogsNothing()
        {
            Debug.logger.logEnabled = false;
            using (CapturedLog log = new CapturedLog())
            {
                Debug.LogError("disabled error");
                Debug.LogException(new Exception("disabled exception"));
                Assert.AreEqual(0, log.Matching("disabled").Count);
            }
        }

        [Test]
        public void CustomHandlerReceivesEveryAllowedMessage()
        {
            RecordingLogHandler handler = new RecordingLogHandler();
            Debug.logger.logHandler = handler;
            using (CapturedLog log = new CapturedLog())
            {
                Debug.LogErrorFormat("{0} and {1}", "one", 2);
                Exception e = new Exception("handled");
                Debug.LogException(e);
                Assert.AreEqual(0, log.Entries.Count, "nothing reaches the native log");
                Assert.AreEqual(2, handler.calls.Count);
                Assert.AreEqual(LogType.Error, handler.calls[0].logType);
                Assert.AreEqual("{0} and {1}", handler.calls[0].format);
                Assert.AreSame(e, handler.calls[1].exception);
            }
        }

        [Test]
        public void NullMessageIsLoggedAsTheNullText()
        {
            using (CapturedLog log = new CapturedLog())
            {
                Debug.Log(null);
                Assert.AreEqual(1, log.Entries.FindAll(x => x.message == "Null").Count);
            }
        }

        [Test]
        public void AssertLogsOnlyWhenTheConditionFails()
        {
            using (CapturedLog log = new CapturedLog())
            {
                Debug.Assert(true);
                Debug.Assert(true, "never");
                Debug.AssertFormat(true, "never {0}", 1);
                Assert.AreEqual(0, log.Entries.Count);
                Debug.Assert(false);
                Debug.Assert(false, "assert message");
                Debug.AssertFormat(false, "assert {0}", "format");
                AssertOne(log, "Assertion failed", LogType.Assert, 0x204000);
                AssertOne(log, "assert message", LogType.Assert, 0x204000);
                AssertOne(log, "assert format", LogType.Assert, 0x204000);
            }
        }

        [Test]
        public void FormatMismatchRaisesInTheCaller()
        {
            using (CapturedLog log = new CapturedLog())
            {
                Assert.Throws<FormatException>(() => Debug.LogFormat("{0} {1}", "only one"));
                Assert.AreEqual(0, log.Entries.Count);
            }
        }

        [Test]
        public void NullExceptionIsRefused()
        {
            using (CapturedLog log = new CapturedLog())
            {
                Assert.Throws<ArgumentNullException>(() => Debug.LogException(null));
                Assert.AreEqual(0, log.Entries.Count);
            }
        }

        [Test]
        public void LoggedExceptionTraceHoldsTheThrowingFrame()
        {
            using (CapturedLog log = new CapturedLog())
            {
                try
                {
                    throw new InvalidOperationException("thrown here");
                }
                catch (Exception e)
                {
                    Debug.LogException(e);
                }
                string trace = AssertOne(log, "thrown here", LogType.Exception, -1).stackTrace;
                StringAssert.StartsWith("DerudTests.DebugLog.DebugLogTests.LoggedExceptionTraceHoldsTheThrowingFrame () (at ", trace);
                StringAssert.Contains("\nVuzerAroved.Debug:LogException(Exception)\n", trace);
            }
        }

        [Test]
        public void ConsoleWriterWritesPlainText()
        {
            using (CapturedLog log = new CapturedLog())
            {
                TextWriter writer = new DerudLogWriter();
                writer.Write('a');
                writer.Write("bc");
                writer.Write(12);
                Assert.AreEqual("abc12", log.ConsoleText);
                Assert.AreEqual(0, log.Entries.Count, "plain output is no log message");
                Assert.AreEqual("utf-8", writer.Encoding.WebName);
            }
        }

        [Test]
        public void PlayerAnswersForTheDebugFacilities()
        {
            using (CapturedLog log = new CapturedLog())
            {
                Debug.DrawLine(Vector3.zero, Vector3.one, Color.red, 1.0f, false);
                Debug.DrawRay(Vector3.zero, Vector3.up);
                Debug.Break();
                Debug.DebugBreak();
                Debug.ClearDeveloperConsole();
                Debug.developerConsoleVisible = true;
                Assert.IsFalse(Debug.developerConsoleVisible);
                Assert.IsFalse(Debug.isDebugBuild, "no build settings are loaded in the host");
                Assert.AreEqual(0, log.Entries.Count);
                Debug.OpenConsoleFile();
                AssertOne(log, "Opening Console File is not supported on this platform.", LogType.Error, 1);
            }
        }

        static CapturedEntry AssertOne(CapturedLog log, string fragment, LogType type, int mode)
        {
            var found = log.Matching(fragment);
            Assert.AreEqual(1, found.Count, "entries holding '" + fragment + "': " + string.Join("; ", log.Entries));
            Assert.AreEqual((int)type, found[0].logType, found[0].ToString());
            Assert.AreEqual(mode, found[0].mode, found[0].ToString());
            Assert.IsTrue(found[0].mainThread);
            return found[0];
        }
    }
}
