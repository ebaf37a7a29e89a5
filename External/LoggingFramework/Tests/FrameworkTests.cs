using System;
using System.Collections;
using System.Collections.Generic;
using System.IO;
using System.Linq;
using LoggingFramework;
using NUnit.Framework;

namespace LoggingFrameworkTests
{
    public class ThrowingAppender : AppenderSkeleton
    {
        protected override void Append(LoggingEvent loggingEvent) { throw new InvalidOperationException("append"); }
    }

    [TestFixture]
    public class HierarchyTests
    {
        static int serial;
        Hierarchy hierarchy;

        [SetUp]
        public void NewRepository()
        {
            LogLog.EmitToStandardError = false;
            hierarchy = LogManager.GetHierarchy("tests-" + (serial++));
        }

        [TearDown]
        public void Quiet() { LogLog.EmitToStandardError = true; }

        [Test]
        public void LoggersLinkToTheirNearestDottedAncestorWhicheverComesFirst()
        {
            Logger abc = hierarchy.GetLogger("a.b.c");
            Assert.AreSame(hierarchy.Root, abc.Parent);
            Logger a = hierarchy.GetLogger("a");
            Assert.AreSame(a, abc.Parent);
            Logger ab = hierarchy.GetLogger("a.b");
            Assert.AreSame(ab, abc.Parent);
            Assert.AreSame(a, ab.Parent);
            Assert.AreSame(hierarchy.Root, hierarchy.GetLogger("ab").Parent, "a prefix without a dot is no ancestor");
            Assert.AreSame(abc, hierarchy.GetLogger("a.b.c"), "one logger per name");
            Assert.AreEqual(new[] { "a.b.c", "a", "a.b", "ab" }, hierarchy.GetCurrentLoggers().Select(l => l.Name).ToArray());
        }

        [Test]
        public void LevelsAreInheritedAndAnUnconfiguredRepositoryDisablesEverything()
        {
            Logger child = hierarchy.GetLogger("x.y");
            Assert.AreEqual(Level.Debug, child.EffectiveLevel, "the root's level");
            Assert.IsFalse(child.IsEnabledFor(Level.Fatal));
            hierarchy.Configured = true;
            Assert.IsTrue(child.IsEnabledFor(Level.Debug));
            hierarchy.GetLogger("x").Level = Level.Warn;
            Assert.IsFalse(child.IsEnabledFor(Level.Info));
            Assert.IsTrue(child.IsEnabledFor(Level.Warn));
            hierarchy.Threshold = Level.Error;
            Assert.IsFalse(child.IsEnabledFor(Level.Warn));
            Assert.IsTrue(child.IsEnabledFor(Level.Error));
        }

        [Test]
        public void EventsGoToEveryAncestorsAppendersUntilAdditivityStops()
        {
            MemoryAppender rootAppender = new MemoryAppender();
            MemoryAppender parentAppender = new MemoryAppender();
            BasicConfigurator.Configure(hierarchy, rootAppender);
            Logger parent = hierarchy.GetLogger("p");
            parent.AddAppender(parentAppender);
            Logger child = hierarchy.GetLogger("p.c");
            child.Log(typeof(HierarchyTests), Level.Info, "one", null);
            parent.Additivity = false;
            child.Log(typeof(HierarchyTests), Level.Info, "two", null);
            Assert.AreEqual(new[] { "one", "two" }, parentAppender.GetEvents().Select(e => e.RenderedMessage).ToArray());
            Assert.AreEqual(new[] { "one" }, rootAppender.GetEvents().Select(e => e.RenderedMessage).ToArray());
        }

        [Test]
        public void CreationEventsAndResetAndConfigurationMessages()
        {
            List<string> created = new List<string>();
            hierarchy.LoggerCreatedEvent += (s, e) => created.Add(e.Logger.Name);
            hierarchy.GetLogger("n1");
            hierarchy.GetLogger("n1");
            hierarchy.GetLogger("n2");
            Assert.AreEqual(new[] { "n1", "n2" }, created.ToArray());
            MemoryAppender appender = new MemoryAppender();
            ICollection messages = BasicConfigurator.Configure(hierarchy, appender);
            Assert.IsTrue(hierarchy.Configured);
            Assert.AreSame(messages, hierarchy.ConfigurationMessages);
            hierarchy.GetLogger("n1").Level = Level.Off;
            hierarchy.ResetConfiguration();
            Assert.IsFalse(hierarchy.Configured);
            Assert.AreEqual(0, hierarchy.Root.Appenders.Length);
            Assert.IsNull(hierarchy.GetLogger("n1").Level);
            Assert.AreEqual(Level.All, hierarchy.Threshold);
        }

