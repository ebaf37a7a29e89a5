using System;
using System.Runtime.CompilerServices;
using NUnit.Framework;
using TolvarTools;

namespace TolvarToolsTests
{
    [TestFixture]
    public class StackTraceTests
    {
        // Stands for a logging class: the frames above it are the caller's.
        static class Boundary
        {
            [MethodImpl(MethodImplOptions.NoInlining)]
            public static StackFrameItem[] Outer(ref string c, ref string f, ref string l, ref string m) { return Inner(ref c, ref f, ref l, ref m); }

            [MethodImpl(MethodImplOptions.NoInlining)]
            static StackFrameItem[] Inner(ref string c, ref string f, ref string l, ref string m)
            {
                return StackTraceHelper.GetStackFrameItems(typeof(Boundary), ref c, ref f, ref l, ref m);
            }
        }

        [Test, MethodImpl(MethodImplOptions.NoInlining)]
        public void TheFirstFrameIsTheCallerOfTheBoundary()
        {
            string c = null, f = null, l = null, m = null;
            int line = new System.Diagnostics.StackFrame(0, true).GetFileLineNumber() + 1;
            StackFrameItem[] items = Boundary.Outer(ref c, ref f, ref l, ref m);
            Assert.Greater(items.Length, 0);
            Assert.AreEqual(typeof(StackTraceTests).FullName, c);
            Assert.AreEqual("TheFirstFrameIsTheCallerOfTheBoundary", m);
            StringAssert.EndsWith("StackTraceTests.cs", f);
            Assert.AreEqual(line.ToString(), l);
            Assert.AreEqual(typeof(StackTraceTests).FullName + ".TheFirstFrameIsTheCallerOfTheBoundary(" + f + ":" + line + ")", items[0].FullInfo);
            Assert.AreEqual("TheFirstFrameIsTheCallerOfTheBoundary()", items[0].MethodName);
        }

        [Test]
        public void ABoundaryOffTheStackGivesNothingAndLeavesTheOutputs()
        {
            string c = "c", f = "f", l = "l", m = "m";
            Assert.AreEqual(0, StackTraceHelper.GetStackFrameItems(typeof(MD5Hash), ref c, ref f, ref l, ref m).Length);
            Assert.AreEqual(0, StackTraceHelper.GetStackFrameItems(null, ref c, ref f, ref l, ref m).Length);
            Assert.AreEqual(new[] { "c", "f", "l", "m" }, new[] { c, f, l, m });
        }

        [MethodImpl(MethodImplOptions.NoInlining)]
        static StackFrameItem[] CaptureTwice(int depth, ref System.Diagnostics.StackTrace captured)
        {
            if (depth > 0)
                return CaptureTwice(depth - 1, ref captured);
            captured = new System.Diagnostics.StackTrace(true);
            return null;
        }

        // A caller that captured the stack itself gets what the helper's own capture gives, and
        // one method on the stack twice (recursion) keeps each frame's own line while sharing
        // what the frames take from the method.
        [Test, MethodImpl(MethodImplOptions.NoInlining)]
        public void AStackCapturedByTheCallerGivesTheSameFrames()
        {
            System.Diagnostics.StackTrace trace = null;
            CaptureTwice(2, ref trace);
            string c = null, f = null, l = null, m = null;
            StackFrameItem[] items = StackTraceHelper.GetStackFrameItems(trace, typeof(StackTraceHelper), ref c, ref f, ref l, ref m);
            Assert.AreEqual(0, items.Length, "the helper is not on a stack captured outside it");
            items = StackTraceHelper.GetStackFrameItems(trace, typeof(MD5Hash), ref c, ref f, ref l, ref m);
            Assert.AreEqual(0, items.Length);
            Assert.IsNull(c);

            // Every frame from the capture down to this test is the fixture's: the first frame left is the runner's.
            items = StackTraceHelper.GetStackFrameItems(trace, typeof(StackTraceTests), ref c, ref f, ref l, ref m);
            Assert.Greater(items.Length, 0);
            Assert.AreNotEqual(typeof(StackTraceTests).FullName, items[0].ClassName);
            Assert.AreEqual(items[0].ClassName, c);

            StackFrameItem innermost = new StackFrameItem(trace.GetFrame(0));
            StackFrameItem outer = new StackFrameItem(trace.GetFrame(1));
            Assert.AreEqual("CaptureTwice", innermost.Method.Name);
            Assert.AreEqual(new[] { "System.Int32 depth", "System.Diagnostics.StackTrace& captured" }, outer.Method.Parameters);
            Assert.AreEqual(innermost.ClassName, outer.ClassName);
            Assert.AreNotEqual(innermost.LineNumber, outer.LineNumber);
            StringAssert.EndsWith(":" + outer.LineNumber + ")", outer.FullInfo);
        }

