using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.Globalization;
using System.Linq;
using System.Reflection;
using DerudTesting;
using LoggingFramework;
using NUnit.Framework;
using TolvarEngine;

namespace TolvarEngineLoggingTests
{
    // A configured repository of its own with one memory appender on the root.
    public abstract class RepositoryFixture
    {
        static int serial;
        protected Hierarchy hierarchy;
        protected MemoryAppender memory;

        [SetUp]
        public void MakeRepository()
        {
            LogLog.EmitToStandardError = false;
            hierarchy = LogManager.GetHierarchy("logging-tests-" + (serial++));
            memory = new MemoryAppender();
            BasicConfigurator.Configure(hierarchy, memory);
        }

        [TearDown]
        public void Quiet() { LogLog.EmitToStandardError = true; }

        protected ILog Log(string name) { return LogManager.GetLogger(hierarchy.Name, name); }

        protected static int NextLine() { return new StackFrame(1, true).GetFileLineNumber() + 1; }
    }

    [TestFixture]
    public class WrapperTests : RepositoryFixture
    {
        static readonly string[] Levels = { "Debug", "Info", "Warn", "Error", "Fatal" };
        static readonly Level[] FrameworkLevels = { Level.Debug, Level.Info, Level.Warn, Level.Error, Level.Fatal };

        // The nine shapes: parameter types, arguments and what the event must carry.
        sealed class Shape
        {
            public string Suffix;
            public Type[] Parameters;
            public Func<VuzerAroved.Object, Exception, object[]> Arguments;
            public string Message;
            public bool WithException;
            public bool WithContext;
        }

        static readonly Shape[] Shapes =
        {
            new Shape { Suffix = "", Parameters = new[] { typeof(object) }, Arguments = (c, e) => new object[] { "m" }, Message = "m" },
            new Shape { Suffix = "", Parameters = new[] { typeof(object), typeof(Exception) }, Arguments = (c, e) => new object[] { "m", e }, Message = "m", WithException = true },
            new Shape { Suffix = "Format", Parameters = new[] { typeof(string), typeof(object[]) }, Arguments = (c, e) => new object[] { "{0}-{1}", new object[] { 1, 2 } }, Message = "1-2" },
            new Shape { Suffix = "Format", Parameters = new[] { typeof(string), typeof(object) }, Arguments = (c, e) => new object[] { "<{0}>", 1 }, Message = "<1>" },
            new Shape { Suffix = "Format", Parameters = new[] { typeof(string), typeof(object), typeof(object) }, Arguments = (c, e) => new object[] { "{0}{1}", 1, 2 }, Message = "12" },
            new Shape { Suffix = "Format", Parameters = new[] { typeof(string), typeof(object), typeof(object), typeof(object) }, Arguments = (c, e) => new object[] { "{0}{1}{2}", 1, 2, 3 }, Message = "123" },
            new Shape { Suffix = "Format", Parameters = new[] { typeof(IFormatProvider), typeof(string), typeof(object[]) }, Arguments = (c, e) => new object[] { new CultureInfo("de-DE"), "{0}", new object[] { 1.5 } }, Message = "1,5" },
            new Shape { Suffix = "", Parameters = new[] { typeof(object), typeof(VuzerAroved.Object) }, Arguments = (c, e) => new object[] { "m", c }, Message = "m", WithContext = true },
            new Shape { Suffix = "", Parameters = new[] { typeof(object), typeof(VuzerAroved.Object), typeof(Exception) }, Arguments = (c, e) => new object[] { "m", c, e }, Message = "m", WithContext = true, WithException = true },
        };

        [TestCase(typeof(LogWrapper))]
        [TestCase(typeof(DefaultLogWrapper))]
        public void EveryOperationOfTheFamilyLogsItsLevelMessageExceptionAndContext(Type wrapperType)
        {
            object wrapper = Activator.CreateInstance(wrapperType, Log("family"));
            VuzerAroved.GameObject context = Engine.CreateGameObject("context");
            try
            {
                int operations = 0;
                for (int level = 0; level < Levels.Length; level++)
                {
                    foreach (Shape shape in Shapes)
                    {
                        string name = Levels[level] + shape.Suffix;
                        MethodInfo method = wrapperType.GetMethod(name, shape.Parameters);
                        Assert.IsNotNull(method, name);
                        memory.Clear();
                        Exception thrown = new FormatException(name);
                        method.Invoke(wrapper, shape.Arguments(context, thrown));
                        LoggingEvent e = memory.GetEvents().Single();
                        string what = name + "(" + string.Join(",", shape.Parameters.Select(p => p.Name)) + ")";
                        Assert.AreEqual(FrameworkLevels[level], e.Level, what);
                        Assert.AreEqual(shape.Message, e.RenderedMessage, what);
                        Assert.AreSame(shape.WithException ? thrown : null, e.ExceptionObject, what);
                        LogMessageWithContext withContext = e.MessageObject as LogMessageWithContext;
                        Assert.AreEqual(shape.WithContext, withContext != null, what);
                        if (withContext != null)
                            Assert.AreSame(context, withContext.Context, what);
                        operations++;
                    }
                }
                Assert.AreEqual(45, operations);
            }
            finally
            {
                Engine.DestroyImmediate(context.GetInstanceID());
            }
        }

