using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.Reflection;
using System.Reflection.Emit;
using System.Runtime.CompilerServices;
using System.Threading;
using NUnit.Framework;
using DerudTesting;
using VuzerAroved;
using VuzerAroved.Internal;
using Debug = VuzerAroved.Debug;

namespace DerudTests.DebugLog
{
    // The one-walk stack capture gives what the class library's StackTrace gives, frame for
    // frame, and the engine's trace text made from it is the text made from the class library's
    // trace, wherever the capture is taken.
    [TestFixture]
    public class ScriptStackTests
    {
        // Both captures of one point: each skips this method, so both start at the caller's frame
        // on the one line that called here.
        sealed class Both
        {
            public ScriptStackFrame[] frames;
            public int count;
            public StackTrace trace;
            public string engineText;
            public string classLibraryText;
        }

        [MethodImpl(MethodImplOptions.NoInlining)]
        static Both Capture()
        {
            Both both = new Both();
            both.count = ScriptStack.Capture(1, ref both.frames); both.trace = new StackTrace(1, true); both.engineText = StackTraceUtility.ExtractStackTrace(); both.classLibraryText = StackTraceUtility.ExtractFormattedStackTrace(new StackTrace(0, true));
            return both;
        }

        static string Describe(StackFrame frame)
        {
            return frame.GetMethod() + " in " + frame.GetFileName() + ":" + frame.GetFileLineNumber();
        }

        static void AssertSame(Both both, string where)
        {
            Assert.AreEqual(both.trace.FrameCount, both.count, where + ": frame count\n" + both.trace);
            for (int i = 0; i < both.count; i++)
            {
                StackFrame expected = both.trace.GetFrame(i);
                ScriptStackFrame frame = both.frames[i];
                string what = where + ", frame " + i + " (" + Describe(expected) + ")";
                Assert.AreSame(expected.GetMethod(), frame.Method, what);
                Assert.AreEqual(expected.GetMethod().DeclaringType, frame.DeclaringType, what);
                Assert.AreEqual(expected.GetFileName(), frame.FileName, what);
                Assert.AreEqual(expected.GetFileLineNumber(), frame.LineNumber, what);
            }
            // Both texts start at the capturing method, taken on one line.
            string[] engineLines = both.engineText.Split('\n');
            string[] classLibraryLines = both.classLibraryText.Split('\n');
            Assert.AreEqual(classLibraryLines.Length, engineLines.Length, where + ": text lines\n" + both.engineText + "\n--\n" + both.classLibraryText);
            for (int i = 0; i < engineLines.Length; i++)
                Assert.AreEqual(classLibraryLines[i], engineLines[i], where + ": text line " + i);
        }

        static void Check(Func<Both> capture, string where)
        {
            // Once with every position new, then again with all of them known.
            AssertSame(capture(), where);
            AssertSame(capture(), where + " (again)");
        }

        // ---- Places to capture from --------------------------------------------------------

        [MethodImpl(MethodImplOptions.NoInlining)]
        static Both Nested(int depth) { return depth == 0 ? Capture() : Nested(depth - 1); }

        [MethodImpl(MethodImplOptions.NoInlining)]
        Both Instance(string name) { return Capture(); }

        sealed class Generic<T>
        {
            [MethodImpl(MethodImplOptions.NoInlining)]
            public Both Run(T value) { return Capture(); }

            [MethodImpl(MethodImplOptions.NoInlining)]
            public Both RunWith<U>(T value, U other) { return Capture(); }
        }

        struct ValueHolder
        {
            public int value;

            [MethodImpl(MethodImplOptions.NoInlining)]
            public Both Run() { return Capture(); }
        }

        static IEnumerable<Both> Iterator()
        {
            yield return Capture();
        }

        [MethodImpl(MethodImplOptions.NoInlining)]
        static Both FromCatch()
        {
            try
            {
                throw new InvalidOperationException("thrown");
            }
            catch (InvalidOperationException)
            {
                return Capture();
            }
        }

        [MethodImpl(MethodImplOptions.NoInlining)]
        static Both FromFinally()
        {
            Both both = null;
            try
            {
                both = null;
            }
            finally
            {
                both = Capture();
            }
            return both;
        }

        [MethodImpl(MethodImplOptions.NoInlining)]
        static Both FromFilter()
        {
            Both both = null;
            try
            {
                throw new ArgumentException("filtered");
            }
            catch (ArgumentException) when ((both = Capture()) != null)
            {
            }
            return both;
        }

        static Both s_FromSort;

        [MethodImpl(MethodImplOptions.NoInlining)]
        static Both FromBaseLibraryCallback()
        {
            // The comparer runs under the base class library's sort, whose frames have no lines.
            List<int> list = new List<int> { 2, 1 };
            s_FromSort = null;
            list.Sort((a, b) =>
            {
                if (s_FromSort == null)
                    s_FromSort = Capture();
                return a.CompareTo(b);
            });
            return s_FromSort;
        }

        [MethodImpl(MethodImplOptions.NoInlining)]
        static Both Deep(int depth) { return depth == 0 ? Capture() : Deep(depth - 1); }

        // ---- Cases -------------------------------------------------------------------------

        [Test]
        public void NestedStaticAndInstanceFrames()
        {
            Check(() => Nested(3), "nested static");
            Check(() => Instance("x"), "instance");
        }

        [Test]
        public void GenericFrames()
        {
            // Reference types run shared code; value types their own.
            Check(() => new Generic<string>().Run("s"), "generic over a reference type");
            Check(() => new Generic<int>().Run(1), "generic over a value type");
            Check(() => new Generic<string>().RunWith<object>("s", null), "generic method over reference types");
            Check(() => new Generic<long>().RunWith<double>(1, 2.0), "generic method over value types");
            Check(() => new Generic<List<string>>().RunWith<int>(null, 3), "mixed");
            Check(() => new ValueHolder { value = 1 }.Run(), "value type");
        }