        // The engine's capture and the runtime's StackTrace, taken on one line of one method,
        // give the same items and outputs for every boundary on the stack.
        sealed class Generic<T>
        {
            [MethodImpl(MethodImplOptions.NoInlining)]
            public void Both(T value, out VuzerAroved.Internal.ScriptStackFrame[] frames, out int count, out System.Diagnostics.StackTrace trace)
            {
                frames = null;
                count = VuzerAroved.Internal.ScriptStack.Capture(0, ref frames); trace = new System.Diagnostics.StackTrace(0, true);
            }
        }

        [Test, MethodImpl(MethodImplOptions.NoInlining)]
        public void TheEngineCaptureGivesTheItemsOfTheRuntimeTrace()
        {
            for (int round = 0; round < 2; round++)
            {
                VuzerAroved.Internal.ScriptStackFrame[] frames;
                int count;
                System.Diagnostics.StackTrace trace;
                System.Func<int, int> inLambda = x => { new Generic<string>().Both("s", out frames, out count, out trace); return x; };
                frames = null;
                count = 0;
                trace = null;
                inLambda(1);
                Assert.AreEqual(trace.FrameCount, count);
                Type[] boundaries = { typeof(Generic<string>), typeof(StackTraceTests), typeof(MD5Hash), trace.GetFrame(count - 1).GetMethod().DeclaringType };
                foreach (Type boundary in boundaries)
                {
                    string c1 = "c", f1 = "f", l1 = "l", m1 = "m";
                    string c2 = "c", f2 = "f", l2 = "l", m2 = "m";
                    StackFrameItem[] expected = StackTraceHelper.GetStackFrameItems(trace, boundary, ref c1, ref f1, ref l1, ref m1);
                    StackFrameItem[] items = StackTraceHelper.GetStackFrameItems(frames, count, boundary, ref c2, ref f2, ref l2, ref m2);
                    string where = "round " + round + ", boundary " + boundary;
                    Assert.AreEqual(new[] { c1, f1, l1, m1 }, new[] { c2, f2, l2, m2 }, where);
                    Assert.AreEqual(expected.Length, items.Length, where);
                    for (int i = 0; i < items.Length; i++)
                    {
                        Assert.AreEqual(expected[i].ClassName, items[i].ClassName, where);
                        Assert.AreEqual(expected[i].FileName, items[i].FileName, where);
                        Assert.AreEqual(expected[i].LineNumber, items[i].LineNumber, where);
                        Assert.AreEqual(expected[i].FullInfo, items[i].FullInfo, where);
                        Assert.AreEqual(expected[i].MethodName, items[i].MethodName, where);
                        Assert.AreEqual(expected[i].Method.Parameters, items[i].Method.Parameters, where);
                    }
                }
            }
        }

        static void Run(int a, string name) { }

        [Test]
        public void MethodItemsListParameters()
        {
            MethodItem item = new MethodItem(typeof(StackTraceTests).GetMethod("Run", System.Reflection.BindingFlags.NonPublic | System.Reflection.BindingFlags.Static));
            Assert.AreEqual("Run", item.Name);
            Assert.AreEqual(new[] { "System.Int32 a", "System.String name" }, item.Parameters);
            Assert.AreEqual(TolvarToolsTexts.NotAvailable, new MethodItem().Name);
            StringAssert.Contains(typeof(MD5Hash).Assembly.GetName().Name == "TolvarTools" ? "TolvarToolsTests" : "", VersionInfo.GetVersionInfo());
        }

        [Test]
        public void AFrameWithoutFileInformation()
        {
            StackFrameItem item = new StackFrameItem(new System.Diagnostics.StackFrame(0, false));
            Assert.IsNull(item.FileName);
            Assert.AreEqual("0", item.LineNumber);
            StringAssert.EndsWith("(:0)", item.FullInfo);
        }
    }
}