        [Test]
        public void TheDefaultWrappersOperationsAreOverridableInSlotOrder()
        {
            string[] order = typeof(DefaultLogWrapper).GetMethods(BindingFlags.Public | BindingFlags.Instance | BindingFlags.DeclaredOnly)
                .Where(m => m.IsVirtual).Select(m => m.Name).ToArray();
            string[] expected = Levels.SelectMany(l => Shapes.Select(s => l + s.Suffix)).ToArray();
            Assert.AreEqual(expected, order);
            Assert.IsFalse(typeof(LogWrapper).GetMethod("Debug", new[] { typeof(object) }).IsVirtual);
        }

        [Test]
        public void LocationIsTheCallersLine()
        {
            LogWrapper wrapper = new LogWrapper(Log("where"));
            DefaultLogWrapper internalWrapper = new DefaultLogWrapper(Log("where"));
            int line = NextLine();
            wrapper.Warn("w");
            int internalLine = NextLine();
            internalWrapper.Error("e", (VuzerAroved.Object)null);
            LoggingEvent[] events = memory.GetEvents();
            Assert.AreEqual(line.ToString(), events[0].LocationInformation.LineNumber);
            Assert.AreEqual(typeof(WrapperTests).FullName, events[0].LocationInformation.ClassName);
            Assert.AreEqual(internalLine.ToString(), events[1].LocationInformation.LineNumber);
            Assert.AreEqual("LocationIsTheCallersLine", events[1].LocationInformation.MethodName);
        }

        [Test]
        public void AnEmptyLogObjectFallsBackToTheFallbackLogger()
        {
            Assert.AreEqual(LoggingFacadeTexts.FallbackLoggerName, new DefaultLogWrapper(null).Logger.Name);
            Assert.AreEqual(LoggingFacadeTexts.FallbackLoggerName, new LogWrapper(null).Logger.Name);
            Assert.IsNull(new LogWrapper().Logger);
        }

        [Test]
        public void EnabledQueriesFollowTheLevels()
        {
            ILog log = Log("enabled");
            log.Logger.Level = Level.Warn;
            LogWrapper wrapper = new LogWrapper(log);
            Assert.AreEqual(new[] { false, false, true, true, true },
                new[] { wrapper.IsDebugEnabled, wrapper.IsInfoEnabled, wrapper.IsWarnEnabled, wrapper.IsErrorEnabled, wrapper.IsFatalEnabled });
        }

        [TestCase("Debug", VuzerAroved.LogType.Log)]
        [TestCase("Info", VuzerAroved.LogType.Log)]
        [TestCase("Warn", VuzerAroved.LogType.Warning)]
        [TestCase("Error", VuzerAroved.LogType.Error)]
        [TestCase("Fatal", VuzerAroved.LogType.Error)]
        public void DerudLogWrapperWritesFormattedLinesToItsChannel(string level, VuzerAroved.LogType channel)
        {
            DerudLogWrapper wrapper = new DerudLogWrapper("named");
            Engine.BeginLogCapture();
            try
            {
                foreach (Shape shape in Shapes)
                    typeof(DerudLogWrapper).GetMethod(level + shape.Suffix, shape.Parameters).Invoke(wrapper, shape.Arguments(null, new FormatException("x")));
            }
            finally
            {
                Engine.EndLogCapture();
            }
            Assert.AreEqual(9, Engine.LogEntryCount());
            for (int i = 0; i < 9; i++)
            {
                Assert.AreEqual((int)channel, Engine.LogEntryType(i));
                StringAssert.StartsWith(level.ToUpperInvariant() + " named - " + Shapes[i].Message, Engine.LogEntryMessage(i));
            }
        }
    }

    // The format shapes without a provider fill their format under the current culture, as the
    // class library's own formatting does; only the provider shape picks another.
    [TestFixture]
    public class WrapperCultureTests : RepositoryFixture
    {
        sealed class FormatShape
        {
            public Type[] Parameters;
            public object[] Arguments;
            public string Message;
        }

        static readonly FormatShape[] FormatShapes =
        {
            new FormatShape { Parameters = new[] { typeof(string), typeof(object[]) }, Arguments = new object[] { "{0}", new object[] { 1.5 } }, Message = "1,5" },
            new FormatShape { Parameters = new[] { typeof(string), typeof(object) }, Arguments = new object[] { "{0}", 1.5 }, Message = "1,5" },
            new FormatShape { Parameters = new[] { typeof(string), typeof(object), typeof(object) }, Arguments = new object[] { "{0} {1}", 1.5, 2.5 }, Message = "1,5 2,5" },
            new FormatShape { Parameters = new[] { typeof(string), typeof(object), typeof(object), typeof(object) }, Arguments = new object[] { "{0} {1} {2}", 1.5, 2.5, 3.5 }, Message = "1,5 2,5 3,5" },
        };