        [Test]
        public void AssembliesWithoutAMarkShareTheDefaultRepository()
        {
            Assert.AreSame(LogManager.GetRepository(typeof(Level).Assembly), LogManager.GetRepository(typeof(HierarchyTests).Assembly));
            Assert.AreSame(LogManager.GetRepository(LoggingTexts.DefaultRepositoryName), LogManager.GetRepository(typeof(Level).Assembly));
            Assert.AreSame(LogManager.GetLogger("w", "same"), LogManager.GetLogger("w", "same"));
        }
    }

    [TestFixture]
    public class LevelTests
    {
        [Test]
        public void LevelsCompareAndHashByValueOnly()
        {
            Assert.AreEqual(Level.Debug, Level.Fine);
            Assert.AreEqual(Level.Debug.GetHashCode(), Level.Fine.GetHashCode());
            Assert.IsTrue(Level.Debug == new Level(30000, "OTHER"));
            Assert.IsTrue(Level.All < Level.Debug && Level.Fatal < Level.Emergency && Level.Emergency < Level.Off);
            Level[] values = { Level.All, Level.Debug, Level.Info, Level.Warn, Level.Error, Level.Fatal, Level.Off };
            Assert.AreEqual(new[] { int.MinValue, 30000, 40000, 60000, 70000, 110000, int.MaxValue }, values.Select(l => l.Value).ToArray());
        }

        [Test]
        public void TheLevelMapFindsNamesIgnoringCase()
        {
            LevelMap map = new Hierarchy("levels").LevelMap;
            Assert.AreEqual(Level.Warn, map["warn"]);
            Assert.IsNull(map["LOUD"]);
        }
    }

    [TestFixture]
    public class AppenderTests
    {
        Hierarchy hierarchy;
        Logger logger;

        [SetUp]
        public void Make()
        {
            LogLog.EmitToStandardError = false;
            hierarchy = new Hierarchy("appenders");
            hierarchy.Configured = true;
            logger = hierarchy.GetLogger("t");
        }

        [TearDown]
        public void Quiet() { LogLog.EmitToStandardError = true; }

        LoggingEvent Event(Level level, string message)
        {
            return new LoggingEvent(typeof(AppenderTests), hierarchy, "t", level, message, null);
        }

        [Test]
        public void ThresholdAndFilterChainDecide()
        {
            MemoryAppender appender = new MemoryAppender();
            appender.Threshold = Level.Info;
            appender.AddFilter(new StringMatchFilter { StringToMatch = "keep", AcceptOnMatch = true });
            appender.AddFilter(new LevelMatchFilter { LevelToMatch = Level.Warn, AcceptOnMatch = false });
            foreach (LoggingEvent e in new[] { Event(Level.Debug, "keep low"), Event(Level.Warn, "keep warn"), Event(Level.Warn, "drop warn"), Event(Level.Error, "error") })
                appender.DoAppend(e);
            Assert.AreEqual(new[] { "keep warn", "error" }, appender.GetEvents().Select(e => e.RenderedMessage).ToArray());
            appender.AddFilter(new DenyAllFilter());
            appender.DoAppend(Event(Level.Error, "denied"));
            Assert.AreEqual(2, appender.GetEvents().Length);
        }

