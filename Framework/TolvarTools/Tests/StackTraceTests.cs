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