        [TestCase(typeof(LogWrapper))]
        [TestCase(typeof(DefaultLogWrapper))]
        [TestCase(typeof(DerudLogWrapper))]
        public void FormatsWithoutAProviderFollowTheCurrentCulture(Type wrapperType)
        {
            bool toConsole = wrapperType == typeof(DerudLogWrapper);
            object wrapper = toConsole ? (object)new DerudLogWrapper("named") : Activator.CreateInstance(wrapperType, Log("culture"));
            CultureInfo previous = System.Threading.Thread.CurrentThread.CurrentCulture;
            System.Threading.Thread.CurrentThread.CurrentCulture = new CultureInfo("de-DE");
            try
            {
                foreach (string level in new[] { "Debug", "Info", "Warn", "Error", "Fatal" })
                {
                    foreach (FormatShape shape in FormatShapes)
                    {
                        string what = level + "Format(" + string.Join(",", shape.Parameters.Select(p => p.Name)) + ")";
                        MethodInfo method = wrapperType.GetMethod(level + "Format", shape.Parameters);
                        Assert.IsNotNull(method, what);
                        if (toConsole)
                        {
                            Engine.BeginLogCapture();
                            try
                            {
                                method.Invoke(wrapper, shape.Arguments);
                            }
                            finally
                            {
                                Engine.EndLogCapture();
                            }
                            Assert.AreEqual(1, Engine.LogEntryCount(), what);
                            StringAssert.StartsWith(level.ToUpperInvariant() + " named - " + shape.Message, Engine.LogEntryMessage(0), what);
                        }
                        else
                        {
                            memory.Clear();
                            method.Invoke(wrapper, shape.Arguments);
                            Assert.AreEqual(shape.Message, memory.GetEvents().Single().RenderedMessage, what);
                        }
                    }
                }
            }
            finally
            {
                System.Threading.Thread.CurrentThread.CurrentCulture = previous;
            }
        }
    }

    [TestFixture]
    public class LevelHelperTests
    {
        [Test]
        public void TheLevelTables()
        {
            Assert.IsNull(LevelValues.Undefined.ToLevel());
            Assert.AreEqual(Level.Off, LevelValues.Off.ToLevel());
            Assert.IsFalse(LevelValues.Undefined.IsDefined());
            Assert.IsTrue(LevelValues.All.IsDefined());
            Assert.AreEqual(LevelValues.Warn, Level.Warn.ToLevelValue());
            Assert.AreEqual(LevelIndices.Debug, new Level(30000, "OTHER").ToLevelIndex());
            Assert.AreEqual(LevelIndices.Fatal, Level.Fatal.ToLevelIndex());
            Assert.Throws<KeyNotFoundException>(() => Level.Notice.ToLevelIndex());
            Assert.Throws<KeyNotFoundException>(() => ((LevelValues)5).ToLevel());
        }

        [TestCase(TriStateBool.False, false)]
        [TestCase(TriStateBool.True, true)]
        [TestCase((TriStateBool)2, false)]
        public void TriStateBoolReads(TriStateBool value, bool expected)
        {
            Assert.AreEqual(expected, value.ToBool());
            Assert.IsTrue(value.IsDefined());
        }

        [Test]
        public void UndefinedValues()
        {
            Assert.Throws<InvalidCastException>(() => TriStateBool.Undefined.ToBool());
            Assert.IsFalse(TriStateBool.Undefined.IsDefined());
            Assert.IsFalse(ConfigUpdateMode.Undefined.IsDefined());
            Assert.IsTrue(ConfigUpdateMode.Merge.IsDefined());
            Assert.AreEqual("", LogUtils.GetStackFrameLocation());
        }

        class Fixing : IFixingRequired { public object GetFixedObject() { return "fixed"; } }

        [Test]
        public void CanFixPropertiesNeedsPropertiesThatAllNeedFixing()
        {
            LoggingEvent e = new LoggingEvent(typeof(LevelHelperTests), null, "p", Level.Info, "m", null);
            Assert.IsFalse(e.CanFixProperties());
            e.Properties["a"] = new Fixing();
            Assert.IsTrue(e.CanFixProperties());
            e.Properties["b"] = "plain";
            Assert.IsFalse(e.CanFixProperties());
        }

        [Test]
        public void AMessageWithContextReadsAsItsMessage()
        {
            Assert.AreEqual("inner", new LogMessageWithContext("inner", null).ToString());
            Assert.AreEqual("", new LogMessageWithContext().ToString());
        }
    }
}
