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
