using System;
using System.Diagnostics;
using System.Reflection;
using System.Reflection.Emit;
using System.Runtime.CompilerServices;
using NUnit.Framework;
using VuzerAroved;
using Debug = VuzerAroved.Debug;

namespace DerudTests.DebugLog
{
    // Frame formatting and exception texts of StackTraceUtility.
    [TestFixture]
    public class StackTraceUtilityTests
    {
        [MethodImpl(MethodImplOptions.NoInlining)]
        static string TwoParameters(int count, string name)
        {
            return StackTraceUtility.ExtractStackTrace();
        }

        [Test]
        public void FrameNamesParametersByShortTypeNames()
        {
            string[] lines = TwoParameters(1, "x").Split('\n');
            StringAssert.StartsWith("DerudTests.DebugLog.StackTraceUtilityTests:TwoParameters(Int32, String) (at ", lines[0]);
            StringAssert.Contains("StackTraceUtilityTests.cs:", lines[0]);
            StringAssert.StartsWith("DerudTests.DebugLog.StackTraceUtilityTests:FrameNamesParametersByShortTypeNames() (at ", lines[1]);
        }

        [Test]
        public void FramesWithoutSymbolsGetNoPlace()
        {
            // Reflection's frames come from the base class library, which has no debug symbols here.
            MethodInfo method = typeof(StackTraceUtilityTests).GetMethod("TwoParameters", BindingFlags.NonPublic | BindingFlags.Static);
            string trace = (string)method.Invoke(null, new object[] { 2, "y" });
            string reflectionLine = Array.Find(trace.Split('\n'), l => l.StartsWith("System.Reflection.", StringComparison.Ordinal));
            Assert.IsNotNull(reflectionLine, trace);
            StringAssert.DoesNotContain(" (at ", reflectionLine);
            StringAssert.EndsWith(")", reflectionLine);
        }

        [Test]
        public void FrameOfAMethodWithoutDeclaringTypeWritesNothing()
        {
            // A dynamic method belongs to no type.
            DynamicMethod dynamic = new DynamicMethod("NoType", typeof(string), Type.EmptyTypes, typeof(StackTraceUtilityTests).Module);
            ILGenerator il = dynamic.GetILGenerator();
            il.Emit(OpCodes.Call, typeof(StackTraceUtility).GetMethod("ExtractStackTrace"));
            il.Emit(OpCodes.Ret);
            string trace = (string)dynamic.Invoke(null, null);
            string expectedStart = "System.Reflection.";
            StringAssert.StartsWith(expectedStart, trace, "no line, not even an empty one, for the dynamic frame");
            StringAssert.DoesNotContain("NoType", trace);
        }

        [Test]
        public void LoggingClassesGetNoPlace()
        {
            ILogHandler saved = Debug.logger.logHandler;
            RecordingLogHandler handler = new RecordingLogHandler { captureStack = true };
            Debug.logger.logHandler = handler;
            try
            {
                Debug.Log("stack");
            }
            finally
            {
                Debug.logger.logHandler = saved;
            }
            string[] lines = handler.calls[0].stack.Split('\n');
            Assert.AreEqual("DerudTests.DebugLog.RecordingLogHandler:Stack() (at ", lines[0].Substring(0, lines[0].IndexOf(" (at ") + 5));
            Assert.AreEqual("VuzerAroved.Logger:Log(LogType, Object)", lines[2]);
            Assert.AreEqual("VuzerAroved.Debug:Log(Object)", lines[3]);
            StringAssert.StartsWith("DerudTests.DebugLog.StackTraceUtilityTests:LoggingClassesGetNoPlace() (at ", lines[4]);
        }

        [Test]
        public void ProjectFolderIsCutFromFileNames()
        {
            string folder = System.IO.Path.GetDirectoryName(new StackTrace(0, true).GetFrame(0).GetFileName()) + "/";
            StackTraceUtility.SetProjectFolder(folder);
            try
            {
                string first = StackTraceUtility.ExtractStackTrace().Split('\n')[0];
                Assert.AreEqual("DerudTests.DebugLog.StackTraceUtilityTests:ProjectFolderIsCutFromFileNames() (at StackTraceUtilityTests.cs:", first.Substring(0, first.LastIndexOf(':') + 1));
                Assert.AreEqual("User:A() (at Foo.cs:3)\n", StackTraceUtility.PostprocessStacktrace("User:A() (at " + folder + "Foo.cs:3)", false));
            }
            finally
            {
                // The native post-processor's folder, which it sets only once.
                StackTraceUtility.SetProjectFolder("DERUDPROJECTFOLDERXYZ");
            }
        }

        // The last trace tidied is kept: a repeat, a new folder, the other strip setting and two
        // traces in turn must each give what tidying afresh gives.
        [Test]
        public void RepeatedTracesTidyAsTheFirstTimeWhateverChangedBetween()
        {
            string first = "User:A() (at /p/Foo.cs:3)\n[/p/Foo.cs line 3]";
            string second = "User:B() (at /p/Bar.cs:9)";
            try
            {
                StackTraceUtility.SetProjectFolder("/p/");
                Assert.AreEqual("User:A() (at Foo.cs:3)\n", StackTraceUtility.PostprocessStacktrace(first, true));
                Assert.AreEqual("User:A() (at Foo.cs:3)\n", StackTraceUtility.PostprocessStacktrace(string.Copy(first), true));
                Assert.AreEqual("User:A() (at Foo.cs:3)\n[Foo.cs line 3]\n", StackTraceUtility.PostprocessStacktrace(first, false));
                Assert.AreEqual("User:B() (at Bar.cs:9)\n", StackTraceUtility.PostprocessStacktrace(second, true));
                Assert.AreEqual("User:A() (at Foo.cs:3)\n", StackTraceUtility.PostprocessStacktrace(first, true));
                StackTraceUtility.SetProjectFolder("/q/");
                Assert.AreEqual("User:A() (at /p/Foo.cs:3)\n", StackTraceUtility.PostprocessStacktrace(first, true));
            }
            finally
            {
                StackTraceUtility.SetProjectFolder("DERUDPROJECTFOLDERXYZ");
            }
        }