        [Test]
        public void LambdaAndIteratorFrames()
        {
            int captured = 5;
            Func<Both> closure = () => captured > 0 ? Capture() : null;
            Check(closure, "closure");
            Check(() => { foreach (Both both in Iterator()) return both; return null; }, "iterator");
        }

        [Test]
        public void ExceptionHandlerFrames()
        {
            Check(FromCatch, "catch");
            Check(FromFinally, "finally");
            Check(FromFilter, "filter");
        }

        [Test]
        public void FramesWithoutLineInformation()
        {
            Check(FromBaseLibraryCallback, "base-library callback");
            // Reflection adds a managed-to-native frame and a runtime-invoke wrapper.
            MethodInfo method = typeof(ScriptStackTests).GetMethod("Nested", BindingFlags.NonPublic | BindingFlags.Static);
            Check(() => (Both)method.Invoke(null, new object[] { 1 }), "reflection");
            // A dynamic method has no declaring type and no lines.
            DynamicMethod dynamic = new DynamicMethod("NoType", typeof(Both), Type.EmptyTypes, typeof(ScriptStackTests).Module);
            ILGenerator il = dynamic.GetILGenerator();
            il.Emit(OpCodes.Call, typeof(ScriptStackTests).GetMethod("Capture", BindingFlags.NonPublic | BindingFlags.Static));
            il.Emit(OpCodes.Ret);
            Check(() => (Both)dynamic.Invoke(null, null), "dynamic method");
        }

        static Func<Both> DynamicCapture(int index)
        {
            DynamicMethod dynamic = new DynamicMethod("Dynamic" + index, typeof(Both), Type.EmptyTypes, typeof(ScriptStackTests).Module);
            ILGenerator il = dynamic.GetILGenerator();
            // Bodies of different lengths, so that the capture sits at different offsets.
            for (int i = 0; i < index % 7; i++)
                il.Emit(OpCodes.Nop);
            il.Emit(OpCodes.Call, typeof(ScriptStackTests).GetMethod("Capture", BindingFlags.NonPublic | BindingFlags.Static));
            il.Emit(OpCodes.Ret);
            return (Func<Both>)dynamic.CreateDelegate(typeof(Func<Both>));
        }

        // Dynamic methods are freed once collected, and a new one may take an old one's place in
        // memory: their frames are never kept, so a new method is never taken for an old one.
        [Test]
        public void CollectedDynamicMethodsAreNotTakenForNewOnes()
        {
            for (int round = 0; round < 300; round++)
            {
                Both both = DynamicCapture(round)();
                AssertSame(both, "dynamic method " + round);
                Assert.AreEqual("Dynamic" + round, both.frames[0].Method.Name);
                Assert.IsFalse(both.frames[0].IsShared, "a capture through a dynamic method keeps none of its records");
                if (round % 10 == 9)
                {
                    GC.Collect();
                    GC.WaitForPendingFinalizers();
                }
            }
        }

        [Test]
        public void AStackDeeperThanTheFirstBuffer()
        {
            Check(() => Deep(150), "150 frames deep");
        }

        [Test]
        public void AnotherThreadCapturesItsOwnStack()
        {
            Both first = null;
            Both second = null;
            Thread thread = new Thread(() => { first = Nested(2); second = Nested(2); });
            thread.Start();
            thread.Join();
            AssertSame(first, "worker thread");
            AssertSame(second, "worker thread (again)");
        }

        [MethodImpl(MethodImplOptions.NoInlining)]
        static string LogAndExtract(string marker)
        {
            Debug.Log(marker); return StackTraceUtility.ExtractStackTrace();
        }

        // The native log path takes the trace from the script side's buffer, not as a string:
        // the console line carries the text ExtractStackTrace gives at the same place, below the
        // logging frames.
        [Test]
        public void TheConsoleLineCarriesTheScriptSidesText()
        {
            for (int round = 0; round < 2; round++)
            {
                string marker = "script stack marker " + round;
                string console;
                string expected;
                using (new CapturedLog())
                {
                    expected = LogAndExtract(marker);
                    console = Engine.LoggedConsoleText();
                }
                int start = console.IndexOf(marker + "\n", StringComparison.Ordinal);
                Assert.GreaterOrEqual(start, 0, console);
                string trace = console.Substring(start + marker.Length + 1);
                StringAssert.StartsWith("VuzerAroved.DebugLogHandler:Internal_Log(", trace);
                int own = trace.IndexOf(expected + " \n(Filename: ", StringComparison.Ordinal);
                Assert.Greater(own, 0, "round " + round + ":\n" + console + "\n--\n" + expected);
                StringAssert.StartsWith("DerudTests.DebugLog.ScriptStackTests:LogAndExtract(String) (at ", expected);
                Assert.AreEqual(4, trace.Substring(0, own).Split('\n').Length - 1, "the logging frames above the caller:\n" + trace.Substring(0, own));
            }
        }

        [Test]
        public void SkippingFrames()
        {
            ScriptStackFrame[] frames = null;
            int all = ScriptStack.Capture(0, ref frames);
            Assert.AreEqual("SkippingFrames", frames[0].Method.Name);
            ScriptStackFrame caller = frames[1];
            Assert.AreEqual(all - 1, ScriptStack.Capture(1, ref frames));
            Assert.AreSame(caller, frames[0], "a known position gives the same frame record");
            Assert.IsTrue(caller.IsShared);
            Assert.AreEqual(0, ScriptStack.Capture(all + 5, ref frames));
            Assert.Throws<ArgumentOutOfRangeException>(() => ScriptStack.Capture(-1, ref frames));
        }
    }
}