        [Test]
        public void AppendFailuresAndAMissingLayoutGoToTheErrorHandlerNotTheCaller()
        {
            ThrowingAppender throwing = new ThrowingAppender();
            CollectingErrorHandler handler = new CollectingErrorHandler();
            throwing.ErrorHandler = handler;
            logger.AddAppender(throwing);
            Assert.DoesNotThrow(() => logger.Log(typeof(AppenderTests), Level.Info, "x", null));
            Assert.AreEqual(new[] { ErrorCode.GenericFailure }, handler.Codes.ToArray());

            TextWriterTargetAppender text = new TextWriterTargetAppender();
            CollectingErrorHandler textHandler = new CollectingErrorHandler();
            text.ErrorHandler = textHandler;
            text.DoAppend(Event(Level.Info, "no layout"));
            Assert.AreEqual(new[] { ErrorCode.MissingLayout }, textHandler.Codes.ToArray());
            text.Layout = new SimpleLayout();
            text.DoAppend(Event(Level.Info, "no writer"));
            Assert.AreEqual(string.Format(LoggingTexts.NoWriter, text.Name), textHandler.Messages.Last());
        }

        [Test]
        public void TheOnceOnlyErrorHandlerReportsTheFirstErrorOnly()
        {
            ArrayList received = new ArrayList();
            OnlyOnceErrorHandler handler = new OnlyOnceErrorHandler("prefix");
            using (new LogLog.LogReceivedAdapter(received))
            {
                handler.Error("first", null, ErrorCode.FileOpenFailure);
                handler.Error("second", null, ErrorCode.WriteFailure);
            }
            Assert.AreEqual(1, received.Count);
            StringAssert.Contains("first", ((LogLog)received[0]).Message);
            Assert.AreEqual(ErrorCode.FileOpenFailure, handler.ErrorCode);
            Assert.AreEqual(4, (int)ErrorCode.FileOpenFailure);
        }

        [Test]
        public void AClosedAppenderRefusesEvents()
        {
            MemoryAppender appender = new MemoryAppender();
            CollectingErrorHandler handler = new CollectingErrorHandler();
            appender.ErrorHandler = handler;
            appender.Name = "closing";
            appender.Close();
            appender.DoAppend(Event(Level.Info, "late"));
            Assert.AreEqual(0, appender.GetEvents().Length);
            Assert.AreEqual(string.Format(LoggingTexts.AppendToClosed, "closing"), handler.Messages.Single());
        }

        [Test]
        public void TextWriterAppenderWritesHeaderEventsAndFooter()
        {
            StringWriter target = new StringWriter();
            PatternLayout layout = new PatternLayout("%level|%logger|%message%newline") { Header = "H\n", Footer = "F\n" };
            layout.ActivateOptions();
            TextWriterTargetAppender appender = new TextWriterTargetAppender { Layout = layout };
            appender.Writer = target;
            appender.DoAppend(Event(Level.Warn, "m1"));
            appender.DoAppend(new LoggingEvent(typeof(AppenderTests), hierarchy, "t", Level.Error, "m2", new FormatException("bad")));
            appender.Close();
            string[] lines = target.ToString().Split('\n');
            Assert.AreEqual("H", lines[0]);
            Assert.AreEqual("WARN|t|m1", lines[1]);
            Assert.AreEqual("ERROR|t|m2", lines[2]);
            StringAssert.StartsWith("System.FormatException: bad", lines[3], "a pattern without %exception leaves it to the appender");
            Assert.AreEqual("F", lines[lines.Length - 2]);
        }
    }

    [TestFixture]
    public class LayoutAndConversionTests
    {
        [TestCase("%-6level|", "WARN  |")]
        [TestCase("%6level|", "  WARN|")]
        [TestCase("%.2logger", "xy")]
        [TestCase("%logger{1}", "xy")]
        [TestCase("%logger{2}", "logger.xy")]
        [TestCase("100%% %message", "100% hi")]
        [TestCase("%messagetail", "hitail")]
        [TestCase("%zzz!", "%zzz!")]
        [TestCase("%nope", "\nope")]
        [TestCase("%property{k}/%property{none}", "v/(null)")]
        public void PatternConversions(string pattern, string expected)
        {
            LogLog.EmitToStandardError = false;
            try
            {
                Hierarchy hierarchy = new Hierarchy("layouts");
                LoggingEvent e = new LoggingEvent(typeof(LayoutAndConversionTests), hierarchy, "the.logger.xy", Level.Warn, "hi", null);
                e.Properties["k"] = "v";
                PatternLayout layout = new PatternLayout(pattern);
                Assert.AreEqual(expected, layout.Format(e));
            }
            finally
            {
                LogLog.EmitToStandardError = true;
            }
        }