        [Test]
        public void EmptyProjectFolderRemovesNothing()
        {
            StackTraceUtility.SetProjectFolder("");
            try
            {
                Assert.AreEqual("User:A() (at Foo.cs:3)\n", StackTraceUtility.PostprocessStacktrace("User:A() (at Foo.cs:3)", true));
            }
            finally
            {
                StackTraceUtility.SetProjectFolder("DERUDPROJECTFOLDERXYZ");
            }
        }

        [TestCase("VuzerAroved.Debug:Log(Object)", true)]
        [TestCase("VuzerArovedEditor.X:Y()", true)]
        [TestCase("System.String:Format()", true)]
        [TestCase("Mono.Runtime:X()", true)]
        [TestCase("Microsoft.Win32:X()", true)]
        [TestCase("NUnit.Core.TestMethod:Run()", true)]
        [TestCase("Game.Player:Jump()", false)]
        [TestCase("VuzerArovedX:Y()", false)]
        [TestCase("", false)]
        public void SystemFramesByPrefix(string line, bool system)
        {
            Assert.AreEqual(system, StackTraceUtility.IsSystemStacktraceType(line));
        }

        [Test]
        public void SystemFrameTestWantsAString()
        {
            Assert.Throws<InvalidCastException>(() => StackTraceUtility.IsSystemStacktraceType(3));
            Assert.Throws<NullReferenceException>(() => StackTraceUtility.IsSystemStacktraceType(null));
        }

        static Exception Thrown(Func<Exception> make)
        {
            try
            {
                throw make();
            }
            catch (Exception e)
            {
                return e;
            }
        }

        [Test]
        public void ChainOfThreeNamesTheInnermostAndHeadsEachOuterPart()
        {
            Exception inner = Thrown(() => new FormatException("innermost"));
            Exception middle = Thrown(() => new ArgumentException("middle", inner));
            Exception outer = Thrown(() => new InvalidOperationException("outer", middle));
            string message;
            string trace;
            StackTraceUtility.ExtractStringFromExceptionInternal(outer, out message, out trace);
            Assert.AreEqual("FormatException: innermost", message);
            int middleHeader = trace.IndexOf("Rethrow as ArgumentException: middle\n");
            int outerHeader = trace.IndexOf("Rethrow as InvalidOperationException: outer\n");
            Assert.Greater(middleHeader, 0, trace);
            Assert.Greater(outerHeader, middleHeader, trace);
            Assert.AreEqual(trace.IndexOf("Rethrow as "), middleHeader, "two headers only");
            Assert.AreEqual(trace.LastIndexOf("Rethrow as "), outerHeader, "two headers only");
            // The current stack comes last.
            StringAssert.Contains("DerudTests.DebugLog.StackTraceUtilityTests:ChainOfThreeNamesTheInnermostAndHeadsEachOuterPart() (at ", trace.Substring(outerHeader));
        }

        [TestCase("")]
        [TestCase("   ")]
        public void BlankMessageLeavesTheTypeNameAlone(string text)
        {
            string message;
            string trace;
            StackTraceUtility.ExtractStringFromExceptionInternal(new BlankException(text), out message, out trace);
            Assert.AreEqual("BlankException", message);
        }

        class BlankException : Exception
        {
            readonly string m_Text;

            public BlankException(string text)
            {
                m_Text = text;
            }

            public override string Message
            {
                get { return m_Text; }
            }
        }

        [Test]
        public void ExceptionNeverThrownHasNoTraceOfItsOwn()
        {
            string text = StackTraceUtility.ExtractStringFromException(new Exception("plain", new Exception("never thrown")));
            StringAssert.StartsWith("Exception: never thrown\n\nRethrow as Exception: plain\n\n", text);
        }

        [Test]
        public void StringFromExceptionIsMessageLineAndTrace()
        {
            Exception e = Thrown(() => new ArgumentException("joined"));
            string message;
            string trace;
            StackTraceUtility.ExtractStringFromExceptionInternal(e, out message, out trace);
            string joined = StackTraceUtility.ExtractStringFromException(e);
            StringAssert.StartsWith("ArgumentException: joined\n" + e.StackTrace + "\n", joined);
            StringAssert.StartsWith(e.StackTrace + "\n", trace);
        }

        [Test]
        public void NullOrNonExceptionArgumentIsRefused()
        {
            string message;
            string trace;
            Assert.Throws<ArgumentException>(() => StackTraceUtility.ExtractStringFromExceptionInternal(null, out message, out trace));
            Assert.Throws<ArgumentException>(() => StackTraceUtility.ExtractStringFromExceptionInternal("text", out message, out trace));
        }
    }
}