        [Test]
        public void TheLocationIsTheCallersLineAboveTheBoundary()
        {
            Hierarchy hierarchy = new Hierarchy("location");
            LoggingEvent e = Maker.Make(hierarchy);
            Assert.AreEqual(typeof(LayoutAndConversionTests).FullName, e.LocationInformation.ClassName);
            Assert.AreEqual("TheLocationIsTheCallersLineAboveTheBoundary", e.LocationInformation.MethodName);
            Assert.IsTrue(e.LocationInformation.StackFrames.Length > 0);
        }

        // The boundary is the class whose frames the capture skips: this helper's class is it.
        static class Maker
        {
            public static LoggingEvent Make(Hierarchy hierarchy)
            {
                LoggingEvent e = new LoggingEvent(typeof(Maker), hierarchy, "l", Level.Info, "m", null);
                e.Fix = FixFlags.LocationInfo;
                return e;
            }
        }

        [Test]
        public void TheRegistryResolvesNamesIgnoringCaseAndFailsLoudly()
        {
            Assert.AreEqual(typeof(PatternLayout), TypeRegistry.Resolve("loggingframework.patternlayout"));
            Assert.AreEqual(typeof(PatternLayout), TypeRegistry.Resolve("LoggingFramework.PatternLayout, LoggingFramework, Version=1.0.0.0"));
            TypeLoadException e = Assert.Throws<TypeLoadException>(() => TypeRegistry.Resolve("No.Such.Appender"));
            StringAssert.Contains("No.Such.Appender", e.Message);
        }

        [TestCase(typeof(bool), "TRUE", true)]
        [TestCase(typeof(int), "42", 42)]
        [TestCase(typeof(FixFlags), "message, threadname", FixFlags.Message | FixFlags.ThreadName)]
        [TestCase(typeof(string), "", "")]
        public void TextConverts(Type type, string text, object expected)
        {
            Assert.AreEqual(expected, OptionConverter.ConvertStringTo(type, text));
        }

        [Test]
        public void ConversionEdges()
        {
            Assert.AreEqual(Level.Error, OptionConverter.ConvertStringTo(typeof(Level), "error"));
            Assert.Throws<FormatException>(() => OptionConverter.ConvertStringTo(typeof(int), "abc"));
            Assert.Throws<FormatException>(() => OptionConverter.ConvertStringTo(typeof(bool), "yes"));
            System.Text.Encoding utf8 = (System.Text.Encoding)OptionConverter.ConvertStringTo(typeof(System.Text.Encoding), "utf-8");
            Assert.AreEqual(0, utf8.GetPreamble().Length, "log files carry no byte-order mark");
            Assert.IsNull(OptionConverter.ConvertStringTo(typeof(AppenderTests), "x"));
            LogLog.EmitToStandardError = false;
            try
            {
                Assert.IsNull(OptionConverter.InstantiateByClassName("LoggingFramework.PatternLayout", typeof(IAppender), null), "wrong kind");
                Assert.IsInstanceOf<PatternLayout>(OptionConverter.InstantiateByClassName("LoggingFramework.PatternLayout", typeof(ILayout), null));
            }
            finally
            {
                LogLog.EmitToStandardError = true;
            }
        }

        [Test]
        public void RenderersAreFoundByTypeThenBaseThenInterface()
        {
            RendererMap map = new RendererMap();
            Assert.AreEqual(LoggingTexts.NullText, map.FindAndRender(null));
            Assert.AreEqual("{1, 2}", map.FindAndRender(new[] { 1, 2 }));
            map.Put(typeof(Exception), new Fixed("exception"));
            map.Put(typeof(IFormattable), new Fixed("formattable"));
            Assert.AreEqual("exception", map.FindAndRender(new FormatException()));
            Assert.AreEqual("formattable", map.FindAndRender(3.5));
            Assert.AreEqual("text", map.FindAndRender("text"));
        }

        class Fixed : IObjectRenderer
        {
            readonly string text;
            public Fixed(string text) { this.text = text; }
            public void RenderObject(RendererMap rendererMap, object obj, TextWriter writer) { writer.Write(text); }
        }
    }
}
